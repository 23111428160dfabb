// The Gantt's settings in its section of the settings file, and filling a Gantt from a document.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Basicbox.h"
#include "Datetime.h"
#include "Fakeganttgrid.h"
#include "Ganttmgr.h"
#include "Globalmgr.h"
#include "Inifile.h"
#include "Messagesmgr.h"
#include "Tinflaterdeflater.h"
#include "Testsupport.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace test_ganttsettings {

namespace {

// The members are built before SetUp runs and destroyed after TearDown, so the work directory and
// the clock fixed at 14 May 2025, 10:00 already stand when the settings file is named, and still
// stand when the last messages are taken.
class GanttSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        GlobalMgr->SetConfigFile("Vardex.ini");
        // Taking the messages also empties the queue. One left over from an earlier test would
        // otherwise spoil the comparisons of the whole message text.
        MessagesMgr->PopMessages();
    }
    void TearDown() override { MessagesMgr->PopMessages(); }
    std::string Read(const std::string& key) {
        // The default is an unlikely text, so a key that was not saved fails a comparison visibly
        // instead of passing for an empty value.
        return GlobalMgr->GetConfigINI()->ReadString("GanttPrueba", key, "<ninguno>");
    }
    void Write(const std::string& key, const std::string& value) {
        GlobalMgr->GetConfigINI()->WriteString("GanttPrueba", key, value);
    }

    ScopedWorkDir m_Work;
    FixedClock m_Clock{EncodeDateTime(2025, 5, 14, 10, 0, 0, 0)};
    TFakeGanttGrid m_Grid;
};

// Thirteen low bits set, one per type: bit n shows type n, and the whole mask is 8191.
constexpr int32_t kAllTypes = 0x1FFF; // types 0 to 12

TEST_F(GanttSettingsTest, WithoutSectionNothingIsReadOrWritten) {
    {
        // The inner block destroys the manager before the file is inspected, because the
        // destructor is one of the places where settings are saved.
        TGanttMgr gantt(&m_Grid);
        gantt.SetVisiblePoints(8);
        gantt.LoadConfig();
        EXPECT_EQ(gantt.GetModeView(), 5);
        // 0 here against -1 in the next test: with a section, LoadConfig sets the order to -1 for
        // a missing key, and without one it leaves the initial 0. The mask, though, goes from 8
        // back to the full set even without a section.
        EXPECT_EQ(gantt.GetLastOrder(), 0);
        EXPECT_EQ(gantt.GetLastFilter(), -1);
        EXPECT_EQ(gantt.GetVisiblePoints(), kAllTypes);
    }
    EXPECT_TRUE(GlobalMgr->GetConfigINI()->ReadSections().empty());
}

TEST_F(GanttSettingsTest, AnEmptySectionGivesTheDefaults) {
    TGanttMgr gantt(&m_Grid);
    gantt.SetSection("GanttPrueba");
    gantt.LoadConfig();
    EXPECT_EQ(gantt.GetModeView(), 5);
    EXPECT_EQ(gantt.GetLastOrder(), -1);
    EXPECT_EQ(gantt.GetLastFilter(), -1);
    EXPECT_FALSE(gantt.GetShowAllTexts());
    EXPECT_TRUE(gantt.GetFiltr1().empty());
    EXPECT_EQ(gantt.GetVisiblePoints(), kAllTypes);
}

// A missing, zero, empty or unreadable mask falls back to the full set, so a stored value cannot
// hide everything. Other numbers are taken bit by bit: 8 shows type 3 alone, 6 shows types 1 and
// 2.
TEST_F(GanttSettingsTest, TheMaskOfTypesReadsAsStored) {
    const struct {
        const char* stored; // null: no key
        int32_t visible;
    } cases[] = {
        {nullptr, kAllTypes}, {"0", kAllTypes}, {"8", 8}, {"x7", kAllTypes}, {"", kAllTypes}, {"6", 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(missing)");
        // The null case needs a section without the key, which the case before it may have
        // written.
        GlobalMgr->GetConfigINI()->EraseSection("GanttPrueba");
        if (c.stored) Write("FiltrPoints", c.stored);
        TGanttMgr gantt(&m_Grid);
        gantt.SetSection("GanttPrueba");
        gantt.LoadConfig();
        EXPECT_EQ(gantt.GetVisiblePoints(), c.visible);
        // Without a section the destructor has nowhere to save, so this manager does not write its
        // settings back over the case.
        gantt.SetSection("");
    }
}

// Values go in as raw keys, are read by LoadConfig, partly changed, and written by the destructor
// at the end of the block. The keys are therefore read back only after it.
TEST_F(GanttSettingsTest, SettingsRoundTripAndAreSavedAtDestruction) {
    // Empty items are dropped on loading: A;;B gives two entries, and ;s1; gives one, which is
    // saved without its separators.
    Write("Filtr1", "A;;B");
    Write("Filtr2", ";s1;");
    Write("LastOrder", "2");
    Write("LastFilter", "0");
    Write("ViewMode", "6");
    Write("ShowAllText", "1");
    {
        TGanttMgr gantt(&m_Grid);
        gantt.SetSection("GanttPrueba");
        gantt.LoadConfig();
        EXPECT_EQ(gantt.GetFiltr1(), (std::vector<std::string>{"A", "B"}));
        EXPECT_EQ(gantt.GetFiltr2(), (std::vector<std::string>{"s1"}));
        EXPECT_EQ(gantt.GetLastOrder(), 2);
        EXPECT_EQ(gantt.GetLastFilter(), 0);
        EXPECT_EQ(gantt.GetModeView(), 6);
        EXPECT_TRUE(gantt.GetShowAllTexts());

        gantt.AddResource(1, "Z");
        gantt.AddResource(2, "M");
        // Given unsorted, and with an A that belongs to no resource; A is still saved with the
        // others.
        gantt.SetFiltr1({"Z", "M", "A"});
        gantt.SetVisiblePoints(1 << 3);
        gantt.ShowAllTexts(false);
    }
    EXPECT_EQ(Read("Filtr1"), "A;M;Z"); // sorted by the filter
    EXPECT_EQ(Read("Filtr2"), "s1");
    EXPECT_EQ(Read("LastOrder"), "2");
    EXPECT_EQ(Read("LastFilter"), "0");
    EXPECT_EQ(Read("ViewMode"), "6");
    EXPECT_EQ(Read("FiltrPoints"), "8");
    // The default is the opposite of the expected value, so a key that was not written fails the
    // check.
    EXPECT_EQ(GlobalMgr->GetConfigINI()->ReadBool("GanttPrueba", "ShowAllText", true), false);
}

// Documents ----------------------------------------------------------------------------------

std::string Packed(const std::vector<std::pair<TFecha, const char*>>& boxes) {
    TBasicPointMgr list;
    for (auto [start, code] : boxes) {
        auto* box = new TBasicBox;
        box->SetInicio(start);
        box->SetDuration(TDuration(int64_t(3600)));
        box->SetType(2);
        box->SetCode(code);
        box->RestartEnd();
        list.Add(box);
    }
    std::string xml;
    list.SaveToXML(xml);
    return RutinasText::ZipAndCode64(xml);
}

// Leaving BOXES out differs from leaving it empty: an empty element is a row without points, a
// missing one is a fault. Code A gives CODEXT xA and GROUP1 gA, so a swapped field shows.
std::string Row(int id, const char* code, const std::string& boxes, bool withBoxes = true) {
    return "<R><ID>" + std::to_string(id) + "</ID><CODE>" + code + "</CODE><CODEXT>x" + code + "</CODEXT><GROUP1>g" +
           code + "</GROUP1>" + (withBoxes ? "<BOXES>" + boxes + "</BOXES>" : "") + "</R>";
}

const std::string kHeader = "<H><FROMDATE>01/03/2025</FROMDATE><TODATE>31/03/2025 00:00:00</TODATE></H>";

TFecha At(int y, int m, int d, int h) {
    return TFecha(EncodeDateTime(y, m, d, h, 0, 0, 0));
}

TEST_F(GanttSettingsTest, ADocumentFillsRowsBoxesAndInterval) {
    TGanttMgr gantt(&m_Grid);
    // M2 starts on 2 April, after the header's last day of 31 March, so the interval ends on 02
    // abr. The first box, of 5 March, lies inside and leaves the start at 01 mar.
    gantt.LoadFromXML("<GANTT>" + kHeader + Row(4, "A", Packed({{At(2025, 3, 5, 8), "M1"}, {At(2025, 4, 2, 8), "M2"}})) +
                      Row(9, "B", Packed({{At(2025, 3, 6, 9), "T1"}})) + "</GANTT>");
    EXPECT_EQ(MessagesMgr->PopMessages(), "");
    ASSERT_EQ(gantt.Count(), 2u);
    const TBasicPointMgr* a = gantt.GetResource(4);
    EXPECT_EQ(a->m_Code, "A");
    EXPECT_EQ(a->m_Code2, "xA");
    EXPECT_EQ(a->m_Group1, "gA");
    ASSERT_EQ(a->Count(), 2);
    EXPECT_EQ(static_cast<TBasicBox*>(a->GetPoint(0))->GetCode(), "M1");
    EXPECT_EQ(gantt.GetResource(9)->Count(), 1);
    EXPECT_TRUE(gantt.AreBoxes());
    EXPECT_EQ(gantt.GetRealIntervalStr(), "Datos: 01 mar 25 - 02 abr 25"); // widened by the rows
}

// The row counts show how far loading got. Row B is added before its missing boxes are noticed,
// and C is not reached, giving 2. A bad date in the header stops before the first row, giving 0. A
// bad ID adds no row, while broken boxes leave theirs.
TEST_F(GanttSettingsTest, AFaultyDocumentStopsWithTheMessageAndKeepsWhatWasRead) {
    const std::string msg = "EXP - Ocurrió una excepción al leer los datos del Gantt";
    const std::string good = Row(1, "A", Packed({{At(2025, 3, 5, 8), "M1"}}));
    const struct {
        const char* name;
        std::string text;
        unsigned rows;
        bool fault;
    } cases[] = {
        {"row without boxes", "<G>" + kHeader + good + Row(2, "B", "", false) + Row(3, "C", "") + "</G>", 2, true},
        {"not xml", "<G><H>", 0, true},
        {"bad date", "<G><H><FROMDATE>ayer</FROMDATE><TODATE>hoy</TODATE></H>" + good + "</G>", 0, true},
        {"bad id", "<G>" + kHeader + Row(1, "A", "") + "<R><ID>uno</ID></R></G>", 1, true},
        {"broken packing", "<G>" + kHeader + Row(1, "A", "bm8gZ3ppcA==") + "</G>", 1, true},
        {"no rows", "<G>" + kHeader + "</G>", 0, false},
        {"empty root", "<G/>", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TGanttMgr gantt(&m_Grid);
        EXPECT_NO_THROW(gantt.LoadFromXML(c.text));
        EXPECT_EQ(gantt.Count(), c.rows);
        EXPECT_EQ(MessagesMgr->PopMessages(), c.fault ? msg : "");
    }
    // The row that ended the loading keeps the texts read before the fault.
    TGanttMgr gantt(&m_Grid);
    gantt.LoadFromXML(cases[0].text);
    EXPECT_EQ(gantt.GetResource(2)->m_Group1, "gB");
    EXPECT_EQ(gantt.GetResource(1)->Count(), 1);
}

// A few kilobytes that unpack beyond the bound stop the loading like any fault.
TEST_F(GanttSettingsTest, OversizedBoxesAreRefused) {
    // 65 shifted by 20 bits is 68,157,440 spaces, which compress to very little; the size shows
    // only while unpacking.
    const std::string huge = RutinasText::ZipAndCode64(std::string(65u << 20, ' '));
    TGanttMgr gantt(&m_Grid);
    gantt.LoadFromXML("<G>" + kHeader + Row(1, "A", huge) + "</G>");
    EXPECT_EQ(gantt.GetResource(1)->Count(), 0);
    EXPECT_NE(MessagesMgr->PopMessages(), "");
}

// The points read from a document go with their row; the owner's points stay the owner's.
TEST_F(GanttSettingsTest, ReadPointsAreDeletedWithTheirRowOnly) {
    TGanttMgr gantt(&m_Grid);
    gantt.LoadFromXML("<G>" + kHeader + Row(1, "A", Packed({{At(2025, 3, 5, 8), "M1"}})) + "</G>");
    // Declared after the manager, this box is destroyed before it. Clearing the list below means
    // the manager no longer holds its address by then.
    TBasicBox mine;
    mine.SetInicio(At(2025, 3, 7, 8));
    ASSERT_TRUE(gantt.AddBox(1, &mine));
    // The read box goes with its row (ASan tells a leak otherwise); mine is not deleted (ASan
    // tells a double delete at the end of the test otherwise).
    gantt.ClearList();
    EXPECT_EQ(gantt.GetResource(1), nullptr);
    // Deleting one row is a separate path from clearing the list, and must free the read box as
    // well.
    gantt.LoadFromXML("<G>" + kHeader + Row(2, "B", Packed({{At(2025, 3, 5, 8), "M1"}})) + "</G>");
    EXPECT_TRUE(gantt.DelResource(2));
}

} // namespace

}  // namespace test_ganttsettings
