// Planned objects: items in start order, copies and comparison, fixing tasks, display columns,
// and the planned-objects XML in both directions.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Cyclepoint.h"
#include "Planifiedobject.h"
#include "Planifyrest.h"
#include "test_plannsupport.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace test_planifiedobject {

using namespace plantest;
// Other sources bring names of the same spelling into view; these are the ones meant here.
using plantest::Day;
using plantest::Hour;

namespace {

// Shared setup for the tests: m_Lists and m_Env are built anew for each test, and the helpers
// create objects and free those that a read hands over.
class PlanifiedObjectTest : public ::testing::Test {
protected:
    // gtest calls this before it destroys the fixture, so the messages are taken off while m_Env
    // and m_Lists still exist.
    void TearDown() override { MessagesMgr->PopMessages(); }

    // Employee 5 with a task on post 7 at 08:00 and a free slot at 14:00 of day 10.
    static std::unique_ptr<TPlanifiedObject> Employee5() {
        // The later item goes in first on purpose: index 0 is the 08:00 task only because AddItem
        // sorts by start, and the XML test relies on that.
        auto object = std::make_unique<TPlanifiedObject>(5);
        EXPECT_TRUE(object->AddItem(Item(10 * Day + 14 * Hour, 2 * Hour, tpLibre)));
        TItemPlann* task = Item(10 * Day + 8 * Hour, 4 * Hour, tpTarea, 7);
        // The worker must equal the object's identifier. Reading XML sets each item's worker to
        // that identifier, so another value here would make the round trip compare unequal.
        task->SetWorker(5);
        task->SetSeqSchedule(2);
        task->SetFixed(true);
        // EXPECT rather than ASSERT, because a fatal gtest assertion returns void and can't be
        // used in a function that returns a value.
        EXPECT_TRUE(object->AddItem(task));
        return object;
    }

    // For lists filled by ReadObjects, whose objects belong to the caller. The list is emptied as
    // well so that no dangling pointers stay in it.
    static void FreeAll(TPlanifiedObjectList& objects) {
        for (TPlanifiedObject* o : objects)
            delete o;
        objects.clear();
    }

    // Members are built in declaration order and destroyed in reverse, so the class lists are
    // there before the environment and outlive it.
    ScopedClassLists m_Lists{bcTareaPlan, bcPlaza, bcEmpleado, bcHorarios, bcIncidencia, bcRestriccion};
    ScopedEnvironment m_Env;
};

// Covers an overlap from either side: a new item that starts inside a stored one, and one that
// runs into the item after it.
TEST_F(PlanifiedObjectTest, ItemsKeepStartOrderAndRefuseOverlaps) {
    TPlanifiedObject object(5);
    EXPECT_EQ(object.GetClass(), 1);
    EXPECT_EQ(object.GetPlann(), TPlanifiedObject::NoPlann);

    // Added before the 08:00 item, so the order checked below can't come from the order of
    // insertion.
    TItemPlann* late = Item(20 * Hour, Hour, tpLibre);
    ASSERT_TRUE(object.AddItem(late));
    EXPECT_EQ(late->GetEndDate().Value(), 21 * Hour); // AddItem brings the end up to date
    ASSERT_TRUE(object.AddItem(Item(8 * Hour, Hour, tpLibre)));
    EXPECT_EQ(Starts(object.GetPoints()), (std::vector<int64_t>{8 * Hour, 20 * Hour}));

    // 20:30 to 21:30 cuts into the stored 20:00 to 21:00. A refused item isn't taken over, so the
    // unique_ptr must keep it and free it.
    std::unique_ptr<TItemPlann> overlapping(Item(20 * Hour + 1800, Hour, tpLibre));
    EXPECT_FALSE(object.AddItem(overlapping.get())); // stays the caller's

    // 07:30 to 08:30 reaches into the item at 08:00. The point itself is on the stack; what gets
    // deleted is the item AddNewItem makes from it.
    TBasicPoint overlap(TFecha(int64_t(7 * Hour + 1800)), TDuration(int64_t(Hour)));
    EXPECT_FALSE(object.AddNewItem(&overlap)); // overlaps the item that follows: deleted
    EXPECT_EQ(object.Count(), 2);
}

// AddNewItem is given three kinds of point. Worker, original worker and the fixed mark come out
// alike for all, while activity, code and description depend on the kind.
TEST_F(PlanifiedObjectTest, NewItemsFromPointsBelongToTheObject) {
    TPlanifiedObject object(5);

    TCyclePoint incidence(TFecha(int64_t(Day)), tpIncidencia, TDuration(int64_t(Day)));
    incidence.SetIncidence(31);
    ASSERT_TRUE(object.AddNewItem(&incidence));

    TPlanifyRest cover;
    cover.SetType(tpCobertura);
    cover.SetInitWorkRest(TFecha(int64_t(3 * Day)));
    cover.SetDuration(TDuration(int64_t(8 * Hour)));
    cover.SetActivity(7);
    cover.SetCode("COB");
    cover.SetDescription("Cobertura de Ana");
    ASSERT_TRUE(object.AddNewItem(&cover));

    TBasicPoint plain(TFecha(int64_t(5 * Day)), TDuration(int64_t(Hour)));
    plain.SetType(tpHorario);
    ASSERT_TRUE(object.AddNewItem(&plain));

    ASSERT_EQ(object.Count(), 3);
    // The starts on days 1, 3 and 5 make the indexes follow the order of insertion, so each item
    // can be matched to its source.
    const TItemPlann* fromCycle = TItemPlann::Cast(object.GetPoint(0));
    const TItemPlann* fromRest = TItemPlann::Cast(object.GetPoint(1));
    const TItemPlann* fromPoint = TItemPlann::Cast(object.GetPoint(2));
    ASSERT_TRUE(fromCycle && fromRest && fromPoint);
    for (const TItemPlann* item : {fromCycle, fromRest, fromPoint}) {
        EXPECT_EQ(item->GetWorker(), 5);
        EXPECT_EQ(item->GetOrigWorker(), 5);
        EXPECT_TRUE(item->GetFixed());
        // Unlike AddItem, which computes the end, AddNewItem leaves it at 0, so callers can't rely
        // on GetEndDate straight afterwards.
        EXPECT_EQ(item->GetEndDate().Value(), 0); // no RestartEnd
    }
    // The activity has a different source for each kind: the incidence 31 of the cycle point, the
    // activity 7 of the rest, and 0 for a plain point.
    EXPECT_EQ(fromCycle->GetActivity(), 31);
    EXPECT_EQ(fromCycle->GetState(), tpIncidencia);
    EXPECT_EQ(fromRest->GetActivity(), 7);
    EXPECT_EQ(fromRest->GetCode(), "COB");
    EXPECT_EQ(fromRest->GetDescription(), "Cobertura de Ana");
    EXPECT_EQ(fromPoint->GetActivity(), 0);
    // A point that is no restriction is named by what it is.
    EXPECT_EQ(fromPoint->GetCode(), "Horario");
}

TEST_F(PlanifiedObjectTest, CopyComparesEqualAndSharesNoItem) {
    auto original = Employee5();
    original->SetClass(bcEmpleado);
    original->SetPlann(4);

    TPlanifiedObject copy(*original);
    EXPECT_EQ(copy.GetRef(), 5);
    EXPECT_EQ(copy.GetClass(), bcEmpleado);
    EXPECT_EQ(copy.GetPlann(), 4);
    EXPECT_TRUE(copy.Compare(original.get()));
    ASSERT_EQ(copy.Count(), 2);
    for (int i = 0; i < 2; ++i) {
        // Different pointers with equal contents: each object has its own items, so changing or
        // destroying one leaves the other intact.
        EXPECT_NE(copy.GetPoint(i), original->GetPoint(i));
        EXPECT_EQ(copy.GetPoint(i)->GetEndDate(), original->GetPoint(i)->GetEndDate()); // member-wise
    }

    // Same items under another identifier: different.
    TPlanifiedObject other(6);
    other.CopyFrom(*original);
    // ReasignRef changes the identifier and also the worker of the items already held, which would
    // otherwise still name employee 5.
    other.ReasignRef(9);
    EXPECT_EQ(other.GetRef(), 9);
    for (TBasicPoint* p : other.GetPoints())
        EXPECT_EQ(TItemPlann::Cast(p)->GetWorker(), 9);
    EXPECT_FALSE(other.Compare(original.get()));

    // One property of one item differs.
    TItemPlann::Cast(copy.GetPoint(0))->SetDone(true);
    // The copy compared equal above and only the done mark has changed since, so Compare must look
    // at more than start and duration.
    EXPECT_FALSE(copy.Compare(original.get()));
}

TEST_F(PlanifiedObjectTest, FixingTouchesOnlyTaskItems) {
    TPlanifiedObject object(5);
    // One item per day in this order, so position i in the result stands for types[i].
    const short types[] = {tpLibre, tpTarea, tpCobertura, tpIncidencia, tpCambioPlaza, tpReduccionJornada,
                           tpAumentoJornada};
    for (int i = 0; i < 7; ++i) {
        TItemPlann* item = Item(i * Day, Hour, types[i]);
        // All start out fixed, so a true left after SetFixedPoints(false) marks a type the call
        // passes over.
        item->SetFixed(true);
        ASSERT_TRUE(object.AddItem(item));
    }
    object.SetFixedPoints(false);
    std::vector<bool> fixed;
    for (TBasicPoint* p : object.GetPoints())
        fixed.push_back(TItemPlann::Cast(p)->GetFixed());
    // Only tpLibre, at index 0, and tpIncidencia, at index 3, keep their mark; the other five
    // count as tasks.
    EXPECT_EQ(fixed, (std::vector<bool>{true, false, false, true, false, false, false}));
}

TEST_F(PlanifiedObjectTest, MergeFillsGapsAndDeletesWhatItRefuses) {
    TPlanifiedObject object(5);
    ASSERT_TRUE(object.AddItem(Item(8 * Hour, 4 * Hour, tpHorario)));
    TItemPlann* reaching = Item(10 * Hour, 4 * Hour, tpHorario);
    // A colour unlike that of the type, to show that merged items get the type's colour instead of
    // keeping their own.
    reaching->SetColor(0x123456);
    // The first adds 12:00-14:00; the second lies under the stored items and is deleted.
    object.Merge(std::vector<TBasicPoint*>{reaching, Item(9 * Hour, Hour, tpHorario)});
    // Checks how far the cover reaches, from 12:00 to 14:00 after the merge, without fixing how
    // many items make it up.
    EXPECT_EQ(object.GetPoint(object.Count() - 1)->EndValue(), 14 * Hour);
    for (TBasicPoint* p : object.GetPoints())
        EXPECT_EQ(p->GetColor(), GetTypeColor(tpHorario));

    // 09:00 to 10:00 lies within the cover. The overload for a single item returns false and
    // leaves it with the caller, whereas the vector overload deletes what it refuses.
    std::unique_ptr<TItemPlann> covered(Item(9 * Hour, Hour, tpHorario));
    EXPECT_FALSE(object.Merge(covered.get()));
}

TEST_F(PlanifiedObjectTest, DisplayColumnsComeFromTheEmployeeOrPost) {
    TStaffMgr workers(bcEmpleado), posts(bcPlaza);
    workers.Add(5, "E5", 4, "Ana Pérez");
    workers.Add(6, "E6", 4);
    posts.Add(7, "P7", -2);

    // employee and plain share identifier 5, so only the class decides whether the name is looked
    // up or the bare number is shown.
    TPlanifiedObject employee(5), nameless(6), post(7), unknown(8), plain(5);
    employee.SetClass(bcEmpleado);
    nameless.SetClass(bcEmpleado);
    post.SetClass(bcPlaza);
    unknown.SetClass(bcPlaza);
    EXPECT_EQ(employee.GetStrings(), (std::vector<std::string>{"E5 - Ana Pérez", "PROF-4"}));
    // An employee without a full name is named by his code, not by his profession.
    EXPECT_EQ(nameless.GetStrings(), (std::vector<std::string>{"E6", "PROF-4"}));
    // The post's -2 follows the "PROF-" prefix with its sign, hence the double hyphen.
    EXPECT_EQ(post.GetStrings(), (std::vector<std::string>{"P7", "PROF--2"}));
    // A post missing from the list yields a single column with its identifier, and no profession
    // column.
    EXPECT_EQ(unknown.GetStrings(), std::vector<std::string>{"8"});
    EXPECT_EQ(plain.GetStrings(), std::vector<std::string>{"5"}); // class 1
}

TEST_F(PlanifiedObjectTest, XmlRoundTripKeepsObjectsAndItems) {
    auto employee = Employee5();
    TPlanifiedObject empty(7);
    // Text put there beforehand shows that writing an empty list returns false and leaves the
    // string as it was.
    std::string text = "antes";
    EXPECT_FALSE(TPlanifiedObject::WriteObjects(text, {}));
    EXPECT_EQ(text, "antes");

    ASSERT_TRUE(TPlanifiedObject::WriteObjects(text, {employee.get(), &empty}));
    auto doc = Parse(text);
    EXPECT_NE(text.find("encoding=\"UTF-8\" standalone=\"no\""), std::string::npos);
    pugi::xml_node list = doc->child("DATAPACKET").child("PLANN_OBJECTS");
    EXPECT_EQ(ChildNames(list), (std::vector<std::string>{"OBJECT", "OBJECT"}));
    pugi::xml_node first = list.first_child();
    EXPECT_STREQ(first.attribute("ID_OBJECT").value(), "5");
    // The attribute isn't the value of GetClass, which is 1 for an object whose class was never
    // set.
    EXPECT_STREQ(first.attribute("ID_CLASS").value(), "24");
    EXPECT_STREQ(first.attribute("CLASS").value(), "Objeto/Plan");
    EXPECT_STREQ(first.child("ITEMS").attribute("COUNT").value(), "2");
    std::string task;
    // The expected text comes from the item's own serializer, so this test checks where it is
    // placed, not its format.
    TItemPlann::SaveToString(TItemPlann::Cast(employee->GetPoint(0)), task);
    EXPECT_STREQ(first.child("ITEMS").first_child().child_value(), task.c_str()); // start order
    EXPECT_STREQ(list.last_child().child("ITEMS").attribute("COUNT").value(), "0");
    EXPECT_FALSE(list.last_child().child("ITEMS").first_child());

    TPlanifiedObjectList read;
    ASSERT_TRUE(TPlanifiedObject::ReadObjects(text, read));
    ASSERT_EQ(read.size(), 2u);
    // Compare covers the items too, so the worker, sequence and fixed mark set in Employee5 must
    // survive the text.
    EXPECT_TRUE(read[0]->Compare(employee.get()));
    EXPECT_EQ(read[0]->GetPoint(0)->GetColor(), GetTypeColor(tpTarea)); // RestartEnd ran: a task without sequence
    EXPECT_EQ(read[1]->GetRef(), 7);
    EXPECT_EQ(read[1]->Count(), 0);
    FreeAll(read);
}

// One XML text read after the caller already holds an object of its own.
struct ReadCase {
    const char* name;
    std::string xml;
    bool result;
    std::vector<int32_t> appended; // identifiers appended by the call
    std::vector<int> counts;       // items of each appended object
};

TEST_F(PlanifiedObjectTest, ReadersTakeWhatTheTextHolds) {
    // Twelve fields, the number an item needs. Employee 99 differs from the object's identifier,
    // so the loop below can tell that reading replaces it.
    const std::string task = "36000;3600;3;39600;99;7;0;2;9;5;1;0"; // names employee 99
    const std::string eleven = "36000;3600;3;39600;99;7;0;2;9;5;1";
    auto object = [](const std::string& id, const std::string& body) {
        return "<OBJECT ID_OBJECT=\"" + id + "\">" + body + "</OBJECT>";
    };
    auto packet = [](const std::string& objects) {
        return "<DATAPACKET><PLANN_OBJECTS>" + objects + "</PLANN_OBJECTS></DATAPACKET>";
    };
    // Failures leave different results. With an item one field short, object 5, read before it,
    // stays in the list; with a value that is no number, nothing is appended, not even the valid
    // object 5.
    const std::vector<ReadCase> cases = {
        {"items of the object", packet(object("5", "<ITEMS><ITEM>" + task + "</ITEM></ITEMS>")), true, {5}, {1}},
        {"object without children", packet(object("5", "")), true, {5}, {0}},
        {"object without ITEMS", packet(object("5", "<OTHER/>")), true, {5}, {0}},
        {"eleven fields", packet(object("5", "") + object("6", "<ITEMS><ITEM>" + eleven + "</ITEM></ITEMS>")),
         false, {5}, {0}},
        {"no child", "<DATAPACKET/>", false, {}, {}},
        {"no PLANN_OBJECTS", "<DATAPACKET><OTHER><OBJECT ID_OBJECT=\"5\"/></OTHER></DATAPACKET>", false, {}, {}},
        {"not XML", "<DATAPACKET><PLANN_OBJECTS>", false, {}, {}},
        {"time that is no number",
         packet(object("5", "") + object("6", "<ITEMS><ITEM>x;1;3;1;1;1;1;1;1;1;1;1</ITEM></ITEMS>")), false, {}, {}},
        {"identifier that is no number", packet(object("5", "") + object("seis", "")), false, {}, {}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        TPlanifiedObjectList objects;
        // The list holds only a raw pointer to this object. The unique_ptr stays its owner, so the
        // loop below starts at 1 to avoid deleting it twice.
        auto held = std::make_unique<TPlanifiedObject>(1);
        objects.push_back(held.get());
        EXPECT_EQ(TPlanifiedObject::ReadObjects(c.xml, objects), c.result);
        ASSERT_GE(objects.size(), 1u);
        EXPECT_EQ(objects[0], held.get()); // the caller's object stays, alive
        std::vector<int32_t> ids;
        std::vector<int> counts;
        for (size_t i = 1; i < objects.size(); ++i) {
            ids.push_back(objects[i]->GetRef());
            counts.push_back(objects[i]->Count());
            for (TBasicPoint* p : objects[i]->GetPoints())
                EXPECT_EQ(TItemPlann::Cast(p)->GetWorker(), objects[i]->GetRef());
            delete objects[i];
        }
        EXPECT_EQ(ids, c.appended);
        EXPECT_EQ(counts, c.counts);
    }
}

TEST_F(PlanifiedObjectTest, ReadItemsJoinThoseHeldInStartOrder) {
    TPlanifiedObject object(0);
    ASSERT_TRUE(object.AddItem(Item(5 * Hour, Hour, tpLibre)));
    // COUNT says 9 for two children, and these aren't called ITEM: reading goes by the children
    // present, not by the count or their names.
    auto doc = Parse("<OBJECT ID_OBJECT=\"3\"><ITEMS COUNT=\"9\"><A>36000;60;3;0;1;0;0;0;0;0;0;0</A>"
                     "<B>0;60;1;0;1;0;0;0;0;0;0;0</B></ITEMS></OBJECT>");
    ASSERT_TRUE(object.ReadObject(doc->first_child()));
    EXPECT_EQ(object.GetRef(), 3);
    // The item at 0 comes last in the text yet ends up first, and the one already held at 05:00
    // stays between the two read.
    EXPECT_EQ(Starts(object.GetPoints()), (std::vector<int64_t>{0, 5 * Hour, 10 * Hour}));
}

} // namespace

}  // namespace test_planifiedobject
