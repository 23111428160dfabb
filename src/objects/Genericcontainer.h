// An ordered set of object references, each a class number and an identifier, with operations
// by class. It holds no objects, only class-and-identifier pairs.
#pragma once

#include <cstdint>
#include <set>

#include "Automaticobject.h"
#include "Basicdefines.h"

// One member of the set; ordered by class, then by ID, both as signed numbers.
struct ItemContainer {
    TBasicClass m_Class;
    int32_t m_ID;

    bool operator<(const ItemContainer& other) const {
        const int a = static_cast<int8_t>(m_Class), b = static_cast<int8_t>(other.m_Class);
        return a != b ? a < b : m_ID < other.m_ID;
    }
    bool operator==(const ItemContainer& other) const {
        return m_Class == other.m_Class && m_ID == other.m_ID;
    }
};

using SetObjects = std::set<ItemContainer>;

class TGenericContainer {
public:
    // Bounds of the identifiers that the per-class operations see.
    static constexpr int32_t MinID = -999999999;
    static constexpr int32_t MaxID = 999999999;

    TGenericContainer() = default;
    ~TGenericContainer() { Clear(); }

    // True when the item was added, false when it was there already.
    bool AddObject(TBasicClass cls, int32_t id);
    // Adds every ID of the list; true when every one was new (an empty list: true).
    bool AddObjects(TBasicClass cls, const TObjectRefList& ids);
    // True when the item was there and is removed.
    bool DelObject(TBasicClass cls, int32_t id);
    void Clear() { m_Objects.clear(); }
    bool Contain(TBasicClass cls, int32_t id) const;
    // Empties `ids`, then lists the IDs of the class (between MinID and MaxID) in ascending order.
    void GetObjects(TBasicClass cls, TObjectRefList& ids) const;

    // The items in order, all items of the lowest class first.
    const SetObjects& Objects() const { return m_Objects; }
    size_t Count() const { return m_Objects.size(); }

private:
    SetObjects m_Objects;
};
