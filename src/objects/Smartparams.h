// Parameter bags: a named set of typed values (TComplexProperty) with an XML form, used for
// the arguments and replies of the model services.
//
// A bag holds two sets of values, each keyed by name (compared byte by byte):
//   properties        the values exchanged; they keep their order of addition, which is the
//                     order of the ROW elements written;
//   auxiliary values  descriptions of the properties for display: X + "_LABEL" gives the
//                     caption of property X and X its description; they are written inside
//                     the ROWSDESCRIPTION element and are only added by reading a document.
// The bag owns every value of both sets.
//
// Document of a bag (no indentation, the standard declaration):
//   <DATAPACKET>
//     <ROWSDESCRIPTION><ROW TYPE=".." DATA=".." OBJECTLABEL=".." TAG=".."/>...</ROWSDESCRIPTION>
//     <ROW TYPE=".." DATA=".." OBJECTLABEL=".." TAG=".."/>...
//   </DATAPACKET>
// A list of bags (WriteParams, ReadParams) puts the first bag's ROWSDESCRIPTION under the
// root and then one PARAMS element per bag holding that bag's ROW elements.
//
// As a reflective object a bag presents one read-only typed-value property per value. Its
// descriptors are filed under the bag's class number, which callers move (StartAutomatization
// with an offset) to a number that no persistent class uses, 17 or more.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "Automaticobject.h"
#include "Complexproperty.h"

// Name to owned value, in name order.
using TMapPropertyList = std::map<std::string, TComplexProperty*>;
using TComplexPropertyList = std::vector<TComplexProperty*>;

class TSmartParams;
using TSmartParamsList = std::vector<TSmartParams*>;

class TSmartParams : public TAutomaticObject {
public:
    // The class number of a new bag.
    static constexpr TBasicClass BaseClass = bcUsuario;
    // The element that holds one bag in a list of bags.
    static constexpr const char* ParamsElement = "PARAMS";

    TSmartParams();
    // Copies the other's class number and its properties (walked in name order, so that the
    // copy's order of addition is the name order), each under its label with its type, data,
    // label and tag; auxiliary values are not copied. A null bag gives an empty copy.
    explicit TSmartParams(const TSmartParams* other);
    TSmartParams(const TSmartParams& other) : TSmartParams(&other) {}
    TSmartParams& operator=(const TSmartParams&) = delete;
    ~TSmartParams() override;

    // A new name stores a new value of the type read from the text (unset when the text does
    // not read under the type) at the end of the order of addition; an existing name keeps its
    // value's type and data. Either way the value's label becomes `label`, or the name when
    // `label` is empty. Answers the stored value.
    TComplexProperty* AddProperty(const std::string& name, TEnumUserTypes type, const std::string& text,
                                  const std::string& label = "");
    // As above with the general text of the number (15 significant digits): a whole number
    // fits any numeric type, a fraction given for an integral type leaves the value unset.
    TComplexProperty* AddProperty(const std::string& name, TEnumUserTypes type, double number,
                                  const std::string& label = "");
    // A new name stores an ID list; the stored value is then set from the list in any case.
    TComplexProperty* AddProperty(const std::string& name, const TObjectRefList& ids,
                                  const std::string& label = "");
    // As the text form of AddProperty, on the auxiliary values.
    TComplexProperty* AddPropaux(const std::string& name, TEnumUserTypes type, const std::string& text,
                                 const std::string& label = "");

    using TAutomaticObject::GetProperty;
    TComplexProperty* GetProperty(const std::string& name) const; // null when absent
    TComplexProperty* GetPropaux(const std::string& name) const;  // null when absent
    std::vector<std::string> GetPropertyNames() const;            // in name order
    using TAutomaticObject::GetAsString;
    // The display text of the property; empty when absent.
    std::string GetAsString(const std::string& name) const;
    // The properties in the order of addition.
    TComplexPropertyList GetPropertyOrder() const;
    size_t Count() const { return m_Properties.size(); }

    // Walk over the properties in name order.
    void FirstItem();
    bool IsEnd() const;
    TComplexProperty* GetItem() const; // null at the end
    void NextItem();

    // Deletes every value of both sets.
    void Reset();
    TBasicClass GetClass() const { return m_Class; }

    // Adds to each numeric value (types 3, 4 and 5), auxiliary values first, the number of the
    // other bag's value of the same name; a name the other bag lacks adds 0.
    void AddParams(const TSmartParams* other);

    // Files one read-only descriptor of type 17 per property under the bag's class number,
    // unless that number already has descriptors. The offset form first sets the class
    // number to 13 + offset.
    void StartAutomatization();
    void StartAutomatization(short offset);

    // The bag as a whole text; false on any failure (the text is then left as it was).
    bool WriteObject(std::string& text);
    // Empties the bag and reads it from the text: the first child of the root is the
    // description, every further child one property. False on any failure; what was read
    // before it stays.
    bool ReadObject(const std::string& text);
    // Element steps; they raise the stream's errors.
    bool WriteObject(pugi::xml_node node);  // one ROW per property under `node`
    bool WritePropaux(pugi::xml_node node); // ROWSDESCRIPTION under `node`
    bool ReadObject(pugi::xml_node node);   // every child of `node` as a property
    bool ReadPropaux(pugi::xml_node node);  // every child of `node` as an auxiliary value

    // A list of bags in one document; false for an empty list and on any failure.
    static bool WriteParams(const TSmartParamsList& bags, std::string& text);
    // Appends one new bag per PARAMS element (the caller owns them). On failure the bags this
    // call made are deleted and removed; those the list held before stay.
    static bool ReadParams(TSmartParamsList& bags, const std::string& text);

protected:
    void iStartAutomatization() override {}

private:
    static TComplexProperty* iAdd(TMapPropertyList& map, const std::string& name, TEnumUserTypes type,
                                  const std::string& text, const std::string& label, bool& added);
    bool iReadValue(const pugi::xml_node& row, bool auxiliary);

    TBasicClass m_Class = BaseClass;
    TMapPropertyList m_Propaux;
    TMapPropertyList m_Properties;
    std::vector<TMapPropertyList::iterator> m_Order; // the properties in the order of addition
    TMapPropertyList::iterator m_Cursor;
};
