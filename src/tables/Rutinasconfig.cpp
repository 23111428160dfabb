/*
 * Turns column settings, print designs, filters and sort orders into single text values of an INI
 * file and reads them back. Column, print and memo records are fixed-width, cut by character
 * position; filter and sort records are cut at separators. Each record reader fills a local object
 * and assigns it to the caller's only at the end, so a number that cannot be read gives false and
 * no half-read result. The histories are kept as numbered keys with a count and the current
 * entry's number; loading maps the saved numbers to the new positions, because some entries may
 * not come back.
 */
#include "Rutinasconfig.h"

#include <algorithm>
#include <limits>
#include <map>

#include "Encoding.h"
#include "Memorytable.h"
#include "Sysutils.h"

namespace RutinasConfig {

namespace {

const std::string Cedilla = "\xC3\x87"; // "Ç", the end of a filter's column

// ---------------------------------------------------------------------------------------------
// Separated texts of the filter records: a "\" makes the character after it plain text.

size_t LargoCaracter(const std::string& s, size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The length comes from the lead byte; a stray continuation byte counts as 1, so the loops
    // that step by this length go forward on malformed text too. The limit on the next line keeps
    // a character cut short at the end of the text inside it.
    size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return std::min(n, s.size() - i);
}

// The separators of all levels are escaped in every field, whatever level the field stands at.
// That lets a reader cut the outer level first without stopping at a mark that belongs to a name
// or a value.
bool EsSeparador(const std::string& s, size_t i) {
    const char c = s[i];
    return c == '\\' || c == '@' || c == '%' || c == ']' || s.compare(i, Cedilla.size(), Cedilla) == 0;
}

// "50%" becomes "50\%" and "a\b" becomes "a\\b". The text is walked by whole characters, so the
// two bytes of "Ç" are copied together behind a single "\".
std::string Escapar(const std::string& texto) {
    std::string out;
    out.reserve(texto.size());
    for (size_t i = 0; i < texto.size();) {
        const size_t n = LargoCaracter(texto, i);
        if (EsSeparador(texto, i)) out += '\\';
        out.append(texto, i, n);
        i += n;
    }
    return out;
}

// Undoes Escapar, and must run only on a field already cut out: before the cut, its plain "@" or
// "%" would be taken for separators. A "\" that ends the text has nothing to protect and is kept
// as it is.
std::string Desescapar(const std::string& texto) {
    if (texto.find('\\') == std::string::npos) return texto;
    std::string out;
    out.reserve(texto.size());
    for (size_t i = 0; i < texto.size();) {
        if (texto[i] == '\\' && i + 1 < texto.size()) ++i;
        const size_t n = LargoCaracter(texto, i);
        out.append(texto, i, n);
        i += n;
    }
    return out;
}

// Cuts `resto` at its first separator not written after a "\": `parte` takes what stands before
// it and `resto` keeps what follows. Without the separator `parte` is empty, `resto` is emptied
// and the answer is false: that level of the record ends there.
bool Cortar(std::string& resto, const std::string& separador, std::string& parte) {
    for (size_t i = 0; i < resto.size();) {
        if (resto[i] == '\\') {
            // Steps over the "\" and the whole character it protects, leaving both in the text:
            // inner levels are cut from the same piece later and still need the escapes.
            i += 1 + (i + 1 < resto.size() ? LargoCaracter(resto, i + 1) : 0);
            continue;
        }
        if (resto.compare(i, separador.size(), separador) == 0) {
            parte = resto.substr(0, i);
            resto.erase(0, i + separador.size());
            return true;
        }
        i += LargoCaracter(resto, i);
    }
    resto.clear();
    parte.clear();
    return false;
}

// For fields where a missing separator needs no answer of its own: the field just reads as empty.
// An empty number then makes LeerNumero raise, which rejects the record.
std::string Cortar(std::string& resto, const std::string& separador) {
    std::string parte;
    Cortar(resto, separador, parte);
    return parte;
}

// The same cut with no "\" escapes (the sort records have none).
std::string CortarSimple(std::string& resto, char separador) {
    const size_t p = resto.find(separador);
    std::string parte = p == std::string::npos ? std::string() : resto.substr(0, p);
    resto.erase(0, p == std::string::npos ? std::string::npos : p + 1);
    return parte;
}

uint8_t LeerByte(const std::string& campo) {
    return static_cast<uint8_t>(LeerNumero(campo));
}

// Values beyond 32 bits raise the same exception as malformed text instead of wrapping, so the
// record readers need to catch only one kind of error.
int32_t LeerEntero(const std::string& campo) {
    const int64_t v = LeerNumero(campo);
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        throw EConvertError("'" + campo + "' no es un número entero válido");
    return static_cast<int32_t>(v);
}

TColor LeerColor(const std::string& campo) {
    // Color writes the value as a signed 32-bit number, so it may be negative; going through
    // uint32_t brings back the same 32 bits.
    return static_cast<TColor>(static_cast<uint32_t>(LeerNumero(campo)));
}

// Takes the prefix in either case and needs at least one digit after it, with nothing but digits:
// "filtro_12" matches "Filtro_", while "Filtro_" alone and "Filtro_1a" do not.
bool EsClaveNumerada(const std::string& clave, const std::string& prefijo) {
    if (clave.size() <= prefijo.size() || !SameText(clave.substr(0, prefijo.size()), prefijo)) return false;
    return std::all_of(clave.begin() + long(prefijo.size()), clave.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void BorrarClavesNumeradas(TIniFile& ini, const std::string& seccion, const std::string& prefijo) {
    for (const std::string& clave : ini.ReadSection(seccion))
        if (EsClaveNumerada(clave, prefijo)) ini.DeleteKey(seccion, clave);
}

// The entries of a history that the section holds, by their number, ascending: the value of each
// key `prefijo` + n with n below `cuantas`, n written as the writer writes it (no sign, no leading
// zero). Found in one pass over the section, so that a count far beyond the entries (a damaged or
// edited file) costs no more than the entries themselves.
std::map<int, std::string> EntradasNumeradas(const TIniFile& ini, const std::string& seccion,
                                             const std::string& prefijo, int cuantas) {
    std::map<int, std::string> entradas;
    if (cuantas <= 0) return entradas;
    for (const std::string& linea : ini.ReadSectionValues(seccion)) {
        const size_t igual = linea.find('=');
        const std::string clave = linea.substr(0, igual);
        if (!EsClaveNumerada(clave, prefijo)) continue;
        const std::string cifras = clave.substr(prefijo.size());
        int32_t n = 0;
        // Only the writer's own spelling counts: "Filtro_7" is taken and "Filtro_07" is not, so
        // two spellings cannot claim the same number. Digits too large for an int fail in
        // TryStrToInt and are passed over as well.
        if ((cifras.size() > 1 && cifras[0] == '0') || !TryStrToInt(cifras, n) || n >= cuantas) continue;
        // If a number appears twice, emplace keeps the first one. A line without "=" gives an
        // empty value, which the history loaders skip.
        entradas.emplace(n, igual == std::string::npos ? std::string() : linea.substr(igual + 1));
    }
    return entradas;
}

// The current index after a load: the position where the saved current entry was read, else -1.
// An entry not kept (a working copy, never written) or not read is none, never another one: that
// would show other rows than those the window showed when it closed.
int IndiceLeido(int guardado, const std::map<int, int>& leidas) {
    auto it = leidas.find(guardado);
    return it != leidas.end() ? it->second : -1;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Field encodings

std::string Numero(int64_t valor, int ancho) {
    const bool negativo = valor < 0;
    // The magnitude in 64 bits without overflow, also for the least value.
    const uint64_t magnitud = negativo ? uint64_t(0) - static_cast<uint64_t>(valor) : static_cast<uint64_t>(valor);
    std::string digitos = std::to_string(magnitud);
    // The sign counts towards the width: with a width of 4, 7 gives "0007" and -7 gives "-007".
    // The width is a minimum, and a longer number is written whole, so the positions in a
    // fixed-width record hold only for values that fit.
    const size_t minimo = static_cast<size_t>(std::max(0, negativo ? ancho - 1 : ancho));
    if (digitos.size() < minimo) digitos.insert(0, minimo - digitos.size(), '0');
    return negativo ? "-" + digitos : digitos;
}

std::string Color(TColor color) {
    // A signed 32-bit number takes at most 11 characters with its sign, so a colour always fits
    // its 12.
    return Numero(static_cast<int32_t>(color), 12);
}

// Cuts or pads to 20 as the Utf8 helpers count, not in bytes, because Copiar finds the fields with
// the same kind of count. LeerFuente trims the padding off again.
std::string Texto20(const std::string& texto) {
    std::string out = Utf8Left(texto, 20);
    const size_t largo = Utf8Length(out);
    if (largo < 20) out.append(20 - largo, ' ');
    return out;
}

std::string Estilo(uint8_t estilo) {
    std::string out;
    // The order of the flags is part of the format and must match the list in LeerFuente: bold
    // with underline gives "1010".
    for (uint8_t bit : {fsBold, fsItalic, fsUnderline, fsStrikeOut}) out += (estilo & bit) ? '1' : '0';
    return out;
}

// A block is 20 + 12 + 4 + 4 = 40 characters. LeerFuente relies on these offsets, and it is why a
// second font that follows one at 21 starts at 61.
std::string BloqueFuente(const TFont& fuente) {
    return Texto20(fuente.Name) + Color(fuente.Color) + Numero(fuente.Size, 4) + Estilo(fuente.Style);
}

// Positions count from 1, as in the record layouts. The count is limited to the byte length, which
// is never less than the number of characters.
std::string Copiar(const std::string& texto, size_t pos, size_t n) {
    if (pos == 0 || n == 0) return {};
    return Utf8Mid(texto, pos - 1, std::min(n, texto.size()));
}

// Strict reading: an optional sign and then digits only. An empty field, a lone sign or a blank
// raises EConvertError, which the record readers turn into false.
int64_t LeerNumero(const std::string& campo) {
    size_t i = 0;
    const bool negativo = !campo.empty() && campo[0] == '-';
    if (!campo.empty() && (campo[0] == '-' || campo[0] == '+')) i = 1;
    if (i >= campo.size()) throw EConvertError("'" + campo + "' no es un número entero válido");
    uint64_t magnitud = 0;
    // The negative side reaches one further, so the least 64-bit value can be read too.
    const uint64_t limite = negativo ? uint64_t(std::numeric_limits<int64_t>::max()) + 1
                                     : uint64_t(std::numeric_limits<int64_t>::max());
    for (; i < campo.size(); ++i) {
        const char c = campo[i];
        // The limit is tested before multiplying, so the magnitude cannot wrap. With
        // 922337203685477580 read so far, a next digit of 7 gives the largest positive value and
        // passes, while 8 is refused. The digit tests must come first, since the subtraction is
        // only meaningful for a digit.
        if (c < '0' || c > '9' || magnitud > (limite - uint64_t(c - '0')) / 10)
            throw EConvertError("'" + campo + "' no es un número entero válido");
        magnitud = magnitud * 10 + uint64_t(c - '0');
    }
    return negativo ? static_cast<int64_t>(uint64_t(0) - magnitud) : static_cast<int64_t>(magnitud);
}

void LeerFuente(const std::string& registro, size_t pos, TFont& fuente) {
    // Works on a copy, so an exception in a later field leaves the caller's font whole; anything
    // in the font that the record does not hold keeps its value.
    TFont leida = fuente;
    leida.Name = Trim(Copiar(registro, pos, 20));
    leida.Color = LeerColor(Copiar(registro, pos + 20, 12));
    leida.Size = LeerEntero(Copiar(registro, pos + 32, 4));
    leida.Style = 0;
    const uint8_t bits[] = {fsBold, fsItalic, fsUnderline, fsStrikeOut};
    for (size_t k = 0; k < 4; ++k)
        if (LeerNumero(Copiar(registro, pos + 36 + k, 1)) != 0) leida.Style |= bits[k];
    fuente = std::move(leida);
}

// ---------------------------------------------------------------------------------------------
// Fixed-width records

std::string RegistroColumna(unsigned posicion, const TProperties& p) {
    // Five numbers of 4 characters fill positions 1 to 20, with the position written from 1; the
    // data font follows at 21 and the title font at 61.
    std::string out = Numero(int64_t(posicion) + 1, 4) + Numero(p.Visible, 4) + Numero(p.Congelada, 4) +
                      Numero(p.Alineacion, 4) + Numero(p.Ancho, 4);
    if (p.FontDatos) out += BloqueFuente(*p.FontDatos);
    if (p.FontTitulo) out += BloqueFuente(*p.FontTitulo);
    return out;
}

// The same layout for a column with nothing saved: visible, not frozen, plain style. It has only
// the data font block, 60 characters in all, so reading it leaves the title font alone.
std::string RegistroColumnaDefecto(unsigned posicion, int alineacion, int ancho, const TFont& fuente) {
    TFont sinEstilo = fuente;
    sinEstilo.Style = 0;
    return Numero(int64_t(posicion) + 1, 4) + "0001" + "0000" + Numero(alineacion, 4) + Numero(ancho, 4) +
           BloqueFuente(sinEstilo);
}

bool LeerRegistroColumna(const std::string& registro, TProperties& p) {
    const size_t largo = Utf8Length(registro);
    if (largo < 20) return false;
    try {
        TProperties leidas(p);
        leidas.Orden = LeerEntero(Copiar(registro, 1, 4));
        leidas.Visible = LeerNumero(Copiar(registro, 5, 4)) != 0;
        leidas.Congelada = LeerNumero(Copiar(registro, 9, 4)) != 0;
        leidas.Alineacion = LeerEntero(Copiar(registro, 13, 4));
        leidas.Ancho = LeerEntero(Copiar(registro, 17, 4));
        // The fonts are optional: a record of 20 characters sets only the numbers, and a block is
        // read only into a font the column already has.
        if (largo >= 21 && leidas.FontDatos) LeerFuente(registro, 21, *leidas.FontDatos);
        if (largo >= 61 && leidas.FontTitulo) LeerFuente(registro, 61, *leidas.FontTitulo);
        p = std::move(leidas);
        return true;
    } catch (const EConvertError&) {
        return false;
    }
}

std::string RegistroImpresion(const TProperties& p) {
    // A missing font is written as a default one, not left out, so that the title font stays at 61
    // and the title background at 101.
    const TFont ninguna;
    return Color(p.Fondo) + Numero(p.Alineacion, 4) + Numero(p.Ancho, 4) +
           BloqueFuente(p.FontDatos ? *p.FontDatos : ninguna) + BloqueFuente(p.FontTitulo ? *p.FontTitulo : ninguna) +
           Color(p.FondoTitulo);
}

bool LeerRegistroImpresion(const std::string& registro, TProperties& p) {
    if (Utf8Length(registro) < 101) return false;
    try {
        TProperties leidas(p);
        // Both font blocks are always part of this record, so the fonts are created here when
        // missing; LeerRegistroColumna skips them instead.
        if (!leidas.FontDatos) leidas.FontDatos = std::make_unique<TFont>();
        if (!leidas.FontTitulo) leidas.FontTitulo = std::make_unique<TFont>();
        leidas.Fondo = LeerColor(Copiar(registro, 1, 12));
        leidas.Alineacion = LeerEntero(Copiar(registro, 13, 4));
        leidas.Ancho = LeerEntero(Copiar(registro, 17, 4));
        LeerFuente(registro, 21, *leidas.FontDatos);
        LeerFuente(registro, 61, *leidas.FontTitulo);
        leidas.FondoTitulo = LeerColor(Copiar(registro, 101, 12));
        p = std::move(leidas);
        return true;
    } catch (const EConvertError&) {
        return false;
    }
}

// Shares the positions of the print record, alignment at 13 and font at 21; the zeros fill the
// places of the background and the width, which a memo line does not use.
std::string RegistroLineaMemo(int alineacion, const TFont& fuente) {
    return std::string(12, '0') + Numero(alineacion, 4) + std::string(4, '0') + BloqueFuente(fuente);
}

bool LeerRegistroLineaMemo(const std::string& registro, int& alineacion, TFont& fuente) {
    if (Utf8Length(registro) <= 57) return false;
    try {
        TFont leida = fuente;
        LeerFuente(registro, 21, leida);
        const int32_t a = LeerEntero(Copiar(registro, 13, 4));
        // Assigned only after both reads have succeeded, so the font and the alignment change
        // together or not at all.
        fuente = std::move(leida);
        alineacion = a;
        return true;
    } catch (const EConvertError&) {
        return false;
    }
}

// ---------------------------------------------------------------------------------------------
// Filter and sort records

std::string RegistroFiltro(const TFiltroAplicado& filtro) {
    // Every field and level is closed by its separator, the last one too, because Cortar gives
    // nothing for a piece without one. A filter "F" on column "Edad" with text "30", numbers 0, 1
    // and 2 and an empty Superior gives "F@Edad@30%0%1%2%%]Ç".
    std::string out = Escapar(filtro.Nombre) + "@";
    for (const auto& [columna, relaciones] : filtro.Filtros) {
        out += Escapar(columna) + "@";
        for (const auto& [texto, r] : relaciones)
            out += Escapar(texto) + "%" + std::to_string(r.Reservado) + "%" + std::to_string(r.Base) + "%" +
                   std::to_string(static_cast<unsigned>(r.Relacion)) + "%" + Escapar(r.Superior) + "%]";
        out += Cedilla;
    }
    return out;
}

bool LeerRegistroFiltro(const std::string& registro, TFiltroAplicado& filtro) {
    try {
        TFiltroAplicado leido("", {});
        std::string resto = registro;
        leido.Nombre = Desescapar(Cortar(resto, "@"));
        std::string trozo;
        // Cut from the outside in: columns at "Ç", relations at "]", fields at "%". Names and
        // texts are unescaped only once they stand alone.
        while (Cortar(resto, Cedilla, trozo)) {
            const std::string columna = Desescapar(Cortar(trozo, "@"));
            // Taking the reference creates the column's entry at once, so a column saved without
            // relations is kept.
            TRelacionesAtomicas& lista = leido.Filtros[columna];
            std::string campos;
            while (Cortar(trozo, "]", campos)) {
                const std::string texto = Desescapar(Cortar(campos, "%"));
                TRelacionAtomica r;
                r.Reservado = LeerByte(Cortar(campos, "%"));
                r.Base = LeerByte(Cortar(campos, "%"));
                r.Relacion = static_cast<TRelacion>(LeerByte(Cortar(campos, "%")));
                r.Superior = Desescapar(Cortar(campos, "%"));
                lista[texto] = std::move(r);
            }
        }
        filtro = std::move(leido);
        return true;
    } catch (const EConvertError&) {
        return false;
    }
}

// Nothing is escaped here, so the name must hold no "@" and the column names neither "@" nor ",".
// The description goes last because the reader takes all that remains, and it may hold "@". An
// example is "Fecha@0001@FECHA,ID@Por fecha".
std::string RegistroOrden(const TOrdenAtomico& orden) {
    std::string columnas;
    for (size_t i = 0; i < orden.Columnas.size(); ++i) columnas += (i ? "," : "") + orden.Columnas[i];
    return orden.Nombre + "@" + Numero(orden.Descendente, 4) + "@" + columnas + "@" + orden.Descripcion;
}

bool LeerRegistroOrden(const std::string& registro, TOrdenAtomico& orden) {
    try {
        TOrdenAtomico leido;
        std::string resto = registro;
        leido.Nombre = CortarSimple(resto, '@');
        leido.Descendente = LeerNumero(CortarSimple(resto, '@')) != 0;
        std::string columnas = CortarSimple(resto, '@');
        leido.Descripcion = resto;
        while (!columnas.empty()) {
            const size_t coma = columnas.find(',');
            leido.Columnas.push_back(columnas.substr(0, coma));
            columnas.erase(0, coma == std::string::npos ? std::string::npos : coma + 1);
        }
        orden = std::move(leido);
        return true;
    } catch (const EConvertError&) {
        return false;
    }
}

// "@#" stands between lines, not after the last, so no lines and one empty line both give an empty
// text.
std::string UnirLineas(const std::vector<std::string>& lineas) {
    std::string out;
    for (size_t i = 0; i < lineas.size(); ++i) out += (i ? "@#" : "") + lineas[i];
    return out;
}

std::string TextoDeLineas(const std::string& valor) {
    return StringReplace(valor, "@#", "\n", true);
}

// ---------------------------------------------------------------------------------------------
// A grid table's section

void SaveColumnas(TIniFile& ini, const std::string& seccion, const TColumnas& columnas) {
    // The key is the column's name and its position goes inside the record, so a column finds its
    // settings again wherever it stands when loaded.
    for (size_t i = 0; i < columnas.size(); ++i)
        ini.WriteString(seccion, columnas[i]->GetNombre(), RegistroColumna(unsigned(i), columnas[i]->GetProperties()));
}

void LoadColumnas(const TIniFile& ini, const std::string& seccion, TColumnas& columnas,
                  const std::function<int(unsigned)>& ancho, const TFont& fuente) {
    for (size_t i = 0; i < columnas.size(); ++i) {
        TColumna* columna = columnas[i];
        const std::string defecto =
            RegistroColumnaDefecto(unsigned(i), columna->GetProperties().Alineacion, ancho(unsigned(i)), fuente);
        // The answer is ignored on purpose of the flow: a record that cannot be read leaves the
        // column's properties as they were, while a missing key applies the default record. The
        // saved position only reaches Orden; the columns are not rearranged here.
        LeerRegistroColumna(ini.ReadString(seccion, columna->GetNombre(), defecto), columna->GetProperties());
    }
}

void SaveHistoriaFiltros(TIniFile& ini, const std::string& seccion, int actual, const TFiltrosAplicados& filtros) {
    // The old entries go first; otherwise a shorter history, or a number now held by an unwritten
    // filter, would leave earlier records behind.
    BorrarClavesNumeradas(ini, seccion, "Filtro_");
    // Filters whose name starts with "*" are not written but still use up their number. With the
    // second of three so named, the keys are Filtro_0 and Filtro_2 and NumFiltros is 3, so the
    // loader must accept gaps.
    for (size_t i = 0; i < filtros.size(); ++i)
        if (filtros[i].Nombre.empty() || filtros[i].Nombre[0] != '*')
            ini.WriteString(seccion, "Filtro_" + std::to_string(i), RegistroFiltro(filtros[i]));
    ini.WriteInteger(seccion, "NumFiltros", static_cast<int32_t>(filtros.size()));
    ini.WriteInteger(seccion, "UltimoFiltro", actual);
}

void LoadHistoriaFiltros(const TIniFile& ini, const std::string& seccion, int& actual, TFiltrosAplicados& filtros) {
    actual = -1;
    filtros.clear();
    std::map<int, int> leidas;
    const int n = ini.ReadInteger(seccion, "NumFiltros", 0);
    for (const auto& [i, texto] : EntradasNumeradas(ini, seccion, "Filtro_", n)) {
        if (texto.empty()) continue;
        TFiltroAplicado filtro;
        if (!LeerRegistroFiltro(texto, filtro)) continue;
        // Links the saved number to the new position, taken before the push. With only entries 0
        // and 2 in the file, 2 maps to 1, so a saved UltimoFiltro of 2 gives 1 and a saved 1 gives
        // -1.
        leidas[i] = static_cast<int>(filtros.size());
        filtros.push_back(std::move(filtro));
    }
    actual = IndiceLeido(ini.ReadInteger(seccion, "UltimoFiltro", -1), leidas);
}

void SaveHistoriaOrdenes(TIniFile& ini, const std::string& seccion, int actual, const THistoriaOrdenes& ordenes) {
    BorrarClavesNumeradas(ini, seccion, "Orden_");
    for (size_t i = 0; i < ordenes.size(); ++i)
        ini.WriteString(seccion, "Orden_" + std::to_string(i), RegistroOrden(ordenes[i]));
    ini.WriteInteger(seccion, "NumOrdenes", static_cast<int32_t>(ordenes.size()));
    ini.WriteInteger(seccion, "UltimoOrden", actual);
}

void LoadHistoriaOrdenes(const TIniFile& ini, const std::string& seccion, TMemoryTable& tabla, int& actual) {
    std::map<int, int> leidas;
    // The orders are added to those the table already has, so the count at the start is needed to
    // place the loaded ones.
    const size_t antes = tabla.GetHistoriaOrdenes().size();
    const int n = ini.ReadInteger(seccion, "NumOrdenes", 0);
    for (const auto& [i, texto] : EntradasNumeradas(ini, seccion, "Orden_", n)) {
        if (texto.empty()) continue;
        TOrdenAtomico orden;
        if (!LeerRegistroOrden(texto, orden) || orden.Nombre.empty() || orden.Columnas.empty()) continue;
        // The setters below take no index, so the order must be added before its name, description
        // and direction are set.
        tabla.AddOrden(orden.Columnas);
        tabla.SetNameOrden(orden.Nombre);
        tabla.SetDescripcionOrden(orden.Descripcion);
        tabla.SetDescendente(orden.Descendente);
        leidas[i] = static_cast<int>(tabla.GetHistoriaOrdenes().size() - 1 - antes);
    }
    const int indice = IndiceLeido(ini.ReadInteger(seccion, "UltimoOrden", -1), leidas);
    // Positions were noted from the first loaded order, so the earlier count is added back: with 2
    // orders there before, position 1 becomes 3. The -1 for none is kept apart, or it would turn
    // into the index of an earlier order.
    actual = indice < 0 ? -1 : indice + static_cast<int>(antes);
}

} // namespace RutinasConfig
