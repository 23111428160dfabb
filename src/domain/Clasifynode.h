// A node of the organisation's classification tree (class 5), also used as a family of physical
// units. Each node names its parent (OWNER, 0 for none), the object classes it accepts
// (ALLOWEDCLASS), whether the tree editors may change it (ISFIXED) and a key/value text
// (PROPERTIES) holding further settings: the unit-family keys IS_COMPLEX, NUMERATOR and
// DENOMINATOR, and the structure key PRESENCIA_MINIMA.
//
// Node 1 is the master node and node n, for n from 2 to 29, the root node of object class n;
// nodes made by users and by other managers (unit families) take identifiers from 30 on.
//
// The allowed-class set has a long form shared with the users' permissions: ClassSetToLong and
// LongToClassSet.
#pragma once

#include <cstdint>
#include <string>

#include "Basicobject.h"

// A small set of the integers Low..High (at most 0..31); values outside are ignored.
template <int Low, int High> class TSmallSet {
    static_assert(0 <= Low && Low <= High && High <= 31);

public:
    bool Contains(int value) const { return InRange(value) && (m_Bits & Bit(value)) != 0; }
    void Include(int value) {
        if (InRange(value)) m_Bits |= Bit(value);
    }
    void Exclude(int value) {
        if (InRange(value)) m_Bits &= ~Bit(value);
    }
    void Clear() { m_Bits = 0; }
    bool Empty() const { return m_Bits == 0; }
    bool operator==(const TSmallSet&) const = default;

private:
    static bool InRange(int value) { return value >= Low && value <= High; }
    static uint32_t Bit(int value) { return uint32_t(1) << value; }
    uint32_t m_Bits = 0;
};

// A set of object class numbers 1 to 30.
using TClassSet = TSmallSet<1, 30>;

// The long form of a class set: bit c set for each class c of the set (bits 0 and 31 never).
int32_t ClassSetToLong(const TClassSet& classes);
// Empties the set, then includes every class c from 1 to 30 whose bit c is set.
void LongToClassSet(TClassSet& classes, int32_t value);

// The edit marks of a node, set by the tree editors and consumed by the reload of the
// classification manager; never stored, never copied.
enum TNodeState : uint8_t {
    nsNew = 0,     // added by an editor, not stored yet
    nsChanged = 1, // code, parent or description edited, objects pasted in or taken out
    nsDeleted = 2  // a stored node deleted in an editor (its ACTIVITY is 2 as well)
};
using TNodeStates = TSmallSet<nsNew, nsDeleted>;

class TClasifyNode : public TBasicObject {
public:
    // Not fixed, no parent, no allowed class, PROPERTIES " " (one blank), no edit marks.
    TClasifyNode();
    // Copies every field but the edit marks.
    TClasifyNode(const TClasifyNode& other);
    // Copies every write property and the state (TBasicObject assignment); marks untouched.
    TClasifyNode& operator=(const TClasifyNode& other);
    ~TClasifyNode() override;

    TAutomaticObject* InstanceOf() override;
    TBasicClass GetClass() const override { return bcClasificacion; }
    // A complex family needs a numerator other than its denominator: otherwise pushes
    // "ERR - Las familias numerador y denominador deben ser diferentes" and answers false.
    bool AutoControl() override;

    bool GetIsFixed() const { return m_IsFixed; }
    void SetIsFixed(const bool& fixed) { m_IsFixed = fixed; }
    std::string GetIsFixedStr() const;

    int32_t GetOwner() const { return m_Owner; }
    void SetOwner(const int32_t& owner) { m_Owner = owner; }
    // The parent's code, "<N/A>" when it cannot be loaded (no parent included).
    std::string GetOwnerCode() const;

    int32_t GetAllowedClass() const { return ClassSetToLong(m_AllowedClass); }
    void SetAllowedClass(const int32_t& value) { LongToClassSet(m_AllowedClass, value); }
    // True for a class of the set, and always for class 1.
    bool IsAllowedClass(TBasicClass cls) const;
    // "<" + the plural names of the allowed classes 2..29 joined by "," + ">"; "<N/A>" for none.
    std::string GetAllowedClassStr() const;

    std::string GetProperties() const { return m_Properties; }
    void SetProperties(const std::string& text) { m_Properties = text; }
    // The key/value text: lines "key=value", keys compared without regard to case, the first
    // matching line counts. Writing an empty value removes the line; the text is rebuilt with
    // CR LF after every line.
    std::string GetPropertyValue(const std::string& key) const;
    void SetPropertyValue(const std::string& key, const std::string& value);

    // Unit-family settings kept in PROPERTIES (values that are not numbers read as 0).
    bool GetIsComplex() const;
    void SetIsComplex(const bool& complex);
    std::string GetIsComplexStr() const;
    int32_t GetNumerator() const;
    void SetNumerator(const int32_t& id);
    int32_t GetDenominator() const;
    void SetDenominator(const int32_t& id);
    // The code of the numerator (denominator) node, "<N/A>" when it cannot be loaded.
    std::string GetNumeratorName() const;
    std::string GetDenominatorName() const;

    // The edit marks.
    TNodeStates m_NodeState;

protected:
    // Registers the base properties and ISFIXED, OWNER, ALLOWEDCLASS, PROPERTIES, ISCOMPLEX,
    // NUMERATOR and DENOMINATOR under class 5, once.
    void iStartAutomatization() override;

private:
    int32_t iGetNumber(const std::string& key) const;

    bool m_IsFixed = false;
    int32_t m_Owner = 0;
    TClassSet m_AllowedClass;
    std::string m_Properties;
};
