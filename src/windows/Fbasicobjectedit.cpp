#include "Fbasicobjectedit.h"

#include <QLabel>
#include <QVBoxLayout>

#include "Basicobjectmgrc.h"
#include "Calendarmgrc.h"
#include "Callbacksmgr.h"
#include "Clasifymgrc.h"
#include "Cyclepointmgr.h"
#include "Globalmgr.h"
#include "Messagesmgr.h"
#include "Translate.h"

namespace {

// What the window and the panels around the grid take of its width, and the width the right
// panel's views keep beside the grid.
constexpr int kGridChrome = 8;
constexpr int kRightPanelWidth = 350;
// An employee's editor is tall enough for its contracts list to show several rows below the pages.
constexpr int kEmployeeHeight = 600;

} // namespace

TBasicObjectEdit::TBasicObjectEdit(QWidget* owner, TBasicObject* object, TBasicSubclass subclass)
    : TBasicEditor(owner), m_Object(object), m_Subclass(subclass) {
    SetName("BasicObjectEdit");
    SetCaption("Master objects editor");
    m_Mgr = object ? TBasicObjectMgrC::GetMgrC(object->GetClass()) : nullptr;
    m_New = object && m_Mgr && !m_Mgr->ObjectExists(object->GetRef(), false);

    eMainGrid = new TStringGrid(eEditPanel);
    eMainGrid->setObjectName("eMainGrid");
    eMainGrid->Color = 0xF0FBFF;
    eMainGrid->SetDefaultRowHeight(18);
    eMainGrid->SetColCount(2);
    eMainGrid->SetColWidths(0, 75);
    eMainGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The value column takes the width left: nothing to scroll sideways.
    eMainGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* layout = new QVBoxLayout(eEditPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(eMainGrid);
}

void TBasicObjectEdit::InitForm() {
    TBasicEditor::InitForm();
    iLoadFormConfig();
    std::unique_ptr<TIniFile> ini = iGetINiFile();
    Act_ShowIncidences->Checked = ini->ReadBool(iGetConfigSection(), FromQ(Act_ShowIncidences->objectName()), true);
    m_Pages = std::make_unique<TEditProperties>(this, nullptr, m_Object ? m_Object->GetClass() : TBasicClass(0));
}

void TBasicObjectEdit::DestroyForm() {
    {
        std::unique_ptr<TIniFile> ini = iGetINiFile();
        const std::string section = iGetConfigSection();
        TIniFile::TBatch batch(*ini);
        ini->WriteBool(section, "RememberConfig", true);
        ini->WriteBool(section, FromQ(Act_ShowIncidences->objectName()), Act_ShowIncidences->Checked);
        batch.End();
    }
    iSaveFormConfig();
    m_Pages.reset();
    if (m_Work && m_Work != m_Object) {
        // A copy still open: its lock goes back with it.
        if (m_Mgr && !m_New && m_Object) m_Mgr->UnlockObject(m_Object->GetRef());
        delete m_Work;
    }
    m_Work = nullptr;
    // The object shown is never the editor's: a client manager's cache holds it, or the command
    // that fetched it (a version, a new object) frees it after the editor is gone.
    TBasicEditor::DestroyForm();
}

std::string TBasicObjectEdit::iGetConfigSection() {
    std::string section = "TBasicObjectEdit";
    if (m_Object) section += "_" + GetClassAsString(m_Object->GetClass());
    return section;
}

void TBasicObjectEdit::CreateControls() {
    if (m_Created) return;
    const TBasicClass cls = m_Object ? m_Object->GetClass() : TBasicClass(0);
    bottomPanel->setVisible(cls == bcEmpleado);
    if (cls == bcCalendario || cls == bcPlaza || cls == bcEmpleado || cls == bcHorarios) {
        if (Width() < 550) SetWidth(550);
        if (cls == bcEmpleado && Height() < kEmployeeHeight) SetHeight(kEmployeeHeight);
    } else {
        resize(300, 350);
    }
    m_Work = m_Object;
    iUpDateCaption();
    SetActiveControl(eMainGrid, "");
    if (m_Work) m_Work->Prepare();
    m_Pages->Show(eMainGrid, m_Work);
    m_Pages->CaptureOnChange([this](void*) { evChanged(this); });
    m_Pages->CaptureOnTyping([this] { evChanged(this); });
    m_Created = true;
    iFitGrid();
    FormResize();
}

void TBasicObjectEdit::iFitGrid() {
    // Every label whole and a value column that reads well: the edit panel is made that wide
    // beside a right panel, the window otherwise.
    const int fit = m_Pages->FittingWidth() + kGridChrome;
    if (RightPanel->isVisibleTo(this)) {
        if (EditPanelWidth() < fit) SetEditPanelWidth(fit);
        const int total = EditPanelWidth() + Splitter->handleWidth() + kRightPanelWidth;
        if (Width() < total) SetWidth(total);
    } else if (Width() < fit) {
        SetWidth(fit);
    }
}

void TBasicObjectEdit::SetObject(TBasicObject* object, bool force) {
    if (!force && object == m_Object) return;
    // The shown object lets go of its expanded time points and the next one expands its own, so
    // that the calendar view and the other views of the pages show the object's points as they
    // are now (a viewer keeps one object and takes new values into it).
    if (m_Work && m_Work != m_Object) iUnprepareData();
    else if (m_Created && m_Work) m_Work->Cancel();
    m_Object = object;
    m_Work = object;
    m_Mgr = object ? TBasicObjectMgrC::GetMgrC(object->GetClass()) : nullptr;
    m_New = object && m_Mgr && !m_Mgr->ObjectExists(object->GetRef(), false);
    if (m_Created) {
        if (m_Work) m_Work->Prepare();
        m_Pages->SetEditing(false);
        m_Pages->Show(eMainGrid, m_Work);
        iUpDateCaption();
    }
}

void TBasicObjectEdit::FormResize() {
    if (m_Pages) m_Pages->evResizeGrid();
}

void TBasicObjectEdit::resizeEvent(QResizeEvent* event) {
    TBasicEditor::resizeEvent(event);
    FormResize();
}

void TBasicObjectEdit::iUpDateCaption() {
    if (!m_Work) {
        TBasicEditor::iUpDateCaption();
        return;
    }
    const TBasicClass cls = m_Work->GetClass();
    const std::string plural = m_Subclass != bsGenerico ? GetSubclassAsStringP(m_Subclass) : GetClassAsStringToShowP(cls);
    SetCaption(Transport::Translate(" Editor de") + " " + plural);
    const std::string nodes = ClasifyMgrC ? ClasifyMgrC->GetNodesStr(cls, m_Work->GetRef()) : std::string();
    eLabelTitulo->setText(ToQ(Transport::Translate(" Estructuras") + ": " + nodes));
}

bool TBasicObjectEdit::iPrepareData() {
    if (!m_Object) return false;
    // Each edit ends once: a docked editor's second edit gives its lock and copy back too.
    m_EndDone = false;
    if (m_New) return true;
    const std::string before = MessagesMgr ? MessagesMgr->GetMessages() : std::string();
    if (!m_Mgr || !m_Mgr->LockObject(m_Object->GetRef())) {
        // The user learns why the object cannot be edited, even when the lock was refused
        // without a word.
        if (MessagesMgr && MessagesMgr->GetMessages() == before)
            MessagesMgr->PushMessage(Transport::Translate("El objeto está bloqueado para su modificación"));
        return false;
    }
    m_Work = m_Mgr->GetCopyObject(m_Object, false);
    if (!m_Work) {
        m_Mgr->UnlockObject(m_Object->GetRef());
        m_Work = m_Object;
        return false;
    }
    m_Work->Prepare();
    return true;
}

void TBasicObjectEdit::iUnprepareData() {
    if (m_EndDone) return;
    if (m_Work) m_Work->Cancel();
    if (m_Work && m_Work != m_Object) {
        if (m_Object) m_Object->Cancel();
        if (!m_New && m_Mgr && m_Object) m_Mgr->UnlockObject(m_Object->GetRef());
        if (m_Pages) m_Pages->Show(eMainGrid, m_Object);
        delete m_Work;
        m_Work = m_Object;
    }
    m_EndDone = true;
}

void TBasicObjectEdit::iRefreshControls() {
    if (!m_Pages) return;
    m_Pages->SetEditing(m_bEditing);
    m_Pages->Show(eMainGrid, m_Work);
    iUpDateCaption();
}

void TBasicObjectEdit::iRefreshObject() {
    // The working copy drops its changes and takes the object's values again.
    if (!m_Work || !m_Object || m_Work == m_Object) return;
    m_Work->Cancel();
    m_Work->CopyFrom(*m_Object, true);
    m_Work->Prepare();
    iRefreshControls();
}

void TBasicObjectEdit::iGetHistoric(short step) {
    TBasicObject* version = nullptr;
    if (m_Mgr && m_Work) version = m_Mgr->GetObjectAudit(m_Work->GetRef(), TDateTime(), step);
    if (!version) {
        if (MessagesMgr) {
            MessagesMgr->PushMessage("ERR - " + Transport::Translate("No se encontró otra versión del objeto"));
            MessagesMgr->ShowMessages(true);
        }
        return;
    }
    SetObject(version, true);
}

void TBasicObjectEdit::iSetControlsActivity(bool active) {
    if (!active || !isVisible() || !m_Pages) return;
    bool can = true;
    m_Pages->evOnSelectCell(eMainGrid, eMainGrid->Col(), eMainGrid->Row(), can);
}

void TBasicObjectEdit::iLeaveCell() {
    if (m_Pages) m_Pages->LeaveCell();
}

void TBasicObjectEdit::iFlushPending() {
    if (!m_Pages) return;
    m_Pages->FlushPending();
    m_Pages->FlushMemos();
}

bool TBasicObjectEdit::iControlData(bool check) {
    if (!check) return true;
    return m_Work ? m_Work->AutoControl() : false;
}

bool TBasicObjectEdit::iActualizeData() {
    if (!m_Work || !m_Mgr) return false;
    m_Work->Fix();
    if (m_Object) m_Object->Cancel();
    // A new object joins the caches as it is stored, before the windows that hear of the save
    // read the class again: they then find this object, not a second one read from its row.
    // Refused, the editor stays on the object: its time points come back, and the views that
    // show them (the calendar's month and its hours) show them again.
    const auto restore = [this] {
        m_Work->Prepare();
        if (m_Object && m_Object != m_Work) m_Object->Prepare();
        if (CalendarMgrC) CalendarMgrC->PointsChanged(dynamic_cast<TCyclePointMgr*>(m_Work));
    };
    bool saved = false;
    try {
        saved = m_New ? m_Mgr->SaveNewObject(m_Work) : m_Mgr->SaveObject(m_Work);
    } catch (...) {
        restore();
        throw;
    }
    if (!saved) restore();
    if (saved && m_New) {
        m_New = false;
        if (CallBacksMgr) CallBacksMgr->Call(m_Work, ctObjectSaved, m_Work->GetClass(), m_Work->GetRef());
    }
    return saved;
}
