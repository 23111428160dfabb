// Planned objects: the plan of one employee (class 14) or one post (class 12) inside one plan.
//
// A planned object is an ordered point list that owns its points. In an employee's object each
// point is the box part of a planned item (TItemPlann); the plan's per-post objects also lend
// out free tasks and never own what they hold (the plan empties them before they go). The
// operations that read item fields (Compare, CopyFrom, ReasignRef, SetFixedPoints, WriteObject)
// pass over a point that is not a planned item.
//
// The planned-objects XML (the OBJECTPLANN text of every plan-edit reply, and the OBJECT
// elements of the plan XML):
//   <DATAPACKET>
//     <PLANN_OBJECTS>
//       <OBJECT ID_OBJECT="5" ID_CLASS="24" CLASS="Objeto/Plan">   one per object, list order
//         <ITEMS COUNT="2">
//           <ITEM>start;duration;type;end;employee;...;FIXED;DONE</ITEM>   start order
// ID_CLASS and CLASS name the record (class 24), not the object's class; neither the object's
// class nor its plan is written. The readers take ID_OBJECT and the ITEM texts only, by
// position (element names below PLANN_OBJECTS and ITEMS are not checked); every read item
// belongs to the OBJECT's employee, whatever its text says.
//
// GetStrings reads employees and posts through their class's manager and these properties of
// theirs, by name: employees (class 14) CODEX, FULLNAME and PROFESSIONS (its display text, the
// names of the professions); posts (class 12) CODEX and PROFESSIONS (its display text).
//
// Threads: none of its own; GetStrings answers storage shared by the objects of one thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "Basicdefines.h"
#include "Basicpointmgr.h"

class TItemPlann;
class TPlanifiedObject;

using TPlanifiedObjectList = std::vector<TPlanifiedObject*>;

class TPlanifiedObject : public TBasicPointMgr {
public:
    // The plan of an object that belongs to no plan yet.
    static constexpr int32_t NoPlann = -999999999;

    // An empty object of class 1 and plan NoPlann for the employee or post `object`.
    explicit TPlanifiedObject(int32_t object = 0);
    // An empty object, then CopyFrom(other).
    TPlanifiedObject(const TPlanifiedObject& other);
    TPlanifiedObject& operator=(const TPlanifiedObject&) = delete;
    ~TPlanifiedObject() override;

    // Deletes this object's points; takes the other's class, plan and object identifier and a
    // member-wise copy of each of its items, in its order. True.
    bool CopyFrom(const TPlanifiedObject& other);

    int32_t GetRef() const { return m_Object; }
    TBasicClass GetClass() const { return m_Class; }
    void SetClass(const TBasicClass& cls) { m_Class = cls; }
    int32_t GetPlann() const { return m_Plann; }
    void SetPlann(const int32_t& plan) { m_Plann = plan; }
    // The object identifier and the employee of every item become `id`.
    void ReasignRef(const int32_t& id);

    // Same object identifier, same number of items, and the items pair by pair in list order
    // equal by the reflective comparison of class 23 (employee, end and display fields are not
    // compared, nor class and plan).
    bool Compare(const TPlanifiedObject* other) const;

    // RestartEnd on the item, then inserted in start order unless it overlaps the point that
    // would follow it. True: the object owns the item; false: it stays the caller's.
    bool AddItem(TItemPlann* item);
    // A new item made from the point (FIXED true), inserted as AddItem does but without
    // RestartEnd. Once inserted its employee and owner are this object; from a restriction it
    // takes the code, description and post (ACTIVITY), from a cycle point its incidence as
    // ID_ACTIVITY. A refused item is deleted (false). The point is never kept.
    bool AddNewItem(TBasicPoint* point);
    // RestartEnd on the item, then the point list's merge; false: the item stays the caller's.
    bool Merge(TItemPlann* item);
    // For each point in order: its box colour from its type, then the point list's merge; a
    // point the merge refuses is deleted.
    void Merge(std::vector<TBasicPoint*> points);
    using TBasicPointMgr::Merge;
    // FIXED := fixed on every task item (types 3, 8, 10, 11, 12).
    void SetFixedPoints(bool fixed);
    // Compact (the list must be sorted), joining only neighbours that differ in nothing but
    // their interval and schedules: same type, post (or incidence type), post group, FIXED and
    // DONE (and who marked it); two tasks of different posts side by side stay two. Joined items get their
    // end again. True when points were freed.
    bool CompactItems();

    // The display columns: an employee's code and name ("E04 - Ana Gil", EmployeeLabel) and his
    // professions, a post's code and professions, when the object loads through its class's
    // manager; otherwise one column, the object identifier.
    const std::vector<std::string>& GetStrings() const override;

    // One OBJECT element: ID_OBJECT, ID_CLASS, CLASS, then ITEMS with COUNT and one ITEM per
    // item. True.
    bool WriteObject(pugi::xml_node node) const;
    // Reads one OBJECT element: the identifier, then the items of its ITEMS child added to those
    // held and the list sorted by start. An element without children, or without ITEMS, adds no
    // item (true). An ITEM text of fewer than twelve fields ends the read with false; the items
    // read before it stay. A field that is not a number raises EConvertError, a missing or
    // non-numeric ID_OBJECT EConvertError too.
    bool ReadObject(pugi::xml_node node);

    // The XML of the list. False for an empty list (`text` untouched); any failure gives an
    // empty text and false.
    static bool WriteObjects(std::string& text, const TPlanifiedObjectList& objects);
    // Appends one new object per child of PLANN_OBJECTS; the caller owns them. A child that
    // fails to read is deleted and ends the read with false (those before it stay appended). A
    // root without children, or without PLANN_OBJECTS, answers false and appends nothing. A text
    // that cannot be read (not XML, a field that is not a number) answers false and appends
    // nothing: the objects this call appended are deleted, those the list held before stay.
    static bool ReadObjects(const std::string& text, TPlanifiedObjectList& objects);

private:
    TBasicClass m_Class = static_cast<TBasicClass>(1);
    int32_t m_Plann = NoPlann;
    int32_t m_Object = 0;
};
