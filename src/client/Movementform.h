// What the staff-movement dialogs hold and compute, without a display: the employee, the reason
// (an incidence type) and the dialog's second objects, the texts their boxes show, when OK may be
// pressed, the checks of OK and the restriction record the movement becomes.
//
// Four dialogs share it, told apart by their kind:
//   leave          second object: the covering employee (covered leave when one is held);
//   change of post second object: the new post;
//   reduction      the percentage of the working day kept (the text of its box);
//   longer day     second object: the new schedule sequence; then an optional post.
// Identifiers count as set above −999999999, in the longer day's dialog above 0 (where they
// start at 0).
//
// Threads: main thread, as the dialogs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Basicdefines.h"
#include "Fecha.h"
#include "Rutinasfecha.h"
#include "Windowservices.h"

class TPlanifyRest;

enum TMovementKind : uint8_t { mkLeave = 0, mkChangePost = 1, mkReduction = 2, mkAddSchedule = 3 };

// The object boxes of a dialog.
enum TMovementBox : uint8_t { mbEmployee = 0, mbReason = 1, mbSecond = 2, mbPost = 3 };

// The days a movement dialog proposes for a plan of the days [first, last]: today and the Sunday
// of this week when today lies in the plan; otherwise the plan's first day, or its last day for a
// plan already over, and the Sunday of that day's week. The end never passes `last`.
void ProposeMovementDays(const TFecha& first, const TFecha& last, TFecha& from, TFecha& to);

class TMovementForm {
public:
    static constexpr int32_t NoObject = -999999999;

    // The held values at their start, the reason the default incidence type, the dates today
    // and the Sunday of this week, both at 00:00.
    explicit TMovementForm(TMovementKind kind);

    TMovementKind Kind() const { return m_Kind; }
    bool IsSet(int32_t id) const { return m_Kind == mkAddSchedule ? id > 0 : id > NoObject; }
    // The class of the objects of a box (14, 10, and 14, 12 or 18 for the second one).
    TBasicClass BoxClass(TMovementBox box) const;
    int32_t& Held(TMovementBox box);

    // Refreshes the texts from the held values (the reduction's percentage from PercentText),
    // enables the second box when asked to (it then stays enabled), and works out OkEnabled.
    void ShowData(bool enableSecond);
    // A typed code: when an object of the box's class has it, it is held and the texts refreshed
    // (true); an empty code holds none, its texts cleared (true); otherwise nothing changes.
    bool Resolve(TMovementBox box, const std::string& code);
    // The code the box shows for the object it holds; empty for none.
    const std::string& Code(TMovementBox box) const;
    // The object picker of the box's class: a different choice is held and the texts refreshed.
    // A leave's cover is picked among the employees other than the one on leave.
    bool Pick(TMovementBox box, TWindowRef owner);
    // The dialog's message for days the wrong way round (`to`, "Hasta fecha", before `from`,
    // "Desde fecha"), or empty: the dialog shows it as soon as the days are so, and OK refuses
    // them with it.
    std::string DatesMessage(const TFecha& from, const TFecha& to) const;
    // A movement lies inside the employee's contract, his start and end of work ("Validez
    // contrato", as "Controlar" sees a row of his): the limits of "Desde fecha" and "Hasta fecha"
    // besides their own, the contract's first, then the other day's (the end not before the
    // start). No employee found, or a contract without an end, leaves that side open. An end the
    // user has not given (ToGiven) does not limit the start.
    void NarrowFrom(RutinasFecha::TDateRange& range, const TFecha& to) const;
    void NarrowTo(RutinasFecha::TDateRange& range, const TFecha& from) const;
    // The end that an end not given takes when "Desde fecha" is given after it: the Sunday of
    // the start's week, as the dialog proposes its days, no later than the contract's end and
    // never before the start.
    TFecha FollowingEnd(const TFecha& from) const;
    // The message for a day of the movement outside the contract, naming its box, or empty;
    // `fromWrong` tells whether it is "Desde fecha".
    std::string ContractMessage(const TFecha& from, const TFecha& to, bool* fromWrong = nullptr) const;
    // The checks of OK: the translated message of the first that fails, or empty. The days come
    // first, their order (DatesMessage) before the contract (ContractMessage). The
    // reduction's percentage becomes the box's value either way. A change of post to the post of
    // the employee's set in force on the first day is refused ("El empleado ya ocupa la plaza de
    // destino").
    std::string Check();
    // The record of the movement (see the dialogs' table of fields). Its DAYSWORK counts the days
    // from From to To, both counted, but for a reduction, which holds the percentage there.
    std::unique_ptr<TPlanifyRest> GetRestriction() const;
    // Copies the record's fields into the caller's record: its box (start, duration, end, type,
    // level, code, description, colour), ACTIVITYGROUP, ACTIVITY, SCHEDULE, RESTTYPE, ID, DAYSWORK,
    // FIXEDSCHEDULE and the auxiliary identifier.
    static void AssignRecord(TPlanifyRest& to, const TPlanifyRest& from);

    // Held values.
    int32_t Employee;
    int32_t Second; // covering employee, new post or new schedule sequence
    int32_t Post;   // the longer day's post
    int32_t Reason;
    short Percent = 0;
    TFecha From;
    TFecha To;
    // Whether the user gave "Hasta fecha" (typed, stepped or chosen). Until then it is the
    // dialog's proposal: a planner types the start first, and the end follows it (FollowingEnd).
    bool ToGiven = false;

    // What the boxes show.
    std::string EmployeeCode, EmployeeName, Profession, Contract;
    std::string ReasonCode, ReasonDesc;
    std::string SecondCode, SecondName;
    std::string PostCode, PostDesc;
    std::string PercentText = "75";
    bool SecondEnabled = false;
    bool OkEnabled = false;

private:
    // The text of the reason held: its CODEX, " - " and its description.
    std::string iReasonText() const;
    // The contract's days as a range, both sides open without an employee.
    RutinasFecha::TDateRange iContract() const;
    // The employee's restriction set in force on the first day; null when he has none.
    const TPlanifyRest* iSetInForce() const;

    TMovementKind m_Kind;
    bool m_EmployeeFound = false;
    bool m_ReasonLoaded = false;
    bool m_SecondFound = false;
};
