// The checks every reply of the application server goes through, over the reply's bytes: a
// session fault the server reports (raised as an exception) and an asynchronous message it
// appends to a reply (shown to the user).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ReplyCheck {

// A reply shorter than 2000 bytes whose first 500 bytes hold "<SOAP-ENV:Fault>" before any
// zero byte.
bool MayContainSessionException(std::string_view reply);

// Raises Exception with the server's text when the reply is the session fault (its detail in
// the namespace "urn:EQuorinSession" with xsi:type "NS1:EQuorinSession"): the text of the
// detail's first child, else the fault string, else empty. Any other reply: returns. A reply
// that is not XML raises EXMLDocError.
void ThrowSessionException(std::string_view reply);

// The marker "AsynchronousServerMessagePresent" stands exactly 78 bytes before the reply's end.
bool MayContainAsynchronousMessage(std::string_view reply);

struct TAsynchronousMessage {
    std::string Title;
    std::string Value;
};
// The message the reply carries, when it carries one. A reply that is not XML raises
// EXMLDocError.
std::optional<TAsynchronousMessage> ReadAsynchronousMessage(std::string_view reply);

} // namespace ReplyCheck
