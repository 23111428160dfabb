// Reflective sample classes for the XML stream tests: one property of every data type the
// stream supports, a nested object, and a class holding the two unsupported data types.
#pragma once

#include <string>
#include <vector>

#include "Automaticobject.h"
#include "Complexproperty.h"
#include "Physicalproperty.h"
#include "Smartobject.h"

namespace xmlsample {

// Property lists are kept per class number, so these must differ from each other and from other
// test classes in the same program, such as 203 to 208 in test_sqltexts.cpp.
constexpr TBasicClass InnerClass = static_cast<TBasicClass>(240);
constexpr TBasicClass SampleClass = static_cast<TBasicClass>(241);
constexpr TBasicClass UnsupportedClass = static_cast<TBasicClass>(242);
constexpr TBasicClass EmptyClass = static_cast<TBasicClass>(243);

// Nested object of data type 16: A (long) and B (text).
class TInner : public TAutomaticObject {
public:
    // Building any TInner is enough to register InnerClass; later ones find it already registered.
    TInner() { StartAutomatization(); }
    // Lets an object serve as the prototype for a read. The caller owns the new object.
    TAutomaticObject* InstanceOf() override { return new TInner; }
    std::string ClassName() const override { return "TInner"; }

    int32_t GetA() const { return m_A; }
    void SetA(const int32_t& v) { m_A = v; }
    std::string GetB() const { return m_B; }
    void SetB(const std::string& v) { m_B = v; }

    int32_t m_A = 0;
    std::string m_B;

protected:
    void iStartAutomatization() override {
        if (IsAutomatizationInited(InnerClass)) return;
        // Neither property gets a label, a description or the browser flag, in contrast to
        // TSample, so description lists show the plain name as ALIAS.
        AddAutomaticProperty(InnerClass,
                             new AutomaticProperty<int32_t>(utLong, "A", &TInner::GetA, &TInner::SetA));
        AddAutomaticProperty(InnerClass,
                             new AutomaticProperty<std::string>(utString, "B", &TInner::GetB, &TInner::SetB));
    }
};

// One property per supported data type, in data type order; browser flag on every one.
class TSample : public TAutomaticObject {
public:
    TSample() : m_Complex(utMoneda) {
        // The temporary is there for its registration, which stays after the object is gone, so
        // the class of m_Complex is registered before TSample registers itself. TInner needs no
        // such line: m_Nested registers it in its own constructor, before this body runs.
        TComplexProperty().StartAutomatization();
        StartAutomatization();
    }
    TAutomaticObject* InstanceOf() override { return new TSample; }
    std::string ClassName() const override { return "TSample"; }

// Makes a public field with its default and the getter and setter in the form AutomaticProperty
// takes. SAMPLE_FIELD(short, Enum, 0) gives m_Enum, GetEnum() and SetEnum(). The type argument
// must not contain a bare comma, which would split it in two.
#define SAMPLE_FIELD(T, Name, init)                                                                          \
    T m_##Name = init;                                                                                       \
    T Get##Name() const {                                                                                    \
        return m_##Name;                                                                                     \
    }                                                                                                        \
    void Set##Name(const T& v) {                                                                             \
        m_##Name = v;                                                                                        \
    }
    // One C++ type serves several data types: short for SHORT and ENUM, int32_t for LONG, REF and
    // NODE, and TDateTime for DATETIME, DATE and TIME. Only the data type given at registration
    // tells them apart.
    SAMPLE_FIELD(bool, Bool, false)
    SAMPLE_FIELD(short, Short, 0)
    SAMPLE_FIELD(short, Enum, 0)
    SAMPLE_FIELD(int, Int, 0)
    SAMPLE_FIELD(int32_t, Long, 0)
    SAMPLE_FIELD(double, Double, 0.0)
    SAMPLE_FIELD(double, Money, 0.0)
    SAMPLE_FIELD(TDateTime, DateTime, TDateTime(0.0))
    SAMPLE_FIELD(TDateTime, Date, TDateTime(0.0))
    SAMPLE_FIELD(TDateTime, Time, TDateTime(0.0))
    SAMPLE_FIELD(TDuration, Duration, TDuration())
    SAMPLE_FIELD(int32_t, Ref, 0)
    SAMPLE_FIELD(TSmartRef, SmartRef, TSmartRef())
    SAMPLE_FIELD(int32_t, Node, 0)
    SAMPLE_FIELD(std::string, Text, "")
    SAMPLE_FIELD(std::string, Memo, "")
    SAMPLE_FIELD(TFecha, Fecha, TFecha())
    SAMPLE_FIELD(TObjectRefList, Ids, {})
    SAMPLE_FIELD(std::vector<std::string>, Strings, {})
    SAMPLE_FIELD(uint32_t, Color, 0)
#undef SAMPLE_FIELD

    TInner m_Nested;
    TComplexProperty m_Complex;
    TPhysicalProperty m_Physical;
    // Like the other two pointer getters, gives the address of a member that the sample keeps, so
    // a caller must not delete it.
    TAutomaticObject* GetNested() {
        return &m_Nested;
    }
    void SetNested(TAutomaticObject*& v) {
        // Copies the InnerClass properties, A and B, into the member. The pointer is not kept, so
        // the object passed in stays with its owner.
        m_Nested.iCopy(InnerClass, v);
    }
    TComplexProperty* GetComplex() {
        return &m_Complex;
    }
    void SetComplex(TComplexProperty*& v) {
        m_Complex.CopyFrom(*v);
    }
    TPhysicalProperty* GetPhysical() {
        return &m_Physical;
    }
    void SetPhysical(TPhysicalProperty*& v) {
        m_Physical.CopyFrom(v);
    }

protected:
    void iStartAutomatization() override {
        if (IsAutomatizationInited(SampleClass)) return;
        // Completes each property before handing it over: BOOL gets the label "L_BOOL" and the
        // description "Descripción de BOOL", which the browser list test expects in its header.
        // The lambda captures nothing, as AddAutomaticProperty() is called without an object.
        auto add = [](AutomaticPropertyBase* p) {
            p->m_Label = "L_" + p->m_Name;
            p->m_Description = "Descripción de " + p->m_Name;
            // Marks the property as a browser column, so the browser list covers every data type
            // here.
            p->m_Flags << opBrowser;
            AddAutomaticProperty(SampleClass, p);
        };
        using S = TSample;
        // The order of these calls sets the column order in the XML. The browser list test depends
        // on BOOL being the first.
        add(new AutomaticProperty<bool>(utBoolean, "BOOL", &S::GetBool, &S::SetBool));
        add(new AutomaticProperty<short>(utShort, "SHORT", &S::GetShort, &S::SetShort));
        add(new AutomaticProperty<short>(utEnumerado, "ENUM", &S::GetEnum, &S::SetEnum));
        add(new AutomaticProperty<int>(utInteger, "INT", &S::GetInt, &S::SetInt));
        add(new AutomaticProperty<int32_t>(utLong, "LONG", &S::GetLong, &S::SetLong));
        add(new AutomaticProperty<double>(utDouble, "DOUBLE", &S::GetDouble, &S::SetDouble));
        add(new AutomaticProperty<double>(utMoneda, "MONEY", &S::GetMoney, &S::SetMoney));
        add(new AutomaticProperty<TDateTime>(utFechaHora, "DATETIME", &S::GetDateTime, &S::SetDateTime));
        add(new AutomaticProperty<TDateTime>(utFecha, "DATE", &S::GetDate, &S::SetDate));
        add(new AutomaticProperty<TDateTime>(utHora, "TIME", &S::GetTime, &S::SetTime));
        add(new AutomaticProperty<TDuration>(utDuracion, "DURATION", &S::GetDuration, &S::SetDuration));
        add(new AutomaticProperty<int32_t>(utReferencia, "REF", &S::GetRef, &S::SetRef));
        add(new AutomaticProperty<TSmartRef>(utReferenciaMultiple, "SMARTREF", &S::GetSmartRef,
                                             &S::SetSmartRef));
        add(new AutomaticProperty<int32_t>(utNodoClasificacion, "NODE", &S::GetNode, &S::SetNode));
        add(new AutomaticProperty<std::string>(utString, "TEXT", &S::GetText, &S::SetText));
        add(new AutomaticProperty<std::string>(utStringMemo, "MEMO", &S::GetMemo, &S::SetMemo));
        auto* nested = new AutomaticProperty<TAutomaticObject*>(utReferenciaObjeto, "NESTED", &S::GetNested,
                                                                &S::SetNested);
        add(nested);
        // The C++ type is only the base class pointer, so the class number has to say which
        // property list describes the nested object. Setting it after add() works because the list
        // holds this same property.
        nested->m_Class = InnerClass;
        add(new AutomaticProperty<TComplexProperty*>(utPropiedadCompleja, "COMPLEX", &S::GetComplex,
                                                     &S::SetComplex));
        add(new AutomaticProperty<TPhysicalProperty*>(utPropiedadFisica, "PHYSICAL", &S::GetPhysical,
                                                      &S::SetPhysical));
        add(new AutomaticProperty<TFecha>(utTFecha, "FECHA", &S::GetFecha, &S::SetFecha));
        add(new AutomaticProperty<TObjectRefList>(utListaIDs, "IDS", &S::GetIds, &S::SetIds));
        add(new AutomaticProperty<std::vector<std::string>>(utListaStrings, "STRINGS", &S::GetStrings,
                                                            &S::SetStrings));
        add(new AutomaticProperty<uint32_t>(utColor, "COLOR", &S::GetColor, &S::SetColor));
    }
};

// A sample with a value in every property.
inline void Fill(TSample& s) {
    // Each value below differs from the default of a new TSample, so a property lost on the way
    // through XML shows up as a difference.
    s.m_Bool = true;
    s.m_Short = -1234;
    s.m_Enum = 3;
    s.m_Int = 123456;
    // Needs a full 32-bit signed integer; a 16-bit step on the way would change it.
    s.m_Long = -2000000000;
    s.m_Double = 3.25;
    s.m_Money = 1234.5;
    s.m_DateTime = EncodeDateTime(2026, 12, 13, 8, 30, 15, 0);
    s.m_Date = EncodeDate(2026, 2, 28);
    s.m_Time = EncodeTime(23, 59, 58, 0);
    s.m_Duration = TDuration(3600);
    s.m_Ref = 77;
    s.m_SmartRef = TSmartRef(-7);
    s.m_Node = 5;
    // Holds the characters that XML treats as markup or quotes, and a letter outside ASCII to test
    // the encoding.
    s.m_Text = "Año <&> \"comillas\" 'x'";
    // The line break matters for in-line rows: an XML parser turns a bare one inside an attribute
    // into a space, so it survives only if written as a character reference.
    s.m_Memo = "línea 1\nlínea 2";
    s.m_Nested.m_A = 42;
    s.m_Nested.m_B = "interior";
    // Has one decimal more than the money type keeps in the XML, where it is read back as 2.57.
    s.m_Complex.SetString("2.567");
    s.m_Complex.SetLabel("PRECIO");
    // Unit reference, separator and value, the same form that AsString() gives.
    s.m_Physical.FromString("3||1500.25");
    s.m_Fecha = TFecha(int64_t(5) * 86400);
    // Includes a negative reference, so the sign has to survive inside a list too.
    s.m_Ids = {3, 8, -2};
    s.m_Strings = {"uno", "dos y tres"};
    // Its three low bytes are all different, so a swapped byte order would not go unnoticed.
    s.m_Color = 0x00FF8000;
}

// The two data types the stream does not support (20 and 22), beside a plain text.
class TUnsupported : public TAutomaticObject {
public:
    TUnsupported() { StartAutomatization(); }
    TAutomaticObject* InstanceOf() override { return new TUnsupported; }

    std::string GetCode() const { return m_Code; }
    void SetCode(const std::string& v) { m_Code = v; }
    // SMART and DOUBLES have no field behind them: the getters return fixed values and the setters
    // ignore theirs, since only the data types matter to the tests.
    SmartObject GetSmart() const { return SmartObject(); }
    void SetSmart(const SmartObject&) {}
    std::vector<double> GetDoubles() const { return {1.5}; }
    void SetDoubles(const std::vector<double>&) {}
    std::string m_Code = "X";

protected:
    void iStartAutomatization() override {
        if (IsAutomatizationInited(UnsupportedClass)) return;
        using U = TUnsupported;
        AddAutomaticProperty(UnsupportedClass,
                             new AutomaticProperty<std::string>(utString, "CODEX", &U::GetCode, &U::SetCode));
        auto* smart = new AutomaticProperty<SmartObject>(utSmartID, "SMART", &U::GetSmart, &U::SetSmart);
        smart->m_Label = "Referencia";
        // SMART is the only property here with the browser flag, so it is the one that a write
        // limited to browser columns runs into.
        smart->m_Flags << opBrowser;
        AddAutomaticProperty(UnsupportedClass, smart);
        // Has no browser flag, so it counts for the description list and not as a browser column.
        AddAutomaticProperty(UnsupportedClass,
                             new AutomaticProperty<std::vector<double>>(utListaDoubles, "DOUBLES",
                                                                        &U::GetDoubles, &U::SetDoubles));
    }
};

// A class with no property at all.
class TEmpty : public TAutomaticObject {
public:
    // There is no constructor that starts the registration, because there is nothing to register.
    TAutomaticObject* InstanceOf() override { return new TEmpty; }

protected:
    // With no property, an object of this class is written as an empty DESCRIPTIONS element and
    // one empty ROW.
    void iStartAutomatization() override {}
};

} // namespace xmlsample
