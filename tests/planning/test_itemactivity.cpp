// Free tasks: constructors, display fields, the five-field text, texts and order.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Itemactivity.h"
#include "Testunitymgr.h"

namespace {

// Members are built in declaration order and destroyed in reverse, so the class list for bcPlaza
// is in place before the environment and outlives it. Each test gets its own pair.
class ItemActivityTest : public ::testing::Test {
protected:
    ScopedClassLists m_Lists{bcPlaza};
    ScopedEnvironment m_Env;
};

} // namespace

TEST_F(ItemActivityTest, ConstructorsMakeFreeTasksOfType1) {
    TItemActivity task;
    EXPECT_EQ(task.GetType(), tpLibre);
    EXPECT_EQ(task.GetActivity(), 0);
    EXPECT_EQ(task.GetEndDate().Value(), task.StartValue());

    // A plain box gives its start, duration, level and group, but not its type: the task is
    // tpLibre with post 0. The end is cached at construction, 28800 + 1800 = 30600.
    TBasicBox need;
    need.SetType(tpTarea);
    need.SetInicio(TFecha(int64_t(28800)));
    need.SetDuration(TDuration(int64_t(1800)));
    need.SetLevel(2);
    need.SetGroup(6);
    TItemActivity fromNeed(&need);
    EXPECT_EQ(fromNeed.GetType(), tpLibre);
    EXPECT_EQ(fromNeed.GetActivity(), 0);
    EXPECT_EQ(fromNeed.GetEndDate().Value(), 30600);
    EXPECT_EQ(fromNeed.GetLevel(), 2);
    EXPECT_EQ(fromNeed.GetGroup(), 6);
    EXPECT_EQ(fromNeed.GetCode(), " ");
    EXPECT_EQ(fromNeed.GetColor(), GetTypeColor(tpTarea)); // until RestartEnd
    // RestartEnd works out colour and code from the task's own type. Before it the code is a
    // single blank.
    fromNeed.RestartEnd();
    EXPECT_EQ(fromNeed.GetColor(), GetTypeColor(tpLibre));
    EXPECT_EQ(fromNeed.GetCode(), "Libre");

    fromNeed.SetActivity(12);
    fromNeed.SetDescription("necesidad");
    fromNeed.SetDuration(TDuration(int64_t(900)));
    // Made from another task, the copy keeps post, code and description but works out its end from
    // the current duration, 28800 + 900 = 29700. The source still holds 30600 because it has had
    // no RestartEnd since the duration changed.
    TItemActivity copy(&fromNeed);
    EXPECT_EQ(copy.GetActivity(), 12);
    EXPECT_EQ(copy.GetCode(), "Libre");
    EXPECT_EQ(copy.GetDescription(), "necesidad");
    EXPECT_EQ(copy.GetEndDate().Value(), 28800 + 900);

    // A new duration reaches the cached end through RestartEnd.
    EXPECT_EQ(fromNeed.GetEndDate().Value(), 30600);
    fromNeed.RestartEnd();
    EXPECT_EQ(fromNeed.GetEndDate().Value(), 29700);
}

// The code RestartEnd gives is the text of the type it saw, whenever it is read, and a code
// written afterwards wins until the next RestartEnd.
TEST_F(ItemActivityTest, RestartEndCodeIsTheTypeItSaw) {
    TItemActivity task;
    task.SetType(tpTarea);
    task.RestartEnd();
    // The type goes back to tpLibre before anyone has read the code, so a code worked out from the
    // type at reading time would give "Libre" and fail below.
    task.SetType(tpLibre);
    // The three ways of copying (from a pointer, copy constructor, assignment) are used while the
    // code is still unread, so what they carry over must stand for the type at RestartEnd.
    TItemActivity made(&task);
    TItemActivity copy(task);
    TItemActivity assigned;
    assigned = task;
    task.RestartEnd(); // now of type Libre; what was made before keeps the code it took
    EXPECT_EQ(made.GetCode(), GetIncidenceTypeAsStr(tpTarea));
    EXPECT_EQ(copy.GetCode(), GetIncidenceTypeAsStr(tpTarea));
    EXPECT_EQ(assigned.GetCode(), GetIncidenceTypeAsStr(tpTarea));
    // Writing the description must leave the code already taken as it was.
    made.SetDescription("pieza");
    EXPECT_EQ(made.GetCode(), GetIncidenceTypeAsStr(tpTarea));
    EXPECT_EQ(task.GetCode(), "Libre");

    task.SetCode("P1");
    EXPECT_EQ(task.GetCode(), "P1");
    task.RestartEnd();
    EXPECT_EQ(task.GetCode(), "Libre");
}

TEST_F(ItemActivityTest, FiveFieldTextReadsBackWhole) {
    TItemActivity task;
    task.SetDuration(TDuration(int64_t(1800)));
    task.SetActivity(12);
    task.RestartEnd();
    std::string text;
    TItemActivity::SaveToString(&task, text);
    // Start 0, type 1 (tpLibre) and post 12; 1800 stands twice, for the duration and for the end.
    EXPECT_EQ(text, "0;1800;1;12;1800");

    TItemActivity read;
    EXPECT_EQ(TItemActivity::LoadFromString(&read, text), 5);
    EXPECT_EQ(read.StartValue(), 0);
    EXPECT_EQ(read.GetDurationValue(), 1800);
    EXPECT_EQ(read.GetType(), tpLibre);
    EXPECT_EQ(read.GetActivity(), 12);
    EXPECT_EQ(read.GetEndDate().Value(), 1800);

    // Four fields are too few: the result is 0 and nothing changes. In the next text the bad field
    // comes last, after four readable ones, so the unchanged text at the end proves that a throw
    // leaves none of them behind.
    EXPECT_EQ(TItemActivity::LoadFromString(&read, "1;2;3;4"), 0);
    EXPECT_THROW(TItemActivity::LoadFromString(&read, "7;8;1;4;fin"), EConvertError);
    std::string again;
    TItemActivity::SaveToString(&read, again);
    EXPECT_EQ(again, text);
}

TEST_F(ItemActivityTest, TextsNameThePost) {
    TItemActivity task;
    // 8 * 3600 = 28800 seconds reads 08:00, and 1800 more give 08:30. The start lies in day 0,
    // which the dated form shows as 30/12/1899.
    task.SetInicio(TFecha(int64_t(8 * 3600)));
    task.SetDuration(TDuration(int64_t(1800)));
    task.RestartEnd();
    EXPECT_EQ(task.ToString(4), "08:00 - 08:30  [<N/A>]");
    EXPECT_EQ(task.ToString(1), "08:00 - 08:30");
    EXPECT_EQ(task.ToString(3), "30/12/1899 08:00 - 08:30");

    // Until now the task has post 0, shown as <N/A>; the name appears once the post is registered
    // and its id set.
    TTestObjectMgr posts(bcPlaza);
    posts.Add(12, "P-12");
    task.SetActivity(12);
    EXPECT_EQ(task.ToString(4), "08:00 - 08:30  [P-12]");
    EXPECT_EQ(task.ToString(), task.ToString(4));
    EXPECT_EQ(task.SmartString(), task.TBasicBox::SmartString() + "\r\nActividad:\t\tP-12");
    // The texts above looked the post up; a count still at 1 means they kept no use of it.
    EXPECT_EQ(posts.Uses(12), 1);
}

TEST_F(ItemActivityTest, TasksSortByPostThenStartAndCopyThroughACheckedCast) {
    // The pointers in tasks are borrowed from owned, which must live as long as they are used;
    // sorting moves only the borrowed ones.
    std::vector<std::unique_ptr<TItemActivity>> owned;
    std::vector<TItemActivity*> tasks;
    for (const auto& [post, start] : std::vector<std::pair<int32_t, int64_t>>{{3, 900}, {3, 100}, {2, 5000}}) {
        owned.push_back(std::make_unique<TItemActivity>());
        owned.back()->SetActivity(post);
        owned.back()->SetInicio(TFecha(start));
        tasks.push_back(owned.back().get());
    }
    // Post 2 comes first although it starts latest, at 5000; within post 3 the start decides, 100
    // before 900.
    std::sort(tasks.begin(), tasks.end(), ItemActivityLess);
    EXPECT_EQ(tasks[0]->GetActivity(), 2);
    EXPECT_EQ(tasks[1]->StartValue(), 100);
    EXPECT_EQ(tasks[2]->StartValue(), 900);

    std::unique_ptr<TBasicPoint> copy(tasks[0]->Instance());
    ASSERT_NE(TItemActivity::Cast(copy.get()), nullptr);
    EXPECT_EQ(TItemActivity::Cast(copy.get())->GetActivity(), 2);

    TBasicBox need;
    need.SetType(tpTarea);
    EXPECT_EQ(TItemActivity::Cast(&need), nullptr);
    // Given a plain box, Instance builds the task from the box, not from the object it is called
    // on: the post is 0, not the 2 of tasks[0].
    std::unique_ptr<TBasicPoint> made(tasks[0]->Instance(&need));
    ASSERT_NE(TItemActivity::Cast(made.get()), nullptr);
    EXPECT_EQ(TItemActivity::Cast(made.get())->GetActivity(), 0);
    EXPECT_EQ(made->GetType(), tpLibre);
}
