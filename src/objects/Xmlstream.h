// The object XML stream: a reflective object written as XML and filled back from XML through
// the property descriptors of its class, with no code of its own per class.
//
// One object has three layouts:
//   element form    one child element per property, holding the value as text;
//   in-line form    one attribute per property on the object's own element, embedded
//                   objects (typed values) as child elements;
//   selector form   the element form over the properties carrying one flag, with a text
//                   list as one ";"-separated text and lenient number reading.
// Writers walk the class's read list (the selector form: the flag's list); readers walk the
// write list. Nothing in the XML names the class: the caller passes the class number whose
// descriptors apply to the object.
//
// Lists of objects travel under a DATAPACKET root: a DESCRIPTIONS header describing the
// properties, then one ROW per object (in-line form, or selector form over the browser flag).
//
// Failures inside one property are raised as Exception with a message naming the property;
// the first failing property ends the operation and what was done before it stays.
#pragma once

#include <string>
#include <vector>

#include <pugixml.hpp>

#include "Automaticobject.h"
#include "Xmldoc.h"

// A list of reflective objects; who owns them is said by each operation.

class TXMLStream {
public:
    TXMLStream() = default;

    // Element form ------------------------------------------------------------------------
    // Adds one child element per readable property to `node`; true (failures raise).
    static bool WriteObject(pugi::xml_node node, short cls, TAutomaticObject* object);
    // The object as a whole document whose root is named by the object's ClassName().
    // On failure `text` keeps what it held.
    static bool WriteObject(std::string& text, short cls, TAutomaticObject* object);
    // Fills the writable properties that have a child element; true when any had one.
    static bool ReadObject(pugi::xml_node node, short cls, TAutomaticObject* object);
    // False for an empty text; a text that is not XML raises EXMLDocError.
    static bool ReadObject(const std::string& text, short cls, TAutomaticObject* object);

    // In-line form -------------------------------------------------------------------------
    static bool WriteObjectInLine(pugi::xml_node node, short cls, TAutomaticObject* object);
    static bool WriteObjectInLine(std::string& text, short cls, TAutomaticObject* object);
    // Reads a property only when its own attribute is there (a text list: its "_1" attribute;
    // a typed value: its child element); true when any property was read.
    static bool ReadObjectInLine(pugi::xml_node node, short cls, TAutomaticObject* object);
    static bool ReadObjectInLine(const std::string& text, short cls, TAutomaticObject* object);

    // Selector form (nodes only) ------------------------------------------------------------
    bool WriteObject(pugi::xml_node node, short cls, TypeObjProperty selector, TAutomaticObject* object);
    // Properties whose element is missing or empty are skipped; numbers that do not read
    // give 0.
    bool ReadObject(pugi::xml_node node, short cls, TypeObjProperty selector, TAutomaticObject* object);

    // Description list: header of the write list, rows in in-line form ----------------------
    // True when the list is empty (`text` untouched) or every row was written.
    static bool WriteObjects(const TAutomaticObjectList& objects, short cls, std::string& text);
    // Appends one new object (prototype.InstanceOf()) per row after the header; the caller
    // owns them. Failures raise; the objects appended before the failure stay in `objects`.
    // True when no row failed and `objects` is not empty afterwards.
    static bool ReadObjects(TAutomaticObject& prototype, TAutomaticObjectList& objects, short cls,
                            const std::string& text);

    // Browser list: header of the browser flag, rows in selector form ----------------------
    // False for an empty list (`text` untouched); a failure empties `text` and answers false.
    static bool WriteObjectsB(const TAutomaticObjectList& objects, short cls, std::string& text);
    // As ReadObjects, in selector form; every failure is absorbed: the objects this call made
    // are destroyed and removed from `objects` (those it held before stay) and the answer is
    // false.
    static bool ReadObjectsB(TAutomaticObject* prototype, TAutomaticObjectList& objects, short cls,
                             const std::string& text);
};
