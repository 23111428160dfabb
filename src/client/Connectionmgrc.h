// The user's session with the system. In this edition the whole model runs in the program's own
// process: opening a session marks it open under the name "VERSION_LOCAL", and the service
// interfaces of the multi-client edition are empty. The manager also carries the checks that
// edition applies to every reply of the application server.
#pragma once

#include <istream>
#include <string>
#include <utility>

#include "Iclientservices.h"

class TConnectionMgrC {
public:
    TConnectionMgrC();
    ~TConnectionMgrC();
    TConnectionMgrC(const TConnectionMgrC&) = delete;
    TConnectionMgrC& operator=(const TConnectionMgrC&) = delete;

    // The one instance, kept in ConnectionMgrC: made when there is none.
    static TConnectionMgrC* Instance();
    // Deletes the instance (when there is one) and empties ConnectionMgrC.
    static void Destroy();

    bool IsConnected() const { return m_bConnected; }
    // The connected flag; opens nothing.
    bool CreateSession() const { return m_bConnected; }
    // Opens the session (again, when it is open): true, or false with the failure pushed onto
    // the messages.
    bool InitConnection();
    // Marks the session closed; its identifier stays.
    void CloseSession();

    std::string GetSessionID() const { return m_SessionID; }
    std::string GetServerAddress() const { return m_ServerAddress; }
    // The password of the connection to the server ("Conexión HTTP" of the client settings), as
    // typed there: kept in memory for this run only, never stored, and apart from the log-in's.
    void SetServerPassWord(std::string password) { m_ServerPassWord = std::move(password); }
    const std::string& GetServerPassWord() const { return m_ServerPassWord; }

    ISessionServicePtr GetSessionService() { return m_SessionService; }
    IBasicObjectServicePtr GetBasicObjectService() { return m_ObjectService; }
    IClientServicesPtr GetClientService() { return m_ClientService; }
    void DeleteSessionService() {}
    void DeleteBasicObjectService() {}

    // The check of one server reply, for a SOAP layer to call after each call: nothing while
    // the session is closed; raises the server's session fault, shows the server's message.
    // No exception leaves it.
    void vAfterExecuteCall(const std::string& methodName, std::istream& reply);

    // The steps of the check. Each reads the reply from the position it needs, wherever the
    // stream stands.
    bool MayContainSessionException(std::istream& reply);
    void ThrowSessionException(std::istream& reply);
    bool MayContainAsynchronousMessage(std::istream& reply);
    // Shows the server's message in a box with a single OK button (its title as caption).
    void ShowAsynchronousMessage(std::istream& reply);

private:
    bool m_bConnected = false;
    std::string m_SessionID;
    std::string m_ServerAddress;
    std::string m_ServerPassWord;
    ISessionServicePtr m_SessionService;
    IBasicObjectServicePtr m_ObjectService;
    IClientServicesPtr m_ClientService;
};

extern TConnectionMgrC* ConnectionMgrC;
