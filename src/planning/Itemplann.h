// Planned items: one interval of one employee's plan (a task on a post, a free stretch of his
// schedule, a holiday, an incidence or a staff movement).
//
// An item is at once a reflective object of class 23, whose ten properties are its plan-item
// row, its object XML and its property editor:
//   STATE (the point type), ID_ACTIVITY (the post, or in an incidence item of type 6 or 7 the
//   incidence type), ACTIVITYGROUP (classification node of posts it may cover), INICIO, DURACION,
//   ID_SEQSCHEDULE (schedule sequence), ID_SCHEDULE (daily schedule), ID_ORIGWORKER (employee who
//   owns the post), FIXED (the algorithm may not change it), DONE (marked as done)
// and a time box that Gantt charts draw and point lists sort, cut and merge. The employee whose
// plan holds the item is kept beside the properties (GetWorker / SetWorker).
//
// Point lists hold items through their box part. The box part and the item convert into each
// other only through a checked cast (TItemPlann::Cast); Instance(p) of a point that is not an
// item builds a new item from the point.
//
// The cached end and the display fields (colour, code, description) are valid after
// RestartEnd; the constructors leave the end at 0 and code and description at " ".
//
// Text form (SaveToString / LoadFromString), twelve decimal fields joined by ";":
//   start;duration;type;end;employee;ID_ACTIVITY;ACTIVITYGROUP;ID_SEQSCHEDULE;ID_SCHEDULE;
//   ID_ORIGWORKER;FIXED;DONE
// with times in whole seconds, FIXED as 0 or 1 and DONE as who marked the item done (TDoneBy:
// 0 nobody, 1 the presence control, 2 a planner by hand). The DONE column of PLANNITEMS_TB holds
// the same numbers; a reader that takes any number but 0 as done reads either as done.
//
// Threads: none of its own. GetStrings answers storage shared by the items of one thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "Automaticobject.h"
#include "Basicbox.h"
#include "Recycler.h"

class TPlanifyRest;

// A planning run makes and drops them by the hundred thousand: their room is recycled.
class TItemPlann : public TAutomaticObject, public TBasicBox, public TRecycled<TItemPlann> {
public:
    static constexpr TBasicClass Class = bcTareaPlan;
    // Number of fields of the text form.
    static constexpr short TextFields = 12;

    // Who marked the item done. The presence control confirms from the employee's marks, and
    // what it confirmed it redoes from them when the day changes; a confirmation by hand stays
    // while the item stays the same. A done item stored by an earlier version, which did not say
    // who, reads as the control's.
    enum class TDoneBy : uint8_t { None = 0, Control = 1, Hand = 2 };

    // Point type 1 (Libre) with its colour, every property empty (FIXED and DONE false),
    // employee 0. Registers the properties of class 23 when they are not registered yet.
    TItemPlann();
    // An item for the point: its type, start and duration, the colour of the type, every
    // identifier 0, FIXED true, DONE false.
    explicit TItemPlann(const TBasicPoint* point);
    // An item for an employee's restriction or staff movement: its point type, start
    // (INITWORKREST), duration, post (ACTIVITY), post group, schedule sequence (SCHEDULE),
    // daily schedule and FIXEDSCHEDULE; the colour of the type; employee, owner 0, DONE false.
    explicit TItemPlann(const TPlanifyRest* restriction);
    // A new item with the other item's employee, colour, owner and ten properties; its end,
    // level, group, code and description are those of a new box until RestartEnd.
    explicit TItemPlann(const TItemPlann* item);
    // Value copies of every field, both bases included (the assignment sets the group to 0).
    TItemPlann(const TItemPlann& other);
    TItemPlann& operator=(const TItemPlann& other);
    ~TItemPlann() override;

    // The item whose box p is, or null when p is not the box part of an item.
    static TItemPlann* Cast(TBasicPoint* p);
    static const TItemPlann* Cast(const TBasicPoint* p);

    // Exchanges the contents of two items: interval, type, level, code, description, end,
    // rectangle, the identifiers and both flags. Each keeps its employee and its colour; the
    // group of both becomes 0.
    static void Swap(TItemPlann& a, TItemPlann& b);

    // The twelve-field text; returns the number of fields written (12).
    static short SaveToString(const TItemPlann* item, std::string& text);
    // Reads the twelve-field text into the item and returns 12; a text of fewer fields changes
    // nothing and returns 0. A time field that is no integer raises EConvertError and changes
    // nothing; the identifiers and the type read 0 when they are no number. The display fields
    // are not read: the caller runs RestartEnd.
    static short LoadFromString(TItemPlann* item, const std::string& text);

    // Reflective side ---------------------------------------------------------------------
    TBasicClass GetClass() const { return Class; }
    TAutomaticObject* InstanceOf() override; // a new default item
    std::string ClassName() const override;
    std::string ClassDescription() const override;
    std::string ObjectLabel() const override;

    // Box side --------------------------------------------------------------------------------
    // A new item made from this one (as TItemPlann(const TItemPlann*)), as its box part.
    TBasicPoint* Instance() const override;
    // The same from the item whose box p is; from a point that is no item, TItemPlann(p).
    TBasicPoint* Instance(TBasicPoint* p) const override;
    // end := start + duration, then the display fields:
    //   type 3 (Tarea): colour and description from the schedule sequence ID_SEQSCHEDULE (its
    //     COLOR and code); without one, colour 0xFFFF00 and "Manual"; code := the post's code;
    //   type 6 or 7 with an incidence type ID_ACTIVITY above 0: its code, COLOR and DESCRIPTION;
    //     when it does not load: the colour of the type, code "<N/A>", "Intervalo sin tareas";
    //   any other: the colour of the type, the type's text as code, "Intervalo sin tareas".
    void RestartEnd() override;
    // The colour, code and description follow the item's type, post and sequence as they are now
    // (RestartEnd does it too, with the end); worked out when first read.
    void RestartTexts();
    // 0 (black) when DONE, else 0x808080.
    TColor Get3DColor() const override;
    // The box's hint followed by the lines "Empleado:", "Actividad:", "Horario:", "Fija:" and
    // "Realizada:" with their values ("<N/A>" for a code that does not load).
    std::string SmartString() const override;
    // The type's text, the box text in layout 2, the code of the incidence type (types 6 and 7),
    // "<N/A>" (type 4) or the schedule sequence's code (other types), and the post's code.
    const std::vector<std::string>& GetStrings() const override;

    // Fields -----------------------------------------------------------------------------------
    int32_t GetWorker() const { return m_Worker; }
    void SetWorker(const int32_t& worker) { m_Worker = worker; }
    // STATE: the point type.
    short GetState() const { return m_Type; }
    void SetState(const short& state) { SetType(state); }
    std::string GetStateStr() const;
    int32_t GetActivity() const { return m_Activity; }
    void SetActivity(const int32_t& id) { m_Activity = id; }
    int32_t GetActivityGroup() const { return m_ActivityGroup; }
    void SetActivityGroup(const int32_t& id) { m_ActivityGroup = id; }
    // INICIO and DURACION: the box's start and duration; the cached end is left as it is.
    TFecha GetInicio() const { return TBasicPoint::GetInicio(); }
    void SetInicio(const TFecha& start) { TBasicPoint::SetInicio(start); }
    TDuration GetDuration() const { return TBasicPoint::GetDuration(); }
    void SetDuration(const TDuration& duration) { TBasicPoint::SetDuration(duration); }
    int32_t GetSeqSchedule() const { return m_SeqSchedule; }
    void SetSeqSchedule(const int32_t& id) { m_SeqSchedule = id; }
    int32_t GetSchedule() const { return m_Schedule; }
    void SetSchedule(const int32_t& id) { m_Schedule = id; }
    int32_t GetOrigWorker() const { return m_OrigWorker; }
    void SetOrigWorker(const int32_t& id) { m_OrigWorker = id; }
    bool GetFixed() const { return m_Fixed; }
    void SetFixed(const bool& fixed) { m_Fixed = fixed; }
    bool GetDone() const { return m_Done != TDoneBy::None; }
    // Not done; or done, an item not done yet as the control marks it (a confirmation by hand is
    // given with SetDoneBy).
    void SetDone(const bool& done) {
        if (!done)
            m_Done = TDoneBy::None;
        else if (m_Done == TDoneBy::None)
            m_Done = TDoneBy::Control;
    }
    TDoneBy GetDoneBy() const { return m_Done; }
    void SetDoneBy(TDoneBy by) { m_Done = by; }
    // The flag as stored and in the text form, and back (any other number but 0 is the control's).
    static int DoneNumber(TDoneBy by) { return static_cast<int>(by); }
    static TDoneBy DoneOf(int64_t number) {
        return number == 0 ? TDoneBy::None : number == 2 ? TDoneBy::Hand : TDoneBy::Control;
    }

    // Where the covering pass that holds the item as a slot keeps its record of it (a number of
    // that pass's own, 0 for none). No part of the item's value: a copy starts at 0 and an
    // assignment leaves it as it is.
    uint32_t GetPassMark() const { return m_PassMark; }
    void SetPassMark(uint32_t mark) { m_PassMark = mark; }

protected:
    void iStartAutomatization() override;
    // Works out the display fields RestartEnd left pending, from what it was run with.
    void iTexts() const override;

private:
    // Works out the pending display fields (PendingColour, PendingTexts), for iTexts.
    void iWorkOutTexts(uint8_t pending) const;
    // What is pending of the display fields: colour, and code with description.
    static constexpr uint8_t PendingColour = 1, PendingTexts = 2;

    int32_t m_Worker = 0;
    int32_t m_Activity = 0;
    int32_t m_ActivityGroup = 0;
    int32_t m_SeqSchedule = 0;
    int32_t m_Schedule = 0;
    int32_t m_OrigWorker = 0;
    bool m_Fixed = false;
    TDoneBy m_Done = TDoneBy::None;
    // The display fields are worked out when first read after RestartEnd, from its type,
    // schedule sequence and post or incidence type as they were then.
    mutable std::atomic<uint8_t> m_Pending{0};
    TTimePointType m_TextsType = tpAny;
    int32_t m_TextsSchedule = 0;
    int32_t m_TextsActivity = 0;
    uint32_t m_PassMark = 0;
};

// Order of an employee's free slots: by post (ID_ACTIVITY), then by start. The points must be
// the box parts of items; a point that is no item counts as post 0.
bool ItemPlannLess(const TBasicPoint* a, const TBasicPoint* b);
