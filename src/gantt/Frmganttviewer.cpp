/*
 * Builds the Gantt window in code and turns its commands, menus and mouse gestures into calls on
 * one TGanttMgr, which answers for rows, pages, order and filters. The actions hold the state of
 * the commands: a handler changes the action and the manager, and a sync then copies captions and
 * flags to menu items and buttons. Stored settings come in through iApplyView, which sets order,
 * view, point types and filter in that order. Press, move and release share m_DragState (0 idle, 1
 * dragging a box, 2 zooming) and m_MoveBoxes. The manager is made in the constructor and deleted
 * in FormDestroy, before the base destroys the form.
 */
#include "Frmganttviewer.h"

#include <cstdlib>

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "Frmselectlist.h"
#include "Messagesmgr.h"
#include "Rutinasmsg.h"
#include "Translate.h"

namespace {

// Colours are 0x00BBGGRR, so this one is red 0xFF, green 0xFB, blue 0xF0.
constexpr TColor kCream = 0xF0FBFF;
constexpr TColor kInactiveCaptionText = 0xC8D0D4;
constexpr TColor kMoneyGreen = 0xC0DCC0;
constexpr int kHelpContext = 122;

// Entry i belongs to point type i + 1: the constructor gives its menu item that number as Tag, and
// the click handler casts the Tag to TTimePointType. "Mostrar libres" is 1 and "Mostrar
// ampliaciones" is 12, so moving an entry would make it switch another type.
const char* const kPointItems[12] = {"Mostrar libres",
                                     "Mostrar horarios",
                                     "Mostrar tareas",
                                     "Mostrar festivos",
                                     "Mostrar festivos laborales",
                                     "Mostrar incidencias",
                                     "Mostrar bajas",
                                     "Mostrar coberturas",
                                     "Mostrar vacaciones",
                                     "Mostrar cambio plaza",
                                     "Mostrar reducciones jornada",
                                     "Mostrar ampliaciones"};

// Puts a blank line between the texts of the points and none after the last. An empty list gives
// an empty string, which the callers must replace themselves if they want a placeholder.
std::string Joined(const std::vector<TBasicPoint*>& points) {
    std::string text;
    for (const TBasicPoint* p : points) {
        if (!text.empty()) text += "\r\n\r\n";
        text += p->SmartString();
    }
    return text;
}

// The four edges count as outside: with Left 0 and Right 10, x must lie from 1 to 9.
bool StrictlyInside(const TRect& r, int x, int y) {
    return x > r.Left && x < r.Right && y > r.Top && y < r.Bottom;
}

} // namespace

// --- Day-data window -------------------------------------------------------------------------

TShowBoxes::TShowBoxes(QWidget* owner) : TForm(owner) {
    SetName("ShowBoxes");
    SetCaption("Datos del día");
    SetBorderStyle(bsSizeToolWin);
    SetBorderWidth(2);
    // Matters only while the form is a window of its own: Act_ShowAuxWindowExecute puts it inside
    // the right panel as a plain widget, and that replaces the window flags.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    resize(254, 260);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette palette = Memo1->palette();
    palette.setColor(QPalette::Base, ToQColor(kMoneyGreen));
    Memo1->setPalette(palette);
    layout->addWidget(Memo1);
}

// m_Text keeps the text exactly as given; only the copy for the memo has its CR LF pairs reduced
// to LF, so that each pair makes one line break.
void TShowBoxes::SetText(const std::string& text) {
    m_Text = text;
    QString shown = ToQ(text);
    shown.replace("\r\n", "\n");
    Memo1->setPlainText(shown);
}

// --- Construction ----------------------------------------------------------------------------

TAction* TGanttViewer::iAction(const std::string& name, const std::string& caption, int tag,
                               void (TGanttViewer::*handler)(QObject*)) {
    // The meaning of the tag depends on the handler: the view handler casts it to TTimesGroup, the
    // page handler to TGanttMoveAction, and the others do not read it.
    auto* action = new TAction(this);
    action->setObjectName(ToQ(name));
    action->Caption = caption;
    action->Tag = tag;
    // The sync after the handler is what lets the option handlers just flip Checked and leave:
    // menus, popups and buttons that share the action follow here.
    action->OnExecute = [this, handler](QObject* sender) {
        (this->*handler)(sender);
        iSyncControls();
    };
    return action;
}

TMenuItem* TGanttViewer::iItem(TMenuItem* parent, const std::string& caption, TAction* action) {
    auto* item = new TMenuItem(parent);
    item->Caption = caption;
    item->Action = action;
    parent->Add(item);
    // The caption is kept beside the item because an empty one means "follow the action's caption"
    // at each sync, while a given one, such as "&Semanal", stays. Items without an action are not
    // recorded, so their state is set by hand.
    if (action) m_ActionItems.emplace_back(item, caption);
    return item;
}

QToolButton* TGanttViewer::iButton(QToolBar* bar, TAction* action, const std::string& text) {
    auto* button = new QToolButton(bar);
    button->setText(ToQ(text));
    button->setToolTip(ToQ(GetShortHint(action->Hint.empty() ? action->Caption : action->Hint)));
    button->setAutoRaise(true);
    // The click and the later syncs reach the action through a guarded pointer, which turns null
    // if the action is destroyed before the button.
    QPointer<TAction> guard(action);
    connect(button, &QToolButton::clicked, this, [this, guard] {
        if (guard) guard->Execute();
        iSyncControls();
    });
    QAction* placed = bar->addWidget(button);
    m_Buttons.emplace_back(button, guard);
    // A widget in a QToolBar is shown or hidden through the QAction that addWidget returns, not
    // through the widget itself. It is kept as a property of the button so that iSyncOwnControls
    // can find it.
    button->setProperty("placed", QVariant::fromValue(static_cast<QObject*>(placed)));
    return button;
}

TGanttViewer::TGanttViewer(QWidget* owner) : TDockable(owner) {
    SetName("GanttViewer");
    SetCaption("Gantt Viewer");
    resize(763, 465);
    SetConstraints(500, 350);

    // Actions.
    Act_ZoomIn = iAction("Act_ZoomIn", "Aumentar", 15, &TGanttViewer::Act_ZoomInExecute);
    Act_ZoomOut = iAction("Act_ZoomOut", "Disminuir", 15, &TGanttViewer::Act_ZoomOutExecute);
    // The two zoom buttons are still created on the toolbar; the first sync hides them because of
    // this flag.
    Act_ZoomIn->Visible = Act_ZoomOut->Visible = false;
    Act_ShowGridHours =
        iAction("Act_ShowGridHours", "Mostrar líneas horarias", 0, &TGanttViewer::Act_ShowGridHoursExecute);
    Act_ShowGridLinesV =
        iAction("Act_ShowGridLinesV", "Mostrar líneas verticales", 0, &TGanttViewer::Act_ShowGridLinesVExecute);
    Act_ShowGridLinesH =
        iAction("Act_ShowGridLinesH", "Mostrar líneas horizontales", 0, &TGanttViewer::Act_ShowGridLinesHExecute);
    Act_ShowAuxWindow =
        iAction("Act_ShowAuxWindow", "Mostrar ventana auxiliar", 0, &TGanttViewer::Act_ShowAuxWindowExecute);
    Act_ShowAllTexts =
        iAction("Act_ShowAllTexts", "Mostrar todos los textos", 0, &TGanttViewer::Act_ShowAllTextsExecute);
    Act_ViewTexts = iAction("Act_ViewTexts", "Mostrar textos", 0, &TGanttViewer::Act_ViewTextsExecute);
    Act_ViewTexts->Checked = true;
    Act_ProportionalBoxes =
        iAction("Act_ProportionalBoxes", "Cajas proporcionales", 0, &TGanttViewer::Act_ProportionalBoxesExecute);
    Act_ProportionalBoxes->Checked = true;
    // The tags of the view actions are the mode numbers given to SetModeView, and LoadConfig
    // compares GetModeView with the same numbers. Two weeks is 5, although it stands between week
    // (2) and month (3) in the menu, so a tag cannot be taken from the menu position.
    Act_ViewAll = iAction("Act_ViewAll", "Mostrar todo", 0, &TGanttViewer::Act_ViewAllExecute);
    Act_ViewDay = iAction("Act_ViewDay", "Vista diaria", 1, &TGanttViewer::Act_ViewAllExecute);
    Act_ViewWeek = iAction("Act_ViewWeek", "Vista semanal", 2, &TGanttViewer::Act_ViewAllExecute);
    Act_View2Weeks = iAction("Act_View2Weeks", "Quincenal", 5, &TGanttViewer::Act_ViewAllExecute);
    Act_View2Weeks->Checked = true;
    Act_ViewMonth = iAction("Act_ViewMonth", "Vista mensual", 3, &TGanttViewer::Act_ViewAllExecute);
    Act_QuarterYear = iAction("Act_QuarterYear", "Trimestral", 6, &TGanttViewer::Act_ViewAllExecute);
    m_ViewActions = {Act_ViewAll, Act_ViewDay, Act_ViewWeek, Act_View2Weeks, Act_ViewMonth, Act_QuarterYear};
    // The tags 0 to 5 of the page actions are cast to TGanttMoveAction by their shared handler; a
    // new page command needs a value of that enumeration, not just the next free number.
    Act_FirstP = iAction("Act_FirstP", "", 0, &TGanttViewer::Act_PreviusPExecute);
    Act_FirstP->Hint = "Primer grupo";
    Act_PreviusP = iAction("Act_PreviusP", "Página anterior", 1, &TGanttViewer::Act_PreviusPExecute);
    Act_PreviusP->Enabled = false;
    Act_ActualP = iAction("Act_ActualP", "", 2, &TGanttViewer::Act_PreviusPExecute);
    Act_ActualP->Hint = "Muestra los datos comprendidos en la fecha actual";
    Act_ActualP->Enabled = false;
    Act_NextP = iAction("Act_NextP", "Página siguiente", 3, &TGanttViewer::Act_PreviusPExecute);
    Act_NextP->Enabled = false;
    Act_LastP = iAction("Act_LastP", "", 4, &TGanttViewer::Act_PreviusPExecute);
    Act_LastP->Hint = "Último grupo";
    Act_SelDate = iAction("Act_SelDate", "Seleccionar intervalo", 5, &TGanttViewer::Act_PreviusPExecute);
    Act_NoOrder = iAction("Act_NoOrder", "No ordenar", 0, &TGanttViewer::Act_NoOrderExecute);
    Act_OrderCode = iAction("Act_OrderCode", "Ordenar por código", 0, &TGanttViewer::Act_OrderCodeExecute);
    Act_OrderCode->Checked = true;
    Act_OrderCodext =
        iAction("Act_OrderCodext", "Ordenar por código secundario", 0, &TGanttViewer::Act_OrderCodextExecute);
    Act_OrderGroup1 = iAction("Act_OrderGroup1", "Ordenar por categorías", 0, &TGanttViewer::Act_OrderGroup1Execute);
    Act_OrderGroup2 = iAction("Act_OrderGroup2", "Ordenar por plaza", 0, &TGanttViewer::Act_OrderGroup2Execute);
    // Hidden, yet kept in m_OrderActions, so that a stored order of 3 still has an action to check
    // and the other order actions are unchecked with it.
    Act_OrderGroup2->Visible = false;
    m_OrderActions = {Act_NoOrder, Act_OrderCode, Act_OrderCodext, Act_OrderGroup1, Act_OrderGroup2};
    Act_NoFiltr = iAction("Act_NoFiltr", "No filtrar", 0, &TGanttViewer::Act_NoFiltrExecute);
    Act_NoFiltr->Checked = true;
    Act_FiltrCode = iAction("Act_FiltrCode", "Filtrar por código", 0, &TGanttViewer::Act_FiltrCodeExecute);
    Act_FiltrStruct = iAction("Act_FiltrStruct", "Filtrar por estructura", 0, &TGanttViewer::Act_FiltrStructExecute);
    m_FilterActions = {Act_NoFiltr, Act_FiltrCode, Act_FiltrStruct};
    Act_Print = iAction("Act_Print", "Imprimir", 0, &TGanttViewer::Act_PrintExecute);

    // Menus.
    GanttMenu = new TMainMenu(this);
    m_Menu = GanttMenu;
    miOpciones = iItem(GanttMenu->Items(), "&Opciones");
    miAgrupaciones = iItem(GanttMenu->Items(), "A&grupaciones");
    miOrdenacion = iItem(GanttMenu->Items(), "&Orden y filtros");
    for (TMenuItem* top : {miOpciones, miAgrupaciones, miOrdenacion})
        top->GroupIndex = 10;
    for (int t = 1; t <= 12; ++t) {
        TMenuItem* item = iItem(miOpciones, kPointItems[t - 1]);
        // These items have no action, so the sync does not touch them: iApplyView sets their
        // Visible and Checked from the manager's masks, and miShowFestivesClick keeps Checked up
        // to date afterwards.
        item->Tag = t;
        item->OnClick = [this](QObject* sender) { miShowFestivesClick(sender); };
        m_PointItems.push_back(item);
    }
    bSeparatorGantt4 = iItem(miOpciones, "-");
    for (TAction* a : {Act_ShowAllTexts, Act_ViewTexts, Act_ProportionalBoxes})
        iItem(miOpciones, "", a);
    iItem(miOpciones, "-");
    for (TAction* a : {Act_ShowGridHours, Act_ShowGridLinesH, Act_ShowGridLinesV, Act_ShowAuxWindow})
        iItem(miOpciones, "", a);
    // A disabled line that only informs: Act_ViewAllExecute rewrites its caption with the number
    // of days that a cell covers in the chosen view.
    N1da1 = iItem(miAgrupaciones, "1 día en cada celda");
    N1da1->Enabled = false;
    iItem(miAgrupaciones, "-");
    for (TAction* a : m_ViewActions) {
        TMenuItem* item = iItem(miAgrupaciones, a == Act_ViewWeek ? "&Semanal" : a == Act_ViewMonth ? "&Mensual" : "", a);
        item->RadioItem = true;
    }
    for (TAction* a : m_OrderActions)
        iItem(miOrdenacion, "", a);
    iItem(miOrdenacion, "-");
    for (TAction* a : m_FilterActions)
        iItem(miOrdenacion, "", a);

    GroupPopup = new TPopupMenu(this);
    PopupOrder = new TPopupMenu(this);
    // The popup hangs on the same actions as the main menu's order and filter items, so a choice
    // made in one shows as checked in the other.
    for (TAction* a : m_OrderActions)
        iItem(PopupOrder->Items(), "", a);
    iItem(PopupOrder->Items(), "-");
    for (TAction* a : m_FilterActions)
        iItem(PopupOrder->Items(), "", a);
    GanttPopup1 = new TPopupMenu(this);
    MI_Borrar = iItem(GanttPopup1->Items(), "&Borrar");
    MI_Borrar->Visible = false;
    MI_ShowData = iItem(GanttPopup1->Items(), "&Mostrar datos");
    MI_ShowData->Visible = false;
    MI_ShowData->OnClick = [this](QObject* sender) { MI_ShowDataClick(sender); };
    GanttPopup1->OnPopup = [this](QObject* sender) { GanttPopup1Popup(sender); };

    // Controls.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    GanttPanel = new TPanel(this);
    GanttPanel->setObjectName("GanttPanel");
    auto* bars = new QHBoxLayout(GanttPanel);
    bars->setContentsMargins(0, 0, 0, 0);
    ToolBarGantt = new QToolBar(GanttPanel);
    ToolBarGantt->setObjectName("ToolBarGantt");
    ToolBarGantt2 = new QToolBar(GanttPanel);
    ToolBarGantt2->setObjectName("ToolBarGantt2");
    bars->addWidget(ToolBarGantt, 1);
    bars->addWidget(ToolBarGantt2, 0);
    layout->addWidget(GanttPanel);

    iButton(ToolBarGantt, Act_ZoomIn, "+");
    iButton(ToolBarGantt, Act_ZoomOut, "-");
    iButton(ToolBarGantt, Act_ShowGridHours, "Horas");
    iButton(ToolBarGantt, Act_ShowGridLinesH, "Líneas H");
    iButton(ToolBarGantt, Act_ShowGridLinesV, "Líneas V");
    iButton(ToolBarGantt, Act_ShowAuxWindow, "Datos");
    iButton(ToolBarGantt, Act_Print, "Imprimir");
    ToolBarGantt->addSeparator();
    iButton(ToolBarGantt, Act_FirstP, "|<");
    iButton(ToolBarGantt, Act_PreviusP, "<");
    iButton(ToolBarGantt, Act_ActualP, "Hoy");
    iButton(ToolBarGantt, Act_NextP, ">");
    iButton(ToolBarGantt, Act_LastP, ">|");
    QToolButton* selDate = iButton(ToolBarGantt, Act_SelDate, "Intervalo");
    // A second handler on the same button. Qt runs slots in the order they were connected, so the
    // one made by iButton executes Act_SelDate first and the list of pages opens under the button
    // afterwards.
    connect(selDate, &QToolButton::clicked, this, [this, selDate] {
        const QPoint at = selDate->mapToGlobal(QPoint(0, selDate->height()));
        GroupPopup->Popup(at.x(), at.y());
    });
    tbOrder = new QToolButton(ToolBarGantt);
    tbOrder->setObjectName("tbOrder");
    tbOrder->setText("Orden");
    tbOrder->setAutoRaise(true);
    tbOrder->setToolTip(ToQ(Transport::Translate("Orden y filtros")));
    connect(tbOrder, &QToolButton::clicked, this, [this] {
        const QPoint at = tbOrder->mapToGlobal(QPoint(0, tbOrder->height()));
        PopupOrder->Popup(at.x(), at.y());
    });
    ToolBarGantt->addWidget(tbOrder);
    ToolBarGantt->addSeparator();
    lbInterval = new QLabel("<N/A>", ToolBarGantt);
    lbInterval->setObjectName("lbInterval");
    // As plain text "<N/A>" is shown as written; the label would otherwise decide for itself
    // whether a text is markup.
    lbInterval->setTextFormat(Qt::PlainText);
    ToolBarGantt->addWidget(lbInterval);
    lbInfo = new QLabel(ToolBarGantt);
    lbInfo->setObjectName("lbInfo");
    ToolBarGantt->addWidget(lbInfo);

    tbHelp = new QToolButton(ToolBarGantt2);
    tbHelp->setObjectName("tbHelp");
    tbHelp->setText("?");
    tbHelp->setAutoRaise(true);
    SetControlHint(tbHelp, "Muestra la ayuda relacionada con el Gantt");
    connect(tbHelp, &QToolButton::clicked, this, [this] { Guard([this] { tbHelpClick(tbHelp); }); });
    ToolBarGantt2->addWidget(tbHelp);
    tbCloseGantt = new QToolButton(ToolBarGantt2);
    tbCloseGantt->setObjectName("tbCloseGantt");
    tbCloseGantt->setText("X");
    tbCloseGantt->setAutoRaise(true);
    SetControlHint(tbCloseGantt, "Cierra la ventana de visualización del Gantt");
    connect(tbCloseGantt, &QToolButton::clicked, this, [this] { Guard([this] { tbCloseGanttClick(tbCloseGantt); }); });
    ToolBarGantt2->addWidget(tbCloseGantt);

    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    Grid = new TGanttGrid(this);
    Grid->setObjectName("Grid");
    Grid->Color = kCream;
    Grid->FixedColor = kInactiveCaptionText;
    TFont font = Grid->Font();
    font.Size = 8;
    Grid->SetFont(font);
    Grid->SetGridLineWidth(0);
    Grid->SetOptions(goFixedVertLine | goFixedHorzLine | goRowSizing);
    Grid->setFocusPolicy(Qt::ClickFocus);
    body->addWidget(Grid, 1);
    RightPanel = new TPanel(this);
    RightPanel->setObjectName("RightPanel");
    RightPanel->setFixedWidth(235);
    QPalette silver = RightPanel->palette();
    silver.setColor(QPalette::Window, ToQColor(0xC0C0C0));
    RightPanel->setPalette(silver);
    RightPanel->setAutoFillBackground(true);
    auto* right = new QVBoxLayout(RightPanel);
    right->setContentsMargins(0, 0, 0, 0);
    RightPanel->hide();
    body->addWidget(RightPanel);
    layout->addLayout(body, 1);
    StatusBar = new TStatusBar(this);
    StatusBar->setObjectName("StatusBar");
    StatusBar->hide();
    layout->addWidget(StatusBar);

    // The Gantt.
    m_GanttMgr = new TGanttMgr(Grid->Adapter());
    m_GanttMgr->SetOnRowsReleased([this] { iForgetRows(); });
    m_GanttMgr->SetOnRowsChanged([this] { iRowsChanged(); });
    Grid->OnDrawCell = [this](QObject* s, int col, int row, TRect rect, unsigned state) {
        GridDrawCell(s, col, row, rect, state);
    };
    Grid->OnSelectCell = [this](QObject* s, int col, int row, bool& can) { GridSelectCell(s, col, row, can); };
    Grid->OnMouseDown = [this](QObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        GridMouseDown(s, b, sh, x, y);
    };
    Grid->OnMouseMove = [this](QObject* s, TShiftState sh, int x, int y) { GridMouseMove(s, sh, x, y); };
    Grid->OnMouseUp = [this](QObject* s, TMouseButton b, TShiftState sh, int x, int y) { GridMouseUp(s, b, sh, x, y); };
    Grid->OnPaintOver = [this](QPainter* painter) {
        if (!m_OutlineShown) return;
        // A zoom rectangle pulled up or to the left has its right edge before its left one: from
        // (50, 40) to (20, 10), for instance. It is normalised here, so the mouse code may store
        // the corners as they come.
        const QRect r = ToQRect(m_MoveBoxes.FocusRect).normalized();
        painter->setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        // With a one-pixel pen drawRect covers one pixel more than the rectangle's width and
        // height; the adjustment keeps the outline within the box.
        painter->drawRect(r.adjusted(0, 0, -1, -1));
    };
    // The grid's drawing area: it has its new size only once the grid has laid it out, after
    // the grid's own resize.
    Grid->viewport()->installEventFilter(this);
    OnClose = [this](QObject* sender, TCloseAction& action) { FormClose(sender, action); };
}

void TGanttViewer::InitForm() {
    TDockable::InitForm();
    // The first sync: until now the items made with an empty caption have none, and the toolbar
    // does not yet show which actions are checked, disabled or hidden.
    iSyncControls();
}

// The menu is only tested for null, and the result goes to MyManualDock. The viewer returned frees
// itself when closed (FormClose answers caFree), so a caller must not use the pointer after that.
TGanttViewer* TGanttMgr::ShowGantt(QWidget* owner, QWidget* site, TMainMenu* menu) {
    auto* viewer = TForm::Create<TGanttViewer>(owner);
    viewer->MyManualDock(site, menu != nullptr);
    return viewer;
}

// The menu is told last, once the items already carry their new captions and flags. iRowsChanged
// uses only the first half and puts the second off until the running command is over.
void TGanttViewer::iSyncControls() {
    iSyncOwnControls();
    iMenuChanged();
}

void TGanttViewer::iSyncOwnControls() {
    for (auto& [item, own] : m_ActionItems) {
        if (!item->Action) continue;
        item->Caption = own.empty() ? item->Action->Caption : own;
        item->Checked = item->Action->Checked;
        item->Enabled = item->Action->Enabled;
        item->Visible = item->Action->Visible;
    }
    for (auto& [button, action] : m_Buttons) {
        if (!action) continue;
        button->setEnabled(action->Enabled);
        // A QToolButton must be checkable before setChecked(true) has any effect, hence the order
        // of the two calls. The four listed toggles stay checkable when off; any other button is
        // checkable only while its action is checked. A click flips a checkable button by itself,
        // and the next line puts it back in step with the action.
        button->setCheckable(action->Checked || action == Act_ShowGridHours || action == Act_ShowGridLinesH ||
                             action == Act_ShowGridLinesV || action == Act_ShowAuxWindow);
        button->setChecked(action->Checked);
        if (auto* placed = qobject_cast<QAction*>(button->property("placed").value<QObject*>()))
            placed->setVisible(action->Visible);
    }
}

void TGanttViewer::iRebuildMenuWhenIdle() {
    // The timer is made at first need and belongs to the form, so a pending rebuild ends with the
    // window.
    if (!m_MenuTimer) {
        m_MenuTimer = new QTimer(this);
        m_MenuTimer->setSingleShot(true);
        connect(m_MenuTimer, &QTimer::timeout, this, [this] {
            // Not while a command still runs: a modal window or a menu is open, or an event loop
            // runs inside a command (the menu the command was chosen from must outlive it).
            if (QApplication::activeModalWidget() || QApplication::activePopupWidget() ||
                QThread::currentThread()->loopLevel() > 1) {
                // Still busy: it looks again in 100 ms, and as often as needed, since the timer
                // fires only once per start.
                m_MenuTimer->start(100);
                return;
            }
            iMenuChanged();
        });
    }
    // Starting a running timer restarts it, so a burst of row changes ends in a single rebuild.
    // The 0 also replaces the 100 ms that an earlier retry may have left as the interval.
    m_MenuTimer->start(0);
}

void TGanttViewer::iRowsChanged() {
    // Rows an import or an edit elsewhere adds or takes away: the pages, the commands and the
    // texts follow them at once. Such a change comes while the command that made it still runs
    // (an import's window opened from the main menu): the main menu shows the commands as they
    // now are once that command is over.
    const short page = m_GanttMgr->GetIndexFechas();
    iFillGroupPopup(page);
    iUpdateViewMode(page, m_GanttMgr->PageCount());
    // iUpdateViewMode writes these two texts only while the Gantt is enabled; here they are
    // written in either case, so that they also follow a change that leaves it disabled.
    iShowAuxMessage(m_GanttMgr->GetRealIntervalStr());
    iShowRowCount();
    iSyncOwnControls();
    iRebuildMenuWhenIdle();
}

// Works as a radio group: the chosen action is checked and the rest of the group unchecked. An
// action outside the group would leave none checked.
void TGanttViewer::iCheckOne(const std::vector<TAction*>& group, TAction* checked) {
    for (TAction* a : group)
        a->Checked = a == checked;
}

// --- Window ----------------------------------------------------------------------------------

void TGanttViewer::FormClose(QObject*, TCloseAction& action) {
    action = caFree;
}

void TGanttViewer::FormDestroy(QObject*) {
    // Resizes are shut off first, so that changes of layout during the teardown no longer reach
    // the manager. The manager's pointer is set to null after the delete because the drawing and
    // mouse handlers stay attached to the grid and test it before doing anything.
    m_Resizing = false;
    if (m_ShowBoxes) m_ShowBoxes->Free();
    delete m_GanttMgr; // saves its settings
    m_GanttMgr = nullptr;
}

void TGanttViewer::DestroyForm() {
    // Must come before the base's part: the manager works on the grid, which is a child of this
    // form, and has to be gone while the grid still stands.
    FormDestroy(this);
    TDockable::DestroyForm();
}

void TGanttViewer::FormResize(QObject*) {
    if (m_Resizing && m_GanttMgr) m_GanttMgr->ResizeGrid(true);
}

bool TGanttViewer::eventFilter(QObject* watched, QEvent* event) {
    // The event is only observed here; the base's answer decides whether it goes on to the
    // viewport.
    if (watched == Grid->viewport() && event->type() == QEvent::Resize) Guard([this] { FormResize(this); });
    return TDockable::eventFilter(watched, event);
}

void TGanttViewer::tbHelpClick(QObject*) {
    Application->HelpContext(kHelpContext);
}

void TGanttViewer::tbCloseGanttClick(QObject*) {
    Close();
}

void TGanttViewer::RefresGantt() {
    Grid->Refresh();
}

void TGanttViewer::LoadConfig() {
    m_GanttMgr->LoadConfig();
    // Modes 0, 3 and 5 come back as their own views and any other number opens the weekly one.
    // Only the action is chosen here: its tag then goes back to the manager through
    // Act_ViewAllExecute.
    const int mode = m_GanttMgr->GetModeView();
    iApplyView(mode == 0 ? Act_ViewAll : mode == 3 ? Act_ViewMonth : mode == 5 ? Act_View2Weeks : Act_ViewWeek);
}

// Applies again the view that is checked now, without reading the configuration; the fortnight
// serves if none is checked.
void TGanttViewer::ReapplyView() {
    TAction* view = Act_View2Weeks;
    for (TAction* a : m_ViewActions)
        if (a->Checked) view = a;
    iApplyView(view);
}

void TGanttViewer::iApplyView(TAction* view) {
    const short order = m_GanttMgr->GetLastOrder();
    // These numbers are the ones the order handlers store through iExecuteOrder: 0 code, 1
    // secondary code, 2 categories, 3 post. Any other, such as the -1 of Act_NoOrderExecute, means
    // no order. Both places must change together.
    iCheckOne(m_OrderActions, order == 0   ? Act_OrderCode
                              : order == 1 ? Act_OrderCodext
                              : order == 2 ? Act_OrderGroup1
                              : order == 3 ? Act_OrderGroup2
                                           : Act_NoOrder);
    m_GanttMgr->ApplyOrder();
    // Called directly with the action as sender, because the handler takes the mode from the
    // sender's tag and checks that action in the group.
    Act_ViewAllExecute(view);
    Act_ShowAllTexts->Checked = m_GanttMgr->GetShowAllTexts();
    // Two masks play together: "enabled" says which types this Gantt offers, "visible" which of
    // them are drawn. A type that is not enabled is hidden and left unchecked even if the visible
    // mask holds it.
    const TTimePointTypes enabled(static_cast<uint32_t>(m_GanttMgr->GetEnabledPoints()));
    const TTimePointTypes visible(static_cast<uint32_t>(m_GanttMgr->GetVisiblePoints()));
    for (TMenuItem* item : m_PointItems) {
        const auto type = static_cast<TTimePointType>(item->Tag);
        item->Visible = enabled.Contains(type);
        item->Checked = item->Visible && visible.Contains(type);
    }
    const short filter = m_GanttMgr->GetLastFilter();
    // The stored filter is set again with its own values, 0 from the first list and 1 from the
    // second; any other number goes in with an empty list and switches filtering off. It comes
    // last because it updates and sizes the grid and counts the rows, which needs the view to be
    // in place.
    iExecuteFiltr(filter == 0   ? m_GanttMgr->GetFiltr1()
                  : filter == 1 ? m_GanttMgr->GetFiltr2()
                                : std::vector<std::string>(),
                  filter);
    // Column 0 and row 0 are headings, so the current cell goes to the first one with data. The
    // day-data window starts from the current cell when it is opened.
    if (Grid->ColCount() > 2) Grid->SetCol(1);
    if (Grid->RowCount() > 2) Grid->SetRow(1);
    iSyncControls();
}

// --- Views and pages -------------------------------------------------------------------------

void TGanttViewer::Act_ViewAllExecute(QObject* sender) {
    // Shared by all the view actions. A sender that is not a TAction is ignored, since both the
    // mode and the check mark come from it.
    auto* action = qobject_cast<TAction*>(sender);
    if (!action) return;
    Act_ZoomIn->Checked = false;
    Screen->SetCursor(crDefault);
    iCheckOne(m_ViewActions, action);
    short pageCount = 0;
    const short page = m_GanttMgr->SetModeView(static_cast<TTimesGroup>(action->Tag), pageCount);
    iUpdateViewMode(page, pageCount);
    iFillGroupPopup(page);
    // Cell mode 2 makes a column a week, any other a day. The two halves are translated apart, so
    // the second must keep its leading space.
    N1da1->Caption =
        Transport::Translate(m_GanttMgr->GetCellMode() == 2 ? "7 días" : "1 día") + Transport::Translate(" en cada celda");
    iSyncControls();
}

void TGanttViewer::iFillGroupPopup(short page) {
    GroupPopup->Items()->Clear();
    // The modes below 2 (all and day) offer no list of pages, so the popup stays empty for them;
    // iUpdateViewMode disables the command that opens it by the same limit.
    if (m_GanttMgr->GetModeView() < 2) return;
    const auto labels = m_GanttMgr->GetIntervalosStr(true);
    for (size_t i = 0; i < labels.size(); ++i) {
        auto* item = new TMenuItem(GroupPopup->Items());
        item->Caption = labels[i];
        // The item's tag is the page index, counted from 0, which evSetIndexFechas hands back to
        // the manager.
        item->Tag = static_cast<int>(i);
        item->Default = static_cast<short>(i) == page;
        item->OnClick = [this](QObject* s) { evSetIndexFechas(s); };
        GroupPopup->Items()->Add(item);
    }
}

void TGanttViewer::evSetIndexFechas(QObject* menuItem) {
    auto* item = qobject_cast<TMenuItem*>(menuItem);
    // The popup holds one item per page, so its count serves as the page count. If the manager
    // refuses the page, the commands and texts stay as they were.
    if (item && m_GanttMgr->SetIndexFechas(static_cast<short>(item->Tag)))
        iUpdateViewMode(static_cast<short>(item->Tag), static_cast<short>(GroupPopup->Items()->Count()));
    iSyncControls();
}

void TGanttViewer::Act_PreviusPExecute(QObject* sender) {
    auto* action = qobject_cast<TAction*>(sender);
    if (!action) return;
    short pageCount = 0;
    const short page = m_GanttMgr->MovePage(static_cast<TGanttMoveAction>(action->Tag), pageCount);
    iUpdateViewMode(page, pageCount);
    iSyncControls();
}

void TGanttViewer::iUpdateViewMode(short page, short pageCount) {
    // Nearly every command below depends on there being boxes in an enabled Gantt; the page number
    // and count then narrow the paging ones.
    const bool e = m_GanttMgr->AreBoxes() && m_GanttMgr->IsEnabled();
    for (TAction* a : {Act_ShowAllTexts, Act_ProportionalBoxes, Act_ViewAll, Act_ViewWeek, Act_View2Weeks,
                       Act_ViewMonth, Act_QuarterYear, Act_ZoomIn, Act_ZoomOut, Act_ShowGridLinesH, Act_ShowGridLinesV,
                       Act_ShowAuxWindow, Act_Print, Act_ViewTexts})
        a->Enabled = e;
    for (TAction* a : m_OrderActions)
        a->Enabled = e;
    for (TAction* a : m_FilterActions)
        a->Enabled = e;
    // Pages count from 0. On page 0 of 4 the first and previous commands are off and next and last
    // are on; on page 3 it is the reverse, as 3 equals 4 - 1. With a single page none of the five
    // can be used. A negative page turns off first, previous and current.
    Act_FirstP->Enabled = Act_PreviusP->Enabled = e && page > 0;
    Act_ActualP->Enabled = e && page >= 0 && pageCount > 1;
    Act_NextP->Enabled = Act_LastP->Enabled = e && pageCount > 1 && page != pageCount - 1;
    Act_SelDate->Enabled = Act_ShowGridHours->Enabled = e && m_GanttMgr->GetModeView() >= 2;
    if (m_GanttMgr->IsEnabled()) {
        lbInterval->setText(ToQ(m_GanttMgr->GetViewModeStr()));
        iShowAuxMessage(m_GanttMgr->GetRealIntervalStr());
        iShowRowCount();
    }
    // Moves the default mark to the page shown. After a change of view the popup still lists the
    // former view's pages at this point; Act_ViewAllExecute rebuilds it straight afterwards, with
    // its own default.
    if (page >= 0 && page < GroupPopup->Items()->Count())
        for (int i = 0; i < GroupPopup->Items()->Count(); ++i)
            GroupPopup->Items()->Items(i)->Default = i == page;
    ToolBarGantt->update();
}

void TGanttViewer::iShowRowCount() {
    // With a Count of 12 and a CountHeld of 40 the text reads "Filas: 12 / 40".
    iShowStatus(Transport::Translate("Filas: ") + std::to_string(m_GanttMgr->Count()) + " / " +
                std::to_string(m_GanttMgr->CountHeld()));
}

// --- Options ---------------------------------------------------------------------------------

void TGanttViewer::Act_ZoomInExecute(QObject*) {
    // The two zoom modes exclude each other: turning one on turns the other off. Turning the mode
    // off also drops a gesture in progress, so that the next mouse move is not taken as part of
    // it.
    Act_ZoomIn->Checked = !Act_ZoomIn->Checked;
    if (Act_ZoomIn->Checked) {
        Act_ZoomOut->Checked = false;
        Screen->SetCursor(crCross);
    } else {
        m_DragState = 0;
        Screen->SetCursor(crDefault);
    }
}

void TGanttViewer::Act_ZoomOutExecute(QObject*) {
    Act_ZoomOut->Checked = !Act_ZoomOut->Checked;
    if (Act_ZoomOut->Checked) {
        Act_ZoomIn->Checked = false;
        Screen->SetCursor(crCross);
    } else {
        m_DragState = 0;
        Screen->SetCursor(crDefault);
    }
}

void TGanttViewer::Act_ShowGridHoursExecute(QObject*) {
    Act_ShowGridHours->Checked = !Act_ShowGridHours->Checked;
    m_GanttMgr->ShowGridHours(Act_ShowGridHours->Checked);
    // Hour lines, texts and proportional boxes go through ResizeGrid before the repaint; the
    // horizontal and vertical lines are only repainted.
    m_GanttMgr->ResizeGrid(false);
    RefresGantt();
}

void TGanttViewer::Act_ShowGridLinesHExecute(QObject*) {
    Act_ShowGridLinesH->Checked = !Act_ShowGridLinesH->Checked;
    m_GanttMgr->ShowLinesH(Act_ShowGridLinesH->Checked);
    RefresGantt();
}

void TGanttViewer::Act_ShowGridLinesVExecute(QObject*) {
    Act_ShowGridLinesV->Checked = !Act_ShowGridLinesV->Checked;
    m_GanttMgr->ShowLinesV(Act_ShowGridLinesV->Checked);
    RefresGantt();
}

void TGanttViewer::Act_ShowAllTextsExecute(QObject*) {
    Act_ShowAllTexts->Checked = !Act_ShowAllTexts->Checked;
    m_GanttMgr->ShowAllTexts(Act_ShowAllTexts->Checked);
    m_GanttMgr->ResizeGrid(false);
    RefresGantt();
}

void TGanttViewer::Act_ViewTextsExecute(QObject*) {
    Act_ViewTexts->Checked = !Act_ViewTexts->Checked;
    m_GanttMgr->ShowTexts(Act_ViewTexts->Checked);
    m_GanttMgr->ResizeGrid(false);
    RefresGantt();
}

void TGanttViewer::Act_ProportionalBoxesExecute(QObject*) {
    Act_ProportionalBoxes->Checked = !Act_ProportionalBoxes->Checked;
    m_GanttMgr->ProportionalBoxes(Act_ProportionalBoxes->Checked);
    m_GanttMgr->ResizeGrid(false);
    RefresGantt();
}

void TGanttViewer::miShowFestivesClick(QObject* sender) {
    auto* item = qobject_cast<TMenuItem*>(sender);
    if (!item) return;
    // Starts from the manager's current mask and changes the one bit of this item's type, so the
    // other types keep their state. The check mark is flipped in the same step because it decides
    // the direction of the next click.
    TTimePointTypes visible(static_cast<uint32_t>(m_GanttMgr->GetVisiblePoints()));
    const auto type = static_cast<TTimePointType>(item->Tag);
    if (item->Checked)
        visible.Remove(type);
    else
        visible.Add(type);
    item->Checked = !item->Checked;
    m_GanttMgr->SetVisiblePoints(static_cast<int32_t>(visible.Mask()));
    RefresGantt();
    iSyncControls();
}

void TGanttViewer::Act_PrintExecute(QObject*) {
    // The days the Gantt was asked for, else the page shown.
    PrintGantt(m_GanttMgr, Grid, Caption(),
               m_GanttMgr->HasAskedInterval() ? m_GanttMgr->GetAskedIntervalStr() : FromQ(lbInterval->text()));
}

// --- Day-data window -------------------------------------------------------------------------

void TGanttViewer::Act_ShowAuxWindowExecute(QObject*) {
    Act_ShowAuxWindow->Checked = !Act_ShowAuxWindow->Checked;
    if (Act_ShowAuxWindow->Checked) {
        RightPanel->show();
        // Hiding the window frees it, and the next showing makes a new one. This test therefore
        // relies on m_ShowBoxes being null once the form is gone.
        if (!m_ShowBoxes) {
            m_ShowBoxes = TForm::Create<TShowBoxes>(this);
            m_ShowBoxes->setParent(RightPanel, Qt::Widget);
            RightPanel->layout()->addWidget(m_ShowBoxes);
        }
        m_ShowBoxes->show();
        iFillShowBoxes(Grid->Col(), Grid->Row());
        RefresGantt();
        // The manager keeps this callback, so it captures a guarded pointer: a text that arrives
        // after the window has been destroyed is dropped.
        QPointer<TShowBoxes> boxes = m_ShowBoxes;
        m_GanttMgr->SetMemo([boxes](const std::string& text) {
            if (boxes) boxes->SetText(text);
        });
    } else {
        RightPanel->hide();
        if (m_ShowBoxes) m_ShowBoxes->Free();
        m_GanttMgr->SetMemo(nullptr);
    }
    iMergeMenu();
    // The panel takes 235 pixels from the grid or gives them back, so the manager has to fit the
    // grid again.
    m_GanttMgr->ResizeGrid(true);
    iSyncControls();
}

void TGanttViewer::iFillShowBoxes(int col, int row) {
    if (!m_ShowBoxes) return;
    std::string text = "<N/A>";
    TFecha day = m_GanttMgr->GetDateInCol(static_cast<short>(col - 1));
    // A column without a date of its own is counted from the first day: with 1 March as first day,
    // column 3 has index 2 and gives 3 March.
    if (day.IsZero()) day = m_GanttMgr->GetFirstDay().IncDay(static_cast<short>(col - 1));
    m_ShowBoxes->SetCaption(Transport::Translate("Día ") + day.ToString("dd/mm/yyyy"));
    // Row 0 is the heading and has no points, so the text stays "<N/A>", as it does for a day
    // without points.
    const auto points = row < 1 ? TGanttMgr::TPointList() : m_GanttMgr->GetBoxesDay(static_cast<unsigned>(row - 1), day);
    if (!points.empty()) text = Joined(points);
    m_ShowBoxes->SetText(text);
}

void TGanttViewer::GridSelectCell(QObject*, int col, int row, bool& canSelect) {
    // No cell is ever selected by the grid itself: the event serves only to show the data of the
    // cell pointed at. What was clicked is kept in this form's own fields by iSelect.
    canSelect = false;
    iFillShowBoxes(col, row);
}

void TGanttViewer::GanttPopup1Popup(QObject*) {
    const TPoint at = Grid->ScreenToClient(Screen->CursorPos());
    int col = -1, row = -1;
    Grid->MouseToCell(at.x, at.y, col, row);
    // The data of a whole row can be asked for only on its heading (column 0, below row 0) and
    // with the day-data window there to receive it.
    MI_ShowData->Enabled = col == 0 && row > 0 && m_ShowBoxes;
}

void TGanttViewer::MI_ShowDataClick(QObject*) {
    const TPoint at = Grid->ScreenToClient(Screen->CursorPos());
    int col = -1, row = -1;
    Grid->MouseToCell(at.x, at.y, col, row);
    TBasicPointMgr* resource = row > 0 ? m_GanttMgr->LinkResource(static_cast<unsigned>(row - 1)) : nullptr;
    if (!resource || !m_ShowBoxes) return;
    // Takes the row's points of any type from the first to the last day shown, not just one day's.
    // With no points the window is left blank.
    m_ShowBoxes->SetText(Joined(resource->GetPointsC(m_GanttMgr->GetFirstDay(), m_GanttMgr->GetLastDay(), tpAny)));
}

// --- Order and filters -----------------------------------------------------------------------

void TGanttViewer::iExecuteOrder(short order) {
    // The number is stored before ApplyOrder, which takes no argument and so has to find it in the
    // manager. Saving comes last, so the configuration holds the order just applied.
    m_GanttMgr->SetLastOrder(order);
    m_GanttMgr->ApplyOrder();
    RefresGantt();
    m_GanttMgr->SaveConfig();
}

void TGanttViewer::Act_NoOrderExecute(QObject*) {
    iCheckOne(m_OrderActions, Act_NoOrder);
    iExecuteOrder(-1);
}

void TGanttViewer::Act_OrderCodeExecute(QObject*) {
    iCheckOne(m_OrderActions, Act_OrderCode);
    iExecuteOrder(0);
}

void TGanttViewer::Act_OrderCodextExecute(QObject*) {
    iCheckOne(m_OrderActions, Act_OrderCodext);
    iExecuteOrder(1);
}

void TGanttViewer::Act_OrderGroup1Execute(QObject*) {
    iCheckOne(m_OrderActions, Act_OrderGroup1);
    iExecuteOrder(2);
}

void TGanttViewer::Act_OrderGroup2Execute(QObject*) {
    iCheckOne(m_OrderActions, Act_OrderGroup2);
    iExecuteOrder(3);
}

void TGanttViewer::iExecuteFiltr(const std::vector<std::string>& values, short kind) {
    if (kind == 0) {
        // Each kind keeps its own list of values, which iChooseFiltr offers again as the starting
        // choice. Any kind but 0 and 1 switches filtering off and does not use the values.
        m_GanttMgr->SetFiltr1(values);
        iCheckOne(m_FilterActions, Act_FiltrCode);
    } else if (kind == 1) {
        m_GanttMgr->SetFiltr2(values);
        iCheckOne(m_FilterActions, Act_FiltrStruct);
    } else {
        m_GanttMgr->DesactiveFiltr();
        iCheckOne(m_FilterActions, Act_NoFiltr);
    }
    m_GanttMgr->SaveConfig();
    // A filter changes which rows there are, so the grid is updated and sized again before the
    // interval and row count are read and the whole is repainted.
    m_GanttMgr->GridUpdate(true);
    m_GanttMgr->ResizeGrid(true);
    iShowAuxMessage(m_GanttMgr->GetRealIntervalStr());
    iShowRowCount();
    RefresGantt();
    iSyncControls();
}

void TGanttViewer::Act_NoFiltrExecute(QObject*) {
    iExecuteFiltr({}, -1);
}

void TGanttViewer::iChooseFiltr(short kind) {
    const auto values = m_GanttMgr->GetResourcesCodes(kind);
    // A single value, or none, leaves nothing to choose between.
    if (values.size() <= 1) {
        StopMsg(Transport::Translate("No hay datos para aplicar el filtro"));
        return;
    }
    std::vector<std::string> chosen;
    const std::string title = kind == 0 ? "Filtro por Código" : "Filtro por Estructura";
    // Closing the list without accepting leaves the present filter untouched.
    if (TSelectList::Select(nullptr, Transport::Translate(title), values,
                            kind == 0 ? m_GanttMgr->GetFiltr1() : m_GanttMgr->GetFiltr2(), chosen))
        iExecuteFiltr(chosen, kind);
}

void TGanttViewer::Act_FiltrCodeExecute(QObject*) {
    iChooseFiltr(0);
}

void TGanttViewer::Act_FiltrStructExecute(QObject*) {
    iChooseFiltr(1);
}

// --- Mouse -----------------------------------------------------------------------------------

bool TGanttViewer::IsZooming() const {
    return Act_ZoomIn->Checked || Act_ZoomOut->Checked;
}

TBasicPoint* TGanttViewer::GetFirstBoxDate() const {
    // Uses the day and the row of the last press or release, as iSelect left them. The answer is
    // null when that spot had no date or no row, or when the row has no points that day.
    if (m_SelectedDate.IsZero() || !m_Resource) return nullptr;
    const auto points = m_GanttMgr->PointsDay(m_Resource, m_SelectedDate);
    return points.empty() ? nullptr : points.front();
}

void TGanttViewer::iForgetRows() {
    // The manager is releasing its rows, so every pointer into them is dropped at once; a later
    // release of the button would otherwise follow a freed box. A box drag ends with them. A zoom
    // gesture goes on, as it holds only coordinates.
    m_Resource = nullptr;
    m_SelectedBox = nullptr;
    m_MoveBoxes.SourceBox = m_MoveBoxes.TargetBox = nullptr;
    m_MoveBoxes.SourceResource = m_MoveBoxes.TargetResource = nullptr;
    if (m_DragState == 1) {
        iEraseOutline();
        m_DragState = 0;
    }
}

void TGanttViewer::iShowOutline(const TRect& rect) {
    // Nothing is painted here: update() asks for a repaint, and the grid's OnPaintOver handler
    // then draws FocusRect over the cells while m_OutlineShown is set.
    m_MoveBoxes.FocusRect = rect;
    m_OutlineShown = true;
    Grid->viewport()->update();
}

void TGanttViewer::iEraseOutline() {
    if (!m_OutlineShown) return;
    m_OutlineShown = false;
    Grid->viewport()->update();
}

void TGanttViewer::iSelect(int x, int y) {
    int col = -1, row = -1;
    Grid->MouseToCell(x, y, col, row);
    // Cells are kept in grid numbering, headings included, while the manager counts from 0 without
    // them: grid cell (3, 2) is its column 2 and row 1. On the heading row or outside the grid the
    // box and the resource become null.
    m_SelectedCell = TPoint{col, row};
    m_SelectedDate = m_GanttMgr->GetDateInCol(static_cast<short>(col - 1));
    m_SelectedBox = row >= 1 ? m_GanttMgr->GetBoxInPoint(static_cast<unsigned>(row - 1), col - 1, x, y) : nullptr;
    m_Resource = row >= 1 ? m_GanttMgr->LinkResource(static_cast<unsigned>(row - 1)) : nullptr;
}

void TGanttViewer::GridMouseDown(QObject*, TMouseButton button, TShiftState, int x, int y) {
    if (!m_GanttMgr || !m_GanttMgr->IsEnabled() || !m_GanttMgr->AreCells()) return;
    // Comes before the button is tested, so that a right click also records the cell, box and row
    // under it.
    iSelect(x, y);
    if (button != mbLeft) return;
    const int col = m_SelectedCell.x, row = m_SelectedCell.y;
    if (IsZooming()) {
        m_MoveBoxes.FocusRect = TRect{x, y, x, y};
        // While zooming, the two offsets hold the column and row of the press; while dragging a
        // box they hold pixels from the box's corner. CaptureZoom receives them in the first
        // sense.
        m_MoveBoxes.OffsetX = col;
        m_MoveBoxes.OffsetY = row;
        m_MoveBoxes.Counter = 0;
        m_DragState = 2;
    } else if (col > 0 && row > 0 && !m_GanttMgr->IsReadOnly()) {
        m_MoveBoxes.SourceResource = m_GanttMgr->LinkResource(static_cast<unsigned>(row - 1));
        m_MoveBoxes.SourceBox = m_GanttMgr->GetBoxInPoint(static_cast<unsigned>(row - 1), col - 1, x, y);
        if (TBasicBox* box = m_MoveBoxes.SourceBox) {
            const TRect r = box->GetFocusRect();
            iShowOutline(r);
            m_MoveBoxes.Width = r.Right - r.Left;
            m_MoveBoxes.Height = r.Bottom - r.Top;
            // Where the box was gripped: a press at x = 110 on a box whose left edge is 100 gives
            // 10, and with the mouse at 150 the outline's left edge is then at 140.
            m_MoveBoxes.OffsetX = x - r.Left;
            m_MoveBoxes.OffsetY = y - r.Top;
            m_MoveBoxes.Counter = 0;
            m_MoveBoxes.Moves = 0;
            m_PressedAt = TPoint{x, y};
            m_DragState = 1;
        }
    }
}

void TGanttViewer::GridMouseMove(QObject*, TShiftState, int x, int y) {
    if (!m_GanttMgr || !m_GanttMgr->IsEnabled() || !m_GanttMgr->AreCells()) return;
    TMoveBoxes& m = m_MoveBoxes;
    if (m_DragState == 1 && !m_GanttMgr->IsReadOnly()) {
        // Counter starts at 0, so the first move after the press draws nothing and each later one
        // redraws the outline. Moves counts them all, because the release uses it to tell a drag
        // from a click.
        if (m.Counter == 1) {
            iShowOutline(TRect{x - m.OffsetX, y - m.OffsetY, x - m.OffsetX + m.Width, y - m.OffsetY + m.Height});
            m.Counter = 0;
        }
        ++m.Counter;
        ++m.Moves;
        return;
    }
    if (m_DragState == 2 && !m_GanttMgr->IsReadOnly()) {
        // Redraws on the third move, the fifth, the seventh and so on: Counter must reach 2 and
        // goes back to 1 after each drawing. The corner of the press stays fixed and the opposite
        // one follows the mouse.
        if (m.Counter == 2) {
            iShowOutline(TRect{m.FocusRect.Left, m.FocusRect.Top, x, y});
            m.Counter = 0;
        }
        ++m.Counter;
        return;
    }
    int col = -1, row = -1;
    Grid->MouseToCell(x, y, col, row);
    if (col == 0 && row > 0) {
        const TBasicPointMgr* resource = m_GanttMgr->LinkResource(static_cast<unsigned>(row - 1));
        // The hand shows just where a click would work: iMouseUpPlain makes the same test before
        // it calls the resource handler.
        Grid->SetCursor(resource && StrictlyInside(resource->m_Rect, x, y) ? crHandPoint : crDefault);
        return;
    }
    Grid->SetCursor(crDefault);
    if (col > 0 && row > 0 && MessagesMgr)
        MessagesMgr->ShowStatusMessage(m_GanttMgr->GetTextForStatusBar(col - 1, row - 1));
}

void TGanttViewer::GridMouseUp(QObject*, TMouseButton button, TShiftState shift, int x, int y) {
    if (!m_GanttMgr || !m_GanttMgr->IsEnabled() || !m_GanttMgr->AreCells()) return;
    // The cell under the release replaces the one of the press; the box being dragged is kept
    // apart in m_MoveBoxes. Other buttons stop after this, with the selection updated.
    iSelect(x, y);
    if (button != mbLeft) return;
    if (shift & ssCtrl) {
        TBasicBox* box = m_OnDoubleClick ? m_SelectedBox : nullptr;
        if (box) {
            // Cleared before the handler runs, so that iMouseUpPlain afterwards cannot take the
            // same release as a drop, however far the mouse has moved.
            m_DragState = 0;
            m_OnDoubleClick(box);
            iMouseUpPlain(x, y);
            return;
        }
        // A control release always ends the gesture, whatever lies under it.
        iEraseOutline();
        m_MoveBoxes.SourceBox = m_MoveBoxes.TargetBox = nullptr;
        m_DragState = 0;
        return;
    }
    iMouseUpPlain(x, y);
}

void TGanttViewer::iMouseUpPlain(int x, int y) {
    TMoveBoxes& m = m_MoveBoxes;
    const int col = m_SelectedCell.x, row = m_SelectedCell.y;
    // A drag: more than three moves, or a release away from the press however few moves the
    // mouse reported (a quick drag reports few); a click's jitter stays within the drag distance.
    const bool away = std::abs(x - m_PressedAt.x) + std::abs(y - m_PressedAt.y) >= QApplication::startDragDistance();
    // The distance is the sum of both axes: from (100, 50) to (106, 55) it is 11, which is a drag
    // when the drag distance is 10.
    if (m_DragState == 1 && (m.Moves > 3 || away)) {
        iEraseOutline();
        if (col >= 1 && row >= 1 && m_OnMoveBoxes) {
            m.TargetBox = m_GanttMgr->GetBoxInPoint(static_cast<unsigned>(row - 1), col - 1, x, y);
            // A drop on the box it came from changes nothing. A drop on an empty spot counts as a
            // move, with a null TargetBox and the row in TargetResource, so the handler must
            // accept a null target.
            if (m.TargetBox != m.SourceBox) {
                m.TargetResource = m_GanttMgr->LinkResource(static_cast<unsigned>(row - 1));
                m_OnMoveBoxes(&m);
            }
        }
        // The handler gets a pointer to this form's own structure, whose boxes are cleared as soon
        // as it returns; it must copy what it wants to keep.
        m.SourceBox = m.TargetBox = nullptr;
    } else if (IsZooming()) {
        // Runs before the outline is erased and takes the whole structure: the rectangle and the
        // starting cell from the press, and the direction from which of the two commands is
        // checked.
        m_GanttMgr->CaptureZoom(x, y, m, Act_ZoomOut->Checked);
        iEraseOutline();
        RefresGantt();
    } else if (m.SourceBox) {
        iEraseOutline();
        // A press and release on a box without a drag: the outline goes, and no handler is called.
        m.SourceBox = nullptr;
    } else if (col == 0 && row > 0 && m_OnClickResource) {
        TBasicPointMgr* resource = m_GanttMgr->LinkResource(static_cast<unsigned>(row - 1));
        if (resource && StrictlyInside(resource->m_Rect, x, y)) m_OnClickResource(resource);
    }
    // Whichever branch ran, the gesture is over; the next move is then treated as plain hovering.
    m_DragState = 0;
}

void TGanttViewer::GridDrawCell(QObject*, int col, int row, TRect rect, unsigned state) {
    // The grid may still ask to be painted once FormDestroy has set the manager to null.
    if (m_GanttMgr) m_GanttMgr->OnDrawCell(col, row, rect, state);
}
