// The object picker run through the scripted runner: typing, accepting, node mode and placement.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStyle>

#include "Clasifynode.h"
#include "Frmselectobject.h"
#include "Guisupport.h"
#include "Guitest.h"
#include "Windowservices.h"

namespace {

// The order here is not the order shown: the tests expect "juan" in the first row, ahead of
// "Juana". The names share the prefix "ju" so that typing it fits all three.
const std::vector<TPickerItem> kPeople = {{"Juana", 1}, {"juan", 2}, {"Julio", 3}};

// The screen size and PickerClass are global, so they are put back after each test, whatever it
// changed.
class SelObjectTest : public GuiTest {
protected:
    void TearDown() override {
        Screen->SetFixedSize(kGuiScreenWidth, kGuiScreenHeight); // the test screen of every other test
        WindowServices.PickerClass = 0;
        GuiTest::TearDown();
    }
};

// The cast is unchecked, so it may be used only in scripts that run on a window opened by
// SelObject or SelNode.
TSelObject& Picker(TForm& form) {
    return static_cast<TSelObject&>(form);
}

TEST_F(SelObjectTest, TypingSelectsThePrefixAndOnlyAWholeTextMayBeAccepted) {
    runner.Form([](TForm& form) {
        TSelObject& p = Picker(form);
        EXPECT_EQ(p.Caption(), "Elegir persona");
        // A prefix moves the selection to the first fit but does not allow accepting. "JUAN"
        // matches a whole text without regard to case, and the caller gets the item's own
        // spelling, "juan", not what was typed.
        p.Edit->setText("ju");
        EXPECT_EQ(p.LB_Objects->currentIndex().data().toString(), "juan");
        EXPECT_FALSE(p.But_Elegir->isEnabled());
        p.Edit->setText("JUAN");
        EXPECT_TRUE(p.But_Elegir->isEnabled());
        p.But_Elegir->click();
    });
    int32_t id = 0;
    std::string text;
    EXPECT_TRUE(TSelObject::SelObject("Elegir persona", kPeople, id, text, false));
    EXPECT_EQ(id, 2);
    EXPECT_EQ(text, "juan");
}

TEST_F(SelObjectTest, MovingInTheListWritesItsTextIntoTheSearchBox) {
    runner.Form([](TForm& form) {
        TSelObject& p = Picker(form);
        EXPECT_EQ(p.LB_Objects->currentIndex().data().toString(), "Julio"); // the preselected one
        p.LB_Objects->setCurrentIndex(p.LB_Objects->model()->index(0, 0));
        EXPECT_EQ(p.Edit->text(), "juan");
        EXPECT_TRUE(p.But_Elegir->isEnabled());
    });
    // The incoming id is the preselection, here Julio. The script moves to "juan", yet both
    // arguments must come back unchanged because nothing was accepted.
    int32_t id = 3;
    std::string text = "antes";
    EXPECT_FALSE(TSelObject::SelObject("", kPeople, id, text, false)); // left without accepting
    EXPECT_EQ(id, 3);
    EXPECT_EQ(text, "antes");
    EXPECT_EQ(runner.Forms(), std::vector<std::string>{"TSelObject"});
}

// The list shows every candidate's text whole, in the test's font and in the URW set's: the
// window widens for its widest text (a scroll bar beside it), up to the screen's width.
TEST_F(SelObjectTest, TheListIsWideEnoughForItsTextsInTheDesktopsFont) {
    const std::string schedule = "M0815 - Mañana L-V 08-15";
    const std::string longer = "M0815 - Mañana de lunes a viernes, de 08:00 a 15:00, con media hora de descanso";
    std::vector<TPickerItem> items;
    // Forty rows, "T100 - Tarde" to "T139 - Tarde" with ids 10 to 49, make the list long enough
    // for a scroll bar, which takes width away from the texts.
    for (int i = 0; i < 40; ++i) items.push_back({"T" + std::to_string(100 + i) + " - Tarde", 10 + i});
    items.push_back({schedule, 1});
    ForEachDesktopFont([&](const std::string& family) {
        SCOPED_TRACE(family);
        for (const std::string& text : {schedule, longer}) {
            SCOPED_TRACE(text);
            // Each round works on a copy, so the shared items never collect the texts of earlier
            // rounds.
            std::vector<TPickerItem> list = items;
            list.push_back({text, 2});
            runner.Form([&text](TForm& form) {
                TSelObject& p = Picker(form);
                const int margin = p.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, p.LB_Objects) + 1;
                // The width an item needs is its text plus the focus frame margin and one pixel on
                // either side. It is compared with the viewport, which leaves out the scroll bar,
                // and not with the whole list.
                const int needs = QFontMetrics(p.LB_Objects->font()).horizontalAdvance(ToQ(text)) + 2 * margin;
                EXPECT_LE(needs, p.LB_Objects->viewport()->width());
                EXPECT_GE(p.Width(), 260); // never narrower than designed
            });
            int32_t id = 1;
            std::string chosen;
            TSelObject::SelObject("", list, id, chosen, false);
        }
    });
    // A text wider than the screen: the window stops 5 pixels short of each edge.
    runner.Form([](TForm& form) { EXPECT_EQ(Picker(form).Width(), kGuiScreenWidth - 10); });
    int32_t id = 0;
    std::string chosen;
    TSelObject::SelObject("", {{std::string(300, 'M'), 1}}, id, chosen, false);
}

TEST_F(SelObjectTest, AcceptingWithNothingSelectedAsksForAChoiceAndStaysOpen) {
    runner.Form([](TForm& form) {
        TSelObject& p = Picker(form);
        EXPECT_EQ(p.Caption(), "Selección de objetos");
        // Clicking a disabled Qt button does nothing, so the button is enabled when the window
        // opens and the refusal comes from its handler. The result stays mrNone, which keeps the
        // window open.
        p.But_Elegir->click();
        EXPECT_EQ(p.ModalResult(), mrNone);
    });
    runner.Box(IDOK);
    int32_t id = 0;
    std::string text;
    EXPECT_FALSE(TSelObject::SelObject("", std::vector<TPickerItem>{}, id, text, false));
    ASSERT_EQ(runner.Boxes().size(), 1u);
    EXPECT_EQ(runner.Boxes()[0].Text, "Debe seleccionar una opción.");
}

TEST_F(SelObjectTest, ACandidateWithoutIdentifierComesBackAsMinusOne) {
    runner.Form([](TForm& form) {
        // Typed in lower case against "Ninguno", which still counts as the whole text. The
        // candidate's 0 is turned into -1 on the way out.
        Picker(form).Edit->setText("ninguno");
        Picker(form).But_Elegir->click();
    });
    int32_t id = 0;
    std::string text;
    EXPECT_TRUE(TSelObject::SelObject("", std::vector<TPickerItem>{{"Ninguno", 0}}, id, text, false));
    EXPECT_EQ(id, -1);
}

TEST_F(SelObjectTest, NodeBoxFollowsTheCallerAndIsNeverOfferedForPosts) {
    struct Case {
        short cls;
        bool allow;
        int32_t start;
        bool enabled;
        bool nodeMode;
    };
    // A negative start asks for node mode: -2 opens the tree, 2 the list. Class 12 disables the
    // box even where the caller allows nodes, and without the caller's leave -2 is shown as a
    // list.
    for (Case c : {Case{14, true, 2, true, false}, Case{14, true, -2, true, true}, Case{12, true, 2, false, false},
                   Case{14, false, -2, false, false}}) {
        SCOPED_TRACE(c.cls * 100 + c.start);
        // SelObject has no parameter for the class, so it has to be set here before the call.
        WindowServices.PickerClass = c.cls;
        runner.Form([c](TForm& form) {
            TSelObject& p = Picker(form);
            EXPECT_EQ(p.cbNodeClasify->isEnabled(), c.enabled);
            EXPECT_EQ(p.NodeMode(), c.nodeMode);
            // The tree and the list take each other's place; exactly one of them is visible.
            EXPECT_EQ(p.tvCategory->isVisible(), c.nodeMode);
            EXPECT_EQ(p.LB_Objects->isVisible(), !c.nodeMode);
        });
        int32_t id = c.start;
        std::string text;
        TSelObject::SelObject("", kPeople, id, text, c.allow);
    }
}

TEST_F(SelObjectTest, ANodeComesBackNegativeFromSelObjectAndPositiveFromSelNode) {
    TClasifyNode node;
    node.SetRef(40);
    node.SetCode("Turno de noche");
    // The tree is given a pointer to the local node, which has to outlive both runs. The node is
    // added at the top level and selected, and that alone must fill the search box and enable
    // accepting.
    auto chooseNode = [&node](TForm& form) {
        TSelObject& p = Picker(form);
        p.tvCategory->Select(static_cast<TTreeView::TTreeNode*>(p.Tree()->AddChildNode(nullptr, "Turno de noche", &node)));
        EXPECT_EQ(p.Edit->text(), "Turno de noche");
        EXPECT_TRUE(p.But_Elegir->isEnabled());
        p.But_Elegir->click();
    };
    WindowServices.PickerClass = 14;
    runner.Form(chooseNode);
    // Any negative value opens the picker on the nodes; -7 is not the node chosen, so the -40 that
    // comes back stems from the selection.
    int32_t id = -7;
    std::string text;
    EXPECT_TRUE(TSelObject::SelObject("", kPeople, id, text, true));
    EXPECT_EQ(id, -40);
    EXPECT_EQ(text, "Turno de noche");

    runner.Form([&](TForm& form) {
        // SelNode offers nothing but nodes, so the box for switching to them is disabled.
        EXPECT_FALSE(Picker(form).cbNodeClasify->isEnabled());
        chooseNode(form);
    });
    id = 0;
    EXPECT_TRUE(TSelObject::SelNode("Estructura", bcEstructura, id, text));
    EXPECT_EQ(id, 40);
    // SelNode stores its class in the global and leaves it there after returning.
    EXPECT_EQ(WindowServices.PickerClass, bcEstructura);
}

TEST_F(SelObjectTest, OpensAtTheMouseLessTenInsideTheWorkArea) {
    Screen->SetFixedSize(1024, 768);
    struct Case {
        TPoint mouse;
        bool nearEdge;
    };
    // The mouse at 300, 200 gives a window at 290, 190. At 1020, 760 the same rule would give
    // 1010, 750, where the window would cross the edges, so it is moved back to end 5 pixels short
    // of the right and the bottom.
    for (Case c : {Case{{300, 200}, false}, Case{{1020, 760}, true}}) {
        Screen->SetFixedCursorPos(c.mouse);
        runner.Form([c](TForm& form) {
            if (c.nearEdge) {
                EXPECT_EQ(form.Left(), 1024 - form.Width() - 5);
                EXPECT_EQ(form.Top(), 768 - form.Height() - 5);
            } else {
                EXPECT_EQ(form.Left(), 290);
                EXPECT_EQ(form.Top(), 190);
            }
        });
        int32_t id = 0;
        std::string text;
        TSelObject::SelObject("", kPeople, id, text, false);
    }
}

} // namespace

// The node picker over a classification stored in a test database.
#include "../client/Clientdbsupport.h"

namespace {

// Fixture for pickers whose nodes come from a test database and not from the script.
class PickerNodesTest : public clienttest::ClientDbTest {
protected:
    void TearDown() override {
        // Checked before Reset, which would clear the queue: a script still pending means that the
        // window it was written for never opened.
        EXPECT_EQ(Runner().Pending(), 0u);
        Runner().Reset();
        WindowServices.PickerClass = 0;
        clienttest::ClientDbTest::TearDown();
    }
};

TEST_F(PickerNodesTest, SelNodeKeepsThePreselectedNodeWhenTheWindowShows) {
    TClasifyNode* team = NewNode(bcEstructura, "Equipo");
    TClasifyNode* shift = NewNode(team->GetRef(), "Turno A");
    // Loaded once both nodes exist, so that the picker's tree can show them.
    ClasifyC->LoadObjects();
    Runner().Form([](TForm& form) {
        auto& picker = static_cast<TSelObject&>(form);
        EXPECT_TRUE(picker.NodeMode());
        EXPECT_EQ(picker.tvCategory->Count(), 3u);
        ASSERT_NE(picker.tvCategory->Selected(), nullptr);
        EXPECT_EQ(TTreeView::Text(picker.tvCategory->Selected()), "Turno A");
        picker.Edit->setText("Turno A"); // the search box enables accepting in node mode
        picker.But_Elegir->click();
    });
    // The reference goes in negative to preselect a node and comes out positive, as SelNode
    // returns it. If showing the window lost the preselection, Selected would no longer be "Turno
    // A".
    int32_t id = -shift->GetRef();
    std::string text;
    EXPECT_TRUE(TSelObject::SelNode("Estructura", bcEstructura, id, text));
    EXPECT_EQ(id, shift->GetRef());
    EXPECT_EQ(text, "Turno A");
}

} // namespace
