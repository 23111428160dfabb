#include "Rutinastext.h"

#include <algorithm>
#include <cstdint>

#include "Encoding.h"
#include "Sysutils.h"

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

namespace {

// Calls `field` for each non-empty run of characters outside `separators`.
template <typename F> void SplitFields(const std::string& text, const std::string& separators, F field) {
    size_t pos = 0;
    while (pos < text.size()) {
        size_t start = text.find_first_not_of(separators, pos);
        if (start == std::string::npos) break;
        size_t end = text.find_first_of(separators, start);
        if (end == std::string::npos) end = text.size();
        field(text.substr(start, end - start));
        pos = end;
    }
}

// Leading decimal number of a field: blanks, optional sign, digits; 0 without digits.
int32_t LeadingNumber(const std::string& field) {
    size_t i = 0;
    while (i < field.size() && (field[i] == ' ' || (field[i] >= '\t' && field[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
    // Out-of-range numbers stop at the limits of a 32-bit integer.
    constexpr int64_t limit = int64_t(INT32_MAX) + 1;
    int64_t value = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i)
        value = std::min<int64_t>(value * 10 + (field[i] - '0'), limit);
    if (negative) return static_cast<int32_t>(-value);
    return static_cast<int32_t>(std::min<int64_t>(value, INT32_MAX));
}

} // namespace

int GetStrings(const std::string& text, const std::string& separators, std::vector<std::string>& out) {
    SplitFields(text, separators, [&](std::string field) { out.push_back(std::move(field)); });
    return static_cast<int>(out.size());
}

int GetNumbers(const std::string& text, const std::string& separators, std::vector<int32_t>& out) {
    SplitFields(text, separators, [&](const std::string& field) { out.push_back(LeadingNumber(field)); });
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
    for (const auto& line : m_Lines)
        if (KeyMatches(line, key)) return line.substr(line.find('=') + 1);
    return "";
}

void TBlobStream::SetValue(const std::string& key, const std::string& value) {
    for (auto it = m_Lines.begin(); it != m_Lines.end(); ++it) {
        if (!KeyMatches(*it, key)) continue;
        if (value.empty())
            m_Lines.erase(it);
        else
            *it = key + "=" + value;
        return;
    }
    if (!value.empty()) m_Lines.push_back(key + "=" + value);
}

} // namespace RutinasText
