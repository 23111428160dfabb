// Planned items: constructors, the twelve-field text, display fields, hints and columns, swap,
// order, conversions from points, object XML and database rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "../objects/test_dbsupport.h"
#include "Bdstream.h"
#include "Itemplann.h"
#include "Messagesmgr.h"
#include "Planifyrest.h"
#include "Testproperties.h"
#include "Testunitymgr.h"
#include "Xmlstream.h"

namespace {

// A persistent object with a COLOR property, as schedule sequences and incidence types have.
class TColouredObject : public TBasicObject {
public:
    // m_Cls has to be set before the body runs, because the registration of properties reads it.
    explicit TColouredObject(TBasicClass cls) : m_Cls(cls) {
        StartAutomatization();
        Reset();
    }
    TBasicClass GetClass() const override { return m_Cls; }
    TAutomaticObject* InstanceOf() override { return new TColouredObject(m_Cls); }
    uint32_t GetColor() const { return m_Colour; }
    void SetColor(const uint32_t& colour) { m_Colour = colour; }

protected:
    // Properties are registered per class, not per object, so a second object of the same m_Cls
    // returns early instead of adding COLOR twice. Sequences and incidence types use different
    // class values and each get their own COLOR. The base runs first, so COLOR follows the
    // properties it adds.
    void iStartAutomatization() override {
        if (IsAutomatizationInited(m_Cls)) return;
        TBasicObject::iStartAutomatization();
        AddAutomaticProperty(m_Cls, new AutomaticProperty<uint32_t>(utColor, "COLOR", &TColouredObject::GetColor,
                                                                   &TColouredObject::SetColor));
    }

private:
    TBasicClass m_Cls;
    uint32_t m_Colour = 0;
};

// The manager takes ownership only if registration succeeds. On failure ASSERT_TRUE returns before
// release(), and the unique_ptr frees the object. ASSERT macros need a function returning void,
// which is why nothing is returned here.
void AddColoured(TTestObjectMgr& mgr, TBasicClass cls, int32_t id, const std::string& code, TColor colour,
                 const std::string& description) {
    auto object = std::make_unique<TColouredObject>(cls);
    object->SetRef(id);
    object->SetCode(code);
    object->SetColor(colour);
    object->SetDescription(description);
    ASSERT_TRUE(mgr.RegisterObject(object.get()));
    object.release();
}

// The item of the worked example: a task on post 7 for employee 5.
std::unique_ptr<TItemPlann> ExampleItem() {
    // The end is written by hand as 0 + 3600, since RestartEnd is not called. Tests that start
    // from this item therefore have display fields nobody has worked out yet.
    auto item = std::make_unique<TItemPlann>();
    item->SetState(tpTarea);
    item->SetInicio(TFecha(int64_t(0)));
    item->SetDuration(TDuration(int64_t(3600)));
    item->SetEndDate(TFecha(int64_t(3600)));
    item->SetWorker(5);
    item->SetActivity(7);
    item->SetSeqSchedule(2);
    item->SetSchedule(9);
    item->SetOrigWorker(5);
    item->SetFixed(true);
    return item;
}

// Compares the ten values that are also the item's properties. Employee, end, colour and code are
// left out because the operations under test treat them differently: Swap leaves the employee in
// place, and object XML does not carry it. Tests check those fields themselves where they matter.
void ExpectSamePlanning(const TItemPlann& a, const TItemPlann& b) {
    EXPECT_EQ(a.GetState(), b.GetState());
    EXPECT_EQ(a.StartValue(), b.StartValue());
    EXPECT_EQ(a.GetDurationValue(), b.GetDurationValue());
    EXPECT_EQ(a.GetActivity(), b.GetActivity());
    EXPECT_EQ(a.GetActivityGroup(), b.GetActivityGroup());
    EXPECT_EQ(a.GetSeqSchedule(), b.GetSeqSchedule());
    EXPECT_EQ(a.GetSchedule(), b.GetSchedule());
    EXPECT_EQ(a.GetOrigWorker(), b.GetOrigWorker());
    EXPECT_EQ(a.GetFixed(), b.GetFixed());
    EXPECT_EQ(a.GetDone(), b.GetDone());
}

class ItemPlannTest : public ::testing::Test {
protected:
    // The ids are those ExampleItem refers to: post 7, employee 5 and sequence 2. Incidence type 3
    // serves the incidence and leave cases. Other ids used in the tests, such as 99, 42 and
    // employee 6, are left unregistered on purpose of showing <N/A> or the fallback texts.
    void SetUp() override {
        m_Posts.Add(7, "P-07");
        m_Workers.Add(5, "E-05");
        AddColoured(m_Sequences, bcHorarios, 2, "MAÑANA", 0x00123456, "Turno de mañana");
        AddColoured(m_Incidences, bcIncidencia, 3, "PD", 0x000000FF, "Permiso diario");
    }
    // Runs while the managers below still exist. MessagesMgr is not a member of the fixture, so
    // messages from one test could otherwise still be there in the next.
    void TearDown() override { MessagesMgr->PopMessages(); }

    // Declaration order matters: the lists of the classes and the environment are built before the
    // managers that hold objects of those classes, and are destroyed after them.
    ScopedClassLists m_Lists{bcTareaPlan, bcRestriccion, bcPlaza, bcHorarios, bcIncidencia, bcEmpleado};
    ScopedEnvironment m_Env;
    TTestObjectMgr m_Posts{bcPlaza};
    TTestObjectMgr m_Workers{bcEmpleado};
    TTestObjectMgr m_Sequences{bcHorarios};
    TTestObjectMgr m_Incidences{bcIncidencia};
};

} // namespace

TEST_F(ItemPlannTest, ConstructorsFillTheirFields) {
    TItemPlann item;
    EXPECT_EQ(item.GetState(), tpLibre);
    EXPECT_FALSE(item.GetFixed());
    EXPECT_FALSE(item.GetDone());
    EXPECT_EQ(item.GetWorker(), 0);
    EXPECT_EQ(item.GetColor(), GetTypeColor(tpLibre));
    EXPECT_EQ(item.GetCode(), " ");

    // From a plain box only type, start and duration are taken. The item is fixed and not done,
    // its level is 1 and not the box's 4, and its end stays 0 until RestartEnd.
    TBasicBox point;
    point.SetType(tpTarea);
    point.SetInicio(TFecha(int64_t(7200)));
    point.SetDuration(TDuration(int64_t(1800)));
    point.SetLevel(4);
    TItemPlann fromPoint(&point);
    EXPECT_EQ(fromPoint.GetState(), tpTarea);
    EXPECT_EQ(fromPoint.StartValue(), 7200);
    EXPECT_EQ(fromPoint.GetDurationValue(), 1800);
    EXPECT_TRUE(fromPoint.GetFixed());
    EXPECT_FALSE(fromPoint.GetDone());
    EXPECT_EQ(fromPoint.GetColor(), GetTypeColor(tpTarea));
    // The bitwise OR is 0 only if all six identifiers are 0, so one check covers them.
    EXPECT_EQ(fromPoint.GetActivity() | fromPoint.GetActivityGroup() | fromPoint.GetSeqSchedule() |
                  fromPoint.GetSchedule() | fromPoint.GetOrigWorker() | fromPoint.GetWorker(),
              0);
    EXPECT_EQ(fromPoint.GetLevel(), 1);
    EXPECT_EQ(fromPoint.GetEndDate().Value(), 0); // until RestartEnd

    // The names shift by one step here: the rest's schedule becomes the item's sequence (2), and
    // its daily schedule becomes the item's schedule (11). The duration is the 8 hours set on the
    // rest, not the span of two days between its start and its end of work.
    TPlanifyRest cover;
    cover.SetType(tpCobertura);
    cover.SetInitWorkRest(TFecha(int64_t(86400)));
    cover.SetEndWork(TFecha(int64_t(3 * 86400)));
    cover.SetDuration(TDuration(int64_t(8 * 3600)));
    cover.SetActivity(7);
    cover.SetActivityGroup(40);
    cover.SetSchedule(2);
    cover.SetDailySchedule(11);
    cover.SetFixedSchedule(true);
    TItemPlann fromRest(&cover);
    EXPECT_EQ(fromRest.GetState(), tpCobertura);
    EXPECT_EQ(fromRest.StartValue(), 86400);
    EXPECT_EQ(fromRest.GetDurationValue(), 8 * 3600);
    EXPECT_EQ(fromRest.GetActivity(), 7);
    EXPECT_EQ(fromRest.GetActivityGroup(), 40);
    EXPECT_EQ(fromRest.GetSeqSchedule(), 2);
    EXPECT_EQ(fromRest.GetSchedule(), 11);
    EXPECT_TRUE(fromRest.GetFixed());
    EXPECT_FALSE(fromRest.GetDone());
    EXPECT_EQ(fromRest.GetOrigWorker(), 0);
    EXPECT_EQ(fromRest.GetColor(), GetTypeColor(tpCobertura));

    // Made from another item, everything planned is kept, with employee, colour and code, but not
    // the end: the source holds 3600 and the new item 0. The colour and code are set by hand to
    // values RestartEnd would not give together, so they can only come from the source.
    auto example = ExampleItem();
    example->SetDone(true);
    example->SetActivityGroup(12);
    example->SetColor(0x00ABCDEF);
    example->SetCode("P-07");
    TItemPlann fromItem(example.get());
    ExpectSamePlanning(fromItem, *example);
    EXPECT_EQ(fromItem.GetWorker(), 5);
    EXPECT_EQ(fromItem.GetColor(), 0x00ABCDEFu);
    EXPECT_EQ(fromItem.GetCode(), "P-07"); // named as the item is
    EXPECT_EQ(fromItem.GetEndDate().Value(), 0);
}

TEST_F(ItemPlannTest, TwelveFieldTextReadsBackWhole) {
    auto item = ExampleItem();
    std::string text;
    EXPECT_EQ(TItemPlann::SaveToString(item.get(), text), 12);
    // In order: start 0, type 3 (tpTarea) third, employee 5, post 7, group 0, sequence 2, schedule
    // 9, original employee 5, fixed 1, done 0. The second and fourth fields hold duration and end,
    // both 3600 here.
    EXPECT_EQ(text, "0;3600;3;3600;5;7;0;2;9;5;1;0");

    TItemPlann read;
    EXPECT_EQ(TItemPlann::LoadFromString(&read, text), 12);
    ExpectSamePlanning(read, *item);
    EXPECT_EQ(read.GetWorker(), 5);
    // The end comes from the text itself, so reading needs no RestartEnd.
    EXPECT_EQ(read.GetEndDate().Value(), 3600);
    std::string again;
    TItemPlann::SaveToString(&read, again);
    EXPECT_EQ(again, text);

    // Identifiers that are no number read 0; a short text and an unreadable time change nothing.
    EXPECT_EQ(TItemPlann::LoadFromString(&read, "0;3600;x;3600;5;y;0;2;9;5;1;0"), 12);
    EXPECT_EQ(read.GetState(), 0);
    EXPECT_EQ(read.GetActivity(), 0);
    // Loads the good text again, because the one before has zeroed the type and the post; the
    // failing texts below are checked against this state.
    EXPECT_EQ(TItemPlann::LoadFromString(&read, text), 12);
    // Eleven fields give 0; the word in the fourth field throws. Both texts start with 10 instead
    // of 0, so an item filled halfway would no longer write the same text.
    EXPECT_EQ(TItemPlann::LoadFromString(&read, "10;3600;3;3600;5;7;0;2;9;5;1"), 0);
    EXPECT_THROW(TItemPlann::LoadFromString(&read, "10;20;3;end;5;7;0;2;9;5;1;0"), EConvertError);
    TItemPlann::SaveToString(&read, again);
    EXPECT_EQ(again, text);

    // DONE says who marked the item done: 1 the control (any number but 0 and 2 reads so), 2 a
    // planner by hand.
    using By = TItemPlann::TDoneBy;
    // Only the first row names std::tuple; the list's element type is deduced from it and the
    // other rows convert. The last column is what saving writes, so a 7 read as Control goes out
    // as 1 and is not kept.
    for (const auto& [field, by, written] : {std::tuple{"1", By::Control, "1"}, {"2", By::Hand, "2"},
                                             {"7", By::Control, "1"}, {"0", By::None, "0"}}) {
        // DONE is the twelfth and last field, so it is joined to eleven fixed ones, and back()
        // picks it out of the saved text.
        ASSERT_EQ(TItemPlann::LoadFromString(&read, std::string("0;3600;3;3600;5;7;0;2;9;5;1;") + field), 12);
        EXPECT_EQ(read.GetDoneBy(), by) << field;
        EXPECT_EQ(read.GetDone(), by != By::None) << field;
        TItemPlann::SaveToString(&read, again);
        EXPECT_EQ(again.back(), *written) << field;
    }
}

TEST_F(ItemPlannTest, RestartEndFillsTheDisplayFieldsOfEachKind) {
    // The type decides what the activity id means. For a task it is a post, which gives the code,
    // while the sequence gives colour and description. For an incidence or a leave it is an
    // incidence type, which gives all three. A holiday ignores both ids, though post 7 and
    // sequence 2 exist. With an incidence, id 0 gives the type's own text as code, but an id that
    // is not found, 42, gives <N/A>.
    struct Case {
        const char* name;
        TTimePointType type;
        int32_t activity, sequence;
        TColor colour;
        const char *code, *description;
    } cases[] = {
        {"task with its sequence", tpTarea, 7, 2, 0x00123456, "P-07", "MAÑANA"},
        {"task without sequence", tpTarea, 0, 0, GetTypeColor(tpTarea), "<N/A>", "Manual"},
        {"task of a missing sequence", tpTarea, 7, 99, GetTypeColor(tpTarea), "P-07", "Manual"},
        {"incidence with its type", tpIncidencia, 3, 0, 0x0000FF, "PD", "Permiso diario"},
        {"leave with its type", tpBajaLaboral, 3, 0, 0x0000FF, "PD", "Permiso diario"},
        {"incidence without type", tpIncidencia, 0, 0, GetTypeColor(tpIncidencia), "Incidencia",
         "Intervalo sin tareas"},
        {"incidence of a missing type", tpIncidencia, 42, 0, GetTypeColor(tpIncidencia), "<N/A>",
         "Intervalo sin tareas"},
        {"holiday", tpFestivo, 7, 2, GetTypeColor(tpFestivo), "Festivo", "Intervalo sin tareas"},
        {"free", tpLibre, 0, 0, GetTypeColor(tpLibre), "Libre", "Intervalo sin tareas"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TItemPlann item;
        item.SetState(c.type);
        // The end is the same for all cases: 36000 + 5400 = 41400.
        item.SetInicio(TFecha(int64_t(36000)));
        item.SetDuration(TDuration(int64_t(5400)));
        item.SetActivity(c.activity);
        item.SetSeqSchedule(c.sequence);
        item.RestartEnd();
        EXPECT_EQ(item.GetEndDate().Value(), 41400);
        EXPECT_EQ(item.GetColor(), c.colour);
        EXPECT_EQ(item.GetCode(), c.code);
        EXPECT_EQ(item.GetDescription(), c.description);
    }
    // Looking references up holds no use of them.
    EXPECT_EQ(m_Sequences.Uses(2), 1);
    EXPECT_EQ(m_Incidences.Uses(3), 1);
}

TEST_F(ItemPlannTest, DisplayFieldsAreThoseOfTheLastRestartEndWheneverRead) {
    // A task of the morning sequence at post 7, whose post and type change without a new
    // RestartEnd: its fields, its copy's colour and its text form stay those of the task.
    TItemPlann item;
    item.SetState(tpTarea);
    item.SetActivity(7);
    item.SetSeqSchedule(2);
    item.RestartEnd();
    // The copy is made before any display field has been read, so it must carry over what
    // RestartEnd saw and not merely texts already worked out.
    std::unique_ptr<TBasicPoint> copy(item.Instance());
    // These values also point to a registered object: fields worked out now would read "PD",
    // "Permiso diario" and 0x0000FF, so a late lookup shows up in every check below.
    item.SetState(tpIncidencia);
    item.SetActivity(3);
    item.SetSeqSchedule(0);
    const auto* copied = TItemPlann::Cast(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->GetColor(), TColor(0x00123456));
    // A copy shows what the item shows: its code and description too.
    EXPECT_EQ(copied->GetCode(), "P-07");
    EXPECT_EQ(copied->GetDescription(), "MAÑANA");
    EXPECT_EQ(item.GetColor(), TColor(0x00123456));
    EXPECT_EQ(item.GetCode(), "P-07");
    EXPECT_EQ(item.GetDescription(), "MAÑANA");
    // The text form carries code and description side by side, also as of the last RestartEnd.
    EXPECT_NE(item.WriteToStr().find(";P-07;MAÑANA"), std::string::npos);

    // A field set after RestartEnd is not worked over later; the others are still worked out.
    TItemPlann edited;
    edited.SetState(tpTarea);
    edited.SetActivity(7);
    edited.SetSeqSchedule(2);
    edited.RestartEnd();
    // Written before the first read, so working out the code on the next lines must not replace
    // it.
    edited.SetDescription("a mano");
    EXPECT_EQ(edited.GetDescription(), "a mano");
    EXPECT_EQ(edited.GetCode(), "P-07");
    // Assigned over, an item takes the fields of the other.
    TItemPlann target;
    target.SetState(tpIncidencia);
    target.SetActivity(3);
    target.RestartEnd();
    // The target has had a RestartEnd of its own, for incidence type 3, whose fields are still
    // unread. Assignment must drop that too, or "PD" and its colour could come back when the
    // fields are read.
    target = edited;
    EXPECT_EQ(target.GetDescription(), "a mano");
    EXPECT_EQ(target.GetColor(), TColor(0x00123456));
}

TEST_F(ItemPlannTest, HintAndColumnsNameTheReferencedObjects) {
    auto item = ExampleItem();
    // Only the start moves; the end stays at the 3600 from ExampleItem, as there is no RestartEnd.
    // That is why the time column is compared with ToString(2) and only its first part, "08:00 -
    // ", is spelled out.
    item->SetInicio(TFecha(int64_t(8 * 3600)));
    const std::string hint = item->SmartString();
    const std::string lines =
        "\r\nEmpleado:\tE-05\r\nActividad:\t\tP-07\r\nHorario:\t\tMAÑANA\r\nFija:\t\tSí\r\nRealizada:\tNo";
    // Guards the subtraction of sizes below: they are unsigned, and a shorter hint would wrap
    // round to a huge number. The hint has to be the box's own text followed by exactly these
    // lines.
    ASSERT_GT(hint.size(), lines.size());
    EXPECT_EQ(hint.substr(0, hint.size() - lines.size()), item->TBasicBox::SmartString());
    EXPECT_EQ(hint.substr(hint.size() - lines.size()), lines);

    EXPECT_EQ(item->GetStrings(), (std::vector<std::string>{"Tarea", item->ToString(2), "MAÑANA", "P-07"}));
    EXPECT_EQ(item->GetStrings()[1].substr(0, 8), "08:00 - ");
    // The third column names the sequence only for a task; a holiday shows <N/A> there even with
    // sequence 2 still set.
    item->SetState(tpFestivo);
    EXPECT_EQ(item->GetStrings()[2], "<N/A>");
    item->SetState(tpIncidencia);
    // For an incidence the activity id is an incidence type, so its code goes to the third column
    // and the post column has nothing to name.
    item->SetActivity(3);
    EXPECT_EQ(item->GetStrings(), (std::vector<std::string>{"Incidencia", item->ToString(2), "PD", "<N/A>"}));
    item->SetActivity(0);
    EXPECT_EQ(item->GetStrings()[2], "<N/A>");

    // No employee 6 is registered, so the hint falls back to <N/A>.
    item->SetWorker(6);
    item->SetDone(true);
    EXPECT_NE(item->SmartString().find("Empleado:\t<N/A>"), std::string::npos);
    EXPECT_NE(item->SmartString().find("Realizada:\tSí"), std::string::npos);
}

TEST_F(ItemPlannTest, DoneItemsAreDrawnWithABlackEdge) {
    TItemPlann item;
    EXPECT_EQ(item.Get3DColor(), 0x808080u);
    item.SetDone(true);
    EXPECT_EQ(item.Get3DColor(), 0u);
    // Read through the base class as well, since drawing code that holds a box must get the item's
    // answer, not the box's.
    const TBasicBox& box = item;
    EXPECT_EQ(box.Get3DColor(), 0u);
}

TEST_F(ItemPlannTest, SwapExchangesAllButEmployeeAndColour) {
    // The two items differ in all ten planning values, fixed and done included, so a field that
    // Swap forgets cannot pass unnoticed.
    auto a = ExampleItem();
    a->SetColor(0x111111);
    a->SetCode("A");
    a->SetGroup(3);
    a->SetLevel(2);
    TItemPlann b;
    b.SetWorker(8);
    b.SetColor(0x222222);
    b.SetState(tpCobertura);
    b.SetInicio(TFecha(int64_t(90000)));
    b.SetDuration(TDuration(int64_t(600)));
    b.SetEndDate(TFecha(int64_t(90600)));
    b.SetActivity(70);
    b.SetActivityGroup(71);
    b.SetSeqSchedule(72);
    b.SetSchedule(73);
    b.SetOrigWorker(74);
    b.SetDone(true);
    b.SetCode("B");
    b.SetGroup(4);
    // Taken before the swap, as both items are changed in place and nothing else would keep the
    // old values.
    const TItemPlann oldA(*a), oldB(b);

    TItemPlann::Swap(*a, b);
    ExpectSamePlanning(*a, oldB);
    ExpectSamePlanning(b, oldA);
    EXPECT_EQ(a->GetEndDate().Value(), 90600);
    EXPECT_EQ(b.GetEndDate().Value(), 3600);
    EXPECT_EQ(a->GetCode(), "B");
    EXPECT_EQ(b.GetCode(), "A");
    // Levels are exchanged: b never had one set, so a receives its 1 and b the 2 of a.
    EXPECT_EQ(a->GetLevel(), 1);
    EXPECT_EQ(b.GetLevel(), 2);
    EXPECT_EQ(a->GetWorker(), 5);
    EXPECT_EQ(b.GetWorker(), 8);
    EXPECT_EQ(a->GetColor(), 0x111111u);
    EXPECT_EQ(b.GetColor(), 0x222222u);
    // Groups are neither kept nor exchanged: the 3 and the 4 both end as 0.
    EXPECT_EQ(a->GetGroup(), 0);
    EXPECT_EQ(b.GetGroup(), 0);
}

TEST_F(ItemPlannTest, PointListsConvertOnlyThroughACheckedCast) {
    auto item = ExampleItem();
    item->SetGroup(2);
    TBasicPoint* boxPart = item.get();
    // Cast has to return the whole item from a pointer to its box part, and nullptr for a point
    // that is no item, as the plain box shows further down.
    EXPECT_EQ(TItemPlann::Cast(boxPart), item.get());

    std::unique_ptr<TBasicPoint> copy(item->Instance());
    const TItemPlann* copied = TItemPlann::Cast(copy.get());
    ASSERT_NE(copied, nullptr);
    ExpectSamePlanning(*copied, *item);
    EXPECT_EQ(copied->GetWorker(), 5);

    TItemPlann prototype;
    // The prototype is empty, so post 7 can only come from the argument: a point that is really an
    // item is copied as one.
    std::unique_ptr<TBasicPoint> again(prototype.Instance(boxPart));
    ASSERT_NE(TItemPlann::Cast(again.get()), nullptr);
    EXPECT_EQ(TItemPlann::Cast(again.get())->GetActivity(), 7);

    TBasicBox plain;
    plain.SetType(tpHorario);
    plain.SetDuration(TDuration(int64_t(60)));
    EXPECT_EQ(TItemPlann::Cast(&plain), nullptr);
    // A point that is no item goes by the rules for points: type and duration are taken, the item
    // is fixed and the post is 0.
    std::unique_ptr<TBasicPoint> made(prototype.Instance(&plain));
    const TItemPlann* fromPlain = TItemPlann::Cast(made.get());
    ASSERT_NE(fromPlain, nullptr);
    EXPECT_EQ(fromPlain->GetState(), tpHorario);
    EXPECT_EQ(fromPlain->GetDurationValue(), 60);
    EXPECT_TRUE(fromPlain->GetFixed());
    EXPECT_EQ(fromPlain->GetActivity(), 0);
}

TEST_F(ItemPlannTest, FreeSlotsSortByPostThenStart) {
    std::vector<std::unique_ptr<TItemPlann>> items;
    // Posts and starts are mixed so that neither the given order nor the start alone gives the
    // result. Post -1 checks that ids compare as signed numbers and come before the positive ones.
    const std::pair<int32_t, int64_t> slots[] = {{3, 500}, {2, 900}, {3, 100}, {-1, 700}, {2, 50}};
    std::vector<TBasicPoint*> points;
    for (const auto& [post, start] : slots) {
        items.push_back(std::make_unique<TItemPlann>());
        items.back()->SetActivity(post);
        items.back()->SetInicio(TFecha(start));
        // The list holds base pointers, as ItemPlannLess takes points; the items stay owned by the
        // other vector.
        points.push_back(items.back().get());
    }
    std::sort(points.begin(), points.end(), ItemPlannLess);
    std::vector<std::pair<int32_t, int64_t>> order;
    for (TBasicPoint* p : points)
        order.emplace_back(TItemPlann::Cast(p)->GetActivity(), p->StartValue());
    EXPECT_EQ(order, (std::vector<std::pair<int32_t, int64_t>>{{-1, 700}, {2, 50}, {2, 900}, {3, 100}, {3, 500}}));
}

TEST_F(ItemPlannTest, PropertiesInOrder) {
    TItemPlann item;
    EXPECT_EQ(item.GetClass(), 23);
    EXPECT_EQ(item.ClassName(), "ItemPlann");
    EXPECT_EQ(item.ClassDescription(), "La clase que representa las tareas planificadas");
    EXPECT_EQ(item.ObjectLabel(), "Item Plann");
    std::unique_ptr<TAutomaticObject> made(item.InstanceOf());
    EXPECT_NE(dynamic_cast<TItemPlann*>(made.get()), nullptr);

    // The order counts as well as the names, because each entry is compared by its position in the
    // registered list.
    const std::pair<const char*, TEnumUserTypes> expected[] = {
        {"STATE", utEnumerado},       {"ID_ACTIVITY", utReferencia},    {"ACTIVITYGROUP", utNodoClasificacion},
        {"INICIO", utTFecha},         {"DURACION", utDuracion},         {"ID_SEQSCHEDULE", utReferencia},
        {"ID_SCHEDULE", utReferencia}, {"ID_ORIGWORKER", utReferencia}, {"FIXED", utBoolean},
        {"DONE", utBoolean}};
    // If the second construction registered again, the size check below would find more than ten
    // properties.
    TItemPlann second; // registers nothing more
    const TPropertyList props = TAutomaticObject::GetWriteProperties(TItemPlann::Class);
    ASSERT_EQ(props.size(), std::size(expected));
    for (size_t i = 0; i < props.size(); ++i) {
        EXPECT_EQ(props[i]->m_Name, expected[i].first);
        EXPECT_EQ(props[i]->m_Type, expected[i].second) << expected[i].first;
        // STATE shows its text: the display flag.
        const std::vector<int> flags = i == 0 ? std::vector<int>{0, 1, 2, 5, 7, 8} : std::vector<int>{0, 1, 2, 7, 8};
        EXPECT_EQ(Flags(props[i]), flags) << expected[i].first;
    }
    EXPECT_EQ(props[0]->m_Label, "Estado");
    EXPECT_EQ(props[2]->m_Class, bcPlaza);
    EXPECT_EQ(props[7]->m_Label, "Propietario plaza");
    EXPECT_TRUE(TAutomaticObject::GetBrowserProperties(TItemPlann::Class).empty());
    // Asking for the display text gives the name of the type, not its number.
    item.SetState(tpVacaciones);
    EXPECT_EQ(item.GetAsString(props[0], true), "Vacaciones");
}

TEST_F(ItemPlannTest, ObjectXmlCarriesTheTenProperties) {
    auto item = ExampleItem();
    // ExampleItem leaves group and done at the values a new item has, so losing them in the XML
    // would go unseen without these two lines.
    item->SetActivityGroup(12);
    item->SetDone(true);
    std::string xml;
    ASSERT_TRUE(TXMLStream::WriteObject(xml, TItemPlann::Class, item.get()));
    TItemPlann read;
    ASSERT_TRUE(TXMLStream::ReadObject(xml, TItemPlann::Class, &read));
    ExpectSamePlanning(read, *item);
    EXPECT_TRUE(read.Compare(TItemPlann::Class, item.get()));
    EXPECT_EQ(read.GetWorker(), 0); // not a property
}

// Without the fixture: the database folder brings its own environment file.
TEST(ItemPlannRowTest, DatabaseRowCarriesTheTenProperties) {
    ScopedClassLists lists{bcTareaPlan};
    TDbEnv env;
    auto session = env.Session();
    // The columns are named as the properties are. INICIO needs BIGINT, since the start used below
    // is larger than 2147483647, the highest value of a signed 32-bit integer.
    session->GetConnection()->Execute(
        "CREATE TABLE ITEMS_TB (STATE SMALLINT, ID_ACTIVITY INTEGER, ACTIVITYGROUP INTEGER, INICIO BIGINT,"
        " DURACION BIGINT, ID_SEQSCHEDULE INTEGER, ID_SCHEDULE INTEGER, ID_ORIGWORKER INTEGER,"
        " FIXED SMALLINT, DONE SMALLINT)");
    auto item = ExampleItem();
    item->SetInicio(TFecha(int64_t(3345321600)));
    item->SetActivityGroup(12);
    item->SetDone(true);

    TGenericQuery insert;
    insert.SetSeance(session.get());
    // The statement's text is generated from the properties; WriteObject then supplies the item's
    // values and runs it.
    insert.SQL.Add(TAutomaticObject::GetTextQueryForInsert(TItemPlann::Class, item.get(), "ITEMS_TB"));
    ASSERT_TRUE(TBDStream::WriteObject(&insert, TItemPlann::Class, item.get())) << MessagesMgr->GetMessages();

    TGenericQuery select;
    select.SetSeance(session.get());
    select.SQL.Add("SELECT * FROM ITEMS_TB");
    select.Open();
    TItemPlann read;
    ASSERT_TRUE(TBDStream::ReadObject(&select, TItemPlann::Class, &read)) << MessagesMgr->GetMessages();
    ExpectSamePlanning(read, *item);
    // Reads the column directly, without TBDStream, so an error that writing and reading make
    // alike cannot cancel itself out.
    EXPECT_EQ(env.Scalar("SELECT INICIO FROM ITEMS_TB"), 3345321600);
}
