// Physical units (class 2): second, hour, day, euro ... Each unit belongs to a family (a
// classification node under node 2); each family has a base unit, and every other unit of the
// family names that base (BASE) and its conversion factor toward it (FACTOR): a value in the
// unit times FACTOR is the value in the base unit, so "h" has 3600 and "día" 86400 over "s".
// A complex unit (TYPEX 1) is the quotient of two units, m/s say, and belongs to a complex
// family.
//
// BASE and FAMILY hold identifiers only (0 for none); the referenced objects are loaded on
// demand through their managers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Basicobject.h"

enum TUnityType : int8_t { utySimple = 0, utyCompleja = 1 };

// The low byte of the value: 0 "Simple", 1 "Compleja", anything else "<N/A>". Never translated.
std::string GetUnityTypeAsStr(short value);

class TUnity : public TBasicObject {
public:
    // Reset: not base, simple, no base unit, no family, factor 0.
    TUnity();

    TAutomaticObject* InstanceOf() override;
    TBasicClass GetClass() const override { return bcUnidadFisica; }
    // The validity rules, in order; the first that fails pushes its (translated) message and
    // answers false:
    //   1 a base unit names no base unit;
    //   2 a base unit has the factor 1.0 exactly;
    //   3 the factor is at least 1e-07;
    //   4 a unit that is not a base names its base unit;
    //   5 a unit that is not a base belongs to a family;
    //   6 (simple units that are not a base) its base unit is found and is a base unit;
    //   7 (same units) its family is its base unit's family.
    // The base unit is looked for among the units being saved with this one (TUnitBatch),
    // then through the unit manager; a base that is nowhere to be found fails rule 6.
    bool AutoControl() override;

    bool GetIsBase() const { return m_IsBase; }
    void SetIsBase(const bool& isBase) { m_IsBase = isBase; }
    std::string GetIsBaseStr() const;
    short GetType() const { return m_Type; }
    void SetType(const short& type) { m_Type = static_cast<int8_t>(type); }
    std::string GetTypeStr() const;
    int32_t GetBase() const { return m_Base; }
    void SetBase(const int32_t& id) { m_Base = id; }
    // The base unit's code, "<N/A>" when it cannot be loaded (none included).
    std::string GetBaseName() const;
    int32_t GetFamily() const { return m_Family; }
    void SetFamily(const int32_t& id) { m_Family = id; }
    // The family node's code, "<N/A>" when it cannot be loaded (none included).
    std::string GetFamilyName() const;
    double GetFactor() const { return m_Factor; }
    void SetFactor(const double& factor) { m_Factor = factor; }

protected:
    // Registers the base properties, then ISBASE, TYPEX, BASE, FAMILY and FACTOR under class 2,
    // once.
    void iStartAutomatization() override;

private:
    bool m_IsBase = false;
    int8_t m_Type = utySimple;
    int32_t m_Base = 0;
    int32_t m_Family = 0;
    double m_Factor = 0.0;
};

// The units being saved together on this thread, while it lives: their rows are not stored
// yet, so the validity check of a unit finds its base unit among them. Scopes nest; the list is
// the caller's and must outlive the scope.
class TUnitBatch {
public:
    explicit TUnitBatch(const std::vector<TBasicObject*>& units);
    ~TUnitBatch();
    TUnitBatch(const TUnitBatch&) = delete;
    TUnitBatch& operator=(const TUnitBatch&) = delete;

    // The unit with that identifier in the batches of this thread, innermost first; null when none.
    static const TUnity* Find(int32_t id);

private:
    const std::vector<TBasicObject*>* m_Units;
    const TUnitBatch* m_Outer;
};
