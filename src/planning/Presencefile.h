// Readers of presence input: the time-clock mark file that the presence control reads at every
// cycle, the records of the grid table XML that the presence import receives, and the numbers
// with a unit of the control's settings.
//
// The mark file is a text (UTF-8, or Windows-1252 when it is not valid UTF-8; lines end in CR LF
// or LF). Line 1 names the columns, separated by tabs; each name must be one of the six stored
// columns of a mark (CODE_TERMINAL, TIME_CTRL, CODE_EMPLOYEE, CODE_CTRL, CODE_CARD,
// ID_EMPLOYEE), written in any case. Every further line is one mark: values split at runs of
// tabs, the j-th value belonging to the j-th column; values beyond the columns are ignored, and
// a column that the line does not reach is not given (stored as absent). A line that gives no
// column (no values, or a header without names) is no mark. A file with a NUL byte is no text: none
// of its lines is read (TextFault), as the import's loader of files refuses it. Texts are kept
// without the blanks around them; TIME_CTRL is read as "dd/mm/yyyy hh:nn[:ss]" or "yyyy-mm-dd hh:nn[:ss]",
// ID_EMPLOYEE as a whole number that its property holds (its NumberLimits). A file whose header
// names a column that is not one of the six, or lacks TIME_CTRL, or both CODE_EMPLOYEE and
// ID_EMPLOYEE, gives no mark (HeaderFault).
//
// A mark's time is taken only from 1 January 1990 up to the end of tomorrow (the clock of a
// terminal may run a little ahead): both readers refuse any other, saying so. Stored, such a mark
// would make a real plan for its year; before 30/12/1899 it is not even a time of the time model.
//
// A value quoted in a refusal is cut to its first characters, with its length (Quoted): a file
// may hold a value of any length.
//
// The grid table XML: DATAPACKET, its first child (ROWDATA) and below it one record per row,
// read by position whatever the element names; record 0 describes the columns when it is a
// header (IsGridHeader), and is a mark otherwise. A record is read as the in-line XML reader reads
// an object of class 28, its ID_EMPLOYEE under the same rule as the file's.
//
// Whichever reader brings a mark, it is stored and compared in one form (StoredForm), so that
// the control and the import never store one mark twice. A NUL is never a character of a mark:
// neither reader gives one (the file and the XML that hold one are refused whole), and a stored text
// holds none (StoredText).
//
// A number with a unit (FREQUENCE, TOLERANCIA): the leading integer of the text, read as the C
// library's atol reads it (blanks, a sign, digits; 0 without a number), counting minutes when the
// text contains "min", otherwise hours when it contains "h", otherwise seconds.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "Datetime.h"
#include "Rutinastext.h"

namespace PresenceFile {

// The six stored columns of a mark, in the order of its stored row.
enum TMarkColumn : int { mcTerminal, mcTime, mcEmployee, mcCodeCtrl, mcCard, mcIdEmployee, mcCount };
// "CODE_TERMINAL", "TIME_CTRL", "CODE_EMPLOYEE", "CODE_CTRL", "CODE_CARD", "ID_EMPLOYEE".
const char* ColumnName(int column);
// The column of that name (any case), or -1.
int FindColumn(const std::string& name);

// One mark as a line of the file or a record of the grid XML gives it.
struct TMarkValues {
    std::array<bool, mcCount> Given{};       // which columns the line gives
    std::array<std::string, mcCount> Text{}; // the texts (mcTime and mcIdEmployee as written)
    TDateTime Time;                          // TIME_CTRL, when given
    int32_t IdEmployee = 0;                  // ID_EMPLOYEE, when given
};

// A text as a mark stores it: without the blanks around it (the characters 1 to 32) and without
// NUL characters, wherever they stand (a row an earlier version or another program stored with one
// is so stored again at start). Empty: no value.
std::string StoredText(const std::string& text);
// The mark as it is stored and compared with the stored ones: its texts as StoredText gives them,
// an empty one being no value (an absent, an empty and a blank card are the same); its time in
// whole seconds, as the confrontation takes it; its identifier as given, 0 being none.
TMarkValues StoredForm(const TMarkValues& mark);

// Reads a record of the grid XML into `mark` (emptied first) as the import reads it: through the
// in-line XML reader of class 28, ID_EMPLOYEE and TIME_CTRL refused as the file refuses them. An
// empty or absent ID_EMPLOYEE, or 0, is not given. False for a record that carries no column of a
// mark. Raises EPropertyValue for a value that cannot be read, named as ReadLine names it.
bool ReadRecord(const pugi::xml_node& record, TMarkValues& mark);

// The most characters each text column of a mark takes (0: no limit), from the declared type of
// each column ("VARCHAR(30)" ...).
using TTextLimits = std::array<size_t, mcCount>;
// Raises EConvertError for the first text of the mark longer than its column takes, naming the
// column as the import names it, the text quoted by what fits and its length ("«Código marca»
// admite como mucho 10 caracteres: 0002000000… (11 caracteres)"): such a text is refused, never
// cut.
void CheckTextLimits(const TMarkValues& mark, const TTextLimits& limits);

// How a refusal quotes a value (RutinasText::Quoted).
using RutinasText::Quoted;
using RutinasText::QuotedLength;

class TMarkFile {
public:
    // The file's text, already decoded to UTF-8 (ReadTextFile).
    explicit TMarkFile(const std::string& text);

    // Whether there is a header and at least one further line.
    bool HasMarks() const { return m_Lines.size() >= 2; }
    // What keeps the file from being read as a text: a NUL byte in it ("El fichero contiene bytes
    // nulos: no es un fichero de texto", the reason the import's loader of files gives for such a
    // file). Empty for a text.
    std::string TextFault() const;
    // Whether the file has a header line: a first line with a name in it.
    bool HasHeader() const;
    // What keeps the marks of a file with a header from being read, in a user's words (its names
    // quoted): a name that is no stored column ("la columna "MARCA" no es una columna del control
    // de presencia"), no TIME_CTRL ("no tiene la columna TIME_CTRL"), neither CODE_EMPLOYEE nor
    // ID_EMPLOYEE ("no tiene la columna CODE_EMPLOYEE ni la columna ID_EMPLOYEE"), joined by "; ".
    // Empty when its marks can be read.
    std::string HeaderFault() const;
    // The lines after the header.
    size_t Count() const { return m_Lines.empty() ? 0 : m_Lines.size() - 1; }
    // Data line i (0 is the line after the header) as read.
    const std::string& Line(size_t i) const { return m_Lines.at(i + 1); }
    // Reads data line i into `mark` (emptied first). False for a line that gives no column (no
    // values, or a header without names). Raises EPropertyValue for a value that cannot be read,
    // naming its column by its label as the import of marks does ("«Hora» no es una fecha y hora
    // válida: 31/02/2024 08:00"), a time out of the marks' dates among them (MarkTimeFault), and
    // EConvertError when the header names a column that is not one of the six or the file is no
    // text (TextFault).
    bool ReadLine(size_t i, TMarkValues& mark) const;
    // The text data line i gives for a stored column, without its blanks; empty when it gives
    // none.
    std::string Value(size_t i, int column) const;

private:
    std::vector<std::string> m_Lines;
    std::vector<int> m_Columns; // the stored column of each header name, -1 for another name
    bool m_HasNul = false;      // whether the text holds a NUL byte
    bool m_HasUnknown = false;  // whether a header name is no stored column (a blank one included)
    std::string m_Unknown;      // the first such name
};

// TIME_CTRL of the file: "d/m/yyyy h:n[:s]" or "yyyy-m-d h:n[:s]", blanks around allowed.
bool TryReadMarkTime(const std::string& text, TDateTime& out);
// ID_EMPLOYEE of a line or record: an optional sign and decimal digits, within the numbers its
// property holds (NumberLimits). Raises EPropertyValue otherwise: a number is refused, never
// wrapped or cut.
int32_t ReadIdEmployee(const std::string& text);

// The leading integer as atol reads it; saturates instead of overflowing.
int64_t LeadingInteger(const std::string& text);
// A number with a unit, in seconds; saturates instead of overflowing.
int64_t SecondsWithUnit(const std::string& text);

// "«Empleado» no es el código de ningún empleado: E99", for a mark whose employee code names no
// employee, and "«ID empleado» no es el identificador de ningún empleado: 99" (`column`
// mcIdEmployee) for one whose identifier names none: such a mark is refused, never stored
// without its employee.
std::string UnknownEmployeeText(const std::string& value, int column = mcEmployee);
// "«ID empleado» 17 (E17) y «Empleado» E18 no son el mismo empleado", for a mark whose
// identifier and code name different employees; `idCode` is the code of the identifier's
// employee, empty when it names none ("17 (ningún empleado)").
std::string OtherEmployeeText(int32_t id, const std::string& idCode, const std::string& code);

// Why a mark's time is refused, empty when it is taken: "no admite marcas anteriores al
// 01/01/1990", "no admite marcas posteriores a mañana (18/12/2026)".
std::string MarkTimeFault(TDateTime time);
// Whether a mark's time is taken (MarkTimeFault is empty).
bool PlausibleMarkTime(TDateTime time);

// The records of a grid table XML document by position: the element children of the document
// element's first child element. Empty when there are none.
std::vector<pugi::xml_node> GridRecords(const pugi::xml_document& document);
// Whether a record is a header, not a mark: the column header the table export writes
// (COLNAME0, COLTYPE0, ...), or a record in which each column of a mark it carries holds that
// column's name or its label ("Hora" for TIME_CTRL), compared without regard to case.
bool IsGridHeader(const pugi::xml_node& record);

} // namespace PresenceFile
