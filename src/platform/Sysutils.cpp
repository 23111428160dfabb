/*
 * Reads numbers from text, writes them back, and folds, trims, searches and replaces text. Integer
 * reading ends in ParseInt64: the Try functions report failure as false, and the throwing and Def
 * forms build on them. Real numbers are written by FloatToStrF, which has a value split into
 * digits and exponent and lays these out by format. Comparison and search share one folding of
 * code points, with a byte-wise path for pure ASCII. The only shared state is the constant
 * settings object.
 */
#include "Sysutils.h"

#include "Encoding.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

// Built on the first call, which C++ makes thread-safe, and constant afterwards, so callers may
// keep the reference.
const TFormatSettings& FormatSettings() {
    static const TFormatSettings settings;
    return settings;
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// Leaves `out` untouched on failure. Blanks may stand before the sign but not after the digits: "
// 12" reads as 12 and "12 " fails.
bool ParseInt64(std::string_view text, int64_t& out) {
    size_t i = 0, n = text.size();
    // The usual form first: up to eighteen decimal digits and nothing else (these cannot pass
    // the limit; a leading "0x" is not digits and takes the long way).
    if (n > 0 && n <= 18) {
        uint64_t value = 0;
        for (; i < n; ++i) {
            // A byte below '0' wraps round to a huge unsigned number, so the one test against 9
            // turns away bytes on both sides of the digits.
            const unsigned d = static_cast<unsigned char>(text[i]) - unsigned('0');
            if (d > 9) break;
            value = value * 10 + d;
        }
        if (i == n) {
            out = int64_t(value);
            return true;
        }
        // The loop may have stopped part of the way, as at the x of "0x1F": start over from the
        // first byte.
        i = 0;
    }
    while (i < n && IsBlank(text[i])) ++i;
    bool neg = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        neg = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < n && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Catches the empty text and one that ends after its blanks, sign or prefix, such as "-" or
    // "$".
    if (i >= n) return false;
    uint64_t value = 0;
    // A negative number may reach one further than a positive one: 9223372036854775808 is accepted
    // after a minus sign and refused without it.
    const uint64_t limit = neg ? uint64_t(std::numeric_limits<int64_t>::max()) + 1
                               : uint64_t(std::numeric_limits<int64_t>::max());
    // value * base + d may not pass the limit: compared without a division per digit.
    const uint64_t cutoff = base == 10 ? limit / 10 : limit / 16;
    const uint64_t cutlim = base == 10 ? limit % 10 : limit % 16;
    for (; i < n; ++i) {
        char c = text[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        // For a positive decimal number cutoff is 922337203685477580 and cutlim 7: once value
        // equals cutoff, a 7 still fits and an 8 fails. The test must come before the
        // multiplication, which could otherwise wrap round unnoticed.
        if (value > cutoff || (value == cutoff && uint64_t(d) > cutlim)) return false;
        value = value * uint64_t(base) + uint64_t(d);
    }
    // Negated while unsigned, because the magnitude 2^63 of the lowest int64_t has no positive
    // signed form.
    out = neg ? int64_t(0 - value) : int64_t(value);
    return true;
}

// Upper-case fold of one code point: ASCII, Latin-1 and the Latin-1 supplement of Windows-1252.
char32_t FoldUpper(char32_t c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    // ß (0xDF) leaves here unchanged. From 0xE0 on, capitals lie 32 lower, as with é 0xE9 and É
    // 0xC9, except for the division sign 0xF7 and for ÿ, whose capital is 0x178.
    if (c < 0xE0) return c;
    if (c <= 0xFE && c != 0xF7) return c - 32;
    switch (c) {
    case 0xFF: return 0x178;
    case 0x153: return 0x152;
    case 0x161: return 0x160;
    case 0x17E: return 0x17D;
    default: return c;
    }
}

char32_t FoldLower(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    // The multiplication sign 0xD7 lies among the capitals but is no letter: adding 32 would turn
    // it into the division sign.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    switch (c) {
    case 0x178: return 0xFF;
    case 0x152: return 0x153;
    case 0x160: return 0x161;
    case 0x17D: return 0x17E;
    default: return c;
    }
}

bool IsAscii(const std::string& s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

std::string ConvertError(std::string_view text, const char* what) {
    return "'" + std::string(text) + "' no es " + what;
}

} // namespace

bool TryStrToInt64(std::string_view text, int64_t& out) { return ParseInt64(text, out); }

// Hexadecimal is read as a magnitude, not as a bit pattern: "$FFFFFFFF" gives 4294967295 and is
// refused here instead of becoming -1.
bool TryStrToInt(std::string_view text, int32_t& out) {
    int64_t v;
    if (!ParseInt64(text, v)) return false;
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
    out = static_cast<int32_t>(v);
    return true;
}

int32_t StrToInt(std::string_view text) {
    int32_t v;
    if (!TryStrToInt(text, v)) throw EConvertError(ConvertError(text, "un valor entero válido"));
    return v;
}

int64_t StrToInt64(std::string_view text) {
    int64_t v;
    if (!TryStrToInt64(text, v)) throw EConvertError(ConvertError(text, "un valor entero válido"));
    return v;
}

// The default stands in for malformed text and for a number out of range alike.
int32_t StrToIntDef(std::string_view text, int32_t def) {
    int32_t v;
    return TryStrToInt(text, v) ? v : def;
}

int64_t StrToInt64Def(std::string_view text, int64_t def) {
    int64_t v;
    return TryStrToInt64(text, v) ? v : def;
}

// Checks the shape while copying it into `norm` with '.' as the separator, and leaves the
// conversion to from_chars, which ignores the locale. "5." and ".5" pass, "." and "1e" do not;
// `out` is set only on success.
bool TryStrToFloat(const std::string& text, double& out) {
    std::string t = Trim(text);
    if (t.empty()) return false;
    // Validate the shape: sign, digits, one decimal separator, optional exponent.
    size_t i = 0, n = t.size();
    std::string norm;
    if (t[i] == '+' || t[i] == '-') norm += t[i++];
    bool digits = false;
    while (i < n && t[i] >= '0' && t[i] <= '9') {
        norm += t[i++];
        digits = true;
    }
    if (i < n && t[i] == FormatSettings().DecimalSeparator) {
        norm += '.';
        ++i;
        while (i < n && t[i] >= '0' && t[i] <= '9') {
            norm += t[i++];
            digits = true;
        }
    }
    if (!digits) return false;
    if (i < n && (t[i] == 'e' || t[i] == 'E')) {
        norm += 'e';
        ++i;
        if (i < n && (t[i] == '+' || t[i] == '-')) norm += t[i++];
        bool expDigits = false;
        while (i < n && t[i] >= '0' && t[i] <= '9') {
            norm += t[i++];
            expDigits = true;
        }
        if (!expDigits) return false;
    }
    // Anything left over, such as a thousand separator or a second point, makes the text invalid.
    if (i != n) return false;
    const char* b = norm.data();
    // from_chars accepts a leading minus but no plus.
    if (*b == '+') ++b;
    double v = 0;
    auto res = std::from_chars(b, norm.data() + norm.size(), v);
    // A number beyond the range of double, such as 1e999, comes back as an error code and counts
    // as unreadable.
    if (res.ec != std::errc() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

double StrToFloat(const std::string& text) {
    double v;
    if (!TryStrToFloat(text, v)) throw EConvertError(ConvertError(text, "un valor de coma flotante válido"));
    return v;
}

double StrToFloatDef(const std::string& text, double def) {
    double v;
    return TryStrToFloat(text, v) ? v : def;
}

std::string IntToStr(int64_t value) { return std::to_string(value); }

namespace {

// Digits and decimal exponent of |value| rounded to `precision` significant digits.
void Decimal(double value, int precision, std::string& digits, int& exponent) {
    // With precision 3, 1234.5 prints as "1.23e+03" and yields the digits "123" and the exponent
    // 3. FloatToStrF limits precision to 18, so the text fits the buffer.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, std::fabs(value));
    std::string s(buf);
    size_t e = s.find('e');
    digits.clear();
    for (size_t k = 0; k < e; ++k)
        if (s[k] != '.') digits += s[k];
    exponent = std::atoi(s.c_str() + e + 1);
}

std::string General(double value, int precision) {
    if (value == 0) return "0";
    std::string digits;
    int exp;
    Decimal(value, precision, digits, exp);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    std::string out = value < 0 ? "-" : "";
    const char dec = FormatSettings().DecimalSeparator;
    // Plain notation serves exponents from -5 to precision - 1. At precision 15, 0.00001 stays
    // plain, while 0.000001 becomes "1E-6" and 1e15 becomes "1E15".
    if (exp >= precision || exp < -5) {
        out += digits[0];
        if (digits.size() > 1) out += dec + digits.substr(1);
        out += 'E';
        out += std::to_string(exp);
        return out;
    }
    if (exp < 0) {
        out += "0";
        out += dec;
        // 0.0012 has the digits "12" and the exponent -3, so two zeros follow the point.
        out += std::string(size_t(-exp - 1), '0') + digits;
        return out;
    }
    // Trailing zeros were stripped, so those before the point are put back: 1200 has the digits
    // "12" and the exponent 3, which calls for two zeros. 12.5 has "125" and 1, and is split after
    // two digits.
    if (int(digits.size()) <= exp + 1) return out + digits + std::string(size_t(exp + 1 - int(digits.size())), '0');
    return out + digits.substr(0, size_t(exp + 1)) + dec + digits.substr(size_t(exp + 1));
}

std::string Fixed(double value, int precision, int decimals, bool thousands) {
    std::string digits;
    int exp;
    Decimal(value, precision, digits, exp);
    // 1234567 at precision 3 has the exponent 6 and comes out as "1.23E6".
    if (value != 0 && exp >= precision) return General(value, precision);
    // Puts the rounded digits together as a number again, so that the decimals are taken from the
    // value already rounded to `precision`: "12345" with exponent 3 gives 0.12345e4, that is
    // 1234.5. Decimal dropped the sign, which returns at the end.
    double rounded = std::strtod(("0." + digits + "e" + std::to_string(exp + 1)).c_str(), nullptr);
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", decimals < 0 ? 0 : decimals, rounded);
    std::string body(buf);
    size_t dot = body.find('.');
    std::string intPart = body.substr(0, dot);
    std::string frac = dot == std::string::npos ? "" : body.substr(dot + 1);
    if (thousands && intPart.size() > 3) {
        std::string grouped;
        int count = 0;
        for (size_t k = intPart.size(); k-- > 0;) {
            grouped.insert(grouped.begin(), intPart[k]);
            // Counted from the right, with none before the first digit: "123456" becomes
            // "123,456", not ",123,456".
            if (++count % 3 == 0 && k > 0) grouped.insert(grouped.begin(), FormatSettings().ThousandSeparator);
        }
        intPart = grouped;
    }
    // A negative number that rounds to zero loses its sign: -0.001 with two decimals gives "0.00".
    bool zero = rounded == 0 || body.find_first_not_of("0.") == std::string::npos;
    std::string out = (value < 0 && !zero) ? "-" : "";
    out += intPart;
    if (!frac.empty()) out += FormatSettings().DecimalSeparator + frac;
    return out;
}

} // namespace

std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits) {
    // NaN and the infinities must leave before Decimal, which looks for an exponent that their
    // printed text does not have.
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    if (precision < 1) precision = 1;
    if (precision > 18) precision = 18;
    switch (format) {
    case TFloatFormat::ffFixed: return Fixed(value, precision, digits, false);
    case TFloatFormat::ffNumber: return Fixed(value, precision, digits, true);
    // Here `digits` is the least number of exponent digits: 1234.5 with precision 5 and digits 4
    // gives "1.2345E+0003".
    case TFloatFormat::ffExponent: {
        std::string d;
        int exp;
        Decimal(value, precision, d, exp);
        if (value == 0) exp = 0;
        std::string out = value < 0 ? "-" : "";
        out += d[0];
        out += FormatSettings().DecimalSeparator + d.substr(1);
        std::string e = std::to_string(std::abs(exp));
        while (int(e.size()) < digits) e.insert(e.begin(), '0');
        return out + "E" + (exp < 0 ? "-" : "+") + e;
    }
    case TFloatFormat::ffGeneral:
    default: return General(value, precision);
    }
}

std::string FloatToStr(double value) { return FloatToStrF(value, TFloatFormat::ffGeneral, 15, 0); }

std::string UpperCase(const std::string& text) {
    if (IsAscii(text)) {
        std::string out = text;
        for (char& c : out)
            if (c >= 'a' && c <= 'z') c = char(c - 32);
        return out;
    }
    // Folding needs whole code points, because a letter such as ñ takes two bytes in UTF-8.
    std::vector<char32_t> cps = Utf8ToCodePoints(text);
    for (char32_t& c : cps) c = FoldUpper(c);
    return CodePointsToUtf8(cps);
}

std::string LowerCase(const std::string& text) {
    if (IsAscii(text)) {
        std::string out = text;
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = char(c + 32);
        return out;
    }
    std::vector<char32_t> cps = Utf8ToCodePoints(text);
    for (char32_t& c : cps) c = FoldLower(c);
    return CodePointsToUtf8(cps);
}

// Orders by folded code point, not by the Spanish alphabet: Ñ (0xD1) comes after Z. A text that is
// the beginning of another comes before it.
int CompareText(const std::string& a, const std::string& b) {
    if (IsAscii(a) && IsAscii(b)) {
        size_t n = std::min(a.size(), b.size());
        for (size_t k = 0; k < n; ++k) {
            char32_t x = FoldUpper(static_cast<unsigned char>(a[k]));
            char32_t y = FoldUpper(static_cast<unsigned char>(b[k]));
            if (x != y) return x < y ? -1 : 1;
        }
        return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    }
    std::vector<char32_t> x = Utf8ToCodePoints(a), y = Utf8ToCodePoints(b);
    size_t n = std::min(x.size(), y.size());
    for (size_t k = 0; k < n; ++k) {
        char32_t p = FoldUpper(x[k]), q = FoldUpper(y[k]);
        if (p != q) return p < q ? -1 : 1;
    }
    return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
}

bool SameText(const std::string& a, const std::string& b) {
    if (a.size() == b.size() && a == b) return true;
    return CompareText(a, b) == 0;
}

std::string TrimLeft(const std::string& text) {
    // Control characters are trimmed too. Without the unsigned cast, the bytes of accented letters
    // would be negative where char is signed, and would be trimmed as well.
    size_t i = 0;
    while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ') ++i;
    return text.substr(i);
}

std::string TrimRight(const std::string& text) {
    size_t n = text.size();
    while (n > 0 && static_cast<unsigned char>(text[n - 1]) <= ' ') --n;
    return text.substr(0, n);
}

std::string Trim(const std::string& text) { return TrimRight(TrimLeft(text)); }

size_t FindText(const std::string& text, const std::string& sub) {
    if (sub.empty()) return 0;
    std::string t = UpperCase(text), s = UpperCase(sub);
    // An offset found in the folded text is used for the original only if folding kept both
    // lengths.
    if (t.size() == text.size() && s.size() == sub.size()) return t.find(s);
    // Folding changed byte lengths (rare letters): search code point by code point.
    for (size_t i = 0; i < text.size(); ++i) {
        // A UTF-8 continuation byte (10xxxxxx) does not begin a character, so no match may start
        // there.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        for (size_t len = 1; i + len <= text.size(); ++len) {
            if (SameText(text.substr(i, len), sub)) return i;
            // Bounds the work at one start: for a `sub` of 3 bytes the last length tried is 11.
            if (len > sub.size() * 2 + 4) break;
        }
    }
    return std::string::npos;
}

std::string StringReplace(const std::string& text, const std::string& from, const std::string& to, bool all,
                          bool ignoreCase) {
    // With `all`, an empty `from` would match again and again without moving pos, and the loop
    // would not end.
    if (from.empty()) return text;
    std::string out;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t hit;
        if (ignoreCase) {
            size_t rel = FindText(text.substr(pos), from);
            // FindText counts from the start of the tail, so pos is added; npos is passed on as it
            // is, since adding to it would wrap round.
            hit = rel == std::string::npos ? rel : pos + rel;
        } else {
            hit = text.find(from, pos);
        }
        if (hit == std::string::npos) break;
        out.append(text, pos, hit - pos);
        out += to;
        // Goes on behind the match in the source text, so that `to` is not searched itself:
        // replacing "a" by "aa" comes to an end.
        pos = hit + from.size();
        if (!all) break;
    }
    if (pos <= text.size()) out.append(text, pos, std::string::npos);
    return out;
}
