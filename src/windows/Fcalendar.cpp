/*
 * Shows a month of time points as a grid of weeks, with navigation buttons, a popup menu and an
 * optional table of points below. The view owns the widgets and their layout, while a
 * TCalendarViewMgr draws the cells, tracks the current day and carries out the commands, so most
 * handlers here just forward to it. CreateCalendarView builds a view, restores its settings for
 * the class and shows the first month; SetPointMgr later binds it to other points or another
 * editing state. InstallCalendarViews publishes all this through WindowServices, so that other
 * code can handle a view by reference alone.
 */
#include "Fcalendar.h"

#include <algorithm>

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include "Calendarmgrc.h"
#include "Frmpointsviewer.h"
#include "Frmselfestives.h"
#include "Fselincidence.h"
#include "Globalmgr.h"
#include "Inifile.h"
#include "Rutinasmsg.h"
#include "Windowservices.h"

// Hooks for employee calendars, read when a view is bound to its class. A change made here reaches
// an existing view only at its next SetPointMgr.
TEmployeeCalendarEvents EmployeeCalendarEvents;

// Builds the widgets first and the manager last, because the manager takes the label and the grid.
// The grid's handlers use m_Mgr without a test, so none of them may fire before it exists.
TCalendarView::TCalendarView(QWidget* owner) : TFrame(owner) {
    SetName("CalendarView");
    setMinimumSize(250, 250);
    m_Label = new QLabel(this);
    m_Label->setObjectName("m_Label");
    m_Label->setAlignment(Qt::AlignCenter);
    m_Label->setAutoFillBackground(true);
    m_Label->setStyleSheet("background-color: #000080; color: white;");
    m_Label->installEventFilter(this);
    auto makeButton = [this](const char* name, const char* text, int tag, const char* hint) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(text);
        b->setProperty("Tag", tag);
        SetControlHint(b, hint);
        connect(b, &QToolButton::clicked, this, [this, b] { TApplication::Guard([this, b] { butLeftClick(b); }); });
        return b;
    };
    // The tags are the steps given to Navigate: 0 first month, 1 previous, 3 next, 4 last. Step 2,
    // the current month, has no button and is reached by clicking the caption.
    butLeft = makeButton("butLeft", "|<", 0, "Saltar al primer mes del calendario");
    butPrevious = makeButton("butPrevious", "<", 1, "Saltar al mes anterior");
    butNext = makeButton("butNext", ">", 3, "Saltar al mes siguiente");
    butLast = makeButton("butLast", ">|", 4, "Saltar al último mes");
    Grid = new TStringGrid(this);
    Grid->SetName("Grid");
    Grid->SetColCount(CalendarCols);
    Grid->SetRowCount(CalendarRows);
    Grid->SetFixedCols(1);
    Grid->SetFixedRows(1);
    Grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Grid->Color = CalendarCream;
    // The manager paints each cell itself through OnDrawCell.
    Grid->DefaultDrawing = false;
    Grid->OnDrawCell = [this](QObject*, int c, int r, TRect rect, unsigned) { m_Mgr->GridDrawCell(c, r, rect); };
    Grid->OnSelectCell = [this](QObject*, int c, int r, bool& can) { can = m_Mgr->SetCurrentCell(c, r); };
    Grid->OnMouseUp = [this](QObject*, TMouseButton b, TShiftState s, int x, int y) {
        TApplication::Guard([&] { m_Mgr->GridMouseUp(b, s, x, y); });
    };
    connect(Grid, &QAbstractItemView::doubleClicked, this, [this] { TApplication::Guard([this] { GridDblClick(); }); });
    m_Popup = new TPopupMenu(this);
    Grid->PopupMenu = m_Popup;
    m_Popup->OnPopup = [this](QObject*) { m_PopupPopup(); };
    // Menu order, by tag, with -1 for a separator. A tag is also the item's index in
    // CalendarPopupTexts, so moving an entry here changes its place but not its command.
    const int order[] = {5, 6, 7, -1, 0, 1, 2, -1, 3, 4, -1, 8};
    for (int tag : order) {
        auto* item = new TMenuItem(m_Popup);
        if (tag < 0) {
            item->Caption = "-";
        } else {
            item->setObjectName(CalendarPopupTexts[size_t(tag)].Name);
            item->Caption = CalendarPopupTexts[size_t(tag)].Caption;
            item->Hint = CalendarPopupTexts[size_t(tag)].Hint;
            item->Tag = tag;
            item->OnClick = [this, item](QObject*) {
                TApplication::Guard([this, item] {
                    // Tag 8 is handled by the view, which owns the table's host and the splitter;
                    // the other tags go to the manager.
                    if (item->Tag == 8) miShowTableClick();
                    else evOnItemPopupClick(item);
                });
            };
        }
        m_Popup->Items()->Add(item);
        if (tag == 8) miShowTable = item;
    }
    miShowTable->Checked = true;
    miShowTable->Default = true;
    Splitter = new QSplitter(Qt::Vertical, this);
    Splitter->setObjectName("Splitter");
    Splitter->addWidget(Grid);
    m_TableHost = new QWidget(Splitter);
    Splitter->addWidget(m_TableHost);
    m_TableHost->hide();
    auto* header = new QHBoxLayout;
    header->setSpacing(0);
    header->addWidget(butLeft);
    header->addWidget(butPrevious);
    header->addWidget(m_Label, 1);
    header->addWidget(butNext);
    header->addWidget(butLast);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(header);
    layout->addWidget(Splitter, 1);
    m_Mgr = std::make_unique<TCalendarViewMgr>(m_Label, Grid, nullptr);
    // Picks the dialog from the command's tag: 1 for tasks, 2 for incidences, anything else for
    // festive days. The chosen points come back in cycles.
    m_Mgr->AddDialog = [](int tag, const TCalendarViewCore::TDays& days, const TFecha& end,
                          std::vector<TCyclePoint>& cycles) {
        if (tag == 1) return TSelectFestives::SelectTareas(days, end.AsDateTime(), cycles);
        if (tag == 2) return TSelectFestives::SelectIncidencias(days, end.AsDateTime(), cycles);
        return TSelectFestives::SelectFestivos(days, end.AsDateTime(), cycles);
    };
    m_Mgr->DetailsDialog = [this](TBasicPoint* point) { TSelectFestives::ShowPoint(this, point, false); };
    m_Mgr->OnRefused = [](const std::string& text) { StopMsg(text); };
    OnResize = [this](QObject*) { FrameResize(); };
    FollowSizeOf(Grid);
}

// Saves the check marks of the menu items under their object names. m_Section is set only by
// CreateCalendarView, so a view built by the constructor alone writes nothing.
TCalendarView::~TCalendarView() {
    if (!m_Section.empty()) {
        std::unique_ptr<TIniFile> ini = GlobalMgr->GetConfigINI();
        for (int i = 0; i < m_Popup->Items()->Count(); ++i) {
            const TMenuItem* item = m_Popup->Items()->Items(i);
            if (item->Caption != "-" && !item->objectName().isEmpty())
                ini->WriteBool(m_Section, FromQ(item->objectName()), item->Checked);
        }
        m_Mgr->SetSection(m_Section);
    }
    // The manager goes while the label and grid it was given still exist; Qt deletes those
    // children later, in the base destructor.
    m_Mgr.reset();
}

// The class picks the config section, so each section keeps its own table setting. Class, hooks
// and filter are set before ShowMonth so that the first month is already drawn with them. With an
// owner, a host capped at 200 pixels, for example, is fixed at the view's minimum of 250.
TCalendarView* TCalendarView::CreateCalendarView(QWidget* owner, TCyclePointMgr* points, const TFecha& start,
                                                 TBasicClass cls, TTimePointType filter) {
    auto* view = new TCalendarView(owner);
    if (owner) {
        view->EmbedInto(owner);
        // A host of a fixed height below the view's minimum would cut off the table of points.
        if (owner->maximumHeight() < view->minimumHeight()) owner->setFixedHeight(view->minimumHeight());
    }
    view->m_Section = CalendarViewSection(cls);
    std::unique_ptr<TIniFile> ini = GlobalMgr->GetConfigINI();
    view->m_Mgr->SetSection(view->m_Section);
    view->m_Mgr->SetPointMgr(points);
    view->m_Mgr->SetFilter(ini->ReadInteger(view->m_Section, "FiltrarFestivos", 0) != 0 ? tpTarea : tpAny);
    // A missing key counts as 1, so the table is shown until the user hides it.
    const bool table = ini->ReadInteger(view->m_Section, "miShowTable", 1) != 0;
    view->miShowTable->Checked = table;
    view->m_Mgr->ShowTable(view->m_TableHost, table);
    view->m_TableHost->setVisible(table);
    view->m_Mgr->SetClass(cls);
    view->iBindExternEvents(cls);
    view->m_Mgr->SetFilter(filter);
    view->m_Mgr->ShowMonth(start);
    // Column 0 and row 0 are fixed, so the starting cell lies inside the days area.
    view->m_Mgr->SetCurrentCell(2, 2);
    view->m_PopupPopup();
    view->FrameResize();
    return view;
}

// Only employee calendars get the hooks. Other classes have them cleared explicitly, since a view
// can be bound again from an employee to something else.
void TCalendarView::iBindExternEvents(TBasicClass cls) {
    if (cls != bcEmpleado) {
        m_Mgr->SetExternEvents(nullptr, nullptr, nullptr);
        return;
    }
    const TEmployeeCalendarEvents& events = EmployeeCalendarEvents;
    TCalendarViewCore::TShowEvent show;
    // Show is copied into the lambda, which adds this view as its first argument. Without a Show
    // hook the event stays empty.
    if (events.Show) show = [this, shower = events.Show](TBasicPoint* cycle) { shower(this, cycle); };
    m_Mgr->SetExternEvents(events.Add, events.Delete, std::move(show));
}

void TCalendarView::SetPointMgr(TCyclePointMgr* points, TBasicClass cls, bool editing) {
    m_Mgr->SetClass(cls);
    iBindExternEvents(cls);
    m_Mgr->SetReadOnly(!editing);
    // The object shown again may have changed under the view (an employee's calendar picked,
    // typed or given back): its points are expanded anew, as its owner expands them.
    const bool again = points && points == m_Mgr->PointMgr();
    m_Mgr->SetPointMgr(points);
    if (again)
        m_Mgr->Refresh();
    else
        m_Mgr->ShowMonth(m_Mgr->CurrentDate());
    m_PopupPopup();
    SetControlHint(Grid, editing ? "Pulse 'Ctrl+ratón' para seleccionar uno o más días" : "");
}

bool TCalendarView::eventFilter(QObject* watched, QEvent* event) {
    // A click on the month caption goes to the current month.
    if (watched == m_Label && event->type() == QEvent::MouseButtonRelease)
        TApplication::Guard([this] { butLeftClick(m_Label); });
    // The event is passed on, so the label still handles the click itself.
    return TFrame::eventFilter(watched, event);
}

// Separators get no tag of their own in the constructor, so they are skipped by caption to keep
// them from matching a real one. Returns null when no item has the tag.
TMenuItem* TCalendarView::PopupItem(int tag) const {
    for (int i = 0; i < m_Popup->Items()->Count(); ++i) {
        TMenuItem* item = m_Popup->Items()->Items(i);
        if (item->Caption != "-" && item->Tag == tag) return item;
    }
    return nullptr;
}

void TCalendarView::butLeftClick(QObject* sender) {
    auto* button = qobject_cast<QToolButton*>(sender);
    // The caption label is not a QToolButton, so the cast gives null and step 2 is used.
    m_Mgr->Navigate(button ? button->property("Tag").toInt() : 2);
}

// Runs before the menu opens, and also after binding, because the states depend on the class, the
// read-only flag and the hooks. Items whose state is not decided keep what they had.
void TCalendarView::m_PopupPopup() {
    const auto states = PopupStates(m_Mgr->Class(), m_Mgr->ReadOnly(), m_Mgr->Hooked());
    for (int tag = 0; tag < CalendarPopupItems; ++tag) {
        const TPopupState& state = states[size_t(tag)];
        TMenuItem* item = PopupItem(tag);
        if (!item || !state.Decided) continue;
        item->Enabled = item->Visible = state.Enabled;
        item->Caption = state.Caption;
        item->Hint = state.Hint;
    }
}

void TCalendarView::evOnItemPopupClick(TMenuItem* item) {
    m_Mgr->Command(item->Tag, item);
    Grid->Refresh();
}

void TCalendarView::miShowTableClick() {
    miShowTable->Checked = !miShowTable->Checked;
    m_Mgr->ShowTable(m_TableHost, miShowTable->Checked);
    m_TableHost->setVisible(miShowTable->Checked);
    // The grid gets 17/30 of the height and the table the remainder, taken by subtraction so that
    // rounding loses no pixel: 250 gives 141 and 109.
    if (miShowTable->Checked) Splitter->setSizes({height() * 17 / 30, height() - height() * 17 / 30});
    m_Mgr->ShowMonth(m_Mgr->CurrentDate());
    FrameResize();
}

void TCalendarView::GridDblClick() {
    // A cell the manager refuses as current opens nothing.
    if (!m_Mgr->SetCurrentCell(Grid->Col(), Grid->Row())) return;
    m_Mgr->OpenDay();
}

// Shares out the grid's room: the week column is as wide as its heading, and the day columns split
// the rest evenly, with at least 20 pixels each. Week rows do the same with the height below the
// header, so a share of 15 pixels is raised to LeastRow, 16.
void TCalendarView::FrameResize() {
    const int first = Grid->TextWidth(" SEM") + 4;
    const int lines = CalendarCols * Grid->GridLineWidth();
    const int rest = std::max(20, (Grid->ClientWidth() - first - lines) / (CalendarCols - 1));
    Grid->SetColWidths(0, first);
    for (int col = 1; col < CalendarCols; ++col) Grid->SetColWidths(col, rest);
    const int header = Grid->Canvas()->TextHeight("O") + 6;
    Grid->SetRowHeights(0, header);
    constexpr int LeastRow = 16;
    // The table below never takes so much room that a week row is cut off.
    Grid->setMinimumHeight(header + (CalendarRows - 1) * LeastRow + CalendarRows * Grid->GridLineWidth() +
                           2 * Grid->frameWidth());
    const int rows = std::max(LeastRow, (Grid->ClientHeight() - header - CalendarRows * Grid->GridLineWidth()) /
                                            (CalendarRows - 1));
    for (int row = 1; row < CalendarRows; ++row) Grid->SetRowHeights(row, rows);
    if (TPointsViewer* table = m_Mgr->Table()) table->FrameResize(this);
}

// Must run before a calendar view is asked for through WindowServices. The callbacks cast the
// reference without a check, so they may be given only views made by OnMakeCalendarView and not
// yet destroyed.
void InstallCalendarViews() {
    WindowServices.OnMakeCalendarView = [](TWindowRef owner, TCyclePointMgr* points, TFecha first, TBasicClass cls,
                                           bool editable) -> TWindowRef {
        auto* view = TCalendarView::CreateCalendarView(static_cast<QWidget*>(owner), points, first, cls, tpAny);
        if (editable) view->SetPointMgr(points, cls, true);
        // destroyed is emitted from QObject's destructor, when the TCalendarView part is already
        // gone, so the pointer passed on serves only to identify the view.
        QObject::connect(view, &QObject::destroyed, [view] {
            if (CalendarMgrC) CalendarMgrC->ViewDestroyed(view);
        });
        return view;
    };
    WindowServices.OnRebindCalendarView = [](TWindowRef view, TCyclePointMgr* points, TBasicClass cls, bool editable) {
        static_cast<TCalendarView*>(view)->SetPointMgr(points, cls, editable);
    };
    WindowServices.OnNotifyCalendarView = [](TWindowRef view, TPropertyNotify onChange) {
        static_cast<TCalendarView*>(view)->Manager()->OnChange = std::move(onChange);
    };
    WindowServices.OnDestroyCalendarView = [](TWindowRef view) { delete static_cast<TCalendarView*>(view); };
    WindowServices.OnRefreshCalendarView = [](TWindowRef ref, TCyclePointMgr* points) {
        auto* view = static_cast<TCalendarView*>(ref);
        // A view that has since been bound to other points ignores the request.
        if (view->Manager()->PointMgr() != points) return;
        view->Manager()->Refresh();
        view->Grid->Refresh();
    };
    WindowServices.OnSelIncidence = [](TDateTime day, TCyclePoint& point) { return TSelIncidence::Execute(day, point); };
}
