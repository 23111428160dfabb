// The object picker's list: order, typed search, accepting and where the window opens.
#include <gtest/gtest.h>

#include "Objectpicker.h"

namespace {

// The sort must treat "Óscar" and "oscar" as equal, so these two keep the order they were given
// in.
TEST(PickerList, SortsWithoutRegardToCaseOrAccentsAndOffersZeroAsMinusOne) {
    TPickerList list;
    // The second argument is the Id to select, while Selected() gives an index after sorting:
    // Beatriz has Id 2 and also lands at index 2.
    list.SetItems({{"Óscar", 4}, {"ana", 0}, {"Beatriz", 2}, {"Álvaro", 3}, {"oscar", 5}}, 2);
    std::vector<std::string> texts;
    for (const TPickerItem& item : list.Items()) texts.push_back(item.Text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Álvaro", "ana", "Beatriz", "Óscar", "oscar"}));
    EXPECT_EQ(list.Items()[1].Id, -1);
    EXPECT_EQ(list.Selected(), 2);
    EXPECT_TRUE(list.AcceptEnabled());
    // No item has Id 9, so the new list starts without a selection.
    list.SetItems({{"uno", 1}}, 9);
    EXPECT_EQ(list.Selected(), -1);
}

TEST(PickerList, TypedTextSelectsTheFirstPrefixAndEnablesAcceptingOnlyOnAWholeText) {
    TPickerList list;
    list.SetItems({{"Juana", 1}, {"juan", 2}, {"Julio", 3}}, 0);
    struct Case {
        const char* typed;
        const char* selected;
        bool accept;
    };
    // The cases share one list, so each search starts from the last selection. An empty text is a
    // prefix of every entry and goes back to the first, "juan", without enabling accepting.
    for (Case c : {Case{"ju", "juan", false}, Case{"JUAN", "juan", true}, Case{"juana", "Juana", true},
                   Case{"jul", "Julio", false}, Case{"", "juan", false}}) {
        SCOPED_TRACE(c.typed);
        list.Search(c.typed);
        ASSERT_GE(list.Selected(), 0);
        EXPECT_EQ(list.Items()[size_t(list.Selected())].Text, c.selected);
        EXPECT_EQ(list.AcceptEnabled(), c.accept);
    }
    // A text matching nothing keeps the selection and refuses accepting.
    list.Search("julio");
    list.Search("x");
    EXPECT_EQ(list.Items()[size_t(list.Selected())].Text, "Julio");
    EXPECT_FALSE(list.AcceptEnabled());
    // Accents typed or not find the same entry.
    list.SetItems({{"Peñalara", 7}, {"Pedro", 8}}, 0);
    // Pedro sorts first, so Id 7 can only come from matching "PENA" to "Peñalara".
    list.Search("PENA");
    EXPECT_EQ(list.Items()[size_t(list.Selected())].Id, 7);
}

TEST(PickerList, ChoiceNeedsASelectedItem) {
    TPickerList list;
    int32_t id = 42;
    std::string text = "antes";
    // With nothing selected, Choice returns false and leaves id at 42.
    EXPECT_FALSE(list.Choice(id, text));
    EXPECT_EQ(id, 42);
    list.SetItems({{"sin código", 0}}, -1);
    EXPECT_TRUE(list.Choice(id, text));
    EXPECT_EQ(id, -1);
    EXPECT_EQ(text, "sin código");
}

TEST(PickerPlacement, OpensUpAndLeftOfTheMouseAndStaysInsideTheWorkArea) {
    struct Case {
        int x, y, left, top;
    };
    // A 220 × 195 picker in a 1024 × 768 work area.
    for (Case c : {Case{300, 200, 290, 190}, Case{3, 4, 5, 5}, Case{1020, 760, 1024 - 220 - 5, 768 - 195 - 5},
                   Case{-50, 400, 5, 390}}) {
        SCOPED_TRACE(c.x);
        const TPickerPlace place = FitInWorkArea(PickerPlaceAt(c.x, c.y), 220, 195, 1024, 768);
        EXPECT_EQ(place.Left, c.left);
        EXPECT_EQ(place.Top, c.top);
    }
}

} // namespace
