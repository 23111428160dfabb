/*
 * Answers the dialog's questions with static functions that keep no state: UnitChoices reads the
 * unit manager, while the others convert and compare the numbers and units passed in.
 */
#include "Physicalvalue.h"

#include <algorithm>
#include <cmath>

#include "Sysutils.h"
#include "Unitymgrc.h"

std::vector<TUnitChoice> TPhysicalValueEntry::UnitChoices(int32_t unit) {
    std::vector<TUnitChoice> choices;
    if (!UnityMgrC) return choices;
    const int32_t family = UnityMgrC->GetFamily(unit);
    if (family == 0) {
        // A unit outside every family (or not cached) is offered alone when it is known.
        if (TBasicObject* own = UnityMgrC->GetObjectA(unit, false)) {
            choices.push_back({own->GetCode(), unit});
            // The choice holds its own copy of the code, so the object can be let go.
            UnityMgrC->UnloadObject(unit, false);
        }
        return choices;
    }
    TBasicObjectList units;
    UnityMgrC->GetObjectsF(family, units);
    for (TBasicObject* u : units) choices.push_back({u->GetCode(), u->GetRef()});
    std::stable_sort(choices.begin(), choices.end(),
                     [](const TUnitChoice& a, const TUnitChoice& b) { return a.Code < b.Code; });
    return choices;
}

std::string TPhysicalValueEntry::ValueText(double value) {
    return FloatToStr(value);
}

bool TPhysicalValueEntry::ReadValue(const std::string& text, double& value) {
    double read = 0;
    // Infinities and NaN are refused too, and `value` is left as it was.
    if (!TryStrToFloat(text, read) || !std::isfinite(read)) return false;
    value = read;
    return true;
}

bool TPhysicalValueEntry::SameValue(double a, double b) {
    constexpr double resolution = 1e-12;
    // The tolerance grows with the smaller magnitude but is at least 1e-12: for 1000 and 2000 it
    // is 1e-9.
    const double epsilon = std::max(std::min(std::fabs(a), std::fabs(b)) * resolution, resolution);
    return a > b ? a - b <= epsilon : b - a <= epsilon;
}

bool TPhysicalValueEntry::Changed(double oldValue, int32_t oldUnit, double& newValue, int32_t& newUnit) {
    // Written back, so the caller also receives the unit kept.
    if (newUnit <= 0) newUnit = oldUnit;
    return newUnit != oldUnit || !SameValue(oldValue, newValue);
}
