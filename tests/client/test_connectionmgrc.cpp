// The session: opening, closing, the one instance, and the check of a server reply as the
// service layer would call it.
#include <gtest/gtest.h>

#include <sstream>

#include "Connectionmgrc.h"
#include "Globalmgr.h"
#include "Messagesmgr.h"
#include "Sessionfakes.h"

using namespace replies;

namespace {

// Every test gets its own session object and a fake interface that records boxes and cursor
// changes. The declaration order matters: ui is built before the session and destroyed after it.
class ConnectionMgrCTest : public ::testing::Test {
protected:
    // Messages and the session identifier live in global managers, so leftovers of an earlier test
    // are cleared before they can be mistaken for this one's.
    void SetUp() override {
        MessagesMgr->PopMessages();
        GlobalMgr->SetSessionID("");
    }
    void TearDown() override { GlobalMgr->SetSessionID(""); }

    // The reply as a stream left at its end, as a transport leaves what it wrote.
    static std::stringstream Reply(const std::string& bytes) {
        std::stringstream stream(bytes);
        // With the read position at the end, a check that forgot to rewind would find nothing to
        // read.
        stream.seekg(0, std::ios::end);
        return stream;
    }

    TFakeSessionUi ui;
    TConnectionMgrC session;
};

} // namespace

TEST_F(ConnectionMgrCTest, OpensLocallyAgainAndClosesKeepingItsIdentifier) {
    EXPECT_FALSE(session.IsConnected());
    // CreateSession does not open anything here: it answers false before InitConnection, true
    // while the session is open and false again once it is closed.
    EXPECT_FALSE(session.CreateSession());
    EXPECT_EQ(session.GetSessionID(), "");
    EXPECT_EQ(session.GetServerAddress(), "http://localhost:1024/Tessaron.Tessaron");

    ASSERT_TRUE(session.InitConnection());
    EXPECT_TRUE(session.IsConnected());
    EXPECT_TRUE(session.CreateSession());
    EXPECT_EQ(session.GetSessionID(), "VERSION_LOCAL");
    // The identifier is kept both in the session and in the global manager, and the two must
    // agree.
    EXPECT_EQ(GlobalMgr->GetSessionID(), "VERSION_LOCAL");
    // The hourglass for the call, then the cursor it found.
    EXPECT_EQ(ui.cursorSets, (std::vector<int16_t>{SessionCursor::HourGlass, SessionCursor::Default}));

    // Opening a session that is already open succeeds and leaves it open.
    EXPECT_TRUE(session.InitConnection());
    EXPECT_TRUE(session.IsConnected());

    session.CloseSession();
    EXPECT_FALSE(session.IsConnected());
    EXPECT_FALSE(session.CreateSession());
    // Closing ends the connected state only, so the identifier cannot be used to tell whether a
    // session is open.
    EXPECT_EQ(session.GetSessionID(), "VERSION_LOCAL");
    EXPECT_EQ(MessagesMgr->GetMessages(), "");
    EXPECT_EQ(session.GetServerAddress(), "http://localhost:1024/Tessaron.Tessaron");
}

TEST_F(ConnectionMgrCTest, ServiceAccessorsGiveEmptyInterfaces) {
    ASSERT_TRUE(session.InitConnection());
    // The accessors give null even on an open session, so a caller has to test the result before
    // using it.
    EXPECT_EQ(session.GetSessionService(), nullptr);
    EXPECT_EQ(session.GetBasicObjectService(), nullptr);
    EXPECT_EQ(session.GetClientService(), nullptr);
    // Deleting services when there are none must do no harm and must not close the session.
    session.DeleteSessionService();
    session.DeleteBasicObjectService();
    EXPECT_TRUE(session.IsConnected());
}

TEST_F(ConnectionMgrCTest, AFailureWhileOpeningIsPushedAndAnswersFalse) {
    // The hook throws for the hourglass alone, so any other cursor can still be set while the
    // failure is being handled.
    ui.onSetCursor = [](int16_t cursor) {
        if (cursor == SessionCursor::HourGlass) throw Exception("Sin pantalla");
    };
    EXPECT_FALSE(session.InitConnection());
    // The text is a fixed one: the exception's own "Sin pantalla" does not appear in it.
    // PopMessages also empties the list for the next test.
    EXPECT_EQ(MessagesMgr->PopMessages(),
              "ERR - Excepción al iniciar la sesión.\r\nPosiblemente no fue posible conectarse al servidor.");
    // A failed opening must not leave an identifier behind.
    EXPECT_EQ(GlobalMgr->GetSessionID(), "");
}

TEST(ConnectionMgrCInstance, InstanceAndDestroyKeepOneInTheGlobal) {
    ASSERT_EQ(ConnectionMgrC, nullptr);
    TConnectionMgrC* first = TConnectionMgrC::Instance();
    EXPECT_EQ(ConnectionMgrC, first);
    EXPECT_EQ(TConnectionMgrC::Instance(), first);
    TConnectionMgrC::Destroy();
    EXPECT_EQ(ConnectionMgrC, nullptr);
    // A second Destroy finds no instance and must simply leave the global null.
    TConnectionMgrC::Destroy();
    EXPECT_EQ(ConnectionMgrC, nullptr);
}

TEST_F(ConnectionMgrCTest, ReplyCheckShowsTheServersMessageInAnOkBox) {
    ASSERT_TRUE(session.InitConnection());
    // The reply is built from the inside out: the message, the envelope around it, then the marker
    // that the check looks for.
    auto reply = Reply(WithMessageMarker(Envelope(AsynchronousMessage("Aviso", "Plan recalculado"))));
    session.vAfterExecuteCall("MoveItems", reply);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].Caption, "Aviso");
    EXPECT_EQ(ui.boxes[0].Text, "Plan recalculado");
    EXPECT_EQ(ui.boxes[0].Flags, 0u); // a single OK button
}

TEST_F(ConnectionMgrCTest, ReplyCheckLetsNothingOut) {
    const std::string message = WithMessageMarker(Envelope(AsynchronousMessage("Aviso", "Plan recalculado")));
    struct Case {
        const char* name;
        std::string reply;
    };
    // The broken replies carry a marker so that they get past the quick search and reach the XML
    // reading, where the failure has to be contained.
    const Case cases[] = {
        {"size 0", ""},
        {"broken XML after the fault marker", "<SOAP-ENV:Fault><"},
        {"broken XML before the message marker", "<a>" + std::string(200, 'x') + WithMessageMarker("")},
        {"the session fault", SessionFault("Sesión caducada", "Caducada")},
        // The fault ends the check: its message is not shown.
        {"the session fault carrying a message",
         WithMessageMarker(Fault("<NS1:detail xmlns:NS1=\"urn:EQuorinSession\" xsi:type=\"NS1:EQuorinSession\"/>" +
                                 AsynchronousMessage("Aviso", "x")))},
    };
    ASSERT_TRUE(session.InitConnection());
    for (const Case& c : cases) {
        auto reply = Reply(c.reply);
        // ThrowSessionException does throw when called directly, as the last test shows;
        // vAfterExecuteCall must keep that exception from its caller.
        EXPECT_NO_THROW(session.vAfterExecuteCall("GetGantt", reply)) << c.name;
    }
    EXPECT_TRUE(ui.boxes.empty());
    // Not even a session fault closes the session from here.
    EXPECT_TRUE(session.IsConnected());

    // While the session is closed the reply is not looked at.
    session.CloseSession();
    // This is a well-formed message of the kind that opens a box in an open session, so the empty
    // list can only come from the session being closed.
    auto reply = Reply(message);
    session.vAfterExecuteCall("GetGantt", reply);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(ConnectionMgrCTest, EachStepReadsTheReplyFromWhereItNeedsWhateverTheStreamPosition) {
    // One reply carries both the session fault and the message marker, so all three steps can be
    // tried on the same stream.
    const std::string bytes = WithMessageMarker(SessionFault("Sesión caducada", "La sesión ha caducado"));
    std::stringstream reply(bytes);
    // The start, a point inside and the very end are tried. The position is set again before each
    // step because the previous one may have moved it.
    for (std::streamoff at : {std::streamoff(0), std::streamoff(17), std::streamoff(bytes.size())}) {
        reply.seekg(at);
        EXPECT_TRUE(session.MayContainSessionException(reply)) << at;
        reply.seekg(at);
        EXPECT_TRUE(session.MayContainAsynchronousMessage(reply)) << at;
        reply.seekg(at);
        try {
            session.ThrowSessionException(reply);
            // Without this line a call that threw nothing would pass unnoticed.
            ADD_FAILURE() << "no exception from " << at;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "La sesión ha caducado");
        }
    }
    // A stream that failed a read before (past its end) is read again from its start.
    const std::string shownBytes = WithMessageMarker(Envelope(AsynchronousMessage("Aviso", "Listo")));
    std::stringstream shown(shownBytes);
    // One character more than the stream holds, so the read runs out and sets both the end and the
    // fail flags. Seeking alone does not work on a failed stream; its flags must be cleared first.
    std::string past(shownBytes.size() + 1, ' ');
    shown.read(past.data(), std::streamsize(past.size()));
    ASSERT_TRUE(shown.fail());
    session.ShowAsynchronousMessage(shown);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].Text, "Listo");
}
