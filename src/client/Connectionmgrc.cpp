/*
 * Holds the state of the user's session and checks server replies for session faults and messages.
 * Opening a session contacts no server: it sets a flag and a fixed identifier, which GlobalMgr
 * also receives. Each checking step reads the whole reply into a string and leaves its
 * interpretation to ReplyCheck. The shared instance lives in ConnectionMgrC between Instance and
 * Destroy.
 */
#include "Connectionmgrc.h"

#include "Globalmgr.h"
#include "Messagesmgr.h"
#include "Replycheck.h"
#include "Sessionui.h"
#include "Sysutils.h"
#include "Translate.h"

TConnectionMgrC* ConnectionMgrC = nullptr;

namespace {

const std::string kLocalSession = "VERSION_LOCAL";
constexpr unsigned kOkOnly = 0; // MB_OK

// The whole reply, read from its start whatever position the stream was left at.
std::string ReadReply(std::istream& reply) {
    // Failure flags from earlier reads would make the seek fail, so they are cleared first.
    reply.clear();
    reply.seekg(0, std::ios::end);
    const std::streamoff size = reply.tellg();
    // The size is -1 when the position cannot be read and 0 for an empty reply; both give an empty
    // string.
    if (size <= 0) {
        reply.clear();
        return {};
    }
    std::string bytes(static_cast<size_t>(size), '\0');
    reply.seekg(0, std::ios::beg);
    reply.read(bytes.data(), size);
    // Fewer bytes than measured may arrive, so the string is cut to what was really read. A short
    // read also sets the stream's failure flags, which the next line clears for the following
    // step.
    bytes.resize(static_cast<size_t>(reply.gcount()));
    reply.clear();
    return bytes;
}

} // namespace

TConnectionMgrC::TConnectionMgrC() : m_ServerAddress(kDefaultServerAddress) {}

TConnectionMgrC::~TConnectionMgrC() {
    m_bConnected = false;
    DeleteSessionService();
    m_SessionService.reset();
    m_ObjectService.reset();
    m_ClientService.reset();
}

TConnectionMgrC* TConnectionMgrC::Instance() {
    if (!ConnectionMgrC) ConnectionMgrC = new TConnectionMgrC();
    return ConnectionMgrC;
}

void TConnectionMgrC::Destroy() {
    // Deleting null does nothing, so this can be called twice. A later Instance starts afresh,
    // with no open session and no server password.
    delete ConnectionMgrC;
    ConnectionMgrC = nullptr;
}

bool TConnectionMgrC::InitConnection() {
    try {
        TSessionCursor cursor(SessionCursor::HourGlass);
        m_bConnected = true;
        m_SessionID = kLocalSession;
        GlobalMgr->SetSessionID(m_SessionID);
        return true;
    } catch (const Exception&) {
        MessagesMgr->PushMessage("ERR - " + Transport::Translate("Excepción al iniciar la sesión.") + "\r\n" +
                                 Transport::Translate("Posiblemente no fue posible conectarse al servidor."));
        return false;
    }
}

void TConnectionMgrC::CloseSession() {
    // Closing also switches off the reply check, since vAfterExecuteCall returns at once while the
    // flag is false.
    m_bConnected = false;
}

void TConnectionMgrC::vAfterExecuteCall(const std::string& /*methodName*/, std::istream& reply) {
    try {
        if (!m_bConnected) return;
        reply.clear();
        reply.seekg(0, std::ios::end);
        // An empty reply ends the check: the exception lands in the catch below and neither of the
        // next steps runs.
        if (reply.tellg() <= 0) throw Exception("Error");
        // The fault is tested before the message, so a reply that raises one shows no message box.
        if (MayContainSessionException(reply)) ThrowSessionException(reply);
        if (MayContainAsynchronousMessage(reply)) ShowAsynchronousMessage(reply);
    } catch (...) {
        // The reply hook drops what it raises: how a SOAP layer learns of the session fault is
        // its own to decide (it may call the steps itself).
    }
}

bool TConnectionMgrC::MayContainSessionException(std::istream& reply) {
    return ReplyCheck::MayContainSessionException(ReadReply(reply));
}

void TConnectionMgrC::ThrowSessionException(std::istream& reply) {
    ReplyCheck::ThrowSessionException(ReadReply(reply));
}

bool TConnectionMgrC::MayContainAsynchronousMessage(std::istream& reply) {
    return ReplyCheck::MayContainAsynchronousMessage(ReadReply(reply));
}

void TConnectionMgrC::ShowAsynchronousMessage(std::istream& reply) {
    // No box appears when ReplyCheck finds no message to read.
    if (const auto message = ReplyCheck::ReadAsynchronousMessage(ReadReply(reply)))
        SessionMessageBox(message->Value, message->Title, kOkOnly);
}
