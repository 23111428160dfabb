// The client services' wire contract: registered before the program's entry runs, with its
// namespace and the SOAP action of each operation, and each operation's parameters and result.
#include <gtest/gtest.h>

#include <type_traits>

#include "Iclientservices.h"

// Pins the client services' contract from three sides. The first test reads the process-wide
// registry, which it never fills itself, so it passes only if registration ran during static
// initialisation. The static_asserts compare the type and its operations while compiling, so a
// changed signature stops the build instead of failing a test. The last test builds its own
// registry to check the lookup rules without touching the shared one.
TEST(ClientServices, RegisteredWithItsNamespaceAndActionsBeforeMain) {
    ASSERT_TRUE(InvRegistry().IsRegistered(typeid(IClientServices)));
    EXPECT_EQ(InvRegistry().GetNamespace(typeid(IClientServices)), "urn:ClientServices-IClientServices");
    EXPECT_EQ(InvRegistry().GetEncoding(typeid(IClientServices)), "");
    // The action is the namespace, '#' and the operation asked for, so these two answers differ
    // only after the '#'.
    EXPECT_EQ(InvRegistry().GetSOAPAction(typeid(IClientServices), "MoveItems"),
              "urn:ClientServices-IClientServices#MoveItems");
    EXPECT_EQ(InvRegistry().GetSOAPAction(typeid(IClientServices), "StartManagers"),
              "urn:ClientServices-IClientServices#StartManagers");
}

// The texts are compared by content, letter by letter, so even a change of case in a path or name
// fails here.
TEST(ClientServices, DeclaresItsIdentityAndEndpoints) {
    EXPECT_STREQ(IClientServices::GUID, "{7C4B3076-633D-4C60-C7DE-0B2925596648}");
    EXPECT_STREQ(kClientServicesWSDL, "http://localhost:1024/Tessaron.Tessaron/wsdl/IClientServices");
    EXPECT_STREQ(kClientServicesSOAP, "http://localhost:1024/Tessaron.Tessaron/soap/IClientServices");
    EXPECT_STREQ(kClientServicesService, "IClientServicesservice");
    EXPECT_STREQ(kClientServicesPort, "IClientServicesPort");
    static_assert(std::is_base_of_v<IInvokable, IClientServices>);
    // Abstract: callers can only hold it through an implementation or a proxy.
    static_assert(std::is_abstract_v<IClientServices>);
}

// Each operation: the session first, texts in (const) or in-out (by reference), integers in.
namespace {
using S = const std::string&;
using IO = std::string&;
using C = IClientServices;
// The whole member pointer type is compared: result, order, constness and integer width all count.
// Overloading one of these names also breaks the build, as decltype could no longer tell which one
// is meant.
static_assert(std::is_same_v<decltype(&C::StartManagers), bool (C::*)(S, IO)>);
static_assert(std::is_same_v<decltype(&C::LoadSchedules), int16_t (C::*)(S, IO)>);
// All three texts are const, so the int16_t is all that comes back to the caller.
static_assert(std::is_same_v<decltype(&C::SaveSchedules), int16_t (C::*)(S, S, S)>);
static_assert(std::is_same_v<decltype(&C::CreatePlann), bool (C::*)(S, IO)>);
static_assert(std::is_same_v<decltype(&C::LoadPlann), bool (C::*)(S, int32_t, IO)>);
static_assert(std::is_same_v<decltype(&C::LoadPlannReal), int32_t (C::*)(S, IO)>);
static_assert(std::is_same_v<decltype(&C::AsynchroPlanify), int32_t (C::*)(S, IO)>);
static_assert(std::is_same_v<decltype(&C::PlanifyObject), bool (C::*)(S, IO, IO)>);
static_assert(std::is_same_v<decltype(&C::ReplanifyObject), bool (C::*)(S, IO, IO)>);
static_assert(std::is_same_v<decltype(&C::AddIncidence), bool (C::*)(S, int32_t, S, IO)>);
static_assert(std::is_same_v<decltype(&C::AddIncidencePlann), bool (C::*)(S, IO, IO)>);
static_assert(std::is_same_v<decltype(&C::DelBoxPlann), bool (C::*)(S, IO, IO)>);
static_assert(std::is_same_v<decltype(&C::DelIncidence), bool (C::*)(S, IO, IO)>);
static_assert(std::is_same_v<decltype(&C::AssignTask), bool (C::*)(S, IO, IO)>);
static_assert(std::is_same_v<decltype(&C::MoveItems), bool (C::*)(S, IO, IO)>);
static_assert(std::is_same_v<decltype(&C::GetGantt), bool (C::*)(S, IO, IO)>);
static_assert(std::is_same_v<decltype(&C::ActualizeReferences), bool (C::*)(S, IO, IO)>);
static_assert(std::is_same_v<decltype(&C::AddMovement), bool (C::*)(S, IO, IO)>);
static_assert(std::is_same_v<decltype(&C::RestartControlPresence), bool (C::*)(S)>);
static_assert(std::is_same_v<decltype(&C::ConfirmaPresencia), bool (C::*)(S, IO, IO)>);
} // namespace

// An interface not yet registered answers false or an empty text.
TEST(InvokableRegistry, AnswersByInterfaceAndReplacesTheOperationName) {
    struct IOther : IInvokable {};
    struct INoAction : IInvokable {};
    TInvokableClassRegistry registry;
    EXPECT_FALSE(registry.IsRegistered(typeid(IOther)));
    EXPECT_EQ(registry.GetNamespace(typeid(IOther)), "");
    EXPECT_EQ(registry.GetSOAPAction(typeid(IOther), "Run"), "");

    registry.RegisterInterface(typeid(IOther), "urn:Other", "literal");
    // The pattern holds the placeholder twice to show that each occurrence is replaced: "Run"
    // gives "Run/urn:Other#Run".
    registry.RegisterDefaultSOAPAction(typeid(IOther), "%operationName%/urn:Other#%operationName%");
    registry.RegisterInterface(typeid(INoAction), "urn:NoAction", "");
    EXPECT_EQ(registry.GetEncoding(typeid(IOther)), "literal");
    EXPECT_EQ(registry.GetSOAPAction(typeid(IOther), "Run"), "Run/urn:Other#Run");
    // No pattern was registered here, so the action is built from the namespace, '#' and the
    // operation.
    EXPECT_EQ(registry.GetSOAPAction(typeid(INoAction), "Run"), "urn:NoAction#Run");
    // Registering again keeps the action pattern.
    registry.RegisterInterface(typeid(IOther), "urn:Other2", "");
    // The namespace is now urn:Other2, yet the action still says urn:Other, as that text belongs
    // to the pattern.
    EXPECT_EQ(registry.GetSOAPAction(typeid(IOther), "Go"), "Go/urn:Other#Go");
    EXPECT_EQ(registry.GetNamespace(typeid(IOther)), "urn:Other2");
}
