// The colour a box's label is written in, over every colour the point types are configured with:
// dark text on the light boxes, light text on the dark ones, always well apart from the box.
#include <gtest/gtest.h>

#include <string>

#include "Basicdefines.h"
#include "Boxcolors.h"
#include "Globalmgr.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace test_boxcolors {

namespace {

constexpr TColor kBlack = 0x000000;
constexpr TColor kWhite = 0xFFFFFF;

// The configured colour of each point type (0x00BBGGRR), with the label colour that reads on it.
struct TTypeCase {
    short type;
    TColor box;
    TColor label;
};
const TTypeCase kTypes[] = {
    {0, 0x808000, kWhite},                  // no type: teal
    {tpLibre, 0x00FF00, kBlack},            // green
    {tpHorario, 0xFFFF00, kBlack},          // aqua
    {tpTarea, 0xF0CAA6, kBlack},            // sky blue
    {tpFestivo, 0x000080, kWhite},          // maroon
    {tpFestivoLaboral, 0x800080, kWhite},   // purple
    {tpIncidencia, 0x0000FF, kBlack},       // red
    {tpBajaLaboral, 0x808080, kBlack},      // grey
    {tpCobertura, 0xFF0000, kWhite},        // blue
    {tpVacaciones, 0x008080, kBlack},       // olive
    {tpCambioPlaza, 0x00FFFF, kBlack},      // yellow
    {tpReduccionJornada, 0xF0CAA6, kBlack}, // sky blue
    {tpAumentoJornada, 0xF0CAA6, kBlack},   // sky blue
    {13, 0x808000, kWhite},                 // teal
};

TEST(BoxLabelColour, EveryConfiguredStateColourGetsALabelThatReadsOnIt) {
    GlobalMgr->RestartColors();
    const TColorList colours = GlobalMgr->GetColors();
    ASSERT_EQ(colours.size(), std::size(kTypes));
    for (const TTypeCase& c : kTypes) {
        const std::string name = c.type >= tpLibre && c.type <= tpAumentoJornada ? GetIncidenceTypeAsStr(c.type)
                                                                                 : std::to_string(c.type);
        SCOPED_TRACE(name);
        ASSERT_EQ(colours[size_t(c.type)], c.box);
        EXPECT_EQ(LabelColorOn(c.box), c.label);
        // Black or white, whichever is further from the box: never below the contrast that
        // normal text needs to read (4.5 to 1).
        EXPECT_GE(ContrastRatio(LabelColorOn(c.box), c.box), 4.5);
        EXPECT_GE(ContrastRatio(LabelColorOn(c.box), c.box), ContrastRatio(LabelColorOn(c.box) ^ kWhite, c.box));
    }
}

// Any colour a user may give a type reads too; the platform's top byte (system colours) aside.
TEST(BoxLabelColour, TheContrastRuleHoldsOverTheWholeRange) {
    EXPECT_DOUBLE_EQ(ContrastRatio(kBlack, kWhite), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(0x123456, 0x123456), 1.0);
    EXPECT_EQ(LabelColorOn(kWhite), kBlack);
    EXPECT_EQ(LabelColorOn(kBlack), kWhite);
    EXPECT_EQ(LabelColorOn(0x80FFFFFF), kBlack);
    // Over the greys: light text on the dark ones, dark text from some grey on, never back.
    bool dark = false;
    for (TColor grey = 0; grey <= 0xFF; ++grey) {
        const TColor box = grey | grey << 8 | grey << 16;
        EXPECT_GE(ContrastRatio(LabelColorOn(box), box), 4.5) << grey;
        if (LabelColorOn(box) == kBlack) dark = true;
        else EXPECT_FALSE(dark) << grey;
    }
    EXPECT_TRUE(dark);
    EXPECT_EQ(LabelColorOn(0x7F7F7F), kBlack);
}

} // namespace

} // namespace test_boxcolors
