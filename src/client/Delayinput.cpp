/*
 * Resolves an employee identifier into display texts and contract days, then uses these to read,
 * bound and record the start of a delay. DelayWorkerTexts does the lookup; DelayStartRange turns
 * its contract days into an interval and DelayStartRefusal tests a start against it.
 * DelayCanAccept checks only that the fields are usable and leaves the contract aside, so a caller
 * has to ask for the refusal as well. No state is kept between calls.
 */
#include "Delayinput.h"

#include "Basicobjectmgrc.h"
#include "Retrasos.h"
#include "Rutinasnumbers.h"
#include "Translate.h"
#include "Worker.h"

const char* const DelayStartCaption = "Hora de inicio";

TDelayWorkerTexts DelayWorkerTexts(int32_t id) {
    TDelayWorkerTexts texts;
    // The marker is itself a very low number, so an identifier such as -5 still reaches the
    // lookup.
    if (id <= kNoDelayWorker) return texts;
    TBasicObjectMgrC* mgr = TBasicObjectMgrC::GetMgrC(bcEmpleado);
    // A null manager, a null object and an object of another class all end as null here, and the
    // default texts go back with Found false.
    auto* worker = mgr ? dynamic_cast<TWorker*>(mgr->GetObjectA(id, true)) : nullptr;
    if (!worker) return texts;
    texts.Found = true;
    texts.Code = worker->GetCode();
    texts.Name = worker->GetFullName();
    texts.Contract = DateToStr(worker->GetInitWork()) + " - " + DateToStr(worker->GetEndWork());
    texts.Profession = worker->GetProfessionsName();
    texts.InitWork = worker->GetInitWork();
    texts.EndWork = worker->GetEndWork();
    return texts;
}

std::string DelayStartText(TDateTime now) {
    return TFecha(now).ToString("dd/mm/yyyy hh:nn");
}

bool ReadDelayStart(const std::string& text, TFecha& start) {
    TDateTime value;
    // The caller's start is assigned only after a successful reading; a failed one leaves it as it
    // was.
    if (!TryStrToDateTime(text, value)) return false;
    start = TFecha(value);
    return true;
}

TDuration DelayLengthFromTime(TDateTime timeOfDay) {
    return TDuration(timeOfDay);
}

std::string DelayLengthText(const TDuration& length) {
    return length.GetString(tfMinutes);
}

bool DelayCanAccept(bool workerFound, const std::string& startText, const std::string& lengthText) {
    TFecha start;
    // The start is really parsed, into a local that is dropped, while the length only has to be
    // non-empty.
    return workerFound && !startText.empty() && !lengthText.empty() && ReadDelayStart(startText, start);
}

RutinasFecha::TDateRange DelayStartRange(const TDelayWorkerTexts& worker) {
    RutinasFecha::TDateRange range = RutinasFecha::TDateRange::Open();
    const std::string contract = Transport::Translate("Validez contrato");
    // Both ends carry the same label, so either bound is put down to the contract.
    range.NarrowFirst({worker.InitWork, contract});
    range.NarrowLast({worker.EndWork, contract});
    return range;
}

std::string DelayStartRefusal(const TFecha& start, const TDelayWorkerTexts& worker) {
    const RutinasFecha::TDateRange range = DelayStartRange(worker);
    if (range.Holds(start.AsDate())) return {};
    return RutinasFecha::DateRangeRefusal(start.AsDate(), range, Transport::Translate(DelayStartCaption));
}

bool FillDelayRecord(TPropaux* record, int32_t worker, const TFecha& start, const TDuration& length,
                     const std::string& reason) {
    // The cast comes before the setters, so that a null or foreign record is refused untouched.
    auto* delay = dynamic_cast<TRetraso*>(record);
    if (!delay) return false;
    delay->SetIDWorker(worker);
    delay->SetInicio(start.AsDateTime());
    // The record takes its duration as a date-time, counted in days: 6 hours go in as 0.25.
    delay->SetDuration(TDateTime(length.AsDays()));
    delay->SetDescription(reason);
    return true;
}
