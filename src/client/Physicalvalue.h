// What the physical value dialog offers and answers, without a window: the units of the given
// unit's family sorted by code, the reading of the typed number and whether the user changed the
// value or the unit.
//
// Threads: main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TUnitChoice {
    std::string Code;
    int32_t Id = 0;
};

class TPhysicalValueEntry {
public:
    // Every cached unit of the unit's family, sorted by code (none without a unit manager or for
    // a unit that is not cached).
    static std::vector<TUnitChoice> UnitChoices(int32_t unit);
    // The value as the dialog shows it.
    static std::string ValueText(double value);
    // The typed text read as a number; false when it is not one.
    static bool ReadValue(const std::string& text, double& value);
    // Equal within the platform's default tolerance for doubles.
    static bool SameValue(double a, double b);
    // Whether the accepted value or unit differs from the given ones; a choice of no unit
    // (-1 or an empty list) keeps the unit given.
    static bool Changed(double oldValue, int32_t oldUnit, double& newValue, int32_t& newUnit);
};
