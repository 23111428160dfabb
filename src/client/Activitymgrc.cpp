/*
 * Gives the client its posts for lists, charts and the weekly report, choosing them by the view
 * window or by the classification and expanding them into boxes over a period. Both ExpandBoxes
 * overloads drop the posts the classification hides and then share iExpandBoxes, which works in
 * place on the objects of the list. ExecuteReport hands the first overload to the report as its
 * loader. The constructor also sets window hooks on property descriptors of the class, which other
 * code reading those descriptors then sees.
 */
#include "Activitymgrc.h"

#include "Activity.h"
#include "Calendarmgrc.h"
#include "Clasifymgrc.h"
#include "Pointobjects.h"
#include "Propertyhooks.h"
#include "Rutinasfecha.h"

TActivityMgrC* ActivityMgrC = nullptr;

namespace {

// Without a classification manager there is nothing to hide by, so any id passes.
bool Shown(TBasicClass cls, int32_t id) {
    return !ClasifyMgrC || ClasifyMgrC->IsVisible(cls, id);
}

} // namespace

TActivityMgrC::TActivityMgrC() {
    TActivity().StartAutomatization();
    if (AutomaticPropertyBase* calendar = TAutomaticObject::GetProperty(bcPlaza, "CALENDAR")) {
        // A hook set here also changes the step-by-step creator: StepControlFor gives a hooked
        // property a button, unless it is a date or a time.
        calendar->m_ChangeRef = &usrChangeRef;
        calendar->m_ShowControl = &TCalendarMgrC::usrShowCalendar;
    }
    if (AutomaticPropertyBase* professions = TAutomaticObject::GetProperty(bcPlaza, "PROFESSIONS"))
        professions->m_ChangeProp = &usrChangeSmartRefAux;
    iReinit(false);
}

TActivityMgrC::~TActivityMgrC() {
    if (ActivityMgrC == this) ActivityMgrC = nullptr;
}

TBasicObject* TActivityMgrC::iGetNewObject() {
    auto* post = new TActivity();
    post->SetCalendar(1);
    return post;
}

void TActivityMgrC::iCompleteClasify(TSeance*, TBasicObject* object) {
    ClasifyInStructure(object);
}

bool TActivityMgrC::VisibleObject(TBasicObject* object) {
    // Whole values: a post that starts after 00:00 of the window's last day starts after it.
    auto* post = dynamic_cast<TActivity*>(object);
    // Two ranges meet when each ends no earlier than the other starts. Tasks from 16/12/2026 to
    // 31/12/2026 fail the first half against a window that starts on 01/01/2027. An object that is
    // not a post is never visible.
    return post && post->GetAlterEnd() >= RutinasFecha::StartViewDate &&
           post->GetAlterInit() <= RutinasFecha::EndViewDate;
}

std::string TActivityMgrC::HiddenReason(TBasicObject* object) {
    auto* post = dynamic_cast<TActivity*>(object);
    if (!post || VisibleObject(post)) return std::string();
    return OutOfViewWindowText("sus tareas", "quedan fuera", post->GetAlterInit(), post->GetAlterEnd());
}

TWindowRef TActivityMgrC::GetBrowser(TWindowRef owner) {
    return WindowServices.MakeActivityBrowser(owner, bcPlaza);
}

void TActivityMgrC::iExpandBoxes(const TBasicObjectList& posts, const TFecha& first, const TFecha& last,
                                 bool withCalendar) {
    for (TBasicObject* object : posts) {
        auto* post = dynamic_cast<TActivity*>(object);
        if (!post) continue;
        // The boxes must be rebuilt before the holidays are cut, since the cut works on the boxes
        // of this same period.
        post->ExpandBoxes(first, last, true);
        // A post has no task on its holidays; with the calendar they show in their place.
        post->CutHolidays(first, last, withCalendar);
    }
}

TBasicObjectList TActivityMgrC::ExpandBoxes(const TFecha& first, const TFecha& last, bool withCalendar) {
    TBasicObjectList posts;
    GetObjectList(posts, bsGenerico, 0, false);
    // Only pointers leave the list; the hidden posts are not deleted.
    std::erase_if(posts, [](TBasicObject* post) { return !Shown(bcPlaza, post->GetRef()); });
    iExpandBoxes(posts, first, last, withCalendar);
    return posts;
}

TBasicObjectList TActivityMgrC::ExpandBoxes(const TObjectRefList& ids, const TFecha& first, const TFecha& last,
                                            bool withCalendar) {
    // Filtering the ids first keeps hidden posts from being loaded at all; the order of the ids is
    // kept.
    TObjectRefList shown;
    for (int32_t id : ids)
        if (Shown(bcPlaza, id)) shown.push_back(id);
    TBasicObjectList posts;
    GetObjectListID(shown, posts, true);
    iExpandBoxes(posts, first, last, withCalendar);
    return posts;
}

void TActivityMgrC::ExecuteReport(TWindowRef owner) {
    ShowWeeklyReport(
        owner, "Cargando lista de actividades",
        [this](const TFecha& first, const TFecha& last) { return ExpandBoxes(first, last, false); },
        [](TBasicObject* object) {
            // The cast is unchecked, so the loader must return nothing but TActivity objects.
            auto* post = static_cast<TActivity*>(object);
            return std::array<std::string, 3>{post->GetCode(), post->GetProfessionsName(),
                                              post->GetActivityTypeStr()};
        },
        "Distribución semanal de plazas", tpTarea);
}
