// The physical value entry without a window: the units offered, the reading of the number and
// whether the user changed anything.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Clientstartupsupport.h"
#include "Physicalvalue.h"
#include "Unity.h"

using namespace clienttest;

namespace {

class PhysicalValueTest : public ClientStartUpTest {
protected:
    // The base start-up runs first; the units are then brought in, because the test below needs
    // the hour unit and its family to exist.
    void SetUp() override {
        ClientStartUpTest::SetUp();
        UnityC->ActualizeDefault();
        UnityC->LoadObjects();
    }
};

TEST_F(PhysicalValueTest, OffersTheFamilysUnitsSortedByCode) {
    const int32_t hour = TBasicObjectMgr::m_UnityHour.GetRef();
    ASSERT_GT(hour, 0);
    const std::vector<TUnitChoice> choices = TPhysicalValueEntry::UnitChoices(hour);
    ASSERT_GE(choices.size(), 2u);
    // Strictly ascending codes also rule out a unit offered twice.
    for (size_t i = 1; i < choices.size(); ++i) EXPECT_LT(choices[i - 1].Code, choices[i].Code);
    TBasicObjectList family;
    UnityC->GetObjectsF(UnityC->GetFamily(hour), family);
    // Equal sizes show that no unit of the family is left out or added.
    EXPECT_EQ(choices.size(), family.size());
    bool listed = false;
    for (const TUnitChoice& c : choices) listed = listed || c.Id == hour;
    EXPECT_TRUE(listed);

    // A family of one unit offers that unit alone; an unknown unit offers nothing.
    TClasifyNode* lonely = NewNode(2, "SOLA");
    auto* unit = static_cast<TUnity*>(UnityC->GetNewObject(bsGenerico, true));
    unit->SetCode("UNICA");
    unit->SetFamily(lonely->GetRef());
    unit->SetIsBase(true);
    // UnitChoices is given only a reference, so the unit has to be registered with UnityC to be
    // found.
    UnityC->RegisterObject(unit);
    const std::vector<TUnitChoice> one = TPhysicalValueEntry::UnitChoices(unit->GetRef());
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].Code, "UNICA");
    EXPECT_TRUE(TPhysicalValueEntry::UnitChoices(999999).empty());
    // The test deletes the unit itself, so UnityC is reset first and does not keep a pointer to a
    // freed object.
    UnityC->Reset();
    delete unit;
}

// A plain TEST is enough here, as these static functions work on their arguments without any
// loaded units.
TEST(PhysicalValueEntry, ReadsNumbersAndTellsChanges) {
    struct TRead {
        std::string Text;
        bool Ok;
        double Value;
    };
    // The value starts at 7, so a refused text must leave it untouched. Blanks around the number
    // are accepted; a decimal comma is refused, and so is 1e999, which is too large for a double.
    for (const TRead& r : {TRead{"12.5", true, 12.5}, TRead{" -3 ", true, -3}, TRead{"1e3", true, 1000},
                           TRead{"abc", false, 7}, TRead{"", false, 7}, TRead{"12,5", false, 7},
                           TRead{"1e999", false, 7}}) {
        double value = 7;
        EXPECT_EQ(TPhysicalValueEntry::ReadValue(r.Text, value), r.Ok) << r.Text;
        EXPECT_DOUBLE_EQ(value, r.Value) << r.Text;
    }
    struct TChange {
        double NewValue;
        int32_t NewUnit;
        bool Changed;
        int32_t Unit;
    };
    // The old entry is 8 in unit 5. A difference of 1e-13 counts as no change, and unit -1 means
    // none chosen: it is put back to 5 and is no change by itself, so 9 with -1 is changed only by
    // its value.
    for (const TChange& c : {TChange{8, 5, false, 5}, TChange{8 + 1e-13, 5, false, 5}, TChange{8.5, 5, true, 5},
                             TChange{8, 6, true, 6}, TChange{8, -1, false, 5}, TChange{9, -1, true, 5}}) {
        // Changed may rewrite the unit it is given, so it works on copies and the result is
        // checked afterwards.
        double value = c.NewValue;
        int32_t unit = c.NewUnit;
        EXPECT_EQ(TPhysicalValueEntry::Changed(8, 5, value, unit), c.Changed) << c.NewValue << " " << c.NewUnit;
        EXPECT_EQ(unit, c.Unit);
    }
    EXPECT_EQ(TPhysicalValueEntry::ValueText(2.5), "2.5");
}

} // namespace
