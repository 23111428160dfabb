// The checks of a server reply over its bytes: where the fault marker may stand, which faults
// are the session's and what their message is, where the message marker must stand.
#include <gtest/gtest.h>

#include "Replycheck.h"
#include "Sessionfakes.h"
#include "Xmldoc.h"

using namespace replies;

namespace {

// The marker is 16 bytes long, which the offsets in the first test depend on.
const std::string kFaultMarker = "<SOAP-ENV:Fault>";

// `size` bytes with the marker at `offset` (the rest blanks).
std::string MarkerAt(size_t offset, size_t size) {
    // The marker overwrites blanks, so the reply keeps exactly `size` bytes as long as offset + 16
    // does not exceed it; beyond that the string would grow and the case would test another
    // length.
    std::string reply(size, ' ');
    reply.replace(offset, kFaultMarker.size(), kFaultMarker);
    return reply;
}

} // namespace

TEST(ReplyCheck, SessionFaultMarkerIsLookedForInTheFirst500BytesOfAShortReply) {
    struct Case {
        const char* name;
        std::string reply;
        bool detected;
    };
    // At offset 484 the marker's 16 bytes end on byte 500 and are found; at 485 the last one falls
    // outside. Replies count as short up to 1999 bytes. The search ends at a zero byte, so only a
    // marker ahead of it is seen. Those two strings are built with an explicit length of 4, since
    // a plain literal would be cut at the zero.
    const Case cases[] = {
        {"at the start", MarkerAt(0, 600), true},
        {"ending on byte 500", MarkerAt(484, 1000), true},
        {"ending on byte 501", MarkerAt(485, 1000), false},
        {"reply of 1999 bytes", MarkerAt(0, 1999), true},
        {"reply of 2000 bytes", MarkerAt(0, 2000), false},
        {"reply of 5000 bytes", MarkerAt(10, 5000), false},
        {"reply shorter than 500 bytes", kFaultMarker, true},
        {"a zero byte before it", std::string("<x>\0", 4) + kFaultMarker, false},
        {"a zero byte after it", kFaultMarker + std::string("\0<x>", 4), true},
        {"written otherwise", "<soap-env:fault>", false},
        {"empty reply", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplyCheck::MayContainSessionException(c.reply), c.detected) << c.name;
}

TEST(ReplyCheck, OnlyTheSessionFaultRaisesWithTheServersText) {
    struct Case {
        const char* name;
        std::string reply;
        bool raises;
        std::string message;
    };
    // The type is matched as written: the cases that declare the prefix q or S, or a default
    // namespace, still carry NS1 in this value and must raise. The namespace is checked on the
    // detail element itself, whichever way it was declared.
    const std::string type = " xsi:type=\"NS1:EQuorinSession\"";
    // A session fault needs a detail inside the fault with both the right namespace and the right
    // xsi:type; lacking any of these, the call returns without raising. The message is the
    // detail's first child if there is one, otherwise the fault string, otherwise empty.
    const Case cases[] = {
        {"detail child over fault string", SessionFault("Sesión caducada", "La sesión 42 ha caducado"), true,
         "La sesión 42 ha caducado"},
        {"fault string alone",
         Fault("<SOAP-ENV:faultstring>Sesión caducada</SOAP-ENV:faultstring>"
               "<NS1:detail xmlns:NS1=\"urn:EQuorinSession\"" + type + "/>"),
         true, "Sesión caducada"},
        {"a text as the detail's first child",
         Fault("<q:detail xmlns:q=\"urn:EQuorinSession\"" + type + ">Sesión no válida</q:detail>"), true,
         "Sesión no válida"},
        {"neither: an empty message", Fault("<NS1:detail xmlns:NS1=\"urn:EQuorinSession\"" + type + "/>"), true,
         ""},
        {"namespace by the default declaration",
         Fault("<detail xmlns=\"urn:EQuorinSession\"" + type + "><m>Fuera de sesión</m></detail>"), true,
         "Fuera de sesión"},
        {"prefix declared on the envelope", Fault("<S:detail" + type + "><m>Caducada</m></S:detail>",
                                                  " xmlns:S=\"urn:EQuorinSession\""),
         true, "Caducada"},
        {"another xsi:type",
         Fault("<NS1:detail xmlns:NS1=\"urn:EQuorinSession\" xsi:type=\"NS1:EOtherError\"><m>x</m></NS1:detail>"),
         false, ""},
        {"no xsi:type", Fault("<NS1:detail xmlns:NS1=\"urn:EQuorinSession\"><m>x</m></NS1:detail>"), false, ""},
        {"another namespace", Fault("<NS1:detail xmlns:NS1=\"urn:Other\"" + type + "><m>x</m></NS1:detail>"), false,
         ""},
        {"no namespace", Fault("<detail" + type + "><m>x</m></detail>"), false, ""},
        {"no detail", Fault("<SOAP-ENV:faultstring>Error interno</SOAP-ENV:faultstring>"), false, ""},
        {"detail outside the fault",
         Envelope("<NS1:detail xmlns:NS1=\"urn:EQuorinSession\"" + type + "><m>x</m></NS1:detail>"), false, ""},
        {"no fault", Envelope("<ns:MoveItemsResponse xmlns:ns=\"urn:x\"/>"), false, ""},
    };
    for (const Case& c : cases) {
        try {
            ReplyCheck::ThrowSessionException(c.reply);
            // Reached only when nothing was thrown, so a case that should raise fails at this
            // point.
            EXPECT_FALSE(c.raises) << c.name;
        } catch (const EXMLDocError& e) {
            // The parser's error has its own handler, ahead of the general one, so a malformed
            // reply in the table cannot pass for the session's fault.
            ADD_FAILURE() << c.name << ": " << e.what();
        } catch (const Exception& e) {
            EXPECT_TRUE(c.raises) << c.name;
            EXPECT_EQ(e.Message(), c.message) << c.name;
        }
    }
}

TEST(ReplyCheck, MessageMarkerMustStandExactly78BytesBeforeTheEnd) {
    // The marker has 32 bytes, so 46 more after it put its start 78 bytes from the end. One byte
    // more or less there is a miss, whatever comes before the marker, and a reply of 77 bytes is
    // too short to hold that position.
    const std::string marker = "AsynchronousServerMessagePresent";
    struct Case {
        const char* name;
        std::string reply;
        bool found;
    };
    const Case cases[] = {
        {"followed by 46 bytes", marker + std::string(46, '-'), true},
        {"after other bytes, followed by 46", std::string(300, 'x') + marker + std::string(46, '-'), true},
        {"followed by 45 bytes", marker + std::string(45, '-'), false},
        {"followed by 47 bytes", marker + std::string(47, '-'), false},
        {"other case", "asynchronousServerMessagePresent" + std::string(46, '-'), false},
        {"77 bytes", std::string(77, 'A'), false},
        {"built by the test helper", WithMessageMarker(Envelope("")), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplyCheck::MayContainAsynchronousMessage(c.reply), c.found) << c.name;
}

TEST(ReplyCheck, AsynchronousMessageIsReadFromTheBody) {
    const auto message = ReplyCheck::ReadAsynchronousMessage(
        Envelope(AsynchronousMessage("Aviso del servidor", "El plan de mayo se ha recalculado")));
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(message->Title, "Aviso del servidor");
    EXPECT_EQ(message->Value, "El plan de mayo se ha recalculado");

    // A well-formed body without the message gives an empty result and not an exception.
    EXPECT_FALSE(ReplyCheck::ReadAsynchronousMessage(Envelope("<Other/>")).has_value());
    // Under the envelope, not under its body: not the server's message.
    EXPECT_FALSE(ReplyCheck::ReadAsynchronousMessage(
                     "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"e\">" + AsynchronousMessage("T", "V") + "</SOAP-ENV:Envelope>")
                     .has_value());
}

TEST(ReplyCheck, AReplyThatIsNotXmlRaisesTheParsersError) {
    // The first reply would pass the quick byte check, which takes the bare marker for a possible
    // fault, yet it is an unclosed element. Whoever parses after that check must therefore expect
    // EXMLDocError as well as the session's exception. An empty reply raises it too.
    for (const std::string& reply : {std::string("<SOAP-ENV:Fault>"), std::string("no es XML"), std::string()}) {
        EXPECT_THROW(ReplyCheck::ThrowSessionException(reply), EXMLDocError) << reply;
        EXPECT_THROW(ReplyCheck::ReadAsynchronousMessage(reply), EXMLDocError) << reply;
    }
}
