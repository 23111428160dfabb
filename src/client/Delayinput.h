// What the delay dialog computes: the texts of the chosen employee, the start and length texts,
// whether the delay may be accepted, and the delay record it fills.
#pragma once

#include <cstdint>
#include <string>

#include "Datetime.h"
#include "Fecha.h"
#include "Rutinasfecha.h"

class TPropaux;

// The identifier that means "no employee chosen".
constexpr int32_t kNoDelayWorker = -999999999;
// The caption of the start's field.
extern const char* const DelayStartCaption;

struct TDelayWorkerTexts {
    bool Found = false;
    std::string Code;
    std::string Name;       // FULLNAME
    std::string Contract;   // INITWORK " - " ENDWORK, short dates
    std::string Profession; // the profession or profession group
    TDateTime InitWork;     // the contract's first and last days; 0 for none
    TDateTime EndWork;
};

// The employee's texts through the employees' client manager (loaded when needed); Found false
// for "no employee" or an identifier that names none.
TDelayWorkerTexts DelayWorkerTexts(int32_t id);

// The start proposed: the current minute as "dd/mm/yyyy hh:mm".
std::string DelayStartText(TDateTime now);
// Reads a start text (the proposed form or the platform's date-and-time text); false when it
// does not read.
bool ReadDelayStart(const std::string& text, TFecha& start);
// The length as the time editor gives it (a time of day): whole seconds of the nearest
// millisecond, so 00:13 is 780 s.
TDuration DelayLengthFromTime(TDateTime timeOfDay);
// The length shown in minutes ("15.00 m").
std::string DelayLengthText(const TDuration& length);
// OK is possible with a known employee, a start that reads and a length shown.
bool DelayCanAccept(bool workerFound, const std::string& startText, const std::string& lengthText);
// The days a delay of the employee may start on: those of his contract ("Validez contrato"), and
// never before the earliest a date field takes.
RutinasFecha::TDateRange DelayStartRange(const TDelayWorkerTexts& worker);
// Why the start is refused for the employee, naming its field ("Hora de inicio") and the days it
// takes; empty when it is taken.
std::string DelayStartRefusal(const TFecha& start, const TDelayWorkerTexts& worker);
// Fills a delay record (class 29): employee, start, length and reason; the plan and the post
// are left to the caller. Any other record is left untouched; false then.
bool FillDelayRecord(TPropaux* record, int32_t worker, const TFecha& start, const TDuration& length,
                     const std::string& reason);
