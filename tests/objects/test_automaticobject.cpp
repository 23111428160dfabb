// Property descriptors, the per-class lists and the generic operations of reflective objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "Automaticobject.h"
#include "Basicobject.h"
#include "Complexproperty.h"
#include "Rutinasnumbers.h"
#include "Testproperties.h"

namespace {

// Descriptors are filed per class number, not per C++ type, so each test class here takes a number
// of its own. Two classes sharing one would find each other's properties, which is what the tests
// of kOwned further down do on purpose.
const TBasicClass kAllTypes = static_cast<TBasicClass>(100);
const TBasicClass kNested = static_cast<TBasicClass>(101);
const TBasicClass kBad = static_cast<TBasicClass>(102);
const TBasicClass kPhys = static_cast<TBasicClass>(103);
const TBasicClass kFlags = static_cast<TBasicClass>(104);
const TBasicClass kPair = static_cast<TBasicClass>(105);
const TBasicClass kEmpty = static_cast<TBasicClass>(106);
const TBasicClass kThreaded = static_cast<TBasicClass>(107);

// A nested reflective object with one property.
class TNested : public TAutomaticObject {
public:
    // The virtual iStartAutomatization called from here is the one of TNested, even when a derived
    // object is being built, because the derived part does not exist yet. A derived class with
    // properties of its own would have to start them itself.
    TNested() { StartAutomatization(); }
    int32_t m_N = 0;
    int32_t GetN() const { return m_N; }
    void SetN(const int32_t& n) { m_N = n; }

protected:
    void iStartAutomatization() override {
        // The list belongs to the class number and outlives the object. Without this guard each
        // new object would file another N.
        if (IsAutomatizationInited(kNested)) return;
        AddAutomaticProperty(kNested,
                             new AutomaticProperty<int32_t>(utLong, "N", &TNested::GetN, &TNested::SetN));
    }
};

// Names one value for the list of choices: limits 0 to 2 give valor 0, valor 1 and valor 2. The
// display getter GetEnumText writes E2 for the same value, so a test can tell which of the two was
// used.
std::string EnumText(short v) {
    return "valor " + std::to_string(v);
}

// An entity with a property of every data type that the generic operations build in.
class TAllTypes : public TBasicObject {
public:
    TAllTypes() {
        // Reset works through the filed descriptors, so they must exist first. It also replaces
        // initial values below that are not the empty ones: the colour starts as 0 and ends as
        // white.
        StartAutomatization();
        Reset();
    }
    // The nested object has a single owner, so values pass between objects by CopyFrom or iCopy,
    // which go through the properties.
    TAllTypes(const TAllTypes&) = delete;
    TBasicClass GetClass() const override { return kAllTypes; }

    bool m_Bool = false;
    short m_Short = 0;
    short m_Enum = 0;
    TBasicClass m_Cls = bcPlaza;
    int32_t m_Int = 0;
    int32_t m_Long = 0;
    double m_Double = 0;
    double m_Money = 0;
    TDateTime m_DateTime, m_Date, m_Time;
    TDuration m_Duration;
    int32_t m_Ref = 0;
    TSmartRef m_SmartRef;
    int32_t m_Node = 0;
    std::string m_Str, m_Memo;
    // The object stays the same for the owner's whole life; setters and copies change its content,
    // and the tests check that its address does not move.
    std::unique_ptr<TNested> m_Nested = std::make_unique<TNested>();
    TComplexProperty m_Complex{utString};
    TFecha m_Fecha;
    TObjectRefList m_Ids;
    std::vector<std::string> m_Texts;
    uint32_t m_Color = 0;

    bool GetBool() const { return m_Bool; }
    void SetBool(const bool& v) { m_Bool = v; }
    short GetShort() const { return m_Short; }
    void SetShort(const short& v) { m_Short = v; }
    short GetEnum() const { return m_Enum; }
    void SetEnum(const short& v) { m_Enum = v; }
    std::string GetEnumText() const { return "E" + std::to_string(m_Enum); }
    TBasicClass GetCls() const { return m_Cls; }
    void SetCls(const TBasicClass& v) { m_Cls = v; }
    int32_t GetInt() const { return m_Int; }
    void SetInt(const int32_t& v) { m_Int = v; }
    // The setter does not call this check itself. It is given to the descriptor, which applies it
    // to values arriving through SetProperty or a copy; a direct write to m_Int goes past it.
    bool ValidInt(const int32_t& v) const { return v >= 0; }
    int32_t GetLong() const { return m_Long; }
    void SetLong(const int32_t& v) { m_Long = v; }
    double GetDouble() const { return m_Double; }
    void SetDouble(const double& v) { m_Double = v; }
    double GetMoney() const { return m_Money; }
    void SetMoney(const double& v) { m_Money = v; }
    TDateTime GetDateTime() const { return m_DateTime; }
    void SetDateTime(const TDateTime& v) { m_DateTime = v; }
    TDateTime GetDate() const { return m_Date; }
    void SetDate(const TDateTime& v) { m_Date = v; }
    TDateTime GetTime() const { return m_Time; }
    void SetTime(const TDateTime& v) { m_Time = v; }
    TDuration GetDuration() const { return m_Duration; }
    void SetDuration(const TDuration& v) { m_Duration = v; }
    int32_t GetRefId() const { return m_Ref; }
    void SetRefId(const int32_t& v) { m_Ref = v; }
    TSmartRef GetSmartRef() const { return m_SmartRef; }
    void SetSmartRef(const TSmartRef& v) { m_SmartRef = v; }
    int32_t GetNode() const { return m_Node; }
    void SetNode(const int32_t& v) { m_Node = v; }
    std::string GetStr() const { return m_Str; }
    void SetStr(const std::string& v) { m_Str = v; }
    std::string GetMemo() const { return m_Memo; }
    void SetMemo(const std::string& v) { m_Memo = v; }
    TNested* GetNested() { return m_Nested.get(); }
    // The owner decides: a null pointer empties the nested object, another object is copied.
    void SetNested(TNested* const& v) {
        // The own pointer falls through both branches: a value fetched with GetNested and set back
        // must not empty the object.
        if (!v)
            m_Nested->m_N = 0;
        else if (v != m_Nested.get())
            m_Nested->m_N = v->m_N;
    }
    TComplexProperty* GetComplex() { return &m_Complex; }
    void SetComplex(TComplexProperty* const& v) {
        // Unlike SetNested, a null pointer changes nothing here, so a reset of COMPLEX cannot rely
        // on this setter. Another object is copied through its text, and its type is not taken
        // over.
        if (v && v != &m_Complex) m_Complex.SetString(v->AsString());
    }
    TFecha GetFecha() const { return m_Fecha; }
    void SetFecha(const TFecha& v) { m_Fecha = v; }
    TObjectRefList GetIds() const { return m_Ids; }
    void SetIds(const TObjectRefList& v) { m_Ids = v; }
    std::vector<std::string> GetTexts() const { return m_Texts; }
    void SetTexts(const std::vector<std::string>& v) { m_Texts = v; }
    uint32_t GetColor() const { return m_Color; }
    void SetColor(const uint32_t& v) { m_Color = v; }

    // Every property holds a value different from its empty one.
    void FillSample() {
        // This is the base property ID. The field m_Ref, set to 77 below, belongs to the separate
        // property REF.
        SetRef(3);
        SetCode("C3");
        m_Bool = true;
        m_Short = -12;
        m_Enum = 2;
        m_Cls = bcEmpleado;
        m_Int = 42;
        m_Long = -100000;
        m_Double = 3.14159265358979;
        m_Money = 1234.5;
        // The 45 seconds separate the two text forms: the plain one keeps them, the display one
        // ends at 12:30.
        m_DateTime = EncodeDateTime(2006, 1, 1, 12, 30, 45, 0);
        m_Date = EncodeDate(2006, 3, 15);
        m_Time = EncodeTime(8, 5, 9, 0);
        m_Duration = TDuration(3660);
        m_Ref = 77;
        m_SmartRef = -7;
        m_Node = 5;
        m_Str = "hola";
        m_Memo = "línea";
        m_Nested->m_N = 9;
        m_Complex.SetString("doce");
        // 432000 is five days of 86400 seconds, which counted from 30/12/1899 gives 04/01/1900
        // 00:00 in the summary.
        m_Fecha = TFecha(int64_t(432000));
        m_Ids = {1, 2, 3};
        // The empty middle item must survive the way to text and back: a;;b is three items, not
        // two.
        m_Texts = {"a", "", "b"};
        // 255 * 65536 + 128 * 256 + 64 = 16744512, the number the text forms show.
        m_Color = 0x00FF8040;
    }

protected:
    // Files the base properties and then its own under the number from GetClass. The order of the
    // calls is the order of the lists, of the object text and of the copy, so moving a line
    // changes how a stored text is read.
    void iStartAutomatization() override {
        TBasicClass cls = GetClass();
        if (IsAutomatizationInited(cls)) return;
        // After the guard, because the base files under the same number and the class would then
        // look started. Before the own properties, so that ID comes first.
        TBasicObject::iStartAutomatization();
        using T = TAllTypes;
        AddAutomaticProperty(cls, new AutomaticProperty<bool>(utBoolean, "BOOL", &T::GetBool, &T::SetBool));
        AddAutomaticProperty(cls, new AutomaticProperty<short>(utShort, "SHORT", &T::GetShort, &T::SetShort));
        // The display getter supplies the text shown for the current value, the limits supply the
        // list of choices; each can be set without the other.
        auto* en = new AutomaticProperty<short>(utEnumerado, "ENUM", &T::GetEnum, &T::SetEnum);
        en->SetGetDatoStr(&T::GetEnumText);
        en->SetEnumLimits(0, 2, EnumText);
        AddAutomaticProperty(cls, en);
        AddAutomaticProperty(cls,
                             new AutomaticProperty<TBasicClass>(utEnumerado, "CLS", &T::GetCls, &T::SetCls));
        // The fourth function is the validator. Besides checking values it marks the property as
        // required, which shows as flag 4 in the list test.
        AddAutomaticProperty(
            cls, new AutomaticProperty<int32_t>(utInteger, "INT", &T::GetInt, &T::SetInt, &T::ValidInt));
        AddAutomaticProperty(cls, new AutomaticProperty<int32_t>(utLong, "LONG", &T::GetLong, &T::SetLong));
        AddAutomaticProperty(cls,
                             new AutomaticProperty<double>(utDouble, "DOUBLE", &T::GetDouble, &T::SetDouble));
        AddAutomaticProperty(cls,
                             new AutomaticProperty<double>(utMoneda, "MONEY", &T::GetMoney, &T::SetMoney));
        AddAutomaticProperty(
            cls, new AutomaticProperty<TDateTime>(utFechaHora, "DATETIME", &T::GetDateTime, &T::SetDateTime));
        AddAutomaticProperty(cls,
                             new AutomaticProperty<TDateTime>(utFecha, "DATE", &T::GetDate, &T::SetDate));
        AddAutomaticProperty(cls, new AutomaticProperty<TDateTime>(utHora, "TIME", &T::GetTime, &T::SetTime));
        AddAutomaticProperty(
            cls, new AutomaticProperty<TDuration>(utDuracion, "DURATION", &T::GetDuration, &T::SetDuration));
        AddAutomaticProperty(cls,
                             new AutomaticProperty<int32_t>(utReferencia, "REF", &T::GetRefId, &T::SetRefId));
        AddAutomaticProperty(cls, new AutomaticProperty<TSmartRef>(utReferenciaMultiple, "SMARTREF",
                                                                   &T::GetSmartRef, &T::SetSmartRef));
        AddAutomaticProperty(
            cls, new AutomaticProperty<int32_t>(utNodoClasificacion, "NODE", &T::GetNode, &T::SetNode));
        auto* str = new AutomaticProperty<std::string>(utString, "STR", &T::GetStr, &T::SetStr);
        // Adds the browser flag to a short text, where it makes a column. MEMO and IDS below get
        // the same flag, and their data types keep them out of the columns.
        str->m_Flags << opBrowser;
        AddAutomaticProperty(cls, str);
        auto* memo = new AutomaticProperty<std::string>(utStringMemo, "MEMO", &T::GetMemo, &T::SetMemo);
        memo->m_Flags << opBrowser;
        AddAutomaticProperty(cls, memo);
        auto* nested =
            new AutomaticProperty<TNested*>(utReferenciaObjeto, "NESTED", &T::GetNested, &T::SetNested);
        // The pointer type alone does not say where the nested descriptors are filed; this number
        // leads to N, so that the text of NESTED can be N=9.
        nested->m_Class = kNested;
        AddAutomaticProperty(cls, nested);
        AddAutomaticProperty(cls, new AutomaticProperty<TComplexProperty*>(utPropiedadCompleja, "COMPLEX",
                                                                           &T::GetComplex, &T::SetComplex));
        AddAutomaticProperty(cls,
                             new AutomaticProperty<TFecha>(utTFecha, "FECHA", &T::GetFecha, &T::SetFecha));
        auto* ids = new AutomaticProperty<TObjectRefList>(utListaIDs, "IDS", &T::GetIds, &T::SetIds);
        ids->m_Flags << opBrowser;
        AddAutomaticProperty(cls, ids);
        AddAutomaticProperty(cls, new AutomaticProperty<std::vector<std::string>>(
                                      utListaStrings, "TEXTS", &T::GetTexts, &T::SetTexts));
        AddAutomaticProperty(cls,
                             new AutomaticProperty<uint32_t>(utColor, "COLOR", &T::GetColor, &T::SetColor));
    }
};

// A missing name is reported with its text, but the null pointer is still returned and callers use
// it directly. Names must be registered, and in the same case.
AutomaticPropertyBase* Prop(TBasicClass cls, const std::string& name) {
    AutomaticPropertyBase* p = TAutomaticObject::GetProperty(cls, name);
    EXPECT_NE(p, nullptr) << name;
    return p;
}

class AllTypesTest : public ::testing::Test {
protected:
    // Building these two files the class again if an earlier test emptied the lists, so a test may
    // ask for a property at once.
    TAllTypes a, b;
    AutomaticPropertyBase* P(const std::string& name) { return Prop(kAllTypes, name); }
};

// ----------------------------------------------------------------------------------------
// Registration and lists

TEST_F(AllTypesTest, ListsHoldEveryTypeInRegistrationOrderWithTheDatesLast) {
    // The 23 names stand in the order of registration in TAllTypes. The base ones frame them: five
    // before, and CREATED with LASTCHANGE after, although the base files those two before the
    // first own property.
    const std::vector<std::string> own = {"BOOL",    "SHORT",    "ENUM",     "CLS",   "INT",  "LONG",
                                          "DOUBLE",  "MONEY",    "DATETIME", "DATE",  "TIME", "DURATION",
                                          "REF",     "SMARTREF", "NODE",     "STR",   "MEMO", "NESTED",
                                          "COMPLEX", "FECHA",    "IDS",      "TEXTS", "COLOR"};
    std::vector<std::string> write = {"ID", "ACTIVITY", "CODEX", "EXTNAME", "DESCRIPTION"};
    write.insert(write.end(), own.begin(), own.end());
    write.insert(write.end(), {"CREATED", "LASTCHANGE"});
    EXPECT_EQ(Names(TAutomaticObject::GetWriteProperties(kAllTypes)), write);

    std::vector<std::string> read = write;
    // CLASS can be read but not written, so it leads the read list and is missing from the write
    // list and the object text.
    read.insert(read.begin(), "CLASS");
    EXPECT_EQ(Names(TAutomaticObject::GetReadProperties(kAllTypes)), read);

    // Long texts and ID lists never become browser columns, even with flags 3 and 7.
    EXPECT_EQ(Names(TAutomaticObject::GetBrowserProperties(kAllTypes)),
              (std::vector<std::string>{"ID", "CODEX", "EXTNAME", "DESCRIPTION", "STR", "LASTCHANGE"}));
    // The flag query looks at the flags alone, without the exclusions by data type that the column
    // list applies.
    auto withFlag3 = Names(TAutomaticObject::GetProperties(kAllTypes, opBrowser));
    EXPECT_NE(std::find(withFlag3.begin(), withFlag3.end(), "MEMO"), withFlag3.end());
    EXPECT_NE(std::find(withFlag3.begin(), withFlag3.end(), "IDS"), withFlag3.end());

    // The same function with a data type instead of a flag. DATE and TIME are also held as
    // TDateTime but have data types of their own, so they are not found.
    EXPECT_EQ(Names(TAutomaticObject::GetProperties(kAllTypes, utFechaHora)),
              (std::vector<std::string>{"DATETIME", "CREATED", "LASTCHANGE"}));
    EXPECT_EQ(Flags(P("INT")), (std::vector<int>{0, 1, 2, 4, 7, 8}));  // a validator makes it required
    EXPECT_EQ(Flags(P("ENUM")), (std::vector<int>{0, 1, 2, 5, 7, 8})); // display getter
    // Both limits are included, and the line break stands between the items, not after the last.
    EXPECT_EQ(P("ENUM")->GetTypeList(), "valor 0\r\nvalor 1\r\nvalor 2");
}

// Whole numbers and enumerations are read and written as int64_t whatever their width, so a short
// and a one-byte enumeration both accept it. A text asked of a number, or a real given to a text,
// throws instead of converting.
TEST_F(AllTypesTest, TypedAccessRefusesTheWrongValueType) {
    a.FillSample();
    EXPECT_EQ(P("CLS")->GetValue<int64_t>(&a), bcEmpleado);
    P("SHORT")->SetValue<int64_t>(&a, 7);
    EXPECT_EQ(a.m_Short, 7);
    EXPECT_THROW(P("SHORT")->GetValue<std::string>(&a), Exception);
    EXPECT_THROW(P("STR")->SetValue<double>(&a, 1.0), Exception);
}

// ----------------------------------------------------------------------------------------
// Text forms

struct TextCase {
    const char* name;
    std::string plain, display, summary;
};

TEST_F(AllTypesTest, TextFormsOfEveryType) {
    a.FillSample();
    // Taken from the class itself, so that this test checks the path through the property and not
    // the wording of a duration.
    const std::string duration = TDuration(3660).GetSmartString();
    const TFecha fecha(int64_t(432000));
    // In DOUBLE the summary keeps 13 decimals where the other forms keep 14, so the final 79 is
    // rounded to 8.
    const std::vector<TextCase> cases = {
        {"BOOL", "1", "1", "1"},
        {"SHORT", "-12", "-12", "-12"},
        {"ENUM", "2", "E2", "E2"},
        {"CLS", "14", "14", "14"},
        {"INT", "42", "42", "42"},
        {"LONG", "-100000", "-100000", "-100000"},
        {"DOUBLE", "3.14159265358979", "3.14159265358979", "3.1415926535898"},
        {"MONEY", "1234.5", "1234.5", "1234.5"},
        {"DATETIME", "01/01/2006 12:30:45", "01/01/06 12:30", "01/01/06 12:30"},
        {"DATE", "15/03/2006", "15/03/2006", "15/03/2006"},
        {"TIME", "08:05:09", "08:05", "08:05"},
        {"DURATION", "3660", duration, duration},
        {"REF", "77", "77", "77"},
        {"SMARTREF", "-7", "-7", "-7"},
        {"NODE", "5", "5", "5"},
        {"STR", "hola", "hola", "hola"},
        {"MEMO", "línea", "línea", "línea"},
        {"NESTED", "N=9", "N=9", "N=9"},
        {"COMPLEX", "doce", "doce", "doce"},
        {"FECHA", "432000", fecha.SmartString(), "04/01/1900 00:00"},
        {"IDS", "1;2;3", "1;2;3", "1;2;3"},
        {"TEXTS", "a;;b", "a;;b", "a;;b"},
        {"COLOR", "16744512", "16744512", "16744512"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(a.GetAsString(P(c.name), false), c.plain);
        EXPECT_EQ(a.GetSmartString(P(c.name)), c.display);
    }
    std::string full = TAutomaticObject::AsSmartString(kAllTypes, &a, false);
    for (const TextCase& c : cases) {
        // Two spaces separate the items of a summary. Asking for them on both sides keeps an item
        // from matching inside a longer one, and works because ID stands before these properties
        // and the dates after them.
        std::string item = "  " + std::string(c.name) + "=" + c.summary + "  ";
        EXPECT_NE(full.find(item), std::string::npos) << item;
    }
    // The plain text ignores the display getter unless asked for it.
    EXPECT_EQ(a.GetAsString(P("ENUM"), true), "E2");
}

TEST_F(AllTypesTest, ZeroDatesHaveEmptyDisplayTexts) {
    // 0 is midnight of 30/12/1899 and counts as no date. The plain text still writes it out, so
    // storing loses nothing, while the display forms of DATE and DATETIME are empty.
    a.m_DateTime = a.m_Date = a.m_Time = TDateTime(0.0);
    EXPECT_EQ(a.GetAsString(P("DATE"), false), "30/12/1899");
    EXPECT_EQ(a.GetAsString(P("DATETIME"), false), "30/12/1899 00:00:00");
    EXPECT_EQ(a.GetSmartString(P("DATE")), "");
    EXPECT_EQ(a.GetSmartString(P("DATETIME")), "");
    EXPECT_EQ(a.GetSmartString(P("TIME")), "00:00"); // only the summary empties a zero time
    std::string summary = TAutomaticObject::AsSmartString(kAllTypes, &a, false);
    EXPECT_NE(summary.find("  TIME=  "), std::string::npos);
    EXPECT_NE(summary.find("  DATE=  "), std::string::npos);
}

TEST_F(AllTypesTest, SetFromTextConvertsByType) {
    struct Case {
        const char* name;
        const char* text;
        std::string plainAfter;
    };
    // Text does not need to be in its stored form: 2 is taken as true and comes back as 1, and the
    // separator ending 5;6; adds no item. In TEXTS an empty item between two others does count.
    const std::vector<Case> cases = {
        {"BOOL", "2", "1"},
        {"SHORT", "-32768", "-32768"},
        {"CLS", "7", "7"},
        {"DOUBLE", "2.5", "2.5"},
        {"DATETIME", "02/03/2004 05:06:07", "02/03/2004 05:06:07"},
        {"DURATION", "90", "90"},
        {"SMARTREF", "-3", "-3"},
        {"FECHA", "86401", "86401"},
        {"COLOR", "16777215", "16777215"},
        {"IDS", "5;6;", "5;6"},
        {"TEXTS", "a;;b", "a;;b"},
        {"NESTED", "N=4", "N=4"},
        {"COMPLEX", "x", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(a.SetProperty(P(c.name), c.text));
        EXPECT_EQ(a.GetAsString(P(c.name), false), c.plainAfter);
    }
    EXPECT_EQ(a.m_Ids, (TObjectRefList{5, 6}));
    EXPECT_EQ(a.m_Texts, (std::vector<std::string>{"a", "", "b"}));
    EXPECT_TRUE(a.m_SmartRef.IsNegative());
}

// A whole number typed for a property is taken only when the property holds it: its data type's
// width, its value type's and the limits its class gave it. Any other is refused with the range,
// the property as it was; never cut or wrapped to fit.
TEST_F(AllTypesTest, AWholeNumberThatDoesNotFitIsRefusedNeverCut) {
    // Days from 1 on, as a class may narrow a short.
    AutomaticProperty<short> days(utShort, "SHORT", &TAllTypes::GetShort, &TAllTypes::SetShort);
    days.SetNumberLimits(1, INT16_MAX);
    struct Case {
        AutomaticPropertyBase* property;
        const char* text;
        const char* range; // null: stored as typed
    };
    // A range in the third column is the text expected in the message. For COLOR it runs from the
    // lowest signed to the highest unsigned 32-bit number, so 4294967295 would fit and 4294967296
    // does not.
    const Case cases[] = {
        {P("SHORT"), "32767", nullptr},
        {P("SHORT"), "32768", "-32768 y 32767"},
        {P("SHORT"), "-32769", "-32768 y 32767"},
        {P("SHORT"), "70000", "-32768 y 32767"},
        {&days, "-5", "1 y 32767"},
        {&days, "0", "1 y 32767"},
        {&days, "40000", "1 y 32767"},
        {&days, "1", nullptr},
        {P("CLS"), "255", nullptr}, // an enumeration held in one byte
        {P("CLS"), "256", "0 y 255"},
        {P("CLS"), "-1", "0 y 255"},
        {P("LONG"), "-2147483648", nullptr},
        {P("LONG"), "2147483648", "-2147483648 y 2147483647"},
        {P("LONG"), "99999999999", "-2147483648 y 2147483647"},
        {P("DURATION"), "2147483648", "-2147483648 y 2147483647"},
        {P("FECHA"), "99999999999", nullptr},
        // A colour's 32 bits, in the signed form they are written in or unsigned.
        {P("COLOR"), "2147483647", nullptr},
        {P("COLOR"), "-1", nullptr},
        {P("COLOR"), "-2147483648", nullptr},
        {P("COLOR"), "4294967296", "-2147483648 y 4294967295"},
        {P("COLOR"), "-2147483649", "-2147483648 y 4294967295"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.property->m_Name) + " " + c.text);
        // Refilled for each case, because an accepted case changes the object and a refused one is
        // compared with the value held before.
        a.FillSample();
        const std::string before = a.GetAsString(c.property, false);
        if (!c.range) {
            EXPECT_TRUE(a.SetProperty(c.property, c.text));
            // The text must come back exactly as typed, so an accepted case has to be written in
            // the property's own form. The unsigned form of a colour comes back signed and is
            // checked after the loop.
            EXPECT_EQ(a.GetAsString(c.property, false), c.text);
            continue;
        }
        try {
            a.SetProperty(c.property, c.text);
            ADD_FAILURE() << "stored";
        } catch (const Exception& e) {
            // The message has to name both the refused text and the range, so the exception is
            // caught and searched rather than merely expected.
            EXPECT_NE(e.Message().find(std::string("'") + c.text + "' no está entre " + c.range), std::string::npos)
                << e.Message();
        }
        // Reached by refused values only, since accepted ones continued above: the check comes
        // before the setter, and nothing is half stored.
        EXPECT_EQ(a.GetAsString(c.property, false), before);
    }
    // The unsigned form of a colour is the same colour as its signed one.
    EXPECT_TRUE(a.SetProperty(P("COLOR"), "4278190095"));
    // 4278190095 - 4294967296 = -16777201: the same 32 bits read as a signed number.
    EXPECT_EQ(a.GetAsString(P("COLOR"), false), "-16777201");
    int64_t least = 0, most = 0;
    // False means the property has no whole-number limits: a boolean turns a nonzero number into
    // true, and a real takes fractions.
    EXPECT_FALSE(P("BOOL")->NumberLimits(least, most));
    EXPECT_FALSE(P("DOUBLE")->NumberLimits(least, most));
}

TEST_F(AllTypesTest, ConversionErrorsCarryThePrefixOfTheTextSetter) {
    try {
        a.SetProperty(P("BOOL"), "x");
        FAIL();
    } catch (const Exception& e) {
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // message begins with the prefix; the cause follows on the next line.
        EXPECT_EQ(e.Message().rfind("Excepción en TAutomaticObject::SetDataProperty(STRING)\r\n", 0), 0u);
    }
    // One bad item refuses the whole list, although the item before it is a good number.
    EXPECT_THROW(a.SetProperty(P("IDS"), "1;x"), Exception);
}

// There are two ways in, by text and by pointer, and both must ask the validator. A refusal is a
// false result, unlike a text that cannot be converted, which throws.
TEST_F(AllTypesTest, ValidatorRejectsWithoutChangeButResetIgnoresIt) {
    a.m_Int = 5;
    EXPECT_FALSE(a.SetProperty(P("INT"), "-1"));
    // The value travels behind an untyped pointer, so its type must be the one the conversion
    // expects: int64_t, although INT itself holds 32 bits.
    int64_t negative = -1;
    EXPECT_FALSE(a.SetProperty(P("INT"), &negative));
    EXPECT_EQ(a.m_Int, 5);
    a.m_Int = -3; // set behind the validator's back
    // The invalid -3 already held does not stop the reset.
    a.ResetProperty(P("INT"));
    EXPECT_EQ(a.m_Int, 0);
}

// ----------------------------------------------------------------------------------------
// Object text, reset, copy and compare

TEST_F(AllTypesTest, ObjectTextRoundTripsEveryType) {
    a.FillSample();
    std::string text = TAutomaticObject::GetAsString(kAllTypes, &a);
    EXPECT_EQ(text.rfind("ID=3||ACTIVITY=1||CODEX=C3||EXTNAME=||DESCRIPTION=||BOOL=1||SHORT=-12||", 0), 0u);
    EXPECT_NE(text.find("||NESTED=N=9||COMPLEX=doce||"), std::string::npos);
    EXPECT_NE(text.find("||IDS=1;2;3||TEXTS=a;;b||COLOR=16744512||CREATED="), std::string::npos);

    // Shows that the objects differ at first; otherwise the equality after reading would prove
    // nothing.
    EXPECT_FALSE(b.Compare(a, true));
    EXPECT_TRUE(TAutomaticObject::SetFromString(kAllTypes, &b, text));
    EXPECT_TRUE(b.Compare(a, true));
    EXPECT_TRUE(a.Compare(b, true));
    // Compares more than Compare does: the text also holds LASTCHANGE, which the comparison leaves
    // out.
    EXPECT_EQ(TAutomaticObject::GetAsString(kAllTypes, &b), text);
}

// Fields are checked directly and not through their getters, so an error in a getter cannot hide
// one in the reset. The object b was reset when built and not touched since, which makes it the
// reference at the end.
TEST_F(AllTypesTest, ResetGivesTheEmptyValueOfEveryType) {
    a.FillSample();
    a.Reset();
    EXPECT_FALSE(a.m_Bool);
    EXPECT_EQ(a.m_Short, 0);
    EXPECT_EQ(a.m_Cls, static_cast<TBasicClass>(0));
    EXPECT_EQ(a.m_Long, 0);
    EXPECT_EQ(a.m_Money, 0.0);
    EXPECT_EQ(a.m_DateTime.Val(), 0.0);
    EXPECT_EQ(a.m_Time.Val(), 0.0);
    EXPECT_EQ(a.m_Duration.Value(), 0);
    EXPECT_EQ(a.m_SmartRef.Value(), 0);
    EXPECT_EQ(a.m_Memo, "");
    EXPECT_EQ(a.m_Nested->m_N, 0); // the setter received a null pointer
    EXPECT_EQ(a.m_Complex.AsString(), "");
    EXPECT_EQ(a.m_Fecha.Value(), 0);
    EXPECT_TRUE(a.m_Ids.empty());
    EXPECT_TRUE(a.m_Texts.empty());
    EXPECT_EQ(a.m_Color, 16777215u); // white
    EXPECT_TRUE(a.Compare(b, true));

    // A typed value that cannot take the empty text is left without a value.
    a.m_Complex.SetType(utLong);
    a.m_Complex.SetString("12");
    a.ResetProperty(P("COMPLEX"));
    EXPECT_FALSE(a.m_Complex.IsSet());
    EXPECT_EQ(a.m_Complex.AsString(), "");
}

TEST_F(AllTypesTest, CopyCopiesEveryTypeAndNestedValuesInPlace) {
    a.FillSample();
    // The getter of NESTED returns a pointer. If the copy stored that pointer, both objects would
    // share one nested object; the kept address shows that the values were copied into the
    // existing one.
    TNested* nested = b.m_Nested.get();
    EXPECT_TRUE(b.iCopy(kAllTypes, &a));
    EXPECT_TRUE(b.Compare(a, true));
    EXPECT_EQ(b.m_Nested.get(), nested);
    EXPECT_EQ(nested->m_N, 9);
    EXPECT_EQ(b.m_Complex.AsString(), "doce");
}

// The copy goes in registration order and does not undo what it has done. After a false result the
// target holds a mixture: new values before the refused property, old ones from it on.
TEST_F(AllTypesTest, ARejectedValueStopsTheCopyAtThatProperty) {
    a.FillSample();
    a.m_Int = -5; // refused by the validator of INT
    EXPECT_FALSE(b.iCopy(kAllTypes, &a));
    EXPECT_TRUE(b.m_Bool);          // registered before INT
    EXPECT_EQ(b.m_Cls, bcEmpleado); // registered before INT
    EXPECT_EQ(b.m_Int, 0);
    EXPECT_EQ(b.m_Long, 0); // registered after INT: untouched
}

// First come changes small enough to be ignored, then for each kind of value a change just large
// enough to count. The pairs mark the tolerances: 1e-11 against 1e-9 for a real, 0.7 against 1
// second for a date with time.
TEST_F(AllTypesTest, CompareUsesTolerancesAndTheComparedFlag) {
    a.FillSample();
    b.CopyFrom(a, true);
    b.m_Double = a.m_Double + 1e-11;
    b.m_DateTime = a.m_DateTime.Val() + 0.7 / 86400.0; // less than a second apart
    // The sample date is midnight, so 0.9 of a day later is still the same day; only the whole
    // part counts.
    b.m_Date = a.m_Date.Val() + 0.9;                   // same day
    // Whole days leave the time of day as it was, so this compares by the fraction alone. One
    // minute, tried below, is a difference.
    b.m_Time = a.m_Time.Val() + 3.0;                   // same time of another day
    b.SetLastChange(Now().Val() + 10);                 // not compared
    EXPECT_TRUE(b.Compare(a, true));

    struct Case {
        const char* what;
        std::function<void(TAllTypes&)> change;
    };
    const std::vector<Case> differences = {
        {"double", [](TAllTypes& o) { o.m_Double += 1e-9; }},
        {"datetime", [](TAllTypes& o) { o.m_DateTime = o.m_DateTime.Val() + 1.0 / 86400.0; }},
        {"date", [](TAllTypes& o) { o.m_Date = o.m_Date.Val() + 1.0; }},
        {"time", [](TAllTypes& o) { o.m_Time = o.m_Time.Val() + 1.0 / 1440.0; }},
        {"text case", [](TAllTypes& o) { o.m_Str = "HOLA"; }},
        {"nested", [](TAllTypes& o) { o.m_Nested->m_N = 1; }},
        {"complex", [](TAllTypes& o) { o.m_Complex.SetString("trece"); }},
        {"list order",
         [](TAllTypes& o) {
             o.m_Ids = {3, 2, 1};
         }},
        {"colour", [](TAllTypes& o) { o.m_Color = 1; }},
    };
    for (const Case& c : differences) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, found equal before the change, so the change alone explains
        // the difference and none carries over to the next.
        TAllTypes other;
        other.CopyFrom(a, true);
        ASSERT_TRUE(other.Compare(a, true));
        c.change(other);
        EXPECT_FALSE(other.Compare(a, true));
    }
}

// ----------------------------------------------------------------------------------------
// A two-property class: positional reading of the object text

class TPair : public TAutomaticObject {
public:
    TPair() { StartAutomatization(); }
    int32_t m_A = 5;
    std::string m_B = "x";
    int32_t GetA() const { return m_A; }
    void SetA(const int32_t& v) { m_A = v; }
    std::string GetB() const { return m_B; }
    void SetB(const std::string& v) { m_B = v; }
    // Precedes the summary as X and a colon when the caller asks for the object's label.
    std::string ObjectLabel() const override { return "X"; }

protected:
    void iStartAutomatization() override {
        if (IsAutomatizationInited(kPair)) return;
        auto* a = new AutomaticProperty<int32_t>(utLong, "A", &TPair::GetA, &TPair::SetA);
        // The label replaces the name in summaries, while the object text keeps the name: L1=1 in
        // the one, A=1 in the other.
        a->m_Label = "L1";
        AddAutomaticProperty(kPair, a);
        auto* b = new AutomaticProperty<std::string>(utString, "B", &TPair::GetB, &TPair::SetB);
        b->m_Label = "L2";
        AddAutomaticProperty(kPair, b);
    }
};

TEST(ObjectText, ItemsAreTakenByPositionAndEmptyValuesLeaveProperties) {
    TPair p;
    EXPECT_EQ(TAutomaticObject::GetAsString(kPair, &p), "A=5||B=x");
    // An item without a value does not empty its property. The object text therefore cannot clear
    // a text that the target already holds; the target has to be reset first.
    EXPECT_TRUE(TAutomaticObject::SetFromString(kPair, &p, "A=7||B="));
    EXPECT_EQ(p.m_A, 7);
    EXPECT_EQ(p.m_B, "x");
    // The first item goes to the first property whatever name it bears, so 8 lands in A.
    EXPECT_TRUE(TAutomaticObject::SetFromString(kPair, &p, "B=8"));
    EXPECT_EQ(p.m_A, 8);
    EXPECT_TRUE(TAutomaticObject::SetFromString(kPair, &p, "A=1||B=y||C=z")); // extra items ignored
    EXPECT_EQ(p.m_B, "y");
    EXPECT_EQ(TAutomaticObject::AsSmartString(kPair, &p, true), "X: L1=1  L2=y");
    EXPECT_EQ(TAutomaticObject::AsSmartString(kPair, &p, false), "L1=1  L2=y");
}

// The name part of an item is cut by characters, whatever it holds: a multi-byte character, or a
// byte that is not UTF-8, counts as one.
TEST(ObjectText, ItemsAreCutAfterAsManyCharactersAsTheName) {
    const struct {
        const char* text;
        int32_t a;
        const char* b;
    } cases[] = {
        {"\xC3\x91=7||B\xC3\x89=z\xC3\xA9", 7, "=z\xC3\xA9"},
        {"\xFF=9||\xE2\x82\xAC\xE2\x82\xAC", 9, ""},
        {"A=3||||B=q", 3, ""},
        {"A=4||B", 4, ""},
        {"A=6||B=\xC3\xB1||", 6, "\xC3\xB1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TPair p;
        // An item without a value leaves the property alone, so the initial x would otherwise
        // remain where an empty text is expected.
        p.m_B.clear();
        EXPECT_TRUE(TAutomaticObject::SetFromString(kPair, &p, c.text));
        EXPECT_EQ(p.m_A, c.a);
        EXPECT_EQ(p.m_B, c.b);
    }
}

// Files nothing, so the lists for kEmpty stay empty.
class TEmptyClass : public TAutomaticObject {
protected:
    void iStartAutomatization() override {}
};

TEST(ObjectText, AClassWithoutWritePropertiesCopiesNothingAndComparesEqual) {
    TEmptyClass x, y;
    // The two results differ by design of the operations: a copy that found no property reports
    // failure, while a comparison that found no difference reports equality.
    EXPECT_FALSE(x.iCopy(kEmpty, &y));
    EXPECT_TRUE(x.iCompare(kEmpty, &y));
    EXPECT_EQ(TAutomaticObject::GetAsString(kEmpty, &x), "");
}

// ----------------------------------------------------------------------------------------
// Unsupported data type and the stacked exception prefixes

class TBad : public TAutomaticObject {
public:
    TBad() { StartAutomatization(); }
    std::vector<double> m_V;
    std::vector<double> GetV() const { return m_V; }
    void SetV(const std::vector<double>& v) { m_V = v; }

protected:
    void iStartAutomatization() override {
        if (IsAutomatizationInited(kBad)) return;
        auto* v = new AutomaticProperty<std::vector<double>>(utListaDoubles, "V", &TBad::GetV, &TBad::SetV);
        v->m_Label = "Valores";
        AddAutomaticProperty(kBad, v);
    }
};

// Each operation that wraps the failure puts its own prefix before the message on a line of its
// own, so the outermost comes first and the cause last. For a copy that is iCopy,
// iSetDataProperty, SetDataProperty and then the data type. The messages are compared whole, so
// adding or dropping a level shows here.
TEST(Unsupported, ListsOfRealsFailInEveryOperationWithStackedPrefixes) {
    TBad x, y;
    AutomaticPropertyBase* v = Prop(kBad, "V");
    const std::string tipo = "Tipo de datos no soportado [lista doubles]";
    const std::string p = "Excepción en TAutomaticObject::";
    std::vector<double> values{1.0};
    struct Case {
        const char* what;
        std::function<void()> run;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"reset", [&] { x.ResetProperty(v); }, tipo},
        {"initialize", [&] { x.iInitialize(kBad); }, p + "iInitialize - Valores\r\n" + tipo},
        {"compare", [&] { x.iCompare(kBad, &y); }, tipo},
        {"copy", [&] { x.iCopy(kBad, &y); },
         p + "iCopy() - Valores\r\n" + p + "iSetDataProperty()\r\n" + p + "SetDataProperty(void*)\r\n" +
             tipo},
        {"set value", [&] { x.SetProperty(v, &values); }, p + "SetDataProperty(void*)\r\n" + tipo},
        {"set text", [&] { x.SetProperty(v, "1"); }, p + "SetDataProperty(STRING)\r\n" + tipo},
        {"plain text", [&] { x.GetAsString(v, false); }, p + "GetAsString()\r\n" + tipo},
        {"display text", [&] { x.GetSmartString(v); }, p + "GetAsString()\r\n" + tipo},
        {"object text", [&] { TAutomaticObject::GetAsString(kBad, &x); },
         p + "GetAsString(Class)\r\n" + tipo},
        {"summary", [&] { TAutomaticObject::AsSmartString(kBad, &x, true); },
         p + "AsSmartString(Class)\r\n" + tipo},
        {"from object text", [&] { TAutomaticObject::SetFromString(kBad, &x, "V=1"); },
         p + "SetFromString\r\n" + p + "SetDataProperty(STRING)\r\n" + tipo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.run();
            // Reached only if the operation returned. A failure recorded here does not leave the
            // loop, so the remaining operations are still tried.
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
}

// ----------------------------------------------------------------------------------------
// Data types 18 and 20 go through an installed handler

class TPhys : public TAutomaticObject {
public:
    TPhys() { StartAutomatization(); }
    std::string m_Q = "3||1.5";
    TPhysicalProperty* GetQ() { return nullptr; } // the quantity itself is opaque here
    void SetQ(TPhysicalProperty* const&) {}

protected:
    void iStartAutomatization() override {
        if (IsAutomatizationInited(kPhys)) return;
        AddAutomaticProperty(kPhys, new AutomaticProperty<TPhysicalProperty*>(utPropiedadFisica, "Q",
                                                                              &TPhys::GetQ, &TPhys::SetQ));
    }
};

class TRecordingHandler : public TPropertyTypeHandler {
public:
    // The operations are const, so the record of their calls has to be mutable. Its order is part
    // of what the test checks.
    mutable std::vector<std::string> calls;
    // The cast is unchecked. It holds because in this test the handler receives objects of TPhys
    // and no others.
    static TPhys* Of(TAutomaticObject* o) { return static_cast<TPhys*>(o); }
    void Reset(TAutomaticObject* o, AutomaticPropertyBase*) const override {
        calls.push_back("reset");
        Of(o)->m_Q = "0||0";
    }
    bool Equal(TAutomaticObject* o, TAutomaticObject* other, AutomaticPropertyBase*) const override {
        calls.push_back("equal");
        return Of(o)->m_Q == Of(other)->m_Q;
    }
    bool SetFromValue(TAutomaticObject*, AutomaticPropertyBase*, const void*) const override {
        calls.push_back("value");
        return true;
    }
    bool CopyFrom(TAutomaticObject*, AutomaticPropertyBase*, TAutomaticObject*) const override {
        // False says that the handler did not copy. The copy then goes on to SetFromValue, which
        // is why the record shows value for iCopy and the copy still succeeds.
        return false;
    }
    std::string AsText(TAutomaticObject* o, AutomaticPropertyBase*, TTextForm form) const override {
        calls.push_back("text");
        // The brackets make the display form recognisable, so the test sees that the requested
        // form reaches the handler.
        return form == tfPlain ? Of(o)->m_Q : "[" + Of(o)->m_Q + "]";
    }
    bool SetFromText(TAutomaticObject* o, AutomaticPropertyBase*, const std::string& text) const override {
        calls.push_back("from text");
        Of(o)->m_Q = text;
        return true;
    }
};

TEST(TypeHandlers, PhysicalQuantitiesNeedAHandlerAndUseItForEveryOperation) {
    // The handler installed by the physical quantities, given back at the end.
    struct TRestore {
        const TPropertyTypeHandler* saved = TAutomaticObject::GetTypeHandler(utPropiedadFisica);
        ~TRestore() { TAutomaticObject::SetTypeHandler(utPropiedadFisica, saved); }
    } restore;
    TPhys x, y;
    AutomaticPropertyBase* q = Prop(kPhys, "Q");
    // A null pointer removes the handler, after which the data type counts as unsupported and
    // throws.
    TAutomaticObject::SetTypeHandler(utPropiedadFisica, nullptr);
    EXPECT_THROW(x.GetAsString(q, false), Exception);

    TRecordingHandler handler;
    TAutomaticObject::SetTypeHandler(utPropiedadFisica, &handler);
    EXPECT_EQ(TAutomaticObject::GetAsString(kPhys, &x), "Q=3||1.5");
    EXPECT_EQ(x.GetSmartString(q), "[3||1.5]");
    // Sets y to 4 while x keeps 3||1.5, so the comparison that follows has a difference to find.
    EXPECT_TRUE(TAutomaticObject::SetFromString(kPhys, &y, "Q=4"));
    EXPECT_EQ(y.m_Q, "4");
    EXPECT_FALSE(x.iCompare(kPhys, &y));
    EXPECT_TRUE(x.iCopy(kPhys, &y));
    x.iInitialize(kPhys);
    EXPECT_EQ(x.m_Q, "0||0");
    // One entry per operation above: plain text, display text, reading, comparing, copying and
    // initializing. A generic operation that bypassed the handler would leave a gap.
    EXPECT_EQ(handler.calls,
              (std::vector<std::string>{"text", "text", "from text", "equal", "value", "reset"}));

    // Only data types 18 and 20 take a handler.
    TAutomaticObject::SetTypeHandler(utLong, &handler);
    EXPECT_EQ(TAutomaticObject::GetTypeHandler(utLong), nullptr);
}

// ----------------------------------------------------------------------------------------
// Flags and filing of single descriptors

class TFlagsClass : public TAutomaticObject {
public:
    TFlagsClass() { StartAutomatization(); }
    int32_t m_V = 0;
    int32_t Get() const { return m_V; }
    void Set(const int32_t& v) { m_V = v; }

protected:
    void iStartAutomatization() override {
        if (IsAutomatizationInited(kFlags)) return;
        using T = TFlagsClass;
        // With a getter and no setter the property is readable but enters neither the write nor
        // the edit list.
        AddAutomaticProperty(kFlags, new AutomaticProperty<int32_t>(utLong, "RO", &T::Get));
        // The getter is null. A setter alone gives no flags at all, so WO appears in the query by
        // data type and in neither the read nor the write list.
        AddAutomaticProperty(kFlags, new AutomaticProperty<int32_t>(utLong, "WO", nullptr, &T::Set));
        auto* hidden = new AutomaticProperty<int32_t>(utLong, "HIDDEN", &T::Get, &T::Set);
        // Removes one flag and adds another. The browser flag does not make a column of a property
        // that is not visible, so the column list stays empty.
        hidden->m_Flags >> opVisible << opBrowser;
        AddAutomaticProperty(kFlags, hidden);
        auto* first = new AutomaticProperty<int32_t>(utLong, "MOVED", &T::Get, &T::Set);
        // Set before filing, since the lists sort by this number and 0 comes before the numbers
        // given out by the counter.
        first->m_Order = 0; // moved before every other property
        AddAutomaticProperty(kFlags, first);
    }
};

TEST(Descriptors, FlagsFollowTheMemberFunctionsAndDecideTheLists) {
    TFlagsClass f;
    EXPECT_EQ(Flags(Prop(kFlags, "RO")), (std::vector<int>{0, 6, 7, 8}));
    EXPECT_TRUE(Flags(Prop(kFlags, "WO")).empty());
    EXPECT_EQ(Names(TAutomaticObject::GetProperties(kFlags, utLong)),
              (std::vector<std::string>{"MOVED", "RO", "WO", "HIDDEN"}));
    EXPECT_EQ(Names(TAutomaticObject::GetReadProperties(kFlags)),
              (std::vector<std::string>{"MOVED", "RO", "HIDDEN"}));
    EXPECT_EQ(Names(TAutomaticObject::GetWriteProperties(kFlags)),
              (std::vector<std::string>{"MOVED", "HIDDEN"}));
    // Editing needs a property both visible and writable: HIDDEN lacks the first, RO the second.
    EXPECT_EQ(Names(TAutomaticObject::GetEditProperties(kFlags)), (std::vector<std::string>{"MOVED"}));
    EXPECT_TRUE(TAutomaticObject::GetBrowserProperties(kFlags).empty());
    EXPECT_EQ(TAutomaticObject::GetProperty(kFlags, "hidden"), nullptr); // names keep their case

    // Flags changed after filing change the flag query, not the lists.
    Prop(kFlags, "RO")->m_Flags << opWrite;
    EXPECT_EQ(Names(TAutomaticObject::GetProperties(kFlags, opWrite)),
              (std::vector<std::string>{"MOVED", "RO", "HIDDEN"}));
    EXPECT_EQ(TAutomaticObject::GetWriteProperties(kFlags).size(), 2u);
    // Descriptors are shared by the whole process, so the flag is taken off again for the tests
    // that follow.
    Prop(kFlags, "RO")->m_Flags >> opWrite;
}

TEST(Descriptors, FlagSetIgnoresValuesOutsideItsRange) {
    TPropertyFlags flags;
    // The valid range is 0 to 8. 9 and -1 leave the set unchanged rather than shifting a bit out
    // of range, and 8 alone gives the value 256.
    flags << 9 << -1 << 8;
    EXPECT_EQ(flags.Bits(), 1u << 8);
    EXPECT_FALSE(flags.Contains(9));
    flags >> 8 >> 12;
    EXPECT_TRUE(flags.Empty());
}

TEST(Descriptors, EnumerationTextsAndDisplayGetter) {
    TFlagsClass f;
    // A local descriptor is enough: the texts of an enumeration depend on its limits and function,
    // not on a registered class.
    AutomaticProperty<int32_t> p(utEnumerado, "E", &TFlagsClass::Get, &TFlagsClass::Set);
    EXPECT_EQ(p.GetTypeList(), "");
    p.SetEnumLimits(0, 2, GetActivityStr);
    EXPECT_EQ(p.GetTypeList(), "Inactivo\r\nActivo\r\nEliminado");
    // An upper limit below the lower one is an empty range and gives an empty list.
    p.SetEnumLimits(3, 2, GetActivityStr);
    EXPECT_EQ(p.GetTypeList(), "");
    p.SetGetDatoStr(&TAutomaticObject::ClassName);
    EXPECT_TRUE(p.m_Flags.Contains(opDatoStr));
    // The getter is a member of the base class, called on a derived object that does not override
    // it, hence the base name.
    EXPECT_EQ(p.GetDatoStr(&f), "TAutomaticObject");
    // Setting and clearing the getter moves the flag with it, so the flag can be trusted to tell
    // whether there is one to call.
    p.SetGetDatoStr(nullptr);
    EXPECT_FALSE(p.m_Flags.Contains(opDatoStr));
}

// Runs in a child process, so that the numbers it uses up do not reach the other tests.
TEST(Descriptors, TheSequenceCounterDoesNotWrapAndTheDatesStayLast) {
    // In this style the child starts the test program anew instead of only forking, which suits a
    // program in which other tests create threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The descriptor takes the number after 70001 earlier ones, start + 70001, well above the
    // 65535 where 16 bits would wrap. The lists of kAllTypes must be emptied first, or the new
    // object would find the class already filed under low numbers. Results of checks in the child
    // do not reach the parent, so both are folded into the exit code, 0 for success.
    EXPECT_EXIT(
        {
            uint32_t start = TAutomaticObject::NextPropertyOrder();
            for (int i = 0; i < 70000; ++i)
                TAutomaticObject::NextPropertyOrder();
            AutomaticProperty<int32_t> p(utLong, "P", &TFlagsClass::Get);
            bool counted = p.m_Order == start + 70001 && p.m_Order > 65535u;
            // A class registered after that many descriptors still lists its dates last.
            TAutomaticObject::ResetList(kAllTypes);
            TAllTypes late;
            TPropertyList write = TAutomaticObject::GetWriteProperties(kAllTypes);
            bool datesLast = write.size() > 2 && write[write.size() - 2]->m_Name == "CREATED" &&
                             write.back()->m_Name == "LASTCHANGE" && write.front()->m_Name == "ID";
            std::exit(counted && datesLast ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// ----------------------------------------------------------------------------------------
// Registration across threads and reset of the lists

class TThreaded : public TAutomaticObject {
public:
    static std::atomic<int> starts;
    int32_t Get() const { return 0; }
    void Set(const int32_t&) {}

protected:
    void iStartAutomatization() override {
        if (IsAutomatizationInited(kThreaded)) return;
        // Counted after the guard, so this is the number of times the list was really filled.
        ++starts;
        for (int i = 0; i < 20; ++i) {
            AddAutomaticProperty(kThreaded, new AutomaticProperty<int32_t>(utLong,
                                                                           std::string("P").append(std::to_string(i)),
                                                                           &TThreaded::Get, &TThreaded::Set));
            // Gives the other threads a chance to run while the list is half full, which makes a
            // missing lock likely to show.
            std::this_thread::yield();
        }
    }
};
std::atomic<int> TThreaded::starts{0};

TEST(Registry, AClassIsRegisteredOnceWhenManyThreadsStartIt) {
    // Both the lists and the counter start from nothing, so the test also holds when it is
    // repeated in one process.
    TAutomaticObject::ResetList(kThreaded);
    TThreaded::starts = 0;
    std::vector<std::thread> threads;
    std::atomic<bool> sawPartialList{false};
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            TThreaded object;
            object.StartAutomatization();
            // Read right after the start returns: a thread that came second must have waited for
            // the 20 descriptors, not just seen that someone had begun.
            size_t n = TAutomaticObject::GetWriteProperties(kThreaded).size();
            if (n != 20) sawPartialList = true;
        });
    for (auto& t : threads)
        t.join();
    // Read after the joins, so that no thread can still be counting.
    EXPECT_EQ(TThreaded::starts.load(), 1);
    EXPECT_FALSE(sawPartialList.load());
    EXPECT_EQ(TAutomaticObject::GetProperties(kThreaded, utLong).size(), 20u);
}

// The lists are filled once and handed out as they are; a descriptor added later makes new
// lists, while the ones handed out before stay readable.
TEST(Registry, FilledListsFollowLaterRegistrations) {
    TAutomaticObject::ResetList(kPair);
    TPair pair;
    const TClassProperties& before = TAutomaticObject::GetClassProperties(kPair);
    // The same address both times: asking again does not rebuild the lists.
    EXPECT_EQ(&before, &TAutomaticObject::GetClassProperties(kPair));
    ASSERT_EQ(before.Write.size(), 2u);
    EXPECT_EQ(TAutomaticObject::GetWriteProperties(kPair), before.Write);

    // It borrows the getter and setter of A, as only its place in the lists matters here.
    auto* c = new AutomaticProperty<int32_t>(utLong, "C", &TPair::GetA, &TPair::SetA);
    c->m_Order = 0; // sorts first
    TAutomaticObject::AddAutomaticProperty(kPair, c);
    const TClassProperties& after = TAutomaticObject::GetClassProperties(kPair);
    // The serial tells a caller who keeps results derived from the lists that they are out of
    // date. The older lists still hold two entries, so a reader in the middle of a loop is not
    // disturbed.
    EXPECT_NE(after.Serial, before.Serial);
    ASSERT_EQ(after.Write.size(), 3u);
    EXPECT_EQ(after.Write[0]->m_Name, "C");
    EXPECT_EQ(before.Write.size(), 2u);
    EXPECT_EQ(before.Write[1]->m_Name, "B");
    // Takes C away again. The next TPair that starts files A and B anew, so other tests find the
    // two properties they expect.
    TAutomaticObject::ResetList(kPair);
    EXPECT_TRUE(TAutomaticObject::GetClassProperties(kPair).Write.empty());
}

TEST(Registry, ResetListsForgetsEveryClassAndNewDescriptorsSortAfterOldOnes) {
    TPair pair;
    // Noted as a number, not as a pointer to the descriptor, because the list it stands in is
    // emptied on the next line.
    uint32_t oldOrder = Prop(kPair, "B")->m_Order;
    TAutomaticObject::ResetList(kPair);
    EXPECT_FALSE(TAutomaticObject::IsAutomatizationInited(kPair));
    EXPECT_TRUE(TAutomaticObject::GetWriteProperties(kPair).empty());

    TNested nested;
    TAutomaticObject::ResetLists();
    EXPECT_FALSE(TAutomaticObject::IsAutomatizationInited(kNested));
    EXPECT_FALSE(TAutomaticObject::IsAutomatizationInited(kAllTypes));

    // An object built before the lists were emptied can file its class again. The counter was not
    // reset with them, so the new A sorts even after the old B.
    pair.StartAutomatization();
    EXPECT_GT(Prop(kPair, "A")->m_Order, oldOrder);
}


// ----------------------------------------------------------------------------------------
// A class number belongs to the class whose start filed it

const TBasicClass kOwned = static_cast<TBasicClass>(108);
const TBasicClass kLoose = static_cast<TBasicClass>(109);

// Classes that file a descriptor of their own under kOwned when started (not when built).
class TOwnedNumber : public TAutomaticObject {
public:
    void Start() { StartAutomatization(); }
    int32_t Get() const { return m_Value; }
    void Set(const int32_t& v) { m_Value = v; }

protected:
    void iStartAutomatization() override {
        if (IsAutomatizationInited(kOwned)) return;
        AddAutomaticProperty(kOwned, new AutomaticProperty<int32_t>(utLong, "VALUE", &TOwnedNumber::Get,
                                                                    &TOwnedNumber::Set));
    }

private:
    int32_t m_Value = 0;
};

// Inherits the registration unchanged, so either of the two can file the number for the other.
class TDerivedNumber : public TOwnedNumber {};

// Files a property with the same name as TOwnedNumber but a text value. The names alone would not
// reveal the mix-up.
class TOwnedText : public TAutomaticObject {
public:
    void Start() { StartAutomatization(); }
    std::string Get() const { return m_Value; }
    void Set(const std::string& v) { m_Value = v; }

protected:
    void iStartAutomatization() override {
        if (IsAutomatizationInited(kOwned)) return;
        AddAutomaticProperty(kOwned, new AutomaticProperty<std::string>(utString, "VALUE", &TOwnedText::Get,
                                                                        &TOwnedText::Set));
    }

private:
    std::string m_Value;
};

// Two entities of class kOwned: a stand-in with the base properties only, and one with a
// property of its own.
class TStandInEntity : public TBasicObject {
public:
    void Start() { StartAutomatization(); }
    TBasicClass GetClass() const override { return kOwned; }
};

// Shares a base with TStandInEntity, but neither derives from the other. Having the base
// properties in common is not enough to share a number.
class TOwnEntity : public TBasicObject {
public:
    void Start() { StartAutomatization(); }
    TBasicClass GetClass() const override { return kOwned; }
    double GetHours() const { return m_Hours; }
    void SetHours(const double& v) { m_Hours = v; }

protected:
    void iStartAutomatization() override {
        if (IsAutomatizationInited(kOwned)) return;
        TBasicObject::iStartAutomatization();
        AddAutomaticProperty(kOwned, new AutomaticProperty<double>(utDouble, "HOURS", &TOwnEntity::GetHours,
                                                                   &TOwnEntity::SetHours));
    }

private:
    double m_Hours = 0;
};

TEST(Registry, AClassNumberServesTheClassThatFiledItItsBasesAndItsDerivedClasses) {
    TOwnedNumber number;
    TDerivedNumber derived;
    TOwnedText text;
    TStandInEntity standIn;
    TOwnEntity own;
    struct TCase {
        const char* label; // who files, who uses
        std::function<void()> start;
        TAutomaticObject* user;
        bool conflict;
    };
    const TCase cases[] = {
        {"number, number", [&] { number.Start(); }, &number, false},
        {"number, derived", [&] { number.Start(); }, &derived, false},
        {"derived, number", [&] { derived.Start(); }, &number, false},
        {"number, text", [&] { number.Start(); }, &text, true},
        {"text, number", [&] { text.Start(); }, &number, true},
        // The base properties alone: the other entity's own would be missing.
        {"stand-in, own entity", [&] { standIn.Start(); }, &own, true},
        {"own entity, stand-in", [&] { own.Start(); }, &standIn, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.label);
        // The first start decides whose number it is, so each case must begin with the number
        // free.
        TAutomaticObject::ResetList(kOwned);
        c.start();
        // The result is a text, empty when the object may use the properties. The object asked
        // about was not started in this case, so the question itself files nothing.
        EXPECT_EQ(!TAutomaticObject::RegistrationConflict(kOwned, c.user).empty(), c.conflict);
    }

    TAutomaticObject::ResetList(kOwned);
    number.Start();
    // The message names the filing class first and the using class second, with the number in
    // between the two causes of the clash left to the reader to look up.
    EXPECT_EQ(TAutomaticObject::RegistrationConflict(kOwned, &text),
              "Propiedades de la clase 108: las registró (anonymous namespace)::TOwnedNumber y las usa "
              "(anonymous namespace)::TOwnedText, que no es de esa clase");
    // Once the number is taken back, the other class files it for itself.
    TAutomaticObject::ResetList(kOwned);
    // A free number conflicts with nobody, even before the new class has filed it.
    EXPECT_EQ(TAutomaticObject::RegistrationConflict(kOwned, &text), "");
    text.Start();
    EXPECT_EQ(TAutomaticObject::RegistrationConflict(kOwned, &text), "");
    EXPECT_NE(TAutomaticObject::RegistrationConflict(kOwned, &number), "");
    TAutomaticObject::ResetList(kOwned);

    // Descriptors filed outside a start name no class: no object is held to one.
    TAutomaticObject::ResetList(kLoose);
    TAutomaticObject::AddAutomaticProperty(
        kLoose, new AutomaticProperty<int32_t>(utLong, "VALUE", &TOwnedNumber::Get, &TOwnedNumber::Set));
    EXPECT_EQ(TAutomaticObject::RegistrationConflict(kLoose, &text), "");
    TAutomaticObject::ResetList(kLoose);
}

// The same rule as in the test before, but checked by the start itself and written to the error
// output instead of being asked for.
TEST(Registry, InADebugBuildAStartUnderANumberOfAnotherClassIsToldOnTheErrorOutput) {
#ifdef NDEBUG
    GTEST_SKIP() << "the check runs in debug builds";
#else
    TAutomaticObject::ResetList(kOwned);
    TOwnedNumber number;
    number.Start();
    TOwnedText text;
    TDerivedNumber derived;
    // Captures the error output of one start only, so that a message cannot be credited to the
    // wrong object.
    auto told = [](const std::function<void()>& start) {
        ::testing::internal::CaptureStderr();
        start();
        return ::testing::internal::GetCapturedStderr();
    };
    // The text of RegistrationConflict with a line break added. The start goes on afterwards; the
    // message does not stop it.
    EXPECT_EQ(told([&] { text.Start(); }),
              "Propiedades de la clase 108: las registró (anonymous namespace)::TOwnedNumber y las usa "
              "(anonymous namespace)::TOwnedText, que no es de esa clase\n");
    // Once for a class that keeps starting there, not for every object.
    EXPECT_EQ(told([&] { text.Start(); }), "");
    // Its own class and a derived one start without a word.
    EXPECT_EQ(told([&] { number.Start(); }), "");
    EXPECT_EQ(told([&] { derived.Start(); }), "");
    // Filed anew, the number tells again.
    TAutomaticObject::ResetList(kOwned);
    number.Start();
    EXPECT_NE(told([&] { text.Start(); }), "");
    // Leaves the number free for other tests.
    TAutomaticObject::ResetList(kOwned);
#endif
}

} // namespace
