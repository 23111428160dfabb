#include "Tablefiles.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include "Encoding.h"
#include "Messagesmgr.h"
#include "Sysutils.h"
#include "Translate.h"
#include "Xmldoc.h"

namespace TablaFicheros {

namespace {

// Splits at every tab: n tabs give n + 1 fields.
std::vector<std::string> Campos(const std::string& linea) {
    std::vector<std::string> campos;
    size_t desde = 0;
    for (;;) {
        const size_t tab = linea.find('\t', desde);
        campos.push_back(linea.substr(desde, tab == std::string::npos ? std::string::npos : tab - desde));
        if (tab == std::string::npos) return campos;
        desde = tab + 1;
    }
}

// A load refused: the reason, in the user's words.
struct ERechazo {
    std::string Motivo;
};

[[noreturn]] void Rechazar(const char* motivo) {
    throw ERechazo{Transport::Translate(motivo)};
}

// UTF-16 (after its BOM) to UTF-8; false for an odd length or a broken surrogate pair.
bool Utf16AUtf8(const std::string& bytes, size_t desde, bool little, std::string& out) {
    if ((bytes.size() - desde) % 2 != 0) return false;
    auto unidad = [&](size_t i) {
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        return little ? char32_t(a | (b << 8)) : char32_t((a << 8) | b);
    };
    out.clear();
    out.reserve(bytes.size());
    for (size_t i = desde; i < bytes.size(); i += 2) {
        char32_t c = unidad(i);
        if (c >= 0xDC00 && c <= 0xDFFF) return false;
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 3 >= bytes.size()) return false;
            const char32_t bajo = unidad(i + 2);
            if (bajo < 0xDC00 || bajo > 0xDFFF) return false;
            c = 0x10000 + ((c - 0xD800) << 10) + (bajo - 0xDC00);
            i += 2;
        }
        AppendUtf8(out, c);
    }
    return true;
}

// A text given as such, as UTF-8: it is UTF-8 or else Windows-1252.
std::string TextoUtf8(const std::string& texto) {
    return IsValidUtf8(texto) ? texto : Cp1252ToUtf8(texto);
}

// The text of a file's bytes as UTF-8: a UTF-8 BOM is dropped, a UTF-16 BOM (either byte
// order) reads the rest as UTF-16, any other text is UTF-8 or else Windows-1252. A file with a
// NUL byte is no text.
std::string Decodificar(const std::string& bytes) {
    auto empieza = [&](const char* bom, size_t n) { return bytes.size() >= n && bytes.compare(0, n, bom, n) == 0; };
    std::string texto;
    if (empieza("\xFF\xFE", 2) || empieza("\xFE\xFF", 2)) {
        if (!Utf16AUtf8(bytes, 2, bytes[0] == '\xFF', texto)) Rechazar("El fichero no es un texto UTF-16 válido");
    } else if (bytes.find('\0') != std::string::npos) {
        Rechazar("El fichero contiene bytes nulos: no es un fichero de texto");
    } else {
        texto = TextoUtf8(empieza("\xEF\xBB\xBF", 3) ? bytes.substr(3) : bytes);
    }
    return texto;
}

// A text holds no control characters but tabs, line breaks and page breaks.
void ComprobarTexto(const std::string& texto) {
    for (const char c : texto) {
        const auto u = static_cast<unsigned char>(c);
        if (u == 0) Rechazar("El fichero contiene bytes nulos: no es un fichero de texto");
        if (u < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v')
            Rechazar("El fichero contiene caracteres de control: no es un fichero de texto");
    }
}

std::string LeerFichero(const std::string& fichero) {
    std::ifstream in(fichero, std::ios::binary);
    if (!in) Rechazar("No se puede leer el fichero");
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) Rechazar("No se puede leer el fichero");
    return Decodificar(bytes);
}

void Avisar(const std::string& origen, const std::string& motivo) {
    if (!MessagesMgr) return;
    const std::string que =
        origen.empty() ? Transport::Translate("No se han cargado los datos") : AvisoDeFichero(origen);
    MessagesMgr->PushMessage(que + ": " + motivo);
}

// Runs a load: a refusal, or any failure, is reported with its reason and answers false. A
// load first reads and checks everything and only then changes the table, so a refusal leaves
// the table as it was; `deshacer` puts it back after a failure in the middle of the change.
template <class F, class D> bool Cargando(const std::string& origen, F cargar, D deshacer) {
    try {
        return cargar();
    } catch (const ERechazo& e) {
        Avisar(origen, e.Motivo);
    } catch (const std::exception& e) {
        deshacer();
        Avisar(origen, e.what());
    }
    return false;
}

// A value type the cells know: 0 to 24; any other value reads as a string.
TEnumUserTypes TipoLeido(const std::string& texto) {
    const int tipo = StrToIntDef(texto, utString);
    return tipo >= 0 && tipo <= utColor ? static_cast<TEnumUserTypes>(tipo) : utString;
}

// Whether a text reads whole into a cell of the type: as the cell reads it, and for a short
// within 16 bits (the cell itself keeps the low bits of a larger one).
bool Cabe(TEnumUserTypes tipo, const std::string& texto) {
    using DetalleCelda::TAlmacen;
    switch (DetalleCelda::AlmacenDe(tipo)) {
    case TAlmacen::Texto:
    case TAlmacen::Bool:
        return true;
    case TAlmacen::Short: {
        int32_t x = 0;
        return TryStrToInt(texto, x) && x >= INT16_MIN && x <= INT16_MAX;
    }
    default:
        return TCelda(tipo).Set(texto);
    }
}

// A value its column cannot hold refuses the load, told by the line of the file and the column,
// in the words a typed value is refused with.
[[noreturn]] void RechazarValor(size_t linea, const std::string& columna, TEnumUserTypes tipo) {
    using DetalleCelda::TAlmacen;
    std::string motivo;
    switch (DetalleCelda::AlmacenDe(tipo)) {
    case TAlmacen::Short:
        motivo = WholeNumberRefusal(columna, INT16_MIN, INT16_MAX);
        break;
    case TAlmacen::Int:
        motivo = WholeNumberRefusal(columna, INT32_MIN, tipo == utColor ? int64_t(UINT32_MAX) : INT32_MAX);
        break;
    default:
        motivo = ValueRefusal(columna, tipo);
        if (motivo.empty()) motivo = WholeNumberRefusal(columna, INT64_MIN, INT64_MAX);
        break;
    }
    throw ERechazo{Transport::Translate("Línea") + " " + std::to_string(linea) + ": " + motivo};
}

// The columns a load will fill, by name and type: the table's own (unless the load replaces
// them), then the new ones the file names. A name found again, in any letter case, is the column
// found first.
class TColumnasLeidas {
public:
    TColumnasLeidas(const TMemoryTable& tabla, bool reemplazar) {
        if (reemplazar) return;
        for (unsigned c = 0; c < tabla.GetNumCols(); ++c)
            m_Columnas.push_back({tabla.GetNombreCol(c), tabla.GetTipo(c)});
    }
    void Nueva(const std::string& nombre, TEnumUserTypes tipo) {
        for (const auto& [otro, t] : m_Columnas)
            if (SameText(otro, nombre)) return;
        m_Columnas.push_back({nombre, tipo});
    }
    // The type of the column named so (exactly, or with `mayusculas` false in any letter case);
    // false for none.
    bool Tipo(const std::string& nombre, TEnumUserTypes& tipo, bool mayusculas = true) const {
        for (const auto& [otro, t] : m_Columnas)
            if (mayusculas ? otro == nombre : SameText(otro, nombre)) {
                tipo = t;
                return true;
            }
        return false;
    }

private:
    std::vector<std::pair<std::string, TEnumUserTypes>> m_Columnas;
};

std::string NombreValido(const std::string& nombre) {
    if (!IsValidXMLName(nombre)) throw Exception("El nombre \"" + nombre + "\" no puede ser un nombre XML");
    return nombre;
}

// Writes a cell under a name in the layout of the kind; an attribute written twice takes the
// later value.
void Escribir(pugi::xml_node registro, const std::string& nombre, const std::string& texto, TTipoXMLExport tipo) {
    NombreValido(nombre);
    if (tipo == txAtributos) {
        pugi::xml_attribute a = registro.attribute(nombre.c_str());
        if (!a) a = registro.append_attribute(nombre.c_str());
        a.set_value(texto.c_str());
    } else {
        registro.append_child(nombre.c_str()).append_attribute("value").set_value(texto.c_str());
    }
}

template <class F> bool Cargando(TMemoryTable& tabla, F cargar) {
    try {
        return cargar();
    } catch (const std::exception&) {
        Vaciar(tabla);
        return false;
    }
}

} // namespace

std::string AvisoDeFichero(const std::string& fichero) {
    return Transport::Translate("No se ha cargado el fichero") + " \"" + fichero + "\"";
}

void Vaciar(TMemoryTable& tabla) {
    if (tabla.GetNumFilas() > 0) tabla.DelFilas(0, int(tabla.GetNumFilas()) - 1);
    if (tabla.GetNumCols() > 0) tabla.DelColumnas(0, tabla.GetNumCols() - 1);
}

// ---------------------------------------------------------------------------------------------
// Text

namespace {

// The text as read and checked: the header's names and the data lines. Nothing of the table
// is touched here.
struct TTextoLeido {
    std::vector<std::string> Nombres;
    std::vector<std::string> Lineas;
};

TTextoLeido LeerTXT(const std::string& texto) {
    ComprobarTexto(texto);
    TTextoLeido leido;
    leido.Lineas = SplitLines(texto);
    if (leido.Lineas.empty()) Rechazar("El fichero está vacío");
    leido.Nombres = Campos(leido.Lineas[0]);
    bool nombrada = false;
    for (const std::string& nombre : leido.Nombres) nombrada = nombrada || !Trim(nombre).empty();
    if (!nombrada) Rechazar("La primera línea no nombra ninguna columna");
    return leido;
}

// Adds the text's columns and rows. Only rows and columns are added: deleting those beyond the
// counts before the load puts the table back.
void PonerTXT(TMemoryTable& tabla, const TTextoLeido& leido) {
    // The column of each header field; a field without a name has none.
    std::vector<int> columnas;
    for (const std::string& nombre : leido.Nombres) {
        int c = nombre.empty() ? -1 : tabla.GetIndiceCol(nombre);
        if (c < 0 && !nombre.empty()) c = tabla.AddColumna(nombre, utString, "", "");
        columnas.push_back(c);
    }
    for (size_t k = 1; k < leido.Lineas.size(); ++k) {
        const unsigned fila = tabla.AddFila();
        const std::vector<std::string> campos = Campos(leido.Lineas[k]);
        for (size_t j = 0; j < campos.size() && j < columnas.size(); ++j)
            if (columnas[j] >= 0 && !campos[j].empty()) tabla.SetDato(fila, unsigned(columnas[j]), campos[j]);
    }
}

// Every field that goes into a typed column of the table reads whole into it (the text's new
// columns are strings). The file's line of a row is its position after the header, plus one.
void ComprobarTXT(const TMemoryTable& tabla, const TTextoLeido& leido, bool reemplazar) {
    const TColumnasLeidas columnas(tabla, reemplazar);
    std::vector<TEnumUserTypes> tipos;
    for (const std::string& nombre : leido.Nombres) {
        TEnumUserTypes tipo = utString;
        if (nombre.empty() || !columnas.Tipo(nombre, tipo, false)) tipo = utString;
        tipos.push_back(tipo);
    }
    for (size_t k = 1; k < leido.Lineas.size(); ++k) {
        const std::vector<std::string> campos = Campos(leido.Lineas[k]);
        for (size_t j = 0; j < campos.size() && j < tipos.size(); ++j)
            if (!campos[j].empty() && !Cabe(tipos[j], campos[j]))
                RechazarValor(k + 1, leido.Nombres[j], tipos[j]);
    }
}

bool CargaTXT(TMemoryTable& tabla, const std::string& origen, const std::function<std::string()>& texto,
              bool reemplazar) {
    const unsigned filas = tabla.GetNumFilas(), columnas = tabla.GetNumCols();
    return Cargando(
        origen,
        [&] {
            const TTextoLeido leido = LeerTXT(texto());
            ComprobarTXT(tabla, leido, reemplazar);
            if (reemplazar) Vaciar(tabla);
            PonerTXT(tabla, leido);
            return true;
        },
        [&] {
            if (reemplazar) return Vaciar(tabla);
            if (tabla.GetNumFilas() > filas) tabla.DelFilas(int(filas), int(tabla.GetNumFilas()) - 1);
            if (tabla.GetNumCols() > columnas) tabla.DelColumnas(columnas, tabla.GetNumCols() - 1);
        });
}

} // namespace

bool CargarTXT(TMemoryTable& tabla, const std::string& fichero, bool reemplazar) {
    return CargaTXT(tabla, fichero, [&] { return LeerFichero(fichero); }, reemplazar);
}

bool CargarTextoTXT(TMemoryTable& tabla, const std::string& texto) {
    return CargaTXT(tabla, "", [&] { return TextoUtf8(texto); }, false);
}

// ---------------------------------------------------------------------------------------------
// XML

namespace {

// The records of a document: the children of its document element's first child.
std::vector<pugi::xml_node> Registros(const pugi::xml_document& doc) {
    std::vector<pugi::xml_node> registros;
    for (pugi::xml_node r = FirstElement(FirstElement(doc.document_element())); r; r = NextElement(r))
        registros.push_back(r);
    return registros;
}

// Each column the header describes, in order, until an index lacks its name or its type: the
// index as text, the name and the type.
template <class F> void ColumnasDeCabecera(const pugi::xml_node& cabecera, F columna) {
    for (int i = 0;; ++i) {
        const std::string n = std::to_string(i);
        const pugi::xml_attribute nombre = cabecera.attribute(("COLNAME" + n).c_str());
        const pugi::xml_attribute tipo = cabecera.attribute(("COLTYPE" + n).c_str());
        if (!nombre || !tipo) return;
        columna(n, nombre.value(), TipoLeido(tipo.value()));
    }
}

// Every value of a record reads whole into its column: the table's own, or the one the header
// adds. A refusal names the record's line in the file (`texto`, the text the document was read
// from).
void ComprobarXML(const TMemoryTable& tabla, const pugi::xml_document& doc, const std::string& texto,
                  bool reemplazar) {
    const std::vector<pugi::xml_node> registros = Registros(doc);
    if (registros.empty()) return;
    TColumnasLeidas columnas(tabla, reemplazar);
    ColumnasDeCabecera(registros[0], [&](const std::string&, const char* nombre, TEnumUserTypes tipo) {
        columnas.Nueva(nombre, tipo);
    });
    for (size_t k = 1; k < registros.size(); ++k) {
        for (pugi::xml_attribute a = registros[k].first_attribute(); a; a = a.next_attribute()) {
            TEnumUserTypes tipo = utString;
            if (!*a.value() || !columnas.Tipo(a.name(), tipo) || Cabe(tipo, a.value())) continue;
            const ptrdiff_t donde = registros[k].offset_debug();
            const size_t hasta = donde < 0 ? 0 : std::min(static_cast<size_t>(donde), texto.size());
            RechazarValor(1 + size_t(std::count(texto.begin(), texto.begin() + ptrdiff_t(hasta), '\n')),
                          a.name(), tipo);
        }
    }
}

// The columns of the header and the rows of the records.
void PonerXML(TMemoryTable& tabla, const pugi::xml_document& doc, const TProgreso& progreso) {
    const std::vector<pugi::xml_node> registros = Registros(doc);
    if (!registros.empty()) {
        const pugi::xml_node cabecera = registros[0];
        ColumnasDeCabecera(cabecera, [&](const std::string& n, const char* nombre, TEnumUserTypes tipo) {
            if (tabla.GetIndiceCol(nombre) >= 0) return;
            const pugi::xml_attribute display = cabecera.attribute(("COLDISPLAY" + n).c_str());
            const pugi::xml_attribute descripcion = cabecera.attribute(("COLDESCRIPTION" + n).c_str());
            tabla.AddColumna(nombre, tipo, display ? display.value() : nombre,
                             descripcion ? descripcion.value() : "");
        });
    }
    const unsigned n = registros.empty() ? 0 : unsigned(registros.size() - 1);
    tabla.AutoControlLinesCount(n);

    // Each record's attributes are looked up once: columns by exact name.
    const TMapColumnas map = tabla.GetMapCols();
    std::unordered_map<std::string, std::vector<size_t>> porNombre;
    for (size_t e = 0; e < map.size(); ++e) porNombre[map[e].Columna].push_back(e);
    std::vector<const char*> valores(map.size());
    for (unsigned k = 1; k <= n; ++k) {
        std::fill(valores.begin(), valores.end(), nullptr);
        for (pugi::xml_attribute a = registros[k].first_attribute(); a; a = a.next_attribute()) {
            auto it = porNombre.find(a.name());
            if (it == porNombre.end()) continue;
            for (size_t e : it->second)
                if (!valores[e]) valores[e] = a.value(); // the first of a repeated attribute
        }
        for (size_t e = 0; e < map.size(); ++e) {
            TCelda* celda = tabla.GetCelda(k - 1, unsigned(map[e].Indice));
            if (!valores[e] || !*valores[e]) celda->Clear();
            else if (map[e].EsTag) celda->SetTag(StrToIntDef(valores[e], 0));
            else celda->Set(std::string(valores[e]));
        }
        if (progreso) progreso(int(n), int(k) - 1);
    }
}

} // namespace

namespace {

bool CargaXML(TMemoryTable& tabla, const std::string& origen, const std::function<std::string()>& leer,
              const TProgreso& progreso, bool reemplazar) {
    return Cargando(
        origen,
        [&] {
            // The whole document is read before the table changes.
            const std::string texto = leer();
            TXMLDocumentPtr doc = CreateXMLDocument();
            std::string error;
            if (!TryLoadXMLText(*doc, texto, &error)) throw ERechazo{error};
            ComprobarXML(tabla, *doc, texto, reemplazar);
            if (reemplazar) Vaciar(tabla);
            PonerXML(tabla, *doc, progreso);
            return true;
        },
        // The rows a document gives replace the table's first ones: a failure in the middle
        // of the change cannot give them back, and leaves the table empty rather than mixed.
        [&] { Vaciar(tabla); });
}

} // namespace

bool CargarXML(TMemoryTable& tabla, const std::string& fichero, const TProgreso& progreso, bool reemplazar) {
    return CargaXML(tabla, fichero, [&] { return LeerFichero(fichero); }, progreso, reemplazar);
}

bool CargarTextoXML(TMemoryTable& tabla, const std::string& texto, const TProgreso& progreso) {
    return CargaXML(tabla, "", [&] { return TextoUtf8(texto); }, progreso, false);
}

std::string TablaComoXML(const TMemoryTable& tabla, TMapColumnas map, TTipoXMLExport tipo, const TProgreso& progreso) {
    if (map.empty()) {
        map = tabla.GetMapCols();
        for (TMapColumna& e : map) e.Exportado = e.Columna;
    }
    TXMLDocumentPtr doc = CreateXMLDocument();
    pugi::xml_node filas = doc->append_child("DATAPACKET").append_child("ROWDATA");
    pugi::xml_node cabecera = filas.append_child("RECORD");
    auto valida = [&](const TMapColumna& e) { return e.Indice >= 0 && tabla.iIndiceColOk(e.Indice); };
    for (size_t i = 0; i < map.size(); ++i) {
        const std::string n = std::to_string(i);
        const TMapColumna& e = map[i];
        cabecera.append_attribute(("COLNAME" + n).c_str()).set_value(e.Exportado.c_str());
        const int tipoColumna = valida(e) ? tabla.GetTipo(unsigned(e.Indice)) : e.Tipo;
        cabecera.append_attribute(("COLTYPE" + n).c_str()).set_value(tipoColumna);
        cabecera.append_attribute(("COLDISPLAY" + n).c_str()).set_value(e.Columna.c_str());
        cabecera.append_attribute(("COLDESCRIPTION" + n).c_str()).set_value(e.Descripcion.c_str());
    }
    // The shown columns no entry names: they go out under their own names.
    std::vector<unsigned> sueltas;
    for (int c = 0; c < tabla.GetNumColsVisibles(); ++c) {
        const std::string nombre = tabla.GetNombreCol(unsigned(c));
        bool mapeada = false;
        for (const TMapColumna& e : map) mapeada = mapeada || e.Columna == nombre;
        if (!mapeada) sueltas.push_back(unsigned(c));
    }
    const unsigned visibles = tabla.GetNumFilasVisibles();
    for (unsigned r = 0; r < visibles; ++r) {
        pugi::xml_node registro = filas.append_child("RECORD");
        for (const TMapColumna& e : map) {
            if (!valida(e)) continue;
            const std::string texto = tabla.GetDato(r, unsigned(e.Indice));
            if (!texto.empty()) Escribir(registro, e.Exportado, texto, tipo);
        }
        for (unsigned c : sueltas) {
            const std::string texto = tabla.GetDato(r, c);
            if (!Trim(texto).empty()) Escribir(registro, tabla.GetNombreCol(c), texto, tipo);
        }
        if (progreso) progreso(int(visibles), int(r) - 1);
    }
    return XMLToString(*doc);
}

bool GetAsXML(const TMemoryTable& tabla, const TMapColumnas& map, TTipoXMLExport tipo, std::string& out,
              const TProgreso& progreso) {
    try {
        std::string texto = TablaComoXML(tabla, map, tipo, progreso);
        if (texto.empty()) return false;
        out = std::move(texto);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace TablaFicheros
