/*
 * Shows and edits an object's properties in the editor's grid, giving those that do not fit in a
 * row a place of their own. Show lays out each property: a memo gets a text page, a nested object
 * a page with its own grid and property editor, a property with m_ShowControl a hosted view, and
 * the rest go to the base class as rows. m_Controls remembers what was made for a property, so a
 * later Show refills it instead of building it again. Memos, nested editors and hosted views
 * report their changes through m_Writer. Memo text is stored on losing focus or by FlushMemos.
 */
#include "Editproperties.h"

#include <cstdlib>
#include <exception>

#include <QEvent>
#include <QLayout>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "Basicobjectmgrc.h"
#include "Comctrls.h"
#include "Complexproperty.h"
#include "Fbasicobjectedit.h"
#include "Messagesmgr.h"
#include "Propertyhooks.h"
#include "Translate.h"

namespace {

// A widget can hold only one layout, so an existing one is reused. A new one has no margins, and
// the child fills the parent to its edges.
void FillParent(QWidget* parent, QWidget* child) {
    QLayout* layout = parent->layout();
    if (!layout) {
        layout = new QVBoxLayout(parent);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(child);
}

} // namespace

TEditProperties::TEditProperties(TBasicObjectEdit* editor, TAutomaticObject* object, TBasicClass cls)
    : TEditPropertiesAutom(editor->eMainGrid, object, cls), m_Editor(editor) {
    TStringGrid* grid = editor->eMainGrid;
    grid->OnMouseMove = [this](QObject*, TShiftState, int x, int y) { evOnMouseMove(x, y); };
    // Connections already made from the button to this object are dropped first, so one click runs
    // one handler; the combo is treated the same way.
    disconnect(m_Button, nullptr, this, nullptr);
    connect(m_Button, &QToolButton::clicked, this, [this] { TApplication::Guard([this] { evOnButtonClick(m_Button); }); });
    disconnect(m_Combo, nullptr, this, nullptr);
    connect(m_Combo, &QComboBox::activated, this, [this] { TApplication::Guard([this] { evOnControlExit(m_Combo); }); });
}

TEditProperties::~TEditProperties() {
    // Each hosted view is called a last time with a null object, no editing and no change closure,
    // because the closure it holds captures this object. It needs the host in m_Controls, so the
    // map is cleared only afterwards.
    for (AutomaticPropertyBase* property : m_Hosted) {
        auto it = m_Controls.find(property);
        if (it == m_Controls.end() || !property->m_ShowControl) continue;
        TApplication::Guard([&] { property->m_ShowControl(it->second, nullptr, property, false, nullptr); });
    }
    m_Controls.clear();
    // The grid belongs to the editor and can outlive this object, while its mouse handlers capture
    // this.
    if (m_Editor && m_Editor->eMainGrid) {
        m_Editor->eMainGrid->OnMouseDown = nullptr;
        m_Editor->eMainGrid->OnMouseMove = nullptr;
    }
}

QObject* TEditProperties::ControlOf(const AutomaticPropertyBase* property) const {
    auto it = m_Controls.find(property);
    return it == m_Controls.end() ? nullptr : it->second;
}

bool TEditProperties::iIsEditable(const AutomaticPropertyBase* property) const {
    return m_Editing && !property->m_Flags.Contains(opReadOnly);
}

void TEditProperties::Show(TStringGrid* grid, TAutomaticObject* object) {
    iBeginShow(grid, object);
    for (AutomaticPropertyBase* property : TAutomaticObject::GetEditProperties(m_Class)) iLayoutProperty(property);
    iEndShow();
}

void TEditProperties::iLayoutProperty(AutomaticPropertyBase* property) {
    // A property that a client manager gave a view of its own shows that view, whatever its
    // type (an employee's restrictions are a memo text shown as the list of restriction sets);
    // a reference keeps its row beside the view.
    if (property->m_ShowControl) {
        if (property->m_Type == utReferencia) TEditPropertiesAutom::iLayoutProperty(property);
        iAutoShowData(property);
        return;
    }
    switch (property->m_Type) {
    case utStringMemo: {
        // Needed before iCreateTabSheet, which adds its page to m_Pages.
        iCreatePageControl(m_Grid);
        auto* memo = qobject_cast<QPlainTextEdit*>(ControlOf(property));
        if (!memo) {
            QWidget* page = iCreateTabSheet(property->m_Label);
            memo = new QPlainTextEdit(page);
            memo->setObjectName(ToQ(property->m_Name));
            memo->setLineWrapMode(QPlainTextEdit::NoWrap);
            SetControlHint(memo, property->m_Description);
            FillParent(page, memo);
            // eventFilter then sees the memo's focus changes and writes the text when the focus
            // leaves.
            memo->installEventFilter(this);
            m_Controls[property] = memo;
            // Brings the page with the basic properties back to the front after a page is added.
            m_Pages->setCurrentIndex(0);
        }
        memo->setPlainText(ToQ(m_Object ? m_Object->GetAsString(property, true) : std::string()));
        const bool editable = iIsEditable(property);
        memo->setReadOnly(!editable);
        QPalette palette = memo->palette();
        // The colour follows the property's own flag and not the mode: a writable memo stays white
        // while the object is only being viewed, although it takes no typing then.
        palette.setColor(QPalette::Base, property->m_Flags.Contains(opReadOnly) ? palette.color(QPalette::Button)
                                                                                  : QColor(Qt::white));
        memo->setPalette(palette);
        return;
    }
    // A list of ids has no row; it appears only through m_ShowControl, handled above.
    case utListaIDs:
        return;
    case utReferenciaObjeto: {
        // With no object the nested one is null, yet the page and its editor are still built, from
        // the property's class.
        TAutomaticObject* nested = m_Object ? property->GetValue<TAutomaticObject*>(m_Object) : nullptr;
        auto* auto_ = dynamic_cast<TEditPropertiesAutom*>(ControlOf(property));
        if (!auto_) {
            iCreatePageControl(m_Grid);
            QWidget* page = iCreateTabSheet(property->m_Label);
            m_Pages->setCurrentIndex(0);
            TStringGrid* grid = iCreateGrid(page);
            // m_Nested owns the nested editor; m_Controls only points to it. Its changes and
            // typing are passed on to this editor by the two closures below.
            m_Nested.push_back(std::make_unique<TEditPropertiesAutom>(grid, nested, property->m_Class));
            auto_ = m_Nested.back().get();
            auto_->CaptureOnChange([this](void* sender) { evCaptureChangeExtern(sender); });
            auto_->CaptureOnTyping([this] { iTyped(); });
            m_Controls[property] = auto_;
        }
        auto_->SetEditing(m_Editing);
        auto_->Show(auto_->GetGrid(), nested);
        return;
    }
    default:
        break;
    }
    TEditPropertiesAutom::iLayoutProperty(property);
}

// Called wherever a page may be needed; after the first time it does nothing.
void TEditProperties::iCreatePageControl(QWidget* grid) {
    if (m_Pages || !grid) return;
    QWidget* parent = grid->parentWidget();
    m_Pages = new TPageControl(parent);
    m_Pages->setObjectName("PageControl");
    m_Pages->setDocumentMode(true);
    m_Pages->setTabsClosable(false);
    // The page control takes the grid's place in the layout while the grid is still there to be
    // replaced; addTab below then moves the grid into the first page.
    if (parent && parent->layout()) parent->layout()->replaceWidget(grid, m_Pages);
    else if (parent) FillParent(parent, m_Pages);
    m_Pages->addTab(grid, ToQ(Transport::Translate("Prop. básicas")));
    m_Pages->show();
}

QWidget* TEditProperties::iCreateTabSheet(const std::string& caption) {
    auto* page = new QWidget(m_Pages);
    m_Pages->addTab(page, ToQ(caption));
    return page;
}

// Copies the look of the main grid, so nested properties appear like the basic ones. Two columns
// are set, the second being the one that holds the values.
TStringGrid* TEditProperties::iCreateGrid(QWidget* parent) {
    auto* grid = new TStringGrid(parent);
    TStringGrid* main = m_Editor->eMainGrid;
    grid->Color = main->Color;
    grid->SetDefaultRowHeight(main->DefaultRowHeight());
    grid->SetFixedCols(main->FixedCols());
    grid->SetGridLineWidth(main->GridLineWidth());
    grid->SetColCount(2);
    FillParent(parent, grid);
    return grid;
}

void TEditProperties::iAutoShowData(AutomaticPropertyBase* property) {
    if (!property->m_ShowControl) return;
    iCreatePageControl(m_Grid);
    QObject* host = ControlOf(property);
    // The host is chosen once, on the first call. Calendars and id lists use the right panel,
    // restrictions the main grid, and other views a page of their own. For a calendar object, its
    // own property named ID counts as a calendar too. Later calls hand the same host the current
    // object and mode.
    if (!host) {
        const bool calendar = property->m_Class == bcCalendario ||
                              (m_Class == bcCalendario && property->m_Name == "ID");
        if (calendar || property->m_Type == utListaIDs) {
            m_Editor->ShowRightPanel(true);
            host = m_Editor->TopPanel;
        } else if (property->m_Class == bcRestriccion) {
            host = m_Editor->eMainGrid;
        } else {
            host = iCreateTabSheet(property->m_Label);
            m_Pages->setCurrentIndex(0);
        }
        m_Controls[property] = host;
        // Recorded so that the destructor can tell the view to let go of the object.
        m_Hosted.push_back(property);
    }
    property->m_ShowControl(host, m_Object, property, m_Editing, [this](void* sender) { evCaptureChangeExtern(sender); });
}

int32_t TEditProperties::iHookArgument(AutomaticPropertyBase*, int32_t) {
    // The hook receives the reference of the object being edited, not the property's value, and 0
    // when that object is not a TBasicObject.
    auto* edited = dynamic_cast<TBasicObject*>(m_Object);
    return edited ? edited->GetRef() : 0;
}

// Changes the value in one of three ways: the property's m_ChangeProp hook, the node picker for a
// classification node, or the base class for everything else, including properties with
// m_ChangeRef. Read-only properties are refused before any of them.
void TEditProperties::evOnButtonClick(QObject* sender) {
    AutomaticPropertyBase* property = RowProperty(m_Grid ? m_Grid->Row() : -1);
    if (!property || !m_Object || property->m_Flags.Contains(opReadOnly)) return;
    bool viaHook = false;
    if (property->m_ChangeProp && !property->m_ChangeRef) {
        // Older messages are discarded, so ShowMessages below reports only what this attempt
        // produced.
        if (MessagesMgr) MessagesMgr->PopMessages();
        short answer = 0;
        answer = property->m_ChangeProp(m_Button, m_Object, property,
                                        [this](void* s) { evCaptureChangeExtern(s); });
        // Only an answer of 1 counts as a change; anything else shows the messages and leaves the
        // grid alone.
        if (answer != 1) {
            if (MessagesMgr) MessagesMgr->ShowMessages(true);
            return;
        }
        viaHook = true;
    } else if (property->m_Type == utNodoClasificacion && !property->m_ChangeRef) {
        if (MessagesMgr) MessagesMgr->PopMessages();
        int32_t value = iRefValue(m_Object, property);
        if (usrChangeNode(m_Button, property->m_Class, iHookArgument(property, value), value) == 0 ||
            !iStoreRef(m_Object, property, value)) {
            if (MessagesMgr) MessagesMgr->ShowMessages(true);
            return;
        }
        viaHook = true;
    }
    if (viaHook) {
        // The new value is already in the object, so the cell's edit box, which may still hold the
        // old text, is hidden before iAfterStore. m_Writing is set just around that step.
        m_Writing = true;
        iHide(m_Edit);
        m_Writing = false;
        iAfterStore(property, sender);
    } else {
        // The base class returns no result, so the value's text before and after tells whether it
        // changed; when it did not, the view is not refreshed.
        const std::string before = m_Object->GetAsString(property, true);
        TEditPropertiesAutom::evOnButtonClick(sender);
        if (m_Object->GetAsString(property, true) == before) return;
    }
    const bool link = property->m_ChangeRef || property->m_Type == utReferencia ||
                      property->m_Type == utReferenciaMultiple || property->m_Type == utNodoClasificacion;
    if (link && property->m_ShowControl) iAutoShowData(property);
}

AutomaticPropertyBase* TEditProperties::iGetPropertyForMemo(QObject* memo) const {
    for (const auto& [property, control] : m_Controls)
        if (control == memo) return const_cast<AutomaticPropertyBase*>(property);
    return nullptr;
}

// Stores the memo's text if it differs from the object's, so merely leaving the field reports no
// change. The writer is told only once SetProperty has accepted the text; otherwise the messages
// are shown and the memo keeps what was typed.
void TEditProperties::iWriteMemo(QPlainTextEdit* memo) {
    if (!m_Editing || !m_Object) return;
    AutomaticPropertyBase* property = iGetPropertyForMemo(memo);
    if (!property) return;
    if (MessagesMgr) MessagesMgr->PopMessages();
    const std::string text = FromQ(memo->toPlainText());
    if (text == m_Object->GetAsString(property, true)) return;
    if (m_Object->SetProperty(property, text))
        m_Writer.Changed(property, memo);
    else if (MessagesMgr)
        MessagesMgr->ShowMessages(true);
}

void TEditProperties::evOnControlExit(QObject* sender) {
    if (auto* memo = qobject_cast<QPlainTextEdit*>(sender)) {
        iWriteMemo(memo);
        return;
    }
    // A link typed refreshes the view it shows, as one chosen with its button does.
    std::vector<std::pair<AutomaticPropertyBase*, std::string>> viewed;
    // The texts are noted before the base class stores the edit, so that the link that changed can
    // be recognised afterwards and only its view shown again.
    if (sender == m_Edit && m_Object)
        for (AutomaticPropertyBase* property : m_Rows)
            if (property && property->m_ShowControl && property->HayHyperLink())
                viewed.emplace_back(property, m_Object->GetAsString(property, true));
    TEditPropertiesAutom::evOnControlExit(sender);
    for (const auto& [property, before] : viewed)
        if (m_Object && m_Object->GetAsString(property, true) != before) iAutoShowData(property);
}

// A memo that still has the focus has not been written yet, so this has to run before the object's
// values are relied on. Unchanged memos cost nothing, as iWriteMemo skips them.
void TEditProperties::FlushMemos() {
    for (const auto& [property, control] : m_Controls)
        if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) iWriteMemo(memo);
    for (auto& nested : m_Nested) nested->FlushPending();
}

void TEditProperties::LeaveCell() {
    TEditPropertiesAutom::LeaveCell();
    for (auto& nested : m_Nested) nested->LeaveCell();
}

void TEditProperties::evCaptureChangeExtern(void* sender) {
    // A hosted check list writes its ticked classes itself, through the property's setter.
    m_Writer.Changed(nullptr, sender);
}

bool TEditProperties::iMouseInText(int x, int row) {
    if (!m_Grid) return false;
    const TRect cell = m_Grid->CellRect(1, row);
    const std::string text = m_Grid->CellText(1, row);
    int width = m_Grid->TextWidth(text);
    // Text wider than the cell counts as the cell's width less 24. With a cell from 100 to 300,
    // text of 150 makes x from 102 to 250 part of the link; text of 260 is cut to 176 and the link
    // ends at 276.
    if (width > cell.Right - cell.Left) width = cell.Right - cell.Left - 24;
    const int left = cell.Left + 1;
    return x > left && x < left + width;
}

void TEditProperties::evOnMouseDown(int x, int y) {
    if (!m_Grid || !m_Object) return;
    int col = -1, row = -1;
    m_Grid->MouseToCell(x, y, col, row);
    AutomaticPropertyBase* property = RowProperty(row);
    // A click beside the link's text is an ordinary click on the cell and goes to the base class;
    // only one on the text itself opens the linked object.
    if (col != 1 || !property || !property->HayHyperLink() || !iMouseInText(x, row)) {
        TEditPropertiesAutom::evOnMouseDown(x, y);
        return;
    }
    iSetControlVisibility(false);
    SetControlHint(m_Grid, property->m_Description);
    TBasicClass cls = property->m_Class;
    int32_t id = 0;
    // The sign of a multiple reference tells what it holds: 12 is object 12 of the property's
    // class, -12 is node 12 of the classification. 0 means no link, and nothing opens.
    if (property->m_Type == utReferenciaMultiple) {
        const int32_t value = property->GetValue<TSmartRef>(m_Object).Value();
        // A node held by a multiple reference opens in the classification's editor.
        if (value < 0) cls = bcClasificacion;
        id = std::abs(value);
    } else {
        id = static_cast<int32_t>(property->GetValue<int64_t>(m_Object));
    }
    if (id != 0) iEditLinkedObject(cls, id);
}

void TEditProperties::evOnMouseMove(int x, int y) {
    if (!m_Grid) return;
    int col = -1, row = -1;
    m_Grid->MouseToCell(x, y, col, row);
    AutomaticPropertyBase* property = RowProperty(row);
    // The same test as in evOnMouseDown, so the hand appears exactly where a click opens
    // something; the two have to change together.
    const bool overLink = col == 1 && property && property->HayHyperLink() && iMouseInText(x, row);
    m_Grid->SetCursor(overLink ? crHandPoint : crDefault);
}

void TEditProperties::iEditLinkedObject(TBasicClass cls, int32_t id) {
    TBasicObjectMgrC* mgr = TBasicObjectMgrC::GetMgrC(cls);
    if (!mgr) return;
    // Loaded here and given back by UnloadObject at the end, which is reached even when the
    // manager supplies no editor of the expected kind.
    TBasicObject* object = mgr->GetObjectA(id, true);
    if (!object) return;
    // Editors travel as their base editor.
    auto* editor = dynamic_cast<TBasicObjectEdit*>(
        static_cast<TBasicEditor*>(mgr->GetEditor(m_Editor ? m_Editor->eMainGrid : nullptr, object)));
    if (editor) {
        editor->CreateControls();
        // Both the edit action and its button are hidden, so the linked object is opened for
        // viewing; iSyncButtons follows to bring the buttons up to date.
        editor->Act_Editar->Visible = false;
        editor->SetButtonVisible(editor->But_Editar, false);
        editor->iSyncButtons();
        editor->ShowModal();
        // The editor may have freed itself on closing, so it is freed only if it still lives.
        if (TBasicEditor::IsLiving(editor)) editor->Free();
    }
    mgr->UnloadObject(id, false);
}

bool TEditProperties::eventFilter(QObject* watched, QEvent* event) {
    if (auto* memo = qobject_cast<QPlainTextEdit*>(watched)) {
        // Entering a memo hides the grid's cell controls; leaving it stores the text. Returning
        // false lets the memo handle the event as usual.
        if (event->type() == QEvent::FocusIn) iSetControlVisibility(false);
        if (event->type() == QEvent::FocusOut) TApplication::Guard([&] { iWriteMemo(memo); });
        return false;
    }
    return TEditPropertiesAutom::eventFilter(watched, event);
}
