/*
 * Runs a chart window whose series can be added, restyled, zoomed, listed, printed and removed.
 * m_Modelo owns the data by slot and m_Qt holds the Qt series of the same slot, so one number
 * names a series in model, chart and menu. A new series goes through iAddSerie, iCrearSerieQt and
 * iPuntosSerieQt, which has iActualizarEjes and iMarcas set ranges and marks; ActivaHerramientas
 * then makes it active. Qt draws lines and points, while TVistaGrafica has the bars painted by
 * iPintarBarras, with the width from SetCustomBarsWidth.
 */
#include "Fgraficas.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFontMetricsF>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QScatterSeries>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include "Configmgr.h"
#include "Frmprinterchoice.h"
#include "Grids.h"
#include "Menus.h"
#include "Printers.h"
#include "Translate.h"

using Transport::Translate;

namespace {

// The glyphs of the tool buttons, drawn here.
QIcon Glifo(const char* cual) {
    // The coordinates below are written for this 18 by 18 square, the icon size the tool bar is
    // given. The transparent fill is needed because a new pixmap starts with undefined contents.
    QPixmap image(18, 18);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor tinta(0x30, 0x30, 0x30);
    p.setPen(QPen(tinta, 1.6));
    const std::string c = cual;
    if (c == "in" || c == "out") {
        p.drawEllipse(QRectF(2, 2, 10, 10));
        p.drawLine(QPointF(11, 11), QPointF(16, 16));
        p.drawLine(QPointF(4.5, 7), QPointF(9.5, 7));
        if (c == "in") p.drawLine(QPointF(7, 4.5), QPointF(7, 9.5));
    } else if (c == "centro") {
        p.drawRect(QRectF(2.5, 2.5, 13, 13));
        p.drawLine(QPointF(9, 5), QPointF(9, 13));
        p.drawLine(QPointF(5, 9), QPointF(13, 9));
    } else if (c == "y") {
        p.drawLine(QPointF(4, 2), QPointF(4, 16));
        p.drawLine(QPointF(1.5, 5), QPointF(4, 2));
        p.drawLine(QPointF(6.5, 5), QPointF(4, 2));
        p.drawLine(QPointF(8, 8), QPointF(16, 8));
    } else if (c == "x") {
        p.drawLine(QPointF(2, 14), QPointF(16, 14));
        p.drawLine(QPointF(13, 11.5), QPointF(16, 14));
        p.drawLine(QPointF(13, 16.5), QPointF(16, 14));
        p.drawLine(QPointF(8, 3), QPointF(8, 11));
    } else if (c == "tabla") {
        p.drawRect(QRectF(2.5, 2.5, 13, 13));
        p.drawLine(QPointF(9, 2.5), QPointF(9, 15.5));
        for (double y : {6.5, 10.0}) p.drawLine(QPointF(2.5, y), QPointF(15.5, y));
    } else if (c == "opciones") {
        for (double y : {4.0, 9.0, 14.0}) p.drawLine(QPointF(3, y), QPointF(15, y));
    } else {
        // Reached by "print" and by a name that matches none of the above, so a mistyped glyph
        // name shows as a printer.
        p.drawRect(QRectF(4.5, 1.5, 9, 5));
        p.drawRect(QRectF(2.5, 6.5, 13, 7));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 11.5, 9, 5));
    }
    return QIcon(image);
}

QToolButton* Boton(QToolBar* barra, const char* nombre, const char* glifo, const char* hint) {
    auto* b = new QToolButton(barra);
    b->setObjectName(nombre);
    b->setIcon(Glifo(glifo));
    b->setAutoRaise(true);
    SetControlHint(b, hint);
    barra->addWidget(b);
    return b;
}

} // namespace

// The value table of the active series, read from the series as the grid asks (a series may
// hold hundreds of thousands of points).
class TTablaValoresModel : public TStringGridModel {
public:
    using TStringGridModel::TStringGridModel;
    // Keeps a bare pointer and copies nothing, so the series must stay alive while it is shown;
    // null empties the table. The row count has one more for the heading: 3 points give 4 rows, no
    // series gives 1.
    void Mostrar(const TSerieGrafica* serie) {
        m_Serie = serie;
        SetCounts(2, serie ? int(serie->Puntos.size()) + 1 : 1);
        Changed();
    }
    std::string Title(int col) const override {
        if (!m_Serie) return {};
        return col == 0 ? m_Serie->TituloEjeX : m_Serie->Titulo;
    }
    std::string Text(int col, int fila) const override {
        // Row 0 is the first point here, as the headings come from Title. A row outside the points
        // gives an empty text instead of reading past the vector.
        if (!m_Serie || fila < 0 || fila >= int(m_Serie->Puntos.size())) return {};
        const TPuntoSerie& p = m_Serie->Puntos[size_t(fila)];
        if (col == 0) return p.Etiqueta.empty() ? m_Serie->XValueToText(p.X) : p.Etiqueta;
        return m_Serie->YValueToText(p.Y);
    }

private:
    const TSerieGrafica* m_Serie = nullptr;
};

// The chart view: it draws the bars at their X values, finds a clicked bar, keeps the bar width
// with the size and opens the chart's menu.
class TVistaGrafica : public QChartView {
public:
    TVistaGrafica(QChart* chart, TGraficas* ventana) : QChartView(chart, ventana), m_Ventana(ventana) {
        setRenderHint(QPainter::Antialiasing);
    }

protected:
    // Under the chart's items: its background, then the bars, so that lines and points of
    // other series stay in sight over the bars.
    void drawBackground(QPainter* painter, const QRectF& rect) override {
        QChartView::drawBackground(painter, rect);
        // Painted here because the chart's own backgrounds are turned off in the constructor: as
        // chart items they would lie over the bars.
        painter->fillRect(chart()->geometry(), m_Ventana->m_Fondo);
        m_Ventana->iPintarBarras(painter);
    }
    void mousePressEvent(QMouseEvent* event) override {
        // Bars are not Qt items and send no click signal of their own, so they are looked for by
        // position before the press can start a zoom. Slot 0 is a valid answer and -1 means no
        // bar.
        const int barra = m_Ventana->iBarraEn(mapToScene(event->position().toPoint()));
        if (barra >= 0) {
            TApplication::Guard([&] { m_Ventana->ChartClickSeries(barra); });
            event->accept();
            return;
        }
        // A left press inside the plot may start a zoom rectangle.
        m_Origen = event->position().toPoint();
        m_Arrastre = event->button() == Qt::LeftButton &&
                     chart()->plotArea().contains(chart()->mapFromScene(mapToScene(m_Origen)));
        QChartView::mousePressEvent(event);
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        const QPoint p = event->position().toPoint();
        // Below the system's drag distance the movement still counts as a click, so a slight
        // tremble of the hand does not zoom. The band is made at the first real drag and belongs
        // to the viewport, which deletes it.
        if (m_Arrastre && (p - m_Origen).manhattanLength() >= QApplication::startDragDistance()) {
            if (!m_Banda) m_Banda = new QRubberBand(QRubberBand::Rectangle, viewport());
            m_Banda->setGeometry(QRect(m_Origen, p).normalized());
            m_Banda->show();
            event->accept();
            return;
        }
        QChartView::mouseMoveEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // A visible band proves that the drag went far enough; m_Arrastre alone just tells that
        // the button went down inside the plot.
        const bool banda = m_Arrastre && m_Banda && m_Banda->isVisible();
        m_Arrastre = false;
        if (!banda) {
            QChartView::mouseReleaseEvent(event);
            return;
        }
        m_Banda->hide();
        event->accept();
        const QPoint fin = event->position().toPoint();
        TApplication::Guard([&] {
            // From top-left to bottom-right: zoom into it; any other way: undo the zoom.
            if (fin.x() > m_Origen.x() && fin.y() > m_Origen.y()) {
                // Both corners are turned from view to chart coordinates, the ones QChart::zoomIn
                // expects. Pressed at (100, 100), a release at (200, 180) gets here, while one at
                // (60, 180) undoes the zoom, since both directions must grow.
                const QPointF a = chart()->mapFromScene(mapToScene(m_Origen));
                const QPointF b = chart()->mapFromScene(mapToScene(fin));
                m_Ventana->ChartZoomRect(FromQRect(QRectF(a, b).toRect()));
            } else {
                m_Ventana->ChartUndoZoom();
            }
        });
    }
    void resizeEvent(QResizeEvent* event) override {
        QChartView::resizeEvent(event);
        TApplication::Guard([this] { m_Ventana->SetCustomBarsWidth(); });
    }
    void contextMenuEvent(QContextMenuEvent* event) override {
        m_Ventana->PopupMenu->Popup(event->globalPos().x(), event->globalPos().y());
        event->accept();
    }

private:
    TGraficas* m_Ventana;
    QPoint m_Origen;
    bool m_Arrastre = false;
    QRubberBand* m_Banda = nullptr;
};

TGraficas::TGraficas(QWidget* owner, TGridTable* table) : TForm(owner), m_Table(table) {
    SetCaption("Gráficas de líneas");
    SetPosition(poScreenCenter);
    SetConstraints(350, 300);
    SetBorderWidth(2);
    resize(640, 440);

    // The actions and the menus that show them.
    auto accion = [this](const char* nombre, const char* caption, bool marcada, bool activa) {
        auto* a = new TAction(this);
        a->setObjectName(nombre);
        a->Caption = caption;
        a->Checked = marcada;
        a->Enabled = activa;
        return a;
    };
    // The four actions that concern series start disabled, and iHerramientas enables them with the
    // first series. Act_SiempreVisible concerns the window itself and is usable from the start.
    Act_MostrarTitulos = accion("Act_MostrarTitulos", "Mostrar &títulos de series", true, false);
    Act_MostrarDatosX = accion("Act_MostrarDatosX", "Mostrar datos en el eje X", true, false);
    Act_MostrarDatosX->Hint = "Indica si se han de mostrar los puntos correspondientes al eje X";
    Act_MostrarPuntos = accion("Act_MostrarPuntos", "Mostrar &puntos graficados", false, false);
    Act_EliminarTodo = accion("Act_EliminarTodo", "&Eliminar todas las series", false, false);
    Act_SiempreVisible = accion("Act_SiempreVisible", "Ventana siempre &visible", false, true);
    for (TAction* a : {Act_MostrarTitulos, Act_MostrarDatosX, Act_MostrarPuntos, Act_SiempreVisible})
        a->OnExecute = [this, a](QObject*) { iToggle(a); };
    Act_EliminarTodo->OnExecute = [this](QObject*) { Act_EliminarTodoExecute(); };

    // An item with an action takes the action's caption, which is why the calls below pass an
    // empty text for those.
    auto item = [](TMenuItem* padre, const char* caption, TAction* a = nullptr) {
        auto* i = new TMenuItem(padre);
        i->Caption = a ? a->Caption : caption;
        i->Action = a;
        padre->Add(i);
        return i;
    };
    MainMenu1 = new TMainMenu(this);
    TMenuItem* opciones = item(MainMenu1->Items(), "&Opciones");
    item(opciones, "", Act_MostrarTitulos);
    item(opciones, "", Act_MostrarDatosX);
    item(opciones, "", Act_MostrarPuntos);
    item(opciones, "-");
    item(opciones, "", Act_EliminarTodo);
    item(opciones, "-");
    item(opciones, "", Act_SiempreVisible);
    item(opciones, "-");
    item(opciones, "Vista preliminar de impresión")->OnClick = [this](QObject*) { VistaPreliminar(); };
    item(opciones, "Configuración de la impresión")->OnClick = [this](QObject*) { TPrinterChoice::Execute(this); };
    item(opciones, "-");
    item(opciones, "&Cerrar")->OnClick = [this](QObject*) { Close(); };
    PopupMenu = new TPopupMenu(this);
    item(PopupMenu->Items(), "", Act_MostrarTitulos);
    item(PopupMenu->Items(), "", Act_MostrarPuntos);
    item(PopupMenu->Items(), "", Act_SiempreVisible);
    item(PopupMenu->Items(), "-");
    item(PopupMenu->Items(), "", Act_EliminarTodo);
    item(PopupMenu->Items(), "-");
    PpM_DeshacerZoom = item(PopupMenu->Items(), "Deshacer el zoom");
    PpM_DeshacerZoom->OnClick = [this](QObject*) { ChartUndoZoom(); };
    PopupMenu->OnPopup = [this](QObject*) { iRefrescarMenus(); };
    Popup_Series = new TPopupMenu(this);
    // These entries work on m_Activa, not on a series of their own: ChartClickSeries makes the
    // clicked series active before it opens the menu. The entries that remove a series are added
    // later by ActivaHerramientas.
    PpM_ABarras = item(Popup_Series->Items(), "Cambia serie a barras");
    PpM_ALineas = item(Popup_Series->Items(), "Cambia serie a líneas");
    PpM_APuntos = item(Popup_Series->Items(), "Cambia serie a puntos");
    item(Popup_Series->Items(), "-");
    MI_MostrarEscalera = item(Popup_Series->Items(), "Mostrar en forma escalonada");
    item(Popup_Series->Items(), "-");
    PpM_ABarras->OnClick = [this](QObject*) { CambiaEstiloSerie(m_Activa, tsBarra); };
    PpM_ALineas->OnClick = [this](QObject*) { CambiaEstiloSerie(m_Activa, tsLinea); };
    PpM_APuntos->OnClick = [this](QObject*) { CambiaEstiloSerie(m_Activa, tsPunto); };
    MI_MostrarEscalera->OnClick = [this](QObject*) { MI_MostrarEscaleraClick(); };
    // The value table's own menu: no control shows it.
    Popup_Datos = new TPopupMenu(this);
    item(Popup_Datos->Items(), "Ocultar tabla")->OnClick = [this](QObject*) { MI_OcultartablaClick(); };

    // Tool bar.
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName("ToolBar");
    ToolBar->setIconSize(QSize(18, 18));
    TB_ZoomIn = Boton(ToolBar, "TB_ZoomIn", "in", "Incrementar la vista (5%)");
    TB_ZoomOut = Boton(ToolBar, "TB_ZoomOut", "out", "Disminuir la vista (-5%)");
    TB_CenterGraf = Boton(ToolBar, "TB_CenterGraf", "centro", "Centrar todas las series");
    TB_MaxXValue = Boton(ToolBar, "TB_MaxXValue", "y", "Ir al punto máximo del eje Y");
    TB_MinYValue = Boton(ToolBar, "TB_MinYValue", "x", "Ir al punto mínimo del eje X");
    ToolBar->addSeparator();
    TB_MuestraValores = Boton(ToolBar, "TB_MuestraValores", "tabla", "Mostrar los valores graficados");
    TB_MuestraValores->setCheckable(true);
    TB_Opciones = Boton(ToolBar, "TB_Opciones", "opciones", "Otras opciones");
    TB_Print = Boton(ToolBar, "TB_Print", "print", "Imprimir la gráfica");
    // There is nothing to list, set or print before the first series; iHerramientas opens these
    // three.
    for (QToolButton* b : {TB_MuestraValores, TB_Opciones, TB_Print}) b->setEnabled(false);

    // The chart, and the value table at its right.
    m_Chart = new QChart;
    m_Chart->setTitle(ToQ(Translate("Gráficas lineales")));
    m_Chart->setTitleBrush(Qt::transparent);
    m_Chart->setMargins(QMargins(3, 3, 5, 5));
    QLinearGradient fondo(0, 0, 0, 1);
    // In this mode the gradient runs from 0 to 1 over whatever shape is painted, so the brush fits
    // the chart at any size without being made again.
    fondo.setCoordinateMode(QGradient::ObjectBoundingMode);
    fondo.setColorAt(0, Qt::white);
    fondo.setColorAt(1, ToQColor(16744576));
    m_Fondo = QBrush(fondo);
    m_Chart->setBackgroundVisible(false);
    m_Chart->setPlotAreaBackgroundVisible(false);
    m_Chart->legend()->setAlignment(Qt::AlignRight);
    m_EjeX = new QCategoryAxis;
    // Puts a label at its value instead of in the middle of the category that ends there; the
    // points stand at those values.
    static_cast<QCategoryAxis*>(m_EjeX)->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_EjeX->setLabelsAngle(-90);
    // The vertical axis writes its own marks too, so that a series of dates shows dates.
    m_EjeY = new QCategoryAxis;
    static_cast<QCategoryAxis*>(m_EjeY)->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_Chart->addAxis(m_EjeX, Qt::AlignBottom);
    m_Chart->addAxis(m_EjeY, Qt::AlignLeft);
    // Zooming changes the ranges; the marks follow.
    for (QValueAxis* eje : {m_EjeX, m_EjeY})
        connect(eje, &QValueAxis::rangeChanged, this, [this] { Guard([this] { iMarcas(); }); });
    ChartView = new TVistaGrafica(m_Chart, this);
    ChartView->setObjectName("Chart");
    // A new plot size changes the room for bars and labels. The marks are written again just when
    // the label step differs from m_PasoX, the one iMarcas used last.
    connect(m_Chart, &QChart::plotAreaChanged, this, [this] {
        Guard([this] {
            SetCustomBarsWidth();
            // A wider or narrower plot holds more or fewer upright labels.
            if (const TSerieGrafica* ref = iReferencia(); ref && iPasoX(*ref) != m_PasoX) iMarcas();
        });
    });

    DatosGrid = new TStringGrid(this);
    DatosGrid->SetName("DatosGrid");
    DatosGrid->SetFixedCols(0);
    DatosGrid->SetDefaultRowHeight(18);
    DatosGrid->SetGridLineWidth(0);
    DatosGrid->SetOptions(goFixedVertLine | goFixedHorzLine | goRangeSelect | goColSizing);
    m_Tabla = new TTablaValoresModel(this);
    // Gives the model its two columns before the grid takes it, so the widths set below have
    // columns to apply to.
    m_Tabla->Mostrar(nullptr);
    DatosGrid->SetGridModel(m_Tabla);
    DatosGrid->SetColWidths(0, 72);
    DatosGrid->SetColWidths(1, 60);
    DatosGrid->setMinimumWidth(144);
    Splitter = new QSplitter(Qt::Horizontal, this);
    Splitter->setObjectName("Splitter");
    Splitter->addWidget(ChartView);
    Splitter->addWidget(DatosGrid);
    Splitter->setStretchFactor(0, 1);
    Splitter->setSizes({480, 144});
    DatosGrid->hide();

    Barra = new QMenuBar(this);
    MainMenu1->SetMenuBar(Barra);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(Barra);
    layout->addWidget(ToolBar);
    layout->addWidget(Splitter, 1);

    connect(TB_ZoomIn, &QToolButton::clicked, this, [this] { Guard([this] { ChartZoomIn(5); }); });
    connect(TB_ZoomOut, &QToolButton::clicked, this, [this] { Guard([this] { ChartZoomOut(5); }); });
    connect(TB_MaxXValue, &QToolButton::clicked, this, [this] { Guard([this] { SetSeriesAxis(0); }); });
    connect(TB_MinYValue, &QToolButton::clicked, this, [this] { Guard([this] { SetSeriesAxis(1); }); });
    connect(TB_CenterGraf, &QToolButton::clicked, this, [this] { Guard([this] { SetSeriesAxis(5); }); });
    connect(TB_MuestraValores, &QToolButton::clicked, this, [this] { Guard([this] { PasoTablaValores(); }); });
    connect(TB_Print, &QToolButton::clicked, this, [this] { Guard([this] { Imprimir(); }); });
    connect(TB_Opciones, &QToolButton::clicked, this, [this] {
        const QPoint at = TB_Opciones->mapToGlobal(QPoint(0, TB_Opciones->height()));
        PopupMenu->Popup(at.x(), at.y());
    });

    m_ConfigMgr = std::make_unique<TConfigMgr>(table);
    // A free window is destroyed on closing. One that was given a dock site goes back to that site
    // and is hidden, so the object and its series are kept.
    OnClose = [this](QObject*, TCloseAction& action) {
        if (!m_DockSite) {
            action = caFree;
            return;
        }
        ManualDock(m_DockSite);
        action = caHide;
    };
    // The window lives as long as the grid it charts.
    if (owner) connect(owner, &QObject::destroyed, this, [this] { Free(); });
    // Comes last, and in this order: the first call sets the checked states, and the second
    // carries them to the window, the legend, the axis and the table, which must exist by then.
    InitConfig();
    AplicarConfiguracion();
}

TGraficas::~TGraficas() {
    // The value table reads the active series of m_Modelo; the grid outlives the members (it is a
    // child widget, hidden and deleted by ~QWidget), so it must let go of the series first.
    m_Tabla->Mostrar(nullptr);
}

// --- Settings --------------------------------------------------------------------------------

void TGraficas::InitConfig() {
    // A number other than 0 counts as on. The names must be the ones DestroyForm writes, or a
    // setting would not come back.
    Act_MostrarTitulos->Checked = m_ConfigMgr->IntegerFromINI("Act_MostrarTitulos", 1) != 0;
    Act_MostrarPuntos->Checked = m_ConfigMgr->IntegerFromINI("Act_MostrarPuntos", 0) != 0;
    Act_SiempreVisible->Checked = m_ConfigMgr->IntegerFromINI("Act_SiempreVisible", 0) != 0;
    Act_MostrarDatosX->Checked = m_ConfigMgr->IntegerFromINI("Act_MostrarDatosX", 1) != 0;
    TB_MuestraValores->setChecked(m_ConfigMgr->IntegerFromINI("TB_MuestraValores", 0) != 0);
}

void TGraficas::AplicarConfiguracion() {
    setWindowFlag(Qt::WindowStaysOnTopHint, Act_SiempreVisible->Checked);
    iAplicarAcciones();
    PasoTablaValores();
}

void TGraficas::DestroyForm() {
    // Written from the present states; the settings manager keeps the file and section it took,
    // so this works after the grid table is gone.
    m_ConfigMgr->IntegerToINI("Act_MostrarTitulos", Act_MostrarTitulos->Checked ? 1 : 0);
    m_ConfigMgr->IntegerToINI("Act_MostrarPuntos", Act_MostrarPuntos->Checked ? 1 : 0);
    m_ConfigMgr->IntegerToINI("Act_SiempreVisible", Act_SiempreVisible->Checked ? 1 : 0);
    m_ConfigMgr->IntegerToINI("Act_MostrarDatosX", Act_MostrarDatosX->Checked ? 1 : 0);
    m_ConfigMgr->IntegerToINI("TB_MuestraValores", TB_MuestraValores->isChecked() ? 1 : 0);
    TForm::DestroyForm();
}

void TGraficas::iAplicarAcciones() {
    m_Chart->legend()->setVisible(Act_MostrarTitulos->Checked);
    m_EjeX->setLabelsVisible(Act_MostrarDatosX->Checked);
    iRefrescarMenus();
}

// The state is turned here and then carried out: the window flag and the point labels below, the
// legend and the axis labels in iAplicarAcciones.
void TGraficas::iToggle(TAction* accion) {
    accion->Checked = !accion->Checked;
    if (accion == Act_SiempreVisible) {
        // Changing a window flag hides a Qt window, so its visibility is noted first and a window
        // that was showing is shown again.
        const bool visible = isVisible();
        setWindowFlag(Qt::WindowStaysOnTopHint, accion->Checked);
        if (visible) show();
    } else if (accion == Act_MostrarPuntos) {
        // Slots of removed series are empty and are skipped. The choice is also stored in Marcas,
        // which iCrearSerieQt reads when a Qt series is made.
        for (int i = 0; i < m_Modelo.Slots(); ++i)
            if (TSerieGrafica* s = m_Modelo.Serie(i)) {
                s->Marcas = accion->Checked;
                if (m_Qt[size_t(i)]) m_Qt[size_t(i)]->setPointLabelsVisible(s->Marcas);
            }
    }
    iAplicarAcciones();
}

void TGraficas::iRefrescarMenus() {
    for (TMenuItem* raiz : {MainMenu1->Items(), PopupMenu->Items()}) {
        // Walks both menus with a stack in place of recursion, so submenus of any depth are
        // reached, and copies the checked state of each action to the items that carry it.
        std::vector<TMenuItem*> pila{raiz};
        while (!pila.empty()) {
            TMenuItem* m = pila.back();
            pila.pop_back();
            for (int i = 0; i < m->Count(); ++i) pila.push_back(m->Items(i));
            if (m->Action) m->Checked = m->Action->Checked;
        }
    }
    MainMenu1->Rebuild();
}

// --- Series ----------------------------------------------------------------------------------

std::unique_ptr<TSerieGrafica> TGraficas::iNuevaSerie(const TParametrosGrafica& parametros, TTipoSerie tipo) const {
    auto serie = std::make_unique<TSerieGrafica>();
    serie->Tipo = tipo;
    serie->Titulo = parametros.TituloValor;
    serie->Color = m_Modelo.ColorLibre();
    serie->FechaX = parametros.ClaveFechaHora;
    serie->FechaY = parametros.ValorFechaHora;
    return serie;
}

void TGraficas::AddLineSerie(TParametrosGrafica& parametros, TMultimapStringDouble& valores) {
    auto serie = iNuevaSerie(parametros, tsLinea);
    serie->Puntos.reserve(valores.size());
    for (const auto& [clave, valor] : valores) serie->AddPoint(clave.empty() ? kClaveVacia : clave, valor);
    // The keys are texts, and text order puts "10" before "9". The line joins its points in list
    // order, so unsorted points would make it run back and forth.
    serie->OrdenarPorX();
    iAddSerie(std::move(serie), parametros.TituloClave);
}

// Bars are painted one by one and need no order, so the points stay as the map gives them; iMarcas
// sorts its own marks for that reason.
void TGraficas::AddBarSerie(TParametrosGrafica& parametros, TMapStringDouble& valores) {
    auto serie = iNuevaSerie(parametros, tsBarra);
    for (const auto& [clave, valor] : valores) serie->AddPoint(clave.empty() ? kClaveVacia : clave, valor);
    iAddSerie(std::move(serie), parametros.TituloClave);
}

void TGraficas::AddBarSerie(TParametrosGrafica& parametros, TIntervalosCalculados& intervalos) {
    auto serie = iNuevaSerie(parametros, tsBarra);
    // The label depends on the interval's position and on how many there are, so both are passed
    // with it.
    for (size_t i = 0; i < intervalos.size(); ++i)
        serie->AddPoint(EtiquetaClase(intervalos[i], i, intervalos.size(), parametros.ClaveFechaHora),
                        intervalos[i].Valor);
    iAddSerie(std::move(serie), parametros.TituloClave);
}

// Takes over the series, files it in a slot, makes its Qt counterpart and then activates it. The
// slot number starts at -1 so that the handler can tell whether the model had already taken the
// series.
void TGraficas::iAddSerie(std::unique_ptr<TSerieGrafica> serie, const std::string& tituloEjeX) {
    int i = -1;
    try {
        serie->TituloEjeX = tituloEjeX;
        i = m_Modelo.Add(std::move(serie));
        // m_Qt must have as many places as the model has slots before iCrearSerieQt writes to
        // place i.
        m_Qt.resize(size_t(m_Modelo.Slots()));
        iCrearSerieQt(i);
    } catch (const std::exception&) {
        // A series that cannot be made leaves the chart as it was.
        if (i >= 0) {
            if (m_Qt[size_t(i)]) delete m_Qt[size_t(i)].data();
            m_Modelo.Delete(i);
        }
        return;
    }
    ActivaHerramientas(i, tituloEjeX);
}

void TGraficas::iCrearSerieQt(int i) {
    TSerieGrafica* s = m_Modelo.Serie(i);
    QXYSeries* qt;
    if (s->Tipo == tsLinea) {
        auto* linea = new QLineSeries;
        QPen pen(ToQColor(s->Color));
        pen.setWidth(2);
        linea->setPen(pen);
        qt = linea;
    } else {
        auto* puntos = new QScatterSeries;
        puntos->setMarkerShape(QScatterSeries::MarkerShapeCircle);
        // Bars are drawn by the view; their series only carries the points (and the legend).
        puntos->setMarkerSize(s->Tipo == tsPunto ? 7 : 1);
        puntos->setPen(s->Tipo == tsPunto ? QPen(ToQColor(s->Color).darker(130)) : QPen(Qt::NoPen));
        puntos->setBrush(ToQColor(s->Color));
        qt = puntos;
    }
    qt->setName(ToQ(s->Titulo));
    qt->setColor(ToQColor(s->Color));
    qt->setPointLabelsFormat("@yPoint");
    qt->setPointLabelsVisible(s->Marcas);
    // The series has to be in the chart before axes can be attached to it; the chart owns it from
    // here on.
    m_Chart->addSeries(qt);
    qt->attachAxis(m_EjeX);
    qt->attachAxis(m_EjeY);
    // The slot number is captured, not the pointer, so a click goes through the model, and
    // ChartClickSeries ignores a slot that has been emptied.
    connect(qt, &QXYSeries::clicked, this, [this, i] { Guard([this, i] { ChartClickSeries(i); }); });
    // Stored before the next call, which looks the series up in this place and would return
    // without setting points or axes.
    m_Qt[size_t(i)] = qt;
    iPuntosSerieQt(i);
}

void TGraficas::iPuntosSerieQt(int i) {
    TSerieGrafica* s = m_Modelo.Serie(i);
    QXYSeries* qt = m_Qt[size_t(i)];
    if (!s || !qt) return;
    QList<QPointF> puntos;
    puntos.reserve(qsizetype(s->Puntos.size() * (s->Escalera ? 2 : 1)));
    for (size_t k = 0; k < s->Puntos.size(); ++k) {
        // A step goes sideways at the old height and then up or down: (1, 5) and (2, 8) become (1,
        // 5), (2, 5), (2, 8). That is why up to twice the points are reserved.
        if (s->Escalera && k > 0) puntos.append(QPointF(s->Puntos[k].X, s->Puntos[k - 1].Y));
        puntos.append(QPointF(s->Puntos[k].X, s->Puntos[k].Y));
    }
    // Swaps the whole list in one go, so the chart is told once and not for each point.
    qt->replace(puntos);
    iActualizarEjes();
}

// Takes the extremes over the series that have some, or 0 to 1 on both axes when none has, then
// widens them and sets marks and bar widths. It covers the whole data, so calling it also ends a
// zoom.
void TGraficas::iActualizarEjes() {
    const std::vector<const TSerieGrafica*> series = m_Modelo.Series();
    double minX = 0, maxX = 1, minY = 0, maxY = 1;
    bool hay = false, barras = false;
    for (const TSerieGrafica* s : series) {
        double a, b, c, d;
        if (!s->Extremos(a, b, c, d)) continue;
        if (!hay) {
            minX = a, maxX = b, minY = c, maxY = d;
            hay = true;
        }
        minX = std::min(minX, a), maxX = std::max(maxX, b);
        minY = std::min(minY, c), maxY = std::max(maxY, d);
        barras = barras || s->Tipo == tsBarra;
    }
    if (barras) {
        // A bar reaches to both sides of its X and stands on 0, so there must be room for both.
        // Bars at 0 to 4 with heights 3 to 10 give X from -0.5 to 4.5 and Y from 0.
        minX -= 0.5, maxX += 0.5;
        minY = std::min(minY, 0.0);
    }
    // An axis needs some length: a lone line point at X 5 gets 4 to 6.
    if (minX == maxX) minX -= 1, maxX += 1;
    if (minY == maxY) minY -= 1, maxY += 1;
    // A twentieth of the height keeps the top point off the edge. Below, the margin is added just
    // when the minimum is negative, so bars still stand on the axis: 0 to 10 becomes 0 to 10.5,
    // and -10 to 10 becomes -11 to 11.
    const double margenY = (maxY - minY) * 0.05;
    {
        // The marks are written once, for both new ranges.
        const bool antes = m_EnMarcas;
        // Each setRange sends rangeChanged, which leads to iMarcas, and that returns at once while
        // the flag is set. The earlier value is put back afterwards, so a caller that already held
        // the flag keeps it.
        m_EnMarcas = true;
        m_EjeX->setRange(minX, maxX);
        m_EjeY->setRange(minY - (minY < 0 ? margenY : 0), maxY + margenY);
        m_EnMarcas = antes;
    }
    iMarcas();
    SetCustomBarsWidth();
}

// The active series decides the texts on the axes; without one, the first living series does. The
// answer is null when there are no series, which callers must test.
const TSerieGrafica* TGraficas::iReferencia() const {
    const TSerieGrafica* ref = m_Modelo.Serie(m_Activa);
    if (!ref) {
        const std::vector<const TSerieGrafica*> series = m_Modelo.Series();
        if (!series.empty()) ref = series.front();
    }
    return ref;
}

size_t TGraficas::iPasoX(const TSerieGrafica& ref) const {
    // The labels stand upright, turned by 90 degrees, so the height of the font is the width that
    // one label takes along the axis.
    return PasoEtiquetas(ref.Puntos.size(), m_Chart->plotArea().width(),
                         QFontMetricsF(m_EjeX->labelsFont()).height());
}

void TGraficas::iMarcas() {
    // Changing the marks can set off the signals that call this method, so a nested call ends
    // here.
    if (m_EnMarcas) return;
    m_EnMarcas = true;
    // Lowers the flag on every way out, an exception included; left raised, it would stop the
    // marks from being written again.
    struct TFin {
        bool& Flag;
        ~TFin() { Flag = false; }
    } fin{m_EnMarcas};
    const std::vector<const TSerieGrafica*> series = m_Modelo.Series();
    const TSerieGrafica* ref = iReferencia();
    // Each label once, in growing values.
    auto poner = [](QCategoryAxis* eje, double inicio, const auto& marcas) {
        // Old categories go first, because QCategoryAxis limits the start value by its first
        // category. The loop runs over a separate list of labels, so removing does not disturb it.
        for (const QString& l : eje->categoriesLabels()) eje->remove(l);
        eje->setStartValue(inicio);
        double ultimo = -std::numeric_limits<double>::infinity();
        QSet<QString> usadas;
        for (const auto& [x, texto] : marcas) {
            QString l = ToQ(texto);
            // With marks (0, A), (1, B), (1, C), (2, A), C is dropped because its value does not
            // grow and the second A because the axis accepts a label once. The negated comparison
            // also drops a value that is not a number.
            if (!(x > ultimo) || usadas.contains(l)) continue;
            usadas.insert(l);
            eje->append(l, x);
            ultimo = x;
        }
    };

    // The horizontal axis: the reference series' own texts (keys, dates) at their points, or
    // round numbers over the range shown.
    const bool textos = ref && (ref->FechaX || std::any_of(ref->Puntos.begin(), ref->Puntos.end(),
                                                          [](const TPuntoSerie& p) { return !p.Etiqueta.empty(); }));
    std::vector<std::pair<double, std::string>> marcasX;
    if (textos) {
        const size_t n = ref->Puntos.size();
        // With 10 points and a step of 3, points 0, 3, 6 and 9 get a label. The step must be at
        // least 1 for the loop to end. It is kept in m_PasoX for the check made when the plot
        // changes size.
        const size_t paso = iPasoX(*ref);
        m_PasoX = paso;
        for (size_t k = 0; k < n; k += paso) {
            const TPuntoSerie& p = ref->Puntos[k];
            marcasX.emplace_back(p.X, p.Etiqueta.empty() ? ref->XValueToText(p.X) : p.Etiqueta);
        }
        // Points are in X order for lines only; the axis wants growing values.
        std::stable_sort(marcasX.begin(), marcasX.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    } else if (!series.empty()) {
        marcasX = MarcasEje(m_EjeX->min(), m_EjeX->max(), false, 10);
    }
    poner(static_cast<QCategoryAxis*>(m_EjeX), m_EjeX->min(), marcasX);
    // The vertical axis: dates for a series of dates, else numbers.
    poner(static_cast<QCategoryAxis*>(m_EjeY), m_EjeY->min(),
          MarcasEje(m_EjeY->min(), m_EjeY->max(), ref && ref->FechaY, 8));
}

// Ends the adding of a series: titles, menu entry, tools, activation. Call it once for a new slot,
// because a second call would add a second entry for the same series.
void TGraficas::ActivaHerramientas(int i, const std::string& tituloEjeX) {
    m_EjeX->setTitleText(ToQ(tituloEjeX));
    if (TSerieGrafica* s = m_Modelo.Serie(i)) m_EjeY->setTitleText(ToQ(s->Titulo));
    // The series' entry in Popup_Series.
    if (TSerieGrafica* s = m_Modelo.Serie(i)) {
        auto* entrada = new TMenuItem(Popup_Series);
        entrada->Caption = Translate("Eliminar serie ") + s->Titulo;
        entrada->setObjectName(ToQ(m_Modelo.NombreEntrada()));
        // One more than the slot, so that slot 0 differs from the menu's fixed items: slot 0 gets
        // 1, slot 3 gets 4. EntradasSeries, DeleteSerieNumber and EvEliminarSerieClick count on
        // this shift.
        entrada->Tag = i + 1;
        entrada->OnClick = [this](QObject* sender) { EvEliminarSerieClick(sender); };
        Popup_Series->Items()->Add(entrada);
    }
    iHerramientas(true);
    ActivaSerie(i);
}

void TGraficas::iHerramientas(bool activas) {
    for (TAction* a : {Act_EliminarTodo, Act_MostrarTitulos, Act_MostrarPuntos, Act_MostrarDatosX}) a->Enabled = activas;
    for (QToolButton* b : {TB_MuestraValores, TB_Opciones, TB_Print}) b->setEnabled(activas);
    // With no series left the button must not stay down, because PasoTablaValores reads it to
    // decide whether the table is shown.
    if (!activas) TB_MuestraValores->setChecked(false);
    iRefrescarMenus();
}

std::vector<TMenuItem*> TGraficas::EntradasSeries() const {
    std::vector<TMenuItem*> out;
    TMenuItem* raiz = Popup_Series->Items();
    // Tells the entries of series from the fixed items by their Tag and returns them in a list of
    // their own, so a caller can remove entries while walking it.
    for (int k = 0; k < raiz->Count(); ++k)
        if (raiz->Items(k)->Tag > 0) out.push_back(raiz->Items(k));
    return out;
}

// An empty slot or -1 is accepted and means that no series is active. Title, caption, marks, the
// step entry and the value table are brought in line with the choice.
void TGraficas::ActivaSerie(int i) {
    TSerieGrafica* s = m_Modelo.Serie(i);
    m_Activa = s ? i : -1;
    if (s) m_EjeY->setTitleText(ToQ(s->Titulo));
    SetCaption(s ? Translate("Gráficas, SerieActiva =") + " " + s->Titulo
                 : Translate("Gráficas, SerieActiva = Ninguna"));
    // Called after m_Activa is set, because iReferencia takes the texts of both axes from the
    // active series.
    iMarcas();
    MI_MostrarEscalera->Enabled = s && s->Tipo == tsLinea;
    // The entry names what it would do to this series.
    MI_MostrarEscalera->Caption = s && s->Escalera ? Translate("No mostrar en forma escalonada")
                                                   : Translate("Mostrar en forma escalonada");
    PasoTablaValores();
}

void TGraficas::PasoTablaValores() {
    const bool abajo = TB_MuestraValores->isChecked();
    const TSerieGrafica* s = m_Modelo.Serie(m_Activa);
    if (abajo && s) {
        m_Tabla->Mostrar(s);
        // Each column as wide as its title and texts (a date and its time do not fit the
        // width a number does); the first rows tell, a long series is not measured whole.
        const QFontMetrics medida = DatosGrid->fontMetrics();
        // Just the first 500 rows are measured; a wider text further down does not widen the
        // column.
        const int filas = std::min<int>(int(s->Puntos.size()), 500);
        int anchos[2] = {0, 0};
        for (int col = 0; col < 2; ++col) {
            int ancho = medida.horizontalAdvance(ToQ(m_Tabla->Title(col)));
            for (int fila = 0; fila < filas; ++fila)
                ancho = std::max(ancho, medida.horizontalAdvance(ToQ(m_Tabla->Text(col, fila))));
            // The 16 pixels leave space around the text, and 72 and 60 are the least widths: a
            // widest text of 110 gives 126, one of 30 in the second column gives 60.
            anchos[col] = std::max(col == 0 ? 72 : 60, ancho + 16);
            DatosGrid->SetColWidths(col, anchos[col]);
        }
        // The table's side holds both columns (up to a width that leaves the chart its room).
        const int lado = anchos[0] + anchos[1] + 2 * DatosGrid->frameWidth() +
                         DatosGrid->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2;
        // Held between 144 and 400: two columns of 300 and 200 still ask for no more than 400, and
        // the grid can be dragged wider.
        DatosGrid->setMinimumWidth(std::clamp(lado, 144, 400));
    } else if (!s) {
        m_Tabla->Mostrar(nullptr);
    }
    DatosGrid->setVisible(abajo);
}

void TGraficas::MI_OcultartablaClick() {
    TB_MuestraValores->setChecked(false);
    PasoTablaValores();
}

// A series does not change its kind in place: a copy of the new kind takes another slot and the
// old one is deleted. Labels, steps and bar width start afresh in the copy, while points, title
// and colour are kept.
void TGraficas::CambiaEstiloSerie(int i, int tipo) {
    const TSerieGrafica* vieja = m_Modelo.Serie(i);
    if (!vieja || tipo < tsLinea || tipo > tsPunto) return;
    auto nueva = std::make_unique<TSerieGrafica>(*vieja);
    nueva->Tipo = TTipoSerie(tipo);
    if (nueva->Tipo == tsLinea) nueva->OrdenarPorX();
    nueva->Marcas = false;
    nueva->Escalera = false;
    nueva->AnchoBarra = 3;
    nueva->Activa = true;
    const std::string tituloEjeX = FromQ(m_EjeX->titleText());
    // The copy is added while the old series still lives. DeleteSerieNumber then finds more than
    // one and does not shut the tools, which it does for the last series.
    const int j = m_Modelo.Add(std::move(nueva));
    m_Qt.resize(size_t(m_Modelo.Slots()));
    iCrearSerieQt(j);
    DeleteSerieNumber(i);
    ActivaHerramientas(j, tituloEjeX);
}

// Takes a series out of the chart, the menu and the model, in that order; an empty slot is
// ignored. If the active series goes while others remain, none is active afterwards, and the
// caller picks the next one.
void TGraficas::DeleteSerieNumber(int i) {
    if (!m_Modelo.Serie(i)) return;
    try {
        if (QXYSeries* qt = m_Qt[size_t(i)]) {
            m_Chart->removeSeries(qt);
            // removeSeries hands the object back, so it must be deleted here. That waits for the
            // event loop, because the call may come from one of its own signals.
            qt->deleteLater();
        }
        m_Qt[size_t(i)] = nullptr;
        for (TMenuItem* entrada : EntradasSeries())
            if (entrada->Tag == i + 1) {
                Popup_Series->Items()->Remove(entrada);
                DisposeLater(entrada);
            }
        // For the last series the tools are shut and the activation is dropped while the series is
        // still in the model. This makes the value table let go of its pointer before Delete takes
        // the points away.
        if (m_Modelo.Vivas() == 1) {
            iHerramientas(false);
            m_Activa = -1;
            ActivaSerie(-1);
        }
        m_Modelo.Delete(i);
        if (m_Activa == i) m_Activa = -1;
        iActualizarEjes();
    } catch (const std::exception&) {
        // A series that cannot be taken off is left as it is.
    }
}

void TGraficas::EvEliminarSerieClick(QObject* sender) {
    auto* entrada = qobject_cast<TMenuItem*>(sender);
    if (!entrada) return;
    // The entry leaves the menu now and is freed once its click is over.
    const int i = entrada->Tag - 1;
    // Taken out and given Tag 0 before DeleteSerieNumber runs, so that its search for the slot's
    // entry does not find this one and dispose of it a second time. The slot number is read
    // beforehand for the same reason.
    Popup_Series->Items()->Remove(entrada);
    entrada->Tag = 0;
    DisposeLater(entrada);
    DeleteSerieNumber(i);
    ActivaSerie(m_Modelo.Primera());
}

void TGraficas::Act_EliminarTodoExecute() {
    // Slot numbers stay put when a series is deleted, so counting upward skips none, and empty
    // slots return at once.
    for (int i = 0; i < m_Modelo.Slots(); ++i) DeleteSerieNumber(i);
    for (TAction* a : {Act_EliminarTodo, Act_MostrarPuntos, Act_MostrarTitulos}) a->Enabled = false;
    TB_MuestraValores->setChecked(false);
    ActivaSerie(-1);
    iRefrescarMenus();
}

void TGraficas::ChartClickSeries(int i) {
    const TSerieGrafica* s = m_Modelo.Serie(i);
    if (!s) return;
    ActivaSerie(i);
    // The entry for the style the series already has is shut, so CambiaEstiloSerie is not asked
    // for a change that changes nothing.
    PpM_ABarras->Enabled = s->Tipo != tsBarra;
    PpM_ALineas->Enabled = s->Tipo != tsLinea;
    PpM_APuntos->Enabled = s->Tipo != tsPunto;
    const TPoint at = Screen->CursorPos();
    Popup_Series->Popup(at.x, at.y);
}

void TGraficas::MI_MostrarEscaleraClick() {
    TSerieGrafica* s = m_Modelo.Serie(m_Activa);
    MI_MostrarEscalera->Enabled = s && s->Tipo == tsLinea;
    if (!MI_MostrarEscalera->Enabled) return;
    s->Escalera = !s->Escalera;
    MI_MostrarEscalera->Caption =
        s->Escalera ? Translate("No mostrar en forma escalonada") : Translate("Mostrar en forma escalonada");
    // The stored points stay as they are; just the list given to Qt is built again, with or
    // without the corners of the steps.
    iPuntosSerieQt(m_Activa);
    ChartView->viewport()->update();
}

// --- Axes, zoom and bars ---------------------------------------------------------------------

void TGraficas::SetSeriesAxis(int modo) {
    // The leading :: picks the free function of the same name, which works out the ranges. It may
    // leave out an axis, and that axis keeps its range. The tool buttons pass 0, 1 and 5.
    const TRangosEjes r = ::SetSeriesAxis(m_Modelo.Series(), modo);
    if (r.Y) m_EjeY->setRange(r.Y->first, r.Y->second);
    if (r.X) m_EjeX->setRange(r.X->first, r.X->second);
    SetCustomBarsWidth();
}

void TGraficas::ChartZoomIn(int p) {
    const TRect r = ZoomRect(FromQRect(m_Chart->plotArea().toRect()), p);
    m_Chart->zoomIn(QRectF(ToQRect(r)));
    SetCustomBarsWidth();
}

void TGraficas::ChartZoomOut(int p) {
    // The same step with its sign turned, so 5 becomes -5 and both directions share the
    // calculation in ZoomRect.
    ChartZoomIn(-p);
}

void TGraficas::ChartZoomRect(const TRect& rect) {
    // A rectangle from 100 to 101 is 1 wide and is ignored; zooming into it would blow up a sliver
    // of the data.
    if (rect.Right - rect.Left < 2 || rect.Bottom - rect.Top < 2) return;
    m_Chart->zoomIn(QRectF(ToQRect(rect)));
    SetCustomBarsWidth();
}

void TGraficas::ChartUndoZoom() {
    // Back to the whole of every series.
    m_Chart->zoomReset();
    // Needed after zoomReset because SetSeriesAxis also moves the ranges, and the data may have
    // changed since the zoom; the ranges are worked out again from the points.
    iActualizarEjes();
}

// Gives the active bar series one common width, worked out from the plot's width, the X range in
// view and the number of such series. It has to run after each change of range or size. Without a
// bar series that has points it does nothing.
void TGraficas::SetCustomBarsWidth() {
    bool conPuntos = false;
    for (const TSerieGrafica* s : m_Modelo.Series())
        conPuntos = conPuntos || (s->Activa && s->Tipo == tsBarra && !s->Puntos.empty());
    const int n = m_Modelo.BarrasActivas();
    if (!conPuntos || n <= 0) return;
    const int ancho = AnchoBarras(int(m_Chart->plotArea().width()), m_EjeX->min(), m_EjeX->max(), n);
    for (int i = 0; i < m_Modelo.Slots(); ++i)
        if (TSerieGrafica* s = m_Modelo.Serie(i); s && s->Activa && s->Tipo == tsBarra) s->AnchoBarra = ancho;
    // The bars are part of the view's background and not items, so a new width is not seen until
    // the view is asked to paint again.
    ChartView->viewport()->update();
}

void TGraficas::iPintarBarras(QPainter* painter) {
    const QRectF plot = m_Chart->plotArea();
    painter->save();
    // When zoomed in, bars may lie partly or wholly outside the plot; the clip keeps them off the
    // axes and titles.
    painter->setClipRect(plot);
    painter->setPen(Qt::NoPen);
    int orden = 0;
    const int n = std::max(1, m_Modelo.BarrasActivas());
    for (int i = 0; i < m_Modelo.Slots(); ++i) {
        const TSerieGrafica* s = m_Modelo.Serie(i);
        if (!s || !s->Activa || s->Tipo != tsBarra || !m_Qt[size_t(i)]) continue;
        painter->setBrush(ToQColor(s->Color));
        // Sets the bars of several series side by side, centred on their X: with two series 10
        // wide the shifts are -5 and 5, with three they are -10, 0 and 10. A single series gets 0.
        const double desplazamiento = (orden - (n - 1) / 2.0) * s->AnchoBarra;
        for (const TPuntoSerie& p : s->Puntos) {
            const QPointF arriba = m_Chart->mapToPosition(QPointF(p.X, p.Y), m_Qt[size_t(i)]);
            const QPointF base = m_Chart->mapToPosition(QPointF(p.X, 0), m_Qt[size_t(i)]);
            const double x = arriba.x() + desplazamiento - s->AnchoBarra / 2.0;
            // Screen Y grows downward, and a negative value lies below its base. Taking the
            // smaller Y as the top and the absolute difference as the height covers both cases.
            painter->drawRect(QRectF(x, std::min(arriba.y(), base.y()), s->AnchoBarra, std::abs(base.y() - arriba.y())));
        }
        ++orden;
    }
    painter->restore();
}

// Works in chart coordinates and answers with a slot number, or -1 when the point hits nothing.
// The slots are walked from the last down, so where rectangles overlap the later series answers.
int TGraficas::iBarraEn(QPointF escena) const {
    const QPointF punto = m_Chart->mapFromScene(escena);
    for (int i = m_Modelo.Slots() - 1; i >= 0; --i) {
        const TSerieGrafica* s = m_Modelo.Serie(i);
        if (!s || s->Tipo != tsBarra || !m_Qt[size_t(i)]) continue;
        for (const TPuntoSerie& p : s->Puntos) {
            const QPointF arriba = m_Chart->mapToPosition(QPointF(p.X, p.Y), m_Qt[size_t(i)]);
            const QPointF base = m_Chart->mapToPosition(QPointF(p.X, 0), m_Qt[size_t(i)]);
            const QRectF barra(arriba.x() - s->AnchoBarra / 2.0 - 1, std::min(arriba.y(), base.y()), s->AnchoBarra + 2,
                               std::abs(base.y() - arriba.y()));
            if (barra.contains(punto)) return i;
        }
    }
    return -1;
}

// --- Printing and docking --------------------------------------------------------------------

QImage TGraficas::ImagenImpresion(int ancho, int alto) {
    // An image with a side of 0 is null and cannot be painted on, hence the minimum of 1. The
    // white fill is needed because a new QImage starts with undefined pixels.
    QImage image(std::max(1, ancho), std::max(1, alto), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    ChartView->render(&p, QRectF(image.rect()), ChartView->viewport()->rect());
    return image;
}

void TGraficas::Imprimir() {
    TPrinter* impresora = Printer();
    impresora->Title = Caption();
    impresora->BeginDoc();
    try {
        if (QPainter* p = impresora->Canvas()->Painter()) {
            const QRectF pagina(0, 0, impresora->PageWidth(), impresora->PageHeight());
            const QRect vista = ChartView->viewport()->rect();
            // The chart keeps its proportions on the page.
            const double escala = std::min(pagina.width() / std::max(1, vista.width()),
                                           pagina.height() / std::max(1, vista.height()));
            // The smaller of the two ratios is used, so nothing runs off the page: a view of 500
            // by 400 on a page of 2000 by 3000 gives 4 and 7.5, and the chart is drawn 2000 by
            // 1600 at the top left.
            ChartView->render(p, QRectF(0, 0, vista.width() * escala, vista.height() * escala), vista);
        }
        impresora->EndDoc();
    } catch (...) {
        // Once BeginDoc has run, the job has to be ended or given up; a failure while drawing
        // drops it and still reaches the caller.
        impresora->Abort();
        throw;
    }
}

void TGraficas::VistaPreliminar() {
    // What "Imprimir" prints, shown on a page of the printer's proportions.
    TPrinter* impresora = Printer();
    // The preview is 560 pixels wide and takes its height from this ratio: a page of 2000 by 3000
    // gives 1.5 and a sheet of 560 by 840. The minimum of 1 avoids a division by 0.
    const double proporcion = double(std::max(1, impresora->PageHeight())) / std::max(1, impresora->PageWidth());
    const int ancho = 560;
    auto* vista = TForm::Create<TForm>(this);
    vista->SetCaption(Translate("Vista preliminar de impresión"));
    vista->SetPosition(poScreenCenter);
    auto* hoja = new QLabel(vista);
    QImage pagina(ancho, int(ancho * proporcion), QImage::Format_RGB32);
    pagina.fill(Qt::white);
    {
        // The block ends the painter before the image is turned into a pixmap, so the drawing is
        // finished by then.
        QPainter p(&pagina);
        const QImage grafica = ImagenImpresion(ChartView->viewport()->width(), ChartView->viewport()->height());
        p.drawImage(QRectF(0, 0, ancho, ancho * double(grafica.height()) / std::max(1, grafica.width())), grafica);
    }
    hoja->setPixmap(QPixmap::fromImage(pagina));
    auto* area = new QScrollArea(vista);
    area->setWidget(hoja);
    auto* layout = new QVBoxLayout(vista);
    layout->addWidget(area);
    vista->resize(ancho + 40, 600);
    vista->ShowModal();
    vista->Free();
}

void TGraficas::MyManualDock(QWidget* site, bool flag) {
    SetDragKind(dkDock);
    Show();
    // From here on the OnClose handler docks and hides the window instead of freeing it.
    m_DockSite = site;
    m_DockFlag = flag;
    // Staying on top is a matter for a separate window, so the action is shut once the chart sits
    // inside another control.
    Act_SiempreVisible->Enabled = false;
    iRefrescarMenus();
    ManualDock(site);
}
