// What the step-by-step creator of posts computes, without a display: the steps (the editable
// properties of the class that are not read-only, in registration order), the control that
// edits each one, the values kept from each step, the checks of the last page, the weekly task
// cycles it gives the post (each ticked weekday from its first date on or after the post's
// first day, so that a first partial week has its tasks) and the codes of the copies it makes.
//
// The working post comes from the client manager of the class (a new object with a real
// identifier), is prepared for editing and is owned here until the steps are destroyed. The
// copies are made by the client manager, which checks the user's rights and announces each one.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Automaticobject.h"
#include "Basicobjectmgr.h"
#include "Datetime.h"
#include "Rutinasfecha.h"

class TBasicObjectMgrC;

// The value control of a step.
enum class TStepControl : uint8_t {
    None,   // the value is not edited here
    Date,   // date picker (dates, 8)
    Time,   // time picker with a check box (times, 9)
    Button, // read-only text with the "···" button: links, hooks, durations, colours...
    Text,   // plain text: numbers and texts
    List    // drop-down list: booleans and enumerations
};
TStepControl StepControlFor(const AutomaticPropertyBase& property);

// What the last page gives besides the steps.
struct TWizardSchedule {
    std::array<bool, 7> Days{true, true, true, true, true, false, false}; // Monday first
    TDateTime StartDate;        // the post's first day (its time is ignored)
    TDateTime StartHour;        // the tasks' start time (its day is ignored)
    std::string Duration = "8"; // hours, as typed
    int Count = 1;              // copies to make
};

class TActivitySteps {
public:
    // A new working post of the class from its client manager; no manager or no object leaves
    // the steps empty.
    explicit TActivitySteps(TBasicClass cls);
    ~TActivitySteps();
    TActivitySteps(const TActivitySteps&) = delete;
    TActivitySteps& operator=(const TActivitySteps&) = delete;

    TBasicObject* Object() const { return m_Object; }
    const std::vector<AutomaticPropertyBase*>& Steps() const { return m_Steps; }
    size_t Current() const { return m_Current; }
    // The descriptor of the current step; null without steps.
    AutomaticPropertyBase* Step() const;
    bool CanBack() const { return m_Current > 0; }
    bool CanNext() const { return m_Current + 1 < m_Steps.size(); }
    bool CanAccept() const { return !m_Steps.empty() && m_Current + 1 == m_Steps.size(); }
    // Moves one step; false at the end.
    bool Next();
    bool Back();

    // The current step's value shown as text.
    std::string StepText() const;
    // The earliest date of the post's points (its first task date).
    TDateTime FirstDate() const;
    // The limits a date step has from the post's other dates, besides the field's own: "Inicio
    // tareas" before "Fin tareas", which comes after it (the post refuses a start on or after its
    // end), and not before the post's first day `firstDay` ("Inicio puesto") once the user gave
    // that; nothing for other steps.
    void NarrowStep(RutinasFecha::TDateRange& range, TDateTime firstDay = TDateTime()) const;
    // The limits of the post's first day ("Inicio puesto"): before "Fin tareas", after which the
    // post would have no task, and no later than "Inicio tareas" once the user gave that. On the
    // step of either, the date its field shows, not kept yet, stands for it.
    void NarrowStart(RutinasFecha::TDateRange& range, TDateTime shown = TDateTime()) const;

    // "Inicio tareas" and the post's first day ("Inicio puesto") keep to each other: the tasks do
    // not start before the post. Each is the user's once he gives it (a date typed, stepped or
    // chosen in its field; for "Inicio tareas" its step kept with another date); until then it
    // follows the other, in the order a planner gives them.
    bool FirstDayGiven() const { return m_FirstDayGiven; }
    bool TasksStartGiven() const { return m_TasksStartGiven; }
    // The user gave the post's first day: "Inicio tareas", not given, takes its day (true then;
    // the step's field shows it again).
    bool GiveFirstDay(TDateTime day);
    // The user gave a date in the field of "Inicio tareas" (kept when the step is left).
    void GiveTasksStart() { m_TasksStartGiven = true; }
    // The step being shown is "Inicio tareas".
    bool OnTasksStart() const;

    // Keeping the current step's value: written only when it differs from what is held. A link
    // is typed as the code of the object it names (LinkText), an empty text clearing it. A value
    // the step does not take is kept, in plain words, for TakeRefused; false when nothing was
    // written.
    bool KeepText(const std::string& text);
    bool KeepIndex(int index);
    bool KeepDate(TDateTime value, bool timeMode);

    // The last page's checks; each failure pushes its "ERR - " message (the post's own checks
    // push theirs), a first day on or after "Fin tareas" or after an "Inicio tareas" the user
    // gave among them, and hours that are no number above 0 (naming "Horas" and what it takes).
    // True when all pass.
    bool Check(const TWizardSchedule& schedule);
    // "Inicio tareas", when the user did not give it, takes the first day; then checks, adds one
    // weekly task cycle per ticked day, from the first such day on or after the post's first
    // day, and has the client manager make one copy per code. A failed accept takes the cycles
    // out again and gives "Inicio tareas" back, leaving the post as it was. The copies go to made
    // (owned by the manager).
    bool Accept(const TWizardSchedule& schedule, TBasicObjectList* made = nullptr);

    // The seven days of the week of a day, Monday first.
    static std::array<TDateTime, 7> WeekOf(TDateTime day);
    // The first date on or after the day (at 00:00) that falls on the weekday (1 Monday to
    // 7 Sunday).
    static TDateTime FirstWeekday(TDateTime day, int weekday);
    // code_1 .. code_count.
    static std::vector<std::string> Codes(const std::string& code, int count);
    // The hours typed; -1 when not a number.
    static double ReadHours(const std::string& text);

    // What the last refused value is to tell the user (RefusedValueText), once; "" for none.
    std::string TakeRefused();

private:
    bool iWrite(const std::string& text);

    TBasicObjectMgrC* m_Mgr = nullptr;
    TBasicObject* m_Object = nullptr;
    bool m_Prepared = false;
    std::vector<AutomaticPropertyBase*> m_Steps;
    size_t m_Current = 0;
    std::string m_Refused;
    bool m_FirstDayGiven = false;
    bool m_TasksStartGiven = false;
};
