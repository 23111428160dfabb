#include "Xmldoc.h"

#include "Encoding.h"
#include "Sysutils.h"

#include <algorithm>
#include <cctype>
#include <string_view>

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

// Collects the markup, writing every carriage return as a character reference: a reader turns a
// CR LF of element text into LF, but gives back a referenced CR as it was. (Attribute values
// arrive with their CR referenced already; the documents of the system hold no CDATA, comments
// or instructions that carry one.)
class TMarkupWriter : public pugi::xml_writer {
public:
    std::string Text;
    void write(const void* data, size_t size) override {
        const char* bytes = static_cast<const char*>(data);
        size_t start = 0;
        for (size_t i = 0; i < size; ++i) {
            if (bytes[i] != '\r') continue;
            Text.append(bytes + start, i - start);
            Text += "&#13;";
            start = i + 1;
        }
        Text.append(bytes + start, size - start);
    }
};

std::string Print(const pugi::xml_node& node, unsigned int flags) {
    TMarkupWriter writer;
    node.print(writer, "  ", flags, pugi::encoding_utf8);
    return std::move(writer.Text);
}

} // namespace

TXMLDocumentPtr CreateXMLDocument() {
    auto doc = std::make_shared<pugi::xml_document>();
    AddDeclaration(*doc);
    return doc;
}

namespace {

// What went wrong, in the user's language.
std::string FaultText(pugi::xml_parse_status status) {
    switch (status) {
    case pugi::status_file_not_found:
    case pugi::status_io_error:
        return "no se pudo leer";
    case pugi::status_out_of_memory:
        return "no hay memoria suficiente";
    case pugi::status_unrecognized_tag:
        return "etiqueta no reconocida";
    case pugi::status_bad_pi:
    case pugi::status_bad_comment:
    case pugi::status_bad_cdata:
    case pugi::status_bad_doctype:
        return "declaración, comentario o sección mal formados";
    case pugi::status_bad_pcdata:
        return "texto mal formado";
    case pugi::status_bad_start_element:
        return "etiqueta de apertura mal formada";
    case pugi::status_bad_attribute:
        return "atributo mal formado";
    case pugi::status_bad_end_element:
        return "etiqueta de cierre mal formada";
    case pugi::status_end_element_mismatch:
        return "la etiqueta de cierre no corresponde a la abierta, o falta";
    case pugi::status_append_invalid_root:
    case pugi::status_no_document_element:
        return "no hay ningún elemento raíz";
    default:
        return "error de sintaxis";
    }
}

// Where the text refers to the character NUL ("&#0;", "&#x0;", with any number of zeros), which
// XML does not admit and which would end there the value that holds it, all it holds after going
// unread; npos when it does not. References in comments, CDATA sections and instructions are no
// references, and are passed over.
size_t NulReference(const std::string& text) {
    size_t at = 0;
    // Passes over the construct that opens at `at`, when it is one of those.
    const auto passOver = [&](std::string_view open, std::string_view close) {
        if (text.compare(at, open.size(), open) != 0) return false;
        const size_t end = text.find(close, at + open.size());
        at = end == std::string::npos ? text.size() : end + close.size();
        return true;
    };
    while ((at = text.find_first_of("<&", at)) != std::string::npos) {
        if (text[at] == '<') {
            if (!passOver("<!--", "-->") && !passOver("<![CDATA[", "]]>") && !passOver("<?", "?>")) ++at;
            continue;
        }
        size_t i = at + 1;
        if (i < text.size() && text[i] == '#') {
            ++i;
            if (i < text.size() && text[i] == 'x') ++i;
            const size_t digits = i;
            while (i < text.size() && text[i] == '0')
                ++i;
            if (i > digits && i < text.size() && text[i] == ';') return at;
        }
        ++at;
    }
    return std::string::npos;
}

} // namespace

std::string XMLFaultPosition(const std::string& text, ptrdiff_t offset) {
    const size_t at = offset < 0 ? 0 : std::min(static_cast<size_t>(offset), text.size());
    size_t line = 1, column = 1;
    for (size_t i = 0; i < at; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            ++column;
        }
    }
    return "línea " + std::to_string(line) + ", columna " + std::to_string(column) + ", posición " +
           std::to_string(at);
}

bool TryLoadXMLText(pugi::xml_document& doc, const std::string& text, std::string* error) {
    std::string fault;
    ptrdiff_t at = 0;
    if (const size_t nul = NulReference(text); nul != std::string::npos) {
        fault = "referencia al carácter nulo";
        at = static_cast<ptrdiff_t>(nul);
    } else if (const pugi::xml_parse_result result =
                   doc.load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_utf8);
               !result) {
        fault = FaultText(result.status);
        at = result.offset;
    }
    if (!fault.empty()) {
        if (error) *error = "El texto XML no es válido: " + fault + " (" + XMLFaultPosition(text, at) + ")";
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

pugi::xml_node FindElement(const pugi::xml_node& parent, const std::string& name) {
    for (pugi::xml_node child = FirstElement(parent); child; child = NextElement(child))
        if (SameText(child.name(), name)) return child;
    return pugi::xml_node();
}
