/*
 * Looks in a server reply for a session fault and for an appended message. Each of the two has a
 * cheap test on the raw bytes and a reader that parses the whole reply as XML, so that the parse
 * can be kept for replies that pass the test. Passing the test proves nothing: the reader checks
 * the structure itself and returns without a result when it does not match.
 */
#include "Replycheck.h"

#include <algorithm>

#include "Sysutils.h"
#include "Xmldoc.h"

namespace ReplyCheck {

namespace {

constexpr size_t kFaultSizeLimit = 2000;
constexpr size_t kFaultSearched = 500;
constexpr std::string_view kFaultMarker = "<SOAP-ENV:Fault>";
constexpr std::string_view kMessageMarker = "AsynchronousServerMessagePresent";
// Counted from the end to the marker's first byte: the marker is 32 bytes long, so 46 more follow
// it.
constexpr size_t kMessageMarkerFromEnd = 78;
constexpr std::string_view kSessionNamespace = "urn:EQuorinSession";
constexpr std::string_view kSessionType = "NS1:EQuorinSession";

// The envelope's body: the document element's child "SOAP-ENV:Body" (names as written).
pugi::xml_node Body(const pugi::xml_document& doc) {
    return FirstElement(doc).child("SOAP-ENV:Body");
}

void Load(pugi::xml_document& doc, std::string_view reply) {
    LoadXMLText(doc, std::string(reply));
}

// The namespace URI the element's prefix (or the default namespace) stands for where it is.
std::string NamespaceOf(const pugi::xml_node& element) {
    const std::string name = element.name();
    const size_t colon = name.find(':');
    const std::string declaration = colon == std::string::npos ? "xmlns" : "xmlns:" + name.substr(0, colon);
    // Climbs from the element outwards, so the nearest declaration wins, as XML scoping asks. For
    // "NS1:detail" it looks for "xmlns:NS1", for a name without prefix "xmlns". The loop stops at
    // the document node, which is no element.
    for (pugi::xml_node node = element; node.type() == pugi::node_element; node = node.parent())
        if (pugi::xml_attribute attr = node.attribute(declaration.c_str())) return attr.value();
    return {};
}

std::string_view LocalName(const pugi::xml_node& element) {
    const std::string_view name = element.name();
    const size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Compares by namespace rather than by prefix, because a sender may bind any prefix to the same
// URI.
pugi::xml_node ChildNS(const pugi::xml_node& parent, std::string_view local, std::string_view nameSpace) {
    for (pugi::xml_node child = FirstElement(parent); child; child = NextElement(child))
        if (LocalName(child) == local && NamespaceOf(child) == nameSpace) return child;
    return {};
}

// A node's text: a text, comment or CDATA node's value, an element's text content (walked
// without recursion: a reply may nest deeply).
std::string TextOf(const pugi::xml_node& node) {
    if (node.type() != pugi::node_element) return node.value();
    std::string text;
    pugi::xml_node n = node.first_child();
    // Walks in document order: down into an element with children, else on to the next sibling,
    // climbing while there is none. For <a>x<b>y</b>z</a> it takes x, goes down to y, climbs to b,
    // takes z and is back at the start with "xyz". The climb must stop at `node`, or text after it
    // would be added.
    while (n) {
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) text += n.value();
        if (n.type() == pugi::node_element && n.first_child()) {
            n = n.first_child();
            continue;
        }
        while (n != node && !n.next_sibling()) n = n.parent();
        if (n == node) break;
        n = n.next_sibling();
    }
    return text;
}

} // namespace

bool MayContainSessionException(std::string_view reply) {
    if (reply.size() >= kFaultSizeLimit) return false;
    std::string_view head = reply.substr(0, std::min(reply.size(), kFaultSearched));
    // Without a zero byte find gives npos and substr keeps the whole head.
    head = head.substr(0, head.find('\0'));
    return head.find(kFaultMarker) != std::string_view::npos;
}

void ThrowSessionException(std::string_view reply) {
    pugi::xml_document doc;
    Load(doc, reply);
    const pugi::xml_node fault = Body(doc).child("SOAP-ENV:Fault");
    const pugi::xml_node detail = ChildNS(fault, "detail", kSessionNamespace);
    // A fault of another kind has no such detail or another type and returns quietly, leaving it
    // to the caller.
    if (!detail) return;
    const pugi::xml_attribute type = detail.attribute("xsi:type");
    if (!type || std::string_view(type.value()) != kSessionType) return;
    std::string message;
    if (const pugi::xml_node faultString = fault.child("SOAP-ENV:faultstring")) message = TextOf(faultString);
    // Any first child replaces the fault string, even one whose text is empty.
    if (const pugi::xml_node first = detail.first_child()) message = TextOf(first);
    throw Exception(message);
}

bool MayContainAsynchronousMessage(std::string_view reply) {
    // The subtraction below is unsigned: on a shorter reply it would wrap and substr would throw.
    if (reply.size() < kMessageMarkerFromEnd) return false;
    return reply.substr(reply.size() - kMessageMarkerFromEnd, kMessageMarker.size()) == kMessageMarker;
}

std::optional<TAsynchronousMessage> ReadAsynchronousMessage(std::string_view reply) {
    pugi::xml_document doc;
    Load(doc, reply);
    const pugi::xml_node message = Body(doc).child("SOAP-ENV:AsynchronousServerMessage");
    // In pugixml, child() on a missing node gives a missing node, so this one test also covers a
    // reply without a body.
    if (!message) return std::nullopt;
    return TAsynchronousMessage{GetAttributeText(message, "Title"), GetAttributeText(message, "Value")};
}

} // namespace ReplyCheck
