// The property lists that a benchmark fills. Benchmarks start classes outside a started model,
// stand-ins among them (an employee with a few columns of its own filed under the employees'
// class number, a calendar or incidence type with the base properties only); a class number
// serves one class at a time, and the descriptors of one class called on an object of another
// reach memory that object does not have. So every benchmark that starts classes holds one
// TRegistrations for as long as its objects live: on entry it empties the class numbers that
// its stand-ins use (whatever an earlier benchmark left there), on exit every class number that
// was filed while it lived, so that the class that next starts under a number files its own.
// Guards live and die in nested order.
#pragma once

#include <bitset>
#include <initializer_list>

#include "../../tests/support/Testunitymgr.h"
#include "Automaticobject.h"

namespace benchsupport {

class TRegistrations {
public:
    explicit TRegistrations(std::initializer_list<TBasicClass> standIns = {}) : m_StandIns(standIns) {
        for (int cls = 0; cls < Classes; ++cls)
            m_FiledBefore[cls] = TAutomaticObject::IsAutomatizationInited(static_cast<TBasicClass>(cls));
    }
    ~TRegistrations() {
        for (int cls = 0; cls < Classes; ++cls)
            if (!m_FiledBefore[cls] && TAutomaticObject::IsAutomatizationInited(static_cast<TBasicClass>(cls)))
                TAutomaticObject::ResetList(static_cast<TBasicClass>(cls));
    }
    TRegistrations(const TRegistrations&) = delete;
    TRegistrations& operator=(const TRegistrations&) = delete;

private:
    static constexpr int Classes = 256;
    ScopedClassLists m_StandIns;
    std::bitset<Classes> m_FiledBefore;
};

} // namespace benchsupport
