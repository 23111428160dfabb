// TMemoryTable: the typed in-memory table behind every list, browser, report and import.
//
// A table has typed columns (TColumna) and rows of typed cells (TFila, TCelda). The first
// GetNumColsVisibles() columns are the shown ones. Visible rows: rows 0 .. GetNumFilasVisibles() - 1
// of the row vector are the shown rows, in display order; the rows after them are hidden by the
// current filter. Filtering reorders the row vector and never deletes; sorting reorders only the
// visible rows. Every reader (grid, search, export, charts, sums) reads the visible rows.
//
// The table keeps a history of named sort orders and one of named filters, each with a current
// entry, and can show subtotals after each group of the sort. All operations run on
// the thread that owns the table (the user-interface thread); a table is not shared between
// threads. Row and column indices given to the cell and column accessors must be valid; only
// GetFila and iIndiceColOk check them.
//
// The grid view derives from this class: it overrides DesactivarOrdenes, EliminarOrdenes,
// DesactivarFiltros and EliminarFiltros to refresh itself after the base operation.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Datocelda.h"
#include "Datofila.h"
#include "Tablestypes.h"

class TMemoryTable;

// Called when the user follows a hyperlink cell: the table, the cell, its column and its row.
using THyperlinkHandler = std::function<void(TMemoryTable* sender, TCelda* celda, int columna, int fila)>;

// Title images of a column.
constexpr int ImagenNinguna = -1;
constexpr int ImagenDescendente = 2;   // key of a descending order
constexpr int ImagenAscendente = 3;    // key of an ascending order
constexpr int ImagenListaValores = 4;  // the column's value list is active

// A column of a table: its type, names, display properties and value list.
class TColumna {
public:
    // Display label = `display` when not empty, else the name; alignment left for strings and
    // right for every other type.
    TColumna(const std::string& nombre, TEnumUserTypes tipo, const std::string& display = "",
             const std::string& descripcion = "");
    TColumna(const TColumna&) = delete;
    TColumna& operator=(const TColumna&) = delete;

    TEnumUserTypes GetTipo() const { return m_Tipo; }
    const std::string& GetNombre() const { return m_Nombre; }
    const std::string& GetDisplayLabel() const { return m_Display; }
    void SetDisplayLabel(const std::string& display) { m_Display = display; }
    const std::string& GetDescripcion() const { return m_Descripcion; }
    void SetDescripcion(const std::string& descripcion) { m_Descripcion = descripcion; }

    // Title image A (-1, or 4 while the value list is active) and B (the sort mark).
    int GetImagenA() const { return m_ImagenA; }
    void SetImagenA(int imagen) { m_ImagenA = imagen; }
    int GetImagenB() const { return m_ImagenB; }
    void SetImagenB(int imagen) { m_ImagenB = imagen; }

    TMapStringInteger& GetListaValores() { return m_ListaValores; }
    const TMapStringInteger& GetListaValores() const { return m_ListaValores; }
    // Whether the value list was activated (TMemoryTable::ActivaListaValores), and how it numbers
    // its texts.
    bool GetListaActiva() const { return m_ImagenA == ImagenListaValores; }
    bool GetListaPorOrden() const { return m_ListaPorOrden; }
    void SetListaPorOrden(bool porOrden) { m_ListaPorOrden = porOrden; }
    TProperties& GetProperties() { return m_Properties; }
    const TProperties& GetProperties() const { return m_Properties; }

    const THyperlinkHandler& GetHyperlink() const { return m_Hyperlink; }
    void SetHyperlink(THyperlinkHandler handler) { m_Hyperlink = std::move(handler); }

    // Summed by the subtotals: short, integer, long, double, moneda, hora, duración.
    bool IsNumber() const;
    // With a minimum, maximum and intervals: the summed types, fecha y hora and referencia.
    bool IsNumeric() const;
    // Date and time, date, or time.
    bool IsFechaHora() const { return m_Tipo == utFechaHora || m_Tipo == utFecha || m_Tipo == utHora; }

    // Kept for the forms; the table engine never reads them.
    uint8_t Marca = 0;
    int ClaseEnlazada = 0;   // class of the objects a column refers to (0 none)
    int Extra1 = -1;
    int Extra2 = -1;
    std::string Texto1;
    std::string Texto2;

private:
    int m_ImagenA = ImagenNinguna;
    int m_ImagenB = ImagenNinguna;
    TEnumUserTypes m_Tipo;
    std::string m_Nombre;
    std::string m_Display;
    std::string m_Descripcion;
    TMapStringInteger m_ListaValores;
    bool m_ListaPorOrden = false;
    TProperties m_Properties;
    THyperlinkHandler m_Hyperlink;
};

class TMemoryTable {
public:
    TMemoryTable();
    // Turns the subtotals off first, then frees every row and column.
    virtual ~TMemoryTable();
    TMemoryTable(const TMemoryTable&) = delete;
    TMemoryTable& operator=(const TMemoryTable&) = delete;

    // -----------------------------------------------------------------------------------------
    // Columns (indices are positions in the column vector)

    // Appends a column (width 55) and gives every row a null cell of its type; the visible
    // column count grows by one unless the type is 16 (hidden references). Returns its index.
    int AddColumna(const std::string& nombre, TEnumUserTypes tipo, const std::string& display = "",
                   const std::string& descripcion = "");
    // Removes the columns first .. last (inclusive) and their cells in every row; the visible
    // column count is clamped to the columns left and lowered past type-16 columns at its
    // boundary. Returns the number removed (0 for an invalid range).
    unsigned DelColumnas(unsigned first, unsigned last);
    unsigned DelColumna(const std::string& nombre);
    // Moves column `from` to position `to`; the columns between shift toward `from`, and every
    // row's cells follow.
    void MoveCol(int from, int to);
    // The first column whose name equals the text without regard to case, or -1.
    int GetIndiceCol(const std::string& nombre) const;
    std::string GetNombreCol(unsigned col) const;
    std::string GetDisplayLabel(unsigned col) const;
    std::string GetDescripcion(unsigned col) const;
    TEnumUserTypes GetTipo(unsigned col) const;
    int GetAncho(unsigned col) const;
    bool GetVisible(unsigned col) const;
    TColumna* GetColumna(unsigned col) const;
    unsigned GetNumCols() const { return static_cast<unsigned>(m_Columnas.size()); }
    int GetNumColsVisibles() const { return m_NumColsVisibles; }
    // Set by the grid when it lays its columns out (shown columns first); clamped to the columns.
    void SetNumColsVisibles(int count);
    void SetHyperlink(unsigned col, THyperlinkHandler handler);
    bool GetIsHyperlink(unsigned col) const;
    bool iHayHyperenlace(int col) const;
    THyperlinkHandler iGetHyperenlace(int col) const;
    bool iIndiceColOk(int col) const;

    // -----------------------------------------------------------------------------------------
    // Rows and cells (row indices are positions in the row vector, hidden rows included)

    // Appends a row of null cells. Without a current filter every row becomes visible; with
    // one the new row stays hidden until the filter is applied again.
    unsigned AddFila();
    // With a current filter: inserts the new row right after the visible rows and shows it.
    // Without one: as AddFila.
    unsigned AddFilaVisible();
    // Deletes and frees the rows first .. last (inclusive, clamped to the rows); the visible
    // count is lowered by the number of deleted rows that were visible. With subtotals shown,
    // the subtotals are rebuilt over the rows left.
    void DelFilas(int first, int last);
    // Adds or deletes rows at the end until there are n (existing rows keep their cells), then
    // shows every row, whatever the filter (with subtotals shown, their rows are counted too).
    void AutoControlLinesCount(unsigned n);
    // The row, or null when the index is not below the number of rows.
    TFila* GetFila(unsigned fila) const;
    // The indices (or rows) 0 .. k - 1, k the visible count when `visibles`, else every row.
    void GetFilas(std::vector<unsigned>& filas, bool visibles) const;
    void GetFilas(TFilaDatos& filas, bool visibles) const;
    unsigned GetNumFilas() const { return static_cast<unsigned>(m_Filas.size()); }
    unsigned GetNumFilasVisibles() const { return m_NumFilasVisibles; }
    // The position right after row n (the end when n + 1 reaches it), to walk rows 0 .. n.
    TFilaDatos::const_iterator iGetLastIterator(int n) const;

    TCelda* GetCelda(unsigned fila, unsigned col) const;
    // The cell's text AsString(10, 2).
    std::string GetDato(unsigned fila, unsigned col) const;
    // The cell's Set: false when the value does not convert.
    bool SetDato(unsigned fila, unsigned col, const std::string& valor);
    bool SetDato(unsigned fila, unsigned col, const int& valor);
    bool SetDato(unsigned fila, unsigned col, const double& valor);
    int GetTag(unsigned fila, unsigned col) const;
    void SetTag(unsigned fila, unsigned col, const int& tag);
    void SetImageIndex(unsigned fila, unsigned col, const short& image);
    // The row's cell texts in column order, joined with "\n".
    virtual std::string GetFilaAsString(unsigned fila);
    // The column's cell texts in every row (hidden rows included), joined with "\n".
    std::string GetColumnaAsString(unsigned col) const;

    // -----------------------------------------------------------------------------------------
    // Column maps of the table files

    // One entry per column, in column order: its type, source column = its name, exported
    // name empty, descriptive text = its display label, index = its position.
    TMapColumnas GetMapCols() const;
    // Keeps the entries whose column still exists (with its current index), then appends an
    // entry for every column that no entry names exactly.
    void RefreshMapCols(TMapColumnas& map) const;

    // -----------------------------------------------------------------------------------------
    // Sort orders. The current order is the one at the current index; an index beyond the
    // history stands for the last order.

    // Appends a new order, makes it current and sets its keys (SetOrden).
    void AddOrden(const std::vector<std::string>& columnas);
    // Keys of the current order (an order is made when the history is empty): the given names
    // that are columns, in their order; descending; name "_" + each key ("_A_B").
    void SetOrden(const std::vector<std::string>& columnas);
    // Appends a key to the current order (an order is made when the history is empty) unless it
    // is already there; an empty name becomes the column's; "," + the column is appended to the
    // description. False for an unknown column.
    bool AddToOrden(const std::string& columna);
    // Fields of the current order; nothing without one.
    void SetNameOrden(const std::string& nombre);
    void SetDescripcionOrden(const std::string& descripcion);
    void SetDescendente(bool descendente);
    bool GetOrdenada() const { return m_OrdenActual > -1; }
    // The current order has the column among its keys (exact comparison).
    bool GetOrdenada(const std::string& columna) const;
    // The current order's direction; true without a current order.
    bool GetDescendente() const;
    // Every order's name followed by "\n"; `actual` receives the current index.
    std::string iGetListaOrdenes(int& actual) const;
    // Sorts the visible rows by the current order (subtotals rebuilt) and sets the sort marks.
    // False, changing nothing, without orders, without a current order or without visible rows.
    bool iAplicarOrden();
    // Stable sort of the visible rows by the order; keys that are not columns take no part.
    // Hidden rows never move.
    void iAplicarOrden(const TOrdenAtomico& orden);
    // Rebuilds the current order's description from its keys and sets the sort marks.
    void iSetBitMapsOrden();
    // No current order, no sort marks; the rows keep their order.
    virtual void DesactivarOrdenes();
    // DesactivarOrdenes, then an empty history.
    virtual void EliminarOrdenes();
    // Removes the first order equal to the given one; the current index is not adjusted.
    void iEliminarOrden(const TOrdenAtomico& orden);
    // Removes the orders whose name begins with the prefix (an empty prefix removes nothing);
    // the current index follows the current order, -1 when it was removed.
    void iEliminarOrdenes(const std::string& prefijo);
    const THistoriaOrdenes& GetHistoriaOrdenes() const { return m_Ordenes; }
    int GetIndiceOrden() const { return m_OrdenActual; }
    // Sets the current index as it is (the settings file restores it; -1 for none).
    void SetIndiceOrden(int indice) { m_OrdenActual = indice; }

    // -----------------------------------------------------------------------------------------
    // Filters. A filter holds conditions per column; relations with different comparison texts
    // on one column are alternatives, "diferente" relations on a column must all hold, and the
    // columns are combined with "and". Applying the current filter moves the passing rows to the
    // front (in their order) and shows only them; nothing is deleted. A filter whose name begins
    // with "*" is a working copy of the named filter after it. The current filter is the one at
    // the current index; an index beyond the history stands for the last filter.
    //
    // Comparison texts are read as the column's type (a text the type cannot read raises
    // EConvertError when the filter is applied, before any row moves). An empty text stands for
    // "no value": "igual a" with it keeps the rows that show an empty text, "diferente" the
    // others. A cell without a value fails "igual a" any text and ranks below every value. Tag
    // relations (basis 1) compare the cells' tags with the text read as an integer.

    // Adds a value relation (basis 0). With `nuevo`, or without a current filter, a new filter
    // named after the column becomes current; otherwise the current filter is changed, through a
    // "*" working copy when it is a named filter. False, changing nothing, for an unknown column.
    bool AddToFiltro(const std::string& columna, const std::string& texto, TRelacion relacion, bool nuevo);
    // Sets the relation stored under the comparison text in the current filter (a new filter
    // with `nuevo` or without a current one). False, changing nothing, for an unknown column.
    bool AddToFiltro(const std::string& columna, const std::string& texto, TRelacionAtomica relacion, bool nuevo);
    // Removes the column's relations from the current filter; false without a current filter or
    // for an unknown column. Nothing is re-applied.
    bool DeleteFiltro(const std::string& columna);
    // Every filter's name followed by "\n"; `actual` receives the current index.
    std::string GetListaFiltros(int& actual) const;
    void GetFiltros(TFiltrosAplicados& filtros, int& actual) const;
    // Replaces the history and the current index; nothing is re-applied.
    void SetFiltros(const TFiltrosAplicados& filtros, int actual);
    bool GetFiltrada() const { return m_FiltroActual > -1; }
    // The current filter has an entry for the column (exact name).
    bool GetFiltrada(const std::string& columna) const;
    // Evaluates one column's relations on one cell.
    bool iCumpleFiltros(const TRelacionesAtomicas& relaciones, const TCelda* celda) const;
    // Relation filter over all rows; columns the table does not have pass every row.
    void iAplicarFiltroNormal(const TFiltros& filtros);
    // Keeps the first row of each distinct combination of the texts of the filter's columns
    // (compared column by column); the relations are not looked at.
    void iAplicarFiltroUnico(const TFiltros& filtros);
    // Applies the current filter (the unique filter when the first relation of its first column
    // is "unico"), then the current order, keeping the subtotals: subtotals off, filter, sort,
    // subtotals on. Without a current filter, or with one without columns, every row is shown.
    bool iAplicarFiltro();
    // Called after each application; the grid draws its filter marks here.
    void iSetBitmapsFiltro() {}
    // No current filter; every row shown in its present order.
    virtual void DesactivarFiltros();
    // DesactivarFiltros, then an empty history.
    virtual void EliminarFiltros();
    // Removes the filters whose name begins with the prefix (an empty prefix removes nothing);
    // the former current filter stays current when it is left, else the last filter becomes
    // current. Nothing is re-applied.
    void iEliminarFiltros(const std::string& prefijo);
    const TFiltrosAplicados& GetHistoriaFiltros() const { return m_Filtros; }
    int GetIndiceFiltro() const { return m_FiltroActual; }

    // -----------------------------------------------------------------------------------------
    // Subtotals. With a current order, every run of visible rows sharing the texts of the order's
    // columns gets a subtotal row (kind 2) after its last row, and a total row (kind 3) follows
    // the last subtotal; they sum every IsNumber column (the cells of other columns stay null)
    // and live in the row vector within the visible rows. Hidden rows stay after the total row.
    // Re-sorting, re-filtering and deleting rows rebuild them.

    // Removes existing subtotals, then builds new ones; false (no subtotals) without a current
    // order, without numeric columns or without visible rows.
    bool iActivaSumasIntermedias();
    // Removes and frees the subtotal rows.
    void iDesactivaSumasIntermedias();
    bool GetSumasActivadas() const { return m_SumasActivadas; }

    // -----------------------------------------------------------------------------------------
    // Values over rows first .. last (inclusive, in row-vector order, every kind of row; the end
    // of the rows ends the range). Cells without a value are skipped unless said otherwise; keyed
    // results are keyed by the texts of the key columns joined without a separator.

    // Sum of the column's values; 0 when the column is not numeric (IsNumeric).
    double GetSumaValores(unsigned col, unsigned first, unsigned last) const;
    // A sum of the column's values written as the column writes them: a time column's as hours
    // and minutes, past 24 hours as its subtotal rows write them ("02:15", "25:30"), a duration
    // column's as its durations; any other in fixed notation with 2 decimals ("1234.50").
    std::string TextoSumaValores(unsigned col, double suma) const;
    // Least and greatest value; false (outputs untouched) when the column is not numeric. With no
    // value in the range the outputs are IntervaloInfinito and -IntervaloInfinito.
    bool GetMinMax(unsigned col, unsigned first, unsigned last, double& minimo, double& maximo) const;
    // Rows per key (every row counts).
    TMapStringDouble GetCountValores(const std::vector<unsigned>& claves, unsigned first, unsigned last) const;
    // Sum of the value column per key; empty when the column is not numeric or without keys.
    TMapStringDouble GetSumaValores(const std::vector<unsigned>& claves, unsigned valor, unsigned first,
                                    unsigned last) const;
    // Every value of the value column with its row's key, in key order and then row order
    // (EConvertError for a text that is not a number).
    TMultimapStringDouble GetListaValores(const std::vector<unsigned>& claves, unsigned valor, unsigned first,
                                          unsigned last) const;
    // Fills the column's value list from every data row (hidden rows included, subtotal rows not):
    // each text with the last tag found for it, or, `porOrden`, with 99999 minus the position of
    // the last row holding it. Marks the column's title (image A 4).
    void ActivaListaValores(int col, bool porOrden);
    // Fills an activated value list again, the same way, from the rows as they are now (rows
    // loaded, saved or refreshed since it was activated). Nothing for a column without one.
    void RenuevaListaValores(int col);
    // The first row from `from` to `to`, then wrapping around the visible rows (backwards: from
    // `from` down to `to`, then from the last visible row), whose text starts with the text as
    // the column's type writes it (a number 12 finds 12, 120 and 12.5). NoEncontrado for an
    // invalid column or a text the column's type cannot read.
    unsigned FindValor(unsigned col, unsigned from, unsigned to, const std::string& texto, bool backwards) const;
    // The first visible row whose text in the column is exactly the text, or NoEncontrado: the
    // look-up of a row by a whole key.
    unsigned FindTexto(unsigned col, const std::string& texto) const;
    static constexpr unsigned NoEncontrado = 4294967295u;
    // Rebuilds the definition's intervals: (-inf, minimum), steps from the minimum while below the
    // maximum, (cursor, +inf). With the automatic range the extremes come from the column and the
    // step is 1, 10, 100 or 1000 after the spread. A step that is not a finite number above 0 or
    // too small to move from the minimum to the maximum, or more than a million intervals, raises
    // an Exception and leaves the definition unchanged.
    void iGetIntervalosCalculo(TDefCalculoIntervalos& def, unsigned first, unsigned last) const;
    // Adds to each interval the rows (value column -1) or the values of the value column whose
    // value in the definition's column lies in it (below all: the first; above all: the last);
    // intervals rebuilt first when Recalcular. Nothing for a non-numeric column, or without
    // intervals to add to.
    void GetSumaIntervalos(TDefCalculoIntervalos& def, unsigned first, unsigned last) const;

protected:
    // The current filter, or null; an index beyond the history gives the last filter.
    TFiltroAplicado* iFiltroActual();
    const TFiltroAplicado* iFiltroActual() const;

    // The current order, or null; an index beyond the history gives the last order.
    TOrdenAtomico* iOrdenActual();
    const TOrdenAtomico* iOrdenActual() const;

    int m_NumColsVisibles = 0;
    TColumnas m_Columnas;              // owned
    unsigned m_NumFilasVisibles = 0;
    TFilaDatos m_Filas;                // owned
    int m_OrdenActual = -1;
    THistoriaOrdenes m_Ordenes;
    int m_FiltroActual = -1;
    TFiltrosAplicados m_Filtros;
    bool m_SumasActivadas = false;
    std::vector<std::string> m_ClavesSumas;   // the order's columns of the last activation
    std::vector<TFila*> m_FilasSumas;         // subtotal and total rows in the row vector (owned)

private:
    // A new data row; past the first rows it comes from the table's row store.
    TFila* iNuevaFila();
    TAlmacenFilas m_Almacen;
};
