// The service interfaces of the multi-client edition: the application server's session, object
// and client services. This edition runs every operation in process and never calls a server:
// the interfaces are declared (the client services with their wire contract) and the session
// manager hands out empty pointers to them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Invokeregistry.h"

// The server's session service (no operation is used by this edition).
class ISessionService : public IInvokable {};
using ISessionServicePtr = std::shared_ptr<ISessionService>;

// The server's object service (no operation is used by this edition).
class IBasicObjectService : public IInvokable {};
using IBasicObjectServicePtr = std::shared_ptr<IBasicObjectService>;

// Object and plan operations the client would delegate to the server. Every operation takes the
// session identifier first; a text passed by reference is an in-out parameter the server may
// replace; XML payloads travel as texts.
class IClientServices : public IInvokable {
public:
    static constexpr const char* GUID = "{7C4B3076-633D-4C60-C7DE-0B2925596648}";

    virtual bool StartManagers(const std::string& a_Session, std::string& sErrors) = 0;
    virtual int16_t LoadSchedules(const std::string& a_Session, std::string& sXMLData) = 0;
    virtual int16_t SaveSchedules(const std::string& a_Session, const std::string& sSeqSchedules,
                                  const std::string& sSchedules) = 0;
    virtual bool CreatePlann(const std::string& a_Session, std::string& a_sXML) = 0;
    virtual bool LoadPlann(const std::string& a_Session, int32_t idObject, std::string& a_sXML) = 0;
    virtual int32_t LoadPlannReal(const std::string& a_Session, std::string& a_sXML) = 0;
    virtual int32_t AsynchroPlanify(const std::string& a_Session, std::string& a_sXML) = 0;
    virtual bool PlanifyObject(const std::string& a_Session, std::string& a_sXML, std::string& sErrors) = 0;
    virtual bool ReplanifyObject(const std::string& a_Session, std::string& a_sXML, std::string& sErrors) = 0;
    virtual bool AddIncidence(const std::string& a_Session, int32_t idObject, const std::string& sIncidence,
                              std::string& sWorker) = 0;
    virtual bool AddIncidencePlann(const std::string& a_Session, std::string& aXMLData, std::string& sErrors) = 0;
    virtual bool DelBoxPlann(const std::string& a_Session, std::string& aXMLData, std::string& sErrors) = 0;
    virtual bool DelIncidence(const std::string& a_Session, std::string& aXMLData, std::string& sErrors) = 0;
    virtual bool AssignTask(const std::string& a_Session, std::string& aXMLData, std::string& sErrors) = 0;
    virtual bool MoveItems(const std::string& a_Session, std::string& aXMLData, std::string& sErrors) = 0;
    virtual bool GetGantt(const std::string& a_Session, std::string& aXMLData, std::string& sErrors) = 0;
    virtual bool ActualizeReferences(const std::string& a_Session, std::string& aXMLData, std::string& sErrors) = 0;
    virtual bool AddMovement(const std::string& a_Session, std::string& aXMLData, std::string& sErrors) = 0;
    virtual bool RestartControlPresence(const std::string& a_Session) = 0;
    virtual bool ConfirmaPresencia(const std::string& a_Session, std::string& aXMLData, std::string& sErrors) = 0;
};
using IClientServicesPtr = std::shared_ptr<IClientServices>;

// The application server's default address (also the default of the connection settings).
// Defined in the unit, not inline: the session manager's use of it links the unit, and with it
// the interface's registration, into every program of the client library.
extern const char kDefaultServerAddress[];

// The wire names of the client services.
inline constexpr const char* kClientServicesNamespace = "urn:ClientServices-IClientServices";
inline constexpr const char* kClientServicesEncoding = "";
inline constexpr const char* kClientServicesSOAPAction = "urn:ClientServices-IClientServices#%operationName%";
inline constexpr const char* kClientServicesService = "IClientServicesservice";
inline constexpr const char* kClientServicesPort = "IClientServicesPort";
// Where the default server publishes them.
extern const char kClientServicesWSDL[];
extern const char kClientServicesSOAP[];
