#include "Tablefiles.h"

#include <unordered_map>

#include "Encoding.h"
#include "Sysutils.h"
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

std::string Utf8(const std::string& bytes) {
    return IsValidUtf8(bytes) ? bytes : Cp1252ToUtf8(bytes);
}

// A value type the cells know: 0 to 24; any other value reads as a string.
TEnumUserTypes TipoLeido(const std::string& texto) {
    const int tipo = StrToIntDef(texto, utString);
    return tipo >= 0 && tipo <= utColor ? static_cast<TEnumUserTypes>(tipo) : utString;
}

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

void Vaciar(TMemoryTable& tabla) {
    if (tabla.GetNumFilas() > 0) tabla.DelFilas(0, int(tabla.GetNumFilas()) - 1);
    if (tabla.GetNumCols() > 0) tabla.DelColumnas(0, tabla.GetNumCols() - 1);
}

// ---------------------------------------------------------------------------------------------
// Text

bool CargarTXT(TMemoryTable& tabla, const std::string& fichero) {
    return Cargando(tabla, [&] { return CargarTextoTXT(tabla, ReadTextFile(fichero)); });
}

bool CargarTextoTXT(TMemoryTable& tabla, const std::string& texto) {
    return Cargando(tabla, [&] {
        const std::vector<std::string> lineas = SplitLines(Utf8(texto));
        if (lineas.empty()) return false;
        bool cargado = false;
        // The column of each header field; a field without a name has none.
        std::vector<int> columnas;
        for (const std::string& nombre : Campos(lineas[0])) {
            int c = nombre.empty() ? -1 : tabla.GetIndiceCol(nombre);
            if (c < 0 && !nombre.empty()) {
                c = tabla.AddColumna(nombre, utString, "", "");
                cargado = true;
            }
            columnas.push_back(c);
        }
        for (size_t k = 1; k < lineas.size(); ++k) {
            const unsigned fila = tabla.AddFila();
            const std::vector<std::string> campos = Campos(lineas[k]);
            for (size_t j = 0; j < campos.size() && j < columnas.size(); ++j)
                if (columnas[j] >= 0 && !campos[j].empty() && tabla.SetDato(fila, unsigned(columnas[j]), campos[j]))
                    cargado = true;
        }
        return cargado;
    });
}

// ---------------------------------------------------------------------------------------------
// XML

bool CargarXML(TMemoryTable& tabla, const std::string& fichero, const TProgreso& progreso) {
    return Cargando(tabla, [&] { return CargarTextoXML(tabla, ReadTextFile(fichero), progreso); });
}

bool CargarTextoXML(TMemoryTable& tabla, const std::string& texto, const TProgreso& progreso) {
    return Cargando(tabla, [&] {
        TXMLDocumentPtr doc = CreateXMLDocument();
        LoadXMLText(*doc, IsValidUtf8(texto) ? texto : Cp1252ToUtf8(texto));
        std::vector<pugi::xml_node> registros;
        for (pugi::xml_node r = FirstElement(FirstElement(doc->document_element())); r; r = NextElement(r))
            registros.push_back(r);
        if (!registros.empty()) {
            const pugi::xml_node cabecera = registros[0];
            for (int i = 0;; ++i) {
                const std::string n = std::to_string(i);
                const pugi::xml_attribute nombre = cabecera.attribute(("COLNAME" + n).c_str());
                const pugi::xml_attribute tipo = cabecera.attribute(("COLTYPE" + n).c_str());
                if (!nombre || !tipo) break;
                if (tabla.GetIndiceCol(nombre.value()) >= 0) continue;
                const pugi::xml_attribute display = cabecera.attribute(("COLDISPLAY" + n).c_str());
                const pugi::xml_attribute descripcion = cabecera.attribute(("COLDESCRIPTION" + n).c_str());
                tabla.AddColumna(nombre.value(), TipoLeido(tipo.value()), display ? display.value() : nombre.value(),
                                 descripcion ? descripcion.value() : "");
            }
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
        return true;
    });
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
