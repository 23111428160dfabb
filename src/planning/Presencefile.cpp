/*
 * Turns presence marks, from the lines of a tab-separated file or from XML records, into
 * TMarkValues, and words the refusals for those it cannot take. For a file, the TMarkFile
 * constructor resolves the header into column numbers once, and ReadLine then places each value by
 * position. ReadRecord fills the same structure from a mark object that the in-line reader loads.
 * Both paths share the identifier check and the range check on times, and both raise through
 * RefusedValue. StoredForm and CheckTextLimits work on the result afterwards. Labels and number
 * limits come from the properties registered for the class, which MarkProperty registers on
 * demand.
 */
#include "Presencefile.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "Automaticobject.h"
#include "Encoding.h"
#include "Fecha.h"
#include "Presence.h"
#include "Rutinastext.h"
#include "Sysutils.h"
#include "Translate.h"
#include "Xmldoc.h"
#include "Xmlstream.h"

namespace PresenceFile {

namespace {

// Indexed by TMarkColumn, so the order here must follow that enum; swapping two names would put
// values under the wrong column without any error.
constexpr const char* Columns[mcCount] = {"CODE_TERMINAL", "TIME_CTRL", "CODE_EMPLOYEE",
                                          "CODE_CTRL",     "CODE_CARD", "ID_EMPLOYEE"};

// Compares with the ASCII digits directly, so a byte of a multi-byte UTF-8 character is simply no
// digit and the locale plays no part.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads 1 to `most` digits at `pos`; false when there is none.
bool Digits(const std::string& text, size_t& pos, int most, int& value) {
    // Digits beyond `most` stay unread for the next step to judge: with `most` 4, "12345" yields
    // 1234 and leaves "5", which then fails the test for a separator. Callers ask for 2 or 4
    // digits, so the int cannot overflow.
    value = 0;
    int count = 0;
    while (pos < text.size() && IsDigit(text[pos]) && count < most) {
        value = value * 10 + (text[pos] - '0');
        ++pos;
        ++count;
    }
    return count > 0;
}

// Moves `pos` only on a match, which lets TryReadMarkTime probe for the optional colon before the
// seconds and carry on when it is missing.
bool Char(const std::string& text, size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

// A mark column's property; the class's properties are registered first when they are not yet.
const AutomaticPropertyBase* MarkProperty(int column) {
    if (const AutomaticPropertyBase* property = TAutomaticObject::GetProperty(bcPresencia, Columns[column]))
        return property;
    // Looked up again after registration; the result can still be null, so callers test it before
    // use.
    TPresence prototype;
    prototype.StartAutomatization();
    return TAutomaticObject::GetProperty(bcPresencia, Columns[column]);
}

// How a message names a column: by its property's label, as the import of marks does.
std::string ColumnLabel(int column) {
    const AutomaticPropertyBase* property = MarkProperty(column);
    return property ? property->m_Label : std::string(Columns[column]);
}

// A value of the column that cannot be read ("«Hora» no es una fecha y hora válida: 31/02/2024
// 08:00"), the value quoted; or, given `why`, refused for that reason ("«Hora» no admite marcas
// anteriores al 01/01/1990: 31/12/1989 23:59").
EPropertyValue RefusedValue(int column, const std::string& value, const std::string& why = "") {
    // Without a reason, a temporary exception with an empty message is built just to take its
    // Plain() wording. With one, the sentence is composed here, and an empty value adds no colon:
    // a missing time reads "«Hora» no tiene valor".
    const std::string label = ColumnLabel(column);
    const std::string quoted = Quoted(value);
    const TEnumUserTypes type = column == mcTime ? utFechaHora : utReferencia;
    const std::string plain = why.empty() ? EPropertyValue("", label, quoted, type).Plain()
                                          : "«" + label + "» " + why + (quoted.empty() ? "" : ": " + quoted);
    return EPropertyValue(plain, label, quoted, type, plain);
}

// Reads the mark's time from its text; raises for a text that is no time, or a time out of the
// marks' dates.
TDateTime ReadMarkTime(const std::string& text) {
    TDateTime time;
    if (!TryReadMarkTime(text, time)) throw RefusedValue(mcTime, text);
    const std::string fault = MarkTimeFault(time);
    if (!fault.empty()) throw RefusedValue(mcTime, Trim(text), fault);
    return time;
}

// The time and the identifier are judged by their parsed fields, so trimming and length limits
// pass over their texts.
bool IsText(int column) {
    return column != mcTime && column != mcIdEmployee;
}

// "la columna "MARCA" no es una columna del control de presencia", the name quoted.
std::string UnknownColumnText(const std::string& name) {
    return Transport::Translate("la columna") + " \"" + Quoted(name) + "\" " +
           Transport::Translate("no es una columna del control de presencia");
}

// The sign of `n` alone picks the limit, which holds only for positive factors such as the 60 and
// 3600 used here.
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

// The whole text is searched for a NUL here, but nothing is raised: the constructor only records
// the finding, and ReadLine raises on it.
TMarkFile::TMarkFile(const std::string& text)
    : m_Lines(SplitLines(text)), m_HasNul(text.find('\0') != std::string::npos) {
    if (m_Lines.empty()) return;
    std::vector<std::string> names;
    RutinasText::GetStrings(m_Lines[0], "\t", names);
    for (const std::string& name : names) {
        const int column = FindColumn(Trim(name));
        // Only the first unknown name is kept, for the message; a blank name matches no column and
        // counts as unknown too.
        if (column < 0 && !m_HasUnknown) {
            m_HasUnknown = true;
            m_Unknown = Trim(name);
        }
        // An unknown name still takes its place as -1, so later values keep their positions:
        // "TIME_CTRL, MARCA, CODE_CARD" becomes 1, -1, 4.
        m_Columns.push_back(column);
    }
}

std::string TMarkFile::TextFault() const {
    return m_HasNul ? Transport::Translate("El fichero contiene bytes nulos: no es un fichero de texto")
                    : std::string();
}

// If a value is refused, the exception leaves `mark` partly filled with the columns read before
// it, so a caller must not use it after a raise.
bool TMarkFile::ReadLine(size_t i, TMarkValues& mark) const {
    mark = TMarkValues();
    if (m_HasNul) throw EConvertError(TextFault());
    std::vector<std::string> values;
    RutinasText::GetStrings(Line(i), "\t", values);
    for (std::string& value : values)
        value = Trim(value);
    // True for a line without values as well. It comes before the header check, so a blank line is
    // skipped quietly even under a header with an unknown name.
    if (std::all_of(values.begin(), values.end(), [](const std::string& v) { return v.empty(); }))
        return false;
    // Also protects the loop below: past this point no column is -1, which cast to size_t would
    // index far outside the arrays.
    if (m_HasUnknown) throw EConvertError(UnknownColumnText(m_Unknown));
    const size_t n = std::min(values.size(), m_Columns.size());
    for (size_t j = 0; j < n; ++j) {
        const auto column = static_cast<size_t>(m_Columns[j]);
        const std::string& value = values[j];
        // A value of blanks counts as given. In a text column it stays an empty string until
        // StoredForm drops it, while a blank time or identifier is refused by its reader.
        mark.Given[column] = true;
        mark.Text[column] = value;
        if (column == mcTime) mark.Time = ReadMarkTime(value);
        if (column == mcIdEmployee) mark.IdEmployee = ReadIdEmployee(value);
    }
    // Under a header without names the line gives no column: no mark either.
    if (n == 0) return false;
    // Covers both a header without TIME_CTRL and a line too short to reach that column.
    if (!mark.Given[mcTime]) throw RefusedValue(mcTime, "", Transport::Translate("no tiene valor"));
    return true;
}

bool TMarkFile::HasHeader() const {
    return !m_Lines.empty() && !Trim(m_Lines[0]).empty();
}

// Gathers the faults instead of stopping at the first. ReadLine does not test for an employee
// column, so a header lacking both is reported only here.
std::string TMarkFile::HeaderFault() const {
    std::string fault;
    const auto add = [&fault](const std::string& text) { fault += (fault.empty() ? "" : "; ") + text; };
    if (m_HasUnknown) add(UnknownColumnText(m_Unknown));
    const auto has = [this](int column) {
        return std::find(m_Columns.begin(), m_Columns.end(), column) != m_Columns.end();
    };
    if (!has(mcTime)) add(Transport::Translate("no tiene la columna") + " " + Columns[mcTime]);
    if (!has(mcEmployee) && !has(mcIdEmployee))
        add(Transport::Translate("no tiene la columna") + " " + Columns[mcEmployee] + " " +
            Transport::Translate("ni la columna") + " " + Columns[mcIdEmployee]);
    return fault;
}

// Validates nothing, so it can also give the text of a line that ReadLine refuses. An index past
// the last line raises std::out_of_range through Line.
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
    // The length of the first number picks the format: four digits are a year, fewer are a day. In
    // "5/3/2024 8:05" the first number is 5, so day 5, month 3 and then the year follow.
    if (pos - start == 4) {
        year = first;
        if (!Char(text, pos, '-') || !Digits(text, pos, 2, month) || !Char(text, pos, '-') ||
            !Digits(text, pos, 2, day))
            return false;
    } else {
        day = first;
        // The && chain stops at the first mismatch and npos marks the failure. Otherwise the
        // position is kept to demand exactly four year digits: "5/3/24" is refused, not taken as
        // year 24.
        const size_t yearStart = (Char(text, pos, '/') && Digits(text, pos, 2, month) && Char(text, pos, '/'))
                                     ? pos
                                     : std::string::npos;
        if (yearStart == std::string::npos || !Digits(text, pos, 4, year) || pos - yearStart != 4)
            return false;
    }
    // At least one blank must follow the date, so a date without a time is refused.
    if (pos >= text.size() || (text[pos] != ' ' && text[pos] != '\t')) return false;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
    if (!Digits(text, pos, 2, hour) || !Char(text, pos, ':')) return false;
    const size_t minuteStart = pos;
    // Minutes, like seconds, need exactly two digits, though the hour may have one: "8:05" passes
    // and "8:5" does not.
    if (!Digits(text, pos, 2, minute) || pos - minuteStart != 2) return false;
    if (Char(text, pos, ':')) {
        const size_t secondStart = pos;
        if (!Digits(text, pos, 2, second) || pos - secondStart != 2) return false;
    }
    if (pos != text.size()) return false;
    TDateTime date, time;
    // The digits have only been counted so far; here 31/02 or hour 25 fails. `out` is written only
    // after this, so it keeps its old value on failure.
    if (!TryEncodeDate(year, month, day, date) || !TryEncodeTime(hour, minute, second, 0, time)) return false;
    // Composed as the platform composes them: a day before 30/12/1899 takes its time away.
    out = EncodeDateTime(year, month, day, hour, minute, second, 0);
    return true;
}

int32_t ReadIdEmployee(const std::string& raw) {
    const std::string text = Trim(raw);
    const bool negative = !text.empty() && text[0] == '-';
    const size_t first = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    // Needs at least one digit after the sign, so an empty text, "+" and "12a" are refused as
    // unreadable rather than as out of range.
    const bool digits = first < text.size() && std::all_of(text.begin() + static_cast<std::ptrdiff_t>(first),
                                                           text.end(), [](char c) { return IsDigit(c); });
    if (!digits) throw RefusedValue(mcIdEmployee, raw);
    int64_t least = std::numeric_limits<int32_t>::min();
    int64_t most = std::numeric_limits<int32_t>::max();
    if (const AutomaticPropertyBase* property = MarkProperty(mcIdEmployee))
        property->NumberLimits(least, most);
    // The property may narrow the range but not widen it past 32 bits, which keeps the final cast
    // from losing anything.
    least = std::max<int64_t>(least, std::numeric_limits<int32_t>::min());
    most = std::min<int64_t>(most, std::numeric_limits<int32_t>::max());
    bool fits = true;
    int64_t value = 0;
    for (size_t pos = first; fits && pos < text.size(); ++pos) {
        const int digit = text[pos] - '0';
        // Digits of a negative number are subtracted as they come, "-12" going 0, -1, -12. An
        // overflow clears `fits` and ends the loop, and the number is then refused by range.
        fits = !__builtin_mul_overflow(value, 10, &value) &&
               !__builtin_add_overflow(value, negative ? -digit : digit, &value);
    }
    // A number, but none an identifier holds: the range says what fits.
    if (!fits || value < least || value > most)
        throw RefusedValue(mcIdEmployee, raw,
                           Transport::Translate("no está entre") + " " + std::to_string(least) + " " +
                               Transport::Translate("y") + " " + std::to_string(most));
    return static_cast<int32_t>(value);
}

std::string StoredText(const std::string& text) {
    std::string stored = text;
    // NULs go before the trim, so blanks that stood behind one are removed too: "A1", a blank and
    // a NUL end as "A1".
    std::erase(stored, '\0');
    return Trim(stored);
}

TMarkValues StoredForm(const TMarkValues& mark) {
    TMarkValues stored = mark;
    for (int c = 0; c < mcCount; ++c) {
        const auto i = static_cast<size_t>(c);
        if (!IsText(c)) continue;
        // A column not given loses its text, and one left empty loses its flag, so two marks
        // without a card compare alike however they were read.
        stored.Text[i] = stored.Given[i] ? StoredText(stored.Text[i]) : std::string();
        stored.Given[i] = !stored.Text[i].empty();
    }
    if (stored.Given[mcTime]) stored.Time = TFecha(stored.Time).AsDateTime();
    // An identifier 0 names no employee: none.
    if (stored.IdEmployee == 0) stored.Given[mcIdEmployee] = false;
    // With the step before, flag and number agree: the flag is set only for a nonzero identifier,
    // and an unset flag always goes with 0.
    if (!stored.Given[mcIdEmployee]) stored.IdEmployee = 0;
    return stored;
}

namespace {

// The values of a mark object, every column given.
TMarkValues ValuesOf(const TPresence& presence) {
    TMarkValues mark;
    // An object cannot tell an absent column from an empty one, so all are flagged; ReadRecord
    // corrects the identifier's flag and StoredForm clears those of empty texts.
    mark.Given.fill(true);
    mark.Text[mcTerminal] = presence.GetTerminal();
    mark.Text[mcEmployee] = presence.GetEmployee();
    mark.Text[mcCodeCtrl] = presence.GetCodeMarca();
    mark.Text[mcCard] = presence.GetCodeCard();
    mark.Time = presence.GetTime();
    mark.IdEmployee = presence.GetIDEmployee();
    mark.Text[mcIdEmployee] = std::to_string(mark.IdEmployee);
    return mark;
}

} // namespace

bool ReadRecord(const pugi::xml_node& record, TMarkValues& mark) {
    mark = TMarkValues();
    // The in-line reader takes an identifier that does not fit as 0: refused here as the file's.
    // An empty one is none (the import finds the employee by his code).
    const std::string id = Trim(record.attribute(Columns[mcIdEmployee]).value());
    // Called only for its exception; the number itself is taken from the object below.
    if (!id.empty()) ReadIdEmployee(id);
    MarkProperty(mcIdEmployee); // the class's properties, for the in-line reader
    TPresence presence;
    if (!TXMLStream::ReadObjectInLine(record, TPresence::Class, &presence)) return false;
    mark = ValuesOf(presence);
    mark.Given[mcIdEmployee] = mark.IdEmployee != 0;
    // Absence is judged on the attribute, because the object returns a time whether or not the
    // record carried one.
    const std::string time = Trim(record.attribute(Columns[mcTime]).value());
    if (time.empty()) throw RefusedValue(mcTime, "", Transport::Translate("no tiene valor"));
    const std::string fault = MarkTimeFault(mark.Time);
    if (!fault.empty()) throw RefusedValue(mcTime, time, fault);
    return true;
}

void CheckTextLimits(const TMarkValues& mark, const TTextLimits& limits) {
    for (int c = 0; c < mcCount; ++c) {
        const auto i = static_cast<size_t>(c);
        // A UTF-8 text never has more characters than bytes, so one that fits in bytes needs no
        // counting. "ñandú" has 7 bytes but 5 characters: under a limit of 5 it goes on to the
        // count below and passes.
        if (!IsText(c) || !mark.Given[i] || limits[i] == 0 || mark.Text[i].size() <= limits[i]) continue;
        if (Utf8Length(mark.Text[i]) <= limits[i]) continue;
        throw EConvertError(RutinasText::TooLongText(ColumnLabel(c), mark.Text[i], limits[i]));
    }
}

int64_t LeadingInteger(const std::string& text) {
    size_t pos = 0;
    // The cast matters: isspace is undefined for negative values, which bytes above 127 become
    // where char is signed.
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
    // The digits are summed as a positive number, so the text of the lowest int64 overflows as
    // well, and saturation gives exactly that value.
    if (overflow) return negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    return negative ? -value : value;
}

int64_t SecondsWithUnit(const std::string& text) {
    const int64_t n = LeadingInteger(text);
    // The order of the tests decides when both units appear: "min" wins over "h". So "5 min" is
    // 300, "2h" is 7200 and "90" stays 90.
    if (text.find("min") != std::string::npos) return Saturated(n, 60);
    if (text.find('h') != std::string::npos) return Saturated(n, 3600);
    return n;
}

// The nodes are handles into `document`, which must outlive the returned vector. Without a list
// element the loop does not run and the vector is empty.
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
        // Absent columns are passed over and one value that is no name makes the record a mark. A
        // record carrying none of the columns therefore reaches the end and counts as a header.
        if (!value) continue;
        const std::string text = Trim(value.value());
        if (!SameText(text, Columns[c]) && !SameText(text, ColumnLabel(c))) return false;
    }
    return true;
}

std::string UnknownEmployeeText(const std::string& value, int column) {
    const char* what = column == mcIdEmployee ? "no es el identificador de ningún empleado"
                                              : "no es el código de ningún empleado";
    return "«" + ColumnLabel(column) + "» " + Transport::Translate(what) + ": " + Quoted(value);
}

std::string OtherEmployeeText(int32_t id, const std::string& idCode, const std::string& code) {
    const std::string whose = idCode.empty() ? Transport::Translate("ningún empleado") : Quoted(idCode);
    return "«" + ColumnLabel(mcIdEmployee) + "» " + std::to_string(id) + " (" + whose + ") " +
           Transport::Translate("y") + " «" + ColumnLabel(mcEmployee) + "» " + Quoted(code) + " " +
           Transport::Translate("no son el mismo empleado");
}

std::string MarkTimeFault(TDateTime time) {
    const TDateTime first = EncodeDate(1990, 1, 1);
    if (time.Val() < first.Val())
        return Transport::Translate("no admite marcas anteriores al") + " " + DateToStr(first);
    const TDateTime tomorrow(Date().Val() + 1);
    // `tomorrow` is its midnight, so one more day is the first moment refused: on the 17th,
    // 23:59:59 of the 18th passes and 00:00 of the 19th does not. The answer depends on the
    // current date, so a time refused today may be taken later.
    if (time.Val() >= tomorrow.Val() + 1)
        return Transport::Translate("no admite marcas posteriores a mañana") + " (" + DateToStr(tomorrow) +
               ")";
    return {};
}

bool PlausibleMarkTime(TDateTime time) {
    return MarkTimeFault(time).empty();
}

} // namespace PresenceFile
