#include "Tplanifyrestview.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "Calendarmgrc.h"
#include "Frmgetinterval.h"
#include "Grids.h"
#include "Menus.h"
#include "Messagesmgr.h"
#include "Planifyrest.h"
#include "Planifyrestlist.h"
#include "Rutinasmsg.h"
#include "Translate.h"
#include "Typeddate.h"

namespace {

// Runs `fn` with the flag set, so the editors' change signals it raises commit nothing.
template <class F> void Placing(bool& flag, F fn) {
    const bool was = flag;
    flag = true;
    fn();
    flag = was;
}

} // namespace

TPlanifyRestView::TPlanifyRestView(QWidget* owner, TPropertyNotify onChange, TAutomaticObject* object,
                                   AutomaticPropertyBase* property)
    : TFrame(owner), m_List(std::make_unique<TPlanifyRestList>()), m_OnChange(std::move(onChange)) {
    setObjectName("PlanifyRestView");
    Grid = new TStringGrid(this);
    Grid->SetName("Grid");
    Grid->SetColCount(10);
    Grid->SetFixedCols(1);
    Grid->SetFixedRows(1);
    Grid->SetDefaultColWidth(50);
    Grid->SetDefaultRowHeight(18);
    Grid->SetOptions((Grid->Options() & ~(goVertLine | goHorzLine)) | goColSizing);
    TFont font = Grid->Font();
    font.Name = "Tahoma";
    font.Size = 8;
    Grid->SetFont(font);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Grid);

    m_Edit = new QLineEdit(Grid);
    m_Edit->setObjectName("m_Edit");
    m_SelDate = new QDateEdit(Grid);
    m_SelDate->setObjectName("m_SelDate");
    m_SelDate->setDisplayFormat("dd/MM/yyyy");
    m_SelDate->setCalendarPopup(true);
    TTypedDate::Attach(m_SelDate);
    m_Combo = new QComboBox(this);
    m_Combo->setObjectName("m_Combo");
    m_Button = new QToolButton(Grid);
    m_Button->setText("···");
    m_Button->setObjectName("m_Button");
    iHideEditors();

    PopupMenu = new TPopupMenu(this);
    PopupMenu->setObjectName("PopupMenu");
    auto item = [this](const char* name, const char* caption, const char* hint, int shortCut, TMenuEvent click) {
        auto* it = new TMenuItem(PopupMenu);
        it->setObjectName(name);
        it->Caption = Transport::Translate(caption);
        it->Hint = *hint ? Transport::Translate(hint) : std::string();
        it->ShortCut = shortCut;
        it->OnClick = [this, click](QObject* sender) { TApplication::Guard([&] { click(sender); }); };
        PopupMenu->Items()->Add(it);
        return it;
    };
    mi_Add = item("mi_Add", "Añadir", "Añade un nuevo conjunto de restricciones",
                  (Qt::CTRL | Qt::Key_Insert).toCombined(), [this](QObject* s) { mi_AddClick(s); });
    mi_Duplicar = item("mi_Duplicar", "Duplicar", "Duplica el conjunto de restricciones seleccionado", 0,
                       [this](QObject* s) { mi_DuplicarClick(s); });
    N1 = item("N1", "-", "", 0, [](QObject*) {});
    mi_Del = item("mi_Del", "Eliminar", "Elimina el conjunto de restricciones seleccionado",
                  (Qt::CTRL | Qt::Key_Delete).toCombined(), [this](QObject* s) { mi_DelClick(s); });
    Grid->PopupMenu = PopupMenu;

    Grid->installEventFilter(this);
    m_Edit->installEventFilter(this);
    m_SelDate->installEventFilter(this);
    m_Combo->installEventFilter(this);
    connect(m_Combo, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_Placing) TApplication::Guard([this] { evOnControlExit(m_Combo); });
    });
    connect(TTypedDate::Of(m_SelDate), &TTypedDate::taken, this, [this] {
        // A day chosen in the drop-down calendar, or typed and ended with Enter, commits at once.
        if (m_Placing || !m_SelDate->isVisible()) return;
        m_DateGiven = true;
        TApplication::Guard([this] { evOnControlExit(m_SelDate); });
    });
    connect(m_Button, &QToolButton::clicked, this, [this] { TApplication::Guard([this] { evOnButtonClick(); }); });
    // What is typed into a cell (or a date stepped) marks the object changed: "Grabar" can then
    // take it.
    connect(m_Edit, &QLineEdit::textEdited, this, [this] { iTyped(); });
    connect(TTypedDate::Of(m_SelDate), &TTypedDate::typing, this, [this](bool on) {
        if (on) iTyped();
    });
    connect(m_SelDate, &QDateEdit::dateChanged, this, [this] {
        if (m_SelDate->isVisible()) iTyped();
    });
    // A command (the pop-up menu's, the editor's "Grabar"...) first takes what the open editor
    // holds; refused, it does not run.
    // The focus gone elsewhere (a click on a field of the editor), the open editor still holds it.
    for (QWidget* editor : std::initializer_list<QWidget*>{m_Edit, m_SelDate})
        SetTypedField(editor, TTypedField{[this, editor] { return iOpenEditor() == editor && iHolds(); },
                                          [this] { return iTakeOpen(); }});
    // A press on a row's number chooses that row, for the menu's commands.
    Grid->OnMouseDown = [this](QObject*, TMouseButton, TShiftState, int x, int y) {
        int col = -1, row = -1;
        Grid->MouseToCell(x, y, col, row);
        if (col == 0 && row >= 1 && row <= m_List->Count()) ChooseRow(row);
    };
    // A click on the current cell, its editor gone, opens it again: what is typed next goes into
    // the cell, as after the click that selected it.
    Grid->OnMouseUp = [this](QObject*, TMouseButton button, TShiftState, int x, int y) {
        int col = -1, row = -1;
        Grid->MouseToCell(x, y, col, row);
        if (button != mbLeft || col != Grid->Col() || row != Grid->Row()) return;
        for (const QWidget* editor : std::initializer_list<const QWidget*>{m_Edit, m_SelDate, m_Combo, m_Button})
            if (editor->isVisible()) return;
        evOnSelectCell(col, row);
    };

    m_List->Bind(object, property);
    CreateColumns();
    FillGrid();
}

TPlanifyRestView::~TPlanifyRestView() = default;

TPlanifyRestView* TPlanifyRestView::CreatePlanifyRestView(QWidget* owner, TPropertyNotify onChange,
                                                          TAutomaticObject* object, AutomaticPropertyBase* property) {
    auto* view = new TPlanifyRestView(owner, std::move(onChange), object, property);
    view->EmbedInto(owner);
    return view;
}

void TPlanifyRestView::SetInterval(const TFecha& first, const TFecha& last) {
    m_List->SetInterval(first, last);
}

void TPlanifyRestView::LoadRestrictions(bool editable, TAutomaticObject* object, AutomaticPropertyBase* property) {
    iHideEditors();
    m_List->Editable = editable;
    m_List->Bind(object, property);
    FillGrid();
    for (int i = 0; i < PopupMenu->Items()->Count(); ++i) PopupMenu->Items()->Items(i)->Enabled = editable;
    mi_Del->Enabled = editable && m_List->Count() > 0;
}

void TPlanifyRestView::CreateColumns() {
    const auto& columns = m_List->Columns();
    Grid->SetColCount(std::max<int>(2, static_cast<int>(columns.size()) + 1));
    Grid->SetCells(0, 0, TPlanifyRestList::NumberHeader());
    Grid->SetColWidths(0, Grid->TextWidth("Noo"));
    for (size_t c = 0; c < columns.size(); ++c) {
        const int col = static_cast<int>(c) + 1;
        Grid->SetCells(col, 0, TPlanifyRestList::Header(columns[c]));
        Grid->SetColWidths(col, Grid->TextWidth(columns[c]->m_Label + " O"));
    }
}

void TPlanifyRestView::FillGrid() {
    const auto& columns = m_List->Columns();
    const int count = m_List->Count();
    Grid->SetRowCount(std::max(2, count + 1));
    for (int c = 0; c < Grid->ColCount(); ++c) {
        Grid->SetCells(c, 1, "");
        Grid->SetObjects(c, 1, 0);
    }
    for (int i = 0; i < count; ++i) {
        Grid->SetCells(0, i + 1, std::to_string(i + 1));
        for (size_t c = 0; c < columns.size(); ++c) {
            const int col = static_cast<int>(c) + 1;
            const std::string text = m_List->Text(i, columns[c]);
            Grid->SetCells(col, i + 1, text);
            Grid->SetObjects(col, i + 1, reinterpret_cast<intptr_t>(columns[c]));
            Grid->SetColWidths(col, std::max(Grid->ColWidths(col), Grid->TextWidth(text + "OO")));
        }
    }
    mi_Del->Enabled = count > 0;
    if (count > 0)
        Grid->OnSelectCell = [this](QObject*, int col, int row, bool&) {
            TApplication::Guard([=, this] { evOnSelectCell(col, row); });
        };
    else
        Grid->OnSelectCell = nullptr;
    Grid->Refresh();
}

AutomaticPropertyBase* TPlanifyRestView::iCellProperty(int col, int row) const {
    if (row < 1 || row > m_List->Count()) return nullptr;
    return reinterpret_cast<AutomaticPropertyBase*>(Grid->Objects(col, row));
}

void TPlanifyRestView::iHide(QWidget* editor) {
    if (editor->isHidden()) return;
    Placing(m_Placing, [&] {
        const QWidget* focus = QApplication::focusWidget();
        if (focus && (focus == editor || editor->isAncestorOf(focus)) && Grid->isVisible())
            Grid->setFocus(Qt::OtherFocusReason);
        editor->hide();
    });
    if (editor == m_Edit || editor == m_SelDate || editor == m_Combo) {
        m_OpenCol = m_OpenRow = -1;
        m_OpenProperty = nullptr;
    }
}

void TPlanifyRestView::iHideEditors() {
    for (QWidget* editor : std::initializer_list<QWidget*>{m_Edit, m_SelDate, m_Combo, m_Button}) iHide(editor);
    m_OpenCol = m_OpenRow = -1;
    m_OpenProperty = nullptr;
}

QWidget* TPlanifyRestView::iOpenEditor() const {
    if (!m_OpenProperty) return nullptr;
    for (QWidget* editor : std::initializer_list<QWidget*>{m_Edit, m_SelDate})
        if (editor->isVisible()) return editor;
    return nullptr;
}

bool TPlanifyRestView::iHolds() const {
    const QWidget* editor = iOpenEditor();
    if (editor == m_Edit) return m_Edit->text() != m_OpenText;
    if (editor == m_SelDate) {
        const TTypedDate* typed = TTypedDate::Of(m_SelDate);
        return (typed && typed->IsTyping()) || m_SelDate->date() != m_OpenDate;
    }
    return false;
}

bool TPlanifyRestView::iTakeOpen() {
    QWidget* editor = iOpenEditor();
    if (!editor || !iHolds()) return true;
    // Asked again while its refusal is told (the box's own event loop runs on under it): told once.
    if (m_Telling) return false;
    return evOnControlExit(editor);
}

void TPlanifyRestView::iSettle() {
    QWidget* editor = iOpenEditor();
    const QWidget* focus = QApplication::focusWidget();
    if (!editor || m_Placing || (focus && (focus == editor || editor->isAncestorOf(focus)))) return;
    iTakeOpen();
}

void TPlanifyRestView::iBackToOpen() {
    QWidget* editor = iOpenEditor();
    if (!editor) return;
    Grid->KeepCell(m_OpenCol, m_OpenRow);
    if (!editor->hasFocus()) editor->setFocus(Qt::OtherFocusReason);
}

void TPlanifyRestView::ChooseRow(int row) {
    if (row < 1 || row > m_List->Count()) return;
    // What the open editor holds is its own row's: taken first; refused, the row stays.
    if (!TakeTyped(this)) return;
    iHideEditors();
    Placing(m_RowOnly, [&] { Grid->SetRow(row); });
    Grid->setFocus(Qt::OtherFocusReason);
    Grid->Refresh();
}

void TPlanifyRestView::evOnSelectCell(int col, int row) {
    // What the open editor of another cell holds goes into its own cell first, as Return would
    // put it; refused (told), the editor stays open on its cell and the current cell goes back.
    if (iOpenEditor() && (col != m_OpenCol || row != m_OpenRow) && !iTakeOpen()) {
        iBackToOpen();
        return;
    }
    AutomaticPropertyBase* property = iCellProperty(col, row);
    iHideEditors();
    if (!property) return;
    Grid->setToolTip(ToQ(property->m_Description));
    if (m_RowOnly) return;
    const int index = row - 1;
    const TRect r = Grid->CellRect(col, row);
    const QPoint origin = Grid->ClientOrigin();
    const QRect cell(origin.x() + r.Left, origin.y() + r.Top, r.Right - r.Left, r.Bottom - r.Top);
    m_OpenCol = col;
    m_OpenRow = row;
    m_OpenProperty = property;
    Placing(m_Placing, [&] {
        switch (m_List->EditorAt(property)) {
        case TRestEditor::Text:
            m_Edit->setGeometry(cell);
            m_Edit->setText(ToQ(m_List->EditText(index, property)));
            m_Edit->setEchoMode(property->m_PasswordChar ? QLineEdit::Password : QLineEdit::Normal);
            m_OpenText = m_Edit->text();
            m_Edit->show();
            m_Edit->setFocus();
            break;
        case TRestEditor::Date:
            m_SelDate->setGeometry(cell.adjusted(0, 0, 0, 4));
            // Days before the first (the start of the employment) are refused aloud, and so are
            // those after its end and those past the set's other date, each named.
            m_List->FollowEmployee();
            m_SelDate->setMinimumDate(ToQDate(m_List->FirstDate().AsDateTime()));
            TTypedDate::SetNeighbours(m_SelDate, [this, index, property](RutinasFecha::TDateRange& range) {
                m_List->NarrowDate(index, property, range);
            });
            TTypedDate::SetFieldName(m_SelDate, property->m_Label);
            m_SelDate->setDate(ToQDate(m_List->DateToOpen(index, property)));
            m_OpenDate = m_SelDate->date();
            m_DateGiven = false;
            m_SelDate->show();
            m_SelDate->setFocus();
            break;
        case TRestEditor::Link:
            // The code of the object, typed, beside the picker's button.
            m_Edit->setGeometry(cell.adjusted(0, 0, -16, 0));
            m_Edit->setText(ToQ(m_List->LinkCode(index, property)));
            m_Edit->setEchoMode(QLineEdit::Normal);
            m_OpenText = m_Edit->text();
            m_Edit->show();
            m_Edit->selectAll();
            m_Edit->setFocus();
            [[fallthrough]];
        case TRestEditor::Button:
            m_Button->setGeometry(cell.right() - 15, cell.top(), 16, cell.height());
            m_Button->show();
            break;
        case TRestEditor::Combo: {
            m_Combo->clear();
            for (const std::string& text : TPlanifyRestList::ComboItems(property)) m_Combo->addItem(ToQ(text));
            m_Combo->setCurrentIndex(m_List->ComboIndex(index, property));
            m_Combo->setGeometry(cell.translated(Grid->pos() + QPoint(2, 2)).adjusted(0, 0, 0, 4));
            m_Combo->setEnabled(true);
            m_Combo->show();
            m_Combo->raise();
            m_Combo->setFocus();
            break;
        }
        case TRestEditor::None:
            break;
        }
    });
}

void TPlanifyRestView::iRefreshRow(int row) {
    for (int col = 1; col < Grid->ColCount(); ++col)
        if (AutomaticPropertyBase* property = iCellProperty(col, row))
            Grid->SetCells(col, row, m_List->Text(row - 1, property));
    Grid->Refresh();
}

void TPlanifyRestView::iChanged(void* sender) {
    // The employee's points went with his former sets: the views that show them lay them out
    // again.
    if (CalendarMgrC) CalendarMgrC->PointsChanged(dynamic_cast<TCyclePointMgr*>(m_List->Object()));
    if (m_OnChange) m_OnChange(sender);
}

void TPlanifyRestView::iTyped() {
    if (m_List->Editable && !m_Placing && m_OnTyping) m_OnTyping();
}

bool TPlanifyRestView::evOnControlExit(QObject* sender) {
    if (!m_List->Editable || m_Placing) return true;
    // The cell the editor was opened on, whatever cell is the grid's current one by now.
    const int index = m_OpenRow - 1;
    AutomaticPropertyBase* property = m_OpenProperty;
    bool changed = false;
    std::string refused;
    if (property) {
        if (sender == m_Edit) {
            changed = m_List->EditorOf(property) == TRestEditor::Link
                          ? m_List->CommitCode(index, property, FromQ(m_Edit->text()))
                          : m_List->CommitText(index, property, FromQ(m_Edit->text()));
            refused = m_List->TakeRefused();
            if (refused.empty()) iHide(m_Edit);
        } else if (sender == m_Combo) {
            changed = m_List->CommitIndex(index, property, m_Combo->currentIndex());
            refused = m_List->TakeRefused();
        } else if (sender == m_SelDate) {
            // A date typed (not the one refused last, left as it was) or chosen is given, even
            // the one the editor opened on; otherwise only a date stepped to is.
            const TTypedDate* typing = TTypedDate::Of(m_SelDate);
            const bool given = m_DateGiven || (typing && typing->IsTyping() && !typing->IsKept());
            m_DateGiven = false;
            bool typed = true;
            {
                // What was typed is taken (or refused, told) before the date is read; taking it
                // here is this commit, not another.
                const QSignalBlocker quiet(TTypedDate::Of(m_SelDate));
                typed = TTypedDate::Take(m_SelDate);
            }
            // Refused, the field keeps what was typed, and the focus, to be mended.
            if (!typed) return false;
            // Nothing typed, chosen or stepped: the cell keeps its date (the editor may have
            // opened on another, the first it takes).
            if (given || m_SelDate->date() != m_OpenDate)
                changed = m_List->CommitDate(index, property, FromQDate(m_SelDate->date()));
            refused = m_List->TakeRefused();
            if (refused.empty()) iHide(m_SelDate);
        }
    }
    if (changed) {
        iRefreshRow(index + 1);
        iChanged(sender);
        return true;
    }
    if (!refused.empty()) {
        // A value the cell does not take is told in a box over the list, once; its editor stays
        // open with it, the focus in it, for the next keys to mend it.
        {
            const QScopedValueRollback<bool> telling(m_Telling, true);
            StopMsg(refused);
        }
        if (m_Edit->isVisible() && sender == m_Edit) {
            m_Edit->selectAll();
            m_Edit->setFocus(Qt::OtherFocusReason);
        } else if (m_SelDate->isVisible() && sender == m_SelDate) {
            m_SelDate->setFocus(Qt::OtherFocusReason);
        }
        return false;
    }
    MessagesMgr->ShowMessages();
    return true;
}

void TPlanifyRestView::evOnButtonClick() {
    const int index = Grid->Row() - 1;
    AutomaticPropertyBase* property = iCellProperty(Grid->Col(), Grid->Row());
    if (!property || TPlanifyRestList::EditorOf(property) == TRestEditor::None) return;
    if (m_List->Pick(index, property, m_Button)) {
        // The code box beside the button goes without writing: the choice is made.
        iHide(m_Edit);
        iRefreshRow(Grid->Row());
        iChanged(m_Button);
    } else {
        MessagesMgr->ShowMessages();
    }
}

void TPlanifyRestView::GridKeyDown(int key) {
    if (!m_List->Editable || key != Qt::Key_Delete) return;
    AutomaticPropertyBase* property = iCellProperty(Grid->Col(), Grid->Row());
    if (property && m_List->ResetValue(Grid->Row() - 1, property)) {
        iRefreshRow(Grid->Row());
        iChanged(Grid);
    }
}

void TPlanifyRestView::evOnEditKeyDown(int key) {
    const bool wasVisible = m_Edit->isVisible();
    const int row = Grid->Row();
    const bool last = row >= Grid->RowCount() - 1;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (evOnControlExit(m_Edit) && !m_Edit->isVisible() && !last) Grid->SetRow(row + 1);
        break;
    case Qt::Key_Escape:
        // The cell's editors go (a link's button too), the cell keeping its value.
        iHideEditors();
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Leaving the box keeps what it holds, as leaving it with the mouse does; refused, the
        // box stays.
        if (!iTakeOpen()) return;
        iHide(m_Edit);
        if (key == Qt::Key_Up && row > 1) Grid->SetRow(row - 1);
        if (key == Qt::Key_Down && !last) Grid->SetRow(row + 1);
        break;
    default:
        return;
    }
    if (wasVisible && !m_Edit->isVisible() && Grid->isVisible()) Grid->setFocus();
}

void TPlanifyRestView::evOnDateEnter() {
    if (iOpenEditor() != m_SelDate) return;
    // A date refused before and left as it was goes back to the cell's: the editor closes on it.
    evOnControlExit(m_SelDate);
}

bool TPlanifyRestView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == m_Edit && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape ||
                                  key == Qt::Key_Up || key == Qt::Key_Down)) {
            TApplication::Guard([=, this] { evOnEditKeyDown(key); });
            return true;
        }
        // Seen before the date editor's own typing helper, which was attached first.
        if (watched == m_SelDate && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            TApplication::Guard([this] { evOnDateEnter(); });
            return true;
        }
        // Escape closes the cell's editor, the cell keeping its value (a list's choice was taken
        // as it was made); a list's open drop-down closes first, on its own.
        if ((watched == m_SelDate || watched == m_Combo) && key == Qt::Key_Escape) {
            iHide(static_cast<QWidget*>(watched));
            return true;
        }
        // Ctrl+Supr is "Eliminar"'s shortcut: the row goes, as from the menu. Supr alone resets
        // the current cell.
        if (watched == Grid && key == Qt::Key_Delete) {
            const auto* press = static_cast<QKeyEvent*>(event);
            if (IsShortCutOf(mi_Del, *press)) {
                mi_Del->Click();
                return true;
            }
            if ((press->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                TApplication::Guard([=, this] { GridKeyDown(key); });
                return true;
            }
        }
    } else if (event->type() == QEvent::FocusOut && (watched == m_Edit || watched == m_SelDate) &&
               LeavesField(event) && !m_Placing) {
        // A click on another cell takes what the editor holds as the current cell changes; a click
        // elsewhere (another field, the grid's titles), once the focus settled.
        QTimer::singleShot(0, this, [this] { TApplication::Guard([this] { iSettle(); }); });
    }
    return TFrame::eventFilter(watched, event);
}

void TPlanifyRestView::mi_AddClick(QObject* sender) {
    if (!TakeTyped(this) || !m_List->Add()) return;
    iHideEditors();
    FillGrid();
    iChanged(sender);
}

void TPlanifyRestView::mi_DuplicarClick(QObject* sender) {
    if (!TakeTyped(this)) return;
    if (!m_List->Duplicate(Grid->Row() - 1)) {
        // Why no copy was made, at once.
        if (const std::string refused = m_List->TakeRefused(); !refused.empty()) StopMsg(refused);
        return;
    }
    iHideEditors();
    FillGrid();
    iChanged(sender);
}

void TPlanifyRestView::mi_DelClick(QObject* sender) {
    // The open editor is the row's that goes: closed, whatever it holds.
    iHideEditors();
    if (!m_List->Delete(Grid->Row() - 1)) return;
    FillGrid();
    iChanged(sender);
}
