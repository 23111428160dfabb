/*
 * Defines the default server's addresses and, while the program loads, enters the client services
 * interface and its SOAP action in the invocation registry.
 */
#include "Iclientservices.h"

#include <typeinfo>

// A macro because the addresses below join it to their paths as adjacent string literals.
#define VARDEX_DEFAULT_SERVER "http://localhost:1024/Tessaron.Tessaron"

const char kDefaultServerAddress[] = VARDEX_DEFAULT_SERVER;
const char kClientServicesWSDL[] = VARDEX_DEFAULT_SERVER "/wsdl/IClientServices";
const char kClientServicesSOAP[] = VARDEX_DEFAULT_SERVER "/soap/IClientServices";

namespace {
// Registered while the program is loaded, before its entry runs.
const bool kRegistered = [] {
    InvRegistry().RegisterInterface(typeid(IClientServices), kClientServicesNamespace, kClientServicesEncoding);
    InvRegistry().RegisterDefaultSOAPAction(typeid(IClientServices), kClientServicesSOAPAction);
    return true;
}();
} // namespace
