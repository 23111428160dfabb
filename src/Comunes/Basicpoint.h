// Time points: an interval [start, start + duration) with a kind, a level and a group.
//
// TBasicPoint is the polymorphic root of every time point of the system (boxes, cycle
// points, planned items, restrictions). Point managers hold lists of pointers to points and
// rely on the interval tests, the order and the text form given here, so the virtual
// operations below keep their order and their contracts in every subclass.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Basicdefines.h"
#include "Datetime.h"
#include "Fecha.h"
#include "Graphics.h"

class TIndexedPoints;

// The colour of a point type in the global colour table. A type outside the table gets the
// table's colour for no type (index 0).
TColor GetTypeColor(TTimePointType type);

class TBasicPoint {
public:
    TBasicPoint() = default;
    // Copy of start, duration (value and tag), type, level and group.
    explicit TBasicPoint(const TBasicPoint* p);
    // A copy of the fields; the copy sits in no list.
    TBasicPoint(const TBasicPoint& p);
    // Start s and the seconds of d (tag 3); type 0, level 1, group 0.
    TBasicPoint(const TFecha& s, const TDuration& d);
    // Start from a platform date-time; duration hours x 3600 truncated toward zero.
    TBasicPoint(TDateTime s, float hours);
    // Copies start, duration, type and level; the group becomes 0.
    TBasicPoint& operator=(const TBasicPoint& p);

    virtual ~TBasicPoint() {
        if (m_Index) iForgetIndexed();
    }
    // A new object of this object's class, a copy of this one; the caller owns it.
    virtual TBasicPoint* Instance() const;
    // A new object of this object's class built from the point fields of p.
    virtual TBasicPoint* Instance(TBasicPoint* p) const;
    // The end of the point: start + duration here; subclasses answer from their own field.
    virtual TFecha GetEndDate() const;
    // Recomputes a stored end (nothing here).
    virtual void RestartEnd();
    virtual TColor GetColor() const;
    // 0 the smart duration; 1 "hh:mm - hh:mm"; 2 "hh:mm - " and the smart duration;
    // 3 "dd/mm/yyyy hh:mm - hh:mm"; any other value both ends as "dd/mm/yyyy hh:mm".
    virtual std::string ToString(short mode) const;
    virtual std::string SmartString() const;
    // Texts shown in point lists; refers to storage shared by the class and refilled on
    // each call (empty for a plain point).
    virtual const std::vector<std::string>& GetStrings() const;
    // Reads "start;duration;type;level". A text of fewer fields changes nothing; a field
    // that is not an integer throws EConvertError (the fields before it keep their values).
    virtual void ReadFromStr(const std::string& text);
    virtual std::string WriteToStr() const;

    std::string ToString() const { return ToString(4); }

    // Accessors. Every change of the start or the duration goes through SetInicio, SetDuration
    // or SetInterval (also in subclasses: the fields are private), so that the point manager
    // that indexes the point keeps its array of ends in step.
    const TFecha& GetInicio() const { return m_Inicio; }
    void SetInicio(const TFecha& start) { SetInterval(start.Value(), m_DurationValue); }
    TDuration GetDuration() const { return TDuration(m_DurationValue, m_DurationType); }
    void SetDuration(const TDuration& d) {
        m_DurationType = d.Type();
        SetInterval(m_Inicio.Value(), d.Value());
    }
    // Start and duration in seconds at once (the duration keeps its tag).
    void SetInterval(int64_t start, int64_t duration) {
        if (m_Index) [[unlikely]] {
            iChangeIndexed(start, duration);
            return;
        }
        m_Inicio.SetValue(start);
        m_DurationValue = duration;
    }
    int64_t GetDurationValue() const { return m_DurationValue; }
    int64_t StartValue() const { return m_Inicio.Value(); }
    // Wraps around instead of overflowing on absurd values read from text.
    int64_t EndValue() const {
        return static_cast<int64_t>(static_cast<uint64_t>(m_Inicio.Value()) + static_cast<uint64_t>(m_DurationValue));
    }
    TTimePointType GetType() const { return m_Type; }
    void SetType(short type) { m_Type = static_cast<TTimePointType>(static_cast<uint8_t>(type)); }
    short GetLevel() const { return m_Level; }
    void SetLevel(short level) { m_Level = level; }
    uint16_t GetGroup() const { return m_Group; }
    void SetGroup(short group) { m_Group = static_cast<uint16_t>(group); }
    TFecha StartDate() const { return TFecha(m_Inicio.Date()); }
    TDateTime AsDate() const { return m_Inicio.AsDate(); }
    TDateTime AsDateTime() const { return m_Inicio.AsDateTime(); }
    TDateTime EndAsDate() const { return TFecha(EndValue()).AsDate(); }
    TDateTime EndAsDateTime() const { return TFecha(EndValue()).AsDateTime(); }
    std::string GetTypeStr() const;

    // Kinds of point
    bool IsFree() const;       // 1, 2
    bool IsTask() const;       // 3, 8, 10, 11, 12
    bool IsIncidence() const;  // 6, 7, 9
    bool IsAssignable() const; // 2, 8, 10, 11, 12
    bool IsWork() const;       // 2, 3, 8, 10, 11, 12
    bool IsHoliday() const { return IsHolidayType(m_Type); } // 4, 5

    // Interval tests, on start and start + duration (s, e).
    bool Contain(const TFecha& d) const;                  // s <= d < e
    bool ContainC(const TFecha& d) const;                 // s <= d <= e
    bool Contain(const TBasicPoint* p) const;             // p lies inside this point
    bool Solap(const TBasicPoint* p) const;               // the two intervals overlap
    bool Solap(const TFecha& a, const TFecha& b) const;   // overlaps [a, b)
    bool Contain(const TFecha& a, const TFecha& b) const; // the same overlap test as Solap(a, b)
    bool LeftSolap(const TBasicPoint* p) const;           // p starts strictly inside this point
    bool RightSolap(const TBasicPoint* p) const;          // p ends strictly inside this point
    bool InitInDay(const TFecha& d) const;                // starts on the day of d
    bool Equals(const TBasicPoint* p) const;              // same start and duration
    bool operator==(const TBasicPoint& p) const;          // same start, duration and type

    // A copy of this point cut to the later start and the earlier of this point's end and
    // p's virtual end (zero or negative length for disjoint points).
    TBasicPoint Intersection(const TBasicPoint* p) const;

private:
    friend class TIndexedPoints;
    // SetInterval of a point that a list indexes: the list learns the old and the new values.
    void iChangeIndexed(int64_t start, int64_t duration);
    // A point deleted while a list still holds it: the list stops reading it for its arrays.
    void iForgetIndexed();

    TFecha m_Inicio;
    // The duration as the value and the tag of a TDuration, kept apart so that the point
    // stays as small as before it knew its list.
    int64_t m_DurationValue = 0;
    // The list that indexes this point (see TIndexedPoints), or null.
    TIndexedPoints* m_Index = nullptr;
    TDurationType m_DurationType = dtDefault;

protected:
    TTimePointType m_Type = tpAny;
    short m_Level = 1;
    uint16_t m_Group = 0; // 16 bits: a manager may hold more than 255 cycles

private:
    // The position (modulo 65536) at which the list that indexes the point last saw it: a
    // guess, checked before use, that spares the list a search when the point changes.
    mutable uint16_t m_IndexHint = 0;
};

// Order of every point list: earlier start first, then shorter first.
bool MinorPoint(const TBasicPoint* a, const TBasicPoint* b);
// Order by start only.
bool EqualInit(const TBasicPoint* a, const TBasicPoint* b);
// True when a ends at or before b starts.
bool InInterval(const TBasicPoint* a, const TBasicPoint* b);
