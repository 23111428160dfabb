// The general pickers of the property editors over in-memory managers and scripted pickers.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Clienttestsupport.h"
#include "Complexproperty.h"
#include "Propertyhooks.h"

using namespace clienttest;

namespace {

// A post-like object (class 12) with the kinds of references the pickers serve.
class THooked : public TBasicObject {
public:
    // A virtual call made from this constructor reaches THooked's own overrides, because the
    // object already is a THooked at this point; from TBasicObject's constructor it would not.
    // Building one THooked is therefore what makes the descriptors available to Property.
    THooked() {
        StartAutomatization();
        Reset();
    }
    TBasicClass GetClass() const override { return bcPlaza; }
    TAutomaticObject* InstanceOf() override { return new THooked; }

    TSmartRef GetProfessions() const { return m_Professions; }
    void SetProfessions(const TSmartRef& v) { m_Professions = v; }
    int32_t GetTask() const { return m_Task; }
    void SetTask(const int32_t& v) { m_Task = v; }
    TSmartRef GetTemplate() const { return m_Template; }
    void SetTemplate(const TSmartRef& v) { m_Template = v; }
    int32_t GetNode() const { return m_Node; }
    void SetNode(const int32_t& v) { m_Node = v; }

    // Descriptors belong to the class and not to an object, so each THooked shares the one
    // returned for a key. The lookup needs a THooked built beforehand; in the tests the fixture's
    // Edited is that object.
    static AutomaticPropertyBase* Property(const char* key) { return GetProperty(bcPlaza, key); }

protected:
    void iStartAutomatization() override {
        // Registration is per class: later objects, such as the posts a test registers, leave at
        // once. Without this check each of them would add the four properties again.
        if (IsAutomatizationInited(bcPlaza)) return;
        TBasicObject::iStartAutomatization();
        // The class given to add is the one the reference points at, while the property itself is
        // registered under bcPlaza. PROFESSIONS is thus a property of a bcPlaza object that refers
        // to bcObjetoAuxiliar.
        auto add = [](AutomaticPropertyBase* property, TBasicClass cls) {
            property->m_Class = cls;
            AddAutomaticProperty(bcPlaza, property);
        };
        // PROFESSIONS and ID_TASK refer to the same class, so the class alone cannot tell their
        // lists apart. The tests expect each key to bring its own entries and caption.
        add(new AutomaticProperty<TSmartRef>(utReferenciaMultiple, "PROFESSIONS", &THooked::GetProfessions,
                                             &THooked::SetProfessions),
            bcObjetoAuxiliar);
        add(new AutomaticProperty<int32_t>(utReferencia, "ID_TASK", &THooked::GetTask, &THooked::SetTask),
            bcObjetoAuxiliar);
        add(new AutomaticProperty<TSmartRef>(utReferenciaMultiple, "TEMPLATE", &THooked::GetTemplate,
                                             &THooked::SetTemplate),
            bcPlaza);
        add(new AutomaticProperty<int32_t>(utNodoClasificacion, "NODE", &THooked::GetNode, &THooked::SetNode),
            bcPlaza);
    }

private:
    // The sign tells what a smart reference holds: a node is negative, so -31 is node 31. The
    // plain integers below store a node as a positive number instead.
    TSmartRef m_Professions;
    int32_t m_Task = 0;
    TSmartRef m_Template;
    int32_t m_Node = 0;
};

// Calls the hook functions directly. A test queues the user's answer with Windows.Choose, calls
// the hook, and then reads what the picker was given from Picks and what the user was told from
// Stops. Members are built in declaration order, so Edited comes after the environment and the
// class lists and is destroyed before them.
class HooksTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The message list is reached through a global, so it is emptied before and after each
        // test to keep one test's messages out of the next.
        MessagesMgr->PopMessages();
        // 40 is the edited object's own ID; tests choose it to provoke a reference to itself.
        Edited.SetRef(40);
    }
    void TearDown() override { MessagesMgr->PopMessages(); }

    // Callbacks from separate calls add to the same Notified, so the expected counts accumulate
    // along a test. A choice that stores nothing must leave the count as it was.
    TPropertyNotify Counter() {
        return [this](void*) { ++Notified; };
    }

    ScopedEnvironment m_Env;
    ScopedClassLists m_Lists{bcCalendario, bcPlaza, bcObjetoAuxiliar};
    TMemModelMgr Calendars{bcCalendario};
    // A class needs both a manager holding its objects and a client manager. bcEmpleado is given
    // neither, which the empty-list test relies on.
    TTestClientMgr CalendarsC{bcCalendario};
    TMemModelMgr Entries{bcObjetoAuxiliar};
    TTestClientMgr EntriesC{bcObjetoAuxiliar};
    // Holds THooked objects only: the class's descriptors are THooked's.
    TMemModelMgr Posts{bcPlaza};
    TTestClientMgr PostsC{bcPlaza};
    TScriptedWindows Windows;
    THooked Edited;
    int Notified = 0;
};

TEST_F(HooksTest, ListPickersOfferTheirObjectsAndRefuseWhatTheyMust) {
    for (int32_t id : {1, 2, 3})
        Calendars.Add(id, "C" + std::to_string(id));
    // Splits the three calendars between the two hooks: usrChangeRef offers only 1,
    // usrChangeTemplate only 2 and 3.
    Calendars.Models = {2, 3};
    using THook = short (*)(void*, TBasicClass, int32_t, int32_t&);
    struct TCase {
        const char* name;
        THook hook;
        int32_t edited, current;
        std::optional<int32_t> choice;
        short result;
        int32_t value;
        std::vector<int32_t> offered;
        const char* stop;
    };
    // A hook returns 1 only when it has changed the value. In the last case object 3 is edited and
    // refers to 2: the picker still offers 3, but choosing it returns 0, leaves 2 in place and
    // gives a stop message. Choosing the current value or cancelling also returns 0, with no
    // message.
    const std::vector<TCase> cases = {
        {"objects that are not models", &usrChangeRef, 9, 0, 1, 1, 1, {1}, nullptr},
        {"same choice", &usrChangeRef, 9, 1, 1, 0, 1, {1}, nullptr},
        {"cancelled", &usrChangeRef, 9, 0, std::nullopt, 0, 0, {1}, nullptr},
        {"models only", &usrChangeTemplate, 9, 2, 3, 1, 3, {2, 3}, nullptr},
        {"never itself", &usrChangeTemplate, 3, 2, 3, 0, 2, {2, 3},
         "El objeto 'Calendario' no puede referenciarse a sí mismo"},
    };
    for (const TCase& c : cases) {
        // The cases share one recorder; clearing it lets each of them look for its own pick at
        // index 0 and compare Stops as a whole.
        Windows.Picks.clear();
        Windows.Stops.clear();
        Windows.Choose(c.choice);
        int32_t value = c.current;
        EXPECT_EQ(c.hook(nullptr, bcCalendario, c.edited, value), c.result) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
        ASSERT_EQ(Windows.Picks.size(), 1u) << c.name;
        EXPECT_EQ(Windows.Picks[0].Caption, "Seleccionar Calendario") << c.name;
        EXPECT_EQ(Windows.Picks[0].Ids, c.offered) << c.name;
        EXPECT_EQ(Windows.Picks[0].Preselected, c.current) << c.name;
        EXPECT_FALSE(Windows.Picks[0].AllowNode) << c.name;
        EXPECT_EQ(Windows.Stops, c.stop ? std::vector<std::string>{c.stop} : std::vector<std::string>{}) << c.name;
    }
}

TEST_F(HooksTest, AnEmptyListStopsBeforeAnyPicker) {
    // No calendar was added, so the hook has to stop with its message and leave 5 untouched. No
    // answer is queued, as no picker may open.
    int32_t value = 5;
    EXPECT_EQ(usrChangeRef(nullptr, bcCalendario, 9, value), 0);
    EXPECT_EQ(value, 5);
    EXPECT_TRUE(Windows.Picks.empty());
    EXPECT_EQ(Windows.Stops,
              std::vector<std::string>{"No hay Calendario para seleccionar (compruebe su usuario y su estructura)"});
    // A class without a client manager has nothing to offer either.
    EXPECT_EQ(usrChangeTemplate(nullptr, bcEmpleado, 9, value), 0);
    EXPECT_EQ(Windows.Stops.size(), 2u);
}

TEST_F(HooksTest, CatalogueEntriesByKeyAndNodesForSmartReferences) {
    // The entries are of two kinds so that the list offered for professions, 1 and 2, proves that
    // task 3 was filtered out.
    Entries.AddEntry(1, "Soldador", bsProfesiones);
    Entries.AddEntry(2, "Pintor", bsProfesiones);
    Entries.AddEntry(3, "Montaje", bsTarea);
    AutomaticPropertyBase* professions = THooked::Property("PROFESSIONS");
    AutomaticPropertyBase* task = THooked::Property("ID_TASK");

    // Professions: nodes allowed; a node comes back negative, flag set.
    Windows.Choose(-31);
    EXPECT_EQ(usrChangeSmartRefAux(nullptr, &Edited, professions, Counter()), 1);
    EXPECT_EQ(Edited.GetProfessions().Value(), -31);
    EXPECT_TRUE(Edited.GetProfessions().IsNegative());
    EXPECT_EQ(Notified, 1);
    // The node opens preselected as such (signed); choosing it again changes nothing.
    Windows.Choose(-31);
    EXPECT_EQ(usrChangeSmartRefAux(nullptr, &Edited, professions, Counter()), 0);
    ASSERT_EQ(Windows.Picks.size(), 2u);
    EXPECT_EQ(Windows.Picks[1].Preselected, -31);
    EXPECT_EQ(Windows.Picks[1].Caption, "Seleccionar Profesiones");
    EXPECT_EQ(Windows.Picks[1].Ids, (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(Windows.Picks[1].AllowNode);
    EXPECT_EQ(Notified, 1);

    // Tasks for a plain reference: no nodes.
    Windows.Choose(3);
    EXPECT_EQ(usrChangeSimpleRef(nullptr, &Edited, task, Counter()), 1);
    EXPECT_EQ(Edited.GetTask(), 3);
    EXPECT_EQ(Windows.Picks.back().Caption, "Seleccionar Tareas");
    EXPECT_FALSE(Windows.Picks.back().AllowNode);
    EXPECT_EQ(Notified, 2);

    // Each picker serves its own data type only.
    EXPECT_EQ(usrChangeSimpleRef(nullptr, &Edited, professions, Counter()), 0);
    EXPECT_EQ(usrChangeSmartRefAux(nullptr, &Edited, task, Counter()), 0);
    // Still three picks: a property of the wrong type is turned away before a picker opens.
    EXPECT_EQ(Windows.Picks.size(), 3u);
}

TEST_F(HooksTest, AnEmptyCatalogueNamesItsList) {
    EXPECT_EQ(usrChangeSimpleRef(nullptr, &Edited, THooked::Property("ID_TASK"), Counter()), 0);
    // The message names the list that belongs to the property's key, not the class both catalogues
    // share.
    EXPECT_EQ(Windows.Stops, std::vector<std::string>{"No hay Tareas para seleccionar"});
    EXPECT_EQ(Notified, 0);
}

TEST_F(HooksTest, SmartReferenceToAModelOfTheOwnClass) {
    for (int32_t id : {7, 8}) {
        auto* post = new THooked;
        post->SetRef(id);
        ASSERT_TRUE(Posts.RegisterObject(post));
    }
    // Only 7 is a model, so 8 must be missing from the offered list. Edited is never registered in
    // Posts; its refusal below comes from comparing the chosen 40 with its own ID.
    Posts.Models = {7};
    AutomaticPropertyBase* templ = THooked::Property("TEMPLATE");
    Windows.Choose(-27);
    EXPECT_EQ(usrChangeSmartRef(nullptr, &Edited, templ, Counter()), 1);
    EXPECT_EQ(Edited.GetTemplate().Value(), -27);
    EXPECT_EQ(Windows.Picks.back().Ids, std::vector<int32_t>{7});
    EXPECT_TRUE(Windows.Picks.back().AllowNode);
    Windows.Choose(40); // the edited object itself
    EXPECT_EQ(usrChangeSmartRef(nullptr, &Edited, templ, Counter()), 0);
    EXPECT_EQ(Edited.GetTemplate().Value(), -27);
    EXPECT_EQ(Notified, 1);
}

TEST_F(HooksTest, NodePickers) {
    // The structure node of a user: any node, the user's own ID included.
    int32_t group = 0;
    Windows.Choose(40);
    EXPECT_EQ(usrChangeGroup(nullptr, bcEstructura, 40, group), 1);
    EXPECT_EQ(group, 40);
    EXPECT_EQ(Windows.Picks[0].Preselected, -1);
    EXPECT_EQ(Windows.Picks[0].Caption, "Estructura");
    EXPECT_EQ(Windows.Picks[0].Cls, bcEstructura);
    EXPECT_EQ(WindowServices.PickerClass, bcEstructura);
    Windows.Choose(40);
    // Choosing the same node again still returns 1, unlike the reference pickers above, which
    // report 0 for an unchanged choice.
    EXPECT_EQ(usrChangeGroup(nullptr, bcEstructura, 40, group), 1);
    EXPECT_EQ(Windows.Picks[1].Preselected, -40);
    // The queued answer was used up by the previous call, so this pick counts as cancelled.
    EXPECT_EQ(usrChangeGroup(nullptr, bcEstructura, 40, group), 0); // cancelled

    // A node of the referenced class, never the edited object.
    int32_t node = 12;
    // For usrChangeNode the number 40 does clash with the edited object's ID, so node keeps 12.
    Windows.Choose(40);
    EXPECT_EQ(usrChangeNode(nullptr, bcPlaza, 40, node), 0);
    EXPECT_EQ(node, 12);
    EXPECT_EQ(Windows.Picks.back().Caption, "Seleccionar grupo");
    Windows.Choose(33);
    EXPECT_EQ(usrChangeNodeAuto(nullptr, &Edited, THooked::Property("NODE"), Counter()), 1);
    EXPECT_EQ(Edited.GetNode(), 33);
    EXPECT_EQ(Notified, 1);
}

} // namespace
