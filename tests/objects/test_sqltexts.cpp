/*
 * Checks the UPDATE and INSERT texts that TAutomaticObject builds from a class's registered
 * properties, and the listing and copying of differences between two objects. TRecord supplies the
 * objects: the class number given to its constructor selects the properties it registers, once per
 * number, in a list that later records of that number share. The text tests compare whole strings,
 * so column order and spacing count. The difference tests write the fields of one record directly,
 * ask another for the differing write properties and then copy those across.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Testproperties.h"
#include "Automaticobject.h"
#include "Complexproperty.h"
#include "Physicalproperty.h"
#include "Smartobject.h"
#include "Testunitymgr.h"

namespace {

// A reflective record whose class number chooses which properties it registers.
class TRecord : public TAutomaticObject {
public:
    // Each number must stay distinct. Registration is kept per class number, so two kinds with one
    // number would share the list of whichever was built first.
    static constexpr TBasicClass Basic = static_cast<TBasicClass>(203);   // ID, CODEX, DESCRIPTION
    static constexpr TBasicClass IdOnly = static_cast<TBasicClass>(204);  // ID, and NAME read-only
    static constexpr TBasicClass NoWrite = static_cast<TBasicClass>(205); // NAME read-only
    static constexpr TBasicClass LowerId = static_cast<TBasicClass>(206); // Id, CODEX
    static constexpr TBasicClass AllTypes = static_cast<TBasicClass>(207);
    static constexpr TBasicClass Other = static_cast<TBasicClass>(208); // CODEX, REAL as a long, EXTRA

    // m_Cls is set before the body runs because iStartAutomatization() reads it to select the
    // properties.
    explicit TRecord(TBasicClass cls) : m_Cls(cls) { StartAutomatization(); }

    int32_t GetID() const { return m_ID; }
    void SetID(const int32_t& v) { m_ID = v; }
    std::string GetCode() const { return m_Code; }
    void SetCode(const std::string& v) { m_Code = v; }
    std::string GetDescription() const { return m_Description; }
    void SetDescription(const std::string& v) { m_Description = v; }
    // Has no setter, so NAME is registered with a getter alone and stays out of both SQL texts.
    std::string GetName() const { return "nombre"; }
    double GetReal() const { return m_Real; }
    void SetReal(const double& v) { m_Real = v; }
    int32_t GetLong() const { return m_Long; }
    void SetLong(const int32_t& v) { m_Long = v; }
    TDateTime GetWhen() const { return m_When; }
    void SetWhen(const TDateTime& v) { m_When = v; }
    TDuration GetDuration() const { return m_Duration; }
    void SetDuration(const TDuration& v) { m_Duration = v; }
    TSmartRef GetSmartRef() const { return m_SmartRef; }
    void SetSmartRef(const TSmartRef& v) { m_SmartRef = v; }
    // The property value is the address of a member, so two records give different values here
    // even when the contents are equal. The record keeps ownership.
    TComplexProperty* GetComplex() { return &m_Complex; }
    // Copies the contents through the pointer instead of keeping it, so two records never share a
    // sub-object. The pointer must not be null, as it is dereferenced.
    void SetComplex(TComplexProperty*& v) { m_Complex.CopyFrom(*v); }
    TPhysicalProperty* GetQuantity() { return &m_Quantity; }
    void SetQuantity(TPhysicalProperty*& v) { m_Quantity.CopyFrom(v); }
    TFecha GetFecha() const { return m_Fecha; }
    void SetFecha(const TFecha& v) { m_Fecha = v; }
    SmartObject GetUnit() const { return m_Unit; }
    void SetUnit(const SmartObject& v) { m_Unit = v; }
    TObjectRefList GetIds() const { return m_Ids; }
    void SetIds(const TObjectRefList& v) { m_Ids = v; }
    std::vector<std::string> GetTexts() const { return m_Texts; }
    void SetTexts(const std::vector<std::string>& v) { m_Texts = v; }

    int32_t m_ID = 0;
    std::string m_Code, m_Description;
    double m_Real = 0;
    int32_t m_Long = 0;
    TDateTime m_When;
    TDuration m_Duration;
    TSmartRef m_SmartRef;
    TComplexProperty m_Complex{utLong};
    TPhysicalProperty m_Quantity;
    TFecha m_Fecha;
    SmartObject m_Unit{bcUnidadFisica};
    TObjectRefList m_Ids;
    std::vector<std::string> m_Texts;

protected:
    void iStartAutomatization() override {
        // Without this return a second record of the same number would add the properties again,
        // and the SQL texts would name each column twice.
        if (IsAutomatizationInited(m_Cls)) return;
        // Takes the property as a raw pointer from new. Nothing in this class deletes it, since
        // the list outlives the record that registered it.
        auto add = [&](AutomaticPropertyBase* prop) { AddAutomaticProperty(m_Cls, prop); };
        auto id = [&](const char* name) {
            add(new AutomaticProperty<int32_t>(utReferencia, name, &TRecord::GetID, &TRecord::SetID));
        };
        auto code = [&] {
            add(new AutomaticProperty<std::string>(utString, "CODEX", &TRecord::GetCode, &TRecord::SetCode));
        };
        auto name = [&] { add(new AutomaticProperty<std::string>(utString, "NAME", &TRecord::GetName)); };
        // The order of the calls in a case is the order of the columns in the SQL texts and of the
        // names in a difference list.
        switch (static_cast<int>(m_Cls)) {
        case Basic:
            id("ID");
            code();
            add(new AutomaticProperty<std::string>(utString, "DESCRIPTION", &TRecord::GetDescription,
                                                   &TRecord::SetDescription));
            break;
        case IdOnly:
            id("ID");
            name();
            break;
        case NoWrite:
            name();
            break;
        case LowerId:
            id("Id");
            code();
            break;
        case AllTypes: {
            id("ID");
            code();
            add(new AutomaticProperty<double>(utDouble, "REAL", &TRecord::GetReal, &TRecord::SetReal));
            auto* hidden =
                new AutomaticProperty<int32_t>(utLong, "HIDDEN", &TRecord::GetLong, &TRecord::SetLong);
            // Taken out of the generic comparison only. GetDiferencias() still lists HIDDEN when
            // m_Long differs.
            hidden->m_Flags.Exclude(opCompare);
            add(hidden);
            add(new AutomaticProperty<TDateTime>(utFechaHora, "WHEN", &TRecord::GetWhen, &TRecord::SetWhen));
            add(new AutomaticProperty<TDuration>(utDuracion, "DURATION", &TRecord::GetDuration,
                                                 &TRecord::SetDuration));
            add(new AutomaticProperty<TSmartRef>(utReferenciaMultiple, "SMARTREF", &TRecord::GetSmartRef,
                                                 &TRecord::SetSmartRef));
            add(new AutomaticProperty<TComplexProperty*>(utPropiedadCompleja, "COMPLEX", &TRecord::GetComplex,
                                                         &TRecord::SetComplex));
            add(new AutomaticProperty<TPhysicalProperty*>(utPropiedadFisica, "QUANTITY",
                                                          &TRecord::GetQuantity, &TRecord::SetQuantity));
            add(new AutomaticProperty<TFecha>(utTFecha, "FECHA", &TRecord::GetFecha, &TRecord::SetFecha));
            auto* unit =
                new AutomaticProperty<SmartObject>(utSmartID, "UNIT", &TRecord::GetUnit, &TRecord::SetUnit);
            unit->m_Class = bcUnidadFisica;
            add(unit);
            add(new AutomaticProperty<TObjectRefList>(utListaIDs, "IDS", &TRecord::GetIds, &TRecord::SetIds));
            add(new AutomaticProperty<std::vector<std::string>>(utListaStrings, "TEXTS", &TRecord::GetTexts,
                                                                &TRecord::SetTexts));
            break;
        }
        case Other:
            code();
            // The same name as the double in AllTypes with another data type, which gives the list
            // test a name that matches and a type that does not. EXTRA reads and writes the same
            // m_Long.
            add(new AutomaticProperty<int32_t>(utLong, "REAL", &TRecord::GetLong, &TRecord::SetLong));
            add(new AutomaticProperty<int32_t>(utLong, "EXTRA", &TRecord::GetLong, &TRecord::SetLong));
            break;
        }
    }

private:
    TBasicClass m_Cls;
};

// SQL texts -----------------------------------------------------------------------------------

TEST(SqlTextsTest, UpdateAndInsertTexts) {
    struct Case {
        TBasicClass cls;
        const char* update;
        const char* insert;
    };
    // A property without a setter is left out, so NoWrite has nothing to list and its INSERT has
    // two empty pairs of brackets. The WHERE clause is fixed: it names ID even for a class that
    // has no such property. In LowerId, "Id" counts as a plain column and therefore appears in SET
    // as well.
    const Case cases[] = {
        {TRecord::Basic, "UPDATE T SET CODEX=:pCODEX,DESCRIPTION=:pDESCRIPTION WHERE ID=:pID",
         "INSERT INTO T (ID,CODEX,DESCRIPTION) VALUES "
         "(:pID,:pCODEX,:pDESCRIPTION)"},
        // Only the identifier: two spaces between SET and WHERE.
        {TRecord::IdOnly, "UPDATE T SET  WHERE ID=:pID", "INSERT INTO T (ID) VALUES (:pID)"},
        {TRecord::NoWrite, "UPDATE T SET  WHERE ID=:pID", "INSERT INTO T () VALUES ()"},
        // Only "ID" exactly is the identifier.
        {TRecord::LowerId, "UPDATE T SET Id=:pId,CODEX=:pCODEX WHERE ID=:pID",
         "INSERT INTO T (Id,CODEX) VALUES (:pId,:pCODEX)"},
    };
    for (const Case& c : cases) {
        // Must come before the two calls below. Building the record registers the class, and the
        // INSERT text is then made from the class number alone, with a null object.
        TRecord record(c.cls);
        EXPECT_EQ(TAutomaticObject::GetTextQueryForUpdate(c.cls, &record, "T"), c.update);
        EXPECT_EQ(TAutomaticObject::GetTextQueryForInsert(c.cls, nullptr, "T"), c.insert);
    }
}

// ID leads the INSERT columns but appears in the UPDATE only in WHERE, while CREATED and
// LASTCHANGE close both lists. The expected literals are split inside a parameter: ":" and
// "pLASTCHANGE" join to ":pLASTCHANGE".
TEST(SqlTextsTest, TextsOfAPersistentClassPutTheDatesLast) {
    ScopedClassLists lists{bcEmpleado};
    TTestObject object(bcEmpleado);
    EXPECT_EQ(TAutomaticObject::GetTextQueryForUpdate(bcEmpleado, &object, "EMPLOYEES_TB"),
              "UPDATE EMPLOYEES_TB SET "
              "ACTIVITY=:pACTIVITY,CODEX=:pCODEX,EXTNAME=:pEXTNAME,"
              "DESCRIPTION=:pDESCRIPTION,CREATED=:pCREATED,LASTCHANGE=:"
              "pLASTCHANGE WHERE ID=:pID");
    EXPECT_EQ(TAutomaticObject::GetTextQueryForInsert(bcEmpleado, &object, "EMPLOYEES_TB"),
              "INSERT INTO EMPLOYEES_TB "
              "(ID,ACTIVITY,CODEX,EXTNAME,DESCRIPTION,CREATED,LASTCHANGE) VALUES "
              "(:pID,:pACTIVITY,:pCODEX,:pEXTNAME,:pDESCRIPTION,:pCREATED,:"
              "pLASTCHANGE)");
}

// Differences ---------------------------------------------------------------------------------

class DifferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Units 3 and 4 are the ones the tests refer to, 3 in m_Unit and 4 in m_Quantity.
        m_Units = std::make_unique<TTestUnityMgr>();
        m_Units->Add(3, "EUR");
        m_Units->Add(4, "KG");
    }
    // Members are built in this order and destroyed in reverse, so the unit manager goes first,
    // while the environment and the class lists still exist.
    ScopedClassLists m_Lists{bcUnidadFisica};
    ScopedEnvironment m_Env;
    std::unique_ptr<TTestUnityMgr> m_Units;
};

// COMPLEX and QUANTITY are listed although their contents are equal, because their getters return
// member addresses that differ between a and b. Compared with itself, a record gives the same
// addresses and the list is empty.
TEST_F(DifferencesTest, EqualObjectsDifferOnlyInTheirOwnSubObjects) {
    TRecord a(TRecord::AllTypes), b(TRecord::AllTypes);
    EXPECT_EQ(Names(a.GetDiferencias(TRecord::AllTypes, &b)),
              (std::vector<std::string>{"COMPLEX", "QUANTITY"}));
    EXPECT_TRUE(a.GetDiferencias(TRecord::AllTypes, &a).empty());
}

TEST_F(DifferencesTest, EveryWriteValueIsComparedExactly) {
    TRecord a(TRecord::AllTypes), b(TRecord::AllTypes);
    b.m_ID = 1;
    b.m_Code = "x";
    b.m_Real = 1.00000000001; // equal for the generic comparison, a difference here
    a.m_Real = 1.0;
    b.m_Long = 7; // compared although it is no compared property
    // A tenth of a second as a fraction of a day, to show that even a step below one second is
    // listed.
    b.m_When = TDateTime(1.0 / 86400 / 10);
    b.m_Duration = TDuration(int64_t(60));
    b.m_SmartRef = -5;
    b.m_Fecha = TFecha(int64_t(86400));
    b.m_Unit = 3;
    b.m_Ids = {1};
    b.m_Texts = {"a"};
    EXPECT_TRUE(a.iCompare(TRecord::AllTypes, &b) == false);
    // The names come in registration order, not in the order of the assignments above.
    EXPECT_EQ(Names(a.GetDiferencias(TRecord::AllTypes, &b)),
              (std::vector<std::string>{"ID", "CODEX", "REAL", "HIDDEN", "WHEN", "DURATION", "SMARTREF",
                                        "COMPLEX", "QUANTITY", "FECHA", "UNIT", "IDS", "TEXTS"}));
}

TEST_F(DifferencesTest, ApplyingCopiesTheListedValues) {
    TRecord a(TRecord::AllTypes), b(TRecord::AllTypes);
    b.m_Code = "nuevo";
    b.m_Real = 2.5;
    b.m_Quantity = TPhysicalProperty(4, 9.5);
    b.m_Complex.SetString("12");
    b.m_Unit = 3;
    b.m_Ids = {5, 6};
    a.m_Description = "queda";
    // Holds six entries: CODEX, REAL, UNIT and IDS, whose values differ, and COMPLEX and QUANTITY,
    // which are listed for any two records. AplicaDiferencias() returns how many it copied, so 6
    // is expected below.
    TPropertyList differences = a.GetDiferencias(TRecord::AllTypes, &b);
    EXPECT_EQ(a.AplicaDiferencias(TRecord::AllTypes, &b, differences), static_cast<int>(differences.size()));
    EXPECT_EQ(a.m_Code, "nuevo");
    EXPECT_EQ(a.m_Real, 2.5);
    // Unit reference, separator and value with eight decimals: unit 4 and 9.5 give this text.
    EXPECT_EQ(a.m_Quantity.AsString(), "4||9.50000000");
    EXPECT_EQ(a.m_Complex.AsString(), "12");
    EXPECT_EQ(a.m_Unit.GetRef(), 3);
    EXPECT_EQ(a.m_Ids, (TObjectRefList{5, 6}));
    // Copying made the contents equal, but each record still has its own sub-objects at its own
    // addresses, so the count falls from six to two and not to zero.
    EXPECT_TRUE(a.GetDiferencias(TRecord::AllTypes, &b).size() == 2u); // the two sub-objects
    EXPECT_EQ(a.AplicaDiferencias(TRecord::AllTypes, &b, {}), 0);
}

TEST_F(DifferencesTest, AListOfAnotherClassAppliesWhereTypeAndNameMatch) {
    // Building other also registers its class, whose list is read by class number just below.
    TRecord other(TRecord::Other), target(TRecord::AllTypes);
    other.m_Code = "de otra";
    other.m_Long = 42;
    // CODEX matches; REAL has another data type; EXTRA has no counterpart; null is skipped.
    TPropertyList list = TAutomaticObject::GetWriteProperties(TRecord::Other);
    list.push_back(nullptr);
    // Of the four entries, CODEX, REAL, EXTRA and the null one, only CODEX is copied and counted.
    EXPECT_EQ(target.AplicaDiferencias(TRecord::AllTypes, &other, list), 1);
    EXPECT_EQ(target.m_Code, "de otra");
    EXPECT_EQ(target.m_Real, 0.0);
    // HIDDEN in the target is also stored in m_Long, but the match goes by property name, so the
    // 42 does not get there.
    EXPECT_EQ(target.m_Long, 0);
}

} // namespace
