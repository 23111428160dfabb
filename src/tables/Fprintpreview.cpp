/*
 * Shows a grid table page by page as it would print, and prints it. Inicializa collects the
 * table's stored design and sizes into a TDatosPagina and builds m_Layout from it; before that,
 * zooming, moving and printing do nothing. Zoom buttons, navigation buttons and keys change
 * m_Layout, and iColoca then places the page's widgets from its result, while MainGridDrawCell
 * paints the cells of the page in view. Imprime follows the same design with a copy of the layout
 * set to the printer's page. ImprimeTabla does this through a window of its own, without touching
 * one already open.
 */
#include "Fprintpreview.h"

#include <algorithm>

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

#include "Comctrls.h"
#include "Configmgr.h"
#include "Gridtable.h"
#include "Menus.h"
#include "Printers.h"
#include "Tcursorsmgr.h"

namespace {

// The result refers to one of the two arguments, so a caller that passes a temporary default has
// to copy it within the same statement.
const TFont& FuenteDe(const std::unique_ptr<TFont>& f, const TFont& defecto) {
    return f ? *f : defecto;
}

// A white or silver panel without a frame.
QFrame* Panel(QWidget* parent, const char* nombre, QColor color) {
    auto* p = new QFrame(parent);
    p->setObjectName(nombre);
    // A plain QFrame doesn't paint the Window colour by itself; without this the panel would show
    // its parent behind it.
    p->setAutoFillBackground(true);
    QPalette pal = p->palette();
    pal.setColor(QPalette::Window, color);
    p->setPalette(pal);
    return p;
}

// A disabled control keeps its colours (the page shows as it prints).
void ColoresActivos(QWidget* w) {
    // Copies the active colours as they are at this moment, so it has to run after any other
    // change to the widget's palette.
    QPalette pal = w->palette();
    for (int r = 0; r < QPalette::NColorRoles; ++r)
        pal.setColor(QPalette::Disabled, QPalette::ColorRole(r), pal.color(QPalette::Active, QPalette::ColorRole(r)));
    w->setPalette(pal);
}

} // namespace

int TMedidorCanvas::Ancho(const TFont& fuente, const std::string& texto) const {
    // Measuring leaves this font set on the canvas, so code that draws on the same canvas
    // afterwards must set its own font again.
    m_Canvas->Font = fuente;
    return m_Canvas->TextWidth(texto);
}

int TMedidorCanvas::Alto(const TFont& fuente, const std::string& texto) const {
    m_Canvas->Font = fuente;
    return m_Canvas->TextHeight(texto);
}

void AplicaPropiedadesMemo(TRichEdit* memo, const TListaProperties& props, float escala) {
    int i = 0;
    // Line i of the text takes entry i of the list. Lines beyond the entries keep their format,
    // and entries beyond the lines are ignored.
    for (QTextBlock b = memo->document()->begin(); b.isValid() && i < int(props.size()); b = b.next(), ++i) {
        const TProperties& p = *props[size_t(i)];
        TFont fuente = FuenteDe(p.FontDatos, FromQFont(memo->font()));
        // Truncated, with 1 as the floor: size 10 at 0.75 gives 7, size 8 at 0.1 gives 1. A stored
        // font is scaled from its stored size on each call, so repeated zooms don't add up their
        // rounding.
        fuente.Size = std::max(1, int(fuente.Size * escala));
        TConfigMgr::FormatoLineaMemo(b, fuente, p.Alineacion);
    }
    memo->moveCursor(QTextCursor::Start);
}

// ---------------------------------------------------------------------------------------------
// The window

TPrintPreview::TPrintPreview(QWidget* owner) : TForm(owner) {
    // Everything is created here empty and without a layout; the sizes and positions of the page
    // come later from iColoca.
    SetCaption("Vista preliminar de la impresión");
    SetPosition(poDesktopCenter);
    SetConstraints(400, 300);
    resize(760, 600);

    Bar_Main = new QWidget(this);
    Bar_Main->setObjectName("Bar_Main");
    auto* barra = new QHBoxLayout(Bar_Main);
    barra->setContentsMargins(2, 2, 2, 2);
    barra->setSpacing(1);
    TB_Normal = iBoton("TB_Normal", "Zoom a la vista actual", -1, "1:1");
    TB_Center = iBoton("TB_Center", "Centrar la página en el tamaño actual de la pantalla", -1, "↔");
    TB_Pantalla = iBoton("TB_Pantalla", "Zoom al tamaño de la página actual", -1, "↕");
    TB_ZoomIn = iBoton("TB_ZoomIn", "Aumentar la vista actual", -1, "+");
    TB_ZoomOut = iBoton("TB_ZoomOut", "Disminuir la vista actual", -1, "−");
    UpDown = new QSpinBox(Bar_Main);
    UpDown->setObjectName("UpDown");
    UpDown->setToolTip("Define el porcentaje del zoom de la izquierda");
    UpDown->setRange(5, 500);
    UpDown->setSingleStep(5);
    UpDown->setValue(5);
    // The step of each zoom click, not the zoom itself: that one lbZoom shows.
    UpDown->setPrefix("± ");
    UpDown->setSuffix(" %");
    UpDown->setFocusPolicy(Qt::ClickFocus);
    lbZoom = new QLabel("100 %", Bar_Main);
    lbZoom->setObjectName("lbZoom");
    lbZoom->setToolTip("Tamaño de la página mostrada respecto de su tamaño real");
    lbZoom->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Room for four digits is reserved, so the buttons beside the label don't shift as the zoom
    // goes from two digits to three or four.
    lbZoom->setMinimumWidth(lbZoom->fontMetrics().horizontalAdvance("0000 %"));
    But_First = iBoton("But_First", "Salto a la primea columna, primera página", QStyle::SP_MediaSkipBackward);
    But_Up = iBoton("But_Up", "Salto a la página anterior", QStyle::SP_ArrowUp);
    But_Down = iBoton("But_Down", "Salto a la página siguiente", QStyle::SP_ArrowDown);
    But_Last = iBoton("But_Last", "Salto a la última página, última columna", QStyle::SP_MediaSkipForward);
    But_FirstCol = iBoton("But_FirstCol", "Salto a la primera columna", QStyle::SP_MediaSeekBackward);
    But_LeftCol = iBoton("But_LeftCol", "Salto a la columna anterior", QStyle::SP_ArrowLeft);
    But_RightCol = iBoton("But_RightCol", "Salto a la siguiente columna", QStyle::SP_ArrowRight);
    But_LastCol = iBoton("But_LastCol", "Salto a la última columna", QStyle::SP_MediaSeekForward);
    But_Print = iBoton("But_Print", "Imprimir", -1, "Imprimir");
    for (QWidget* w : std::initializer_list<QWidget*>{TB_Normal, TB_Center, TB_Pantalla, lbZoom, TB_ZoomIn, TB_ZoomOut,
                                                      UpDown})
        barra->addWidget(w);
    barra->addSpacing(8);
    for (QWidget* w : {But_First, But_Up, But_Down, But_Last, But_FirstCol, But_LeftCol, But_RightCol, But_LastCol})
        barra->addWidget(w);
    barra->addSpacing(8);
    barra->addWidget(But_Print);
    barra->addStretch(1);

    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName("ScrollBox");
    // The area won't size its content, so iColoca has to resize the canvas by hand whenever the
    // page changes size.
    ScrollBox->setWidgetResizable(false);
    auto* lienzo = new QWidget;
    lienzo->setObjectName("Lienzo");
    // setWidget takes ownership of the canvas, which was created without a parent.
    ScrollBox->setWidget(lienzo);
    // The nesting sets the coordinates used in iColoca: the page lies on the canvas, the three
    // panels on the page, and the title, grid and footer on CenterPanel.
    Pagina = Panel(lienzo, "Pagina", Qt::white);
    LeftPanel = Panel(Pagina, "LeftPanel", Qt::white);
    RightPanel = Panel(Pagina, "RightPanel", Qt::white);
    CenterPanel = Panel(Pagina, "CenterPanel", QColor(0xC0, 0xC0, 0xC0));
    LeftPanel->hide();
    RightPanel->hide();
    auto memo = [this](const char* nombre) {
        auto* m = new TRichEdit(CenterPanel);
        m->SetName(nombre);
        m->setReadOnly(true);
        m->setFrameShape(QFrame::NoFrame);
        m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        ColoresActivos(m);
        // A disabled rich edit ignores mouse and keyboard, so the keys are left to the window.
        // ColoresActivos has already run, so the text doesn't turn grey.
        m->setEnabled(false);
        return m;
    };
    RE_Titulo = memo("RE_Titulo");
    RE_PiePagina = memo("RE_PiePagina");
    RE_PiePagina->hide();
    MainGrid = new TStringGrid(CenterPanel);
    MainGrid->SetName("MainGrid");
    MainGrid->setFrameShape(QFrame::NoFrame);
    MainGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MainGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MainGrid->SetFixedCols(0);
    // Beyond the last column the page shows white, title row included.
    for (QWidget* w : MainGrid->findChildren<QWidget*>()) {
        QPalette pal = w->palette();
        for (QPalette::ColorRole rol : {QPalette::Window, QPalette::Button, QPalette::Base})
            pal.setColor(rol, Qt::white);
        w->setPalette(pal);
        // Runs after the white has been set, so the disabled grid shows that white too.
        ColoresActivos(w);
    }
    ColoresActivos(MainGrid);
    MainGrid->setEnabled(false);
    MainGrid->OnDrawCell = [this](QObject*, int col, int row, TRect rect, unsigned) { MainGridDrawCell(col, row, rect); };

    StatusBar = new TStatusBar(this);
    StatusBar->setObjectName("StatusBar");
    StatusBar->SetPanels({200});

    auto* todo = new QVBoxLayout(this);
    todo->setContentsMargins(0, 0, 0, 0);
    todo->setSpacing(0);
    todo->addWidget(Bar_Main);
    todo->addWidget(ScrollBox, 1);
    todo->addWidget(StatusBar);

    connect(TB_Normal, &QToolButton::clicked, this, [this] { Guard([this] { CambiaZoom(TPrintLayout::zmNormal); }); });
    connect(TB_Center, &QToolButton::clicked, this, [this] { Guard([this] { CambiaZoom(TPrintLayout::zmAncho); }); });
    connect(TB_Pantalla, &QToolButton::clicked, this,
            [this] { Guard([this] { CambiaZoom(TPrintLayout::zmPantalla); }); });
    connect(TB_ZoomIn, &QToolButton::clicked, this, [this] { Guard([this] { TB_ZoomInClick(); }); });
    connect(TB_ZoomOut, &QToolButton::clicked, this, [this] { Guard([this] { TB_ZoomOutClick(); }); });
    // The buttons send the same codes as the keyboard, so both go through FormKeyDown. Note the
    // vertical arrows: up and down jump to the first and last column, while changing page is left
    // to Page Up and Page Down.
    const std::pair<QToolButton*, int> teclas[] = {{But_First, VK_HOME},   {But_Up, VK_PRIOR},      {But_Down, VK_NEXT},
                                                   {But_Last, VK_END},     {But_FirstCol, VK_UP},   {But_LeftCol, VK_LEFT},
                                                   {But_RightCol, VK_RIGHT}, {But_LastCol, VK_DOWN}};
    for (const auto& [boton, tecla] : teclas)
        connect(boton, &QToolButton::clicked, this, [this, t = tecla] { Guard([this, t] { FormKeyDown(t); }); });
    connect(But_Print, &QToolButton::clicked, this, [this] { Guard([this] { But_PrintClick(); }); });
    connect(UpDown, &QSpinBox::valueChanged, this, [this](int v) {
        // There is no layout before Inicializa, which passes on the value the box has by then.
        if (m_Layout) m_Layout->SetPaso(v);
    });
    // Lets the window itself hold the focus; the bar's buttons refuse it, so the keys go on
    // reaching keyPressEvent after a click on them.
    setFocusPolicy(Qt::StrongFocus);
}

TPrintPreview::~TPrintPreview() = default;

QToolButton* TPrintPreview::iBoton(const char* nombre, const char* hint, int icono, const char* texto) {
    auto* b = new QToolButton(Bar_Main);
    b->setObjectName(nombre);
    b->setToolTip(QString::fromUtf8(hint));
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    // A negative icon number means a button with text only; the standard icons start at 0.
    if (icono >= 0) b->setIcon(style()->standardIcon(QStyle::StandardPixmap(icono)));
    if (texto) b->setText(QString::fromUtf8(texto));
    b->setMinimumWidth(24);
    return b;
}

void TPrintPreview::Inicializa(TGridTable* table) {
    if (!table) return;
    // Can run again for another table: the settings, the designs and the layout are all taken anew
    // from it.
    m_Table = table;
    m_ConfigMgr = table->GetGestorConfiguracion();
    TStringGrid* origen = table->GetGrid();
    TDatosPagina datos;
    // Falls back to 96 dots per inch when the screen reports none.
    datos.Ppp = logicalDpiY() > 0 ? logicalDpiY() : 96;
    datos.Opciones = TOpcionesPagina::Leer(
        [this](const std::string& clave, int defecto) { return m_ConfigMgr->IntegerFromINI(clave, defecto); });

    // Title and footer as stored.
    m_ConfigMgr->LoadMemoProperties(RE_Titulo, m_TitleProps);
    m_ConfigMgr->LoadMemoProperties(RE_PiePagina, m_FooterProps);
    // As in the editor, the entry of the first line carries the height of the whole part. With no
    // entries the height of the widget stands in.
    datos.AltoTitulo = m_TitleProps.empty() ? RE_Titulo->height() : m_TitleProps.front()->Extra;
    datos.AltoPie = m_FooterProps.empty() ? RE_PiePagina->height() : m_FooterProps.front()->Extra;

    // The grid as the table's grid shows it, with the columns' print design.
    m_FuenteRejilla = origen->Font();
    MainGrid->SetFont(origen->Font());
    MainGrid->SetOptions(origen->Options());
    MainGrid->SetGridLineWidth(origen->GridLineWidth());
    MainGrid->LineColor = origen->LineColor;
    m_ConfigMgr->LoadGridPrintProperties(table, MainGrid, m_GridProps);
    // One width per design, in the same order, so a column number from the layout also indexes
    // m_GridProps.
    for (const auto& p : m_GridProps) datos.AnchosColumna.push_back(p->Ancho);
    datos.Filas = int(table->GetNumFilasVisibles());
    // All data rows share the default height; only the title row has its own, taken from row 0 of
    // the table's grid.
    datos.AltoFila = origen->DefaultRowHeight();
    datos.AltoFilaTitulo = origen->RowHeights(0);
    datos.AnchoLinea = origen->GridLineWidth();
    datos.RejillaVerticales = MainGrid->Options() & goVertLine;
    datos.RejillaHorizontales = MainGrid->Options() & goHorzLine;

    // As wide as the window holding the table's grid (without one, as designed).
    if (QWidget* padre = origen->parentWidget()) resize(std::max(padre->width(), minimumWidth()), height());
    // Must come before the height of ScrollBox is read below, since it makes the window's layout
    // apply the new size at once.
    iVentana();
    datos.AnchoForm = width();
    datos.AnchoCliente = width();
    datos.AltoUtil = ScrollBox->height();
    m_Layout = std::make_unique<TPrintLayout>(datos);
    m_Layout->SetPaso(UpDown->value());
    iColoca();
}

void TPrintPreview::iVentana() {
    // Without this ScrollBox could still report the height from before a pending change.
    if (layout()) layout()->activate();
    if (m_Layout) m_Layout->SetVentana(width(), width(), ScrollBox->height());
}

void TPrintPreview::resizeEvent(QResizeEvent* event) {
    TForm::resizeEvent(event);
    // Only the layout learns the new size; the page keeps its place until the next iColoca.
    iVentana();
}

void TPrintPreview::iColoca() {
    if (!m_Layout) return;
    // The rectangles are in page coordinates. The title, grid and footer lie on CenterPanel, so
    // their tops are taken relative to Centro.Top below: a footer at 700 with the centre at 40
    // goes to 660.
    const TDisposicion& d = m_Layout->Disposicion();
    const int interiorH = std::max(0, d.Alto - 2 * d.Borde);
    Pagina->setGeometry(m_Layout->PaginaLeft(), 10, d.Ancho, d.Alto);
    Pagina->setFrameShape(QFrame::Box);
    Pagina->setLineWidth(1);
    // The canvas is at least as wide as the view, so a narrow page doesn't shrink it. In a view of
    // 740, a page 600 wide placed at 10 leaves it at 740, and one 900 wide makes it 920 and brings
    // up scrolling. The height leaves 10 above and below.
    ScrollBox->widget()->resize(std::max(ScrollBox->viewport()->width(), m_Layout->PaginaLeft() + d.Ancho + 10),
                                d.Alto + 20);
    LeftPanel->setVisible(d.IzquierdaVisible);
    LeftPanel->setGeometry(d.Borde, d.Borde, d.AnchoIzquierda, interiorH);
    RightPanel->setVisible(d.DerechaVisible);
    RightPanel->setGeometry(d.Centro.Right, d.Borde, d.AnchoDerecha, interiorH);
    CenterPanel->setGeometry(d.Centro.Left, d.Centro.Top, d.Centro.Right - d.Centro.Left, d.Centro.Bottom - d.Centro.Top);
    const int cw = d.Centro.Right - d.Centro.Left;
    RE_Titulo->setVisible(d.TituloVisible);
    RE_Titulo->setGeometry(0, 0, cw, d.Titulo.Bottom - d.Titulo.Top);
    RE_PiePagina->setVisible(d.PieVisible);
    RE_PiePagina->setGeometry(0, d.Pie.Top - d.Centro.Top, cw, d.Pie.Bottom - d.Pie.Top);
    MainGrid->setGeometry(0, d.Rejilla.Top - d.Centro.Top, cw, d.Rejilla.Bottom - d.Rejilla.Top);
    // Applied again on each placing because the font sizes follow the zoom.
    AplicaPropiedadesMemo(RE_Titulo, m_TitleProps, m_Layout->ScaleX());
    AplicaPropiedadesMemo(RE_PiePagina, m_FooterProps, m_Layout->ScaleX());

    // Only the four line options are replaced with what the layout decides; the rest keep the
    // table's own settings.
    unsigned opciones = MainGrid->Options() & ~(goVertLine | goHorzLine | goFixedVertLine | goFixedHorzLine);
    if (d.LineasVerticales) opciones |= goVertLine | goFixedVertLine;
    if (d.LineasHorizontales) opciones |= goHorzLine | goFixedHorzLine;
    MainGrid->SetOptions(opciones);
    // Only the columns and rows of the page in view, with the title row as row 0. The counts come
    // first, since the sizes below are set by index.
    MainGrid->SetColCount(int(d.Columnas.size()));
    MainGrid->SetRowCount(int(d.Filas.size()));
    for (size_t c = 0; c < d.Columnas.size(); ++c) MainGrid->SetColWidths(int(c), d.Columnas[c]);
    for (size_t r = 0; r < d.Filas.size(); ++r) MainGrid->SetRowHeights(int(r), d.Filas[r]);
    MainGrid->Refresh();

    // The layout decides which moves are possible from here, and a button without one is disabled.
    const TEstadoNavegacion e = m_Layout->Estado();
    But_RightCol->setEnabled(e.RightCol);
    But_LastCol->setEnabled(e.LastCol);
    But_LeftCol->setEnabled(e.LeftCol);
    But_FirstCol->setEnabled(e.FirstCol);
    But_Up->setEnabled(e.Up);
    But_First->setEnabled(e.First);
    But_Down->setEnabled(e.Down);
    But_Last->setEnabled(e.Last);
    StatusBar->SetPanelText(0, m_Layout->TextoEstado());
    lbZoom->setText(ToQ(m_Layout->TextoZoom()));
}

void TPrintPreview::CambiaZoom(int modo) {
    if (!m_Layout) return;
    // The layout must know the present size of the window before it works out a zoom that depends
    // on it.
    iVentana();
    // The widgets are placed again only when the layout reports a change.
    if (m_Layout->CambiaZoom(modo)) iColoca();
}

void TPrintPreview::iZoomPaso(bool mas) {
    if (!m_Layout) return;
    // As in CambiaZoom, the window's size goes in before the step is worked out.
    iVentana();
    if (mas) m_Layout->ZoomMas();
    else m_Layout->ZoomMenos();
    iColoca();
    // The button pressed stays offered while it can act; the other one always is.
    (mas ? TB_ZoomIn : TB_ZoomOut)->setEnabled(mas ? m_Layout->PuedeAumentar() : m_Layout->PuedeDisminuir());
    (mas ? TB_ZoomOut : TB_ZoomIn)->setEnabled(true);
}

void TPrintPreview::FormKeyDown(int tecla) {
    if (!m_Table || !m_Layout) return;
    // Shared by buttons and keyboard. When Navega returns false the page stays as it is and
    // nothing is placed again.
    if (m_Layout->Navega(tecla)) iColoca();
}

void TPrintPreview::keyPressEvent(QKeyEvent* event) {
    static const std::pair<int, int> teclas[] = {{Qt::Key_PageUp, VK_PRIOR}, {Qt::Key_PageDown, VK_NEXT},
                                                 {Qt::Key_End, VK_END},      {Qt::Key_Home, VK_HOME},
                                                 {Qt::Key_Left, VK_LEFT},    {Qt::Key_Up, VK_UP},
                                                 {Qt::Key_Right, VK_RIGHT},  {Qt::Key_Down, VK_DOWN}};
    for (const auto& [qt, vk] : teclas)
        if (event->key() == qt) {
            Guard([this, t = vk] { FormKeyDown(t); });
            return;
        }
    // Other keys go to the form, which keeps its usual handling of them.
    TForm::keyPressEvent(event);
}

void TPrintPreview::MainGridDrawCell(int col, int row, const TRect& rect) {
    if (!m_Table || !m_Layout) return;
    // The grid holds only the page's columns, so col counts from the page's first one: with
    // ColStart 4, col 2 is column 6 of the table.
    const int c = m_Layout->ColStart() + col;
    if (c < 0 || c >= int(m_GridProps.size())) return;
    const TProperties& p = *m_GridProps[size_t(c)];
    TCanvas* canvas = MainGrid->Canvas();
    std::string texto;
    int imagen = -1;
    if (row == 0) {
        texto = m_Table->GetDisplayLabel(unsigned(c));
        canvas->Font = m_Layout->Escalada(FuenteDe(p.FontTitulo, m_FuenteRejilla));
        canvas->Brush.Color = p.FondoTitulo;
    } else {
        // Row 0 repeats the titles on each page, hence the - 1: with RowStart 50, grid row 3 shows
        // data row 52.
        const int fila = m_Layout->RowStart() + row - 1;
        if (fila >= 0 && fila < int(m_Table->GetNumFilasVisibles())) {
            texto = m_Table->GetDato(unsigned(fila), unsigned(c));
            imagen = m_Table->GetImageIndex(unsigned(fila), unsigned(c));
        }
        canvas->Font = m_Layout->Escalada(FuenteDe(p.FontDatos, m_FuenteRejilla));
        canvas->Brush.Color = p.Fondo;
    }
    canvas->Brush.Clear = false;
    // The whole cell is painted first, because the text is then drawn in a rectangle of its own
    // that may not cover it.
    canvas->FillRect(rect);
    // An image reserves 18 pixels for itself; without one the text has the full cell.
    const TRect t = TPrintLayout::PosicionTexto(rect, p.Alineacion, canvas->TextWidth(texto), imagen >= 0 ? 18 : 0);
    canvas->SetTextAlign(0);
    canvas->TextRect(t, t.Left, t.Top + m_Layout->UnitY(), texto);
    QPixmap pixmap;
    if (imagen >= 0 && m_Table->GetListaImagenes() && m_Table->GetListaImagenes()->GetBitmap(imagen, pixmap) &&
        canvas->Painter()) {
        const int alto = rect.Bottom - rect.Top;
        // The image's width follows the zoom while its height fills the cell: 17 high at scale 0.5
        // gives (17 + 1) * 0.5 = 9 wide.
        const int ancho = int((alto + 1) * m_Layout->ScaleX());
        canvas->Painter()->drawPixmap(QRect(rect.Left, rect.Top, ancho, alto), pixmap);
    }
}

// ---------------------------------------------------------------------------------------------
// Printing

void TPrintPreview::But_PrintClick() {
    if (m_Table) ImprimeTabla(this, m_Table);
}

void TPrintPreview::ImprimeTabla(QWidget* owner, TGridTable* table) {
    // A separate window does the printing, so the one on screen keeps its page and zoom, and the
    // design is read again from the settings. With a null table Inicializa builds no layout and
    // Imprime returns at once.
    auto* copia = TForm::Create<TPrintPreview>(owner);
    try {
        copia->Inicializa(table);
        copia->Imprime();
    } catch (...) {
        // The copy is released on both ways out, and the error still reaches the caller.
        copia->Free();
        throw;
    }
    copia->Free();
}

void TPrintPreview::Imprime() {
    if (!m_Table || !m_Layout) return;
    TCursorsMgr cursor(crHourGlass);
    TPrinter* impresora = Printer();
    const TOpcionesPagina& opciones = m_Layout->Datos().Opciones;
    // Set before the page size is read below, since the printer's width and height depend on the
    // orientation.
    impresora->SetOrientation(opciones.Orientacion == 1 ? poLandscape : poPortrait);
    // The pages at the printer's size; the page shown stays as it is.
    TPrintLayout layout(*m_Layout);
    layout.SetPapel(impresora->PageWidth(), impresora->PageHeight());
    layout.AplicaZoom(TPrintLayout::zmImpresora);
    impresora->Title = m_Table->GetTituloImpresion();
    impresora->BeginDoc();
    try {
        TCanvas* canvas = impresora->Canvas();
        canvas->SetTextAlign(0);
        for (const TPaginaImpresa& pagina : layout.OrdenImpresion()) {
            // BeginDoc has already opened the first page, so NewPage is for the later ones. Each
            // page gets its number just before it is left: with three pages, 1 and 2 are written
            // here and 3 after the loop.
            if (pagina.Numero > 1) {
                iImprimeNumero(canvas, layout, pagina.Numero - 1);
                impresora->NewPage();
            }
            // Moves the copied layout to this page; DisposicionImpresa, ColStart and RowStart are
            // read after it for that reason.
            layout.MuestraPagina(unsigned(pagina.FilaPagina), unsigned(pagina.ColPagina));
            const TDisposicion d = layout.DisposicionImpresa(pagina);
            if (pagina.Titulo) iImprimeMemo(canvas, layout, RE_Titulo, m_TitleProps, d.Titulo);
            const int primera = layout.ColStart(), s = layout.RowStart();
            const int ultimaFila = int(d.Filas.size()) - 1;
            for (int c = 0; c < int(d.Columnas.size()); ++c) {
                const unsigned col = unsigned(primera + c);
                // Column numbers past the loaded designs have nothing to print.
                if (col >= m_GridProps.size()) break;
                const TProperties& p = *m_GridProps[col];
                // Each column prints its title first, from row 0 of the arrangement, and then its
                // cells downwards.
                iImprimeCelda(canvas, layout, d, d.Celda(c, 0), m_Table->GetDisplayLabel(col), true, -1, p, false);
                for (int j = 1; j <= ultimaFila; ++j) {
                    // Row 0 is the title, so with s at 40 the first cell, j = 1, shows data row
                    // 40. The next check ends the column on a page that has more rows than data
                    // left.
                    const unsigned fila = unsigned(s + j - 1);
                    if (fila >= m_Table->GetNumFilasVisibles()) break;
                    iImprimeCelda(canvas, layout, d, d.Celda(c, j), m_Table->GetDato(fila, col), false,
                                  m_Table->GetImageIndex(fila, col), p, j == ultimaFila);
                }
            }
            if (pagina.Pie) iImprimeMemo(canvas, layout, RE_PiePagina, m_FooterProps, d.Pie);
        }
        // The last page has no following one to trigger its number.
        iImprimeNumero(canvas, layout, layout.TotalPaginas());
        impresora->EndDoc();
    } catch (...) {
        // The job is cancelled rather than sent half done, and the error goes on to ImprimeTabla,
        // which frees the window.
        impresora->Abort();
        throw;
    }
}

void TPrintPreview::iImprimeMemo(TCanvas* canvas, const TPrintLayout& layout, TRichEdit* memo,
                                 const TListaProperties& props, const TRect& rect) {
    // The text comes from the rich edit but the fonts from the stored design, because iColoca has
    // scaled those in the document to the zoom on screen.
    std::vector<std::string> lineas = memo->Lines();
    std::vector<TFont> fuentes;
    std::vector<int> alineaciones;
    const TFont defecto = FromQFont(memo->font());
    for (const auto& p : props) {
        fuentes.push_back(FuenteDe(p->FontDatos, defecto));
        alineaciones.push_back(p->Alineacion);
    }
    TMedidorCanvas medidor(canvas);
    for (const TLineaMemo& l : TPrintLayout::LineasMemo(medidor, rect, lineas, fuentes, alineaciones)) {
        // A line whose strip has no height left isn't drawn.
        if (l.Franja.Bottom <= l.Franja.Top) continue;
        canvas->Font = l.Fuente;
        canvas->Brush.Clear = true;
        canvas->TextRect(l.Franja, l.X, l.Franja.Top + layout.UnitY(), l.Texto);
    }
}

void TPrintPreview::iImprimeCelda(TCanvas* canvas, const TPrintLayout& layout, const TDisposicion& d, TRect r,
                                  const std::string& texto, bool titulo, int imagen, const TProperties& p, bool ultima) {
    // The stored fonts are used at their full size, unlike on screen, where MainGridDrawCell
    // passes them through Escalada.
    canvas->Font = titulo ? FuenteDe(p.FontTitulo, m_FuenteRejilla) : FuenteDe(p.FontDatos, m_FuenteRejilla);
    canvas->Pen.Color = 0;
    // Lines thicken with the printer's scale but never vanish: a scale of 6.25 gives 6, one of 0.5
    // gives 1.
    canvas->Pen.Width = std::max(1, int(layout.ScaleX()));
    canvas->Brush.Color = 0xFFFFFF;
    // A title gets a full frame whatever the line options say; the other cells draw only the lines
    // that are switched on.
    if (titulo) {
        canvas->Brush.Clear = true;
        canvas->Rectangle(r);
    } else {
        auto linea = [canvas](int x1, int y1, int x2, int y2) {
            canvas->MoveTo(x1, y1);
            canvas->LineTo(x2, y2);
        };
        if (d.LineasVerticales) {
            linea(r.Left, r.Top, r.Left, r.Bottom);
            linea(r.Right, r.Top, r.Right, r.Bottom);
        }
        if (d.LineasHorizontales) {
            linea(r.Left, r.Top, r.Right, r.Top);
            linea(r.Left, r.Bottom, r.Right, r.Bottom);
        }
        // With vertical lines alone the columns would end open, so the last row of the page closes
        // them with a bottom line.
        if (ultima && d.LineasVerticales && !d.LineasHorizontales) linea(r.Left, r.Bottom, r.Right, r.Bottom);
    }
    const int ux = layout.UnitX(), uy = layout.UnitY();
    // Inset by one unit on each side so that the background painted with the text doesn't cover
    // the lines. The max keeps a tiny cell from turning inside out: from 100 to 110 with a unit of
    // 8, both edges end at 108.
    TRect t{r.Left + ux, r.Top + uy, std::max(r.Left + ux, r.Right - ux), std::max(r.Top + uy, r.Bottom - uy)};
    // The 18 pixels kept for an image on screen, in printer units: at scale 6 they are 108. The
    // image below is drawn exactly that wide.
    const int margenImagen = imagen >= 0 ? int(18 * layout.ScaleX()) : 0;
    // The brush was clear for the frame; it has to be opaque again for the cell's background.
    canvas->Brush.Clear = false;
    canvas->Brush.Color = titulo ? p.FondoTitulo : p.Fondo;
    const TRect pos = TPrintLayout::PosicionTexto(t, p.Alineacion, canvas->TextWidth(texto), margenImagen);
    canvas->TextRect(t, pos.Left + 2, t.Top + uy, texto);
    QPixmap pixmap;
    if (imagen >= 0 && m_Table->GetListaImagenes() && m_Table->GetListaImagenes()->GetBitmap(imagen, pixmap) &&
        canvas->Painter())
        canvas->Painter()->drawPixmap(QRect(r.Left, t.Top, margenImagen, t.Bottom - t.Top), pixmap);
}

void TPrintPreview::iImprimeNumero(TCanvas* canvas, const TPrintLayout& layout, int k) {
    // Page numbers are optional, so the callers don't check and this returns with nothing drawn.
    if (!layout.Datos().Opciones.NumeroPagina) return;
    const std::string texto =
        Transport::Translate("Página ") + std::to_string(k) + "/" + std::to_string(layout.TotalPaginas());
    canvas->Font = m_FuenteRejilla;
    TMedidorCanvas medidor(canvas);
    int x = 0;
    // TiraNumero gives the strip for the number and sets x to where the text starts in it.
    const TRect tira = layout.TiraNumero(medidor, m_FuenteRejilla, texto, x);
    // Set again because measuring goes through the same canvas and changes its font.
    canvas->Font = m_FuenteRejilla;
    canvas->Brush.Clear = true;
    canvas->TextRect(tira, x, tira.Top + layout.UnitY(), texto);
}
