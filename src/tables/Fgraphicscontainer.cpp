/*
 * Builds the controls that a grid borrows and runs the value check list, the filter combo and the
 * memo pages. The constructor creates the editors, the list and its buttons under MainPanel;
 * MostrarListaValores later moves the list, its frame and its buttons onto the grid it finds as
 * the parent of EditTmp, so EditTmp has to be put on the grid first. A button, a key seen by
 * eventFilter or a move of the focus then leads to ButAceptarFiltroClick, which gathers the ticks,
 * closes the list and, if accepted, fires OnChangeFiltro. m_ListaAbierta guards that path. Since
 * lent controls can end up under another parent, the destructor deletes those itself.
 */
#include "Fgraphicscontainer.h"

#include <algorithm>

#include <QBoxLayout>
#include <QComboBox>
#include <QDateEdit>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "Grids.h"
#include "Memorytable.h"
#include "Messagepump.h"
#include "Rutinasfiltros.h"

namespace {

// Item data roles of the check list: the number that came with each value, and its real text,
// which can differ from the text shown.
constexpr int kNumeroRole = Qt::UserRole + 1;
constexpr int kValorRole = Qt::UserRole + 2;
// Dynamic property with two uses on a combo: its presence marks the combo as a filter combo for
// eventFilter, and its value is 1 from the opening of the drop-down until the choice or the exit.
constexpr const char* kTagProperty = "vardexTag";

// The images of the titles and tool buttons, drawn here: 11 x 11 marks for the titles (sort
// arrows, value list), 16 x 16 glyphs for the buttons.
QPixmap Marca(int indice) {
    QPixmap image(11, 11);
    // A new QPixmap has undefined contents, so it is cleared before anything is painted on it.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x40, 0x40, 0x40));
    QPainterPath path;
    if (indice == imgDescendente) {
        // Triangle with its tip down, at y = 9; the ascending mark below has its tip up, at y = 2.
        path.moveTo(1, 3);
        path.lineTo(10, 3);
        path.lineTo(5.5, 9);
    } else if (indice == imgAscendente) {
        path.moveTo(1, 8);
        path.lineTo(10, 8);
        path.lineTo(5.5, 2);
    } else { // a funnel: the column shows a chosen set of values
        p.setBrush(QColor(0x00, 0x60, 0xC0));
        path.moveTo(0, 1);
        path.lineTo(11, 1);
        path.lineTo(7, 6);
        path.lineTo(7, 10);
        path.lineTo(4, 9);
        path.lineTo(4, 6);
    }
    path.closeSubpath();
    p.drawPath(path);
    return image;
}

// Draws a short text centred on a transparent 16 x 16 image. The font size is set in pixels, so
// the glyph does not grow with the resolution of the screen.
QPixmap GlifoTexto(const QString& texto) {
    QPixmap image(16, 16);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setPen(QColor(0x20, 0x20, 0x20));
    QFont f = p.font();
    f.setPixelSize(12);
    f.setBold(true);
    p.setFont(f);
    p.drawText(image.rect(), Qt::AlignCenter, texto);
    return image;
}

// Makes a bar button owned by the parent. The text goes through fromUtf8 because several captions
// are symbols outside ASCII. With NoFocus a click leaves the focus where it was; the three buttons
// of the value list replace that policy later.
QToolButton* BotonBarra(QWidget* parent, const char* nombre, const char* texto, const char* hint) {
    auto* b = new QToolButton(parent);
    b->setObjectName(nombre);
    b->setText(QString::fromUtf8(texto));
    b->setFocusPolicy(Qt::NoFocus);
    SetControlHint(b, hint);
    return b;
}

} // namespace

// The border and the shadow of the open value list, drawn behind it so that the list stands out
// from the cells of the next columns.
class TMarcoLista : public QWidget {
public:
    explicit TMarcoLista(QWidget* parent) : QWidget(parent) {
        // The frame lies over cells of the grid, so mouse events have to pass through it to what
        // is below.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName("MarcoLista");
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The widget is larger than the border by kSombraLista on the right and at the bottom;
        // that strip holds the shadow.
        const QRect borde(0, 0, width() - kSombraLista, height() - kSombraLista);
        for (int i = 1; i <= kSombraLista; ++i) {
            // The shadow fades outwards: for i = 1, 2, 3 the alpha is 52, 34 and 16. A
            // kSombraLista above 3 would make it negative (70 - 18 * 4 = -2), so the two numbers
            // have to change together.
            const QColor sombra(0, 0, 0, 70 - 18 * i);
            p.fillRect(QRect(borde.right() + i, kSombraLista + 1, 1, borde.height() - 1), sombra);
            p.fillRect(QRect(kSombraLista + 1, borde.bottom() + i, borde.width() - 1 + i, 1), sombra);
        }
        p.setPen(QColor(0x60, 0x60, 0x60));
        // With a one pixel pen drawRect covers one pixel more than the rectangle's width and
        // height, hence the -1 that keeps the line inside the border.
        p.drawRect(borde.adjusted(0, 0, -1, -1));
    }
};

// Order matters in a few places here: the filter combo is made editable before it is connected, so
// that its line edit exists, and the eight controls exist before they are noted in m_Prestados.
// Events are tested when they fire, so they can be bound after construction.
TGraphicContainer::TGraphicContainer(QWidget* owner) : TForm(owner) {
    SetCaption("GraphicContainer");
    SetBorderStyle(bsToolWindow);
    resize(553, 200);

    imInternas = new TImageList(this);
    // Every number from 0 to 16 adds an entry, a blank pixmap where there is no drawing, so that
    // the images keep the positions that constants such as imgDescendente = 2 refer to.
    for (int i = 0; i <= 16; ++i) {
        if (i >= imgDescendente && i <= imgListaValores) imInternas->Add(Marca(i));
        else if (i == 5) imInternas->Add(GlifoTexto("+"));
        else if (i == 6) imInternas->Add(GlifoTexto("^"));
        else if (i == 7) imInternas->Add(GlifoTexto("-"));
        else if (i == 8) imInternas->Add(GlifoTexto("x"));
        else if (i == 9) imInternas->Add(GlifoTexto("v"));
        else if (i >= 10 && i <= 13) imInternas->Add(GlifoTexto(QString::fromUtf8(i == 10 ? "⏮" : i == 11 ? "◀" : i == 12 ? "▶" : "⏭")));
        else if (i == 16) imInternas->Add(GlifoTexto("r"));
        else imInternas->Add(QPixmap());
    }
    imExternas = new TImageList(this);

    MainPanel = new TPanel(this);
    MainPanel->setObjectName("MainPanel");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(MainPanel);
    auto* main = new QVBoxLayout(MainPanel);
    main->setContentsMargins(0, 0, 0, 0);

    // The options bar: filters, orders, the record buttons and the subtotal navigation.
    PanelOpciones = new TPanel(MainPanel);
    PanelOpciones->setObjectName("PanelOpciones");
    // As designed (30 pixels), or as high as its controls need in the desktop's font.
    PanelOpciones->setMinimumHeight(30);
    // The fixed vertical policy keeps the bar at its own size hint, with the minimum as floor,
    // while the stretch below it takes the rest of the panel.
    PanelOpciones->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    PanelOpciones->setStyleSheet("TPanel#PanelOpciones { background: teal; }");
    auto* bar = new QHBoxLayout(PanelOpciones);
    bar->setContentsMargins(2, 2, 2, 2);
    TB_Insertar = BotonBarra(PanelOpciones, "TB_Insertar", "+", "Agregar una nueva línea");
    TB_Editar = BotonBarra(PanelOpciones, "TB_Editar", "^", "Editar los datos de la línea seleccionada");
    TB_Grabar = BotonBarra(PanelOpciones, "TB_Grabar", "v", "Aceptar todos los cambios realizados");
    TB_Cancelar = BotonBarra(PanelOpciones, "TB_Cancelar", "x", "Cancelar los cambios realizados");
    TB_Borrar = BotonBarra(PanelOpciones, "TB_Borrar", "-", "Borrar la línea seleccionada");
    TB_Refrescar = BotonBarra(PanelOpciones, "TB_Refrescar", "r", "Refrescar los datos de la tabla");
    CB_Filtros = new QComboBox(PanelOpciones);
    CB_Filtros->setObjectName("CB_Filtros");
    CB_Filtros->setEditable(true);
    // Text typed and confirmed with Enter is not added to the items; CB_FiltrosExit reports it by
    // name instead.
    CB_Filtros->setInsertPolicy(QComboBox::NoInsert);
    SetControlHint(CB_Filtros, "Identificador del filtro actualmente aplicado");
    But_EditFiltro = BotonBarra(PanelOpciones, "But_EditFiltro", "···", "Editar la lista de filtros a aplicar");
    tbFirstMedium = BotonBarra(PanelOpciones, "tbFirstMedium", "⏮", "Saltar a la primera suma intermedia");
    tbPriorMedium = BotonBarra(PanelOpciones, "tbPriorMedium", "◀", "Saltar a la suma intermedia anterior");
    tbNextMedium = BotonBarra(PanelOpciones, "tbNextMedium", "▶", "Saltar a la suma intermedia siguiente");
    tbLastMedium = BotonBarra(PanelOpciones, "tbLastMedium", "⏭", "Saltar a la última suma intermedia");
    CB_Ordenes = new QComboBox(PanelOpciones);
    CB_Ordenes->setObjectName("CB_Ordenes");
    SetControlHint(CB_Ordenes, "Lista de órdenes existentes");
    CB_Ordenes->setEnabled(false);
    CB_Ordenes->hide();
    lbFilas = new QLabel("Filas: 0/0", PanelOpciones);
    lbFilas->setObjectName("lbFilas");
    lbFilas->setStyleSheet("color: silver;");
    // The order of this list is the order of the controls on the bar, from left to right.
    for (QWidget* w : std::initializer_list<QWidget*>{TB_Insertar, TB_Editar, TB_Grabar, TB_Cancelar, TB_Borrar,
                                                      TB_Refrescar, CB_Filtros, But_EditFiltro, tbFirstMedium,
                                                      tbPriorMedium, tbNextMedium, tbLastMedium, CB_Ordenes})
        bar->addWidget(w);
    bar->addStretch(1);
    bar->addWidget(lbFilas);
    main->addWidget(PanelOpciones);
    main->addStretch(1);
    PanelOpciones->hide();
    // Subtotal navigation starts disabled and stays so until ActivaNavegacionSumas(true) is
    // called.
    ActivaNavegacionSumas(false);

    // Connects a button to OnEventos with a fixed code and parameter. The inner lambda copies
    // both, as the arguments of evento are gone by the time of the click, and looks at OnEventos
    // on each click, so an unbound event does nothing.
    auto evento = [this](QToolButton* b, int code, int parameter) {
        connect(b, &QToolButton::clicked, this, [this, code, parameter] {
            if (OnEventos) Guard([&] { OnEventos(code, parameter); });
        });
    };
    evento(TB_Insertar, evInsertar, 0);
    evento(TB_Editar, evEditar, 0);
    evento(TB_Refrescar, evRefrescar, 0);
    // The four navigation buttons share one code and differ in the parameter; the last subtotal is
    // 0, not 4.
    evento(tbFirstMedium, evMedias, 1);
    evento(tbPriorMedium, evMedias, 2);
    evento(tbNextMedium, evMedias, 3);
    evento(tbLastMedium, evMedias, 0);
    evento(TB_Borrar, evBorrar, 0);
    evento(But_EditFiltro, evEditarFiltros, 0);
    ConectarComboFiltros(CB_Filtros);

    // The in-place editors (the grid table puts them on its grid; nothing shows them).
    EditTmp = new QLineEdit(MainPanel);
    EditTmp->setObjectName("EditTmp");
    ComboTmp = new QComboBox(MainPanel);
    ComboTmp->setObjectName("ComboTmp");
    DTPickerTmp = new QDateEdit(MainPanel);
    DTPickerTmp->setObjectName("DTPickerTmp");
    DTPickerTmp->setCalendarPopup(true);
    DTPickerTmp->setDisplayFormat("dd/MM/yyyy");
    for (QWidget* w : std::initializer_list<QWidget*>{EditTmp, ComboTmp, DTPickerTmp}) w->hide();

    // The value check list and its three buttons.
    CLBTmp = new QListWidget(MainPanel);
    CLBTmp->setObjectName("CLBTmp");
    // The custom policy makes the list emit customContextMenuRequested, connected at the end of
    // the constructor, in place of showing a menu of its own.
    CLBTmp->setContextMenuPolicy(Qt::CustomContextMenu);
    CLBTmp->setFrameShape(QFrame::NoFrame);
    CLBTmp->setSpacing(0);
    // With uniform sizes Qt measures one row and applies it to the others, which keeps long value
    // lists quick; it holds because each item gets the same size hint.
    CLBTmp->setUniformItemSizes(true);
    CLBTmp->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    CLBTmp->setTextElideMode(Qt::ElideRight);
    QFont arial("Arial");
    arial.setPixelSize(12);
    CLBTmp->setFont(arial);
    CLBTmp->hide();
    m_MarcoLista = new TMarcoLista(MainPanel);
    m_MarcoLista->hide();
    // Enter accepts the list and Escape cancels it, ahead of the window's own keys.
    CLBTmp->installEventFilter(this);
    // The list closes as the cancel button does when the focus moves to another control of its
    // window; its own menu, another window or no focus at all leave it open.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // Focus on a child of the list, such as its viewport, still counts as inside the list.
        if (!m_ListaAbierta || !now || now == CLBTmp || CLBTmp->isAncestorOf(now)) return;
        if (now->window() != CLBTmp->window()) return;
        Guard([&] { ButAceptarFiltroClick(ButCancelarFiltro); });
    });
    ButAceptarFiltro = BotonBarra(MainPanel, "ButAceptarFiltro", "✔", "Pulse este botón para aceptar la selección");
    ButInvertirFiltro =
        BotonBarra(MainPanel, "ButInvertirFiltro", "⇄", "Pulse este botón para invertir la selección de la lista");
    ButCancelarFiltro = BotonBarra(MainPanel, "ButCancelarFiltro", "✘", "Pulse este botón para cancelar la selección");
    // A press on a button that takes no focus gives it to the grid under the button, which closes
    // the list before the click lands: the buttons take the focus of a press and hand it to the
    // list, which keeps it.
    for (QToolButton* b : {ButAceptarFiltro, ButInvertirFiltro, ButCancelarFiltro}) {
        b->hide();
        b->setFocusPolicy(Qt::ClickFocus);
        b->setFocusProxy(CLBTmp);
    }
    connect(ButAceptarFiltro, &QToolButton::clicked, this, [this] { Guard([&] { ButAceptarFiltroClick(ButAceptarFiltro); }); });
    connect(ButCancelarFiltro, &QToolButton::clicked, this, [this] { Guard([&] { ButAceptarFiltroClick(ButCancelarFiltro); }); });
    connect(ButInvertirFiltro, &QToolButton::clicked, this, [this] { Guard([&] { ButInvertirFiltroClick(ButInvertirFiltro); }); });

    PopupSel = new TPopupMenu(this);
    // Makes a menu entry owned by PopupSel. Radio entries share group 1, the others have group 0.
    auto item = [this](const char* caption, bool radio) {
        auto* i = new TMenuItem(PopupSel);
        i->Caption = caption;
        i->RadioItem = radio;
        i->GroupIndex = radio ? 1 : 0;
        PopupSel->Items()->Add(i);
        return i;
    };
    Ppm_IncluirSel = item("Incluir selección", true);
    Ppm_ExcluirSel = item("Excluir selección", true);
    item("-", false);
    Ppm_SeleccionarTodo = item("Seleccionar todo", false);
    Ppm_DeseleccionarTodo = item("Deseleccionar todo", false);
    Ppm_IncluirSel->Checked = true;
    Ppm_IncluirSel->OnClick = [this](QObject* s) { Ppm_IncluirSelClick(s); };
    Ppm_ExcluirSel->OnClick = [this](QObject* s) { Ppm_IncluirSelClick(s); };
    Ppm_SeleccionarTodo->OnClick = [this](QObject* s) { Ppm_SeleccionarTodoClick(s); };
    Ppm_DeseleccionarTodo->OnClick = [this](QObject* s) { Ppm_SeleccionarTodoClick(s); };
    // These are the controls that can be moved to a grid. They are held as QPointer, so an entry
    // turns null if the grid is destroyed first and takes the control with it.
    for (QWidget* w : std::initializer_list<QWidget*>{EditTmp, ComboTmp, DTPickerTmp, CLBTmp, m_MarcoLista, ButAceptarFiltro,
                                                      ButInvertirFiltro, ButCancelarFiltro})
        m_Prestados.emplace_back(w);
    connect(CLBTmp, &QListWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The position comes in viewport coordinates, while the menu is placed on the screen.
        QPoint global = CLBTmp->viewport()->mapToGlobal(at);
        PopupSel->Popup(global.x(), global.y());
    });
}

TGraphicContainer::~TGraphicContainer() {
    // The memos are children of PagesMemo and are deleted before it. Each QPointer is null if its
    // memo has already gone, and deleting null does nothing.
    for (const QPointer<QPlainTextEdit>& memo : m_Memos) delete memo.data();
    m_Memos.clear();
    // The events are unbound before the controls are destroyed, so that a signal raised on the way
    // cannot reach the handlers that were bound.
    OnChangeIndexOrden = nullptr;
    OnChangeNameOrden = nullptr;
    OnChangeText = nullptr;
    OnChangeFiltro = nullptr;
    OnChangeIndexFiltro = nullptr;
    OnChangeNameFiltro = nullptr;
    OnEventos = nullptr;
    // Controls lent to a grid go with the form, and so do the memo pages.
    for (const QPointer<QWidget>& w : m_Prestados)
        if (w && w->parentWidget() != MainPanel) delete w.data();
    if (PagesMemo) delete PagesMemo.data();
}

void TGraphicContainer::ActivaNavegacionSumas(bool activa) {
    for (QToolButton* b : {tbFirstMedium, tbPriorMedium, tbNextMedium, tbLastMedium}) b->setEnabled(activa);
}

// --- Filter combo ---------------------------------------------------------------------------

void TGraphicContainer::ConectarComboFiltros(QComboBox* combo) {
    if (!combo) return;
    // Sets the property that eventFilter looks for, so a combo that has not passed through here is
    // ignored there.
    combo->setProperty(kTagProperty, 0);
    combo->installEventFilter(this);
    // Only an editable combo has a line edit. Its events are watched too, and eventFilter goes
    // from the line edit to the combo through its parent.
    if (combo->lineEdit()) combo->lineEdit()->installEventFilter(this);
    // activated is emitted for choices of the user, even of the item already current, and not when
    // code sets the index.
    connect(combo, &QComboBox::activated, this, [this, combo](int) { Guard([&] { CB_FiltrosChange(combo); }); });
}

void TGraphicContainer::CB_FiltrosDropDown(QObject* sender) {
    if (sender) sender->setProperty(kTagProperty, 1);
}

// Reports a choice only if the drop-down was opened first. Stepping through a closed combo with
// the wheel or the arrows also emits activated, but finds the property at 0 and reports nothing.
void TGraphicContainer::CB_FiltrosChange(QObject* sender) {
    auto* combo = qobject_cast<QComboBox*>(sender);
    if (!combo) return;
    const bool elegido = combo->property(kTagProperty).toInt() == 1;
    // Lowered before the event is called, so one opening gives at most one report.
    combo->setProperty(kTagProperty, 0);
    if (elegido && OnChangeIndexFiltro) OnChangeIndexFiltro(this, combo->currentIndex());
}

// Reports an edited text by name, on leaving the combo or on Enter. Typing does not move the
// current index, so with item 2 reading "Abc" and the text changed to "Abcd" the two differ and
// "Abcd" is sent. With no current item, or an unchanged text, nothing is sent. The event's answer
// is not used.
void TGraphicContainer::CB_FiltrosExit(QObject* sender) {
    auto* combo = qobject_cast<QComboBox*>(sender);
    if (!combo) return;
    combo->setProperty(kTagProperty, 0);
    const int indice = combo->currentIndex();
    if (indice < 0 || combo->currentText() == combo->itemText(indice) || !OnChangeNameFiltro) return;
    OnChangeNameFiltro(combo, FromQ(combo->currentText()));
}

void TGraphicContainer::CB_FiltrosKeyPress(QObject* sender, char& key) {
    if (key == '\r') CB_FiltrosExit(sender);
}

// Serves two kinds of watched object: the open value list, whose Enter and Escape are consumed
// here, and the filter combos, whose events are only observed and go on to the base class.
bool TGraphicContainer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == CLBTmp && m_ListaAbierta &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool aceptar = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Modifiers other than the keypad flag rule the key out: Enter on the numeric pad accepts,
        // Ctrl+Enter does not.
        if ((aceptar || key->key() == Qt::Key_Escape) && !(key->modifiers() & ~Qt::KeypadModifier)) {
            // Claimed at the shortcut stage too, so that no default button or shortcut of the
            // window takes it first.
            event->accept();
            // A key can arrive twice, first as ShortcutOverride and then as KeyPress; only the
            // second one closes the list.
            if (event->type() == QEvent::KeyPress)
                Guard([&] { ButAceptarFiltroClick(aceptar ? ButAceptarFiltro : ButCancelarFiltro); });
            return true;
        }
    }
    QComboBox* combo = qobject_cast<QComboBox*>(watched);
    if (!combo && watched->parent()) combo = qobject_cast<QComboBox*>(watched->parent());
    // An invalid property means that the combo was never connected as a filter combo.
    if (combo && combo->property(kTagProperty).isValid()) {
        if (event->type() == QEvent::MouseButtonPress && watched == combo) {
            // Only a press on the combo itself counts as opening; one inside its line edit just
            // places the cursor.
            Guard([&] { CB_FiltrosDropDown(combo); });
        } else if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                char c = '\r';
                Guard([&] { CB_FiltrosKeyPress(combo, c); });
            } else if (key->key() == Qt::Key_F4 || (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier))) {
                // F4 and Alt+Down open the drop-down from the keyboard, so they set the same mark
                // as the mouse does.
                Guard([&] { CB_FiltrosDropDown(combo); });
            }
        } else if (event->type() == QEvent::FocusOut && !combo->view()->isVisible()) {
            // Opening the drop-down also takes the focus from the combo. With the view visible
            // that is not an exit; treating it as one would clear the mark before the choice
            // arrives.
            Guard([&] { CB_FiltrosExit(combo); });
        }
    }
    return TForm::eventFilter(watched, event);
}

// --- Value check list -----------------------------------------------------------------------

void TGraphicContainer::MostrarListaValores(TColumna* columna, const TRelacionesAtomicas& relaciones, int indice,
                                            const TRect& celda) {
    if (!columna || columna->GetListaValores().empty()) return;
    // The grid is known only through EditTmp. While EditTmp still sits on MainPanel the cast gives
    // null and the list does not open.
    auto* grid = qobject_cast<TStringGrid*>(EditTmp->parentWidget());
    if (!grid) return;
    // Kept because ButAceptarFiltroClick sends this index with OnChangeFiltro.
    m_Columna = indice;
    m_ColumnaLista = columna;
    m_Relaciones = relaciones;

    // setParent hides a widget, which is why the list, the frame and the buttons are all shown
    // again further down.
    CLBTmp->setParent(grid);
    m_MarcoLista->setParent(grid);
    CLBTmp->clear();
    const bool incluir = IncluirSeleccion(relaciones);
    // The two radio entries are set as a pair, so exactly one is checked when the list opens.
    Ppm_IncluirSel->Checked = incluir;
    Ppm_ExcluirSel->Checked = !incluir;
    // Items are made first and added one by one (an item made with its list as parent costs a
    // look through the whole list). Only the longest texts are measured.
    size_t largo = 0;
    std::vector<QListWidgetItem*> largos;
    for (const auto& [texto, numero] : columna->GetListaValores()) {
        // The empty value (cells without one) is shown by name; its key stays the empty text.
        const QString q = ToQ(texto);
        auto* item = new QListWidgetItem(texto.empty() ? QString("(vacío)") : q);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(relaciones.count(texto) ? Qt::Checked : Qt::Unchecked);
        item->setData(kNumeroRole, numero);
        // The real text is stored apart from the caption, so that accepting an entry shown as
        // "(vacío)" yields the empty text.
        item->setData(kValorRole, q);
        item->setSizeHint(QSize(0, kAltoFilaLista));
        CLBTmp->addItem(item);
        const size_t n = size_t(item->text().size());
        // Keeps the items with the greatest number of characters: lengths 5, 8, 8, 3 leave the two
        // of 8. Equal lengths can differ in pixels, so the ties are measured below, up to 64 of
        // them.
        if (n > largo) {
            largo = n;
            largos.clear();
        }
        if (n == largo && largos.size() < 64) largos.push_back(item);
    }
    int anchoTextos = 0;
    for (QListWidgetItem* item : largos)
        anchoTextos = std::max(anchoTextos, CLBTmp->fontMetrics().horizontalAdvance(item->text()));
    // The check box, the margins and a scroll bar beside the longest value.
    anchoTextos += 28 + CLBTmp->style()->pixelMetric(QStyle::PM_ScrollBarExtent);

    // Under the title cell, no taller than the room the grid leaves under the title; the
    // buttons share the title cell.
    const QPoint origen = grid->ClientOrigin();
    // The last argument is the width left between the cell and the right edge of the grid, less
    // the shadow and the border. With a grid 400 wide, an origin at 1 and a cell at 300 it is 400
    // - 1 - 300 - 3 - 1 = 95.
    m_Geometria = GeometriaListaValores(celda, origen.x(), origen.y(), CLBTmp->count(), grid->height(), anchoTextos,
                                        grid->width() - origen.x() - celda.Left - kSombraLista - 1);
    const TRect& l = m_Geometria.Lista;
    // The height is held at zero or more, so a negative result from the geometry never reaches
    // setGeometry.
    CLBTmp->setGeometry(l.Left, l.Top, l.Right - l.Left, std::max(0, m_Geometria.AltoMostrado()));
    // One pixel around the list for the border, plus the shadow on the right and below. A list 100
    // wide gives a frame 105 wide, of which paintEvent uses 102 for the border and 3 for the
    // shadow.
    m_MarcoLista->setGeometry(CLBTmp->geometry().adjusted(-1, -1, 1 + kSombraLista, 1 + kSombraLista));
    m_MarcoLista->show();
    // The frame is raised before the list; in the opposite order it would lie on top and paint
    // over the list's edge.
    m_MarcoLista->raise();
    CLBTmp->show();
    CLBTmp->raise();
    CLBTmp->setCurrentRow(0);

    // The rectangles follow the same order as the buttons in the loop, as i pairs them by
    // position.
    const TRect* botones[] = {&m_Geometria.Aceptar, &m_Geometria.Invertir, &m_Geometria.Cancelar};
    int i = 0;
    for (QToolButton* b : {ButAceptarFiltro, ButInvertirFiltro, ButCancelarFiltro}) {
        b->setParent(grid);
        b->setGeometry(ToQRect(*botones[i++]));
        b->show();
        b->raise();
    }
    // Raised last, once everything is in place: before this the focus handler and the key filter
    // leave the list alone.
    m_ListaAbierta = true;
    CLBTmp->setFocus();
}

void TGraphicContainer::iCerrarLista() {
    // Lowered first, because hiding the list moves the focus, and the focus handler would
    // otherwise run the cancel path again while the list is closing.
    m_ListaAbierta = false;
    // The list and its frame stay on the grid, while the buttons go back to MainPanel. The parent
    // is read here to know which grid gets the focus back.
    QWidget* grid = CLBTmp->parentWidget();
    CLBTmp->hide();
    m_MarcoLista->hide();
    for (QToolButton* b : {ButAceptarFiltro, ButInvertirFiltro, ButCancelarFiltro}) {
        b->hide();
        b->setParent(MainPanel);
    }
    if (grid && grid != MainPanel) grid->setFocus();
}

void TGraphicContainer::CerrarListaValores() {
    if (m_ListaAbierta) iCerrarLista();
}

// Common end of the list for accept and cancel. Any sender other than ButCancelarFiltro counts as
// acceptance, and a second call finds the list closed and returns.
void TGraphicContainer::ButAceptarFiltroClick(QObject* sender) {
    if (!m_ListaAbierta) return;
    const bool aceptada = sender != ButCancelarFiltro;
    std::map<std::string, int> valores;
    if (aceptada) {
        std::vector<TItemListaValores> items;
        for (int i = 0; i < CLBTmp->count(); ++i) {
            QListWidgetItem* item = CLBTmp->item(i);
            // The ticked and the unticked values are all passed on, with the stored text rather
            // than the caption.
            items.push_back({FromQ(item->data(kValorRole).toString()), item->data(kNumeroRole).toInt(),
                             item->checkState() == Qt::Checked});
        }
        valores = SeleccionListaValores(items);
    }
    // The list is closed before the event fires, so the handler finds ListaValoresAbierta() false
    // and can open another list.
    iCerrarLista();
    if (aceptada && OnChangeFiltro) {
        ProcessMessages();
        // An accepted list is reported even with nothing ticked. The last argument tells whether
        // the values are to be excluded, as set in the list's menu.
        OnChangeFiltro(sender, m_Columna, valores, Ppm_ExcluirSel->Checked);
    }
}

// Changes the ticks only; the include or exclude mode stays, and nothing is reported until the
// list is accepted.
void TGraphicContainer::ButInvertirFiltroClick(QObject*) {
    for (int i = 0; i < CLBTmp->count(); ++i) {
        QListWidgetItem* item = CLBTmp->item(i);
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

void TGraphicContainer::Ppm_SeleccionarTodoClick(QObject* sender) {
    // Any sender other than Ppm_SeleccionarTodo clears all the ticks.
    const Qt::CheckState estado = sender == Ppm_SeleccionarTodo ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < CLBTmp->count(); ++i) CLBTmp->item(i)->setCheckState(estado);
}

// Flips the chosen entry and gives the other the opposite state, so one of the two is always
// checked afterwards. If the entry was already checked, the check passes to the other: include on
// and exclude off become include off and exclude on.
void TGraphicContainer::Ppm_IncluirSelClick(QObject* sender) {
    auto* pulsado = qobject_cast<TMenuItem*>(sender);
    if (!pulsado) return;
    pulsado->Checked = !pulsado->Checked;
    TMenuItem* otro = pulsado == Ppm_IncluirSel ? Ppm_ExcluirSel : Ppm_IncluirSel;
    otro->Checked = !pulsado->Checked;
}

// --- Memo pages -----------------------------------------------------------------------------

int TGraphicContainer::AddMemo(TStringGrid* grid, const std::string& caption) {
    // Answers -1 without a grid; otherwise the answer is the index of the new tab.
    if (!grid) return -1;
    QWidget* parent = grid->parentWidget();
    // The page control is made with the first memo and shared by the later ones. It is a child of
    // the grid's parent, so it can be destroyed with that parent; the QPointer then turns null and
    // the next call makes a new one.
    if (!PagesMemo) {
        PagesMemo = new TPageControl(parent);
        PagesMemo->setObjectName("PagesMemo");
        PagesMemo->setTabsClosable(false);
        // In a box layout the pages go right after the grid: a grid at index 1 puts them at 2. If
        // the grid is not directly in that layout, indexOf gives -1 and the pages go to the start.
        if (auto* box = parent ? qobject_cast<QBoxLayout*>(parent->layout()) : nullptr)
            box->insertWidget(box->indexOf(grid) + 1, PagesMemo);
    }
    // The grid is measured without the pages, so that each new page keeps them one third of it.
    PagesMemo->hide();
    // Forces the layout to run now; otherwise grid->height() would still be the height from before
    // the pages were hidden.
    if (parent && parent->layout()) parent->layout()->activate();
    // With 300 pixels the pages take 100. Measured with the pages visible, the second memo would
    // find a grid of 200 and shrink them to 66.
    const int alto = grid->height() / 3;
    PagesMemo->setFixedHeight(alto);
    // Without a layout the pages are placed by hand along the bottom: a parent 300 high and pages
    // of 100 put them at y = 200. The grid itself is not resized here.
    if (parent && !parent->layout()) PagesMemo->setGeometry(0, parent->height() - alto, parent->width(), alto);
    auto* memo = new QPlainTextEdit(PagesMemo);
    memo->setEnabled(false);
    m_Memos.emplace_back(memo);
    const int indice = PagesMemo->addTab(memo, ToQ(caption));
    // The first page stays in front whichever memo was added last.
    PagesMemo->setCurrentIndex(0);
    PagesMemo->show();
    return indice;
}
