// Queries: bound parameters, fields, navigation, one statement per query, the result-set XML.
#include <gtest/gtest.h>

#include <cmath>

#include "test_dbsupport.h"

namespace {

// Gives each test a new temporary database with one empty table and a session open on it, so the
// ids and counts in a test depend only on its own inserts.
class GenericQueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        session = env.Session();
        // The declared types matter beyond storage: FieldTypesFollowTheDeclaredColumnTypes expects
        // a field type for each of them.
        session->GetConnection()->Execute("CREATE TABLE ITEMS_TB (ID INTEGER, CODEX VARCHAR(30), NOTE "
                                          "LONGTEXT, AMOUNT REAL, ACTIVE BOOLEAN,"
                                          " CREATED DATETIME, SMALL SMALLINT, BIG BIGINT, RAW BLOB)");
    }
    // The query gets only a raw pointer to the session; the fixture keeps ownership.
    std::unique_ptr<TGenericQuery> Query(const std::string& sql) {
        auto q = std::make_unique<TGenericQuery>();
        q->SetSeance(session.get());
        q->SQL.Add(sql);
        return q;
    }
    // An omitted amount is bound explicitly as null. Leaving the parameter unset would not do,
    // since a query refuses to run with a parameter that has no value.
    void AddItem(int id, const TDBValue& codex, const TDBValue& amount = TDBValue()) {
        auto q = Query("INSERT INTO ITEMS_TB (ID, CODEX, AMOUNT) VALUES (:pID, :pCODEX, :pAMOUNT)");
        q->ParamByName("pID").SetInteger(id);
        q->ParamByName("pCODEX").SetValue(codex);
        q->ParamByName("pAMOUNT").SetValue(amount);
        EXPECT_EQ(q->ExecSQL(), 1);
    }

    // Declared before session so that it is destroyed after it: the session is gone before the
    // temporary folder goes.
    TDbEnv env;
    std::unique_ptr<TSeance> session;
};

} // namespace

TEST_F(GenericQueryTest, ParametersAreFoundWithoutCaseAndParsedOutsideQuotes) {
    // Names inside single quotes, double quotes and the line comment are skipped. The comment ends
    // at the newline, so :pID counts, and :pid is the same parameter under its first spelling,
    // which leaves two.
    auto q = Query("SELECT ':pNO', \":pNOR\" FROM ITEMS_TB -- :pCOMMENT\n WHERE ID = :pID AND CODEX = :pid "
                   "OR CODEX=:pCODEX");
    ASSERT_EQ(q->ParamCount(), 2);
    EXPECT_EQ(q->Params(0).Name(), "pID");
    EXPECT_EQ(q->Params(1).Name(), "pCODEX");
    EXPECT_EQ(&q->ParamByName("PID"), &q->ParamByName("pid"));
    EXPECT_THROW(q->ParamByName("pNO"), EDatabaseError);
    EXPECT_EQ(q->FindParam("pCOMMENT"), nullptr);
}

TEST_F(GenericQueryTest, ValuesTravelBoundAndComeBackExactly) {
    // Spliced into the statement, this text would end the string and drop the table; bound, it is
    // plain data and must come back unchanged.
    const std::string hostile = "x'); DROP TABLE ITEMS_TB; --";
    auto ins = Query("INSERT INTO ITEMS_TB (ID, CODEX, NOTE, AMOUNT, ACTIVE, CREATED, SMALL, BIG, RAW)"
                     " VALUES (:pID, :pCODEX, :pNOTE, :pAMOUNT, :pACTIVE, :pCREATED, :pSMALL, :pBIG, :pRAW)");
    ins->ParamByName("pID").SetInteger(7);
    ins->ParamByName("pCODEX").SetString(hostile);
    ins->ParamByName("pNOTE").SetString("línea 1\nlínea 2 ñ");
    // -12.375 has an exact binary form, so the read below can compare for equality without a
    // tolerance.
    ins->ParamByName("pAMOUNT").SetFloat(-12.375);
    ins->ParamByName("pACTIVE").SetBoolean(true);
    ins->ParamByName("pCREATED").SetDateTime(EncodeDateTime(2024, 2, 29, 13, 45, 10, 0));
    ins->ParamByName("pSMALL").SetSmallInt(-32768);
    // This is 2^53 + 1, the first positive integer a double cannot hold: a detour through floating
    // point would return 9007199254740992.
    ins->ParamByName("pBIG").SetLargeInt(INT64_C(9007199254740993));
    // The explicit length of 3 keeps the zero byte in the middle; built from the literal alone,
    // the string would stop after "a".
    ins->ParamByName("pRAW").SetValue(TDBBlob{std::string("a\0b", 3)});
    EXPECT_EQ(ins->ExecSQL(), 1);

    auto q = Query("SELECT * FROM ITEMS_TB");
    q->Open();
    ASSERT_EQ(q->RecordCount(), 1);
    EXPECT_EQ(q->FieldByName("codex").AsString(), hostile);
    EXPECT_EQ(q->FieldByName("NOTE").AsString(), "línea 1\nlínea 2 ñ");
    EXPECT_EQ(q->FieldByName("AMOUNT").AsFloat(), -12.375);
    EXPECT_TRUE(q->FieldByName("ACTIVE").AsBoolean());
    EXPECT_EQ(q->FieldByName("ACTIVE").AsString(), "True");
    EXPECT_EQ(q->FieldByName("CREATED").AsString(), "29/02/2024 13:45:10");
    EXPECT_EQ(q->FieldByName("SMALL").AsInteger(), -32768);
    EXPECT_EQ(q->FieldByName("BIG").AsLargeInt(), INT64_C(9007199254740993));
    // The value does not fit in 32 bits, and the narrower read throws instead of cutting it.
    EXPECT_THROW(q->FieldByName("BIG").AsInteger(), EConvertError);
    EXPECT_EQ(q->FieldByName("RAW").Value(), TDBValue(TDBBlob{std::string("a\0b", 3)}));
    EXPECT_THROW(q->FieldByName("MISSING"), EDatabaseError);
    EXPECT_EQ(q->FindField("MISSING"), nullptr);
}

TEST_F(GenericQueryTest, FieldTypesFollowTheDeclaredColumnTypes) {
    AddItem(1, "A");
    // COUNT(*) and 1.5 are expressions without a declared column type, so their expected ftInteger
    // and ftFloat cannot come from the table definition.
    auto q = Query("SELECT ID, CODEX, NOTE, AMOUNT, ACTIVE, CREATED, SMALL, BIG, RAW, COUNT(*) AS N, 1.5 AS "
                   "R FROM ITEMS_TB");
    q->Open();
    const TFieldType expected[] = {ftInteger,  ftWideString, ftMemo, ftFloat,   ftBoolean, ftDateTime,
                                   ftSmallint, ftLargeint,   ftBlob, ftInteger, ftFloat};
    ASSERT_EQ(q->FieldCount(), 11);
    for (int i = 0; i < q->FieldCount(); ++i)
        EXPECT_EQ(q->Fields(i).DataType(), expected[i]) << q->Fields(i).FieldName();
    EXPECT_TRUE(q->FieldByName("NOTE").IsMemo());
    EXPECT_FALSE(q->FieldByName("CODEX").IsMemo());
}

TEST_F(GenericQueryTest, NullsReadAsZeroOrEmptyAndRealsRoundIntoIntegers) {
    AddItem(1, TDBValue(), 2.5);
    AddItem(2, TDBValue(), 3.5);
    AddItem(3, TDBValue(), -2.7);
    auto q = Query("SELECT ID, CODEX, AMOUNT, CREATED FROM ITEMS_TB ORDER BY ID");
    q->Open();
    // The typed reads of a null field do not throw but give an empty text, 0 or false, so only
    // IsNull tells a null from a real zero.
    EXPECT_TRUE(q->FieldByName("CODEX").IsNull());
    EXPECT_EQ(q->FieldByName("CODEX").AsString(), "");
    EXPECT_EQ(q->FieldByName("CODEX").AsInteger(), 0);
    EXPECT_EQ(q->FieldByName("CREATED").AsFloat(), 0.0);
    EXPECT_FALSE(q->FieldByName("CREATED").AsBoolean());
    // The three amounts tell the rounding rules apart: rounding halves up would make 2.5 a 3, and
    // truncating would make 3.5 a 3 and -2.7 a -2.
    const int rounded[] = {2, 4, -3}; // to the nearest, halves to even
    for (int expected : rounded) {
        EXPECT_EQ(q->FieldByName("AMOUNT").AsInteger(), expected);
        q->Next();
    }
}

TEST_F(GenericQueryTest, NavigationAndBookmarksOverTheKeptRows) {
    for (int id = 1; id <= 3; ++id)
        AddItem(id, "C" + std::to_string(id));
    auto q = Query("SELECT ID FROM ITEMS_TB ORDER BY ID");
    q->Open();
    EXPECT_EQ(q->RecordCount(), 3);
    std::vector<int> seen;
    for (q->First(); !q->Eof(); q->Next())
        seen.push_back(q->Fields(0).AsInteger());
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    q->First();
    q->Next();
    // Taken on the second record. Moving to the last and back by the mark must restore both the
    // field values and RecNo, which counts from 1.
    TBookmark mark = q->GetBookmark();
    q->Last();
    EXPECT_EQ(q->Fields(0).AsInteger(), 3);
    q->GotoBookmark(mark);
    EXPECT_EQ(q->Fields(0).AsInteger(), 2);
    EXPECT_EQ(q->RecNo(), 2);
    q->Close();
    EXPECT_FALSE(q->Active());
    // Closing drops the fields together with the rows, so the column count falls back to 0.
    EXPECT_EQ(q->FieldCount(), 0);
}

TEST_F(GenericQueryTest, OneStatementPerQueryAndOpenOnlyForRows) {
    auto q = Query("INSERT INTO ITEMS_TB (ID) VALUES (1); DROP TABLE ITEMS_TB");
    // The text is refused before its first statement runs: the count further down still finds no
    // row.
    EXPECT_THROW(q->ExecSQL(), EDatabaseError);
    q = Query("INSERT INTO ITEMS_TB (ID) VALUES (1)");
    // Open rejects a statement that returns no rows, and does so without carrying out the insert.
    EXPECT_THROW(q->Open(), EDatabaseError);
    // A comment after the statement is not taken for a second statement.
    q = Query("SELECT COUNT(*) FROM ITEMS_TB  -- trailing comment\n");
    q->Open();
    EXPECT_EQ(q->Fields(0).AsInteger(), 0); // nothing above ran
    q = Query("SELECT * FROM ITEMS_TB WHERE ID = :pID");
    EXPECT_THROW(q->Open(), EDatabaseError); // a parameter without value is never run as NULL
}

TEST_F(GenericQueryTest, ExecSqlCountsChangedRowsAndReusesItsStatement) {
    AddItem(1, "A");
    auto q = Query("UPDATE ITEMS_TB SET CODEX = :pCODEX WHERE ID = :pID");
    q->ParamByName("pCODEX").SetString("B");
    q->ParamByName("pID").SetInteger(99);
    // Id 99 matches no row, so the count is 0 and no error is raised. The same query then runs
    // again with only pID changed.
    EXPECT_EQ(q->ExecSQL(), 0);
    q->ParamByName("pID").SetInteger(1);
    EXPECT_EQ(q->ExecSQL(), 1);
    // The session closed and opened again: the query prepares its statement anew.
    session->Close();
    session->Open();
    // pID is not set again, yet row 1 is updated below: parameter values belong to the query and
    // survive the session's closing.
    q->ParamByName("pCODEX").SetString("C");
    EXPECT_EQ(q->ExecSQL(), 1);
    // Scalar reads through a session of its own, so the update must be visible outside the
    // connection that made it.
    EXPECT_EQ(env.Scalar("SELECT COUNT(*) FROM ITEMS_TB WHERE CODEX = 'C'"), 1);
}

// Result-set XML.
TEST_F(GenericQueryTest, ExportWritesHeaderAndOneRowPerRecordWithoutNulls) {
    AddItem(1, "A", 1.5);
    // Both CODEX and AMOUNT are null here, so the exported row is expected to carry ID alone.
    AddItem(2, TDBValue());
    auto q = Query("SELECT ID, CODEX, AMOUNT FROM ITEMS_TB WHERE ID > 0 ORDER BY ID");
    q->Open();
    // The export must still contain the first record, whatever record the query stands on.
    q->Next(); // stands on the second record
    std::string xml;
    ASSERT_TRUE(q->ExportToXML(xml, {}, {}));
    EXPECT_NE(xml.find("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>"), std::string::npos);
    // The first ROW describes the columns, numbering its attributes from 0; the data rows follow
    // and use the column names as attributes, leaving out null fields.
    EXPECT_NE(xml.find("<DATAPACKET><ROWDATA>"
                       "<ROW COLNAME0=\"ID\" COLTYPE0=\"3\" COLDISPLAY0=\"ID\" COLDESCRIPTION0=\"\""
                       " COLNAME1=\"CODEX\" COLTYPE1=\"24\" COLDISPLAY1=\"CODEX\" COLDESCRIPTION1=\"\""
                       " COLNAME2=\"AMOUNT\" COLTYPE2=\"6\" COLDISPLAY2=\"AMOUNT\" COLDESCRIPTION2=\"\"/>"
                       "<ROW ID=\"1\" CODEX=\"A\" AMOUNT=\"1.5\"/><ROW ID=\"2\"/></ROWDATA></DATAPACKET>"),
              std::string::npos)
        << xml;
    EXPECT_EQ(q->Fields(0).AsInteger(), 2); // back on the record it stood on
    EXPECT_FALSE(q->Eof());
}

TEST_F(GenericQueryTest, ExportTakesTheCallersTextsAndFiltersByIdentifiers) {
    for (int id = 1; id <= 4; ++id)
        AddItem(id, "C" + std::to_string(id));
    auto q = Query("SELECT ID, CODEX FROM ITEMS_TB ORDER BY ID");
    q->Open();
    // An empty id list selects no rows, not all of them. For {3, 1, 3} the rows come out as 1, 3:
    // the query's order counts, and a repeated id does not repeat its row.
    struct Case {
        std::vector<int32_t> ids;
        std::vector<std::string> rows;
    } cases[] = {
        {{}, {}},
        {{3, 1, 3}, {"1", "3"}},
        {{9}, {}},
    };
    for (const Case& c : cases) {
        std::string xml;
        // The key column is given as "id" while the table has ID, so it is matched without regard
        // to case.
        ASSERT_TRUE(q->ExportToXML(xml, "id", c.ids, {"Identificador", "Código"}, {"El ID", "El código"}));
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(xml.c_str()));
        // The first child is the column description, so the data rows begin at its next sibling.
        pugi::xml_node header = doc.child("DATAPACKET").child("ROWDATA").first_child();
        EXPECT_STREQ(header.attribute("COLDISPLAY1").value(), "Código");
        EXPECT_STREQ(header.attribute("COLDESCRIPTION0").value(), "El ID");
        std::vector<std::string> rows;
        for (pugi::xml_node r = header.next_sibling(); r; r = r.next_sibling())
            rows.push_back(r.attribute("ID").value());
        EXPECT_EQ(rows, c.rows);
    }
    std::string xml = "unchanged";
    // An unknown key column throws, and the output text has been emptied by then, so no old
    // content can pass for a result.
    EXPECT_THROW(q->ExportToXML(xml, "NOPE", {1}, {}, {}), Exception);
    EXPECT_EQ(xml, "");
}

TEST_F(GenericQueryTest, ExportEdgeCases) {
    std::string xml = "unchanged";
    auto closed = Query("SELECT ID FROM ITEMS_TB");
    // On a closed query the export returns false and leaves the output untouched, unlike the
    // failures that throw, after which it is empty.
    EXPECT_FALSE(closed->ExportToXML(xml, {}, {}));
    EXPECT_EQ(xml, "unchanged");

    auto empty = Query("SELECT ID, CODEX FROM ITEMS_TB");
    empty->Open();
    ASSERT_TRUE(empty->ExportToXML(xml, {}, {}));
    // With no records the document still holds the column description, directly followed by the
    // closing tag.
    EXPECT_NE(xml.find("COLDESCRIPTION1=\"\"/></ROWDATA>"), std::string::npos) << xml;

    AddItem(1, TDBValue());
    auto allNull = Query("SELECT CODEX, AMOUNT FROM ITEMS_TB");
    allNull->Open();
    ASSERT_TRUE(allNull->ExportToXML(xml, {}, {}));
    // A record whose fields are all null still yields an empty ROW, so the number of rows stays
    // equal to the number of records.
    EXPECT_NE(xml.find("<ROW/></ROWDATA>"), std::string::npos) << xml;

    // The column is named COUNT(*), which is not a valid XML attribute name. The export throws,
    // and the text of the previous export is cleared.
    auto badName = Query("SELECT COUNT(*) FROM ITEMS_TB");
    badName->Open();
    EXPECT_THROW(badName->ExportToXML(xml, {}, {}), Exception);
    EXPECT_EQ(xml, "");
}

// A forward-only query keeps only the record it stands on: it counts apart, goes back to the
// first record by running again, and refuses the other ways back.
TEST_F(GenericQueryTest, ForwardOnlyReadsAsItStepsAndCountsApart) {
    for (int id = 1; id <= 4; ++id)
        AddItem(id, "C" + std::to_string(id));
    // With pID = 1 the query yields ids 2, 3 and 4, so the Next below moves it to record C3.
    auto q = Query("SELECT ID, CODEX FROM ITEMS_TB WHERE ID > :pID ORDER BY ID");
    q->SetForwardOnly(true);
    q->ParamByName("pID").SetInteger(1);
    q->Open();
    EXPECT_FALSE(q->IsEmpty());
    q->Next();
    // The count of 3 also shows that the counting statement gets the bound pID; the whole table
    // has four rows.
    EXPECT_EQ(q->RecordCount(), 3); // counted by a statement of its own
    EXPECT_EQ(q->FieldByName("CODEX").AsString(), "C3"); // and the query stays where it was
    std::vector<int> seen;
    // The query stands on its second record here, and First runs it again with the same parameter,
    // so the loop starts from id 2 and misses nothing.
    for (q->First(); !q->Eof(); q->Next())
        seen.push_back(q->Fields(0).AsInteger());
    EXPECT_EQ(seen, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(q->Fields(0).AsInteger(), 4); // the last record stays readable at the end
    q->First();
    EXPECT_EQ(q->Fields(0).AsInteger(), 2);
    EXPECT_THROW(q->Prior(), EDatabaseError);
    EXPECT_THROW(q->Last(), EDatabaseError);
    EXPECT_THROW(q->GotoBookmark(0), EDatabaseError);
    std::string xml;
    EXPECT_THROW(q->ExportToXML(xml, {}, {}), EDatabaseError);

    // Half read, then closed: the session can start a transaction and write.
    q->Close();
    TScopedTransaction transaction(session.get());
    AddItem(9, "C9");
    EXPECT_TRUE(transaction.Commit());

    // No id lies above 100, so the run is empty: IsEmpty and Eof hold at once and the count is 0.
    q->ParamByName("pID").SetInteger(100);
    q->Open();
    EXPECT_TRUE(q->IsEmpty());
    EXPECT_TRUE(q->Eof());
    EXPECT_EQ(q->RecordCount(), 0);
    // The semicolon and spaces after the line comment must disturb neither the query nor the
    // separate count. The result is 5: ids 1 to 4 and the committed 9.
    q->SQL.SetText("SELECT ID FROM ITEMS_TB -- todas\n;  ");
    q->Open();
    EXPECT_EQ(q->RecordCount(), 5);

    // A query left half read may outlive its session.
    auto own = env.Session();
    auto late = std::make_unique<TGenericQuery>();
    late->SetSeance(own.get());
    late->SetForwardOnly(true);
    late->SQL.Add("SELECT ID FROM ITEMS_TB");
    late->Open();
    // The order is the point: the session goes first, and destroying the query afterwards must not
    // touch the connection it was reading from.
    own.reset();
    late.reset();
}

// A text that comes again reuses the connection's statement, with nothing of the earlier run
// left in it; a session opened anew prepares again.
TEST_F(GenericQueryTest, StatementsOfTextsThatComeAgainStartClean) {
    AddItem(1, "A");
    const std::string text = "SELECT CODEX FROM ITEMS_TB WHERE ID = :pID";
    {
        // The inner scope ends this query before the next one with the same text is made, so its
        // statement is free to be reused.
        auto first = Query(text);
        first->ParamByName("pID").SetInteger(1);
        first->Open();
        EXPECT_EQ(first->Fields(0).AsString(), "A");
    }
    auto again = Query(text);
    EXPECT_THROW(again->Open(), EDatabaseError); // no value carried over from the first query
    // No row has id 2, so an empty result shows that neither the value 1 nor the row "A" is left
    // from the first run.
    again->ParamByName("pID").SetInteger(2);
    again->Open();
    EXPECT_TRUE(again->IsEmpty());
    again.reset();
    // Closing ends the connection that held the statement, so the same text must work again on the
    // new one.
    session->Close();
    session->Open();
    auto reopened = Query(text);
    reopened->ParamByName("pID").SetInteger(1);
    reopened->Open();
    EXPECT_EQ(reopened->Fields(0).AsString(), "A");
}

// Texts bound as parameters are read by the engine from the parameter itself: changing the
// parameter afterwards changes nothing written, and a forward-only read keeps its own copy.
TEST_F(GenericQueryTest, ParameterTextsAreReadWhenTheStatementRuns) {
    auto ins = Query("INSERT INTO ITEMS_TB (ID, CODEX) VALUES (:pID, :pCODEX)");
    for (int id = 1; id <= 3; ++id) {
        ins->ParamByName("pID").SetInteger(id);
        // The ids 1, 2 and 3 get forty times b, c and d. The parameter is overwritten on each
        // round, which must not alter rows already written.
        ins->ParamByName("pCODEX").SetString(std::string(40, char('a' + id)));
        EXPECT_EQ(ins->ExecSQL(), 1);
    }
    auto q = Query("SELECT ID FROM ITEMS_TB WHERE CODEX >= :pFROM ORDER BY ID");
    q->SetForwardOnly(true);
    // Equal to the text of row 2, which >= includes, so ids 2 and 3 are expected.
    q->ParamByName("pFROM").SetString(std::string(40, 'c'));
    q->Open();
    // Were the running statement to read this new value, row 3 would no longer match and the loop
    // would end after id 2.
    q->ParamByName("pFROM").SetString("zzz"); // after the run began
    std::vector<int> seen;
    for (; !q->Eof(); q->Next())
        seen.push_back(q->Fields(0).AsInteger());
    EXPECT_EQ(seen, (std::vector<int>{2, 3}));
    // All three texts must have been stored at their full length of 40, as seen from another
    // session.
    EXPECT_EQ(env.Scalar("SELECT COUNT(*) FROM ITEMS_TB WHERE LENGTH(CODEX) = 40"), 3);
}
