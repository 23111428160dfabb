/*
 * Holds the state behind a dialog that records a leave, a change of post, a reduction of hours or
 * an added schedule for an employee. Resolve and Pick store the id of a box and call ShowData,
 * which reloads the texts and decides whether OK is enabled. The Narrow methods and FollowingEnd
 * fit the days to the employment dates and to each other. Check returns the first refusal, or an
 * empty text, and GetRestriction builds the record without checking again, so it belongs after an
 * empty Check.
 */
#include "Movementform.h"

#include <algorithm>
#include <charconv>

#include "Activity.h"
#include "Basicobjectmgrc.h"
#include "Datetime.h"
#include "Planifyrest.h"
#include "Propertyhooks.h"
#include "Smartobject.h"
#include "Sysutils.h"
#include "Translate.h"
#include "Worker.h"

namespace {

using Transport::Translate;

// The whole text as an integer, or 0 when it is not one.
int IntegerOf(const std::string& text) {
    int value = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars skips no blanks and stops at the first character that is not a digit, so the end
    // test is what turns "50%" into 0; " 50" and a number too large for int give 0 through the
    // error.
    auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end == last && !text.empty() ? value : 0;
}

// The employee of the ID through the employees' client manager; null when there is none.
TWorker* FindWorker(int32_t id) {
    TBasicObjectMgrC* mgr = TBasicObjectMgrC::GetMgrC(bcEmpleado);
    // Null also when the object found is not a TWorker, so callers test the result before using
    // it.
    return mgr ? dynamic_cast<TWorker*>(mgr->GetObjectA(id, true)) : nullptr;
}

// CODEX and DESCRIPTION of the object into the texts when it loads; whether it did.
bool LoadTexts(TBasicClass cls, int32_t id, std::string& code, std::string& description) {
    SmartObject object(cls, id);
    // On failure both texts keep what they held before.
    if (!object.Load()) return false;
    code = object.GetCode();
    description = object.GetPointer()->GetDescription();
    return true;
}

std::string ShortDate(TDateTime value) {
    return FormatDateTime(FormatSettings().ShortDateFormat, value);
}

} // namespace

// Today is moved into the range first, then the end of that day's week is cut at the range's last
// day. With a range of 1 to 10 March and today 20 April, both proposed days are 10 March. A last
// day before the first counts as no upper limit.
void ProposeMovementDays(const TFecha& first, const TFecha& last, TFecha& from, TFecha& to) {
    const TFecha begin(first.Date()), end(last.Date());
    TFecha day(Date());
    if (day < begin) day = begin;
    if (end >= begin && day > end) day = end;
    from = day;
    to = TFecha(day.EndOfWeek().Date());
    if (end >= begin && to > end) to = end;
}

// Sets only ids and days; the texts and OkEnabled are worked out by ShowData. The id for an empty
// box is 0 when adding a schedule and NoObject otherwise, and Resolve must use the same values
// when it empties a box.
TMovementForm::TMovementForm(TMovementKind kind) : m_Kind(kind) {
    const int32_t none = kind == mkAddSchedule ? 0 : NoObject;
    Employee = Second = Post = none;
    TBasicObjectMgrC* reasons = TBasicObjectMgrC::GetMgrC(bcIncidencia);
    Reason = reasons ? reasons->GetDefaultObject() : 0;
    const TFecha today(Date());
    From = today;
    To = TFecha(today.EndOfWeek().Date());
}

TBasicClass TMovementForm::BoxClass(TMovementBox box) const {
    switch (box) {
    case mbEmployee:
        return bcEmpleado;
    case mbReason:
        return bcIncidencia;
    case mbPost:
        return bcPlaza;
    case mbSecond:
        break;
    }
    // The second box depends on the movement: the new post, the schedule to add, or the employee
    // who covers a leave.
    if (m_Kind == mkChangePost) return bcPlaza;
    if (m_Kind == mkAddSchedule) return bcHorarios;
    return bcEmpleado;
}

// Returns the member itself, not a copy: Resolve and Pick change the form's ids by writing through
// this reference.
int32_t& TMovementForm::Held(TMovementBox box) {
    switch (box) {
    case mbEmployee:
        return Employee;
    case mbReason:
        return Reason;
    case mbSecond:
        return Second;
    case mbPost:
        break;
    }
    return Post;
}

// Reloads everything from the ids, so it must run after any id changes. Texts are replaced only
// when their object is found; Resolve is what clears them for an emptied box.
void TMovementForm::ShowData(bool enableSecond) {
    m_EmployeeFound = false;
    if (IsSet(Employee)) {
        if (TWorker* worker = FindWorker(Employee)) {
            m_EmployeeFound = true;
            EmployeeCode = worker->GetCode();
            EmployeeName = worker->GetFullName();
            Contract = ShortDate(worker->GetInitWork()) + " - " + ShortDate(worker->GetEndWork());
            Profession = worker->GetProfessionsName();
        }
    }
    m_ReasonLoaded = false;
    if (IsSet(Reason)) {
        SmartObject reason(bcIncidencia, Reason);
        if (reason.Load()) {
            m_ReasonLoaded = true;
            ReasonCode = reason.GetCode();
            ReasonDesc = reason.GetShowCode(1);
        }
    }
    m_SecondFound = false;
    switch (m_Kind) {
    case mkLeave:
    case mkChangePost:
        // Once enabled, the second box stays enabled: the later ShowData(false) calls from Resolve
        // and Pick do not turn it off.
        if (enableSecond || SecondEnabled) SecondEnabled = true;
        if (IsSet(Second)) {
            if (m_Kind == mkLeave) {
                if (TWorker* cover = FindWorker(Second)) {
                    m_SecondFound = true;
                    SecondCode = cover->GetCode();
                    SecondName = cover->GetFullName();
                }
            } else {
                m_SecondFound = LoadTexts(bcPlaza, Second, SecondCode, SecondName);
            }
        }
        break;
    case mkAddSchedule:
        // The post is optional: whether it loads does not matter to OK.
        SecondEnabled = true;
        if (IsSet(Second)) m_SecondFound = LoadTexts(bcHorarios, Second, SecondCode, SecondName);
        if (IsSet(Post)) LoadTexts(bcPlaza, Post, PostCode, PostDesc);
        break;
    case mkReduction:
        // A text that is not a whole number becomes 0, which keeps OK disabled below.
        Percent = static_cast<short>(IntegerOf(PercentText));
        break;
    }
    const bool base = m_EmployeeFound && m_ReasonLoaded;
    switch (m_Kind) {
    case mkLeave:
        // Cover is optional in a leave, but once the second box is enabled it must name an
        // employee that was found.
        OkEnabled = base && (!SecondEnabled || m_SecondFound);
        break;
    case mkChangePost:
    case mkAddSchedule:
        OkEnabled = base && m_SecondFound;
        break;
    case mkReduction:
        OkEnabled = base && Percent > 0 && Percent < 100;
        break;
    }
}

// An empty code is a valid answer that clears the box and returns true. An unknown code returns
// false and leaves the id and texts untouched.
bool TMovementForm::Resolve(TMovementBox box, const std::string& code) {
    if (code.empty()) {
        Held(box) = m_Kind == mkAddSchedule ? 0 : NoObject;
        switch (box) {
        case mbEmployee:
            EmployeeCode.clear(), EmployeeName.clear(), Profession.clear(), Contract.clear();
            break;
        case mbReason:
            ReasonCode.clear(), ReasonDesc.clear();
            break;
        case mbSecond:
            SecondCode.clear(), SecondName.clear();
            break;
        case mbPost:
            PostCode.clear(), PostDesc.clear();
            break;
        }
        ShowData(false);
        return true;
    }
    SmartObject object(BoxClass(box));
    if (!object.Exists(code)) return false;
    // The id is stored before ShowData, which reads it to load the texts and judge OK.
    Held(box) = object.GetRef();
    ShowData(false);
    return true;
}

const std::string& TMovementForm::Code(TMovementBox box) const {
    switch (box) {
    case mbEmployee:
        return EmployeeCode;
    case mbReason:
        return ReasonCode;
    case mbSecond:
        return SecondCode;
    case mbPost:
        break;
    }
    return PostCode;
}

bool TMovementForm::Pick(TMovementBox box, TWindowRef owner) {
    int32_t& held = Held(box);
    // The dialog writes to a separate variable, so cancelling it cannot disturb the stored id.
    int32_t chosen = held;
    // The absent employee is not offered as her own cover.
    const bool cover = m_Kind == mkLeave && box == mbSecond && IsSet(Employee);
    const short picked = cover ? usrChangeRefExcept(owner, BoxClass(box), Employee, chosen)
                               : usrChangeRef(owner, BoxClass(box), held, chosen);
    // Choosing the object already held counts as no change: false is returned and nothing is
    // reloaded.
    if (picked != 1 || chosen == held) return false;
    held = chosen;
    ShowData(false);
    return true;
}

std::string TMovementForm::DatesMessage(const TFecha& from, const TFecha& to) const {
    // Equal days pass, so a movement of a single day, 5 May to 5 May, is accepted.
    if (TFecha(to.Date()) >= TFecha(from.Date())) return {};
    return Translate(m_Kind == mkChangePost || m_Kind == mkAddSchedule
                         ? "Las fechas de aplicación del cambio son incorrectas"
                         : "Las fechas de aplicación de la baja son incorrectas") +
           ": " + Translate("«Hasta fecha» debe ser igual o posterior a «Desde fecha».");
}

RutinasFecha::TDateRange TMovementForm::iContract() const {
    RutinasFecha::TDateRange contract;
    if (!IsSet(Employee)) return contract;
    if (const TWorker* worker = FindWorker(Employee)) {
        const std::string name = Translate("Validez contrato");
        // A zero date means that side of the employment is open, so no limit is set for it.
        // Without an employee both sides stay open.
        if (worker->GetInitWork().Val() != 0) contract.First = {worker->GetInitWork(), name};
        if (worker->GetEndWork().Val() != 0) contract.Last = {worker->GetEndWork(), name};
    }
    return contract;
}

void TMovementForm::NarrowFrom(RutinasFecha::TDateRange& range, const TFecha& to) const {
    const RutinasFecha::TDateRange contract = iContract();
    range.NarrowFirst(contract.First);
    range.NarrowLast(contract.Last);
    // The end day limits the start only when ToGiven is set, whereas NarrowTo applies any start
    // that is not zero.
    if (ToGiven && !to.IsZero()) range.NarrowLast({to.AsDate(), Translate("Hasta fecha")});
}

TFecha TMovementForm::FollowingEnd(const TFecha& from) const {
    const TFecha start(from.Date());
    TFecha end(start.EndOfWeek().Date());
    if (const RutinasFecha::TDateLimit last = iContract().Last; last.Day.Val() != 0)
        end = std::min(end, TFecha(DateOf(last.Day)));
    // Comes last so the end never falls before the start: for a start on 10 May and a contract
    // ending on 5 May, the minimum gives 5 May and this line restores 10 May.
    return std::max(end, start);
}

void TMovementForm::NarrowTo(RutinasFecha::TDateRange& range, const TFecha& from) const {
    const RutinasFecha::TDateRange contract = iContract();
    range.NarrowFirst(contract.First);
    range.NarrowLast(contract.Last);
    if (!from.IsZero()) range.NarrowFirst({from.AsDate(), Translate("Desde fecha")});
}

std::string TMovementForm::ContractMessage(const TFecha& from, const TFecha& to, bool* fromWrong) const {
    const RutinasFecha::TDateRange contract = iContract();
    // The start is judged first, so when both days fall outside the contract only the start is
    // reported. fromWrong may be null; false with a message means the end day is the wrong one.
    const bool wrongFrom = !contract.Holds(from.AsDate());
    if (fromWrong) *fromWrong = wrongFrom;
    if (wrongFrom) return RutinasFecha::DateRangeRefusal(from.AsDate(), contract, Translate("Desde fecha"));
    if (!contract.Holds(to.AsDate()))
        return RutinasFecha::DateRangeRefusal(to.AsDate(), contract, Translate("Hasta fecha"));
    return {};
}

// The tests run from general to particular and the first failure is returned: order of the days,
// contract, then the rules of the movement.
std::string TMovementForm::Check() {
    if (std::string wrong = DatesMessage(From, To); !wrong.empty()) return wrong;
    if (std::string outside = ContractMessage(From, To); !outside.empty()) return outside;
    TWorker* worker = FindWorker(Employee);
    const auto professions = [](TWorker* w) { return w ? w->GetProfessions().Value() : 0; };
    switch (m_Kind) {
    case mkLeave:
        if (SecondEnabled) {
            if (Second == Employee)
                return Translate("El empleado que realizará la cobertura debe ser diferente");
            TWorker* cover = FindWorker(Second);
            // The null tests are needed because professions() gives 0 for a missing worker, so two
            // missing ones would compare equal. The values must match exactly.
            if (!worker || !cover || professions(worker) != professions(cover))
                return Translate("La profesión de ambos empleados ha de ser la misma");
        }
        break;
    case mkChangePost:
    case mkAddSchedule: {
        const int32_t postId = m_Kind == mkChangePost ? Second : Post;
        // When adding a schedule the post is optional, so compatibility is tested only for an id
        // above 0.
        const bool test = m_Kind == mkChangePost ? SecondEnabled : postId > 0;
        if (!test) break;
        SmartObject post(bcPlaza, postId);
        const int32_t postProfessions = post.Load() ? GetPostProfessions(post.GetPointer()).Value() : 0;
        if (!worker || !post.GetPointer() || professions(worker) != postProfessions)
            return Translate("La plaza no es compatible con la profesión del empleado");
        // A change to the post of the set in force on the first day would change nothing.
        if (m_Kind == mkChangePost)
            if (const TPlanifyRest* current = iSetInForce(); current && current->GetActivity() == postId)
                return Translate("El empleado ya ocupa la plaza de destino");
        break;
    }
    case mkReduction: {
        const int value = IntegerOf(PercentText);
        // Read again from the text, so Percent matches what is typed even if ShowData has not run
        // since; it is stored before the range test and so changes on a refusal too.
        Percent = static_cast<short>(value);
        if (value < 1 || value > 100)
            return Translate("El porcentaje de jornada es incorrecto") + ": " +
                   Translate("«Pocentaje de jornada» admite un número entero del 1 al 100.");
        break;
    }
    }
    return {};
}

// Looks up the cycle on the form's current From, so the answer changes with that day. Callers must
// expect null, as when the employee is not found.
const TPlanifyRest* TMovementForm::iSetInForce() const {
    const TWorker* worker = FindWorker(Employee);
    return worker ? TPlanifyRest::Cast(worker->FindCycle(From)) : nullptr;
}

// Loads the reason afresh and falls back on the texts in the form when it is unset or does not
// load.
std::string TMovementForm::iReasonText() const {
    SmartObject reason(bcIncidencia, Reason);
    if (IsSet(Reason) && reason.Load()) return reason.GetCode() + " - " + reason.GetShowCode(1);
    return ReasonCode + " - " + ReasonDesc;
}

std::unique_ptr<TPlanifyRest> TMovementForm::GetRestriction() const {
    const TFecha from(From.Date()), to(To.Date());
    std::unique_ptr<TPlanifyRest> record;
    // A change of post starts from the set in force, so what is not overwritten below carries over
    // from it. The other movements, and a change with no set in force, start from a blank record.
    // The caller owns the result.
    if (m_Kind == mkChangePost)
        if (const TPlanifyRest* current = iSetInForce()) record = std::make_unique<TPlanifyRest>(current);
    if (!record) record = std::make_unique<TPlanifyRest>();
    record->SetInitWorkRest(from);
    record->SetEndWork(to); // also the duration, and DAYSWORK: the days of the movement
    record->SetFixedSchedule(true);
    record->SetDescription(iReasonText());
    switch (m_Kind) {
    case mkLeave: {
        // A set cover decides both the type and the id: with one, tpCobertura and the covering
        // employee; without, tpBajaLaboral and NoCover. The rest type is rtBaja either way.
        const bool covered = IsSet(Second);
        record->SetType(covered ? tpCobertura : tpBajaLaboral);
        record->SetRestType(rtBaja);
        record->SetId(covered ? Second : TPlanifyRest::NoCover);
        record->SetDailySchedule(Reason);
        break;
    }
    case mkChangePost:
        record->SetType(tpCambioPlaza);
        record->SetRestType(rtCambioPlaza);
        record->SetActivity(Second);
        break;
    case mkReduction:
        record->SetType(tpReduccionJornada);
        record->SetRestType(rtReduccion);
        record->SetDailySchedule(Reason);
        // Must come after SetEndWork, which fills the same field with the days of the movement: a
        // reduction to 50 over 7 days has to end up holding 50.
        record->SetDaysWork(Percent);
        break;
    case mkAddSchedule:
        record->SetType(tpAumentoJornada);
        record->SetRestType(rtAumentoJornada);
        // An id that is not positive is written as 0, the empty value of this movement.
        record->SetActivity(Post > 0 ? Post : 0);
        record->SetSchedule(Second);
        break;
    }
    return record;
}

// Copies field by field into the existing object, which stays where it is, so pointers to it
// remain valid. Whatever is not listed keeps the target's value; a field added to the record must
// be added here to be carried over.
void TMovementForm::AssignRecord(TPlanifyRest& to, const TPlanifyRest& from) {
    to.SetInicio(from.GetInicio());
    to.SetDuration(from.GetDuration());
    to.SetEndDate(from.GetEndDate());
    to.SetType(from.GetType());
    to.SetLevel(from.GetLevel());
    to.SetCode(from.GetCode());
    to.SetDescription(from.GetDescription());
    to.SetColor(from.GetColor());
    to.SetActivityGroup(from.GetActivityGroup());
    to.SetActivity(from.GetActivity());
    to.SetSchedule(from.GetSchedule());
    to.SetRestType(from.GetRestType());
    to.SetId(from.GetId());
    to.SetDaysWork(from.GetDaysWork());
    to.SetFixedSchedule(from.GetFixedSchedule());
    to.SetDailySchedule(from.GetDailySchedule());
}
