#include "Xmldoc.h"

#include "Encoding.h"

#include <cctype>
#include <sstream>

namespace {

constexpr unsigned int kParseOptions =
    pugi::parse_default | pugi::parse_declaration | pugi::parse_comments | pugi::parse_ws_pcdata_single;

void AddDeclaration(pugi::xml_document& doc) {
    pugi::xml_node decl = doc.prepend_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    decl.append_attribute("standalone") = "no";
}

bool HasDeclaration(const pugi::xml_document& doc) {
    for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_declaration) return true;
    return false;
}

std::string Print(const pugi::xml_node& node, unsigned int flags) {
    std::ostringstream out;
    node.print(out, "  ", flags, pugi::encoding_utf8);
    return out.str();
}

} // namespace

TXMLDocumentPtr CreateXMLDocument() {
    auto doc = std::make_shared<pugi::xml_document>();
    AddDeclaration(*doc);
    return doc;
}

bool TryLoadXMLText(pugi::xml_document& doc, const std::string& text, std::string* error) {
    pugi::xml_parse_result result =
        doc.load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_utf8);
    if (!result) {
        if (error)
            *error = "El texto XML no es válido: " + std::string(result.description()) + " (posición " +
                     std::to_string(result.offset) + ")";
        doc.reset();
        AddDeclaration(doc);
        return false;
    }
    if (!HasDeclaration(doc)) AddDeclaration(doc);
    return true;
}

void LoadXMLText(pugi::xml_document& doc, const std::string& text) {
    std::string error;
    if (!TryLoadXMLText(doc, text, &error)) throw EXMLDocError(error);
}

void LoadXMLFile(pugi::xml_document& doc, const std::string& path) {
    std::string text = ReadTextFile(path);
    std::string error;
    if (!TryLoadXMLText(doc, text, &error)) throw EXMLDocError(error + " en el fichero \"" + path + "\"");
}

std::string XMLToString(const pugi::xml_node& node) {
    return Print(node, pugi::format_raw);
}

std::string XMLToIndentedString(const pugi::xml_node& node) {
    return Print(node, pugi::format_indent);
}

void SaveXMLFile(const pugi::xml_document& doc, const std::string& path, bool ownerOnly) {
    WriteFileAtomic(path, XMLToIndentedString(doc), ownerOnly);
}

bool IsValidXMLName(const std::string& name) {
    if (name.empty() || !IsValidUtf8(name)) return false;
    auto startChar = [](unsigned char c) { return std::isalpha(c) || c == '_' || c == ':' || c >= 0x80; };
    auto nameChar = [&](unsigned char c) { return startChar(c) || std::isdigit(c) || c == '-' || c == '.'; };
    if (!startChar(static_cast<unsigned char>(name[0]))) return false;
    for (unsigned char c : name)
        if (!nameChar(c)) return false;
    return true;
}

std::string GetAttributeText(const pugi::xml_node& node, const std::string& name) {
    return node.attribute(name.c_str()).value();
}

bool HasAttribute(const pugi::xml_node& node, const std::string& name) {
    return !node.attribute(name.c_str()).empty();
}

pugi::xml_node FirstElement(const pugi::xml_node& node) {
    for (pugi::xml_node n = node.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element) return n;
    return pugi::xml_node();
}

pugi::xml_node NextElement(const pugi::xml_node& node) {
    for (pugi::xml_node n = node.next_sibling(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element) return n;
    return pugi::xml_node();
}
