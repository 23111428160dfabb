// Objects to and from database rows, through every data type.
#include <gtest/gtest.h>

#include <memory>

#include "Automaticobject.h"
#include "Bdstream.h"
#include "Encoding.h"
#include "Complexproperty.h"
#include "Messagesmgr.h"
#include "Physicalproperty.h"
#include "Smartobject.h"
#include "test_dbsupport.h"

namespace {

// Class numbers of these tests only (parameter-bag views use 200 and above).
const TBasicClass kRowNested = static_cast<TBasicClass>(160);
const TBasicClass kRowAll = static_cast<TBasicClass>(161);
const TBasicClass kRowSmartId = static_cast<TBasicClass>(163);
const TBasicClass kRowDoubles = static_cast<TBasicClass>(164);
const TBasicClass kRowStrings = static_cast<TBasicClass>(165);

// The small object carried inside the NESTED column of TRowAll. Its two properties, one number and
// one text, are enough to show that the inner values come back as well as the outer ones.
class TRowNested : public TAutomaticObject {
public:
    // The call sits in the constructor body because the object is already a TRowNested there, so a
    // virtual call lands in the override below.
    TRowNested() { StartAutomatization(); }
    int32_t m_A = 0;
    std::string m_B;
    int32_t GetA() const { return m_A; }
    void SetA(const int32_t& v) { m_A = v; }
    std::string GetB() const { return m_B; }
    void SetB(const std::string& v) { m_B = v; }

protected:
    void iStartAutomatization() override {
        // Registration belongs to the class number, not to the object. The first TRowNested built
        // adds A and B; later ones leave here, otherwise each construction would add the pair
        // again.
        if (IsAutomatizationInited(kRowNested)) return;
        AddAutomaticProperty(
            kRowNested, new AutomaticProperty<int32_t>(utLong, "A", &TRowNested::GetA, &TRowNested::SetA));
        AddAutomaticProperty(kRowNested, new AutomaticProperty<std::string>(utString, "B", &TRowNested::GetB,
                                                                            &TRowNested::SetB));
    }
};

// An object with a property of every data type that rows carry.
class TRowAll : public TAutomaticObject {
public:
    // The override reads m_Cls, so the member must hold the class number before
    // StartAutomatization() runs. The initializer list guarantees that order.
    explicit TRowAll(TBasicClass cls = kRowAll) : m_Cls(cls) { StartAutomatization(); }

    TBasicClass m_Cls;
    bool m_Bool = false;
    short m_Short = 0;
    short m_Enum = 0;
    int32_t m_Int = 0, m_Long = 0, m_Ref = 0, m_Node = 0;
    double m_Double = 0, m_Money = 0;
    TDateTime m_DateTime, m_Date, m_Time;
    TDuration m_Duration;
    TSmartRef m_SmartRef;
    std::string m_Str, m_Memo;
    // The next three members are held by value, while their getters hand out pointers into this
    // object. Such a pointer is valid only as long as the TRowAll lives and must not be deleted by
    // the caller.
    TRowNested m_Nested;
    TComplexProperty m_Complex{utString};
    TPhysicalProperty m_Phys;
    TFecha m_Fecha;
    TObjectRefList m_Ids;
    uint32_t m_Color = 0;

// Generates a getter that returns a copy and a setter that takes a const reference, the pair of
// signatures that the registrations below pass as member pointers. ROW_ACCESS(short, Enum,
// m_Enum), for instance, gives GetEnum and SetEnum.
#define ROW_ACCESS(T, NAME, MEMBER)                                                                          \
    T Get##NAME() const {                                                                                    \
        return MEMBER;                                                                                       \
    }                                                                                                        \
    void Set##NAME(const T& v) {                                                                             \
        MEMBER = v;                                                                                          \
    }
    ROW_ACCESS(bool, Bool, m_Bool)
    ROW_ACCESS(short, Short, m_Short)
    ROW_ACCESS(short, Enum, m_Enum)
    ROW_ACCESS(int32_t, Int, m_Int)
    ROW_ACCESS(int32_t, Long, m_Long)
    ROW_ACCESS(int32_t, Ref, m_Ref)
    ROW_ACCESS(int32_t, Node, m_Node)
    ROW_ACCESS(double, Double, m_Double)
    ROW_ACCESS(double, Money, m_Money)
    ROW_ACCESS(TDateTime, DateTime, m_DateTime)
    ROW_ACCESS(TDateTime, Date, m_Date)
    ROW_ACCESS(TDateTime, Time, m_Time)
    ROW_ACCESS(TDuration, Duration, m_Duration)
    ROW_ACCESS(TSmartRef, SmartRef, m_SmartRef)
    ROW_ACCESS(std::string, Str, m_Str)
    ROW_ACCESS(std::string, Memo, m_Memo)
    ROW_ACCESS(TFecha, Fecha, m_Fecha)
    ROW_ACCESS(TObjectRefList, Ids, m_Ids)
    ROW_ACCESS(uint32_t, Color, m_Color)
#undef ROW_ACCESS
    TRowNested* GetNested() {
        return &m_Nested;
    }
    // Copies the contents and keeps the address of m_Nested, so pointers given out earlier stay
    // good. Null is ignored, and so is the object's own pointer, which the getter returns and a
    // caller may pass straight back.
    void SetNested(TRowNested* const& v) {
        if (v && v != &m_Nested) m_Nested = *v;
    }
    TComplexProperty* GetComplex() {
        return &m_Complex;
    }
    // Only the text form crosses over. The target remains the utString property it was constructed
    // as, whatever kind the source holds.
    void SetComplex(TComplexProperty* const& v) {
        if (v && v != &m_Complex) m_Complex.SetString(v->AsString());
    }
    TPhysicalProperty* GetPhys() {
        return &m_Phys;
    }
    void SetPhys(TPhysicalProperty* const& v) {
        if (v && v != &m_Phys) m_Phys.CopyFrom(v);
    }

    // Each number set here differs from the member's initial zero, so a property that is skipped
    // on the way to or from the row shows up as a mismatch.
    void FillSample() {
        m_Bool = true;
        m_Short = -12;
        m_Enum = 2;
        m_Int = 42;
        // Below -32768, the lowest 16-bit value, so a long passed through a short would come back
        // changed.
        m_Long = -100000;
        m_Ref = 77;
        m_Node = 5;
        m_Double = 3.14159265358979;
        m_Money = 1234.56;
        m_DateTime = EncodeDateTime(2006, 1, 1, 12, 30, 45, 0);
        m_Date = EncodeDate(2006, 3, 15);
        m_Time = EncodeTime(8, 5, 9, 0);
        // 3660 seconds, that is one hour and one minute.
        m_Duration = TDuration(3660, dtStored);
        m_SmartRef = -7;
        // The quotes would end an SQL literal early if the value were pasted into the statement;
        // it has to travel as a parameter.
        m_Str = "hola 'mundo'";
        // The line break and the accented letters sit inside the text. Blanks at the ends would
        // not survive, because reading trims them.
        m_Memo = "línea 1\r\nlínea 2";
        m_Nested.m_A = 9;
        m_Nested.m_B = "nueve";
        m_Complex.SetString("doce");
        // The unit comes first and the value last: after a round trip the tests expect unit 3 and
        // value 1500.25. The middle part is left empty.
        m_Phys.FromString("3||1500.25");
        // The value is above 2147483647, the largest signed 32-bit number, so any step through
        // int32_t would alter it.
        m_Fecha = TFecha(int64_t(4102444800)); // beyond 32 bits
        m_Ids = {3, 8, 12};
        // The three lower bytes FF, 80 and 40 all differ, so a swap of their order would be
        // noticed. The zero top byte keeps the value positive in a signed INTEGER column.
        m_Color = 0x00FF8040;
    }

protected:
    void iStartAutomatization() override {
        const TBasicClass cls = m_Cls;
        // Checked per class number, so a TRowAll built with another number registers its own set,
        // and a second object of the same number adds nothing.
        if (IsAutomatizationInited(cls)) return;
        using T = TRowAll;
        // The property name ties everything together: BOOL is the column that is read and, with a
        // p in front, the parameter :pBOOL that is written. Renaming a property means changing
        // kColumns and the table too.
        AddAutomaticProperty(cls, new AutomaticProperty<bool>(utBoolean, "BOOL", &T::GetBool, &T::SetBool));
        AddAutomaticProperty(cls, new AutomaticProperty<short>(utShort, "SHORT", &T::GetShort, &T::SetShort));
        // Same C++ type as SHORT; just the data type code differs. The pairs INT and LONG, DOUBLE
        // and MONEY, and STR and MEMO work the same way.
        AddAutomaticProperty(cls,
                             new AutomaticProperty<short>(utEnumerado, "ENUM", &T::GetEnum, &T::SetEnum));
        AddAutomaticProperty(cls, new AutomaticProperty<int32_t>(utInteger, "INT", &T::GetInt, &T::SetInt));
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
                             new AutomaticProperty<int32_t>(utReferencia, "REF", &T::GetRef, &T::SetRef));
        AddAutomaticProperty(cls, new AutomaticProperty<TSmartRef>(utReferenciaMultiple, "SMARTREF",
                                                                   &T::GetSmartRef, &T::SetSmartRef));
        AddAutomaticProperty(
            cls, new AutomaticProperty<int32_t>(utNodoClasificacion, "NODE", &T::GetNode, &T::SetNode));
        AddAutomaticProperty(cls,
                             new AutomaticProperty<std::string>(utString, "STR", &T::GetStr, &T::SetStr));
        AddAutomaticProperty(
            cls, new AutomaticProperty<std::string>(utStringMemo, "MEMO", &T::GetMemo, &T::SetMemo));
        auto* nested =
            new AutomaticProperty<TRowNested*>(utReferenciaObjeto, "NESTED", &T::GetNested, &T::SetNested);
        // Links the pointer property to the class number under which A and B are registered. It is
        // set before the property is handed over, which is why this one needs a local variable.
        nested->m_Class = kRowNested;
        AddAutomaticProperty(cls, nested);
        AddAutomaticProperty(cls, new AutomaticProperty<TComplexProperty*>(utPropiedadCompleja, "COMPLEX",
                                                                           &T::GetComplex, &T::SetComplex));
        AddAutomaticProperty(cls, new AutomaticProperty<TPhysicalProperty*>(utPropiedadFisica, "PHYS",
                                                                            &T::GetPhys, &T::SetPhys));
        AddAutomaticProperty(cls,
                             new AutomaticProperty<TFecha>(utTFecha, "FECHA", &T::GetFecha, &T::SetFecha));
        AddAutomaticProperty(
            cls, new AutomaticProperty<TObjectRefList>(utListaIDs, "IDS", &T::GetIds, &T::SetIds));
        AddAutomaticProperty(cls,
                             new AutomaticProperty<uint32_t>(utColor, "COLOR", &T::GetColor, &T::SetColor));
        // A property that cannot be written is not a column.
        AddAutomaticProperty(cls, new AutomaticProperty<int32_t>(utLong, "READONLY", &T::GetInt));
    }
};

// Classes with one property of a data type that rows do not carry.
class TRowUnsupported : public TAutomaticObject {
public:
    // One C++ class serves three class numbers. The number given here decides which of the three
    // members becomes the single registered property.
    explicit TRowUnsupported(TBasicClass cls) : m_Cls(cls) { StartAutomatization(); }
    TBasicClass m_Cls;
    SmartObject m_Obj;
    std::vector<double> m_Doubles;
    std::vector<std::string> m_Strings;
    SmartObject GetObj() const { return m_Obj; }
    void SetObj(const SmartObject& v) { m_Obj = v; }
    std::vector<double> GetDoubles() const { return m_Doubles; }
    void SetDoubles(const std::vector<double>& v) { m_Doubles = v; }
    std::vector<std::string> GetStrings() const { return m_Strings; }
    void SetStrings(const std::vector<std::string>& v) { m_Strings = v; }

protected:
    void iStartAutomatization() override {
        if (IsAutomatizationInited(m_Cls)) return;
        using T = TRowUnsupported;
        AutomaticPropertyBase* p = nullptr;
        // The last branch takes any number other than the first two. All branches use the name
        // OBJ, so one table with one column serves every case.
        if (m_Cls == kRowSmartId)
            p = new AutomaticProperty<SmartObject>(utSmartID, "OBJ", &T::GetObj, &T::SetObj);
        else if (m_Cls == kRowDoubles)
            p = new AutomaticProperty<std::vector<double>>(utListaDoubles, "OBJ", &T::GetDoubles,
                                                           &T::SetDoubles);
        else
            p = new AutomaticProperty<std::vector<std::string>>(utListaStrings, "OBJ", &T::GetStrings,
                                                                &T::SetStrings);
        // The error texts expected below show this label, "Nombre", and not the property name OBJ.
        p->m_Label = "Nombre";
        AddAutomaticProperty(m_Cls, p);
    }
};

// The commas have no blanks around them because Insert() and the reordering test build parameter
// names by replacing each comma. READONLY is left out on purpose: a read fails on a missing field,
// so successful reads prove it is not looked up.
const char* const kColumns =
    "BOOL,SHORT,ENUM,INT,LONG,DOUBLE,MONEY,DATETIME,DATE,TIME,DURATION,REF,SMARTREF,NODE,"
    "STR,MEMO,NESTED,COMPLEX,PHYS,FECHA,IDS,COLOR";

// Gives each test its own session and an ALL_TB without rows. The helpers build queries on that
// session, and TBDStream fills or reads them.
class BDStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        // MessagesMgr is shared by all tests, and several of them compare its text exactly, so
        // leftovers must go before a test starts and after it ends.
        MessagesMgr->PopMessages();
        session = env.Session();
        // The declared types matter: MEMO has to be a long text column, since reading it from a
        // column declared without a type is one of the failures tested below.
        session->GetConnection()->Execute(
            "CREATE TABLE ALL_TB (BOOL BOOLEAN, SHORT SMALLINT, ENUM SMALLINT, INT INTEGER, LONG INTEGER,"
            " DOUBLE REAL, MONEY REAL, DATETIME DATETIME, DATE DATE, TIME TIME, DURATION BIGINT, REF INTEGER,"
            " SMARTREF INTEGER, NODE INTEGER, STR VARCHAR(60), MEMO LONGTEXT, NESTED TEXT, COMPLEX TEXT,"
            " PHYS TEXT, FECHA BIGINT, IDS TEXT, COLOR INTEGER)");
    }
    void TearDown() override { MessagesMgr->PopMessages(); }

    // Only prepares the query; the caller opens it or passes it to WriteObject. The query gets a
    // raw session pointer, so it must not outlive the fixture's session.
    std::unique_ptr<TGenericQuery> Query(const std::string& sql) {
        auto q = std::make_unique<TGenericQuery>();
        q->SetSeance(session.get());
        q->SQL.Add(sql);
        return q;
    }
    // Turns "BOOL,SHORT" into ":pBOOL,:pSHORT". The replacement covers the names that follow a
    // comma, and the leading ":p" covers the first one.
    std::unique_ptr<TGenericQuery> Insert() {
        std::string cols = kColumns, params = ":p" + StringReplace(cols, ",", ",:p", true);
        return Query("INSERT INTO ALL_TB (" + cols + ") VALUES (" + params + ")");
    }
    // Returns the query already open, ready for ReadObject to take the current row. The clause, if
    // given, must bring its own WHERE or ORDER BY.
    std::unique_ptr<TGenericQuery> Select(const std::string& where = "") {
        auto q = Query(std::string("SELECT ") + kColumns + " FROM ALL_TB " + where);
        q->Open();
        return q;
    }

    // Declared before session so that it is destroyed after it, members being destroyed in reverse
    // order.
    TDbEnv env;
    std::unique_ptr<TSeance> session;
};

} // namespace

TEST_F(BDStreamTest, EveryDataTypeTravelsThroughARowExactly) {
    TRowAll written;
    written.FillSample();
    ASSERT_TRUE(TBDStream::WriteObject(Insert().get(), kRowAll, &written)) << MessagesMgr->GetMessages();

    auto q = Select();
    TRowAll read;
    ASSERT_TRUE(TBDStream::ReadObject(q.get(), kRowAll, &read)) << MessagesMgr->GetMessages();
    EXPECT_EQ(read.m_Bool, true);
    EXPECT_EQ(read.m_Short, -12);
    EXPECT_EQ(read.m_Enum, 2);
    EXPECT_EQ(read.m_Int, 42);
    EXPECT_EQ(read.m_Long, -100000);
    EXPECT_EQ(read.m_Ref, 77);
    EXPECT_EQ(read.m_Node, 5);
    // Exact equality is intended for the reals: going through a text with too few digits would
    // fail here.
    EXPECT_EQ(read.m_Double, 3.14159265358979);
    EXPECT_EQ(read.m_Money, 1234.56);
    EXPECT_EQ(read.m_DateTime.Val(), written.m_DateTime.Val());
    EXPECT_EQ(read.m_Date.Val(), written.m_Date.Val());
    EXPECT_EQ(read.m_Time.Val(), written.m_Time.Val());
    EXPECT_EQ(read.m_Duration.Value(), 3660);
    EXPECT_EQ(read.m_SmartRef.Value(), -7);
    EXPECT_TRUE(read.m_SmartRef.IsNegative());
    EXPECT_EQ(read.m_Str, "hola 'mundo'");
    EXPECT_EQ(read.m_Memo, "línea 1\r\nlínea 2");
    EXPECT_EQ(read.m_Nested.m_A, 9);
    EXPECT_EQ(read.m_Nested.m_B, "nueve");
    EXPECT_EQ(read.m_Complex.AsString(), "doce");
    EXPECT_EQ(read.m_Phys.GetUnity(), 3);
    EXPECT_EQ(read.m_Phys.GetValue(), 1500.25);
    EXPECT_EQ(read.m_Fecha.Value(), 4102444800);
    EXPECT_EQ(read.m_Ids, (TObjectRefList{3, 8, 12}));
    EXPECT_EQ(read.m_Color, 0x00FF8040u);
    EXPECT_EQ(q->RecNo(), 1); // the query was not moved
    EXPECT_EQ(MessagesMgr->GetMessages(), "");
}

TEST_F(BDStreamTest, EmptyTextsAreStoredAsABlankAndReadBackEmpty) {
    TRowAll written;
    written.FillSample();
    written.m_Str = "";
    // Two blanks in front, and a blank and a tab behind: reading strips both ends and keeps the
    // blanks between the words.
    written.m_Memo = "  rodeado de blancos \t";
    ASSERT_TRUE(TBDStream::WriteObject(Insert().get(), kRowAll, &written));
    // Counted directly in the table, because the read trims and could not tell a stored blank from
    // an empty text.
    EXPECT_EQ(env.Scalar("SELECT COUNT(*) FROM ALL_TB WHERE STR = ' '"), 1);

    auto q = Select();
    TRowAll read;
    ASSERT_TRUE(TBDStream::ReadObject(q.get(), kRowAll, &read));
    EXPECT_EQ(read.m_Str, "");
    EXPECT_EQ(read.m_Memo, "rodeado de blancos");
}

TEST_F(BDStreamTest, NullColumnsReadAsEmptyValues) {
    // The columns not named get NULL as well, having no default.
    env.Exec("INSERT INTO ALL_TB (BOOL) VALUES (NULL)");
    auto q = Select();
    TRowAll read;
    // Filled first so that the zeros and empty texts checked below must come from the read and not
    // from a fresh object.
    read.FillSample();
    ASSERT_TRUE(TBDStream::ReadObject(q.get(), kRowAll, &read)) << MessagesMgr->GetMessages();
    EXPECT_FALSE(read.m_Bool);
    EXPECT_EQ(read.m_Short, 0);
    EXPECT_EQ(read.m_Long, 0);
    EXPECT_EQ(read.m_Double, 0.0);
    EXPECT_EQ(read.m_DateTime.Val(), 0.0);
    EXPECT_EQ(read.m_Duration.Value(), 0);
    EXPECT_EQ(read.m_Fecha.Value(), 0);
    EXPECT_EQ(read.m_SmartRef.Value(), 0);
    EXPECT_EQ(read.m_Str, "");
    EXPECT_EQ(read.m_Memo, "");
    EXPECT_EQ(read.m_Complex.AsString(), "");
    EXPECT_EQ(read.m_Color, 0u);
    EXPECT_EQ(read.m_Ids, (TObjectRefList{3, 8, 12})); // an empty list leaves the object's list
}

TEST_F(BDStreamTest, RealsInNumericColumnsAreRoundedOrTruncatedByType) {
    env.Exec("INSERT INTO ALL_TB (LONG, SHORT, DURATION, FECHA, BOOL) VALUES (2.6, 70000, 90.7, -1.5, 0.2)");
    auto q = Select();
    TRowAll read;
    ASSERT_TRUE(TBDStream::ReadObject(q.get(), kRowAll, &read)) << MessagesMgr->GetMessages();
    EXPECT_EQ(read.m_Long, 3);               // a real read into a long: the nearest integer
    // 70000 - 65536 = 4464 is what remains in 16 bits.
    EXPECT_EQ(read.m_Short, int16_t(70000)); // narrowed to 16 bits
    EXPECT_EQ(read.m_Duration.Value(), 90);  // seconds truncated toward zero
    EXPECT_EQ(read.m_Duration.Type(), dtStored);
    // Truncation takes -1.5 to -1, where rounding down would give -2.
    EXPECT_EQ(read.m_Fecha.Value(), -1);
    EXPECT_FALSE(read.m_Bool); // 0.2 is the integer 0
}

// Three ways to fail: a field missing from the select, a MEMO column without a long text type, and
// 70000000000, which does not fit an int32_t, selected as LONG ahead of the table's own columns.
// In the first, BOOL is found and SHORT, registered next, is the one named.
TEST_F(BDStreamTest, ReadFailuresArePushedAndAnsweredFalse) {
    struct Case {
        std::string setup;
        std::string select;
        std::string message;
    } cases[] = {
        {"", "SELECT BOOL FROM ALL_TB", "No se encontró el campo SHORT"},
        {"CREATE TABLE MEMO_TB (" + std::string(kColumns) + ")",
         std::string("SELECT ") + kColumns + " FROM MEMO_TB",
         "El campo MEMO no es un campo de texto largo (memo)"},
        {"", "SELECT 70000000000 AS LONG, * FROM ALL_TB", ""},
    };
    // The first and third selects need a current row to read; the second gets its row inside the
    // loop.
    env.Exec("INSERT INTO ALL_TB (LONG) VALUES (1)");
    for (const Case& c : cases) {
        if (!c.setup.empty()) {
            env.Exec(c.setup);
            env.Exec("INSERT INTO MEMO_TB (MEMO) VALUES ('x')");
        }
        auto q = Query(c.select);
        q->Open();
        TRowAll read;
        EXPECT_FALSE(TBDStream::ReadObject(q.get(), kRowAll, &read)) << c.select;
        // Popping also empties the list, so each case sees only its own messages.
        const std::string text = MessagesMgr->PopMessages();
        // rfind with position 0 tests for a prefix. The search after it accepts an empty message
        // anywhere, so for the third case this heading is the real check.
        EXPECT_EQ(text.rfind("EXP - Excepción en TBDStream::ReadObject\r\n", 0), 0u) << text;
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
    }
}

TEST_F(BDStreamTest, UnsupportedDataTypesNameTheProperty) {
    struct Case {
        TBasicClass cls;
        const char* typeText;
    } cases[] = {{kRowSmartId, "SmartID"}, {kRowDoubles, "lista doubles"}, {kRowStrings, "lista strings"}};
    env.Exec("CREATE TABLE OBJ_TB (OBJ TEXT)");
    env.Exec("INSERT INTO OBJ_TB VALUES ('1')");
    for (const Case& c : cases) {
        // Building the object registers OBJ for this class number, which must happen before
        // ReadObject or WriteObject is asked for it.
        TRowUnsupported object(c.cls);
        auto q = Query("SELECT OBJ FROM OBJ_TB");
        q->Open();
        EXPECT_FALSE(TBDStream::ReadObject(q.get(), c.cls, &object));
        EXPECT_EQ(MessagesMgr->PopMessages(),
                  std::string("EXP - Excepción en TBDStream::ReadObject\r\n"
                              "Se ha querido deserializar un tipo de datos NO SOPORTADO [Nombre,") +
                      c.typeText + "]");
        // The statement does have the parameter the property needs, so the refusal can only come
        // from the data type.
        auto w = Query("INSERT INTO OBJ_TB (OBJ) VALUES (:pOBJ)");
        EXPECT_FALSE(TBDStream::WriteObject(w.get(), c.cls, &object));
        EXPECT_EQ(MessagesMgr->PopMessages(),
                  std::string("EXP - Excepción en TBDStream::WriteObject\r\n"
                              "Se ha querido serializar un tipo de datos NO SOPORTADO [Nombre,") +
                      c.typeText + "]");
    }
    // Still the one row inserted above: none of the three refused writes reached the table.
    EXPECT_EQ(env.Scalar("SELECT COUNT(*) FROM OBJ_TB"), 1);
}

// False has two meanings that only the messages tell apart: the statement ran but changed no row,
// or it failed and an error was pushed.
TEST_F(BDStreamTest, WriteAnswersWhetherARowChanged) {
    TRowAll object;
    object.FillSample();
    // Names a parameter for every writable property, so binding succeeds and the false answer
    // comes from the WHERE that matches nothing.
    auto update =
        Query(std::string("UPDATE ALL_TB SET BOOL=:pBOOL, SHORT=:pSHORT, ENUM=:pENUM, INT=:pINT, LONG=:pLONG,"
                          " DOUBLE=:pDOUBLE, MONEY=:pMONEY, DATETIME=:pDATETIME, DATE=:pDATE, TIME=:pTIME,"
                          " DURATION=:pDURATION, REF=:pREF, SMARTREF=:pSMARTREF, NODE=:pNODE, STR=:pSTR,"
                          " MEMO=:pMEMO, NESTED=:pNESTED, COMPLEX=:pCOMPLEX, PHYS=:pPHYS, FECHA=:pFECHA,"
                          " IDS=:pIDS, COLOR=:pCOLOR WHERE INT = 999"));
    EXPECT_FALSE(TBDStream::WriteObject(update.get(), kRowAll, &object));
    EXPECT_EQ(MessagesMgr->GetMessages(), ""); // no row matched: no error

    // A statement without a parameter of a property fails before it runs.
    auto partial = Query("INSERT INTO ALL_TB (BOOL) VALUES (:pBOOL)");
    EXPECT_FALSE(TBDStream::WriteObject(partial.get(), kRowAll, &object));
    EXPECT_NE(MessagesMgr->PopMessages().find("EXP - Excepción en TBDStream::WriteObject\r\n"),
              std::string::npos);
    // BOOL did have its parameter, yet no partial row was inserted.
    EXPECT_EQ(env.Scalar("SELECT COUNT(*) FROM ALL_TB"), 0);
}

// One query used for other texts: the fields and parameters of each text are found anew, so a
// different column or parameter order still puts every value in its place.
TEST_F(BDStreamTest, AQueryTakingAnotherTextFindsItsFieldsAndParametersAgain) {
    TRowAll first;
    first.FillSample();
    auto q = Insert();
    ASSERT_TRUE(TBDStream::WriteObject(q.get(), kRowAll, &first)) << MessagesMgr->GetMessages();
    // The same columns, named in the opposite order.
    std::string reversed;
    // Splits the list into names and puts each one in front of those before it: BOOL, then
    // SHORT,BOOL, then ENUM,SHORT,BOOL, and so on.
    for (const std::string& c : SplitLines(StringReplace(kColumns, ",", "\n", true)))
        reversed = reversed.empty() ? c : c + "," + reversed;
    // The same query object gets the new text. With parameters remembered by their old positions,
    // the values would now land in the wrong columns.
    q->SQL.SetText("INSERT INTO ALL_TB (" + reversed + ") VALUES (:p" + StringReplace(reversed, ",", ",:p", true) +
                   ")");
    TRowAll second;
    second.FillSample();
    // 43 against 42 gives the two rows a fixed order for the selects below, and the changed text
    // tells them apart.
    second.m_Int = 43;
    second.m_Str = "segunda";
    ASSERT_TRUE(TBDStream::WriteObject(q.get(), kRowAll, &second)) << MessagesMgr->GetMessages();

    q->SQL.SetText(std::string("SELECT ") + kColumns + " FROM ALL_TB ORDER BY INT");
    q->Open();
    TRowAll read;
    ASSERT_TRUE(TBDStream::ReadObject(q.get(), kRowAll, &read));
    EXPECT_EQ(read.m_Int, 42);
    // Columns and rows are both reversed, so row 43 comes first. The object still holds row 42
    // from the previous read, so 43 and "segunda" can only come from this one.
    q->SQL.SetText("SELECT " + reversed + " FROM ALL_TB ORDER BY INT DESC");
    q->Open();
    ASSERT_TRUE(TBDStream::ReadObject(q.get(), kRowAll, &read));
    EXPECT_EQ(read.m_Int, 43);
    EXPECT_EQ(read.m_Str, "segunda");
    EXPECT_EQ(read.m_Long, -100000);
    EXPECT_EQ(read.m_Ids, (TObjectRefList{3, 8, 12}));
}
