/*
 * Holds a number with a reference to its unit, turns the pair into text and back, and connects it
 * to the reflective properties. Reading goes through two scanners that move a common position only
 * when they succeed, so FromString checks both halves before it changes the quantity. The property
 * handler works on the quantity behind the pointer a property returns, and a static object
 * registers it during program start-up.
 */
#include "Physicalproperty.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <stdlib.h>

#include "Automaticobject.h"
#include "Sysutils.h"

namespace {

// Appends `value` as printf's "%.*f" / "%.*g" would in the "C" locale.
void AppendDouble(std::string& out, double value, std::chars_format format, int precision) {
    // Large enough for any double in fixed notation with the precisions used here.
    char buffer[400];
    // The longest fixed text, a sign, 309 integer digits, the point and 8 decimals, takes 319
    // characters. to_chars writes no terminating null, so the end comes from result.ptr.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    if (result.ec == std::errc())
        out.append(buffer, result.ptr);
    else
        out += FloatToStr(value);
}

// The cast keeps bytes above 127 from reaching isspace as negative numbers, for which its
// behaviour is undefined.
bool IsSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// scanf's "%i": optional sign; hexadecimal after "0x", octal after a leading 0, else decimal.
bool ScanInteger(const std::string& text, size_t& pos, int32_t& out) {
    size_t p = pos;
    while (p < text.size() && IsSpace(text[p]))
        ++p;
    bool negative = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) negative = text[p++] == '-';
    int base = 10;
    if (p < text.size() && text[p] == '0') {
        // The prefix counts only with a hexadecimal digit behind it: "0x1F" gives 31, while "0xZ"
        // gives 0 and stops at the x.
        if (p + 2 < text.size() && (text[p + 1] == 'x' || text[p + 1] == 'X') &&
            std::isxdigit(static_cast<unsigned char>(text[p + 2]))) {
            base = 16;
            p += 2;
        } else {
            // The 0 itself is not skipped, so a lone "0" still has a digit to read. "010" gives 8.
            base = 8;
        }
    }
    const size_t start = p;
    uint64_t value = 0;
    bool overflow = false;
    for (; p < text.size(); ++p) {
        const char c = text[p];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            break;
        if (digit >= base) break;
        value = value * base + digit;
        // The limit here is 2147483648, one above the largest int32_t, because the sign is applied
        // only after the loop. The flag stays set even if further digits make the 64-bit value
        // wrap round.
        if (value > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) + 1) overflow = true;
    }
    if (p == start || overflow) return false;
    if (!negative && value > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
    // The sign is changed in 64 bits because 2147483648 does not fit a positive int32_t; so
    // "-2147483648" is read, while "2147483648" was refused above.
    out = negative ? static_cast<int32_t>(-static_cast<int64_t>(value)) : static_cast<int32_t>(value);
    pos = p;
    return true;
}

// scanf's "%lf" with "." as decimal point: leading blanks, optional sign, a decimal or
// exponent number, "inf" or "nan".
bool ScanDouble(const std::string& text, size_t& pos, double& out) {
    size_t p = pos;
    while (p < text.size() && IsSpace(text[p]))
        ++p;
    bool negative = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) negative = text[p++] == '-';
    // from_chars takes a minus of its own, so without this test "--5" would be read as 5.
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) return false;
    const char* begin = text.data() + p;
    const char* const end = text.data() + text.size();
    std::chars_format format = std::chars_format::general;
    // Hexadecimal floating-point numbers ("0x1.8p3") are read too.
    auto isHex = [&](const char* at) { return at < end && std::isxdigit(static_cast<unsigned char>(*at)); };
    // from_chars does not accept the "0x" prefix, so it is skipped here. Without a hexadecimal
    // digit after it, the general format reads just the 0.
    if (end - begin > 2 && begin[0] == '0' && (begin[1] == 'x' || begin[1] == 'X') &&
        (isHex(begin + 2) || (begin[2] == '.' && isHex(begin + 3)))) {
        begin += 2;
        format = std::chars_format::hex;
    }
    double value = 0.0;
    auto result = std::from_chars(begin, end, value, format);
    if (result.ec == std::errc::invalid_argument) return false;
    if (result.ec == std::errc::result_out_of_range) {
        // Out of range: scanf stores the overflowed or underflowed value. Read in the "C"
        // locale, so that the process locale's decimal separator plays no part.
        static const locale_t CLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        // The text starts at p, not at begin, so that strtod_l still sees a "0x" prefix. The sign
        // lies before p and is applied below: "-1e999" gives infinity here and minus infinity in
        // the end.
        value = strtod_l(std::string(text.data() + p, result.ptr).c_str(), nullptr, CLocale);
    }
    out = negative ? -value : value;
    pos = static_cast<size_t>(result.ptr - text.data());
    return true;
}

} // namespace

TPhysicalProperty::TPhysicalProperty() : m_Unity(bcUnidadFisica, 0) {}

TPhysicalProperty::TPhysicalProperty(int32_t unit, double value) : m_Unity(bcUnidadFisica, unit) {
    // Units of 0 or less throw too, since Exists refuses identifiers below 1.
    if (!m_Unity.Exists()) throw Exception("Unidad inválida [" + IntToStr(unit) + "]");
    m_Value = value;
}

TPhysicalProperty::TPhysicalProperty(const std::string& text) : m_Unity(bcUnidadFisica, 0) {
    FromString(text);
}

// Unlike assignment, copying does not load a unit that the other quantity has not loaded, nor does
// it throw the reference error.
TPhysicalProperty::TPhysicalProperty(const TPhysicalProperty& other)
    : m_Value(other.m_Value), m_Unity(other.m_Unity) {}

TPhysicalProperty& TPhysicalProperty::operator=(const TPhysicalProperty& other) {
    CopyFrom(&other);
    return *this;
}

TPhysicalProperty::~TPhysicalProperty() = default;

bool TPhysicalProperty::FromString(const std::string& text) {
    size_t pos = 0;
    int32_t unit = 0;
    if (!ScanInteger(text, pos, unit)) return false;
    // The position is at most the text length, so compare does not throw; a rest that is too short
    // simply differs.
    if (text.compare(pos, 2, "||") != 0) return false;
    pos += 2;
    double value = 0.0;
    if (!ScanDouble(text, pos, value)) return false;
    m_Value = value;
    // Only the identifier is stored: the unit is neither checked nor loaded until something needs
    // it. Text after the number is ignored, so "3||2.5 x" gives unit 3 and value 2.5.
    m_Unity = unit;
    return true;
}

std::string TPhysicalProperty::AsString() const {
    std::string out = IntToStr(m_Unity.GetRef());
    out += "||";
    // Digits beyond the eighth decimal are rounded away: 0.000000001 is stored as 0.00000000.
    AppendDouble(out, m_Value, std::chars_format::fixed, 8);
    return out;
}

// Not const because GetCode may load the unit. Large values turn to exponent form: 1234567 shows
// as 1.23457e+06.
std::string TPhysicalProperty::AsSmartString() {
    std::string out;
    AppendDouble(out, m_Value, std::chars_format::general, 6);
    out += " [";
    out += m_Unity.GetCode();
    out += "]";
    return out;
}

void TPhysicalProperty::SetUnity(const int32_t& unit) {
    m_Unity = unit;
    // The result is not looked at: when no object is found, the identifier stays without one.
    m_Unity.Load();
}

void TPhysicalProperty::CopyFrom(const TPhysicalProperty* other) {
    if (!other || other == this) return;
    // This assignment throws when a positive unit is not found; the value is then still the old
    // one, while the reference already carries the new identifier.
    m_Unity = other->m_Unity;
    m_Value = other->m_Value;
}

bool TPhysicalProperty::Compare(const TPhysicalProperty& other) const {
    return m_Unity.GetRef() == other.m_Unity.GetRef() && m_Value == other.m_Value;
}

// Generic operations of reflective properties of data type 18 (physical quantities) ------------
namespace {

class TPhysicalHandler : public TPropertyTypeHandler {
public:
    void Reset(TAutomaticObject* object, AutomaticPropertyBase* prop) const override {
        // Clear sets the value to 0.0 and keeps the unit, so a reset property does not become the
        // empty quantity.
        if (TPhysicalProperty* quantity = prop->GetValue<TPhysicalProperty*>(object)) quantity->Clear();
    }
    bool Equal(TAutomaticObject* object, TAutomaticObject* other,
               AutomaticPropertyBase* prop) const override {
        const TPhysicalProperty* a = prop->GetValue<TPhysicalProperty*>(object);
        const TPhysicalProperty* b = prop->GetValue<TPhysicalProperty*>(other);
        // Two missing quantities are equal; a missing one differs from any present one.
        if (!a || !b) return a == b;
        return a->Compare(*b);
    }
    bool SetFromValue(TAutomaticObject* object, AutomaticPropertyBase* prop,
                      const void* value) const override {
        TPhysicalProperty* source = static_cast<TPhysicalProperty*>(const_cast<void*>(value));
        if (!prop->ValidateValue<TPhysicalProperty*>(object, source)) return false;
        // The value is copied into the property's existing quantity and the setter is not called.
        // A null source that passes the validator changes nothing, yet the result is true.
        if (TPhysicalProperty* quantity = prop->GetValue<TPhysicalProperty*>(object))
            quantity->CopyFrom(source);
        return true;
    }
    bool CopyFrom(TAutomaticObject* object, AutomaticPropertyBase* prop,
                  TAutomaticObject* source) const override {
        return SetFromValue(object, prop, prop->GetValue<TPhysicalProperty*>(source));
    }
    std::string AsText(TAutomaticObject* object, AutomaticPropertyBase* prop, TTextForm) const override {
        const TPhysicalProperty* quantity = prop->GetValue<TPhysicalProperty*>(object);
        return quantity ? quantity->AsString() : std::string();
    }
    bool SetFromText(TAutomaticObject* object, AutomaticPropertyBase* prop,
                     const std::string& text) const override {
        // A temporary quantity read from the text goes to the validator and the setter.
        TPhysicalProperty temporary(text);
        // The pointer is valid only during this call, so a setter has to copy the quantity and not
        // keep the pointer.
        TPhysicalProperty* value = &temporary;
        if (!prop->ValidateValue<TPhysicalProperty*>(object, value)) return false;
        prop->SetValue<TPhysicalProperty*>(object, value);
        return true;
    }
};

const TPhysicalHandler PhysicalHandler;

// The handler is defined above this object in the same unit, so it is constructed before its
// address is registered, and it lasts until the program ends.
struct TPhysicalHandlerInstaller {
    TPhysicalHandlerInstaller() { TAutomaticObject::SetTypeHandler(utPropiedadFisica, &PhysicalHandler); }
} PhysicalHandlerInstaller;

} // namespace
