// The client classification over the model classification: reloads, the visibility filter of
// every client manager, trees, saving edited nodes and the family picker.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "Clientdbsupport.h"

using namespace clienttest;

namespace {

// A tree control that keeps its items and records the calls around them.
class TRecordingView : public TClasifyTreeView {
public:
    TItem AddChildNode(TItem parent, const std::string& text, TClasifyNode* node) override {
        return Add(parent, text, node);
    }
    // Stored without a node, so ItemNodes leaves objects out while Count and Texts include them.
    TItem AddChildObject(TItem parent, const std::string& text, const TClasifiedPtr&) override {
        return Add(parent, text, nullptr);
    }
    void SetImageIndex(TItem, int) override {}
    size_t Count() const override { return Items.size(); }
    TBasicObjectList ItemNodes() const override {
        TBasicObjectList nodes;
        for (const TEntry& item : Items)
            if (item.Node) nodes.push_back(item.Node);
        return nodes;
    }
    // Each call adds one letter to the log, so a single string shows which calls came and in what
    // order.
    void BeginUpdate() override { Log += "B"; }
    void EndUpdate() override { Log += "E"; }
    void Clear() override {
        Log += "C";
        Items.clear();
    }
    void SortAlphabetically() override { Log += "S"; }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const TEntry& item : Items)
            texts.push_back(item.Text);
        return texts;
    }

    struct TEntry {
        std::string Text;
        TClasifyNode* Node;
    };
    std::vector<TEntry> Items;
    std::string Log;

private:
    // The parent is ignored, so the items form a flat list in the order they were added. The
    // handle is the position counted from 1, which keeps the first one from being null; it is a
    // number and must not be dereferenced.
    TItem Add(TItem, const std::string& text, TClasifyNode* node) {
        Items.push_back({text, node});
        return reinterpret_cast<TItem>(static_cast<intptr_t>(Items.size()));
    }
};

class ClasifyClientTest : public ClientDbTest {
protected:
    // Asks the manager for what it shows under the current filter and reduces it to ids, so that
    // the results can be compared as plain lists.
    std::vector<int32_t> Visible(TBasicObjectMgrC* mgr) {
        TBasicObjectList out;
        mgr->GetVisibles(out, bsGenerico, 0, false);
        return TBasicObjectMgr::BasicList2RefList(out);
    }
};

TEST_F(ClasifyClientTest, TheFilterHidesEmployeesAndPostsOutsideTheStructureNode) {
    TClasifyNode* team = NewNode(bcEstructura, "Equipo");
    TBasicObject* inside = NewEmployee("E1");
    TBasicObject* outside = NewEmployee("E2");
    TBasicObject* post = NewPost("P1");
    // Classified on the model side only. The client learns of it through the LoadObjects that
    // follows, so that order matters.
    ASSERT_TRUE(Clasify->ClasifyObject(nullptr, team->GetRef(), inside));
    ClasifyC->LoadObjects();

    // Below node 28 nothing is filtered.
    ClasifyC->ActualizeClasifiedList(bcEstructura);
    EXPECT_EQ(Visible(EmployeesC.get()), (std::vector<int32_t>{inside->GetRef(), outside->GetRef()}));
    ClasifyC->ActualizeClasifiedList(team->GetRef());
    EXPECT_EQ(Visible(EmployeesC.get()), std::vector<int32_t>{inside->GetRef()});
    // The post was never put in the team, so it is hidden just like the second employee.
    EXPECT_EQ(Visible(PostsC.get()), std::vector<int32_t>{});
    // Other classes are never filtered.
    EXPECT_EQ(Visible(ClasifyC.get()).size(), ClasifyC->CacheSize());
    ASSERT_NE(post, nullptr);

    // Reset empties the client memberships (the model keeps them) and the filter follows at
    // once; a reload brings them back.
    ClasifyC->Reset();
    EXPECT_TRUE(Clasify->IsClasified(bcEmpleado, inside->GetRef(), team->GetRef()));
    EXPECT_FALSE(ClasifyC->IsClasified(bcEmpleado, inside->GetRef()));
    EXPECT_FALSE(ClasifyC->IsVisible(bcEmpleado, inside->GetRef()));
    ClasifyC->LoadObjects();
    // The chosen node outlives both Reset and the reload, so the filter applies again without
    // another call to ActualizeClasifiedList.
    EXPECT_EQ(ClasifyC->GetVisibleNode(), team->GetRef());
    EXPECT_TRUE(ClasifyC->IsVisible(bcEmpleado, inside->GetRef()));
}

TEST_F(ClasifyClientTest, AReloadShowsMembershipsAddedOnTheModelSide) {
    TClasifyNode* team = NewNode(bcEstructura, "Equipo");
    TBasicObject* employee = NewEmployee("E1");
    ClasifyC->LoadObjects();
    ClasifyC->ActualizeClasifiedList(team->GetRef());
    // The employee exists but is not in the team yet. Without this check the final one could pass
    // with no filter working at all.
    EXPECT_FALSE(ClasifyC->IsVisible(bcEmpleado, employee->GetRef()));
    ASSERT_TRUE(Clasify->ClasifyObject(nullptr, team->GetRef(), employee));
    // The model alone does not refresh the client: the reload of this node is what makes the new
    // membership count for the filter.
    ClasifyC->ReloadClasify(team->GetRef(), false);
    EXPECT_TRUE(ClasifyC->IsVisible(bcEmpleado, employee->GetRef()));
}

TEST_F(ClasifyClientTest, DeletingThroughAClientUnclassifiesTheObject) {
    TBasicObject* employee = NewEmployee("E1");
    ClasifyC->LoadObjects();
    // The test classifies nothing itself; a new employee already has a membership once the client
    // is loaded.
    ASSERT_TRUE(ClasifyC->IsClasified(bcEmpleado, employee->GetRef()));
    // Created just before the deletion, so the single call it records comes from that step and not
    // from the preparation.
    TCallRecorder recorder{bcEmpleado};
    EXPECT_EQ(EmployeesC->DelObject(employee, false), 1);
    EXPECT_FALSE(ClasifyC->IsClasified(bcEmpleado, employee->GetRef()));
    EXPECT_EQ(recorder.Calls.size(), 1u);
}

TEST_F(ClasifyClientTest, ClassifyingAddsOnceAndRefreshesTheTexts) {
    TBasicObject* post = NewPost("P1");
    EXPECT_TRUE(ClasifyC->ClasifyObject(40, post));
    post->SetCode("P1b");
    // False means that no second membership was added. The existing one still takes the new code,
    // so the set has one member and it reads P1b.
    EXPECT_FALSE(ClasifyC->ClasifyObject(40, post));
    TClasifiedSet members;
    ClasifyC->GetClasifiedObjects(40, members, false);
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ((*members.begin())->GetCode(), "P1b");
}

TEST_F(ClasifyClientTest, NodesAreSavedOnlyWhenOneWasEdited) {
    TClasifyNode* team = NewNode(bcEstructura, "Equipo");
    const std::string query = "SELECT DESCRIPTION FROM CLASIFY_TB WHERE ID = " + std::to_string(team->GetRef());
    const std::string stored = Db->Text(query);
    ClasifyC->LoadObjects();
    auto* node = static_cast<TClasifyNode*>(ClasifyC->GetObjectA(team->GetRef(), true));
    ASSERT_EQ(node, team);
    // Setting a field does not mark the node as edited. SaveObjects therefore returns 0 and leaves
    // the row alone until nsChanged is included, after which the same list gives 1.
    node->SetDescription("cambiada");
    TBasicObjectList nodes{node};
    EXPECT_EQ(ClasifyC->SaveObjects(nodes), 0);
    EXPECT_EQ(Db->Text(query), stored);
    node->m_NodeState.Include(nsChanged);
    EXPECT_EQ(ClasifyC->SaveObjects(nodes), 1);
    EXPECT_EQ(Db->Text(query), "cambiada");
}

TEST_F(ClasifyClientTest, TreesShowTheSubtreeOrNothing) {
    TClasifyNode* team = NewNode(bcEstructura, "Equipo");
    NewNode(team->GetRef(), "Turno A");
    TRecordingView view;
    EXPECT_EQ(ClasifyC->AddClasifyToTree(999, &view), 0);
    // An unknown node adds nothing, yet the update is still opened and closed and the sort runs
    // after it. There is no C in the log, so this call does not clear the tree.
    EXPECT_EQ(view.Log, "BES");
    EXPECT_TRUE(view.Items.empty());

    TBasicObjectList nodes;
    ClasifyC->GetTreeClasify(bcEstructura, &view, nodes);
    EXPECT_EQ(view.Texts(), (std::vector<std::string>{"<Estructura>", "Equipo", "Turno A"}));
    // The list handed back has the same nodes in the same order as the items in the control.
    EXPECT_EQ(TBasicObjectMgr::BasicList2RefList(nodes), TBasicObjectMgr::BasicList2RefList(view.ItemNodes()));
    // A second fill starts from a cleared tree.
    ClasifyC->GetTreeClasify(team->GetRef(), &view, nodes);
    EXPECT_EQ(view.Texts(), (std::vector<std::string>{"Equipo", "Turno A"}));
}

TEST_F(ClasifyClientTest, FamilyPicker) {
    AutomaticPropertyBase* numerator = TAutomaticObject::GetProperty(bcClasificacion, "NUMERATOR");
    ASSERT_NE(numerator, nullptr);
    EXPECT_EQ(numerator->m_ChangeRef, &TClasifyMgrC::usrChangeFamily);
    TScriptedWindows windows;

    // The families' root not cached yet, then cached with no family below it.
    int32_t value = 0;
    // With no family to offer, the picker stops with a message before any window opens. That holds
    // whether or not the root is cached, which is why the call is repeated after loading.
    EXPECT_EQ(TClasifyMgrC::usrChangeFamily(nullptr, bcClasificacion, 50, value), 0);
    ClasifyC->LoadObjects();
    EXPECT_EQ(TClasifyMgrC::usrChangeFamily(nullptr, bcClasificacion, 50, value), 0);
    EXPECT_EQ(windows.Stops, (std::vector<std::string>{"No hay familias para seleccionar",
                                                        "No hay familias para seleccionar"}));
    EXPECT_TRUE(windows.Picks.empty());

    const int32_t time = NewNode(TClasifyMgrC::FamiliesRoot, "Tiempo")->GetRef();
    const int32_t money = NewNode(TClasifyMgrC::FamiliesRoot, "Dinero")->GetRef();
    TClasifyNode* rate = NewNode(TClasifyMgrC::FamiliesRoot, "Tarifa");
    // A complex family needs two different families as its parts, so the simple ones are created
    // first and their ids kept.
    rate->SetIsComplex(true);
    rate->SetNumerator(money);
    rate->SetDenominator(time);
    ASSERT_TRUE(Clasify->SaveObject(rate));
    ClasifyC->LoadObjects();

    struct TCase {
        int32_t edited, current;
        std::optional<int32_t> choice;
        short result;
        int32_t value;
        const char* stop;
    };
    // No choice plays a cancelled window. Picking the current value again also returns 0, as
    // nothing changes; only the second case returns 1 and writes the value. The two refusals leave
    // it at 0.
    const std::vector<TCase> cases = {
        {rate->GetRef(), 0, std::nullopt, 0, 0, nullptr},
        {rate->GetRef(), 0, time, 1, time, nullptr},
        {rate->GetRef(), time, time, 0, time, nullptr},
        {time, 0, time, 0, 0, "La familia no puede referenciarse a sí misma"},
        {50, 0, rate->GetRef(), 0, 0, "No se puede seleccionar una familia compleja"},
    };
    for (const TCase& c : cases) {
        windows.Stops.clear();
        windows.Picks.clear();
        windows.Choose(c.choice);
        // A copy for each case, because the call writes the chosen family into it.
        int32_t v = c.current;
        EXPECT_EQ(TClasifyMgrC::usrChangeFamily(nullptr, bcClasificacion, c.edited, v), c.result) << c.edited;
        EXPECT_EQ(v, c.value);
        EXPECT_EQ(windows.Stops, c.stop ? std::vector<std::string>{c.stop} : std::vector<std::string>{});
        ASSERT_EQ(windows.Picks.size(), 1u);
        EXPECT_EQ(windows.Picks[0].Caption, "Seleccionar familia");
        // All three families are offered in each case, the edited one and the complex one
        // included. Those two are refused after the choice, not left out of the list.
        EXPECT_EQ(windows.Picks[0].Ids, (std::vector<int32_t>{time, money, rate->GetRef()}));
        EXPECT_FALSE(windows.Picks[0].AllowNode);
    }
}

} // namespace
