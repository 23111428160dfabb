// The persistent entity base: base properties, checks, reset, copy, compare and preparation.
#include <gtest/gtest.h>

#include "Basicobject.h"
#include "Messagesmgr.h"
#include "Testproperties.h"
#include "Testsupport.h"

namespace {

// The number 120 has no display name, so the CLASS property of a TEntity shows as "<N/A>" while
// its raw text is still "120".
const TBasicClass kEntity = static_cast<TBasicClass>(120);
const TBasicClass kOther = static_cast<TBasicClass>(121);

class TEntity : public TBasicObject {
public:
    // Virtual calls made in a constructor stop at the class being built. The set-up therefore runs
    // here, where GetClass already answers kEntity and iStartAutomatization already adds EXTRA.
    // For a TPrepared this Reset runs before its own fields exist and cannot reach its overrides.
    TEntity() {
        StartAutomatization();
        Reset();
    }
    TBasicClass GetClass() const override { return kEntity; }
    std::string m_Extra;
    std::string GetExtra() const { return m_Extra; }
    void SetExtra(const std::string& v) { m_Extra = v; }

protected:
    // Registration is per class number, not per object: the guard lets the first instance add the
    // properties and makes later ones return at once. The base properties go in first, so EXTRA
    // follows DESCRIPTION in the lists.
    void iStartAutomatization() override {
        if (IsAutomatizationInited(GetClass())) return;
        TBasicObject::iStartAutomatization();
        AddAutomaticProperty(GetClass(), new AutomaticProperty<std::string>(
                                             utString, "EXTRA", &TEntity::GetExtra, &TEntity::SetExtra));
    }
};

class TOtherEntity : public TBasicObject {
public:
    // There is no iStartAutomatization here, so the base version registers just the base
    // properties, filed under kOther because GetClass answers that.
    TOtherEntity() {
        StartAutomatization();
        Reset();
    }
    TBasicClass GetClass() const override { return kOther; }
};

// Builds derived data in Prepare while the count is 0 and drops it when Fix or Cancel lower it from 1.
class TPrepared : public TEntity {
public:
    int builds = 0;
    bool hasData = false;
    // The count rises on each call but the build happens only on the step from 0 to 1, so two
    // calls in a row leave builds at 1 and the count at 2.
    void Prepare() override {
        if (m_PrepareCount == 0) {
            ++builds;
            hasData = true;
        }
        ++m_PrepareCount;
    }
    void Fix() override { Cancel(); }
    // The early return keeps the count from going below 0, so a surplus Cancel cannot make a later
    // Prepare skip its build.
    void Cancel() override {
        if (m_PrepareCount == 0) return;
        if (m_PrepareCount == 1) hasData = false;
        --m_PrepareCount;
    }
};

TEST(BasicObject, EightBasePropertiesWithTheirFlagsLabelsAndLists) {
    // The look-ups below are static, yet they need one constructed instance first, because the
    // constructor is what registers the properties of kEntity.
    TEntity entity;
    struct Case {
        const char* name;
        std::vector<int> flags;
        const char* label;
        TEnumUserTypes type;
    };
    const std::vector<Case> cases = {
        {"CLASS", {0, 5, 6, 8}, "Clase", utEnumerado},
        {"ID", {0, 1, 2, 3, 4, 6, 7, 8}, "ID", utReferencia},
        {"ACTIVITY", {0, 1, 2, 5, 8}, "Actividad", utEnumerado},
        {"CODEX", {0, 1, 2, 3, 4, 7, 8}, "Código", utString},
        {"EXTNAME", {0, 1, 2, 3, 7, 8}, "Código externo", utString},
        {"DESCRIPTION", {0, 1, 2, 3, 7, 8}, "Descripción", utString},
        {"CREATED", {0, 1, 2, 6, 7}, "Creación", utFechaHora},
        {"LASTCHANGE", {0, 1, 2, 3, 6, 7}, "Último cambio", utFechaHora},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AutomaticPropertyBase* p = TAutomaticObject::GetProperty(kEntity, c.name);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(Flags(p), c.flags);
        EXPECT_EQ(p->m_Label, c.label);
        EXPECT_EQ(p->m_Type, c.type);
    }
    EXPECT_EQ(TAutomaticObject::GetProperty(kEntity, "CREATED")->m_Order, TBasicObject::OrderCreated);
    EXPECT_EQ(TAutomaticObject::GetProperty(kEntity, "LASTCHANGE")->m_Order, TBasicObject::OrderLastChange);

    // The lists differ on purpose: CLASS can be read but not written, ACTIVITY can be written but
    // is not offered for editing, and EXTRA and CREATED are editable but not browsed. CREATED and
    // LASTCHANGE come after EXTRA although they belong to the base.
    EXPECT_EQ(Names(TAutomaticObject::GetReadProperties(kEntity)),
              (std::vector<std::string>{"CLASS", "ID", "ACTIVITY", "CODEX", "EXTNAME", "DESCRIPTION", "EXTRA",
                                        "CREATED", "LASTCHANGE"}));
    EXPECT_EQ(Names(TAutomaticObject::GetWriteProperties(kEntity)),
              (std::vector<std::string>{"ID", "ACTIVITY", "CODEX", "EXTNAME", "DESCRIPTION", "EXTRA",
                                        "CREATED", "LASTCHANGE"}));
    EXPECT_EQ(Names(TAutomaticObject::GetEditProperties(kEntity)),
              (std::vector<std::string>{"ID", "CODEX", "EXTNAME", "DESCRIPTION", "EXTRA", "CREATED",
                                        "LASTCHANGE"}));
    EXPECT_EQ(Names(TAutomaticObject::GetBrowserProperties(kEntity)),
              (std::vector<std::string>{"ID", "CODEX", "EXTNAME", "DESCRIPTION", "LASTCHANGE"}));

    // Enumerations and display texts of CLASS and ACTIVITY.
    AutomaticPropertyBase* cls = TAutomaticObject::GetProperty(kEntity, "CLASS");
    // The first 30 characters are the 12 of the first name, a two-character line break, the 15 of
    // the second name and the carriage return after it. This pins the separator without fixing the
    // rest of the list.
    EXPECT_EQ(cls->GetTypeList().substr(0, 30), "UnidadFisica\r\nFamiliaUnidades\r");
    EXPECT_EQ(entity.GetSmartString(cls), "<N/A>");
    EXPECT_EQ(entity.GetAsString(cls, false), "120");
    entity.SetActivity(2);
    EXPECT_EQ(entity.GetSmartString(TAutomaticObject::GetProperty(kEntity, "ACTIVITY")), "Eliminado");
}

TEST(BasicObject, EachDerivedClassOwnsItsCopyOfTheBaseProperties) {
    TEntity a;
    TOtherEntity b;
    AutomaticPropertyBase* idA = TAutomaticObject::GetProperty(kEntity, "ID");
    AutomaticPropertyBase* idB = TAutomaticObject::GetProperty(kOther, "ID");
    // Both pointers are checked first, because a null and a valid pointer would also count as
    // different below.
    ASSERT_NE(idA, nullptr);
    ASSERT_NE(idB, nullptr);
    EXPECT_NE(idA, idB);
    EXPECT_EQ(TAutomaticObject::GetReadProperties(kOther).front()->m_Name, "CLASS");
    EXPECT_EQ(TAutomaticObject::GetProperty(kOther, "EXTRA"), nullptr);
}

TEST(BasicObject, ResetEmptiesEverythingAndStampsBothDates) {
    const TDateTime moment = EncodeDateTime(2024, 5, 6, 7, 8, 9, 0);
    TPrepared e;
    e.SetRef(12);
    e.SetCode("X");
    e.SetActivity(2);
    e.m_Extra = "extra";
    e.m_UseCount = 3;
    e.m_LockWord = 0xFFFF;
    e.m_State = TBasicObject::StateStored;
    e.Prepare();
    {
        // The clock is fixed only around this Reset. The constructor has already stamped the dates
        // with another time, so finding this moment in them proves that Reset stamps them again.
        FixedClock clock(moment);
        e.Reset();
    }
    EXPECT_EQ(e.GetRef(), 0);
    EXPECT_EQ(e.GetCode(), "");
    // The base knows nothing of m_Extra and TEntity does not override Reset, so the field can only
    // be emptied through its registered property.
    EXPECT_EQ(e.m_Extra, "");
    // Activity goes back to 1, the active state, and not to 0 like the other numbers.
    EXPECT_EQ(e.GetActivity(), 1);
    EXPECT_TRUE(e.IsActive());
    EXPECT_EQ(e.GetCreated().Val(), moment.Val());
    EXPECT_EQ(e.GetLastChange().Val(), moment.Val());
    EXPECT_EQ(e.m_UseCount, 0);
    EXPECT_EQ(e.m_LockWord, 0);
    EXPECT_EQ(e.PrepareCount(), 0);
    EXPECT_EQ(e.m_State, 'N');
}

TEST(BasicObject, AutoControlReportsEveryEmptyMandatoryProperty) {
    ASSERT_NE(MessagesMgr, nullptr);
    // The message queue is shared by the whole program. Emptying it first lets the exact
    // comparison below see only what AutoControl adds.
    MessagesMgr->PopMessages();
    TEntity e; // ID 0 is never empty as text; CODEX is
    EXPECT_FALSE(e.AutoControl());
    EXPECT_EQ(MessagesMgr->PopMessages(), "La propiedad 'Código' no debe estar vacía");
    e.SetCode("C1");
    EXPECT_TRUE(e.AutoControl());
    EXPECT_EQ(MessagesMgr->PopMessages(), "");
    EXPECT_TRUE(e.ControlPlanify());
    // The flag is static, so a value left behind by ControlPlanify would change the checks of
    // other objects too.
    EXPECT_FALSE(TBasicObject::m_bRelaxedControl);
}

TEST(BasicObject, CompareWithAndWithoutTheGenericProperties) {
    TEntity a, b;
    for (TEntity* e : {&a, &b}) {
        e->SetRef(4);
        e->SetCode("C");
        e->m_Extra = "same";
    }
    // The dates are moved in opposite directions, and neither form of comparison counts that as a
    // difference.
    b.SetLastChange(a.GetLastChange().Val() + 5);
    b.SetCreated(a.GetCreated().Val() - 5);
    EXPECT_TRUE(a.Compare(b, false));
    EXPECT_TRUE(a.Compare(b, true));

    b.m_Extra = "other"; // only the generic comparison sees it
    EXPECT_TRUE(a.Compare(b, false));
    EXPECT_FALSE(a.Compare(b, true));

    b.m_Extra = "same";
    b.m_State = TBasicObject::StateStored; // only the field comparison sees it
    EXPECT_FALSE(a.Compare(b, false));
    EXPECT_TRUE(a.Compare(b, true));

    TOtherEntity other;
    // Objects of different classes are unequal even in the generic comparison.
    EXPECT_FALSE(other.Compare(a, true));
}

TEST(BasicObject, CopiesKeepTheCountersOfTheTarget) {
    TEntity source;
    source.SetRef(7);
    source.SetCode("S");
    source.SetDescription("desc");
    source.m_Extra = "extra";
    source.m_State = TBasicObject::StateStored;
    source.m_UseCount = 5;
    source.m_LockWord = 0xFFFF;

    TEntity all;
    all.m_UseCount = 2;
    // With true the registered properties travel as well, so EXTRA arrives. The state is copied
    // too, but the use count stays at the target's 2 instead of the source's 5, and the lock word
    // stays 0, so a copy never takes over a lock.
    all.CopyFrom(source, true);
    EXPECT_EQ(all.GetRef(), 7);
    EXPECT_EQ(all.m_Extra, "extra");
    EXPECT_EQ(all.m_State, 'S');
    EXPECT_EQ(all.m_UseCount, 2);
    EXPECT_EQ(all.m_LockWord, 0);

    TEntity fields;
    fields.CopyFrom(source, false);
    EXPECT_EQ(fields.GetDescription(), "desc");
    EXPECT_EQ(fields.GetCreated().Val(), source.GetCreated().Val());
    EXPECT_EQ(fields.m_Extra, ""); // not a base field
    EXPECT_EQ(fields.m_State, 'S');

    TEntity assigned;
    assigned.m_UseCount = 1;
    // The cast selects the assignment of the base class instead of the one the compiler generates
    // for TEntity. EXTRA must still arrive, which shows that the base assignment copies the
    // generic properties.
    static_cast<TBasicObject&>(assigned) = source;
    EXPECT_EQ(assigned.m_Extra, "extra");
    EXPECT_EQ(assigned.m_State, 'S');
    EXPECT_EQ(assigned.m_UseCount, 1);

    // A copy-constructed object has no earlier counters to keep, so it starts with no uses and no
    // lock although its source has both.
    TEntity copy(source);
    EXPECT_TRUE(copy.Compare(source, true));
    EXPECT_EQ(copy.m_UseCount, 0);
    EXPECT_EQ(copy.m_LockWord, 0);
    EXPECT_EQ(copy.m_State, 'S');

    // Between classes only the base fields travel.
    TOtherEntity other;
    other.CopyFrom(source, true);
    EXPECT_EQ(other.GetCode(), "S");
}

TEST(BasicObject, ShowCodeOrderingAndTexts) {
    TEntity e;
    e.SetCode("C");
    e.SetExtName("E");
    // Mode 2 adds the separator even while the description is empty.
    EXPECT_EQ(e.GetShowCode(2), "C - ");
    e.SetDescription("D");
    // An unknown mode, here 9, falls back to the code.
    const std::vector<std::pair<short, std::string>> modes = {
        {0, "C"}, {1, "D"}, {2, "C - D"}, {3, "E"}, {9, "C"}};
    for (const auto& [mode, text] : modes)
        EXPECT_EQ(e.GetShowCode(mode), text) << mode;

    struct TClassed : TBasicObject {
        TBasicClass cls;
        TClassed(TBasicClass c, int32_t id) : cls(c) { SetRef(id); }
        TBasicClass GetClass() const override { return cls; }
    };
    // The class decides the order first and the ID only within one class: calendar 500 comes
    // before post 1, and calendar 500 before calendar 501.
    TClassed calendar(bcCalendario, 500), post(bcPlaza, 1), calendar2(bcCalendario, 501);
    EXPECT_TRUE(calendar < post);
    EXPECT_FALSE(post < calendar);
    EXPECT_TRUE(calendar < calendar2);
    EXPECT_EQ(calendar.GetClassStr(), "Calendario");
    EXPECT_EQ(TBasicObject().GetClassStr(), "<N/A>");
    EXPECT_EQ(TBasicObject().GetActivityAsStr(), "Activo");
}

TEST(BasicObject, RePrepareRebuildsAndKeepsTheCount) {
    TPrepared p;
    EXPECT_FALSE(p.Prepared());
    p.Prepare();
    p.Prepare();
    EXPECT_EQ(p.builds, 1);
    // Prepare builds only at count 0, so RePrepare has to lower the count from 2 to 0 and then
    // raise it back to 2. Only the first of the new calls builds, which takes builds from 1 to 2.
    p.RePrepare();
    EXPECT_EQ(p.builds, 2);
    EXPECT_EQ(p.PrepareCount(), 2);
    EXPECT_TRUE(p.hasData);
    // Fix takes the count from 2 to 1 and keeps the data; Cancel takes it to 0 and drops the data.
    p.Fix();
    p.Cancel();
    EXPECT_FALSE(p.Prepared());
    EXPECT_FALSE(p.hasData);

    TEntity plain; // nothing to prepare: the count stays at 0
    plain.RePrepare();
    EXPECT_EQ(plain.PrepareCount(), 0);
}

} // namespace
