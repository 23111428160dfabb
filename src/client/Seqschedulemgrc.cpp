#include "Seqschedulemgrc.h"

#include <exception>

#include "Callbacksmgr.h"
#include "Clasifymgrc.h"
#include "Messagesmgr.h"
#include "Propertyhooks.h"
#include "Seqschedule.h"
#include "Translate.h"
#include "Xmldoc.h"
#include "Xmlstream.h"

TSeqScheduleMgrC* SeqScheduleMgrC = nullptr;

TSeqScheduleMgrC::TSeqScheduleMgrC() {
    TSeqSchedule().StartAutomatization();
    if (AutomaticPropertyBase* schedules = TAutomaticObject::GetProperty(bcHorarios, "SCHEDULES"))
        schedules->m_ShowControl = &TSeqScheduleMgrC::usrShowScheduleGrid;
    if (AutomaticPropertyBase* turn = TAutomaticObject::GetProperty(bcHorarios, "ID_TURN"))
        turn->m_ChangeProp = &usrChangeSimpleRef;
    iReinit(false);
}

TSeqScheduleMgrC::~TSeqScheduleMgrC() {
    if (SeqScheduleMgrC == this) SeqScheduleMgrC = nullptr;
}

TBasicObject* TSeqScheduleMgrC::iGetNewObject() {
    return new TSeqSchedule();
}

bool TSeqScheduleMgrC::iCompleteLoad(TGenericQuery*, TBasicObject* object) {
    // The sequence is the model's, resolved in the model pool, which may hold schedules stored
    // since this pool copied it (an import's): its days keep them here too.
    if (auto* model = dynamic_cast<TSeqScheduleMgrCom*>(GetModelMgr(bcHorarios, false)))
        iTakeDaysFrom(*model, object);
    CompleteSchedule(object);
    return true;
}

int TSeqScheduleMgrC::LoadSecondaryObjects(TBasicClass) {
    iResetSchedules();
    if (auto* model = dynamic_cast<TSeqScheduleMgrCom*>(GetModelMgr(bcHorarios, false)))
        iAddSchedules(model->GetScheduleList());
    return static_cast<int>(ScheduleCount());
}

bool TSeqScheduleMgrC::SaveObject(TBasicObject* object) {
    if (!object || !iMayChange(object, object->GetRef())) return false;
    TBasicObjectMgr* model = iModelMgr();
    if (!model) return false;
    iCompact(object);
    if (!object->AutoControl()) return false;
    const int32_t id = object->GetRef();
    const TBasicClass cls = object->GetClass();
    object->SetActivity(1);
    if (!model->SaveObject(object)) return false;
    iAdoptStored(model, object);
    // What the model pool gained meanwhile joins the client's (which kept the saved sequence's
    // new schedules): later sequences with the same days are compacted onto them.
    if (auto* pool = dynamic_cast<TSeqScheduleMgrCom*>(model)) iAddSchedules(pool->GetScheduleList());
    RegisterObject(object);
    TBasicObject* cached = TBasicObjectMgrC::iCached(id);
    if (cached && cached != object) cached->CopyFrom(*object, true);
    iAnnounce(object, ctObjectChanged, cls, id);
    if (ClasifyMgrC) ClasifyMgrC->ClasifyObject(bcHorarios, object);
    iCompleteClasify(nullptr, object);
    return true;
}

bool TSeqScheduleMgrC::iWriteObject(TBasicObject* object, std::string& text) {
    try {
        auto* sequence = dynamic_cast<TSeqSchedule*>(object);
        if (!sequence) return false;
        TXMLDocumentPtr document = CreateXMLDocument();
        pugi::xml_node root = document->append_child("DATAPACKET");
        if (!TXMLStream::WriteObject(root.append_child("SEQSCHEDULES"), bcHorarios, sequence)) return false;
        pugi::xml_node list = root.append_child("SCHEDULE_LIST");
        for (TSchedule* schedule : sequence->GetScheduleList()) {
            if (!schedule || schedule->GetDuration().Value() <= 100) continue;
            std::string value;
            const int fields = schedule->SaveToString(value);
            list.append_child("SCHEDULE").append_attribute("value") = value.c_str();
            if (fields <= 0) break;
        }
        text = XMLToString(*document);
        return true;
    } catch (const std::exception& e) {
        if (MessagesMgr)
            MessagesMgr->PushException("EXP - " + Transport::Translate("Excepción al grabar los horarios") + "\r\n" +
                                       e.what());
    }
    return false;
}

TWindowRef TSeqScheduleMgrC::GetScheduleGrid(TWindowRef parent) const {
    auto it = m_Grids.find(parent);
    return it != m_Grids.end() ? it->second : nullptr;
}

void TSeqScheduleMgrC::ParentDestroyed(TWindowRef parent) {
    m_Grids.erase(parent);
}

void TSeqScheduleMgrC::usrShowScheduleGrid(void* parent, TAutomaticObject* object, AutomaticPropertyBase*,
                                           bool editable, TPropertyNotify onChange) {
    auto* sequence = dynamic_cast<TSeqSchedule*>(object);
    if (!parent || !SeqScheduleMgrC) return;
    auto& grids = SeqScheduleMgrC->m_Grids;
    auto it = grids.find(parent);
    if (!sequence) {
        // A release call leaves the grid in its page, but without the sequence, which goes with
        // its editor, and without the editor's change event.
        if (it != grids.end()) WindowServices.RebindScheduleGrid(it->second, nullptr, false, nullptr);
        return;
    }
    if (it == grids.end()) {
        // The grid tells the editor of its changes from the first one on.
        if (TWindowRef grid = WindowServices.MakeScheduleGrid(parent, sequence, editable, std::move(onChange)))
            grids.emplace(parent, grid);
        return;
    }
    WindowServices.RebindScheduleGrid(it->second, sequence, editable, std::move(onChange));
}
