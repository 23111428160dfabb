/*
 * Joins and splits separated texts, quotes long values for messages and keeps a small list of
 * key=value lines. The splitters share one scanner, SplitBy, which hands each field to a callback
 * as a view: GetStrings copies the views, GetViews stores them and GetNumbers converts them
 * through LeadingNumber. TBlobStream searches its lines from the first one on each read or write,
 * so there is no index to keep in step with them.
 */
#include "Rutinastext.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "Encoding.h"
#include "Sysutils.h"
#include "Translate.h"

namespace RutinasText {

std::string ToString(const std::string& separator, const std::vector<std::string>& items) {
    std::string result;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) result += separator;
        result += items[i];
    }
    return result;
}

std::string ToString(const std::string& separator, const std::vector<int32_t>& items) {
    std::string result;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) result += separator;
        result += std::to_string(items[i]);
    }
    return result;
}

std::string Quoted(const std::string& value, size_t most) {
    // A text has no more characters than bytes, so this test settles short values without
    // counting. Accents make the two differ: "ñandú" has 7 bytes but 5 characters, so with a limit
    // of 5 it passes this test and is still returned whole by the next one.
    if (value.size() <= most) return value;
    const size_t length = Utf8Length(value);
    if (length <= most) return value;
    return Utf8Left(value, most) + "… (" + std::to_string(length) + " " + Transport::Translate("caracteres") +
           ")";
}

std::string TooLongText(const std::string& column, const std::string& value, size_t most) {
    return "«" + column + "» " + Transport::Translate("admite como mucho") + " " + std::to_string(most) +
           " " + Transport::Translate("caracteres") + ": " + Quoted(value, most);
}

namespace {

// Calls `field` for each non-empty run of characters for which `separator` is false.
template <typename S, typename F> void SplitBy(std::string_view text, S separator, F field) {
    const char* data = text.data();
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        while (i < n && separator(data[i]))
            ++i;
        // Separators at the end of the text lead here; without this exit they would yield an empty
        // last field. With ',' the text ",a,,b," gives just "a" and "b".
        if (i == n) break;
        const size_t start = i;
        while (i < n && !separator(data[i]))
            ++i;
        field(std::string_view(data + start, i - start));
    }
}

// Calls `field` for each non-empty run of characters outside `separators`.
template <typename F> void SplitFields(const std::string& text, const std::string& separators, F field) {
    if (separators.size() == 1) {
        const char only = separators[0];
        SplitBy(text, [only](char c) { return c == only; }, field);
        return;
    }
    // An empty `separators` leaves the table all false, so a non-empty text comes out as one
    // field.
    bool table[256] = {};
    for (unsigned char c : separators)
        table[c] = true;
    // The cast is needed where char is signed: a byte above 127 would otherwise be a negative
    // index.
    SplitBy(text, [&table](char c) { return table[static_cast<unsigned char>(c)]; }, field);
}

// Leading decimal number of a field: blanks, optional sign, digits; 0 without digits.
int32_t LeadingNumber(std::string_view field) {
    size_t i = 0;
    while (i < field.size() && (field[i] == ' ' || (field[i] >= '\t' && field[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
    // Out-of-range numbers stop at the limits of a 32-bit integer.
    constexpr int64_t limit = int64_t(INT32_MAX) + 1;
    // The limit lies one above INT32_MAX so that a negated value can reach INT32_MIN. Clamping at
    // each digit keeps the 64-bit product from overflowing however many digits follow:
    // "99999999999" ends as 2147483647 and "-99999999999" as -2147483648.
    int64_t value = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i)
        value = std::min<int64_t>(value * 10 + (field[i] - '0'), limit);
    if (negative) return static_cast<int32_t>(-value);
    return static_cast<int32_t>(std::min<int64_t>(value, INT32_MAX));
}

} // namespace

int GetStrings(const std::string& text, const std::string& separators, std::vector<std::string>& out) {
    SplitFields(text, separators, [&](std::string_view field) { out.emplace_back(field); });
    return static_cast<int>(out.size());
}

int GetViews(std::string_view text, char separator, std::string_view* out, int max) {
    int count = 0;
    SplitBy(text, [separator](char c) { return c == separator; }, [&](std::string_view field) {
        // Counting goes on when `out` is full, so the caller can detect the excess: "a;b;c" with a
        // `max` of 2 stores two views and returns 3.
        if (count < max) out[count] = field;
        ++count;
    });
    return count;
}

int GetNumbers(const std::string& text, const std::string& separators, std::vector<int32_t>& out) {
    SplitFields(text, separators, [&](std::string_view field) { out.push_back(LeadingNumber(field)); });
    return static_cast<int>(out.size());
}

TBlobStream::TBlobStream(const std::string& text) {
    SetString(text);
}

std::string TBlobStream::GetString() const {
    std::string result;
    for (const auto& line : m_Lines)
        result += line + "\r\n";
    return result;
}

void TBlobStream::SetString(const std::string& text) {
    m_Lines = SplitLines(text);
}

namespace {
// A line "key=value" whose key equals `key` without regard to case; lines without "=" have no key.
bool KeyMatches(const std::string& line, const std::string& key) {
    size_t eq = line.find('=');
    return eq != std::string::npos && SameText(line.substr(0, eq), key);
}
} // namespace

std::string TBlobStream::GetValue(const std::string& key) const {
    // The first matching line wins and the value starts after its first "=", so "a=b=c" read by
    // "a" gives "b=c".
    for (const auto& line : m_Lines)
        if (KeyMatches(line, key)) return line.substr(line.find('=') + 1);
    return "";
}

void TBlobStream::SetValue(const std::string& key, const std::string& value) {
    for (auto it = m_Lines.begin(); it != m_Lines.end(); ++it) {
        if (!KeyMatches(*it, key)) continue;
        // Erasing invalidates the iterator, so the loop must end here. Just the first match is
        // touched, the one GetValue reads, and a replaced line takes the caller's spelling of the
        // key: setting "COLOR" to "blue" turns "Color=red" into "COLOR=blue".
        if (value.empty())
            m_Lines.erase(it);
        else
            *it = key + "=" + value;
        return;
    }
    if (!value.empty()) m_Lines.push_back(key + "=" + value);
}

} // namespace RutinasText
