// Reflective objects to and from database rows.
//
// Reading takes the current row of an open query and sets every write property of the object's
// class from the column of the same name; writing sets, for every write property, the parameter
// "p" + name of the query's statement (an INSERT or UPDATE built elsewhere) and executes it.
// Both conversions go by the property's data type; failures are pushed onto MessagesMgr as
// "EXP - Excepción en TBDStream::ReadObject" (or WriteObject) and answered with false.
#pragma once

#include <string>

class TGenericQuery;
class TAutomaticObject;
class AutomaticPropertyBase;

// Asked for each text value a write binds (data types 14 and 15): whether it may be written as it
// is. A refusal (having said why) stops the write before its statement runs.
class TTextCheck {
public:
    virtual ~TTextCheck() = default;
    virtual bool Fits(const AutomaticPropertyBase& prop, const std::string& text) = 0;
};

class TBDStream {
public:
    // Fills `object` from the query's current row; true when every write property was read.
    // The query is not moved. Every plain write property (AutomaticPropertyBase::IsPlain) is
    // set through its setter whatever its column holds, null included; compound ones are changed
    // in part, or only when the column holds something.
    static bool ReadObject(TGenericQuery* query, short classNumber, TAutomaticObject* object);
    // Fills the query's parameters from `object` and executes its statement; true when the
    // statement changed at least one row. The query is left closed.
    static bool WriteObject(TGenericQuery* query, short classNumber, TAutomaticObject* object);
    // The same, handing the text of a failure to the caller in `failure` instead of pushing it,
    // and, with a check, writing only texts it lets through (false, no failure text, otherwise).
    static bool WriteObject(TGenericQuery* query, short classNumber, TAutomaticObject* object,
                            std::string* failure, TTextCheck* check = nullptr);
};
