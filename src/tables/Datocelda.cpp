/*
 * Converts texts and numbers into the value of one typed cell, renders that value as text and
 * compares it with others. The cell's type selects the union member in use, and Flags refines the
 * choice: a total of an integer column sits in l, a short text in c, a longer one behind t.
 * Readers and writers must therefore agree on both before touching the union. The Set overloads
 * store a value and mark the cell as filled; AsString and the comparison routines read it back,
 * and the local parsers accept the formatted texts AsString produces.
 */
#include "Datocelda.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include "Datetime.h"
#include "Fecha.h"
#include "Sysutils.h"

using namespace DetalleCelda;

namespace {

constexpr int32_t ColorVentana = static_cast<int32_t>(0x80000005u); // the system's window colour
// The three UTF-8 bytes of the euro sign; LeerMoneda compares and strips them as bytes, not as one
// character.
const std::string Euro = "\xE2\x82\xAC";
constexpr const char* FormatoFechaHora = "dd/mm/yyyy hh:mm";
constexpr const char* FormatoFecha = "dd/mm/yyyy";
constexpr double UltimoDia = 2958466.0; // 01/01/10000: dates are shown up to the year 9999

// A date shown as text: after 30/12/1899 and within the calendar.
bool EnCalendario(double dias) { return dias > 0.0 && dias < UltimoDia; }

// A double truncated toward zero to 64 bits; values beyond the range saturate, NaN gives 0.
int64_t Trunc64(double v) {
    // The limits are tested first because converting an out-of-range double or a NaN to an integer
    // is undefined. As a double, 9223372036854775807.0 rounds up to 2^63, so >= also catches the
    // first value that no longer fits.
    if (std::isnan(v)) return 0;
    if (v >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
    if (v <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(v);
}

// Keeps the low bits by going through unsigned types: 40000 becomes -25536.
int16_t Low16(int64_t v) { return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(v))); }
int32_t Low32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// Pads to at least two characters and never cuts: 5 gives "05", 125 stays "125".
std::string Pad2(int64_t v) {
    std::string s = std::to_string(v);
    return s.size() < 2 ? "0" + s : s;
}

// Currency as AsString writes it ("-1,234.50 €"), or a plain number.
bool LeerMoneda(const std::string& texto, double& out) {
    // Plain numbers are accepted at once; only a text that fails here is searched for a euro sign
    // and thousands separators.
    if (TryStrToFloat(texto, out)) return true;
    std::string t = Trim(texto);
    if (t.size() >= Euro.size() && t.compare(t.size() - Euro.size(), Euro.size(), Euro) == 0)
        t = TrimRight(t.substr(0, t.size() - Euro.size()));
    const char miles = FormatSettings().ThousandSeparator;
    const size_t inicio = (!t.empty() && (t[0] == '-' || t[0] == '+')) ? 1 : 0;
    // The whole part ends at the decimal separator or an exponent, whichever comes first.
    // Separators are looked for only before that point, so one among the decimals is left in place
    // and judged by the final conversion.
    size_t fin = t.find_first_of(std::string(1, FormatSettings().DecimalSeparator) + "eE", inicio);
    if (fin == std::string::npos) fin = t.size();
    if (t.find(miles, inicio) < fin) {
        // Thousands separators only between groups of three digits of the whole part.
        std::string entero;
        size_t grupo = 0;
        bool primero = true;
        for (size_t k = inicio; k < fin; ++k) {
            if (t[k] == miles) {
                // The first group may have one to three digits, every later one exactly three.
                // With a comma as separator, "1,234" passes while "1234,567" and ",123" are
                // refused.
                if (grupo == 0 || grupo > 3 || (!primero && grupo != 3)) return false;
                primero = false;
                grupo = 0;
            } else {
                entero += t[k];
                ++grupo;
            }
        }
        // The last group has no separator after it, so its length is checked here: "12,34" fails.
        if (grupo != 3) return false;
        // Rebuilds the number without separators: "-1,234.50" has its whole part between positions
        // 1 and 6 and becomes "-1234.50".
        t = t.substr(0, inicio) + entero + t.substr(fin);
    }
    return TryStrToFloat(t, out);
}

// The smart text of a duration ("-1 d 2 h 30 min 15 sec", each part optional; the hours may
// carry decimals, as the text of very long durations does).
bool LeerDuracion(const std::string& texto, int64_t& out) {
    // Splits the text at spaces into number and unit pairs and adds them up in seconds. "-1 d 2 h
    // 30 min 15 sec" gives 86400 + 7200 + 1800 + 15 = 95415, stored as -95415, since the leading
    // sign applies to the whole duration.
    std::string t = Trim(texto);
    bool negativo = false;
    if (!t.empty() && t[0] == '-') {
        negativo = true;
        t.erase(0, 1);
    }
    std::vector<std::string> partes;
    size_t i = 0;
    while (i < t.size()) {
        while (i < t.size() && t[i] == ' ') ++i;
        size_t j = i;
        while (j < t.size() && t[j] != ' ') ++j;
        if (j > i) partes.push_back(t.substr(i, j - i));
        i = j;
    }
    // An empty text is refused here; Set turns it into 0 before calling this parser.
    if (partes.empty() || partes.size() % 2 != 0) return false;
    long double total = 0;
    std::string vistas;
    for (size_t k = 0; k < partes.size(); k += 2) {
        const std::string& numero = partes[k];
        const std::string& unidad = partes[k + 1];
        long double factor;
        char clave;
        if (unidad == "d") {
            factor = 86400, clave = 'd';
        } else if (unidad == "h") {
            factor = 3600, clave = 'h';
        } else if (unidad == "min") {
            factor = 60, clave = 'm';
        } else if (unidad == "sec") {
            factor = 1, clave = 's';
        } else {
            return false;
        }
        // Each unit may appear once; the order of the units is not checked.
        if (vistas.find(clave) != std::string::npos) return false;
        vistas += clave;
        // Whole numbers; the hours of a very long duration are written as a real number.
        if (clave != 'h' && numero.find_first_not_of("0123456789") != std::string::npos) return false;
        double valor;
        // A sign is allowed only in front of the whole text, so a negative part is refused.
        if (!TryStrToFloat(numero, valor) || valor < 0) return false;
        total += static_cast<long double>(valor) * factor;
    }
    if (negativo) total = -total;
    // Written as a negated comparison so that a NaN total is refused together with one too large
    // for 64 bits.
    if (!(std::fabs(total) < 9223372036854775807.0L)) return false;
    out = static_cast<int64_t>(std::llroundl(total));
    return true;
}

// Hours and minutes of an hour total, past 24 ("30:00", "-1:30").
bool LeerHorasTotales(const std::string& texto, double& dias) {
    std::string t = Trim(texto);
    bool negativo = !t.empty() && t[0] == '-';
    if (negativo) t.erase(0, 1);
    const size_t dp = t.find(FormatSettings().TimeSeparator);
    // Requires one to twelve characters before the separator and exactly two after it. The limit
    // of twelve digits keeps both the stoll call and horas * 60 well inside 64 bits.
    if (dp == std::string::npos || dp == 0 || dp > 12 || t.size() - dp != 3) return false;
    for (size_t k = 0; k < t.size(); ++k)
        if (k != dp && (t[k] < '0' || t[k] > '9')) return false;
    const int64_t horas = std::stoll(t.substr(0, dp));
    const int64_t minutos = std::stoll(t.substr(dp + 1));
    if (minutos > 59) return false;
    // The result is in days of 1440 minutes: "30:00" is 1800 / 1440 = 1.25 and "-1:30" is -0.0625.
    const double total = static_cast<double>(horas * 60 + minutos) / 1440.0;
    dias = negativo ? -total : total;
    return true;
}

// Uses only < and ==, so a NaN on either side fails all three tests and yields cNinguna.
template <class T> TComparacion Exacta(T x, T y) {
    if (x < y) return cMenor;
    if (y < x) return cMayor;
    if (x == y) return cIgual;
    return cNinguna; // NaN
}

// Equal within a relative difference of 0.0001, for values of the same sign.
TComparacion Tolerante(double x, double y) {
    // Taking equal values out first also covers 0 against -0 and guarantees that the divisor below
    // is not zero.
    if (x == y) return cIgual;
    if (std::isnan(x) || std::isnan(y)) return cNinguna;
    if ((x < 0) == (y < 0)) {
        const double ax = std::fabs(x), ay = std::fabs(y);
        const double mayor = ax > ay ? ax : ay;
        // The difference is measured against the larger magnitude: 10000 and 10000.5 differ by
        // about 0.00005 and count as equal, while 100 and 100.02 differ by about 0.0002 and do
        // not.
        if (std::fabs(ax - ay) / mayor < 0.0001) return cIgual;
    }
    return x < y ? cMenor : cMayor;
}

bool TextoEnBloque(const TValorCelda& v) {
    // True when t is the active member, which makes it the test for ownership of a text block. The
    // pointer may still be null, which stands for the empty text.
    return AlmacenDe(v.Tipo) == TAlmacen::Texto && !(v.Flags & TValorCelda::FlagCorto);
}

} // namespace

std::string_view TValorCelda::Texto() const {
    if (AlmacenDe(Tipo) != TAlmacen::Texto) return std::string_view();
    // The high four bits of Flags hold the length, so the view needs no terminator and may contain
    // zero bytes.
    if (Flags & FlagCorto) return std::string_view(c, Flags >> 4);
    return t ? std::string_view(*t) : std::string_view();
}

bool EsTipoIncomparable(TEnumUserTypes tipo) {
    // Covers every type that AlmacenDe sends to its default branch, except plain strings;
    // CompararValores answers cNinguna for these once both cells hold a value.
    return AlmacenDe(tipo) == TAlmacen::Texto && tipo != utString;
}

TComparacion CompararValores(const TValorCelda& a, const TValorCelda& b) {
    // With a null on either side only the tags are compared. A null's tag is at or below -32768,
    // so it sorts before any cell with a value, whatever the types.
    if (a.Tag <= TCelda::TagNulo || b.Tag <= TCelda::TagNulo) return Exacta(a.Tag, b.Tag);
    const TAlmacen almacen = AlmacenDe(a.Tipo);
    if (almacen != AlmacenDe(b.Tipo)) return cNinguna;
    // A total of an integer column lives in l and an ordinary value in s or i. NumeroDe picks the
    // right member for each side, so a total can be compared with a plain cell.
    if ((a.Flags | b.Flags) & TValorCelda::FlagTotal) return Exacta(NumeroDe(a), NumeroDe(b));
    switch (a.Tipo) {
    case utBoolean: return Exacta<uint8_t>(a.b, b.b);
    case utShort: return Exacta(a.s, b.s);
    case utInteger:
    case utLong:
    case utColor: return Exacta(a.i, b.i);
    case utDouble:
    case utMoneda: return Tolerante(a.d, b.d);
    case utFechaHora:
    case utFecha:
    case utHora: return Exacta(a.d, b.d);
    case utDuracion:
    case utReferencia:
    case utReferenciaMultiple:
    case utNodoClasificacion:
    case utTFecha: return Exacta(a.l, b.l);
    case utString: {
        const int r = a.Texto().compare(b.Texto());
        return r < 0 ? cMenor : (r > 0 ? cMayor : cIgual);
    }
    default: return cNinguna;
    }
}

bool MismoValor(const TValorCelda& a, const TValorCelda& b) {
    // Stricter than CompararValores: the types must match and no tolerance applies. Two nulls
    // count as the same even if they still keep different values.
    const bool va = a.Tag > TCelda::TagNulo, vb = b.Tag > TCelda::TagNulo;
    if (!va || !vb) return va == vb;
    if (a.Tipo != b.Tipo || ((a.Flags ^ b.Flags) & TValorCelda::FlagTotal)) return false;
    switch (AlmacenDe(a.Tipo)) {
    case TAlmacen::Bool: return a.b == b.b;
    case TAlmacen::Short: return (a.Flags & TValorCelda::FlagTotal) ? a.l == b.l : a.s == b.s;
    case TAlmacen::Int: return (a.Flags & TValorCelda::FlagTotal) ? a.l == b.l : a.i == b.i;
    case TAlmacen::Double:
    // Compares the bits, so 0 and -0 differ, and a NaN equals another NaN with the same bits.
    case TAlmacen::Dia: return std::memcmp(&a.d, &b.d, sizeof(double)) == 0;
    case TAlmacen::Int64: return a.l == b.l;
    case TAlmacen::Texto: return a.Texto() == b.Texto();
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// TCelda

TCelda::TCelda(TEnumUserTypes tipo) {
    // Clears all eight bytes of the union; for a text type, with Flags at 0, that is the null
    // pointer standing for the empty text.
    m_V.l = 0;
    m_V.Tag = TagNulo;
    m_V.Image = -1;
    m_V.Tipo = tipo;
    m_V.Flags = 0;
    if (tipo == utColor) m_V.i = ColorVentana;
}

TCelda::TCelda(const TCelda& other) : m_V(other.m_V) {
    m_V.Image = -1;
    // The plain copy above shares the other cell's block, so it must be replaced by a copy of its
    // own, or both destructors would delete the same string.
    if (TextoEnBloque(m_V) && other.m_V.t) m_V.t = new std::string(*other.m_V.t);
}

TCelda::TCelda(const TCelda& modelo, const std::string& texto) : TCelda(modelo.m_V.Tipo) {
    if (!Set(texto))
        throw EConvertError("'" + texto + "' no es un valor válido de tipo " + GetUserTypesAsStr(modelo.m_V.Tipo));
    // Set has left the tag at TagValor. Taking the model's tag means that a null model gives a
    // null cell, although the text was read and stored.
    m_V.Tag = modelo.m_V.Tag;
}

TCelda::TCelda(TCelda&& other) noexcept : m_V(other.m_V) {
    // The block changes owner. The source is left with a null pointer, so it reads as empty text
    // and can still be destroyed.
    if (TextoEnBloque(m_V)) other.m_V.t = nullptr;
}

TCelda& TCelda::operator=(TCelda&& other) noexcept {
    if (this != &other) {
        // Frees the cell's own block before the pointer is overwritten; the self-assignment test
        // keeps this from deleting the text about to be moved.
        iLimpiarValor();
        m_V = other.m_V;
        if (TextoEnBloque(m_V)) other.m_V.t = nullptr;
    }
    return *this;
}

TCelda::~TCelda() {
    iLimpiarValor();
}

void TCelda::iLimpiarValor() {
    // Tag and Flags stay as they were, so a caller that goes on using the cell must set them
    // itself.
    if (TextoEnBloque(m_V)) {
        delete m_V.t;
        m_V.t = nullptr;
    }
}

void TCelda::iGuardarTexto(std::string_view texto) {
    if (texto.size() <= sizeof(m_V.c)) {
        char corto[sizeof(m_V.c)];
        std::memcpy(corto, texto.data(), texto.size()); // the text may be the cell's own
        iLimpiarValor();
        std::memset(m_V.c, 0, sizeof(m_V.c)); // zeros after the text: the sort compares all 8 bytes
        std::memcpy(m_V.c, corto, texto.size());
        // Length and marker share the byte: four characters give 4 * 16 + 2 = 66. The maximum of 8
        // characters gives 130 and still fits.
        m_V.Flags = static_cast<uint8_t>(TValorCelda::FlagCorto | (texto.size() << 4));
    } else if (TextoEnBloque(m_V) && m_V.t) {
        // Reuses the existing block; Flags already describes a long text.
        m_V.t->assign(texto);
    } else {
        // Nothing has to be freed here: the cell held a short text or a null pointer. If the
        // allocation throws, the old value is intact because nothing has been written yet.
        m_V.t = new std::string(texto);
        m_V.Flags = 0;
    }
    m_V.Tag = TagValor;
}

bool TCelda::Set(const std::string& texto) {
    if (AlmacenDe(m_V.Tipo) == TAlmacen::Texto) {
        iGuardarTexto(texto);
        return true;
    }
    // The conversion works on a copy that reaches the cell only at the end, so each return false
    // leaves the old value, tag and flags in place. Text types return earlier, because a plain
    // copy would share their block.
    TValorCelda v = m_V;
    v.Flags = 0;
    switch (AlmacenDe(m_V.Tipo)) {
    // Any other first character means true, including "0" or a space, and no text is refused.
    case TAlmacen::Bool: v.b = !(texto.empty() || texto[0] == 'N' || texto[0] == 'n'); break;
    case TAlmacen::Short: {
        int32_t x;
        if (!TryStrToInt(texto, x)) return false;
        v.s = Low16(x);
        break;
    }
    case TAlmacen::Int:
        if (m_V.Tipo == utColor) {
            // A colour's 32 bits, signed as cells write them or unsigned.
            int64_t x = 0;
            // Accepts both spellings of the same 32 bits: 4294967295 and -1 store the same colour.
            if (!TryStrToInt64(texto, x) || x < INT32_MIN || x > int64_t(UINT32_MAX)) return false;
            v.i = Low32(x);
        } else if (!TryStrToInt(texto, v.i)) {
            return false;
        }
        break;
    case TAlmacen::Double:
        if (m_V.Tipo == utMoneda ? !LeerMoneda(texto, v.d) : !TryStrToFloat(texto, v.d)) return false;
        break;
    case TAlmacen::Dia: {
        TDateTime dt;
        // An empty date becomes day 0, which AsString shows as an empty text. An empty hour gets
        // no such shortcut and must pass the parsers below.
        if (Trim(texto).empty() && m_V.Tipo != utHora) {
            v.d = 0.0;
        } else if (TryStrToDateTime(texto, dt)) {
            v.d = dt.Val();
        } else if (!(m_V.Tipo == utHora && LeerHorasTotales(texto, v.d))) {
            return false;
        }
        break;
    }
    case TAlmacen::Int64:
        // A plain integer wins over the formatted forms, so "90" in a duration is 90 seconds.
        if (TryStrToInt64(texto, v.l)) break;
        if (m_V.Tipo == utDuracion) {
            if (Trim(texto).empty())
                v.l = 0;
            else if (!LeerDuracion(texto, v.l))
                return false;
        } else if (m_V.Tipo == utTFecha) {
            TDateTime dt;
            if (!TryStrToDateTime(texto, dt)) return false;
            v.l = TFecha(dt).Value();
        } else {
            return false;
        }
        break;
    case TAlmacen::Texto: break;
    }
    m_V = v;
    m_V.Tag = TagValor;
    return true;
}

bool TCelda::Set(const int& valor) {
    return Set(static_cast<int64_t>(valor));
}

bool TCelda::Set(const int64_t& valor) {
    switch (AlmacenDe(m_V.Tipo)) {
    case TAlmacen::Bool: m_V.b = valor != 0; break;
    case TAlmacen::Short: m_V.s = Low16(valor); break;
    case TAlmacen::Int: m_V.i = Low32(valor); break;
    case TAlmacen::Double: m_V.d = static_cast<double>(valor); break;
    // Numbers are whole days for the date types, cut to 32 bits first.
    case TAlmacen::Dia: m_V.d = static_cast<double>(Low32(valor)); break;
    case TAlmacen::Int64: m_V.l = valor; break;
    case TAlmacen::Texto: iGuardarTexto(std::to_string(valor)); return true;
    }
    m_V.Flags = 0;
    m_V.Tag = TagValor;
    return true;
}

bool TCelda::Set(const double& valor) {
    switch (AlmacenDe(m_V.Tipo)) {
    case TAlmacen::Bool: m_V.b = valor != 0.0; break;
    // Truncates first and narrows afterwards: 70000.9 becomes 70000, whose low 16 bits are 4464.
    case TAlmacen::Short: m_V.s = Low16(Trunc64(valor)); break;
    case TAlmacen::Int: m_V.i = Low32(Trunc64(valor)); break;
    case TAlmacen::Double:
    case TAlmacen::Dia: m_V.d = valor; break;
    case TAlmacen::Int64: m_V.l = Trunc64(valor); break;
    case TAlmacen::Texto: iGuardarTexto(FloatToStrF(valor, TFloatFormat::ffFixed, 12, 4)); return true;
    }
    m_V.Flags = 0;
    m_V.Tag = TagValor;
    return true;
}

void TCelda::SetTotal(double valor) {
    const TAlmacen almacen = AlmacenDe(m_V.Tipo);
    if (almacen == TAlmacen::Short || almacen == TAlmacen::Int) {
        // Fills the whole of l instead of s or i; FlagTotal must go with it, as it is what tells
        // readers to use the wider member.
        m_V.l = Trunc64(valor);
        m_V.Flags = TValorCelda::FlagTotal;
        m_V.Tag = TagValor;
    } else {
        Set(valor);
        // Set has just cleared Flags, so the mark has to come after it. The value itself stays in
        // days in d.
        if (m_V.Tipo == utHora) m_V.Flags = TValorCelda::FlagTotal;
    }
}

std::string TCelda::AsString(short precision, short digits) const {
    if (!TieneValor()) return std::string();
    if (m_V.Flags & TValorCelda::FlagTotal) {
        if (m_V.Tipo != utHora) return std::to_string(m_V.l);
        // Rounds the magnitude to whole minutes, so both signs round alike: 1.25 days is 1800
        // minutes, shown as "30:00", and -0.0625 is 90, shown as "-01:30".
        const double minutos = std::round(std::fabs(m_V.d) * 1440.0);
        // Catches NaN and values too large for the integer conversion below, and writes them as a
        // decimal number of hours.
        if (!(minutos < 9e18)) return FloatToStrF(m_V.d * 24.0, TFloatFormat::ffFixed, precision, digits);
        const int64_t m = static_cast<int64_t>(minutos);
        // A negative total that rounds to zero minutes loses its sign.
        std::string texto = m_V.d < 0 && m > 0 ? "-" : "";
        texto += Pad2(m / 60);
        texto += FormatSettings().TimeSeparator;
        texto += Pad2(m % 60);
        return texto;
    }
    switch (m_V.Tipo) {
    case utBoolean: return m_V.b ? "Sí" : "No";
    case utShort: return std::to_string(m_V.s);
    case utInteger:
    case utLong:
    case utColor: return std::to_string(m_V.i);
    case utReferencia:
    case utReferenciaMultiple:
    case utNodoClasificacion: return std::to_string(m_V.l);
    case utDouble: return FloatToStrF(m_V.d, TFloatFormat::ffFixed, precision, digits);
    case utMoneda: return FloatToStrF(m_V.d, TFloatFormat::ffNumber, precision, digits) + " " + Euro;
    case utFechaHora: return EnCalendario(m_V.d) ? FormatDateTime(FormatoFechaHora, TDateTime(m_V.d)) : std::string();
    case utFecha: return EnCalendario(m_V.d) ? FormatDateTime(FormatoFecha, TDateTime(m_V.d)) : std::string();
    case utHora:
        // Values outside the calendar, and NaN, show as midnight instead of reaching
        // FormatDateTime.
        return std::fabs(m_V.d) < UltimoDia ? FormatDateTime("hh:mm", TDateTime(m_V.d)) : std::string("00:00");
    case utDuracion: return TDuration(m_V.l).GetSmartString();
    case utTFecha: return TFecha(m_V.l).ToString(FormatoFechaHora);
    default: return std::string(GetTexto());
    }
}

double TCelda::iTextoComoNumero() const {
    return StrToFloat(std::string(GetTexto()));
}

TComparacion TCelda::Comparar(const TCelda& a, const TCelda& b) {
    return CompararValores(a.m_V, b.m_V);
}

bool TCelda::operator&&(const TCelda& other) const {
    const std::string prefijo = other.AsString(10, 0);
    const std::string texto = AsString(10, 2);
    // If this text is shorter than the prefix, compare sees only what there is and reports a
    // difference. An empty prefix, such as that of a null cell, matches everything.
    return texto.compare(0, prefijo.size(), prefijo) == 0;
}
