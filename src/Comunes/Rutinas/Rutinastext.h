// Text routines: joining and splitting separated texts, and a small key/value text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace RutinasText {

// Joins the elements, putting `separator` (any text, even empty) between them.
std::string ToString(const std::string& separator, const std::vector<std::string>& items);
std::string ToString(const std::string& separator, const std::vector<int32_t>& items);

// Splits `text` at any character of `separators`; runs of separators count as one, so empty
// fields vanish. Fields are appended to `out` (not emptied first); returns out.size().
int GetStrings(const std::string& text, const std::string& separators, std::vector<std::string>& out);
// As GetStrings with one separator, as views into `text` (valid while it lives): the first `max`
// fields go to `out`; returns the number of fields, those beyond `max` included.
int GetViews(std::string_view text, char separator, std::string_view* out, int max);
// As GetStrings, converting each field by its leading decimal number (0 when it has none).
int GetNumbers(const std::string& text, const std::string& separators, std::vector<int32_t>& out);

// How a refusal quotes a value read from a file, which may be of any length: whole up to `most`
// characters; a longer one by its first `most` characters, "…" and its length in characters
// ("C000000000… (1048576 caracteres)").
constexpr size_t QuotedLength = 40;
std::string Quoted(const std::string& value, size_t most = QuotedLength);
// How a refusal tells a text longer than its column takes, by the column's name: "«Código marca»
// admite como mucho 10 caracteres: 0002000000… (11 caracteres)".
std::string TooLongText(const std::string& column, const std::string& value, size_t most);

// A key/value text held as lines "key=value"; keys compared without regard to case.
class TBlobStream {
public:
    explicit TBlobStream(const std::string& text = "");

    std::string GetString() const; // every line followed by CR LF
    void SetString(const std::string& text);
    std::string GetValue(const std::string& key) const; // empty when absent
    // A non-empty value replaces or appends the line; an empty value removes it.
    void SetValue(const std::string& key, const std::string& value);

private:
    std::vector<std::string> m_Lines;
};

} // namespace RutinasText
