/*
 * Checks how a SmartObject turns a class and an ID into an object held by that class's manager,
 * and how its uses are counted. The fixture sets up a unit manager with objects 3 and 4, and the
 * tests read its use counts after loads, copies, moves, frees and assignments. An object no
 * reference has loaded counts 1, so a higher figure means uses held by references. The last part
 * puts a reference behind a reflective property and compares, copies, reads and resets it through
 * the generic operations.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Messagesmgr.h"
#include "Smartobject.h"
#include "Testunitymgr.h"

namespace {

class SmartObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Units = std::make_unique<TTestUnityMgr>();
        TBasicObject* eur = m_Units->Add(3, "EUR");
        eur->SetDescription("Euro");
        m_Units->Add(4, "KG");
    }
    void TearDown() override { MessagesMgr->PopMessages(); }
    int16_t Uses(int32_t id) { return m_Units->Uses(id); }

    // Declaration order matters: members are destroyed in reverse, so the manager in m_Units goes
    // before the environment and the class lists it was created under.
    ScopedClassLists m_Lists{bcUnidadFisica, bcCalendario};
    ScopedEnvironment m_Env;
    std::unique_ptr<TTestUnityMgr> m_Units;
};

TEST_F(SmartObjectTest, AnEmptyReferenceNeverAsksItsManager) {
    SmartObject ref(bcUnidadFisica);
    EXPECT_EQ(ref.GetManager(), m_Units.get());
    EXPECT_FALSE(ref.Load());
    EXPECT_FALSE(ref.Exists());
    EXPECT_EQ(ref.GetCode(), "<N/A>");
    EXPECT_EQ(ref.GetShowCode(2), "<N/A>");
    EXPECT_EQ(ref.operator->(), nullptr); // nothing found for ID 0: no error
    EXPECT_EQ(m_Units->m_ObjectExistsCalls, 0);
    // operator-> is the one look-up made whatever the ID.
    EXPECT_EQ(m_Units->m_GetObjectACalls, 1);
}

TEST_F(SmartObjectTest, AnUnknownIdStaysUnresolved) {
    SmartObject ref(bcUnidadFisica, 77);
    EXPECT_FALSE(ref.Load());
    EXPECT_EQ(ref.GetRef(), 77);
    EXPECT_EQ(ref.GetPointer(), nullptr);
    EXPECT_FALSE(ref.Exists());
    EXPECT_EQ(ref.GetCode(), "<N/A>");
    try {
        ref->GetCode();
        FAIL() << "no exception";
    } catch (const Exception& e) {
        // Unlike Load and GetCode, which answer false or a placeholder, operator-> throws for a
        // non-zero ID that its manager does not know.
        EXPECT_EQ(e.Message(), "SmartObject::No se encontró el objeto " +
                                   GetClassAsStringToShow(bcUnidadFisica) + " con ID:77");
    }
    SmartObject other;
    // Assigning from an unresolved reference tries to load it, so ID 77 throws here too. The ID
    // has already been taken over by then, as the next check shows.
    EXPECT_THROW(other = ref, Exception);
    EXPECT_EQ(other.GetRef(), 77);
}

TEST_F(SmartObjectTest, ALoadedReferenceHoldsOneUseUntilFreed) {
    SmartObject ref(bcUnidadFisica, 3);
    EXPECT_TRUE(ref.Exists()); // a cache look-up, no use taken
    EXPECT_EQ(Uses(3), 1);
    EXPECT_EQ(ref.GetCode(), "EUR");
    EXPECT_EQ(ref.GetShowCode(2), "EUR - Euro");
    // One use is the count the object had from the start, the other belongs to ref, taken when
    // GetCode loaded the object.
    EXPECT_EQ(Uses(3), 2);
    EXPECT_TRUE(ref.Load()); // already loaded: no second use
    EXPECT_EQ(Uses(3), 2);
    EXPECT_EQ(static_cast<int32_t>(ref), 3);

    ref.Free();
    EXPECT_EQ(Uses(3), 1);
    EXPECT_EQ(ref.GetRef(), 0); // freeing forgets what it referred to
    EXPECT_TRUE(m_Units->ObjectExists(3, true));

    ref = 4; // the manager is kept
    EXPECT_EQ(ref->GetCode(), "KG");
    EXPECT_EQ(Uses(4), 2);
    // Assigning an ID gives back the use of the object held so far, so unit 4 drops from 2 to 1.
    // Unit 3 stays at 1 until something loads it.
    ref = 3;
    EXPECT_EQ(Uses(4), 1);
    EXPECT_EQ(Uses(3), 1); // not loaded by the assignment of an ID
}

TEST_F(SmartObjectTest, LookUpByCodeFreesFirst) {
    SmartObject ref(bcUnidadFisica, 4);
    ASSERT_TRUE(ref.Load());
    EXPECT_TRUE(ref.Exists("EUR"));
    EXPECT_EQ(ref.GetRef(), 3);
    EXPECT_EQ(Uses(3), 2);
    EXPECT_EQ(Uses(4), 1);

    // Codes are case-sensitive. The failed look-up still frees what was held, so the reference
    // ends empty instead of keeping unit 3.
    EXPECT_FALSE(ref.Exists("eur"));
    EXPECT_EQ(ref.GetRef(), 0);
    EXPECT_EQ(ref.GetPointer(), nullptr);
    EXPECT_EQ(Uses(3), 1);
}

TEST_F(SmartObjectTest, EveryCopyHoldsAndGivesBackItsOwnUse) {
    {
        SmartObject ref(bcUnidadFisica, 3);
        ASSERT_TRUE(ref.Load());
        SmartObject copy(ref);
        SmartObject assigned;
        assigned = ref;
        EXPECT_EQ(copy.GetPointer(), ref.GetPointer());
        EXPECT_EQ(assigned.GetPointer(), ref.GetPointer());
        // The starting 1 plus one use each for ref, copy and assigned.
        EXPECT_EQ(Uses(3), 4);

        SmartObject moved(std::move(copy));
        EXPECT_EQ(copy.GetPointer(), nullptr);
        // A move hands the use over: the source loses its pointer and the count stays at 4.
        EXPECT_EQ(Uses(3), 4);

        // An unresolved reference is loaded by the assignment.
        SmartObject unresolved(bcUnidadFisica, 4);
        // The target gives up unit 3 (4 to 3), and unit 4 gains a single use (1 to 2).
        assigned = unresolved;
        EXPECT_EQ(Uses(4), 2);
        EXPECT_EQ(Uses(3), 3);
    }
    EXPECT_EQ(Uses(3), 1);
    EXPECT_EQ(Uses(4), 1);
    // The manager can still release the object normally.
    EXPECT_TRUE(m_Units->UnloadObject(3, true));
    EXPECT_FALSE(m_Units->ObjectExists(3, true));
}

// Null drops ID, pointer and manager but leaves the count at 2, where Free would bring it back to
// 1. Code that must return its use has to call Free.
TEST_F(SmartObjectTest, NullForgetsWithoutGivingBack) {
    SmartObject ref(bcUnidadFisica, 3);
    ASSERT_TRUE(ref.Load());
    ref.Null();
    EXPECT_EQ(ref.GetRef(), 0);
    EXPECT_EQ(ref.GetManager(), nullptr);
    EXPECT_EQ(Uses(3), 2);
}

TEST_F(SmartObjectTest, LockingThroughReferences) {
    SmartObject first(bcUnidadFisica, 3), second(bcUnidadFisica, 3), none(bcUnidadFisica, 9);
    EXPECT_FALSE(first.Unlock()); // not loaded
    EXPECT_TRUE(first.Lock());
    // The lock belongs to one reference: second names the same unit but is refused while first
    // holds it. Reference none fails for another reason, as unit 9 does not exist.
    EXPECT_FALSE(second.Lock());
    EXPECT_FALSE(none.Lock());
    EXPECT_TRUE(m_Units->IsLocked(3));
    EXPECT_TRUE(first.Unlock());
    EXPECT_FALSE(m_Units->IsLocked(3));
}

TEST_F(SmartObjectTest, ReferencesOutliveTheirManagerSafely) {
    SmartObject early(bcCalendario, 5); // no manager of the class yet
    EXPECT_EQ(early.GetManager(), nullptr);
    EXPECT_FALSE(early.Load());
    {
        TTestObjectMgr calendars(bcCalendario);
        calendars.Add(5, "CAL");
        // The manager is looked up again when needed, so a reference made before its manager
        // resolves once one exists.
        EXPECT_EQ(early.GetCode(), "CAL");
        EXPECT_EQ(calendars.Uses(5), 2);
    }
    // The manager and its cache are gone: the reference neither reads nor releases them.
    EXPECT_FALSE(early.Exists());
    early.Free();
    EXPECT_EQ(early.GetRef(), 0);
}

// Reflective properties of data type 20 --------------------------------------------------------

class TUnitHolder : public TAutomaticObject {
public:
    static constexpr TBasicClass Cls = static_cast<TBasicClass>(201);
    TUnitHolder() : m_Unit(bcUnidadFisica) { StartAutomatization(); }
    SmartObject GetUnit() const { return m_Unit; }
    void SetUnit(const SmartObject& unit) { m_Unit = unit; }
    static AutomaticPropertyBase* Prop() { return GetProperty(Cls, "UNIT"); }

    SmartObject m_Unit;

protected:
    void iStartAutomatization() override {
        // Descriptors are kept per class, not per object, so later holders must not file UNIT a
        // second time.
        if (IsAutomatizationInited(Cls)) return;
        auto* prop = new AutomaticProperty<SmartObject>(utSmartID, "UNIT", &TUnitHolder::GetUnit,
                                                        &TUnitHolder::SetUnit);
        // Tells the property which class it refers to, since the type utSmartID alone does not say
        // so.
        prop->m_Class = bcUnidadFisica;
        AddAutomaticProperty(Cls, prop);
    }
};

TEST_F(SmartObjectTest, GenericOperationsOfReferenceProperties) {
    {
        TUnitHolder a, b;
        a.m_Unit = 3;
        ASSERT_TRUE(a.m_Unit.Load());
        b.m_Unit = 3; // unresolved: compared by ID
        EXPECT_TRUE(b.iCompare(TUnitHolder::Cls, &a));
        b.m_Unit = 4;
        EXPECT_FALSE(b.iCompare(TUnitHolder::Cls, &a));

        // Copying goes through the reference's own assignment, so b points to the same object as a
        // and holds its own use.
        EXPECT_TRUE(b.iCopy(TUnitHolder::Cls, &a));
        EXPECT_EQ(b.m_Unit.GetRef(), 3);
        EXPECT_EQ(b.m_Unit.GetPointer(), a.m_Unit.GetPointer());

        // The object text of the loaded unit; empty while nothing is loaded.
        TBasicObject* eur = m_Units->GetObjectA(3, false);
        EXPECT_EQ(a.GetAsString(TUnitHolder::Prop(), false),
                  TAutomaticObject::GetAsString(bcUnidadFisica, eur));
        TUnitHolder unloaded;
        unloaded.m_Unit = 4;
        EXPECT_EQ(unloaded.GetAsString(TUnitHolder::Prop(), false), "");

        // Setting from text fills the loaded unit.
        EXPECT_TRUE(a.SetProperty(TUnitHolder::Prop(), std::string("ID=3||ACTIVITY=1||CODEX=EURO")));
        // The text was written into the object shared through the manager, so eur, fetched
        // separately, shows the new code as well.
        EXPECT_EQ(eur->GetCode(), "EURO");
        EXPECT_FALSE(unloaded.SetProperty(TUnitHolder::Prop(), std::string("ID=4")));

        // The empty value keeps the referenced class: a later ID still finds its manager.
        a.ResetProperty(TUnitHolder::Prop());
        EXPECT_EQ(a.m_Unit.GetRef(), 0);
        a.m_Unit = 4;
        EXPECT_EQ(a.m_Unit.GetCode(), "KG");
    }
    // Back to 1 after the holders are destroyed, which also shows that GetObjectA with false left
    // no use behind.
    EXPECT_EQ(Uses(3), 1);
    EXPECT_EQ(Uses(4), 1);
}

} // namespace
