/*
 * Joins an in-memory table to an on-screen grid: it paints cells, turns mouse events into sorts,
 * filters, marks and hyperlink calls, and runs the commands for charts, clipboard, search,
 * printing, files and settings. The grid copies no data; it asks a small model, which reads the
 * visible rows. Grid row 0 is the title, so visible row r is grid row r + 1. Operations that
 * change rows or columns mostly work on the table first and then call GridRefresh, which brings
 * row count, widths and listeners into line. Sorts and filters live in histories with a current
 * index, where names starting with an asterisk are working copies.
 */
#include "Gridtable.h"

#include <algorithm>
#include <limits>
#include <map>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QLineEdit>
#include <QVBoxLayout>

#include <QClipboard>
#include <QGuiApplication>

#include "Configmgr.h"
#include "Encoding.h"
#include "Fdigitaldlg.h"
#include "Fgraficas.h"
#include "Fgraphicscontainer.h"
#include "Forms.h"
#include "Fprintconfig.h"
#include "Fprintpreview.h"
#include "Fpropertiesdlg.h"
#include "Frmfiltros.h"
#include "Frmsearch.h"
#include "Fselectcols.h"
#include "Globalmgr.h"
#include "Messagepump.h"
#include "Messagesmgr.h"
#include "Sysutils.h"
#include "Tablefiles.h"
#include "Tcursorsmgr.h"
#include "Translate.h"

namespace {

// Colours of the cells, 0x00BBGGRR.
constexpr TColor clBlanco = 0xFFFFFF;
constexpr TColor clAzul = 0xFF0000;     // RGB 0000FF
constexpr TColor clMarino = 0x800000;   // RGB 000080
constexpr TColor clRojo = 0x0000FF;     // RGB FF0000
constexpr TColor clGranate = 0x000080;  // RGB 800000

// Read from the palette at each call, so subtotal rows follow the desktop's current colours.
TColor ColorBoton() {
    return FromQColor(QApplication::palette().color(QPalette::Button));
}

// The widest text a date or time column shows (all digits are equally wide): a fitted column
// holds it whole even before its rows come, or when they are empty. None for other types.
const char* MuestraAnchoTipo(TEnumUserTypes tipo) {
    switch (tipo) {
    case utFecha: return "00/00/0000";
    case utFechaHora:
    case utTFecha: return "00/00/0000 00:00";
    case utHora: return "00:00";
    default: return nullptr;
    }
}

// Frees a dialog on every way out.
struct TLiberar {
    TForm* Form;
    ~TLiberar() {
        if (Form) Form->Free();
    }
};

// Where an entry chosen from a history stands once its working copies are gone: where it is
// found again, else appended last.
template <class V, class T> int PosicionOAnadido(V& historia, const T& entrada) {
    auto it = std::find(historia.begin(), historia.end(), entrada);
    if (it != historia.end()) return int(it - historia.begin());
    historia.push_back(entrada);
    return int(historia.size()) - 1;
}

// The hourglass for the time of an operation, then the default cursor.
struct TRelojArena {
    TRelojArena() { Screen->SetCursor(crHourGlass); }
    ~TRelojArena() { Screen->SetCursor(crDefault); }
};

} // namespace

// The grid's view of the table: counts set by the grid table, titles and texts read from the
// visible rows when asked (nothing is copied).
class TGridTable::TModelo : public TStringGridModel {
public:
    // Holds a reference, not a copy, so it must not outlive the table; the destructor detaches it
    // from the grid before deleting it.
    explicit TModelo(const TGridTable& tabla) : m_Tabla(tabla) {}
    std::string Title(int col) const override {
        return m_Tabla.iIndiceColOk(col) ? m_Tabla.GetDisplayLabel(unsigned(col)) : std::string();
    }
    std::string Text(int col, int fila) const override {
        // The grid keeps one blank data row when the table is empty, so a request for row 0 can
        // come with no rows there; it gets an empty text.
        if (!m_Tabla.iIndiceColOk(col) || fila < 0 || unsigned(fila) >= m_Tabla.GetNumFilasVisibles()) return {};
        return m_Tabla.GetDato(unsigned(fila), unsigned(col));
    }

private:
    const TGridTable& m_Tabla;
};

// ---------------------------------------------------------------------------------------------
// Construction

TGridTable::TGridTable(TStringGrid* grid, const std::string& fileName, const std::string& section) : m_Grid(grid) {
    m_Contenedor = TForm::Create<TGraphicContainer>(grid->parentWidget());
    const std::vector<QWidget*> editores{m_Contenedor->EditTmp, m_Contenedor->ComboTmp, m_Contenedor->DTPickerTmp};
    for (QWidget* editor : editores) {
        // The three editors are created by the container but must lie over the cells, so they
        // become children of the grid and stay hidden until needed.
        editor->setParent(grid);
        editor->hide();
    }
    m_Modelo = new TModelo(*this);
    grid->SetGridModel(m_Modelo);
    // A parent that already has a layout is left alone; otherwise the grid is made to fill it.
    if (QWidget* parent = grid->parentWidget(); parent && !parent->layout()) {
        auto* layout = new QVBoxLayout(parent);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(grid);
    }
    // The grid's own menu is taken away from it and kept here, so that evMouseUp can open it on
    // data rows and keep the right click on a title for the value list.
    m_Popup = grid->PopupMenu;
    grid->PopupMenu = nullptr;
    // Disabled until GridRefresh finds at least one column to show.
    grid->setEnabled(false);

    m_Contenedor->OnChangeIndexOrden = [this](QObject* s, int i) { iChangeIndexOrden(s, i); };
    m_Contenedor->OnChangeNameOrden = [this](QObject* s, const std::string& n) { return iChangeNameOrden(s, n); };
    m_Contenedor->OnChangeText = [this](QObject* s, int col, int row) { evChangeText(s, col, row); };
    m_Contenedor->OnChangeFiltro = [this](QObject* s, int col, const std::map<std::string, int>& v, bool e) {
        iChangeFiltro(s, col, v, e);
    };
    m_Contenedor->OnChangeIndexFiltro = [this](QObject* s, int i) { iChangeIndexFiltro(s, i); };
    m_Contenedor->OnChangeNameFiltro = [this](QObject* s, const std::string& n) { return iChangeNameFiltro(s, n); };
    m_Contenedor->OnEventos = [this](int codigo, int parametro) { evEventosOnClick(codigo, parametro); };

    // File and section are settled before the settings manager is built on this table. Without a
    // given section, iGetNameSection derives one from the grid, which the initializer list has
    // already set.
    m_FileName = fileName.empty() ? TGlobalMgr::GetWorkingDir() + "TablaConfig.ini" : fileName;
    m_Section = section.empty() ? iGetNameSection() : section;
    m_Config = std::make_unique<TConfigMgr>(this);
    InicializaGrid();
}

TGridTable::~TGridTable() {
    // Settings are written first, while columns, grid and manager still exist. An exception must
    // not leave a destructor, so it is passed to the message list, if there is one.
    try {
        if (m_GuardarAlDestruir) WriteConfiguration();
    } catch (const std::exception& e) {
        if (MessagesMgr) MessagesMgr->PushException("EXP - " + std::string(e.what()));
    }
    // The grid may be gone before its table. If it is still there, the handlers set in
    // InicializaGrid capture this object and have to be dropped, or the next paint or mouse move
    // would call into freed memory.
    if (m_Grid) {
        m_Grid->OnDrawCell = nullptr;
        m_Grid->OnColumnMoved = nullptr;
        m_Grid->OnMouseMove = nullptr;
        m_Grid->OnMouseUp = nullptr;
        m_Grid->OnSelectCell = nullptr;
        m_Grid->SetGridModel(nullptr);
    }
    // Deleted after the grid has let go of it.
    delete m_Modelo;
    m_Config.reset();
    // The panel may stand under another parent by now; back under the container, it goes away
    // together with it.
    m_Contenedor->MainPanel->setParent(m_Contenedor);
    m_Contenedor->Free();
}

void TGridTable::InicializaGrid() {
    SetNumColsVisibles(0);
    m_NumFilasVisibles = 0;
    // Minus one matches no cell, so the first selection afterwards counts as a change of row and
    // column.
    m_UltimaCol = m_UltimaFila = -1;
    iLimpiarMarcas();
    m_Grid->SetDefaultRowHeight(18);
    m_Grid->SetFixedCols(0);
    m_Grid->SetFixedRows(1);
    // The title plus one blank data row, the least the grid shows even with no data.
    m_Grid->SetRowCount(2);
    // Dragging titles is allowed and reported through OnColumnMoved, while the grid's built-in
    // cell editing is switched off.
    m_Grid->SetOptions((m_Grid->Options() | goColMoving) & ~goEditing);
    m_Grid->OnDrawCell = [this](QObject* s, int col, int row, TRect rect, unsigned state) {
        evGridDrawCell(s, col, row, rect, state);
    };
    m_Grid->OnColumnMoved = [this](QObject* s, int from, int to) { evColumnMoved(s, from, to); };
    m_Grid->OnMouseMove = [this](QObject* s, TShiftState shift, int x, int y) { evMouseMove(s, shift, x, y); };
    m_Grid->OnMouseUp = [this](QObject* s, TMouseButton b, TShiftState shift, int x, int y) {
        evMouseUp(s, b, shift, x, y);
    };
    m_Grid->OnSelectCell = [this](QObject* s, int col, int row, bool& can) { evSelectCell(s, col, row, can); };
}

// ---------------------------------------------------------------------------------------------
// Display

void TGridTable::GridRefresh(bool reapply) {
    // An open value list offers the values of the rows it opened on, and stands under a title
    // laid out for them: the rows shown again (saved, imported, refreshed), it closes as its
    // cancel button does, so that no choice made on it hides a row it did not offer. It opens
    // again on the rows as they are.
    m_Contenedor->CerrarListaValores();
    // Callers that have just sorted or filtered pass false to avoid doing the work twice; true is
    // for rows whose contents changed.
    if (reapply) {
        iAplicarOrden();
        iAplicarFiltro();
    }
    if (!m_Grid) return;
    // Rows may have moved or gone since they were marked, so stale marks are dropped before the
    // repaint.
    iValidarMarcas();
    const unsigned visibles = GetNumFilasVisibles();
    m_Grid->SetColCount(GetNumColsVisibles());
    // Five visible rows give 6 grid rows with the title; none give 2, the title and a blank row.
    m_Grid->SetRowCount(visibles > 0 ? int(visibles) + 1 : 2);
    m_Grid->setEnabled(m_Grid->ColCount() > 0);
    // Widths are taken from the columns after the column count is set, so that each index exists
    // in the grid.
    for (int c = 0; c < m_Grid->ColCount(); ++c) m_Grid->SetColWidths(c, GetAncho(unsigned(c)));
    m_Grid->SetRowHeights(0, 20);
    m_Modelo->Changed();
    m_Grid->Refresh();
    if (m_OnChangeRowCount) m_OnChangeRowCount(this, int(GetNumFilas()), int(visibles));
    // Old and new row are the same here: the position has not moved, but the row under it may hold
    // other data, and listeners need to read it again.
    if (m_OnChangeRow) m_OnChangeRow(this, m_Grid->Row(), m_Grid->Row());
}

// Nothing to reload at this level; evEventosOnClick calls it with an empty text for the refresh
// command.
void TGridTable::RefreshDatos(const std::string&) {}

// Moves to a subtotal row: 1 is the first, 2 the one before the current row, 3 the one after it,
// any other value the last. Grand total rows do not count. If there is none in that direction, the
// current row stays.
void TGridTable::GotoMedium(int where) {
    const int n = int(GetNumFilasVisibles());
    const int actual = GetFilaSeleccionada();
    auto suma = [this](int r) { return m_Filas[size_t(r)]->GetTipo() == tfSuma; };
    int encontrada = -1;
    if (where == 1) {
        for (int r = 0; r < n && encontrada < 0; ++r)
            if (suma(r)) encontrada = r;
    } else if (where == 2) {
        for (int r = actual - 1; r >= 0 && encontrada < 0; --r)
            if (suma(r)) encontrada = r;
    } else if (where == 3) {
        for (int r = actual + 1; r < n && encontrada < 0; ++r)
            if (suma(r)) encontrada = r;
    } else {
        for (int r = n - 1; r >= 0 && encontrada < 0; --r)
            if (suma(r)) encontrada = r;
    }
    // Visible row 4 is grid row 5, because of the title.
    if (encontrada >= 0) m_Grid->SetRow(encontrada + 1);
}

// ---------------------------------------------------------------------------------------------
// Painting

void TGridTable::evGridDrawCell(QObject*, int col, int row, TRect rect, unsigned) {
    // While a file loads, the rows are in flux and must not be read.
    if (m_PintadoSuspendido || !m_Grid) return;
    if (row == 0) {
        if (!iIndiceColOk(col)) return;
        const TColumna* columna = m_Columnas[size_t(col)];
        evDrawTitulCol(rect, columna->GetDisplayLabel(), columna->GetProperties().Alineacion, columna->GetImagenA(),
                       columna->GetImagenB());
        return;
    }
    // The blank row of an empty table ends here: grid row 1 is greater than 0 visible rows.
    if (row > int(GetNumFilasVisibles()) || !iIndiceColOk(col)) return;
    const unsigned fila = unsigned(row - 1);
    const TColumna* columna = m_Columnas[size_t(col)];
    const TCelda* celda = GetCelda(fila, unsigned(col));
    TCanvas* canvas = m_Grid->Canvas();
    // In a colour column the cell's tag is the colour itself; the cell is filled with it and no
    // text is drawn.
    if (columna->GetTipo() == utColor) {
        if (!celda->TieneValor()) return; // no colour: the cell stays blank
        // The canvas is shared by the cells, so the brush is put back for the next one.
        const TColor antes = canvas->Brush.Color;
        canvas->Brush.Color = TColor(celda->GetTag());
        canvas->FillRect(rect);
        canvas->Brush.Color = antes;
        return;
    }
    const short imagen = celda->GetImageIndex();
    // Frozen columns keep their normal look even in a marked row.
    const bool seleccionada = col >= m_Grid->FixedCols() && iMarcada(fila);
    // iZonaTexto and iAjustaColumnas use the same AsString(10, 2) text; a change of format here
    // has to be made there too, or link zones and fitted widths no longer match what is drawn.
    evDrawTextCell(rect, celda->AsString(10, 2), columna->GetProperties().Alineacion, imagen >= 0, iHayHyperenlace(col),
                   seleccionada, m_Filas[fila]->GetTipo());
    if (imagen >= 0 && m_Imagenes) m_Imagenes->Draw(canvas, rect.Left + 2, rect.Top + 2, imagen, true);
}

void TGridTable::evDrawTitulCol(const TRect& rect, const std::string& texto, int alineacion, int imagenA,
                                int imagenB) {
    TCanvas* canvas = m_Grid->Canvas();
    const bool imagen = imagenA > -1 || imagenB > -1;
    int x;
    // Titles know two alignments: 1 is right, anything else is left, so a centred column has a
    // left-aligned title. A right-aligned title moves 10 pixels left to make room for a picture.
    if (alineacion == 1) {
        canvas->SetTextAlign(TA_RIGHT);
        x = rect.Right - 2 - (imagen ? 10 : 0);
    } else {
        canvas->SetTextAlign(TA_LEFT);
        x = rect.Left + 2;
    }
    canvas->TextRect(rect, x, rect.Top + 5, texto);
    // Both pictures go to the same spot at the right edge, the second over the first.
    for (int i : {imagenA, imagenB})
        if (i > -1) m_Contenedor->imInternas->Draw(canvas, rect.Right - 13, rect.Top + 2, i, true);
}

void TGridTable::evDrawTextCell(const TRect& rect, const std::string& texto, int alineacion, bool imagen,
                                bool hiperenlace, bool seleccionada, TTipoFila tipo) {
    TCanvas* canvas = m_Grid->Canvas();
    // The gap for the picture at the left edge shifts left-aligned and centred texts.
    // Right-aligned text starts from the other side and ignores it.
    const int hueco = imagen ? 18 : 0;
    int x;
    if (alineacion == 1) {
        canvas->SetTextAlign(TA_RIGHT);
        x = rect.Right - 2;
    } else if (alineacion == 0) {
        canvas->SetTextAlign(TA_LEFT);
        x = rect.Left + 2 + hueco;
    } else {
        canvas->SetTextAlign(TA_CENTER);
        // With the text centred on x, a cell from 0 to 100 gives x = 50, or 68 with a picture.
        x = rect.Left + hueco + (rect.Right - rect.Left) / 2;
    }
    // Saved because the canvas is shared by the cells; the three assignments at the end put these
    // values back.
    const TColor colorTexto = canvas->Font.Color, colorFondo = canvas->Brush.Color;
    const uint8_t estilo = canvas->Font.Style;
    if (hiperenlace) {
        canvas->Font.Color = clAzul;
        canvas->Font.Style |= fsUnderline;
    }
    // The order of the tests is the precedence: a marked row looks marked whatever its type, and
    // type colours apply to unmarked rows.
    if (seleccionada) {
        canvas->Font.Color = clBlanco;
        canvas->Brush.Color = clMarino;
    } else if (tipo == tfCambiada) {
        canvas->Font.Color = clRojo;
    } else if (tipo == tfSuma || tipo == tfTotal) {
        if (tipo == tfTotal) canvas->Font.Color = clGranate;
        // The underline set for a hyperlink is taken off again, since iHiperenlaceVivo accepts no
        // link on subtotal and total rows.
        canvas->Font.Style = uint8_t((canvas->Font.Style & ~fsUnderline) | fsBold);
        canvas->Brush.Color = ColorBoton();
    }
    canvas->TextRect(rect, x, rect.Top + 2, texto);
    canvas->Font.Color = colorTexto;
    canvas->Font.Style = estilo;
    canvas->Brush.Color = colorFondo;
}

// ---------------------------------------------------------------------------------------------
// Mouse

TRect TGridTable::iZonaTexto(unsigned col, const std::string& texto, bool imagen, TRect rect) {
    // Gives the horizontal span the text takes in its cell, used both for the hand cursor and for
    // accepting a click. In a cell from 0 to 100 without a picture, a text 30 wide spans 2 to 32
    // left-aligned, 62 to 98 right-aligned and 35 to 65 centred. Top and bottom stay those of the
    // cell.
    const int ancho = m_Grid->TextWidth(texto);
    const int alineacion = m_Columnas[col]->GetProperties().Alineacion;
    const int hueco = imagen ? 20 : 0;
    if (alineacion == 1) {
        rect.Right -= 2;
        rect.Left = rect.Right - ancho - 6;
    } else if (alineacion == 0) {
        rect.Left += hueco + 2;
        rect.Right = rect.Left + ancho;
    } else {
        // Centred text: the span it is drawn on.
        rect.Left += hueco + (rect.Right - rect.Left) / 2 - ancho / 2;
        rect.Right = rect.Left + ancho;
    }
    return rect;
}

bool TGridTable::iHiperenlaceVivo(unsigned col, unsigned fila) const {
    if (!iHayHyperenlace(int(col)) || fila >= GetNumFilasVisibles()) return false;
    // The comparison relies on the order of the row types: those from tfSuma on have no live link.
    // A tag below -1 switches the link off for a single cell.
    return m_Filas[fila]->GetTipo() < tfSuma && GetCelda(fila, col)->GetTag() >= -1;
}

void TGridTable::evMouseMove(QObject*, TShiftState, int x, int y) {
    if (m_PintadoSuspendido || GetNumFilasVisibles() == 0 || !m_Grid) return;
    // Starts from the default cursor at each move, so the hand disappears as soon as the mouse
    // leaves a link's text.
    TCursor cursor = crDefault;
    int col, row;
    m_Grid->MouseToCell(x, y, col, row);
    if (row >= 1 && iIndiceColOk(col) && iHiperenlaceVivo(unsigned(col), unsigned(row - 1))) {
        const TCelda* celda = GetCelda(unsigned(row - 1), unsigned(col));
        const TRect zona = iZonaTexto(unsigned(col), celda->AsString(10, 2), celda->GetImageIndex() >= 0,
                                      m_Grid->CellRect(col, row));
        // Only the horizontal position is compared, so the whole height of the cell above and
        // below the text counts.
        if (x >= zona.Left && x <= zona.Right) cursor = crHandPoint;
    }
    m_Grid->SetCursor(cursor);
}

void TGridTable::evMouseUp(QObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
    // A release that arrives while a column is being moved ends the drag and must not sort the
    // table as a title click would.
    if (m_PintadoSuspendido || m_MoviendoColumna || GetNumFilasVisibles() == 0 || !m_Grid) {
        m_MoviendoColumna = false;
        return;
    }
    int col, row;
    m_Grid->MouseToCell(x, y, col, row);
    // A point outside the cells gives a negative column or row.
    if (col < 0 || row < 0) return;
    if (button == mbRight) {
        if (row >= 1) {
            // The grid's own menu takes precedence; EvCellClickRight is reached when there is
            // none.
            if (m_Popup) {
                const TPoint p = m_Grid->ClientToScreen(TPoint{x, y});
                m_Popup->Popup(p.x, p.y);
            } else {
                EvCellClickRight(sender, shift, col, row);
            }
        } else {
            EvHeaderClickRight(sender, shift, col, row);
        }
        return;
    }
    if (button != mbLeft) return;
    // Ctrl on a data row marks or unmarks it and does nothing else; Ctrl on a title goes on to
    // the title click, which adds a sort key.
    if ((shift & ssCtrl) && row >= 1) {
        if (unsigned(row - 1) < GetNumFilasVisibles()) {
            // Stale marks are removed first, so the clicked row is never added to marks that
            // belong to an earlier arrangement of the rows.
            iValidarMarcas();
            const unsigned fila = unsigned(row - 1);
            // Row numbers and row pointers are parallel vectors sorted by row number, so one
            // position serves both. With rows 2 and 5 marked, a click on 3 gives position 1 and
            // the marks 2, 3, 5; a second click on 3 removes it.
            auto it = std::lower_bound(m_Marcadas.begin(), m_Marcadas.end(), fila);
            const size_t pos = size_t(it - m_Marcadas.begin());
            if (it != m_Marcadas.end() && *it == fila) {
                m_Marcadas.erase(it);
                m_FilasMarcadas.erase(m_FilasMarcadas.begin() + long(pos));
            } else {
                m_Marcadas.insert(it, fila);
                m_FilasMarcadas.insert(m_FilasMarcadas.begin() + long(pos), m_Filas[fila]);
                // The count that iValidarMarcas compares later. Unmarking needs no update, since
                // the marks were found valid just before.
                m_VisiblesAlMarcar = GetNumFilasVisibles();
            }
            m_Grid->Refresh();
        }
        return;
    }
    // A plain click drops the marks. Ctrl on a title keeps them for now; if the sort then moves a
    // marked row, iValidarMarcas drops them.
    if (!(shift & ssCtrl) && !m_Marcadas.empty()) {
        iLimpiarMarcas();
        m_Grid->Refresh();
    }
    // A release after dragging a border keeps the new width and is no click.
    if (!iIndiceColOk(col)) return;
    // The release may land on either side of the dragged border, so the column under the mouse and
    // the one before it are checked. A width in the grid that differs from the stored one shows
    // that a border was dragged: widening column 2 may end over column 2 or 3.
    for (int c : {col, col - 1}) {
        if (c < 0 || m_Grid->ColWidths(c) == GetAncho(unsigned(c))) continue;
        m_Columnas[size_t(c)]->GetProperties().Ancho = m_Grid->ColWidths(c);
        m_AnchosUsuario.insert(m_Columnas[size_t(c)]->GetNombre()); // kept as the user left it
        return;
    }
    if (row >= 1) EvCellClickLeft(sender, shift, col, row);
    else EvHeaderClickLeft(sender, shift, col, row);
}

// A title already in the sort reverses the direction, Ctrl adds the column as a further key, and a
// plain click replaces the sort with this column alone. Clicking A, then B with Ctrl, sorts by A
// and B; clicking A again turns the direction round.
void TGridTable::EvHeaderClickLeft(QObject*, TShiftState shift, int col, int) {
    if (!iIndiceColOk(col)) return;
    const std::string nombre = GetNombreCol(unsigned(col));
    if (GetOrdenada(nombre)) SetDescendente(!GetDescendente());
    else if (shift & ssCtrl) AddToOrden(nombre);
    else AddOrden({nombre});
    AplicarOrden();
}

void TGridTable::EvHeaderClickRight(QObject*, TShiftState, int col, int) {
    if (!iIndiceColOk(col)) return;
    TRelacionesAtomicas relaciones;
    // The conditions the current filter holds on this column go to the value list; without any, it
    // gets an empty set.
    if (const TFiltroAplicado* filtro = iFiltroActual()) {
        auto it = filtro->Filtros.find(GetNombreCol(unsigned(col)));
        if (it != filtro->Filtros.end()) relaciones = it->second;
    }
    // The values of the rows as they are now: saved, imported or refreshed since the list opened.
    RenuevaListaValores(col);
    m_Contenedor->MostrarListaValores(m_Columnas[size_t(col)], relaciones, col, m_Grid->CellRect(col, 0));
}

void TGridTable::EvCellClickLeft(QObject*, TShiftState, int col, int row) {
    if (row < 1 || !iIndiceColOk(col) || !iHiperenlaceVivo(unsigned(col), unsigned(row - 1))) return;
    const unsigned fila = unsigned(row - 1);
    TCelda* celda = GetCelda(fila, unsigned(col));
    const TRect zona =
        iZonaTexto(unsigned(col), celda->AsString(10, 2), celda->GetImageIndex() >= 0, m_Grid->CellRect(col, row));
    // The click arrives as a cell and not as a point, so the mouse position is read from the
    // screen. The span is the one evMouseMove uses, so a click works where the hand cursor shows.
    const TPoint p = m_Grid->ScreenToClient(Screen->CursorPos());
    if (p.x < zona.Left || p.x > zona.Right) return;
    // The handler gets the visible row index, without the title row.
    if (THyperlinkHandler handler = iGetHyperenlace(col)) handler(this, celda, col, int(fila));
}

// Nothing at this level; evMouseUp calls it when the grid has no menu of its own.
void TGridTable::EvCellClickRight(QObject*, TShiftState, int, int) {}

void TGridTable::evColumnMoved(QObject*, int from, int to) {
    if (from == to) return;
    // The flag makes evMouseUp ignore a release that comes during the move. MoveCol then repeats
    // in the table's columns the move made in the grid, so that indices keep matching.
    m_MoviendoColumna = true;
    MoveCol(from, to);
    m_MoviendoColumna = false;
}

// Reports row and column changes, in grid rows that count the title. Listeners are called before
// the new position is stored, so they receive the previous one, -1 the first time. Without visible
// rows nobody is told, but the position is still remembered.
void TGridTable::evSelectCell(QObject*, int col, int row, bool& canSelect) {
    canSelect = true;
    const bool filas = GetNumFilasVisibles() > 0;
    if (row != m_UltimaFila && m_OnChangeRow && filas) m_OnChangeRow(this, m_UltimaFila, row);
    if (col != m_UltimaCol && filas && m_OnChangeCol) m_OnChangeCol(this, m_UltimaCol, col);
    m_UltimaCol = col;
    m_UltimaFila = row;
}

void TGridTable::evChangeText(QObject*, int, int row) {
    // Here the row counts from the first visible row and not from the title, unlike in the mouse
    // and selection handlers.
    if (row < 0 || unsigned(row) >= GetNumFilasVisibles()) return;
    m_Filas[size_t(row)]->SetTipo(tfCambiada);
    if (m_Grid) m_Grid->Refresh();
}

// ---------------------------------------------------------------------------------------------
// Marked rows

void TGridTable::iLimpiarMarcas() {
    // The two vectors are parallel, so they are emptied together.
    m_Marcadas.clear();
    m_FilasMarcadas.clear();
}

void TGridTable::iValidarMarcas() {
    if (m_Marcadas.empty()) return;
    // A mark holds while the visible rows keep their number and the marked row its place.
    bool valida = m_VisiblesAlMarcar == GetNumFilasVisibles();
    // Rows are compared by address and never read through it, so a mark on a deleted row does no
    // harm. After a sort that puts another row in a marked place, the addresses differ and the
    // check stops.
    for (size_t i = 0; valida && i < m_Marcadas.size(); ++i)
        valida = m_Marcadas[i] < m_Filas.size() && m_Filas[m_Marcadas[i]] == m_FilasMarcadas[i];
    // Marks go all together: a partly valid set would no longer be what the user chose.
    if (!valida) iLimpiarMarcas();
}

bool TGridTable::iMarcada(unsigned fila) {
    // Called for each cell painted, so the highlight cannot land on a row that has taken a marked
    // row's place.
    iValidarMarcas();
    return std::binary_search(m_Marcadas.begin(), m_Marcadas.end(), fila);
}

// The reference is to the member itself; copy it before anything that may change or clear the
// marks.
const std::vector<unsigned>& TGridTable::GetFilasMarcadas() {
    iValidarMarcas();
    return m_Marcadas;
}

// ---------------------------------------------------------------------------------------------
// Columns

void TGridTable::AutoAjustaColumnas(int first, int last) {
    if (!m_Grid) return;
    // The range is cut to the existing columns. A table without columns gives last = -1 and
    // nothing is done.
    first = std::max(first, 0);
    last = std::min(last, int(GetNumCols()) - 1);
    if (first > last) return;
    std::vector<unsigned> columnas;
    for (int c = first; c <= last; ++c) {
        columnas.push_back(unsigned(c));
        // Asked to fit, the column follows its texts from now on.
        m_AnchosUsuario.erase(m_Columnas[size_t(c)]->GetNombre());
    }
    // Asked for by hand, the fit has no upper limit.
    iAjustaColumnas(columnas, false);
}

// Fits the columns whose border the user has not dragged, with a limit for long texts. Names in
// m_AnchosUsuario keep their width.
void TGridTable::AjustaColumnasLibres() {
    if (!m_Grid) return;
    std::vector<unsigned> libres;
    for (unsigned c = 0; c < GetNumCols(); ++c)
        if (!m_AnchosUsuario.count(m_Columnas[c]->GetNombre())) libres.push_back(c);
    if (!libres.empty()) iAjustaColumnas(libres, true);
}

// Finds the widest of title, sample text and cell texts for each listed column, then stores it.
// The rows are walked once for all the columns together, and the letters O added to each text are
// padding for margins and pictures.
void TGridTable::iAjustaColumnas(const std::vector<unsigned>& columnas, bool acotado) {
    TRelojArena reloj;
    const QFontMetrics medida(ToQFont(m_Grid->Font()), m_Grid);
    auto ancho = [&](const std::string& texto) { return medida.horizontalAdvance(ToQ(texto)); };
    // A long text (a description) does not make its column take the window: the column keeps a
    // sensible width and its title, and the user widens it.
    const int tope = acotado ? medida.averageCharWidth() * kCaracteresLibres : std::numeric_limits<int>::max();
    const size_t n = columnas.size();
    std::vector<int> mejores(n);
    for (size_t k = 0; k < n; ++k) {
        const TColumna* c = m_Columnas[columnas[k]];
        const bool marca = c->GetImagenA() > 0 || c->GetImagenB() > 0;
        mejores[k] = ancho(c->GetDisplayLabel() + (marca ? "OO" : "O"));
        if (const char* muestra = MuestraAnchoTipo(c->GetTipo()))
            mejores[k] = std::max(mejores[k], ancho(std::string(muestra) + "O"));
    }
    // Equal texts are measured once per column.
    std::vector<std::map<std::string, int>> medidos(n);
    for (unsigned r = 0; r < GetNumFilasVisibles(); ++r) {
        const TFila* fila = m_Filas[r];
        for (size_t k = 0; k < n; ++k) {
            const TCelda* celda = fila->GetCelda(columnas[k]);
            // The padding is part of the key, so the same text with and without a picture is
            // measured separately.
            const std::string texto = celda->AsString(10, 2) + (celda->GetImageIndex() >= 0 ? "OOO" : "O");
            // try_emplace says whether the text is new to this column; a column with two different
            // values over 10,000 rows is measured twice, not 10,000 times.
            auto [it, nuevo] = medidos[k].try_emplace(texto, 0);
            if (nuevo) it->second = ancho(texto);
            // The limit applies to cell texts and not to the title: with a limit of 200, a title
            // of 230 and a text of 600, the column gets 230.
            mejores[k] = std::max(mejores[k], std::min(it->second, tope));
        }
    }
    for (size_t k = 0; k < n; ++k) {
        const int c = int(columnas[k]);
        m_Columnas[size_t(c)]->GetProperties().Ancho = mejores[k];
        // Hidden columns lie beyond the grid's column count; their width is only stored, ready for
        // when they are shown.
        if (c < m_Grid->ColCount()) m_Grid->SetColWidths(c, mejores[k]);
    }
}

void TGridTable::AutoAjustaColumna(unsigned col) {
    AutoAjustaColumnas(int(col), int(col));
}

void TGridTable::AutoAjustaColumnas(bool visibles) {
    // With 4 visible columns of 9, true fits 0 to 3 and false fits 0 to 8.
    AutoAjustaColumnas(0, (visibles ? GetNumColsVisibles() : int(GetNumCols())) - 1);
}

void TGridTable::ConfigurarColumnas() {
    auto* dialogo = TForm::Create<TPropertiesDlg>(m_Grid.data(), this);
    TLiberar liberar{dialogo};
    if (dialogo->ShowModal() != mrOk) return;
    std::vector<std::string> visibles, congeladas;
    dialogo->GetSeleccionColumnas(visibles, congeladas);
    // Everything is hidden first, so a column the user left out of both lists ends up hidden
    // without a test of its own.
    for (TColumna* c : m_Columnas) {
        c->GetProperties().Visible = false;
        c->GetProperties().Congelada = false;
    }
    // One counter runs through both groups, frozen ones first: A frozen with B and C visible gives
    // orders 1, 2 and 3.
    int orden = 1;
    auto mostrar = [&](const std::vector<std::string>& nombres, bool congelada) {
        for (const std::string& nombre : nombres) {
            const int c = GetIndiceCol(nombre);
            if (c < 0) continue;
            TProperties& p = m_Columnas[size_t(c)]->GetProperties();
            p.Visible = true;
            p.Congelada = congelada;
            p.Orden = orden++;
        }
    };
    mostrar(congeladas, true);
    mostrar(visibles, false);
    // The flags and orders set above have no effect on column positions until this call moves the
    // columns.
    iAplicarConfiguracion();
    GridRefresh(false);
}

// Hides a column by moving it behind the others. Shown columns must stay together at the front,
// because an index below GetNumColsVisibles is what makes a column visible in the grid. An unknown
// or already hidden column returns false and changes nothing.
bool TGridTable::OcultarColumna(const std::string& nombre) {
    const int c = GetIndiceCol(nombre);
    if (c < 0 || !m_Columnas[size_t(c)]->GetProperties().Visible) return false;
    TProperties& p = m_Columnas[size_t(c)]->GetProperties();
    p.Visible = false;
    if (p.Congelada) {
        // A hidden column is frozen no more: the grid keeps one fixed column fewer.
        p.Congelada = false;
        if (m_Grid && c < m_Grid->FixedCols()) m_Grid->SetFixedCols(m_Grid->FixedCols() - 1);
    }
    // Worked out before the move, which gives another column this index.
    const bool mostrada = c < GetNumColsVisibles();
    MoveCol(c, int(GetNumCols()) - 1);
    if (mostrada) SetNumColsVisibles(GetNumColsVisibles() - 1);
    GridRefresh(false);
    return true;
}

bool TGridTable::OcultarColumna(const std::vector<std::string>& nombres) {
    bool todas = true;
    // The call stands before the test of todas, so the remaining columns are still hidden after
    // one has failed.
    for (const std::string& nombre : nombres) todas = OcultarColumna(nombre) && todas;
    return todas;
}

void TGridTable::AddColumnaMemo(const std::string& nombre, const std::string& display, const std::string& descripcion) {
    AddColumna(nombre, utStringMemo, display, descripcion);
    m_Contenedor->AddMemo(m_Grid, display.empty() ? nombre : display);
}

unsigned TGridTable::DelColumnasSeleccionadas() {
    std::vector<unsigned> columnas;
    GetColumnasSeleccionadas(columnas);
    if (columnas.empty()) return 0;
    // The selection is one block of neighbouring columns, so deleting from the first to the last
    // removes exactly those selected.
    DelColumnas(columnas.front(), columnas.back());
    return unsigned(columnas.size());
}

// ---------------------------------------------------------------------------------------------
// Selection

int TGridTable::GetFilaSeleccionada() const {
    const int visibles = int(GetNumFilasVisibles());
    if (visibles == 0 || !m_Grid) return -1;
    // The grid row less the title, kept within the visible rows: grid row 1 gives 0, and a
    // position past the end gives the last row. Without rows the result is -1.
    return std::clamp(m_Grid->Row() - 1, 0, visibles - 1);
}

int TGridTable::GetColumnaSeleccionada() const {
    return m_Grid ? m_Grid->Col() : -1;
}

void TGridTable::GetColumnasSeleccionadas(std::vector<unsigned>& out) const {
    out.clear();
    if (!m_Grid || m_Grid->ColCount() == 0) return;
    const TGridRect s = m_Grid->Selection();
    // The selection can reach past the columns now shown, so it is cut to those that exist.
    for (int c = std::max(s.Left, 0); c <= s.Right && c < m_Grid->ColCount(); ++c) out.push_back(unsigned(c));
}

// Marked rows win over the selected block. With todasSiUna, fewer than two selected rows stand for
// the whole table, but the result then holds only its two ends: 50 visible rows give 0 and 49. A
// caller passing true must read the result as a range from front to back, not as a list.
void TGridTable::GetFilasSeleccionadas(std::vector<unsigned>& out, bool todasSiUna) {
    out.clear();
    const unsigned visibles = GetNumFilasVisibles();
    if (visibles == 0 || !m_Grid) return;
    if (!GetFilasMarcadas().empty()) {
        out = m_Marcadas;
        return;
    }
    const TGridRect s = m_Grid->Selection();
    for (int r = std::max(s.Top, 1); r <= s.Bottom && unsigned(r - 1) < visibles; ++r) out.push_back(unsigned(r - 1));
    if (out.size() < 2 && todasSiUna) out = {0, visibles - 1};
}

void TGridTable::SeleccionarTodo() {
    if (!m_Grid || m_Grid->RowCount() < 1 || m_Grid->ColCount() < 1) return;
    // Starts at row 1, so the title is left out.
    m_Grid->SetSelection(TGridRect{0, 1, m_Grid->ColCount() - 1, m_Grid->RowCount() - 1});
}

void TGridTable::DelFilasSeleccionadas() {
    if (GetNumFilasVisibles() == 0) return;
    if (!GetFilasMarcadas().empty()) {
        // Only the marked rows go (subtotal rows are rebuilt, never deleted by hand).
        std::vector<const TFila*> borrar;
        for (unsigned r : m_Marcadas)
            if (!m_Filas[r]->EsSuma()) borrar.push_back(m_Filas[r]);
        // The rows to delete are held by address from here on; the row numbers in the marks are
        // about to shift.
        iLimpiarMarcas();
        const bool sumas = GetSumasActivadas();
        // Subtotals are taken out before deleting and rebuilt from the remaining rows afterwards.
        if (sumas) iDesactivaSumasIntermedias();
        for (const TFila* f : borrar) {
            // Each row is looked up again because the deletions before it have shifted the
            // positions: after deleting row 2, the former row 5 is row 4.
            auto it = std::find(m_Filas.begin(), m_Filas.begin() + GetNumFilasVisibles(), f);
            if (it != m_Filas.begin() + GetNumFilasVisibles()) DelFilas(int(it - m_Filas.begin()), int(it - m_Filas.begin()));
        }
        if (sumas) iActivaSumasIntermedias();
    } else {
        std::vector<unsigned> filas;
        GetFilasSeleccionadas(filas, true);
        if (!filas.empty()) DelFilas(int(filas.front()), int(filas.back()));
    }
    GridRefresh(false);
}

short TGridTable::GetImageIndex(unsigned fila, unsigned col) const {
    return GetCelda(fila, col)->GetImageIndex();
}

// ---------------------------------------------------------------------------------------------
// Sorts

void TGridTable::AplicarOrden() {
    // Sorts first and then refreshes without reapplying, so the sort is not done twice.
    iAplicarOrden();
    GridRefresh(false);
}

void TGridTable::DesactivarOrdenes() {
    TMemoryTable::DesactivarOrdenes();
    GridRefresh(false);
}

void TGridTable::EliminarOrdenes() {
    TMemoryTable::EliminarOrdenes();
    GridRefresh(false);
}

void TGridTable::iRefrescaListaOrdenes() {
    QComboBox* combo = m_Contenedor->CB_Ordenes;
    // Refilling the combo changes its current index; with its signals let through, that would look
    // like the user choosing a sort.
    const QSignalBlocker bloqueo(combo);
    combo->clear();
    for (const TOrdenAtomico& o : m_Ordenes) combo->addItem(ToQ(o.Nombre));
    // Without a current sort the index is -1 and the combo shows no choice.
    combo->setCurrentIndex(std::min(m_OrdenActual, combo->count() - 1));
    combo->setEnabled(combo->count() > 0);
}

bool TGridTable::iChangeNameOrden(QObject*, const std::string& nombre) {
    iEliminarOrdenes("*");
    iEliminarOrdenes(nombre);
    if (!iOrdenActual()) {
        m_Ordenes.emplace_back();
        m_OrdenActual = 0;
    }
    SetNameOrden(nombre);
    return true;
}

void TGridTable::iChangeIndexOrden(QObject*, int indice) {
    if (indice < 0 || indice >= int(m_Ordenes.size())) return;
    // A copy, because the erase below shifts or removes the entry it comes from.
    const TOrdenAtomico copia = m_Ordenes[size_t(indice)];
    std::erase_if(m_Ordenes, [](const TOrdenAtomico& o) { return !o.Nombre.empty() && o.Nombre[0] == '*'; });
    // The index is looked up again after the erase: of A, *A, B, choosing B at index 2 leaves A, B
    // with B at 1. Choosing *A itself finds it erased and appends it at the end.
    m_OrdenActual = PosicionOAnadido(m_Ordenes, copia);
    AplicarOrden();
}

// ---------------------------------------------------------------------------------------------
// Filters

namespace {
// A name starting with an asterisk marks a working copy, made by iChangeFiltro so that the named
// filter stays as saved. Working copies are dropped when another filter is chosen.
bool EsCopia(const TFiltroAplicado& f) {
    return !f.Nombre.empty() && f.Nombre[0] == '*';
}
} // namespace

void TGridTable::SetComboFiltros(QComboBox* combo) {
    m_ComboFiltros = combo;
    m_Contenedor->ConectarComboFiltros(combo);
}

void TGridTable::iRefrescaListaFiltros() {
    // The filter combo is optional; the filters work without one.
    if (!m_ComboFiltros) return;
    QComboBox* combo = m_ComboFiltros;
    // Signals are blocked so that refilling is not taken for a choice of the user, which would
    // filter again.
    const QSignalBlocker bloqueo(combo);
    combo->clearEditText();
    combo->clear();
    for (const TFiltroAplicado& f : m_Filtros) combo->addItem(ToQ(f.Nombre));
    int actual = m_FiltroActual;
    if (actual >= combo->count()) actual = combo->count() - 1;
    combo->setCurrentIndex(actual);
    // The combo can be edited, so with no current filter the text left in it is cleared as well.
    if (actual < 0) combo->clearEditText();
    combo->setEnabled(combo->count() > 0);
}

void TGridTable::ActivarFiltro(int indice) {
    if (indice < 0 || indice >= int(m_Filtros.size())) return;
    // The index is set first because applying and listing both work from the current filter; the
    // grid is refreshed last, once the visible rows are settled.
    m_FiltroActual = indice;
    iAplicarFiltro();
    iRefrescaListaFiltros();
    GridRefresh(false);
}

void TGridTable::AplicarFiltro() {
    iAplicarFiltro();
    iRefrescaListaFiltros();
    GridRefresh(false);
}

void TGridTable::DesactivarFiltros() {
    TMemoryTable::DesactivarFiltros();
    iSetBitmapsFiltro();
    // Rows that were hidden by the filter are in view again, so the sort is applied over the full
    // set.
    iAplicarOrden();
    iRefrescaListaFiltros();
    GridRefresh(false);
}

void TGridTable::EliminarFiltros() {
    TMemoryTable::EliminarFiltros();
    iSetBitmapsFiltro();
    iAplicarOrden();
    iRefrescaListaFiltros();
    GridRefresh(false);
}

void TGridTable::EditarFiltros() {
    auto* dialogo = TForm::Create<TDlgFiltros>(m_Grid.data(), this);
    TLiberar liberar{dialogo};
    dialogo->ShowModal();
    // The dialog's own record of changes decides, not the button it was closed with.
    if (!dialogo->GetModificado()) return;
    iAplicarFiltro();
    iRefrescaListaFiltros();
    GridRefresh(false);
}

void TGridTable::iChangeFiltro(QObject*, int columna, const std::map<std::string, int>& valores, bool excluir) {
    if (!iIndiceColOk(columna)) return;
    const std::string nombre = GetNombreCol(unsigned(columna));
    if (nombre.empty()) return;
    // A change made from a title must not alter a named filter: it is copied under its name with
    // an asterisk and the copy becomes current. Changing filter Norte gives *Norte beside it; a
    // second change works on *Norte directly.
    if (const TFiltroAplicado* actual = iFiltroActual(); actual && !EsCopia(*actual)) {
        TFiltroAplicado copia = *actual;
        copia.Nombre = "*" + copia.Nombre;
        m_Filtros.push_back(std::move(copia));
        m_FiltroActual = int(m_Filtros.size()) - 1;
    }
    // The column's earlier conditions are replaced, not added to; an empty set of values leaves
    // the column without conditions.
    DeleteFiltro(nombre);
    // Each value becomes one condition: A and B excluded give different from A and different from
    // B. The number that comes with each value is not used.
    for (const auto& entrada : valores) AddToFiltro(nombre, entrada.first, excluir ? rDiferente : rIgual, false);
    AplicarFiltro();
}

void TGridTable::iChangeIndexFiltro(QObject*, int indice) {
    // Choosing the filter that is already current does nothing, so its working copy is not lost.
    if (indice == m_FiltroActual || indice < 0 || indice >= int(m_Filtros.size())) return;
    // Copied before the working copies are erased, as the erase may move or remove the chosen
    // entry.
    const TFiltroAplicado copia = m_Filtros[size_t(indice)];
    std::erase_if(m_Filtros, EsCopia);
    m_FiltroActual = PosicionOAnadido(m_Filtros, copia);
    AplicarFiltro();
}

bool TGridTable::iChangeNameFiltro(QObject*, const std::string& nombre) {
    const TFiltroAplicado* actual = iFiltroActual();
    if (!actual) return false;
    // The pointer into the history does not survive the removals below, so the filter is copied
    // first.
    TFiltroAplicado copia = *actual;
    iEliminarFiltros(copia.Nombre);
    // An earlier filter with the new name is removed, so the renamed one takes its place at the
    // end of the history.
    iEliminarFiltros(nombre);
    copia.Nombre = nombre;
    m_Filtros.push_back(std::move(copia));
    m_FiltroActual = int(m_Filtros.size()) - 1;
    iRefrescaListaFiltros();
    return true;
}

void TGridTable::evChangeFiltro(QObject*, int columna, const std::map<std::string, int>& valores, bool excluir) {
    if (!iIndiceColOk(columna)) return;
    const std::string nombre = GetNombreCol(unsigned(columna));
    if (!iFiltroActual()) {
        // Without a current filter a new one is started, named after the column and with no
        // conditions yet. Unlike iChangeFiltro, this handler adds to the column's conditions
        // without removing those already there.
        m_Filtros.emplace_back(nombre, TFiltros{{nombre, {}}});
        m_FiltroActual = int(m_Filtros.size()) - 1;
    }
    for (const auto& entrada : valores) {
        TRelacionAtomica r;
        r.Relacion = excluir ? rDiferente : rIgual;
        AddToFiltro(nombre, entrada.first, r, false);
    }
    AplicarFiltro();
}

// ---------------------------------------------------------------------------------------------
// Commands

void TGridTable::evEventosOnClick(int codigo, int parametro) {
    // Pending messages run first, so the current row is read after them and not before.
    ProcessMessages();
    switch (codigo) {
    case evRefrescar: RefreshDatos(""); break;
    // The parameter is the direction code of GotoMedium.
    case evMedias: GotoMedium(parametro); break;
    case evBorrar:
        // Without a current row there is nothing to delete.
        if (const int r = GetFilaSeleccionada(); r >= 0) DelFilas(r, r);
        break;
    case evEditarFiltros: EditarFiltros(); break;
    default: break;
    }
}

void TGridTable::ActivaSumasIntermedias() {
    // If the table sets up no subtotals, the navigation buttons and the grid stay as they are.
    if (!iActivaSumasIntermedias()) return;
    m_Contenedor->ActivaNavegacionSumas(true);
    GridRefresh(false);
}

void TGridTable::DesactivaSumasIntermedias() {
    iDesactivaSumasIntermedias();
    m_Contenedor->ActivaNavegacionSumas(false);
    GridRefresh(false);
}

bool TGridTable::iSpan(unsigned& first, unsigned& last) {
    std::vector<unsigned> filas;
    // Gives the first and last row of the selection, or of the whole table when fewer than two
    // rows are selected. It is a range: marks on rows 2 and 7 also take in the rows between them.
    GetFilasSeleccionadas(filas, true);
    if (filas.empty()) return false;
    first = filas.front();
    last = filas.back();
    return true;
}

long double TGridTable::SumaValoresSeleccion() {
    unsigned first, last;
    const int columna = GetColumnaSeleccionada();
    // Without a valid column or any visible row the sum is 0.
    if (!iIndiceColOk(columna) || !iSpan(first, last)) return 0;
    return GetSumaValores(unsigned(columna), first, last);
}

std::string TGridTable::TextoSumaSeleccion() {
    return TextoSumaValores(unsigned(GetColumnaSeleccionada()), double(SumaValoresSeleccion()));
}

TMapStringDouble TGridTable::GetCountValoresSeleccion() {
    unsigned first, last;
    std::vector<unsigned> columnas;
    GetColumnasSeleccionadas(columnas);
    if (!iSpan(first, last)) return {};
    return GetCountValores(columnas, first, last);
}

void TGridTable::iGetParametrosGrafica(const std::vector<unsigned>& claves, unsigned valor, TParametrosGrafica& p) const {
    // The key axis is a date axis only with a single date column; several keys are joined into one
    // text, which has no place on a time scale.
    p.ClaveFechaHora = claves.size() == 1 && m_Columnas[claves[0]]->IsFechaHora();
    p.ValorFechaHora = m_Columnas[valor]->IsFechaHora();
    p.TituloValor = m_Columnas[valor]->GetDisplayLabel();
    p.TituloClave.clear();
    for (unsigned c : claves) {
        // Labels are joined with a dash: Zona and Mes give Zona - Mes.
        if (!p.TituloClave.empty()) p.TituloClave += " - ";
        p.TituloClave += m_Columnas[c]->GetDisplayLabel();
    }
}

void TGridTable::GraficaLineasSeleccion() {
    std::vector<unsigned> claves, valores;
    // The columns are chosen before the rows are read, so the range is the one that holds once the
    // dialog has closed.
    if (!SeleccionarColumnasGrafica(this, claves, valores)) return;
    unsigned first = 0, last = 0;
    if (!iSpan(first, last)) return;
    auto* grafica = TForm::Create<TGraficas>(m_Grid.data(), this);
    for (unsigned v : valores) {
        TMultimapStringDouble lista = GetListaValores(claves, v, first, last);
        // A value column with nothing to draw adds no series.
        if (lista.empty()) continue;
        TParametrosGrafica p;
        iGetParametrosGrafica(claves, v, p);
        grafica->AddLineSerie(p, lista);
    }
    // Shown without waiting, so this method returns while the chart is open and must not free it.
    grafica->Show();
}

void TGridTable::GraficaFrecuenciaSeleccion() {
    TDefCalculoIntervalos def;
    def.Recalcular = true;
    def.RangoAutomatico = true;
    def.Paso = 100.0;
    def.Minimo = 0.0;
    def.Maximo = 99999999999.0;
    def.Columna = 0;
    def.ColumnaValor = -1;
    // The dialog fills in the intervals and the value column; cancelled, nothing has been built
    // yet.
    if (!SeleccionarDiscretizacion(this, def.Intervalos, def.ColumnaValor)) return;
    // Adding up a large table takes a while.
    TCursorsMgr espera(crHourGlass);
    unsigned first = 0, last = 0;
    const int columna = GetColumnaSeleccionada();
    if (!iIndiceColOk(columna) || !iSpan(first, last)) return;
    def.Columna = unsigned(columna);
    const std::vector<unsigned> claves{unsigned(columna)};
    TParametrosGrafica p;
    // A value column of -1 means none was chosen; the titles then come from the key column itself.
    iGetParametrosGrafica(claves, def.ColumnaValor >= 0 ? unsigned(def.ColumnaValor) : unsigned(columna), p);
    auto* grafica = TForm::Create<TGraficas>(m_Grid.data(), this);
    // Three kinds of chart: a numeric column is split into intervals, any other column without a
    // value column counts its texts, and with one it adds up the values for each text. For the
    // texts A, A, B with values 5, 3, 4, that is A 2 and B 1, or A 8 and B 4.
    if (m_Columnas[size_t(columna)]->IsNumeric()) {
        def.Recalcular = false;
        GetSumaIntervalos(def, first, last);
        // The bars hold totals per interval, so they are not shown as dates even when the column
        // is one.
        p.ValorFechaHora = false;
        grafica->AddBarSerie(p, def.Intervalos);
    } else if (def.ColumnaValor < 0) {
        TMapStringDouble cuentas = GetCountValores(claves, first, last);
        grafica->AddBarSerie(p, cuentas);
    } else {
        TMapStringDouble sumas = GetSumaValores(claves, unsigned(def.ColumnaValor), first, last);
        grafica->AddBarSerie(p, sumas);
    }
    grafica->Show();
}

void TGridTable::CopiarAlClipboard() {
    std::vector<unsigned> filas, columnas;
    // Passing false matters here: the rows are read one by one, and the two-ended result for a
    // whole table would copy just its first and last row.
    GetFilasSeleccionadas(filas, false);
    GetColumnasSeleccionadas(columnas);
    // With nothing to copy, the clipboard keeps its earlier contents.
    if (filas.empty() || columnas.empty()) return;
    std::string texto;
    // A tab follows each label, the last one included, and the rows below do the same, so titles
    // and data line up when pasted.
    for (unsigned c : columnas) texto += GetDisplayLabel(c) + "\t";
    texto += "\r\n";
    for (unsigned r : filas) {
        for (unsigned c : columnas) texto += GetDato(r, c) + "\t";
        texto += "\r\n";
    }
    QGuiApplication::clipboard()->setText(ToQ(texto));
}

void TGridTable::BuscarDatos(int columna, bool elegirColumna) {
    // The window stays open after this call, so it is not freed here.
    TForm::Create<TSearchDlg>(m_Grid.data(), this)->Buscar(columna, elegirColumna);
}

int TGridTable::FindValue(unsigned columna, const std::string& texto, bool desdeActual, bool haciaAtras) {
    const int n = int(GetNumFilasVisibles());
    if (n == 0) return -1;
    const int actual = GetFilaSeleccionada();
    // The search starts next to the current row, wrapping round the visible rows.
    int from, to;
    if (!haciaAtras) {
        // With 10 rows and the current one at 4, the search runs from 5 to 9; from row 9 it starts
        // again at 0.
        from = desdeActual ? (actual + 1) % n : 0;
        to = n - 1;
    } else {
        // Adding n before the remainder keeps it from going negative: from row 0 of 10 the search
        // starts at 9.
        from = desdeActual ? (actual - 1 + n) % n : n - 1;
        to = 0;
    }
    const unsigned fila = FindValor(columna, unsigned(from), unsigned(to), texto, haciaAtras);
    return fila == NoEncontrado ? -1 : int(fila);
}

void TGridTable::PrintPreview() {
    auto* vista = TForm::Create<TPrintPreview>(m_Grid.data());
    TLiberar liberar{vista};
    // The preview needs the table before it is shown. The guard above frees it even if one of
    // these calls throws.
    vista->Inicializa(this);
    vista->ShowModal();
}

void TGridTable::Print() {
    // Printing goes through the preview, where the user sees the pages first.
    PrintPreview();
}

void TGridTable::PrintConfig() {
    auto* editor = TForm::Create<TPrintConfig>(m_Grid.data());
    TLiberar liberar{editor};
    editor->Inicializa(this);
    editor->ShowModal();
}

// ---------------------------------------------------------------------------------------------
// Files

bool TGridTable::LoadFromFile(const std::string& fichero) {
    // A dot counts as the start of the extension only after the last slash: datos.v2/lista has
    // none, while datos/lista.txt gives .TXT.
    const size_t barra = fichero.find_last_of('/');
    const size_t punto = fichero.find_last_of('.');
    const std::string extension =
        punto == std::string::npos || (barra != std::string::npos && punto < barra) ? "" : UpperCase(fichero.substr(punto));
    if (!FileExists(fichero)) return false;
    if (extension != ".TXT" && extension != ".XML") return false;
    // The file's contents replace the table's only once the file is read whole: a refused one
    // leaves the table as it was.
    const bool cargado = extension == ".TXT" ? iLoad(fichero, false, true) : iLoad(fichero, true, true);
    // Refreshed after a refused file too, since painting was suspended during the attempt.
    GridRefresh(false);
    if (cargado) AutoAjustaColumnas(true);
    return cargado;
}

bool TGridTable::iLoad(const std::string& fichero, bool xml, bool reemplazar) {
    // Painting, mouse moves and clicks check this flag, so an event handled during the load does
    // not touch rows still being built.
    m_PintadoSuspendido = true;
    // The XML loader reports its progress through the row count event; the text loader takes no
    // such callback.
    const bool cargado = xml ? TablaFicheros::CargarXML(*this, fichero,
                                                        [this](int a, int b) {
                                                            if (m_OnChangeRowCount) m_OnChangeRowCount(this, a, b);
                                                        },
                                                        reemplazar)
                             : TablaFicheros::CargarTXT(*this, fichero, reemplazar);
    m_PintadoSuspendido = false;
    return cargado;
}

bool TGridTable::LoadFromTXT(const std::string& fichero) {
    // Adds to the rows already there instead of replacing them, and does not refresh the grid:
    // unlike after LoadFromFile, the caller has to do that.
    return iLoad(fichero, false, false);
}

bool TGridTable::LoadFromXML(const std::string& fichero) {
    return iLoad(fichero, true, false);
}

std::string TGridTable::iGetAsXML(const TMapColumnas& map, TTipoXMLExport tipo) {
    return TablaFicheros::TablaComoXML(*this, map, tipo, [this](int a, int b) {
        if (m_OnChangeRowCount) m_OnChangeRowCount(this, a, b);
    });
}

bool TGridTable::GetAsXML(const TMapColumnas& map, TTipoXMLExport tipo, std::string& out) {
    try {
        std::string texto = iGetAsXML(map, tipo);
        // An empty text counts as a failure. The result is written to out only on success, so
        // after false it still holds what the caller had.
        if (texto.empty()) return false;
        out = std::move(texto);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}


// ---------------------------------------------------------------------------------------------
// Settings

std::string TGridTable::iGetNameSection() const {
    // The section is built from the outer window's class, the grid's name and a non-zero Tag, such
    // as FrmLista_Grid1_3. Renaming any of them makes the grid start without its saved settings,
    // and two grids with the same three parts share one section.
    if (!m_Grid) return "Desconocido";
    const std::string exterior = m_Grid->OutermostParentClassName();
    std::string seccion = (exterior.empty() ? "Desconocido" : exterior) + "_" + m_Grid->Name();
    if (m_Grid->Tag != 0) seccion += "_" + std::to_string(m_Grid->Tag);
    return seccion;
}

std::string TGridTable::GetTituloImpresion() const {
    // A title set by the program comes first, then the caption of the window round the grid, then
    // the section name.
    if (const std::string dado = Trim(m_TituloImpresion); !dado.empty()) return dado;
    // The nearest window round the grid: its caption is what the user knows the list by.
    for (QWidget* w = m_Grid ? m_Grid->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (const auto* form = dynamic_cast<const TForm*>(w)) {
            if (const std::string caption = Trim(form->Caption()); !caption.empty()) return caption;
            // Only the nearest window is asked; if its caption is blank, outer ones are not tried.
            break;
        }
    }
    return m_Section;
}

void TGridTable::iAplicarConfiguracion() {
    // The maps sort the columns by their order number. Numbers must be unique within each group:
    // of two columns with the same one, the later replaces the earlier and the earlier is neither
    // placed nor counted.
    std::map<int, TColumna*> congeladas, visibles;
    for (TColumna* c : m_Columnas) {
        // Columns that hold object references are left out whatever their flags say, and end up
        // behind the shown ones.
        if (c->GetTipo() == utReferenciaObjeto) continue;
        TProperties& p = c->GetProperties();
        if (p.Congelada) {
            // A frozen column is by definition a visible one, even if the saved flags disagree.
            p.Visible = true;
            congeladas[p.Orden - 1] = c;
        } else if (p.Visible) {
            visibles[p.Orden - 1] = c;
        }
    }
    int pos = 0;
    for (const auto* grupo : {&congeladas, &visibles})
        for (const auto& entrada : *grupo) {
            // The position is searched anew for each column because every move shifts others. For
            // A, B, C, D with D frozen and B, A visible: D moves to 0 giving D, A, B, C, then B
            // moves to 1 giving D, B, A, C, and A is already at 2. C remains behind as hidden.
            const int c = int(std::find(m_Columnas.begin(), m_Columnas.end(), entrada.second) - m_Columnas.begin());
            if (c != pos) MoveCol(c, pos);
            ++pos;
        }
    if (m_Grid) m_Grid->SetFixedCols(int(congeladas.size()));
    SetNumColsVisibles(int(congeladas.size() + visibles.size()));
}

void TGridTable::ReadConfiguration(bool columnas, bool filtros, bool ordenes) {
    if (columnas) {
        m_Config->LoadColsConfiguracion(m_Grid, m_Columnas);
        // Loaded before AjustaColumnasLibres runs at the end, which would otherwise refit the
        // columns the user had sized.
        m_AnchosUsuario = m_Config->LoadAnchosUsuario();
        iAplicarConfiguracion();
    }
    if (ordenes) {
        // Emptied first, so reading the settings a second time does not double the history.
        m_Ordenes.clear();
        m_OrdenActual = -1;
        int actual = -1;
        m_Config->LoadHistoriaOrdenes(this, actual);
        // The saved index is held aside while the list loads and taken over afterwards; an empty
        // history has no current sort.
        m_OrdenActual = m_Ordenes.empty() ? -1 : actual;
        iAplicarOrden();
    }
    if (filtros) {
        m_Filtros.clear();
        m_FiltroActual = -1;
        int actual = -1;
        m_Config->LoadHistoriaFiltros(actual, m_Filtros);
        m_FiltroActual = actual;
        // The sort is already applied at this point, and the widths are fitted later, so a failing
        // filter must not break off the rest of the method.
        try {
            iAplicarFiltro();
        } catch (const std::exception& e) {
            // A saved filter whose comparison no longer reads (its column changed type) must not
            // keep the window from opening: it stays in the history, unapplied.
            m_FiltroActual = -1;
            iAplicarFiltro();
            MessagesMgr->PushMessage(Transport::Translate("No se pudo aplicar el filtro guardado") + ": " + e.what());
        }
        iRefrescaListaFiltros();
    }
    // Fitted to the rows shown, once sorted and filtered.
    if (columnas) AjustaColumnasLibres();
    // Sort and filter are already applied, so the grid is refreshed without reapplying them.
    GridRefresh(false);
}

// Saves column settings, user widths and both histories with their current index, the counterpart
// of what ReadConfiguration loads. The destructor calls it when m_GuardarAlDestruir is set, and
// catches what it may throw.
void TGridTable::WriteConfiguration() {
    TIniFile::TBatch batch(m_Config->GetIni()); // one write of the file
    m_Config->SaveColsConfiguracion(m_Columnas);
    m_Config->SaveAnchosUsuario(m_AnchosUsuario);
    m_Config->SaveHistoriaFiltros(m_FiltroActual, m_Filtros);
    m_Config->SaveHistoriaOrdenes(m_OrdenActual, m_Ordenes);
    batch.End();
}
