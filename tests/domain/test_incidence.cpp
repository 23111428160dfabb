// Incidence types: their texts, defaults and storage, and the default type of an empty table.
#include <gtest/gtest.h>

#include <memory>

#include "Incidence.h"
#include "Incidencemgr.h"
#include "test_cataloguesupport.h"

using namespace cataloguetest;

namespace {

// Tests incidence types at three levels: the functions that turn small codes into display texts,
// the object in memory, and the manager over a test database. The database tests set up the
// classification before making the manager, because the default row is also classified. Making the
// manager is what checks the table and adds that row. Dropping it and making another one imitates
// a restart, so that what is read next comes from the stored rows.
TEST(IncidenceTexts, EveryValueHasItsText) {
    struct TCase {
        std::string (*function)(short);
        short value;
        const char* text;
    };
    // Each row carries the function to call, so one loop serves all three. Their ranges differ:
    // subtypes start at 0, while for the other two 0 has no text. The values just outside each
    // range must give "<N/A>".
    const TCase cases[] = {
        {GetIncidenceSubtypeAsStr, 0, "Ausencia"},       {GetIncidenceSubtypeAsStr, 1, "Libranza"},
        {GetIncidenceSubtypeAsStr, 2, "Presencia"},      {GetIncidenceSubtypeAsStr, 3, "<N/A>"},
        {GetIncidenceSubtypeAsStr, -1, "<N/A>"},         {GetIncidenceAccountAsStr, 0, "<N/A>"},
        {GetIncidenceAccountAsStr, 1, "Nunca"},          {GetIncidenceAccountAsStr, 2, "Siempre"},
        {GetIncidenceAccountAsStr, 3, "<N/A>"},          {GetIncidenceGeneratesAsStr, 0, "<N/A>"},
        {GetIncidenceGeneratesAsStr, 1, "Horas libres"}, {GetIncidenceGeneratesAsStr, 2, "Salario"},
        {GetIncidenceGeneratesAsStr, 3, "Vacaciones"},   {GetIncidenceGeneratesAsStr, 4, "<N/A>"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(c.function(c.value), c.text) << c.value;
}

TEST(IncidenceTexts, ANewTypeAndItsDisplayTexts) {
    TIncidence type;
    EXPECT_EQ(type.GetSubtype(), 0);
    EXPECT_EQ(type.GetWhenAccount(), 2);
    EXPECT_EQ(type.GetWhatGener(), 0);
    EXPECT_FALSE(type.GetIsBlocked());
    EXPECT_EQ(type.GetColor(), 255u);
    EXPECT_EQ(type.GetPropaux(), "");
    // The default 0 is a valid stored value without a text, so a new type shows "<N/A>" here.
    EXPECT_EQ(type.GetWhatGenerName(), "<N/A>");
    EXPECT_EQ(type.GetWhenAccountName(), "Siempre");
    EXPECT_EQ(type.GetIsBlockedStr(), "No");
    type.SetIsBlocked(true);
    EXPECT_EQ(type.GetIsBlockedStr(), "Sí");
    type.SetSubtype(3);
    EXPECT_EQ(type.GetSubtypeStr(), "<N/A>");
    // One byte each: the low byte is kept and read back with its sign.
    type.SetSubtype(0x1FF);
    // 0x1FF is 511; its low byte is 0xFF, which as a signed byte is -1.
    EXPECT_EQ(type.GetSubtype(), -1);

    // No check at all: an empty code passes.
    type.SetCode("");
    EXPECT_TRUE(type.AutoControl());

    // Reset brings the defaults back.
    type.SetColor(0x00FF00);
    type.SetPropaux("x");
    // The four values checked next were all moved off their defaults above, so a Reset that
    // skipped one would be seen.
    type.Reset();
    EXPECT_EQ(type.GetColor(), 255u);
    EXPECT_EQ(type.GetSubtype(), 0);
    EXPECT_FALSE(type.GetIsBlocked());
    EXPECT_EQ(type.GetPropaux(), "");
    // There is no fixture here to clear the property lists that building a TIncidence fills, so
    // the test does it itself.
    TAutomaticObject::ResetLists();
}

using IncidenceMgrTest = CatalogueDbTest;

TEST_F(IncidenceMgrTest, AnEmptyTableGetsTheDailyPermit) {
    Clasification();
    // No load or save is called: making the manager is enough to leave the default row in the
    // table.
    Make<TIncidenceMgr>();
    EXPECT_EQ(Count("INCIDENCES_TB"), 1);
    EXPECT_EQ(Count("INCIDENCES_TB", "ID = 1 AND CODEX = 'PD' AND DESCRIPTION = 'Permiso diario' AND SUBTYPE = 0 "
                                     "AND WHENACCOUNT = 2 AND WHATGENER = 0 AND ISBLOCKED = 0 AND COLOR = 255 "
                                     "AND ACTIVITY = 1"),
              1);
    // The default row is classified as well as stored, under the node that has the number of its
    // class.
    EXPECT_EQ(StoredMembers(bcIncidencia), std::vector<std::string>{"10:1"});

    // The second manager finds the row already there and must not add another.
    Drop();
    Make<TIncidenceMgr>();
    EXPECT_EQ(Count("INCIDENCES_TB"), 1);
}

TEST_F(IncidenceMgrTest, OnlyIdsBelowOneStillGiveIdOne) {
    // The table has to exist before the raw insert below, and no manager has been made yet to
    // create it.
    ConnectionMgr->ControlTable(TIncidenceMgr::MainTable, "PROPAUX");
    Db->Exec("INSERT INTO INCIDENCES_TB (ID, CODEX, ACTIVITY) VALUES (-3, 'OLD', 1), (0, 'ZERO', 1)");
    Clasification();
    // Rows with ids -3 and 0 do not count as existing types: the default is still added, and its
    // id is 1, not one derived from -3.
    Make<TIncidenceMgr>();
    EXPECT_EQ(Count("INCIDENCES_TB", "ID = 1 AND CODEX = 'PD'"), 1);
}

TEST_F(IncidenceMgrTest, ATypeIsStoredAndReadWhole) {
    Clasification();
    TIncidenceMgr& mgr = Make<TIncidenceMgr>();
    // The object is saved but never registered with the manager, so the test keeps it, frees it
    // and can still compare with it after the manager is gone.
    std::unique_ptr<TIncidence> type(static_cast<TIncidence*>(mgr.GetNewObject(bsGenerico, true)));
    type->SetCode("VAC");
    type->SetSubtype(isLibranza);
    type->SetWhenAccount(iaNunca);
    type->SetWhatGener(igVacaciones);
    type->SetIsBlocked(true);
    type->SetColor(0x00C0FFEE);
    type->SetPropaux("a=1\r\nb=2");
    ASSERT_TRUE(mgr.SaveObject(type.get()));

    // Without this the lookup could be answered by the first manager instead of by the stored row.
    Drop();
    TIncidenceMgr& again = Make<TIncidenceMgr>();
    auto* read = static_cast<TIncidence*>(again.GetObjectS("VAC", false));
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->Compare(*type, true));
    EXPECT_EQ(read->GetColor(), 0x00C0FFEEu);
    EXPECT_TRUE(read->GetIsBlocked());
    EXPECT_EQ(read->GetPropaux(), "a=1\r\nb=2");
}

TEST_F(IncidenceMgrTest, FailuresOfTheDefaultRowNameTheManager) {
    Clasification();
    // The text is the method's name, a line break and the original cause; the count after it shows
    // that the failed insertion left no row behind.
    EXPECT_EQ(DefaultRowFailure<TIncidenceMgr>("INCIDENCES_TB"), "TIncidenceMgr::iVerifyTables\r\nsin objetos");
    EXPECT_EQ(Count("INCIDENCES_TB"), 0);
    // A failure of the base check passes as it is.
    Db->Exec("DROP TABLE INCIDENCES_TB");
    const std::string missing = MissingTableFailure<TIncidenceMgr>();
    EXPECT_NE(missing, "<none>");
    EXPECT_EQ(missing.find("TIncidenceMgr"), std::string::npos) << missing;
}

} // namespace
