// TGridTable: a memory table shown in a string grid. The grid copies no text: it gives its
// geometry, scrolling, selection and events, and the table paints every cell from its visible
// rows (grid row 0 is the title row; grid row r shows visible row r - 1; grid column c shows
// table column c, the shown columns standing first). Title clicks sort, Ctrl+clicks mark rows,
// hyperlink cells call their column's handler, dragged titles move the table's columns and
// dragged borders keep the new widths. Each grid table keeps its columns, filters and sorts in
// a section of a settings file (TConfigMgr), written when it is destroyed.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <QPointer>

#include "Grids.h"
#include "Memorytable.h"

class QComboBox;
class TConfigMgr;
class TGraphicContainer;
class TImageList;
class TGridTable;

// One chart series as the grid table describes it.
struct TParametrosGrafica {
    std::string TituloValor;      // display label of the value column
    std::string TituloClave;      // display labels of the key columns joined with " - "
    bool ValorFechaHora = false;  // the value column holds dates or times
    bool ClaveFechaHora = false;  // one key column, of dates or times
};

// The column change, row change and row count events: the table and two numbers (old and new
// column or row; total and visible rows).
using TGridTableEvent = std::function<void(TGridTable* sender, int a, int b)>;

class TGridTable : public TMemoryTable {
public:
    // An empty file name means "TablaConfig.ini" in the working folder; an empty section the
    // section iGetNameSection makes.
    explicit TGridTable(TStringGrid* grid, const std::string& fileName = "", const std::string& section = "");
    // Writes the settings, lets the grid go and frees the host form.
    ~TGridTable() override;

    // The grid reset: no shown columns or rows, its events bound to this table.
    void InicializaGrid();

    TStringGrid* GetGrid() const { return m_Grid; }
    const std::string& GetFileNameINI() const { return m_FileName; }
    const std::string& GetSectionINI() const { return m_Section; }
    // The name of the table's prints (the print job and, without a printer, its PDF file): the
    // one given, else what the window that holds the grid is called (its caption, without the
    // blanks around it), else the section.
    std::string GetTituloImpresion() const;
    void SetTituloImpresion(const std::string& titulo) { m_TituloImpresion = titulo; }
    TConfigMgr* GetGestorConfiguracion() const { return m_Config.get(); }
    TGraphicContainer* GetContenedor() const { return m_Contenedor; }
    TImageList* GetListaImagenes() const { return m_Imagenes; }
    void SetListaImagenes(TImageList* imagenes) { m_Imagenes = imagenes; }
    void CaptureOnChangeCol(TGridTableEvent event) { m_OnChangeCol = std::move(event); }
    void CaptureOnChangeRow(TGridTableEvent event) { m_OnChangeRow = std::move(event); }
    void CaptureOnChangeRowCount(TGridTableEvent event) { m_OnChangeRowCount = std::move(event); }
    // While set, cells are not painted and mouse moves are ignored (the file loaders set it).
    void SetPintadoSuspendido(bool suspendido) { m_PintadoSuspendido = suspendido; }
    // Whether the destructor writes the settings (a window that remembers nothing clears it).
    void SetGuardarAlDestruir(bool guardar) { m_GuardarAlDestruir = guardar; }
    bool GetPintadoSuspendido() const { return m_PintadoSuspendido; }

    // -----------------------------------------------------------------------------------------
    // Display

    // Re-reads the table into the grid's counts and widths (after applying the current sort
    // and filter again when `reapply`), repaints and raises the row count and row events.
    void GridRefresh(bool reapply);
    // Reloads the data; the refresh button calls it. Nothing here.
    virtual void RefreshDatos(const std::string& parametro);
    // Moves the current row to a subtotal row: 1 the first, 2 the previous, 3 the next, any other
    // value the last.
    void GotoMedium(int where);

    // -----------------------------------------------------------------------------------------
    // Columns

    // Fits the widths of columns first .. last to their titles and texts.
    void AutoAjustaColumnas(int first, int last);
    void AutoAjustaColumna(unsigned col);
    // The shown columns, or every column.
    void AutoAjustaColumnas(bool visibles);
    // Fits to their titles and shown texts, up to a sensible width, the columns whose width the
    // user has not set by dragging a border: a list opens so, and keeps so as its rows change.
    // Fitting a column on request (AutoAjustaColumnas) gives it back to its texts.
    void AjustaColumnasLibres();
    // The column properties dialog.
    void ConfigurarColumnas();
    // Hides a shown column: it goes to the end of the columns and the shown count drops by one.
    // False for an unknown or hidden column.
    bool OcultarColumna(const std::string& nombre);
    // True only when every name was hidden.
    bool OcultarColumna(const std::vector<std::string>& nombres);
    // A memo column (type 15) with its page under the grid.
    void AddColumnaMemo(const std::string& nombre, const std::string& display, const std::string& descripcion);
    // Deletes the columns from the first to the last selected one; answers how many. The grid
    // is not refreshed.
    unsigned DelColumnasSeleccionadas();

    // -----------------------------------------------------------------------------------------
    // Selection

    // The visible row of the grid's current row, or -1 without visible rows.
    int GetFilaSeleccionada() const;
    int GetColumnaSeleccionada() const;
    void GetColumnasSeleccionadas(std::vector<unsigned>& out) const;
    // The marked rows, else the visible rows of the grid's selection; with fewer than two and
    // `todasSiUna`, the first and the last visible row.
    void GetFilasSeleccionadas(std::vector<unsigned>& out, bool todasSiUna);
    void SeleccionarTodo();
    // Deletes the marked rows, else the rows of the selected span; then refreshes.
    void DelFilasSeleccionadas();
    short GetImageIndex(unsigned fila, unsigned col) const;
    // The rows marked with Ctrl+click, ascending. Marks are dropped as soon as the visible rows
    // change in number or a marked row no longer stands where it was marked.
    const std::vector<unsigned>& GetFilasMarcadas();

    // -----------------------------------------------------------------------------------------
    // Grid events (public so that the host form and subclasses call them)

    void evGridDrawCell(QObject* sender, int col, int row, TRect rect, unsigned state);
    void evDrawTitulCol(const TRect& rect, const std::string& texto, int alineacion, int imagenA, int imagenB);
    void evDrawTextCell(const TRect& rect, const std::string& texto, int alineacion, bool imagen, bool hiperenlace,
                        bool seleccionada, TTipoFila tipo);
    void evMouseMove(QObject* sender, TShiftState shift, int x, int y);
    void evMouseUp(QObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void EvHeaderClickLeft(QObject* sender, TShiftState shift, int col, int row);
    void EvHeaderClickRight(QObject* sender, TShiftState shift, int col, int row);
    void EvCellClickLeft(QObject* sender, TShiftState shift, int col, int row);
    void EvCellClickRight(QObject* sender, TShiftState shift, int col, int row);
    void evColumnMoved(QObject* sender, int from, int to);
    void evSelectCell(QObject* sender, int col, int row, bool& canSelect);
    void evChangeText(QObject* sender, int col, int row);

    // -----------------------------------------------------------------------------------------
    // Sorts

    // Applies the current sort and refreshes.
    void AplicarOrden();
    // The table's operations, then a refresh.
    void DesactivarOrdenes() override;
    void EliminarOrdenes() override;
    // Fills the host form's order combo.
    void iRefrescaListaOrdenes();
    // The order combo's closures: renaming the current order (working copies and orders whose
    // name begins with the new one go), and choosing one (working copies go).
    bool iChangeNameOrden(QObject* sender, const std::string& nombre);
    void iChangeIndexOrden(QObject* sender, int indice);

    // -----------------------------------------------------------------------------------------
    // Filters

    // Makes an outside combo box the filter list (it behaves as the host form's).
    void SetComboFiltros(QComboBox* combo);
    // Fills the bound filter combo with the filters, the current one selected.
    void iRefrescaListaFiltros();
    // Makes a filter of the history current and applies it; nothing out of range.
    void ActivarFiltro(int indice);
    // Applies the current filter again.
    void AplicarFiltro();
    void DesactivarFiltros() override;
    void EliminarFiltros() override;
    // The filter editor; its accepted filters are applied.
    void EditarFiltros();
    // The value check list accepted: the column's values in the current filter become the
    // ticked ones ("diferente" each with `excluir`, else "igual a"). A named filter is never
    // changed: its working copy ("*" and its name) is, made when missing.
    void iChangeFiltro(QObject* sender, int columna, const std::map<std::string, int>& valores, bool excluir);
    // The filter combo's closures: choosing a filter (working copies go) and renaming the
    // current one (filters whose name begins with the old or the new name go).
    void iChangeIndexFiltro(QObject* sender, int indice);
    bool iChangeNameFiltro(QObject* sender, const std::string& nombre);
    // The value filter made in the current filter (a filter of the column when none is current).
    void evChangeFiltro(QObject* sender, int columna, const std::map<std::string, int>& valores, bool excluir);

    // -----------------------------------------------------------------------------------------
    // Commands

    // The host form's toolbar: 2 refresh, 3 subtotal navigation, 4 delete the current row,
    // 5 filter editor.
    void evEventosOnClick(int codigo, int parametro);
    void ActivaSumasIntermedias();
    void DesactivaSumasIntermedias();
    // Sum of the current column over the selected span (0 when it is not numeric).
    long double SumaValoresSeleccion();
    // That sum written as the current column writes its values (TextoSumaValores).
    std::string TextoSumaSeleccion();
    // Rows per text of the selected columns over the selected span.
    TMapStringDouble GetCountValoresSeleccion();
    // Line chart of chosen value columns against chosen key columns, over the selected span.
    void GraficaLineasSeleccion();
    // Bar chart of the current column: per interval, or per distinct text.
    void GraficaFrecuenciaSeleccion();
    void iGetParametrosGrafica(const std::vector<unsigned>& claves, unsigned valor, TParametrosGrafica& p) const;
    // The selected cells as text (a tab after each field, CR LF after each line, titles first).
    void CopiarAlClipboard();
    // The search window on a column.
    void BuscarDatos(int columna, bool elegirColumna);
    // The first visible row whose text in the column begins with the text, searching from the
    // current row (or the first or last) and wrapping round the visible rows; -1 when none.
    int FindValue(unsigned columna, const std::string& texto, bool desdeActual, bool haciaAtras);
    void PrintPreview();
    void Print();
    void PrintConfig();

    // -----------------------------------------------------------------------------------------
    // Files

    // Replaces the table by a ".txt" or ".xml" file (any letter case) and refreshes the grid;
    // false, the table untouched, for a missing file, another extension or a file refused
    // (its reason pushed on MessagesMgr).
    bool LoadFromFile(const std::string& fichero);
    bool LoadFromTXT(const std::string& fichero);
    bool LoadFromXML(const std::string& fichero);
    // The visible rows as XML (Exception for a name XML cannot take); and the same answering
    // false, `out` unchanged, on any error.
    std::string iGetAsXML(const TMapColumnas& map, TTipoXMLExport tipo);
    bool GetAsXML(const TMapColumnas& map, TTipoXMLExport tipo, std::string& out);

    // -----------------------------------------------------------------------------------------
    // Settings

    // The default section: the outermost parent's class, "_", the grid's name, and "_" and the
    // grid's tag when it is not 0 ("Desconocido" for a grid without parent).
    std::string iGetNameSection() const;
    // Lays the columns out from their properties: frozen ones first, then the visible ones, each
    // group by display order; the grid's fixed columns and the shown count follow.
    void iAplicarConfiguracion();
    // Reads the columns, the sort and the filter kept in the settings, as asked. The columns
    // whose width the user did not set are fitted (AjustaColumnasLibres).
    void ReadConfiguration(bool columnas, bool filtros, bool ordenes);
    void WriteConfiguration();

protected:
    // The hyperlink text's span within a cell: the text's width placed as the alignment places it.
    TRect iZonaTexto(unsigned col, const std::string& texto, bool imagen, TRect rect);
    bool iHiperenlaceVivo(unsigned col, unsigned fila) const;
    // The selected span: the first and the last row of GetFilasSeleccionadas(out, true).
    bool iSpan(unsigned& first, unsigned& last);
    bool iMarcada(unsigned fila);
    // Drops the marks when the rows they were made on moved or the visible rows changed in number.
    void iValidarMarcas();
    void iLimpiarMarcas();

    QPointer<TStringGrid> m_Grid;
    std::string m_FileName;
    std::string m_Section;
    std::string m_TituloImpresion;
    std::unique_ptr<TConfigMgr> m_Config;
    TImageList* m_Imagenes = nullptr;
    TGraphicContainer* m_Contenedor = nullptr;
    QPointer<QComboBox> m_ComboFiltros;
    QPointer<TPopupMenu> m_Popup;
    bool m_MoviendoColumna = false;
    int m_UltimaCol = -1;
    int m_UltimaFila = -1;
    bool m_PintadoSuspendido = false;
    bool m_GuardarAlDestruir = true;
    std::vector<unsigned> m_Marcadas;
    std::vector<const TFila*> m_FilasMarcadas;   // the row each mark was made on
    unsigned m_VisiblesAlMarcar = 0;
    TGridTableEvent m_OnChangeCol;
    TGridTableEvent m_OnChangeRow;
    TGridTableEvent m_OnChangeRowCount;

private:
    // Fits the columns to their titles and texts; `acotado`: no text makes a column wider than
    // kCaracteresLibres average characters (its title still shows whole).
    void iAjustaColumnas(const std::vector<unsigned>& columnas, bool acotado);
    static constexpr int kCaracteresLibres = 40;
    // The columns (by name) whose width the user set by dragging a border.
    std::set<std::string> m_AnchosUsuario;
    // A file loaded into the table (as XML or as text), replacing its contents or added to them.
    bool iLoad(const std::string& fichero, bool xml, bool reemplazar);
    class TModelo;
    TModelo* m_Modelo = nullptr;
};
