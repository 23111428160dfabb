// Physical units: validity, the default families and units of an empty database, the standard
// units, the scans of the shared logic and the units of a complex family.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "Incidencemgr.h"
#include "Simpleobjectsmgr.h"
#include "Unity.h"
#include "Unitymgr.h"
#include "test_cataloguesupport.h"

using namespace cataloguetest;

namespace {

// Checks physical units from single objects up to the full start-up of the catalogues. Connecting
// a manager to an empty database makes the families Tiempo and Dinero and four units, which four
// static references of TBasicObjectMgr then hold as the standard units. The classification has to
// exist first, because a family is one of its nodes. Cache and references count their uses
// separately, so a standard unit at rest shows two. A further fixture adds lengths and a speed
// family to test the units made by combining two families.
TEST(UnityTexts, TypesAndANewUnit) {
    EXPECT_EQ(GetUnityTypeAsStr(0), "Simple");
    EXPECT_EQ(GetUnityTypeAsStr(1), "Compleja");
    EXPECT_EQ(GetUnityTypeAsStr(2), "<N/A>");
    EXPECT_EQ(GetUnityTypeAsStr(0x101), "Compleja"); // the low byte counts
    TUnity unit;
    EXPECT_FALSE(unit.GetIsBase());
    EXPECT_EQ(unit.GetType(), 0);
    EXPECT_EQ(unit.GetBase(), 0);
    EXPECT_EQ(unit.GetFamily(), 0);
    EXPECT_EQ(unit.GetFactor(), 0.0);
    EXPECT_EQ(unit.GetBaseName(), "<N/A>");
    // No fixture tidies up after this test, so it resets the shared property lists itself.
    TAutomaticObject::ResetLists();
}

class UnityTest : public CatalogueDbTest {
protected:
    // Classification first, since the default families are made as its nodes. With load set to
    // false the call leaves out LoadObjects(), for tests that look only at the tables.
    TUnityMgr& Connect(bool load = true) {
        Clasification();
        TUnityMgr& mgr = Make<TUnityMgr>();
        if (load) mgr.LoadObjects();
        return mgr;
    }
    // Families get their identifiers while the test runs, so they are looked up by code and not
    // written as numbers.
    int32_t Node(const std::string& code) {
        return static_cast<int32_t>(Db->Number("SELECT ID FROM CLASIFY_TB WHERE CODEX = '" + code + "'"));
    }
    int32_t UnitId(const std::string& code) {
        return static_cast<int32_t>(Db->Number("SELECT ID FROM UNITY_TB WHERE CODEX = '" + code + "'"));
    }
    // A unit saved through the manager.
    TUnity* Save(TUnityMgr& mgr, const std::string& code, bool isBase, int32_t base, int32_t family, double factor) {
        // The true asks for a real identifier, so other units can name this one as their base.
        auto* unit = static_cast<TUnity*>(mgr.GetNewObject(bsGenerico, true));
        unit->SetCode(code);
        unit->SetIsBase(isBase);
        unit->SetBase(base);
        unit->SetFamily(family);
        unit->SetFactor(factor);
        EXPECT_TRUE(mgr.SaveObject(unit)) << code;
        // Registering after the save hands the object to the manager; callers use the returned
        // pointer and do not delete it.
        EXPECT_TRUE(mgr.RegisterObject(unit));
        return unit;
    }
    // An empty reference becomes "-", the same sign the tables of cases use for "no unit".
    static std::string Code(const SmartObject& reference) {
        return reference.GetPointer() ? reference.GetPointer()->GetCode() : std::string("-");
    }
};

TEST_F(UnityTest, AnEmptyDatabaseGetsTheFamiliesAndTheFourUnits) {
    // Switched on before connecting, so the defaults are written under the checks: a family has to
    // exist before its units, and a base before the units that name it.
    EnforceForeignKeys();
    TUnityMgr& mgr = Connect();
    const int32_t time = Node("Tiempo");
    const int32_t money = Node("Dinero");
    // The default families must lie above the fixed nodes, or they would take an identifier
    // reserved for one of those.
    ASSERT_GT(time, TClasifyMgr::LastFixedNode);
    ASSERT_GT(money, TClasifyMgr::LastFixedNode);
    EXPECT_EQ(Count("CLASIFY_TB", "CODEX IN ('Tiempo', 'Dinero') AND DESCRIPTION = CODEX AND OWNER = 2 AND "
                                  "ISFIXED = 1 AND ALLOWEDCLASS = 0 AND ACTIVITY = 1"),
              2);

    struct TRow {
        const char* code;
        int isBase;
        const char* base;
        int32_t family;
        double factor;
    };
    // The factor says how many base units one unit holds: an hour is 3600 s and a day 24 * 3600 =
    // 86400 s. The two bases have factor 1 and no base of their own.
    const TRow rows[] = {{"s", 1, nullptr, time, 1.0},
                         {"h", 0, "s", time, 3600.0},
                         {"euro", 1, nullptr, money, 1.0},
                         {"día", 0, "s", time, 86400.0}};
    EXPECT_EQ(Count("UNITY_TB"), 4);
    for (const TRow& row : rows) {
        const std::string where = std::string("CODEX = '") + row.code + "'";
        EXPECT_EQ(Count("UNITY_TB", where + " AND ISBASE = " + std::to_string(row.isBase) + " AND TYPEX = 0 AND FAMILY = " +
                                        std::to_string(row.family) + " AND ACTIVITY = 1"),
                  1)
            << row.code;
        // Compared exactly, which is sound because these whole numbers have an exact double form.
        EXPECT_EQ(Db->Real("SELECT FACTOR FROM UNITY_TB WHERE " + where), row.factor) << row.code;
        // A unit without a base must store NULL and not 0, although the object reads it back as 0
        // further down.
        if (row.base)
            EXPECT_EQ(Db->Number("SELECT BASE FROM UNITY_TB WHERE " + where), UnitId(row.base)) << row.code;
        else
            EXPECT_EQ(Count("UNITY_TB", where + " AND BASE IS NULL"), 1) << row.code;
    }
    EXPECT_EQ(UnitId("s"), 1);
    EXPECT_TRUE(ForeignKeyFaults().empty());

    // An empty reference reads back as 0.
    EXPECT_EQ(static_cast<TUnity*>(mgr.GetObjectS("s", false))->GetBase(), 0);
    EXPECT_EQ(Code(TBasicObjectMgr::m_UnityTime), "s");
    EXPECT_EQ(Code(TBasicObjectMgr::m_UnityHour), "h");
    EXPECT_EQ(Code(TBasicObjectMgr::m_UnityDay), "día");
    EXPECT_EQ(Code(TBasicObjectMgr::m_UnityMoney), "euro");
    EXPECT_TRUE(Messages().empty());

    // A second connection adds nothing.
    Drop();
    Make<TUnityMgr>();
    EXPECT_EQ(Count("UNITY_TB"), 4);
    EXPECT_EQ(Count("CLASIFY_TB", "CODEX IN ('Tiempo', 'Dinero')"), 2);
}

TEST_F(UnityTest, DefaultsNeedAnEmptyTableAndTheClassification) {
    // A table with a unit gets no default, even without the families.
    ConnectionMgr->ControlTable(TUnityMgr::MainTable, "FACTOR");
    // One row is enough to hold back the defaults, though this unit has no family and is none of
    // the four.
    Db->Exec("INSERT INTO UNITY_TB (ID, CODEX, ACTIVITY, ISBASE, FACTOR) VALUES (7, 'm', 1, 1, 1.0)");
    Connect(false);
    EXPECT_EQ(Count("UNITY_TB"), 1);
    EXPECT_EQ(Count("CLASIFY_TB", "CODEX IN ('Tiempo', 'Dinero')"), 0);

    // Without a classification manager nothing is made.
    Drop();
    // The table is emptied again, so only the absent classification can be the reason that no unit
    // is made.
    Clasify.reset();
    Db->Exec("DELETE FROM UNITY_TB");
    TUnityMgr& alone = Make<TUnityMgr>();
    EXPECT_EQ(Count("UNITY_TB"), 0);
    EXPECT_EQ(alone.LoadObjects(), 0);
}

TEST_F(UnityTest, AMissingFamilyIsMadeAndTheUnitsFollow) {
    Clasification();
    // Only one of the two families exists beforehand: the manager has to take this node and make
    // just Dinero.
    TClasifyNode* time = NewNode(bcUnidadFisica, "Tiempo");
    Make<TUnityMgr>();
    EXPECT_EQ(Count("CLASIFY_TB", "CODEX = 'Dinero' AND OWNER = 2 AND ISFIXED = 1"), 1);
    EXPECT_EQ(Count("UNITY_TB"), 4);
    // The hour hangs on the node made above, so no second Tiempo was created for it.
    EXPECT_EQ(Db->Number("SELECT FAMILY FROM UNITY_TB WHERE CODEX = 'h'"), time->GetRef());
}

TEST_F(UnityTest, EachValidityRuleFailsAloneInItsOrder) {
    TUnityMgr& mgr = Connect();
    const int32_t time = Node("Tiempo");
    const int32_t s = UnitId("s");
    const int32_t h = UnitId("h");
    const int32_t euro = UnitId("euro");
    struct TCase {
        const char* what;
        bool isBase;
        short type;
        int32_t base;
        int32_t family;
        double factor;
        const char* message; // null: valid
    };
    // The rules run in a fixed order and stop at the first failure, so each case gives one message
    // at most. "Negative factor" also lacks a base and a family, yet only the factor is reported.
    // A factor of 1e-8 counts as zero, and a negative one fails the same rule. The two complex
    // cases name h, which is no base, and euro, from another family; both are valid because those
    // last two rules apply to simple units only.
    const TCase cases[] = {
        {"base", true, 0, 0, time, 1.0, nullptr},
        {"base naming a base", true, 0, euro, time, 2.0, "La unidad base no puede tener unidad base"},
        {"base factor", true, 0, 0, time, 2.0, "La unidad básica debe tener como factor de conversión 1.0"},
        {"negative factor", false, 0, 0, 0, -1.0, "El factor de conversión NO puede ser 0.0"},
        {"tiny factor", false, 0, s, time, 1e-8, "El factor de conversión NO puede ser 0.0"},
        {"no base", false, 0, 0, 0, 60.0, "La unidad física debe tener una unidad base"},
        {"no family", false, 0, s, 0, 60.0, "La unidad no puede existir sin familia"},
        {"base not a base", false, 0, h, time, 60.0, "La unidad física debe tener como base una unidad base"},
        {"base missing", false, 0, 999, time, 60.0, "La unidad física debe tener como base una unidad base"},
        {"base of another family", false, 0, euro, time, 60.0,
         "La unidad física debe tener la misma familia que la unidad base"},
        {"complex skips 6", false, 1, h, time, 60.0, nullptr},
        {"complex skips 7", false, 1, euro, time, 60.0, nullptr},
        {"simple", false, 0, s, time, 60.0, nullptr},
    };
    // Connecting may have pushed messages, and the first case compares the full list.
    Messages();
    for (const TCase& c : cases) {
        TUnity unit;
        unit.SetCode("");
        unit.SetIsBase(c.isBase);
        unit.SetType(c.type);
        unit.SetBase(c.base);
        unit.SetFamily(c.family);
        unit.SetFactor(c.factor);
        EXPECT_EQ(unit.AutoControl(), c.message == nullptr) << c.what;
        const std::vector<std::string> messages = Messages();
        if (c.message)
            EXPECT_EQ(messages, std::vector<std::string>{c.message}) << c.what;
        else
            EXPECT_TRUE(messages.empty()) << c.what;
    }
    // The check held no unit: every cached unit has only the cache's use (and a reference's).
    EXPECT_EQ(mgr.GetObjectA(h, false)->m_UseCount, 2);
}

TEST_F(UnityTest, StandardUnitsFollowTheEnvironment) {
    TUnityMgr& mgr = Connect();
    struct TCase {
        const char* key;
        const char* value;
        SmartObject* reference;
        const char* code; // "-" for none
        const char* message;
    };
    // An empty value falls back to the built-in name. For time and money the unit found must also
    // be a base, so h and día are refused there although both exist. The family is not compared:
    // euro passes as the hour unit and s as the money unit.
    const TCase cases[] = {
        {"TimeUnityName", "", &TBasicObjectMgr::m_UnityTime, "s", nullptr},
        {"TimeUnityName", "h", &TBasicObjectMgr::m_UnityTime, "-", "No se encontró la unidad de tiempo 'segundos'"},
        {"HourUnityName", "euro", &TBasicObjectMgr::m_UnityHour, "euro", nullptr},
        {"HourUnityName", "hora", &TBasicObjectMgr::m_UnityHour, "-", "No se encontró la unidad de tiempo 'horas'"},
        {"DayUnityName", "semana", &TBasicObjectMgr::m_UnityDay, "-", "No se encontró la unidad de tiempo 'día'"},
        {"MoneyUnityName", "día", &TBasicObjectMgr::m_UnityMoney, "-", "No se encontró la unidad monetaria por defecto"},
        {"MoneyUnityName", "s", &TBasicObjectMgr::m_UnityMoney, "s", nullptr},
    };
    Messages();
    for (const TCase& c : cases) {
        TGlobalMgr::Instance().SetValueEnv("General", c.key, c.value);
        // The references are filled from the environment by this call, so it has to follow each
        // change of a value.
        mgr.ActualizeDefault();
        EXPECT_EQ(Code(*c.reference), c.code) << c.key << "=" << c.value;
        // A failed search must empty the reference. Keeping the unit of an earlier case would hide
        // the wrong name.
        if (std::string(c.code) == "-") {
            EXPECT_EQ(c.reference->GetRef(), 0);
        }
        const std::vector<std::string> messages = Messages();
        if (c.message)
            EXPECT_EQ(messages, std::vector<std::string>{c.message}) << c.key << "=" << c.value;
        else
            EXPECT_TRUE(messages.empty()) << c.key << "=" << c.value;
        // Back to the built-in name, so that the next case changes one setting only and nothing
        // stays behind for later tests.
        TGlobalMgr::Instance().SetValueEnv("General", c.key, "");
    }
}

TEST_F(UnityTest, LoadResetAndEndReleaseAndRefillTheFourUnits) {
    TUnityMgr& mgr = Connect();
    const int32_t day = UnitId("día");
    EXPECT_EQ(mgr.GetObjectA(day, false)->m_UseCount, 2); // the cache's and the reference's
    // Loading again must release the old use before taking a new one; otherwise the count would
    // climb to 3.
    mgr.LoadObjects();
    EXPECT_EQ(mgr.GetObjectA(day, false)->m_UseCount, 2);

    mgr.Reset();
    for (SmartObject* reference : {&TBasicObjectMgr::m_UnityTime, &TBasicObjectMgr::m_UnityHour,
                                   &TBasicObjectMgr::m_UnityDay, &TBasicObjectMgr::m_UnityMoney}) {
        ASSERT_NE(reference->GetPointer(), nullptr);
        // Compares addresses, not only identifiers: after Reset() a reference must point at the
        // object now cached and not at one from before.
        EXPECT_EQ(mgr.GetObjectA(reference->GetRef(), false), reference->GetPointer());
        EXPECT_EQ(reference->GetPointer()->m_UseCount, 2);
    }

    Drop();
    // With the manager gone its units are gone too, so a static reference that kept its pointer
    // would dangle.
    for (SmartObject* reference : {&TBasicObjectMgr::m_UnityTime, &TBasicObjectMgr::m_UnityHour,
                                   &TBasicObjectMgr::m_UnityDay, &TBasicObjectMgr::m_UnityMoney}) {
        EXPECT_EQ(reference->GetRef(), 0);
        EXPECT_EQ(reference->GetPointer(), nullptr);
    }
}

TEST_F(UnityTest, TheSharedLogicScansTheCache) {
    TUnityMgr& mgr = Connect();
    const int32_t time = Node("Tiempo");
    const int32_t money = Node("Dinero");
    TBasicObjectList units;
    // Family 0 means no restriction and gives all four units.
    EXPECT_EQ(mgr.GetObjectsF(0, units), 4);
    // s, h and día. The list still holds the four units of the call before, so the scan has to
    // start it afresh.
    EXPECT_EQ(mgr.GetObjectsF(time, units), 3);
    EXPECT_EQ(mgr.GetBasicUnity(money), UnitId("euro"));
    EXPECT_EQ(mgr.GetBasicUnity(time), UnitId("s"));
    // An unknown family gives 0, which no unit has as its identifier; GetFamily() answers an
    // unknown unit in the same way.
    EXPECT_EQ(mgr.GetBasicUnity(999), 0);
    EXPECT_EQ(mgr.GetFamily(UnitId("h")), time);
    EXPECT_EQ(mgr.GetFamily(999), 0);

    // An edit backup is no unit.
    ASSERT_TRUE(mgr.LockObject(UnitId("h")));
    ASSERT_NE(mgr.Backup(UnitId("h")), nullptr);
    // This would be 5 if the backup of h were counted beside h itself.
    EXPECT_EQ(mgr.GetObjectsF(0, units), 4);
    mgr.UnlockObject(UnitId("h"));

    // New units start in the base time unit's family; the generic new object is reset.
    std::unique_ptr<TUnity> made(mgr.GetNewObjectCom());
    EXPECT_EQ(made->GetBase(), UnitId("s"));
    EXPECT_EQ(made->GetFamily(), time);
    std::unique_ptr<TBasicObject> generic(mgr.GetNewObject(bsGenerico, false));
    EXPECT_EQ(static_cast<TUnity*>(generic.get())->GetBase(), 0);
    EXPECT_EQ(static_cast<TUnity*>(generic.get())->GetFamily(), 0);
}

// Prepares a quotient of two families: lengths (m, km) over times (s, h), joined by the complex
// family Velocidad. The identifiers are kept because they are given while the set-up runs.
class UnityCombinationsTest : public UnityTest {
protected:
    void SetUp() override {
        UnityTest::SetUp();
        EnforceForeignKeys();
        Clasification();
        Mgr = &Make<TUnityMgr>();
        // Removed directly in the table, so the manager's cache learns of it only from
        // LoadObjects() at the end. Two lengths and two times then make 4 pairs; with the day
        // there would be 6.
        Db->Exec("DELETE FROM UNITY_TB WHERE CODEX = 'día'"); // times: s and h only
        Length = NewNode(bcUnidadFisica, "Longitud")->GetRef();
        Metre = Save(*Mgr, "m", true, 0, Length, 1.0)->GetRef();
        Save(*Mgr, "km", false, Metre, Length, 1000.0);
        TClasifyNode* speed = NewNode(bcUnidadFisica, "Velocidad");
        // These properties are set on a node that exists already, so it is saved again below to
        // bring the quotient into the table.
        speed->SetIsComplex(true);
        speed->SetNumerator(Length);
        speed->SetDenominator(Node("Tiempo"));
        ASSERT_TRUE(Clasify->SaveObject(speed));
        Speed = speed->GetRef();
        Mgr->LoadObjects();
        Messages();
    }

    TUnityMgr* Mgr = nullptr;
    int32_t Length = 0;
    int32_t Metre = 0;
    int32_t Speed = 0;
};

TEST_F(UnityCombinationsTest, AComplexFamilyGetsOneUnitPerPair) {
    TBasicObjectList units;
    // One unit for each pair of a numerator unit and a denominator unit: 2 * 2 = 4.
    ASSERT_EQ(Mgr->MakeCombinations(Speed, units), 4);
    ASSERT_EQ(units.size(), 4u);
    // Found by code, so the order of the result does not matter. Two units with the same code
    // would fall together here, which the later check of the map's size catches.
    std::map<std::string, TUnity*> byCode;
    for (TBasicObject* object : units)
        byCode[object->GetCode()] = static_cast<TUnity*>(object);
    // The factor is the numerator's divided by the denominator's: km/h is 1000 / 3600, about 0.278
    // m/s.
    const std::map<std::string, double> factors = {
        {"m/s", 1.0}, {"m/h", 1.0 / 3600.0}, {"km/s", 1000.0}, {"km/h", 1000.0 / 3600.0}};
    ASSERT_EQ(byCode.size(), 4u);
    // The pair of both bases, m and s, has factor 1 and becomes the base of the new family; the
    // other three must refer to it.
    const int32_t base = byCode.at("m/s")->GetRef();
    for (const auto& [code, factor] : factors) {
        TUnity* unit = byCode.at(code);
        EXPECT_DOUBLE_EQ(unit->GetFactor(), factor) << code;
        EXPECT_EQ(unit->GetType(), utyCompleja) << code;
        EXPECT_EQ(unit->GetFamily(), Speed) << code;
        EXPECT_EQ(unit->GetIsBase(), code == "m/s") << code;
        EXPECT_EQ(unit->GetBase(), code == "m/s" ? 0 : base) << code;
        EXPECT_EQ(Mgr->GetObjectA(unit->GetRef(), false), unit) << code; // the cache holds it
        EXPECT_EQ(Count("UNITY_TB", "CODEX = '" + code + "' AND TYPEX = 1"), 1) << code;
    }
    EXPECT_EQ(Mgr->GetBasicUnity(Speed), base);
    EXPECT_TRUE(ForeignKeyFaults().empty());
}

TEST_F(UnityCombinationsTest, NothingIsMadeForAFamilyThatIsNoQuotient) {
    TBasicObjectList units;
    EXPECT_EQ(Mgr->MakeCombinations(Node("Tiempo"), units), 0);
    EXPECT_EQ(Mgr->MakeCombinations(999, units), 0);
    // The third case is marked complex but names the same family above and below. The properties
    // are stored as lines of NAME=value parted by a carriage return and line feed.
    Db->Exec("INSERT INTO CLASIFY_TB (ID, CODEX, ACTIVITY, OWNER, PROPERTIES) VALUES (90, 'Igual', 1, 2, "
             "'IS_COMPLEX=1' || char(13, 10) || 'NUMERATOR=" + std::to_string(Length) + "' || char(13, 10) || "
             "'DENOMINATOR=" + std::to_string(Length) + "')");
    EXPECT_EQ(Mgr->MakeCombinations(90, units), 0);
    EXPECT_TRUE(units.empty());
    EXPECT_EQ(Count("UNITY_TB", "TYPEX = 1"), 0);
}

TEST_F(UnityCombinationsTest, AFailedSaveLeavesNothingBehind) {
    // Takes the code of one of the four combinations. The row is inactive and written beside the
    // manager, so the clash shows only when that unit is saved.
    Db->Exec("INSERT INTO UNITY_TB (ID, CODEX, ACTIVITY, ISBASE, FACTOR) VALUES (500, 'km/h', 0, 1, 1.0)");
    // Counted after the extra row went in, so equal numbers afterwards mean that nothing was
    // added.
    const size_t cached = Mgr->CacheSize();
    const long long rows = Count("UNITY_TB");
    TBasicObjectList units;
    // One failure undoes the whole set: units that could be saved must leave the list, the cache
    // and the table again.
    EXPECT_EQ(Mgr->MakeCombinations(Speed, units), 0);
    EXPECT_TRUE(units.empty());
    EXPECT_EQ(Mgr->CacheSize(), cached);
    EXPECT_EQ(Count("UNITY_TB"), rows);
}

TEST_F(UnityTest, FailuresOfTheTableCheckNameTheManager) {
    Clasification();
    // Only the beginning is compared: the method name and the line break. What follows is not
    // checked.
    EXPECT_EQ(MissingTableFailure<TUnityMgr>().rfind("TUnityMgr::iVerifyInities\r\n", 0), 0u);
    // Here the whole text is known, so it is compared in full. The table must still be empty
    // afterwards, without a part of the four defaults.
    EXPECT_EQ(DefaultRowFailure<TUnityMgr>("UNITY_TB"), "TUnityMgr::iVerifyInities\r\nsin objetos");
    EXPECT_EQ(Count("UNITY_TB"), 0);
}

TEST_F(UnityTest, TheStartUpBuildsTheCataloguesAndTheStandardUnits) {
    ASSERT_TRUE(StartUp());
    EXPECT_EQ(ControlMgrs::GetModelMgr(ControlMgrs::msSimpleObjects), SimpleObjectsMgr);
    EXPECT_EQ(ControlMgrs::GetModelMgr(ControlMgrs::msUnity), UnityMgr);
    EXPECT_EQ(ControlMgrs::GetModelMgr(ControlMgrs::msIncidence), IncidenceMgr);
    // ASSERT and not EXPECT, because the pointers are used right below and a null one has to end
    // the test here.
    ASSERT_NE(SimpleObjectsMgr, nullptr);
    ASSERT_NE(UnityMgr, nullptr);
    ASSERT_NE(IncidenceMgr, nullptr);
    // The defaults are already cached after the start-up: the one profession and the four units,
    // without a LoadObjects() call in the test.
    EXPECT_EQ(SimpleObjectsMgr->CacheSize(), 1u);
    EXPECT_EQ(UnityMgr->CacheSize(), 4u);
    EXPECT_EQ(Code(TBasicObjectMgr::m_UnityDay), "día");
    EXPECT_EQ(Count("INCIDENCES_TB"), 1);

    ShutDown();
    EXPECT_EQ(UnityMgr, nullptr);
    EXPECT_EQ(SimpleObjectsMgr, nullptr);
    EXPECT_EQ(IncidenceMgr, nullptr);
    // The references are static and live longer than the managers, so shutting down has to empty
    // them along with the three global pointers.
    for (SmartObject* reference : {&TBasicObjectMgr::m_UnityTime, &TBasicObjectMgr::m_UnityHour,
                                   &TBasicObjectMgr::m_UnityDay, &TBasicObjectMgr::m_UnityMoney})
        EXPECT_EQ(reference->GetRef(), 0);
}

} // namespace
