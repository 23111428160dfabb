#include "Xmldoc.h"

#include "Encoding.h"
#include "Sysutils.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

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

// What a character reference stands for, as the parser reads it.
enum class TReference {
    None,   // no reference ("&#;", "&#X41;", "&#12a;"): the parser keeps it as it is written
    Sound,  // a character XML can hold
    Nul,    // the character NUL, which would end there, unsaid, the value that holds it
    NoChar, // no character at all: a surrogate, or past U+10FFFF (the parser, keeping 32 bits of
            // the number, would read another character or NUL in its place)
};

// Reads the reference that opens at `s` (an '&' of a zero-ended value) as the parser does:
// "&#" then decimal digits, or "&#x" then hexadecimal ones (of either case), then ';'; any number
// of leading zeros and of digits.
TReference ReadReference(const char* s) {
    if (s[1] != '#') return TReference::None;
    const bool hex = s[2] == 'x';
    const uint32_t base = hex ? 16 : 10;
    const char* p = s + (hex ? 3 : 2);
    uint32_t value = 0;
    bool beyond = false, digits = false;
    for (;; ++p) {
        uint32_t digit;
        const char lower = static_cast<char>(*p | ' ');
        if (*p >= '0' && *p <= '9')
            digit = static_cast<uint32_t>(*p - '0');
        else if (hex && lower >= 'a' && lower <= 'f')
            digit = static_cast<uint32_t>(lower - 'a' + 10);
        else
            break;
        digits = true;
        if (!beyond) { // the value stays below 0x10FFFF * 16 + 16 here
            value = value * base + digit;
            beyond = value > 0x10FFFF;
        }
    }
    if (!digits || *p != ';') return TReference::None;
    if (beyond || (value >= 0xD800 && value <= 0xDFFF)) return TReference::NoChar;
    return value == 0 ? TReference::Nul : TReference::Sound;
}

struct TReferenceFault {
    size_t At = std::string::npos; // byte offset in the text; npos when there is none
    const char* Fault = nullptr;
};

// The first character reference of the text that XML does not admit: to NUL, or to no character.
// The references are those the parser itself reads: the text is parsed once with no reference
// decoded (every value left as written, in place on a copy so that a value's place in the copy is
// its place in the text), and each attribute value and text is looked over. Comments, CDATA
// sections and instructions hold no references. A text that cannot be parsed gives none: the
// parsing proper tells its fault.
TReferenceFault BadReference(const std::string& text) {
    if (text.find("&#") == std::string::npos) return {};
    std::string copy = text;
    pugi::xml_document raw;
    if (!raw.load_buffer_inplace(copy.data(), copy.size(), kParseOptions & ~pugi::parse_escapes,
                                 pugi::encoding_utf8))
        return {};
    const char* const first = copy.data();
    const char* const last = first + copy.size();
    TReferenceFault found;
    // Looks over one value. The parser may have shortened it where it stands (a line end CR LF
    // becomes LF), but it takes no '&' away: the n-th '&' of the value is the n-th '&' of the text
    // from the value's start.
    const auto look = [&](const char* value) {
        if (value < first || value >= last) return false;
        size_t ampersands = 0;
        for (const char* s = std::strchr(value, '&'); s; s = std::strchr(s + 1, '&'), ++ampersands) {
            const TReference ref = ReadReference(s);
            if (ref != TReference::Nul && ref != TReference::NoChar) continue;
            found.At = text.find('&', static_cast<size_t>(value - first));
            for (size_t n = 0; n < ampersands; ++n)
                found.At = text.find('&', found.At + 1);
            found.Fault = ref == TReference::Nul ? "referencia al carácter nulo"
                                                 : "referencia a un carácter que no existe";
            return true;
        }
        return false;
    };
    // Every node in the order of the text, the attributes of an element before what it holds.
    for (pugi::xml_node node = raw.first_child(); node;) {
        for (pugi::xml_attribute attribute : node.attributes())
            if (look(attribute.value())) return found;
        if (node.type() == pugi::node_pcdata && look(node.value())) return found;
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && !node.next_sibling())
            node = node.parent();
        if (node) node = node.next_sibling();
    }
    return {};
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
    if (const TReferenceFault bad = BadReference(text); bad.Fault) {
        fault = bad.Fault;
        at = static_cast<ptrdiff_t>(bad.At);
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
