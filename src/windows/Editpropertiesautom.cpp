#include "Editpropertiesautom.h"

#include <cmath>
#include <cstdlib>
#include <exception>

#include <QColorDialog>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>

#include "Basicobjectmgr.h"
#include "Complexproperty.h"
#include "Datetime.h"
#include "Fecha.h"
#include "Frmeditpropiedad.h"
#include "Frmselcolor.h"
#include "Hoursduration.h"
#include "Frmseldatetime.h"
#include "Physicalproperty.h"
#include "Smartobject.h"
#include "Unity.h"
#include "Messagesmgr.h"
#include "Propertyhooks.h"
#include "Rutinasmsg.h"
#include "Translate.h"
#include "Typeddate.h"

namespace {

constexpr int kButtonWidth = 20;
constexpr TColor kCream = 0xF0FBFF;
constexpr TColor kSkyBlue = 0xF0CAA6;

void Paint(QWidget* widget, TColor color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, ToQColor(color));
    palette.setColor(QPalette::Button, ToQColor(color));
    widget->setPalette(palette);
}

QDateTime ToQDateTime(TDateTime value) {
    unsigned short y, m, d, h, mi, s, ms;
    DecodeDate(value, y, m, d);
    DecodeTime(value, h, mi, s, ms);
    return QDateTime(QDate(y, m, d), QTime(h, mi, s));
}

} // namespace

TEditPropertiesAutom::TEditPropertiesAutom(TStringGrid* grid, TAutomaticObject* object, TBasicClass cls)
    : m_Class(cls), m_Object(object), m_Grid(grid) {
    QWidget* owner = grid;
    m_Button = new QToolButton(owner);
    m_Button->setText(QString::fromUtf8("\u00B7\u00B7\u00B7"));
    m_Button->setFocusPolicy(Qt::NoFocus);
    m_Edit = new QLineEdit(owner);
    m_Edit->setObjectName("edProperties");
    m_Edit->setFrame(false);
    m_Combo = new QComboBox(owner);
    m_Combo->setEditable(false);
    m_Picker = new QDateTimeEdit(owner);
    m_Picker->setCalendarPopup(true);
    TTypedDate::Attach(m_Picker);
    for (QWidget* w : std::initializer_list<QWidget*>{m_Button, m_Edit, m_Combo, m_Picker}) w->hide();
    connect(m_Button, &QToolButton::clicked, this, [this] { TApplication::Guard([this] { evOnButtonClick(m_Button); }); });
    connect(m_Combo, &QComboBox::activated, this, [this] { TApplication::Guard([this] { evOnControlExit(m_Combo); }); });
    m_Edit->installEventFilter(this);
    m_Picker->installEventFilter(this);
    // What is typed into a cell marks the object changed: "Grabar" can then take it.
    connect(m_Edit, &QLineEdit::textEdited, this, [this] { iTyped(); });
    connect(TTypedDate::Of(m_Picker), &TTypedDate::typing, this, [this](bool on) {
        if (on) iTyped();
    });
    connect(m_Picker, &QDateTimeEdit::dateTimeChanged, this, [this] {
        if (m_Picker->isVisible() && m_Picker->hasFocus()) iTyped();
    });
    // A command first has the open cell write what it holds; a value refused stops it.
    // The focus gone elsewhere, the edit still holds what was typed until it settles.
    SetTypedField(m_Edit, TTypedField{[this] { return m_Edit->isVisible() && m_Edit->isModified(); },
                                      [this] { return iTakeOpenCell(m_Edit); }});
    SetTypedField(m_Picker, TTypedField{[this] {
                                            const TTypedDate* typed = TTypedDate::Of(m_Picker);
                                            return typed && typed->IsTyping();
                                        },
                                        [this] { return iTakeOpenCell(m_Picker); }});
}

void TEditPropertiesAutom::iTyped() {
    if (m_Editing && !m_Writing && m_OnTyping) m_OnTyping();
}

bool TEditPropertiesAutom::iTakeOpenCell(QWidget* editor) {
    if (!editor || !editor->isVisible()) return true;
    m_Refused = false;
    evOnControlExit(editor);
    return !m_Refused;
}

TEditPropertiesAutom::~TEditPropertiesAutom() {
    if (m_Grid) {
        m_Grid->OnSelectCell = nullptr;
        m_Grid->OnMouseDown = nullptr;
        m_Grid->OnMouseMove = nullptr;
        m_Grid->OnDrawCell = nullptr;
        m_Grid->removeEventFilter(this);
        m_Grid->viewport()->removeEventFilter(this);
    }
    delete m_Button.data();
    delete m_Edit.data();
    delete m_Combo.data();
}

AutomaticPropertyBase* TEditPropertiesAutom::RowProperty(int row) const {
    if (row < 1 || row > int(m_Rows.size())) return nullptr;
    return m_Rows[size_t(row - 1)];
}

int TEditPropertiesAutom::RowOf(const AutomaticPropertyBase* property) const {
    for (size_t i = 0; i < m_Rows.size(); ++i)
        if (m_Rows[i] && m_Rows[i] == property) return int(i) + 1;
    return -1;
}

void TEditPropertiesAutom::iFillRow(int row, AutomaticPropertyBase* property) {
    m_Grid->SetCells(0, row, " " + property->m_Label);
    m_Grid->SetObjects(0, row, reinterpret_cast<intptr_t>(property));
    m_Grid->SetCells(1, row, m_Object ? CellValueText(*m_Object, *property) : std::string());
}

void TEditPropertiesAutom::Show(TStringGrid* grid, TAutomaticObject* object) {
    iBeginShow(grid, object);
    for (AutomaticPropertyBase* property : TAutomaticObject::GetEditProperties(m_Class)) iLayoutProperty(property);
    iEndShow();
}

void TEditPropertiesAutom::iBeginShow(TStringGrid* grid, TAutomaticObject* object) {
    m_Grid = grid;
    m_Object = object;
    grid->OnSelectCell = nullptr;
    m_Rows.clear();
}

void TEditPropertiesAutom::iLayoutProperty(AutomaticPropertyBase* property) {
    m_Rows.push_back(property);
}

void TEditPropertiesAutom::iEndShow() {
    TStringGrid* grid = m_Grid;
    grid->SetColCount(2);
    // A class without edit properties shows one inert row.
    grid->SetRowCount(int(std::max<size_t>(1, m_Rows.size())) + 1);
    grid->SetRowHeights(0, 0);
    grid->SetCells(0, 1, "");
    grid->SetCells(1, 1, "");
    grid->SetObjects(0, 1, 0);
    std::vector<std::string> labels;
    int widest = 0;
    TFont& font = grid->Canvas()->Font;
    const uint8_t style = font.Style;
    for (size_t i = 0; i < m_Rows.size(); ++i) {
        iFillRow(int(i) + 1, m_Rows[i]);
        labels.push_back(" " + m_Rows[i]->m_Label);
        // Measured as drawn: in heavy type where the label is so drawn.
        font.Style = LabelIsBold(*m_Rows[i]) ? uint8_t(style | fsBold) : style;
        widest = std::max(widest, grid->TextWidth(labels.back()));
    }
    font.Style = style;
    const TGridColumns columns = PropertyGridColumns(grid->TextWidth("o"), labels, grid->ClientWidth(), widest);
    m_MinValues = columns.MinValues;
    grid->SetColWidths(0, columns.Labels);
    Paint(m_Edit, kCream);
    Paint(m_Combo, kSkyBlue);
    Paint(m_Picker, kSkyBlue);
    grid->OnSelectCell = [this](QObject* s, int c, int r, bool& can) { evOnSelectCell(s, c, r, can); };
    grid->OnDrawCell = [this](QObject* s, int c, int r, TRect rect, unsigned state) {
        evGridDrawCell(s, c, r, rect, state);
    };
    grid->OnMouseDown = [this](QObject*, TMouseButton button, TShiftState, int x, int y) {
        if (button == mbLeft) evOnMouseDown(x, y);
    };
    grid->removeEventFilter(this);
    grid->installEventFilter(this);
    // A scroll bar coming or going changes the client width without resizing the grid.
    grid->viewport()->removeEventFilter(this);
    grid->viewport()->installEventFilter(this);
    evResizeGrid();
}

void TEditPropertiesAutom::SetEditing(bool editing) {
    m_Editing = editing;
    if (!editing) iSetControlVisibility(false);
}

void TEditPropertiesAutom::iSetControlVisibility(bool visible) {
    for (QWidget* w : std::initializer_list<QWidget*>{m_Button, m_Edit, m_Combo}) {
        if (!w) continue;
        if (visible)
            w->show();
        else
            iHide(w);
    }
}

void TEditPropertiesAutom::iHide(QWidget* editor) {
    if (!editor || !editor->isVisible()) return;
    // A cell editor that holds the focus hands it to the grid first, writing nothing: hidden
    // with the focus, Qt would pass the focus on through the grid's item view, which takes it
    // for a Tab and moves the current cell on.
    QWidget* focus = QApplication::focusWidget();
    if (m_Grid && focus && (focus == editor || editor->isAncestorOf(focus))) {
        const bool writing = m_Writing;
        m_Writing = true;
        m_Grid->setFocus(Qt::OtherFocusReason);
        m_Writing = writing;
    }
    editor->hide();
}

void TEditPropertiesAutom::LeaveCell() {
    iSetControlVisibility(false);
    iHide(m_Picker);
}

int TEditPropertiesAutom::FittingWidth() const {
    if (!m_Grid) return 0;
    return m_Grid->ColWidths(0) + m_MinValues + 1 + (m_Grid->width() - m_Grid->ClientWidth());
}

void TEditPropertiesAutom::evResizeGrid() {
    if (!m_Grid) return;
    m_Grid->SetColWidths(1, m_Grid->ClientWidth() - m_Grid->ColWidths(0) - 1);
}

void TEditPropertiesAutom::iPlace(QWidget* widget, const TRect& rect) {
    const QPoint origin = m_Grid->ClientOrigin();
    widget->setGeometry(ToQRect(rect).translated(origin));
    widget->raise();
}

void TEditPropertiesAutom::evOnSelectCell(QObject*, int col, int row, bool&) {
    AutomaticPropertyBase* property = RowProperty(row);
    if (!property || !m_Object) return;
    // What was typed or picked in the cell being left is kept (Tab, the arrow keys, a click on
    // another row): it is written for its own row before the editor moves. Refused (told), the
    // editor stays open on its row with what was typed, and the keyboard.
    for (QWidget* editor : std::initializer_list<QWidget*>{m_Edit, m_Picker}) {
        const bool holds = editor->isVisible() && (editor != m_Edit || m_Edit->isModified());
        if (!holds || iTakeOpenCell(editor)) continue;
        const int kept = RowOf(iOpenedFor(editor));
        if (kept > 0 && kept != row) m_Grid->KeepCell(col, kept);
        if (!editor->hasFocus()) editor->setFocus(Qt::OtherFocusReason);
        return;
    }
    LeaveCell();
    SetControlHint(m_Grid, property->m_Description);
    if (!m_Editing || property->m_Flags.Contains(opReadOnly)) return;
    const TRect cell = m_Grid->CellRect(col, row);
    QWidget* shown = nullptr;
    switch (CellEditorFor(*property)) {
    case TCellEditor::DatePicker: {
        const bool time = property->m_Type == utHora;
        m_Picker->setDisplayFormat(time ? "HH:mm:ss" : "dd/MM/yyyy");
        m_Picker->setDateTime(ToQDateTime(property->GetValue<TDateTime>(m_Object)));
        m_PickerFor = property;
        // A start is no later than its end, and an end no earlier than its start.
        TTypedDate::SetNeighbours(
            m_Picker, time ? TTypedDate::TNarrowing() : [this, property](RutinasFecha::TDateRange& range) {
                NarrowByPairedDate(m_Class, m_Object, *property, range);
            });
        TTypedDate::SetFieldName(m_Picker, property->m_Label);
        iPlace(m_Picker, cell);
        shown = m_Picker;
        break;
    }
    case TCellEditor::ButtonOnly:
        iPlace(m_Button, TRect{cell.Right - kButtonWidth, cell.Top, cell.Right, cell.Bottom});
        shown = m_Button;
        break;
    case TCellEditor::ButtonEdit: {
        TRect left = cell;
        left.Right -= kButtonWidth;
        m_Edit->setText(ToQ(CellEditText(*m_Object, *property)));
        m_Edit->setEchoMode(property->m_PasswordChar ? QLineEdit::Password : QLineEdit::Normal);
        m_EditFor = property;
        iPlace(m_Edit, left);
        m_Edit->show();
        iPlace(m_Button, TRect{left.Right + 1, cell.Top, left.Right + 1 + kButtonWidth, cell.Bottom});
        shown = m_Edit;
        m_Button->show();
        break;
    }
    case TCellEditor::Text:
        m_Edit->setText(ToQ(CellEditText(*m_Object, *property)));
        m_Edit->setEchoMode(property->m_PasswordChar ? QLineEdit::Password : QLineEdit::Normal);
        m_EditFor = property;
        iPlace(m_Edit, cell);
        shown = m_Edit;
        break;
    case TCellEditor::List: {
        m_Combo->clear();
        const QStringList texts = property->m_Type == utBoolean
                                      ? QStringList{"No", "Sí"}
                                      : ToQ(property->GetTypeList()).split("\r\n", Qt::SkipEmptyParts);
        m_Combo->addItems(texts);
        m_Combo->setCurrentIndex(int(property->GetValue<int64_t>(m_Object)));
        m_ComboFor = property;
        iPlace(m_Combo, TRect{cell.Left + 2, cell.Top + 2, cell.Right + 2, cell.Bottom + 2});
        m_Combo->setEnabled(true);
        shown = m_Combo;
        break;
    }
    case TCellEditor::None:
        return;
    }
    shown->show();
    if (shown->focusPolicy() != Qt::NoFocus) shown->setFocus();
    // The text opens selected: what is typed replaces it.
    if (shown == m_Edit) m_Edit->selectAll();
}

bool TEditPropertiesAutom::iCellOpen(const AutomaticPropertyBase& property) const {
    QWidget* editor = nullptr;
    switch (CellEditorFor(property)) {
    case TCellEditor::DatePicker:
        editor = m_Picker;
        break;
    case TCellEditor::ButtonOnly:
        editor = m_Button;
        break;
    case TCellEditor::ButtonEdit:
    case TCellEditor::Text:
        editor = m_Edit;
        break;
    case TCellEditor::List:
        editor = m_Combo;
        break;
    case TCellEditor::None:
        return true;
    }
    return editor && editor->isVisible();
}

void TEditPropertiesAutom::iReopenAt(const QPoint& at) {
    // A click on the value of the current row whose editor was left (stored, Escape) opens it
    // again; a click on another row opens that row's as the grid's current cell changes.
    const AutomaticPropertyBase* property = m_Grid ? RowProperty(m_Grid->Row()) : nullptr;
    if (!property || !m_Editing || iCellOpen(*property)) return;
    const QModelIndex index = m_Grid->indexAt(at);
    if (!index.isValid() || index.row() + 1 != m_Grid->Row() || index.column() != m_Grid->Col()) return;
    bool canSelect = true;
    evOnSelectCell(m_Grid, m_Grid->Col(), m_Grid->Row(), canSelect);
}

void TEditPropertiesAutom::evOnMouseDown(int x, int y) {
    // A click on a row's label chooses the row as a click on its value does: its cell opens (again,
    // on the current row), its text selected.
    if (!m_Grid) return;
    int col = -1, row = -1;
    m_Grid->MouseToCell(x, y, col, row);
    if (col < 0 || col >= m_Grid->FixedCols() || !RowProperty(row)) return;
    if (row != m_Grid->Row()) {
        m_Grid->SetRow(row);
    } else if (m_Editing) {
        bool canSelect = true;
        evOnSelectCell(m_Grid, m_Grid->Col(), row, canSelect);
    }
}

bool TEditPropertiesAutom::iTypeOver(QKeyEvent* key) {
    // Typed on the grid while editing: the current row's cell opens, its text selected, and takes
    // the key, so that what is typed replaces the value (the grid itself would look for a row by
    // the key, and the key would be lost).
    if (!m_Editing || !m_Object || !m_Grid) return false;
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString text = key->text();
    if (text.isEmpty() || !text.front().isPrint()) return false;
    AutomaticPropertyBase* property = RowProperty(m_Grid->Row());
    if (!property || property->m_Flags.Contains(opReadOnly)) return true;
    bool canSelect = true;
    evOnSelectCell(m_Grid, m_Grid->Col(), m_Grid->Row(), canSelect);
    QWidget* editor = nullptr;
    for (QWidget* w : std::initializer_list<QWidget*>{m_Edit, m_Combo, m_Picker})
        if (w && w->isVisible()) editor = w;
    if (!editor) return true;
    editor->setFocus(Qt::OtherFocusReason);
    QCoreApplication::sendEvent(editor, key);
    return true;
}

int32_t TEditPropertiesAutom::iRefValue(TAutomaticObject* object, AutomaticPropertyBase* property) {
    if (property->m_Type == utReferenciaMultiple) return std::abs(property->GetValue<TSmartRef>(object).Value());
    return static_cast<int32_t>(property->GetValue<int64_t>(object));
}

bool TEditPropertiesAutom::iStoreRef(TAutomaticObject* object, AutomaticPropertyBase* property, int32_t value) {
    if (property->m_Type == utReferenciaMultiple) {
        TSmartRef ref;
        ref = value;
        return object->SetProperty(property, &ref);
    }
    const int64_t v = value;
    return object->SetProperty(property, &v);
}

bool TEditPropertiesAutom::iEditDuration(TAutomaticObject* object, AutomaticPropertyBase* property) {
    const TDuration current = property->GetValue<TDuration>(object);
    double hours = current.AsHoras();
    int32_t unit = TBasicObjectMgr::m_UnityHour.GetRef();
    if (!TEditPropiedad::Execute(property->m_Label, hours, unit)) return false;
    // A unit that does not load, or a length beyond what seconds can hold, writes nothing.
    SmartObject loaded(bcUnidadFisica, unit);
    auto* unity = loaded.Load() ? dynamic_cast<TUnity*>(loaded.GetPointer()) : nullptr;
    if (!unity) return false;
    TDuration chosen;
    if (!UnitsToDuration(hours, unity->GetFactor(), chosen)) return false;
    if (chosen.Value() == current.Value()) return false;
    return object->SetProperty(property, &chosen);
}

int32_t TEditPropertiesAutom::iHookArgument(AutomaticPropertyBase*, int32_t current) {
    return current;
}

void TEditPropertiesAutom::iAfterStore(AutomaticPropertyBase* property, void* sender) {
    const int row = RowOf(property);
    if (row > 0) m_Grid->SetCells(1, row, CellValueText(*m_Object, *property));
    m_Grid->Refresh();
    m_Writer.Changed(property, sender);
}

bool TEditPropertiesAutom::RunButton(QWidget* anchor, TAutomaticObject* object, AutomaticPropertyBase* property,
                                     const std::function<int32_t(int32_t)>& hookArgument, bool objectHook,
                                     bool& picked) {
    bool changed = false;
    picked = false;
    if (property->m_ChangeRef) {
        const int32_t current = iRefValue(object, property);
        int32_t value = current;
        if (property->m_ChangeRef(anchor, property->m_Class, hookArgument(current), value) == 1) {
            // Counted only when stored.
            changed = iStoreRef(object, property, value);
            picked = true;
        }
    } else if (objectHook && property->m_ChangeProp) {
        changed = property->m_ChangeProp(anchor, object, property, TPropertyNotify()) == 1;
    } else {
        switch (property->m_Type) {
        case utReferencia:
        case utReferenciaMultiple: {
            const int32_t current = iRefValue(object, property);
            int32_t value = current;
            if (usrChangeRef(nullptr, property->m_Class, hookArgument(current), value) != 0) {
                changed = iStoreRef(object, property, value);
                picked = true;
            }
            break;
        }
        case utFechaHora: {
            TDateTime value = property->GetValue<TDateTime>(object);
            const TDateTime before = value;
            if (TSelDateTime::GetDateTime(anchor, value, "") && value.Val() != before.Val())
                changed = object->SetProperty(property, &value);
            break;
        }
        case utTFecha: {
            TFecha day = property->GetValue<TFecha>(object);
            TDateTime value = day.AsDateTime();
            // The day already held is no change (its time is kept).
            if (TSelDateTime::GetDate(anchor, value, property->m_Label) &&
                DateOf(value).Val() != day.AsDate().Val()) {
                const TFecha chosen(DateOf(value));
                changed = object->SetProperty(property, &chosen);
            }
            break;
        }
        case utDuracion:
            changed = iEditDuration(object, property);
            break;
        case utPropiedadFisica: {
            TPhysicalProperty* physical = property->GetValue<TPhysicalProperty*>(object);
            if (!physical) break;
            double number = physical->GetValue();
            int32_t unit = physical->GetUnity();
            if (TEditPropiedad::Execute(property->m_Label, number, unit)) {
                // Set on the value itself, without the validator.
                physical->SetValue(number);
                physical->SetUnity(unit);
                changed = true;
            }
            break;
        }
        case utColor: {
            const auto current = static_cast<TColor>(property->GetValue<int64_t>(object));
            TColor colour = current;
            if (TSelColor::Execute(anchor, colour) && colour != current) {
                const int64_t value = colour;
                changed = object->SetProperty(property, &value);
            }
            break;
        }
        default:
            break;
        }
    }
    return changed;
}

void TEditPropertiesAutom::evOnButtonClick(QObject* sender) {
    AutomaticPropertyBase* property = RowProperty(m_Grid ? m_Grid->Row() : -1);
    if (!property || !m_Object || property->m_Flags.Contains(opReadOnly)) return;
    if (MessagesMgr) MessagesMgr->PopMessages();
    bool picked = false; // a link chosen: the edit is hidden without writing
    const bool changed = RunButton(m_Button, m_Object, property,
                                   [this, property](int32_t current) { return iHookArgument(property, current); },
                                   false, picked);
    if (!changed) {
        if (MessagesMgr) MessagesMgr->ShowMessages(true);
        return;
    }
    if (picked && m_Edit) {
        m_Writing = true;
        iHide(m_Edit);
        m_Writing = false;
    }
    iAfterStore(property, sender);
}

AutomaticPropertyBase* TEditPropertiesAutom::iOpenedFor(QObject* editor) const {
    AutomaticPropertyBase* property = editor == m_Edit ? m_EditFor : editor == m_Combo ? m_ComboFor
                                    : editor == m_Picker ? m_PickerFor : nullptr;
    // Only a property of the rows shown (Show may have laid out another object's since).
    return RowOf(property) >= 0 ? property : RowProperty(m_Grid->Row());
}

void TEditPropertiesAutom::evOnControlExit(QObject* sender) {
    if (!m_Editing || m_Writing || !m_Object || !m_Grid) return;
    AutomaticPropertyBase* property = iOpenedFor(sender);
    if (!property) return;
    if (MessagesMgr) MessagesMgr->PopMessages();
    bool changed = false;
    std::string refused;
    m_Writing = true;
    try {
        if (sender == m_Edit) {
            if (m_Edit->isVisible()) {
                // The writer announces a stored change itself.
                changed = m_Writer.WriteText(m_Object, property, FromQ(m_Edit->text()), sender);
                if (changed) iHide(m_Edit);
            }
        } else if (sender == m_Combo) {
            const int index = m_Combo->currentIndex();
            const int64_t current = property->GetValue<int64_t>(m_Object);
            if (index >= 0 && uint8_t(index) != uint8_t(current)) {
                const int64_t value = index;
                changed = m_Object->SetProperty(property, &value);
                if (changed) iAfterStore(property, sender);
            }
        } else if (sender == m_Picker) {
            // A date typed is taken first; refused, it was told and the picker stays open with it.
            if (!TTypedDate::Take(m_Picker)) {
                m_Refused = true;
            } else {
                const bool time = property->m_Type == utHora;
                const std::string text =
                    FromQ(m_Picker->dateTime().toString(time ? "HH:mm:ss" : "dd/MM/yyyy"));
                if (text != m_Object->GetAsString(property, true)) {
                    changed = m_Object->SetProperty(property, text);
                    if (changed) iAfterStore(property, sender);
                }
                iHide(m_Picker);
            }
        }
        if (changed && sender == m_Edit) {
            const int row = RowOf(property);
            if (row > 0) m_Grid->SetCells(1, row, CellValueText(*m_Object, *property));
        }
    } catch (const std::exception& e) {
        // A value the property does not take (letters in a number...): told once, in a box over
        // the grid, while the cell keeps what was typed to be mended. Still writing: the box
        // taking the focus leaves the cell without a second try.
        changed = false;
        refused = RefusedValueText(*property, e);
        // A code of no object: the cell shows again the object it holds.
        if (sender == m_Edit && property->HayHyperLink()) {
            m_Edit->setText(ToQ(CellEditText(*m_Object, *property)));
            m_Edit->selectAll();
        }
    }
    if (sender == m_Edit && property->m_PasswordChar && !m_Edit->isVisible()) m_Edit->clear();
    if (!refused.empty()) {
        m_Refused = true;
        StopMsg(refused);
    }
    m_Writing = false;
    if (!changed && MessagesMgr) MessagesMgr->ShowMessages(true);
}

void TEditPropertiesAutom::FlushPending() {
    if (m_Edit && m_Edit->isVisible()) evOnControlExit(m_Edit);
    if (m_Picker && m_Picker->isVisible()) evOnControlExit(m_Picker);
}

void TEditPropertiesAutom::evOnPickerEnter() {
    if (!m_Picker || !m_Picker->isVisible()) return;
    if (!TTypedDate::Take(m_Picker)) return;
    evOnControlExit(m_Picker);
}

bool TEditPropertiesAutom::evOnEditKeyDown(int key) {
    if (!m_Grid) return false;
    const int row = m_Grid->Row();
    const bool wasVisible = m_Edit->isVisible();
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        evOnControlExit(m_Edit);
        if (!m_Edit->isVisible() && row < m_Grid->RowCount() - 1) m_Grid->SetRow(row + 1);
        break;
    case Qt::Key_Escape:
        // Leaves the cell, dropping what was typed.
        iHide(m_Edit);
        break;
    // Up and Down move to the row above or below; the typed value is kept on the way.
    case Qt::Key_Up:
        if (row > 1) m_Grid->SetRow(row - 1);
        break;
    case Qt::Key_Down:
        if (row < m_Grid->RowCount() - 1) m_Grid->SetRow(row + 1);
        break;
    default:
        return false;
    }
    if (wasVisible && !m_Edit->isVisible()) m_Grid->setFocus();
    return true;
}

void TEditPropertiesAutom::evGridKeyDown(int key) {
    if (key != Qt::Key_Delete || !m_Button || !m_Button->isVisible() || !m_Editing) return;
    AutomaticPropertyBase* property = RowProperty(m_Grid->Row());
    if (!property) return;
    if (m_Writer.ClearValue(m_Object, property, m_Grid)) {
        const int row = RowOf(property);
        if (row > 0) m_Grid->SetCells(1, row, CellValueText(*m_Object, *property));
        m_Grid->Refresh();
    }
}

void TEditPropertiesAutom::evGridDrawCell(QObject*, int col, int row, TRect rect, unsigned state) {
    AutomaticPropertyBase* property = RowProperty(row);
    if (!property || !m_Grid) return;
    TCanvas* canvas = m_Grid->Canvas();
    if (col == 0) {
        if (!LabelIsBold(*property)) {
            canvas->TextOut(rect.Left + 2, rect.Top + 2, m_Grid->CellText(0, row));
            return;
        }
        canvas->Font.Style |= fsBold;
        canvas->TextOut(rect.Left + 2, rect.Top + 2, " " + property->m_Label);
        canvas->Font.Style &= uint8_t(~fsBold);
        return;
    }
    const TValueLook look = ValueLookFor(*property, (state & gdSelected) != 0);
    const std::string text = m_Grid->CellText(1, row);
    if (look.Swatch && m_Object) {
        const auto colour = static_cast<TColor>(property->GetValue<int64_t>(m_Object));
        canvas->Brush.Color = colour;
        canvas->FillRect(rect);
        canvas->Brush.Color = 0xC0DCC0;
        canvas->Font.Color = 0;
        return;
    }
    const TColor kept = canvas->Font.Color;
    if (look.OwnColor) canvas->Font.Color = look.TextColor;
    if (look.Underline) canvas->Font.Style |= fsUnderline;
    canvas->TextOut(rect.Left + 2, rect.Top + 2, text);
    canvas->Font.Style &= uint8_t(~fsUnderline);
    canvas->Font.Color = look.OwnColor ? 0 : kept;
}

bool TEditPropertiesAutom::eventFilter(QObject* watched, QEvent* event) {
    // The controls are told apart by their class first: one being destroyed has lost it
    // already (its focus leaving then is no edit of the user), and is not touched.
    if (qobject_cast<QLineEdit*>(watched) && watched == m_Edit) {
        if (event->type() == QEvent::FocusOut) {
            // A click on another row takes the text as the row changes (refused, once); a click on
            // the grid that changes no row, once the click is over; the focus gone elsewhere, now.
            const QWidget* to = QApplication::focusWidget();
            if (m_Grid && to && (to == m_Grid || m_Grid->isAncestorOf(to)))
                QTimer::singleShot(0, this, [this] {
                    const QWidget* focus = QApplication::focusWidget();
                    if (m_Edit && focus != m_Edit && m_Edit->isVisible() && m_Edit->isModified())
                        TApplication::Guard([this] { evOnControlExit(m_Edit); });
                });
            else
                TApplication::Guard([this] { evOnControlExit(m_Edit); });
        }
        if (event->type() == QEvent::KeyPress) {
            bool handled = false;
            TApplication::Guard([&] { handled = evOnEditKeyDown(static_cast<QKeyEvent*>(event)->key()); });
            if (handled) return true;
        }
    } else if (qobject_cast<QDateTimeEdit*>(watched) && watched == m_Picker) {
        // A box over the picker (its own refusal) leaves it open, with what was typed.
        if (event->type() == QEvent::FocusOut && LeavesField(event))
            TApplication::Guard([this] { evOnControlExit(m_Picker); });
        // Seen before the picker's typing helper, which was attached first.
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                TApplication::Guard([this] { evOnPickerEnter(); });
                return true;
            }
        }
    } else if (qobject_cast<TStringGrid*>(watched) && watched == m_Grid) {
        if (event->type() == QEvent::KeyPress) {
            auto* press = static_cast<QKeyEvent*>(event);
            bool taken = false;
            TApplication::Guard([&] { taken = iTypeOver(press); });
            if (taken) return true;
            // Supr alone: with Ctrl, Shift or Alt it is another command's key ("Borrar" is
            // Ctrl+Supr), which must not clear the value as well.
            if ((press->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
                TApplication::Guard([&] { evGridKeyDown(press->key()); });
        }
        if (event->type() == QEvent::Resize) evResizeGrid();
    } else if (qobject_cast<TStringGrid*>(watched->parent()) && watched->parent() == m_Grid &&
               watched == m_Grid->viewport()) {
        if (event->type() == QEvent::Resize) evResizeGrid();
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            TApplication::Guard([&] { iReopenAt(at); });
        }
    }
    return QObject::eventFilter(watched, event);
}
