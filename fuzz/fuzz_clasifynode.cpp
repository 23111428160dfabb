// Arbitrary PROPERTIES texts and edits to a classification node. The input is split at NUL
// bytes: the first piece is the node's text, then pairs of key and value, each pair one edit.
// After every edit the text is rebuilt with CR LF after each line; a key free of "=" and line
// ends reads back the non-empty value written, and rewriting the same pair changes nothing.
// The family accessors and the node check answer without failing. The first four bytes also
// go through the long form of the allowed classes.
// Seeds: fuzz/corpus/clasifynode, texts written by the node itself.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Clasifynode.h"
#include "Fuzzsupport.h"
#include "Messagesmgr.h"

namespace {

bool Plain(const std::string& text, bool allowEquals) {
    for (char c : text)
        if (c == '\r' || c == '\n' || (!allowEquals && c == '=')) return false;
    return true;
}

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> pieces = fuzzsupport::SplitAtNul(data, size);

    if (size >= 4) {
        int32_t value;
        std::memcpy(&value, data, sizeof value);
        TClassSet classes;
        LongToClassSet(classes, value);
        Check(ClassSetToLong(classes) == static_cast<int32_t>(static_cast<uint32_t>(value) & 0x7FFFFFFEu));
    }

    TClasifyNode node;
    node.SetProperties(pieces[0]);
    for (size_t i = 1; i + 1 < pieces.size(); i += 2) {
        const std::string& key = pieces[i];
        const std::string& value = pieces[i + 1];
        node.SetPropertyValue(key, value);
        const std::string text = node.GetProperties();
        Check(text.empty() || (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0));
        // An empty value removes only the first matching line: a later duplicate may answer.
        if (!value.empty() && Plain(key, false) && Plain(value, true)) {
            Check(node.GetPropertyValue(key) == value);
            node.SetPropertyValue(key, value);
            Check(node.GetProperties() == text);
        }
    }
    node.GetIsComplex();
    node.GetNumerator();
    node.GetDenominator();
    node.AutoControl();
    if (MessagesMgr) MessagesMgr->PopMessages();
    return 0;
}
