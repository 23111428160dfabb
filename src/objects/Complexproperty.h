// Typed values: a value that carries its own data type, a label and a tag (TComplexProperty),
// and the signed reference of a multiple-reference property (TSmartRef).
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "Automaticobject.h"

// A reference to a classification node (negative number: node |n|, class 5) or to a simple
// catalogue entry (zero or positive: class 11).
class TSmartRef {
public:
    TSmartRef() = default;
    TSmartRef(int32_t ref) : m_Ref(ref), m_Negative(ref < 0) {}
    TSmartRef& operator=(int32_t ref) {
        m_Ref = ref;
        m_Negative = ref < 0;
        return *this;
    }

    int32_t Value() const { return m_Ref; } // the signed reference number
    bool IsNegative() const { return m_Negative; }
    // The absolute value of the number.
    int32_t GetRef() const { return static_cast<int32_t>(m_Ref < 0 ? -static_cast<int64_t>(m_Ref) : m_Ref); }

    // The flag always follows the number, so only the numbers are compared.
    bool operator==(const TSmartRef& other) const { return m_Ref == other.m_Ref; }

private:
    int32_t m_Ref = 0;
    bool m_Negative = false;
};

// A free-standing typed value; reflective object of class 4 (TYPE, DATA, OBJECTLABEL, TAG).
// The value is set exactly while the tag is above -99999.
class TComplexProperty : public TAutomaticObject {
public:
    static constexpr int32_t NotSetTag = -99999;

    explicit TComplexProperty(TEnumUserTypes type = utString);
    TComplexProperty(TEnumUserTypes type, const std::string& text);
    TComplexProperty(TEnumUserTypes type, int32_t value);
    TComplexProperty(TEnumUserTypes type, double value);
    TComplexProperty(TEnumUserTypes type, const TDateTime& value);
    TComplexProperty(const TComplexProperty& other) = default;
    TComplexProperty& operator=(const TComplexProperty& other) = default;
    ~TComplexProperty() override;

    std::string ObjectLabel() const override;
    virtual TBasicClass GetClass() const;
    // Takes type, label and tag of `other`, then its data through the data text; true.
    virtual bool CopyFrom(const TComplexProperty& other);
    using TAutomaticObject::Compare;
    // Same type, label, tag and data text.
    bool Compare(const TComplexProperty& other) const;

    // Changing the type drops the data and leaves the value unset with the default label.
    void SetType(const short& type);
    TEnumUserTypes GetType() const { return m_Type; }

    void SetString(const std::string& text);
    void Set(int32_t value) { iSet(value); }
    void Set(double value) { iSet(value); }
    void Set(const TDateTime& value) { iSet(value); }
    void Set(const TObjectRefList& values) { iSet(values); }

    std::string AsString() const;                          // data text (XML, database, copies)
    std::string AsSmartString(short timeFormat = 0) const; // display text; the format has no effect
    double AsDouble() const; // raises EConvertError for a text that is no number
    int32_t AsLong() const;
    TObjectRefList AsRefList() const;
    bool IsNumber() const; // data types 3, 4 and 5
    bool IsSet() const { return m_Tag > NotSetTag; }

    void SetLabel(const std::string& label) { m_Label = label; }
    int32_t GetTag() const { return m_Tag; }
    void SetTag(const int32_t& tag) { m_Tag = tag; }

protected:
    void iStartAutomatization() override;

    // Setters by source value; every error leaves data and tag as they were.
    void iSet(const std::string& text);
    void iSet(int32_t value);
    void iSet(double value);
    void iSet(const TDateTime& value);
    void iSet(const TObjectRefList& values);

private:
    using TStorage = std::variant<bool, int16_t, int32_t, double, TDateTime, TDuration, TSmartRef, TFecha,
                                  TObjectRefList, std::vector<std::string>, std::string>;
    void iInitData();
    static TStorage iEmptyStorage(TEnumUserTypes type);

    std::string m_Label;
    TEnumUserTypes m_Type;
    TStorage m_Data;
    int32_t m_Tag = NotSetTag;
};
