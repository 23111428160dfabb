// Conversion routines, exceptions and text helpers of the platform layer.
// Numbers and dates are read and written with one fixed set of format settings,
// never with the machine's locale.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Base of the system's exceptions: the message is the Spanish text shown to the user.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// A text that could not be read as a number or a date.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A file that could not be read or written.
class EInOutError : public Exception {
public:
    using Exception::Exception;
};

struct TFormatSettings {
    std::string ShortDateFormat = "dd/mm/yyyy";
    std::string LongTimeFormat = "hh:nn:ss";
    std::string ShortTimeFormat = "hh:nn";
    char DateSeparator = '/';
    char TimeSeparator = ':';
    char DecimalSeparator = '.';
    char ThousandSeparator = ',';
    int TwoDigitYearCenturyWindow = 50;
    std::string LongDayNames[7] = {"lunes", "martes", "miércoles", "jueves", "viernes", "sábado", "domingo"};
    std::string ShortDayNames[7] = {"lun", "mar", "mié", "jue", "vie", "sáb", "dom"};
    std::string LongMonthNames[12] = {"enero", "febrero", "marzo",      "abril",   "mayo",      "junio",
                                      "julio", "agosto",  "septiembre", "octubre", "noviembre", "diciembre"};
    std::string ShortMonthNames[12] = {"ene", "feb", "mar", "abr", "may", "jun",
                                       "jul", "ago", "sep", "oct", "nov", "dic"};
};

// The process's settings: fixed, day names indexed 0 Monday .. 6 Sunday.
const TFormatSettings& FormatSettings();

// Integers: optional blanks, sign, decimal digits or "$"/"0x" hexadecimal; nothing after.
int32_t StrToInt(std::string_view text);
int64_t StrToInt64(std::string_view text);
int32_t StrToIntDef(std::string_view text, int32_t def);
int64_t StrToInt64Def(std::string_view text, int64_t def);
bool TryStrToInt(std::string_view text, int32_t& out);
bool TryStrToInt64(std::string_view text, int64_t& out);

// Reals: blanks around, sign, digits with the decimal separator ".", optional exponent.
double StrToFloat(const std::string& text);
double StrToFloatDef(const std::string& text, double def);
bool TryStrToFloat(const std::string& text, double& out);

std::string IntToStr(int64_t value);

enum class TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber };
// Rounded to `precision` significant digits; ffFixed and ffNumber write `digits` decimals
// and fall back to the general form when more than `precision` digits stand before the point.
std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits);
std::string FloatToStr(double value);  // general form, 15 significant digits

// Text helpers. Case folding covers ASCII and the Latin-1 letters (Á/á, Ñ/ñ, Ü/ü ...).
std::string UpperCase(const std::string& text);
std::string LowerCase(const std::string& text);
int CompareText(const std::string& a, const std::string& b);  // <0, 0, >0 without regard to case
bool SameText(const std::string& a, const std::string& b);
std::string Trim(const std::string& text);
std::string TrimLeft(const std::string& text);
std::string TrimRight(const std::string& text);
// Replaces the first occurrence, or every one when `all`; `ignoreCase` compares folded.
std::string StringReplace(const std::string& text, const std::string& from, const std::string& to, bool all,
                          bool ignoreCase = false);
// Position (0-based byte offset) of `sub` in `text` without regard to case, or npos.
size_t FindText(const std::string& text, const std::string& sub);
