// Vocabulary of the table engine: the enumerations, records and container types shared by the
// in-memory table (Memorytable.h), its cells and rows (Datocelda.h, Datofila.h), the grid view,
// the table files and the table settings.
//
// Everything here is a plain value type; the operations that consume a record define what its
// fields mean (filters, sorts, subtotals and intervals in TMemoryTable).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Basicdefines.h"
#include "Fontrecord.h"
#include "Graphics.h"

class TFila;
class TColumna;

// ---------------------------------------------------------------------------------------------
// Enumerations (one byte each)

// Relation of a filter condition.
enum TRelacion : uint8_t {
    rIgual = 0,        // "igual a"
    rContiene = 1,     // "que contenga"
    rDiferente = 2,    // "diferente"
    rMenor = 3,        // "menor que"
    rMenorIgual = 4,   // "menor o igual"
    rMayor = 5,        // "mayor que"
    rMayorIgual = 6,   // "mayor o igual"
    rEntre = 7,        // "entre"
    rUnico = 8         // "unico": selects the unique-value filter
};

// Kind of a table row, handed to the grid's cell painter.
enum TTipoFila : uint8_t {
    tfDatos = 0,      // data row (every row the table creates)
    tfCambiada = 1,   // row changed by the grid's in-place editor (drawn red); never made here
    tfSuma = 2,       // subtotal row of a group
    tfTotal = 3       // total row after the last subtotal
};

// Layout of the cells of an XML export: 0 attributes of the record element; any other value
// child elements carrying the text in an attribute "value".
using TTipoXMLExport = uint8_t;
constexpr TTipoXMLExport txAtributos = 0;
constexpr TTipoXMLExport txElementos = 1;

// The text of a relation, through the translation dictionary. The value is read as a signed
// byte: 0 and every value outside 1..8 give "igual a".
std::string GetRelacionAsString(TRelacion relacion);

// ---------------------------------------------------------------------------------------------
// Filters

// One filter condition. The comparison text (the first operand) is the key under which the
// condition is stored in TRelacionesAtomicas.
struct TRelacionAtomica {
    bool operator==(const TRelacionAtomica&) const = default;

    uint8_t Reservado = 0;        // never interpreted; kept and persisted
    uint8_t Base = 0;             // 0 the cell's value, 1 the cell's tag, other: no result
    TRelacion Relacion = rIgual;
    std::string Superior;         // upper bound, read only by "entre"
};

// Conditions on one column, keyed by comparison text (byte-wise order).
using TRelacionesAtomicas = std::map<std::string, TRelacionAtomica>;
// Conditions of one filter, keyed by column name (byte-wise order).
using TFiltros = std::map<std::string, TRelacionesAtomicas>;

// One named filter. Two filters are equal when their names are equal.
struct TFiltroAplicado {
    TFiltroAplicado() : Nombre("Filtro vacío") {}
    TFiltroAplicado(std::string nombre, TFiltros filtros)
        : Filtros(std::move(filtros)), Nombre(std::move(nombre)) {}

    bool operator==(const TFiltroAplicado& other) const { return Nombre == other.Nombre; }

    TFiltros Filtros;
    std::string Nombre;
};

// A table's filter history, in insertion order.
using TFiltrosAplicados = std::vector<TFiltroAplicado>;

// ---------------------------------------------------------------------------------------------
// Sort orders

// One named sort order: key columns, most significant first, one direction for all keys.
// Two orders are equal when their key lists and their directions are equal; name and
// description take no part.
struct TOrdenAtomico {
    bool operator==(const TOrdenAtomico& other) const {
        return Descendente == other.Descendente && Columnas == other.Columnas;
    }

    bool Descendente = true;
    std::string Nombre;
    std::string Descripcion;
    std::vector<std::string> Columnas;
};

using THistoriaOrdenes = std::vector<TOrdenAtomico>;

// ---------------------------------------------------------------------------------------------
// Column maps of the table files

// Binds a table column to a name in an exported document. Two entries are equal when their
// source column names are equal (exact comparison).
struct TMapColumna {
    TMapColumna() = default;
    // Descriptive text = the source column, type string, indices -1.
    TMapColumna(const std::string& columna, const std::string& exportado)
        : Columna(columna), Exportado(exportado), Descripcion(columna) {}
    TMapColumna(TEnumUserTypes tipo, const std::string& columna, const std::string& exportado,
                const std::string& descripcion, bool esTag, const std::string& texto1 = "",
                const std::string& texto2 = "")
        : Columna(columna), Exportado(exportado), Descripcion(descripcion), Texto1(texto1), Texto2(texto2),
          EsTag(esTag), Tipo(tipo) {}

    bool operator==(const TMapColumna& other) const { return Columna == other.Columna; }

    std::string Columna;       // source column of the table
    std::string Exportado;     // attribute or element name in the document
    std::string Descripcion;
    std::string Texto1;        // not read by the table engine
    std::string Texto2;        // not read by the table engine
    bool EsTag = false;        // the document value is the cell's integer tag
    TEnumUserTypes Tipo = utString;
    int Indice = -1;           // position of the source column in the table, -1 unknown
    int Extra1 = -1;           // not read by the table engine
    int Extra2 = -1;           // not read by the table engine
};

using TMapColumnas = std::vector<TMapColumna>;

// ---------------------------------------------------------------------------------------------
// Calculation intervals

// One computed interval; a value v belongs to it when Inferior <= v < Superior.
struct IntervalosCalculados {
    double Inferior = 0.0;
    double Superior = 0.0;
    double Valor = 0.0;   // accumulated count or sum
};

using TIntervalosCalculados = std::vector<IntervalosCalculados>;

// Discretisation of a numeric column (TMemoryTable::GetSumaIntervalos).
struct TDefCalculoIntervalos {
    bool Recalcular = true;       // rebuild the intervals before summing
    bool RangoAutomatico = true;  // minimum, maximum and step taken from the column
    double Paso = 1.0;            // width of one interval
    double Minimo = 0.0;
    double Maximo = 0.0;
    unsigned Columna = 0;         // the column discretised
    int ColumnaValor = -1;        // -1 counts rows, otherwise that column's value is added
    TIntervalosCalculados Intervalos;
};

// Sentinels standing for plus and minus infinity in interval bounds and extremes.
constexpr double IntervaloInfinito = 999999999999.0;

// ---------------------------------------------------------------------------------------------
// Display properties

// Display properties of a column, and of the grid's title memo and print layout.
class TProperties {
public:
    // With a model font both fonts start as copies of it; without one both stay absent.
    explicit TProperties(const TFont* modelo = nullptr);
    TProperties(const TProperties& other);
    TProperties& operator=(const TProperties& other);
    TProperties(TProperties&&) noexcept = default;
    TProperties& operator=(TProperties&&) noexcept = default;
    ~TProperties() = default;

    int Ancho = 70;             // width in pixels
    int Alineacion = 1;         // 0 left, 1 right, 2 centre
    int Orden = 0;              // 1-based display position among the shown columns, 0 not set
    bool Visible = true;
    bool Congelada = false;     // kept at the left edge of the grid
    std::unique_ptr<TFont> FontTitulo;   // may be absent
    std::unique_ptr<TFont> FontDatos;    // may be absent
    TColor Fondo = 0xFFFFFF;             // background of the cells (printing)
    TColor FondoTitulo = 0xFFFFFF;       // background of the title cell (printing)
    int Extra = 0;   // the column of a print record; the memo's height in a memo line's record
};

// A font character set attached to a font name when the installed fonts are listed.
class TCharsetObject {
public:
    explicit TCharsetObject(int charset = 0) : Charset(charset) {}
    virtual ~TCharsetObject() = default;
    int Charset;
};

// A list of texts, each with an optional object that the list holds for its owner (the list of
// installed fonts keeps each font's character set this way).
struct TStrings {
    void Add(const std::string& text, std::unique_ptr<TCharsetObject> object = nullptr) {
        Strings.push_back(text);
        Objects.push_back(std::move(object));
    }
    int Count() const { return static_cast<int>(Strings.size()); }
    void Clear() {
        Strings.clear();
        Objects.clear();
    }

    std::vector<std::string> Strings;
    std::vector<std::unique_ptr<TCharsetObject>> Objects;
};

// Records a caller owns (print layout and memo lines).
using TListaProperties = std::vector<std::unique_ptr<TProperties>>;

// ---------------------------------------------------------------------------------------------
// Containers

using TColumnas = std::vector<TColumna*>;    // a table's columns, owned by the table
using TFilaDatos = std::vector<TFila*>;      // a table's rows, owned by the table
using TMapStrings = std::map<std::string, std::string>;
using TMapStringInteger = std::map<std::string, int>;   // a column's value list
using TMapStringDouble = std::map<std::string, double>; // keyed counts and sums
using TMultimapStringDouble = std::multimap<std::string, double>; // keyed value lists
using TMapIntInt = std::map<int, int>;
using TMapIntegerString = std::map<int, std::string>;
