// XML documents of the system: one factory and a few helpers over pugixml.
//
// Every reader and writer of XML makes its documents with CreateXMLDocument, so that they all
// carry the declaration version "1.0", encoding "UTF-8", standalone "no". An attribute that is
// absent reads as empty (pugixml gives an empty value for a missing attribute).
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include <pugixml.hpp>

#include "Sysutils.h"

using TXMLDocument = pugi::xml_document;
// A document is held through a shared handle and freed with the last one.
using TXMLDocumentPtr = std::shared_ptr<pugi::xml_document>;

// A text or file that is not well-formed XML.
class EXMLDocError : public Exception {
public:
    using Exception::Exception;
};

// A new, empty document holding only the declaration.
TXMLDocumentPtr CreateXMLDocument();

// Parses `text` into `doc`, replacing what it held. The text's own declaration is kept; a text
// without one gets the standard declaration. Comments are kept; a text element holding only
// blanks keeps them. Throws EXMLDocError (with the position of the fault) and then leaves `doc`
// holding only the standard declaration; so for a character reference that XML does not admit:
// one to the character NUL ("&#0;", "&#x0000;"), which would cut short, unsaid, the value that
// holds it, and one to no character (a surrogate, "&#xD800;", or a number past U+10FFFF, however
// long), which would be read as another character or as NUL. Other control characters (those the
// writers refer to, "&#1;", "&#9;") are read.
void LoadXMLText(pugi::xml_document& doc, const std::string& text);
// Where a fault lies in a text: "línea L, columna C, posición P" (line and column counted from 1,
// columns in characters; the position is the byte offset).
std::string XMLFaultPosition(const std::string& text, ptrdiff_t offset);
// As LoadXMLText, answering false instead of throwing.
bool TryLoadXMLText(pugi::xml_document& doc, const std::string& text, std::string* error = nullptr);
// Reads a file (UTF-8, or Windows-1252 when it is not valid UTF-8) into `doc`.
// Throws EInOutError when it cannot be read and EXMLDocError when it is not XML.
void LoadXMLFile(pugi::xml_document& doc, const std::string& path);

// The markup of a node (of a whole document when given one, declaration included),
// without indentation or line breaks.
std::string XMLToString(const pugi::xml_node& node);
// The markup with one element per line, indented by two blanks.
std::string XMLToIndentedString(const pugi::xml_node& node);
// Writes the document (indented) through a temporary file renamed over `path`;
// throws EInOutError. `ownerOnly` makes the file readable by its owner alone.
void SaveXMLFile(const pugi::xml_document& doc, const std::string& path, bool ownerOnly = false);

// True when `name` can name an element or an attribute.
bool IsValidXMLName(const std::string& name);
// The attribute's value; empty when the attribute is absent.
std::string GetAttributeText(const pugi::xml_node& node, const std::string& name);
bool HasAttribute(const pugi::xml_node& node, const std::string& name);
// The first child element, and the next sibling element (text and comments are passed over);
// a null node when there is none.
pugi::xml_node FirstElement(const pugi::xml_node& node);
pugi::xml_node NextElement(const pugi::xml_node& node);
// The first child element named `name`, compared without regard to case (as the environment
// file's nodes and keys are); a null node when there is none.
pugi::xml_node FindElement(const pugi::xml_node& parent, const std::string& name);
