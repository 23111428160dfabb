// Arbitrary bytes as a server reply: to each check alone and to the session's reply hook. A
// check may raise only the session fault (Exception) or the XML parser's error; nothing may
// leave the hook.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "Connectionmgrc.h"
#include "Fuzzsupport.h"
#include "Replycheck.h"
#include "Sysutils.h"
#include "Xmldoc.h"

namespace {

// Stops inside an open Body, so a reply built on it is well-formed only once kEnd is appended.
const std::string kEnvelope =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
    "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><SOAP-ENV:Body>";
const std::string kEnd = "</SOAP-ENV:Body></SOAP-ENV:Envelope>";

// The marker goes after the closing Envelope tag; being an XML comment, it leaves the document
// well-formed there.
std::string WithMarker(const std::string& reply) {
    return reply + "<!--AsynchronousServerMessagePresent" + std::string(43, ' ') + "-->";
}

// Swallows just the two error types a check may raise; anything else leaves the target and ends
// the run as a crash.
template <class Check> void Guarded(Check check) {
    try {
        check();
    } catch (const EXMLDocError&) {
    } catch (const Exception&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    WriteSeedsAndExit([] {
        // The seeds pair body and marker differently: a fault without marker, a message with it, a
        // fault with it, and a plain response with neither. The two faults also differ in how
        // detail declares its namespace and holds its text.
        return std::vector<std::string>{
            kEnvelope + "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><SOAP-ENV:faultstring>Sesión "
                        "caducada</SOAP-ENV:faultstring><NS1:detail xmlns:NS1=\"urn:EQuorinSession\" "
                        "xsi:type=\"NS1:EQuorinSession\"><message>La sesión ha caducado</message></NS1:detail>"
                        "</SOAP-ENV:Fault>" +
                kEnd,
            WithMarker(kEnvelope +
                       "<SOAP-ENV:AsynchronousServerMessage Title=\"Aviso\" Value=\"Plan recalculado\"/>" + kEnd),
            WithMarker(kEnvelope + "<SOAP-ENV:Fault><detail xmlns=\"urn:EQuorinSession\" "
                                   "xsi:type=\"NS1:EQuorinSession\">Fuera</detail></SOAP-ENV:Fault>" +
                       kEnd),
            kEnvelope + "<ns:MoveItemsResponse xmlns:ns=\"urn:ClientServices-IClientServices\"/>" + kEnd,
        };
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string reply(reinterpret_cast<const char*>(data), size);
    // Called outside Guarded, so here an exception of whatever type counts as a failure.
    ReplyCheck::MayContainSessionException(reply);
    ReplyCheck::MayContainAsynchronousMessage(reply);
    Guarded([&] { ReplyCheck::ThrowSessionException(reply); });
    Guarded([&] { ReplyCheck::ReadAsynchronousMessage(reply); });

    // Built on the first input and reused by the later ones, so state the hook leaves in it
    // carries over between inputs.
    static TConnectionMgrC* session = [] {
        auto* made = new TConnectionMgrC();
        if (!made->InitConnection()) std::abort();
        return made;
    }();
    std::stringstream stream(reply);
    try {
        session->vAfterExecuteCall("GetGantt", stream);
    } catch (...) {
        // Stricter than Guarded: even Exception and EXMLDocError abort here, since the hook must
        // handle them itself.
        std::abort();
    }
    return 0;
}
