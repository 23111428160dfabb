// A number expressed in a physical unit: a value and a reference to a unit object (class 2).
// It is the value of reflective properties of data type 18.
//
// Text forms:
//   storage  "<unit id>||<value with 8 decimals>"   e.g. 3||1500.00000000 (read back by FromString)
//   display  "<value, 6 significant digits> [<unit code>]"   e.g. 1500 [EUR]
// Both are written with "." as the decimal point whatever the process locale, and have no
// length limit.
#pragma once

#include <cstdint>
#include <string>

#include "Smartobject.h"

class TPhysicalProperty {
public:
    static constexpr double EmptyValue = -999999999.0;

    // Empty quantity: value -999999999.0, unit 0.
    TPhysicalProperty();
    // Throws Exception "Unidad inválida [<unit>]" when the unit manager does not know the unit.
    TPhysicalProperty(int32_t unit, double value);
    // Reads the storage form; a text that cannot be read leaves the empty quantity.
    explicit TPhysicalProperty(const std::string& text);
    TPhysicalProperty(const TPhysicalProperty& other);
    // Same as CopyFrom.
    TPhysicalProperty& operator=(const TPhysicalProperty& other);
    ~TPhysicalProperty();

    // Reads the storage form; true when unit and value were both read. Otherwise nothing
    // changes. Never throws.
    bool FromString(const std::string& text);
    std::string AsString() const; // storage form
    std::string AsSmartString();  // display form ("<N/A>" for a unit that cannot be loaded)

    double GetValue() const { return m_Value; }
    void SetValue(const double& value) { m_Value = value; }
    int32_t GetUnity() const { return m_Unity.GetRef(); }
    // Releases the previous unit, takes the new identifier and loads the unit.
    void SetUnity(const int32_t& unit);
    // The stored number; no conversion between units is made.
    double GetValueUnity() const { return m_Value; }
    double GetValueUnity(int32_t /*unit*/) const { return m_Value; }

    // Takes the other's value and unit; null changes nothing. Loading a positive unit that
    // does not exist throws the reference error.
    void CopyFrom(const TPhysicalProperty* other);
    // Same unit identifier and exactly the same value.
    bool Compare(const TPhysicalProperty& other) const;
    // Value 0.0; the unit is kept.
    void Clear() { m_Value = 0.0; }

    const SmartObject& GetUnityRef() const { return m_Unity; }

private:
    double m_Value = EmptyValue;
    SmartObject m_Unity;
};
