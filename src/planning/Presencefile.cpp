#include "Presencefile.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "Automaticobject.h"
#include "Encoding.h"
#include "Presence.h"
#include "Rutinastext.h"
#include "Sysutils.h"
#include "Translate.h"
#include "Xmldoc.h"
#include "Xmlstream.h"

namespace PresenceFile {

namespace {

constexpr const char* Columns[mcCount] = {"CODE_TERMINAL", "TIME_CTRL", "CODE_EMPLOYEE",
                                          "CODE_CTRL",     "CODE_CARD", "ID_EMPLOYEE"};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads 1 to `most` digits at `pos`; false when there is none.
bool Digits(const std::string& text, size_t& pos, int most, int& value) {
    value = 0;
    int count = 0;
    while (pos < text.size() && IsDigit(text[pos]) && count < most) {
        value = value * 10 + (text[pos] - '0');
        ++pos;
        ++count;
    }
    return count > 0;
}

bool Char(const std::string& text, size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

// An optional sign and decimal digits, within 32 bits.
bool TryWholeNumber(const std::string& text, int32_t& out) {
    size_t pos = text.empty() || (text[0] != '+' && text[0] != '-') ? 0 : 1;
    if (pos >= text.size()) return false;
    int64_t value = 0;
    for (; pos < text.size(); ++pos) {
        if (!IsDigit(text[pos])) return false;
        value = value * 10 + (text[pos] - '0');
        if (value > int64_t(1) << 32) return false;
    }
    if (text[0] == '-') value = -value;
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return false;
    out = static_cast<int32_t>(value);
    return true;
}

// A value of the column that cannot be read, named as the import of marks names it: by the
// column's label ("«Hora» no es una fecha y hora válida: 31/02/2024 08:00").
EPropertyValue RefusedValue(int column, const std::string& value) {
    const AutomaticPropertyBase* property = TAutomaticObject::GetProperty(bcPresencia, Columns[column]);
    if (!property) {
        TPresence prototype;
        prototype.StartAutomatization();
        property = TAutomaticObject::GetProperty(bcPresencia, Columns[column]);
    }
    const std::string label = property ? property->m_Label : std::string(Columns[column]);
    const TEnumUserTypes type = column == mcTime ? utFechaHora : utReferencia;
    EPropertyValue refused("", label, value, type);
    return EPropertyValue(refused.Plain(), label, value, type);
}

int64_t Saturated(int64_t n, int64_t factor) {
    int64_t result = 0;
    if (__builtin_mul_overflow(n, factor, &result))
        return n < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    return result;
}

} // namespace

const char* ColumnName(int column) {
    return column >= 0 && column < mcCount ? Columns[column] : "";
}

int FindColumn(const std::string& name) {
    for (int c = 0; c < mcCount; ++c)
        if (SameText(name, Columns[c])) return c;
    return -1;
}

TMarkFile::TMarkFile(const std::string& text) : m_Lines(SplitLines(text)) {
    if (m_Lines.empty()) return;
    std::vector<std::string> names;
    RutinasText::GetStrings(m_Lines[0], "\t", names);
    for (const std::string& name : names) {
        const int column = FindColumn(Trim(name));
        if (column < 0 && !m_HasUnknown) {
            m_HasUnknown = true;
            m_Unknown = Trim(name);
        }
        m_Columns.push_back(column);
    }
}

bool TMarkFile::ReadLine(size_t i, TMarkValues& mark) const {
    mark = TMarkValues();
    std::vector<std::string> values;
    RutinasText::GetStrings(Line(i), "\t", values);
    for (std::string& value : values)
        value = Trim(value);
    if (std::all_of(values.begin(), values.end(), [](const std::string& v) { return v.empty(); }))
        return false;
    if (m_HasUnknown)
        throw EConvertError("La columna \"" + m_Unknown + "\" no es una columna del control de presencia");
    const size_t n = std::min(values.size(), m_Columns.size());
    for (size_t j = 0; j < n; ++j) {
        const auto column = static_cast<size_t>(m_Columns[j]);
        const std::string& value = values[j];
        mark.Given[column] = true;
        mark.Text[column] = value;
        if (column == mcTime && !TryReadMarkTime(value, mark.Time)) throw RefusedValue(mcTime, value);
        if (column == mcIdEmployee && !TryWholeNumber(value, mark.IdEmployee))
            throw RefusedValue(mcIdEmployee, value);
    }
    // Under a header without names the line gives no column: no mark either.
    return n > 0;
}

std::string TMarkFile::Value(size_t i, int column) const {
    std::vector<std::string> values;
    RutinasText::GetStrings(Line(i), "\t", values);
    for (size_t j = 0; j < values.size() && j < m_Columns.size(); ++j)
        if (m_Columns[j] == column) return Trim(values[j]);
    return {};
}

bool TryReadMarkTime(const std::string& raw, TDateTime& out) {
    const std::string text = Trim(raw);
    size_t pos = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    int first = 0;
    const size_t start = pos;
    if (!Digits(text, pos, 4, first)) return false;
    if (pos - start == 4) {
        year = first;
        if (!Char(text, pos, '-') || !Digits(text, pos, 2, month) || !Char(text, pos, '-') ||
            !Digits(text, pos, 2, day))
            return false;
    } else {
        day = first;
        const size_t yearStart = (Char(text, pos, '/') && Digits(text, pos, 2, month) && Char(text, pos, '/'))
                                     ? pos
                                     : std::string::npos;
        if (yearStart == std::string::npos || !Digits(text, pos, 4, year) || pos - yearStart != 4)
            return false;
    }
    if (pos >= text.size() || (text[pos] != ' ' && text[pos] != '\t')) return false;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
    if (!Digits(text, pos, 2, hour) || !Char(text, pos, ':')) return false;
    const size_t minuteStart = pos;
    if (!Digits(text, pos, 2, minute) || pos - minuteStart != 2) return false;
    if (Char(text, pos, ':')) {
        const size_t secondStart = pos;
        if (!Digits(text, pos, 2, second) || pos - secondStart != 2) return false;
    }
    if (pos != text.size()) return false;
    TDateTime date, time;
    if (!TryEncodeDate(year, month, day, date) || !TryEncodeTime(hour, minute, second, 0, time)) return false;
    out = TDateTime(date.Val() + time.Val());
    return true;
}

int64_t LeadingInteger(const std::string& text) {
    size_t pos = 0;
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
    int64_t value = 0;
    bool overflow = false;
    for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
        const int digit = text[pos] - '0';
        if (!overflow &&
            (__builtin_mul_overflow(value, 10, &value) || __builtin_add_overflow(value, digit, &value)))
            overflow = true;
    }
    if (overflow) return negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    return negative ? -value : value;
}

int64_t SecondsWithUnit(const std::string& text) {
    const int64_t n = LeadingInteger(text);
    if (text.find("min") != std::string::npos) return Saturated(n, 60);
    if (text.find('h') != std::string::npos) return Saturated(n, 3600);
    return n;
}

std::vector<pugi::xml_node> GridRecords(const pugi::xml_document& document) {
    std::vector<pugi::xml_node> records;
    const pugi::xml_node list = FirstElement(document.document_element());
    for (pugi::xml_node record = FirstElement(list); record; record = NextElement(record))
        records.push_back(record);
    return records;
}

bool IsGridHeader(const pugi::xml_node& record) {
    if (record.attribute("COLNAME0")) return true;
    for (int c = 0; c < mcCount; ++c) {
        const pugi::xml_attribute value = record.attribute(Columns[c]);
        if (!value) continue;
        const std::string text = Trim(value.value());
        const AutomaticPropertyBase* property = TAutomaticObject::GetProperty(bcPresencia, Columns[c]);
        if (!SameText(text, Columns[c]) && !(property && SameText(text, property->m_Label))) return false;
    }
    return true;
}

bool PlausibleMarkTime(TDateTime time) {
    const double first = EncodeDate(1990, 1, 1).Val();
    const double last = Date().Val() + 2; // the end of tomorrow
    return time.Val() >= first && time.Val() < last;
}

std::string ImplausibleMarkText(TDateTime time) {
    return Transport::Translate("la fecha de la marca no es válida") + " (" + DateTimeToStr(time) + ")";
}

} // namespace PresenceFile
