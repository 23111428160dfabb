// The object XML stream on single objects: the three forms, value texts and failures.
#include <gtest/gtest.h>

#include <cmath>

#include "Xmldoc.h"
#include "Xmlstream.h"
#include "test_xmlsample.h"

using namespace xmlsample;

namespace {

// Start shared by the written texts: the round-trip test requires it at position 0, and the layout
// tests build their expected beginnings from it, so a change in its quoting or attributes shows in
// all of them.
const std::string Declaration = R"(<?xml version="1.0" encoding="UTF-8" standalone="no"?>)";

// Element and InLine go through the static text operations of TXMLStream, Selector through an
// instance that works on a node with opBrowser. The helpers below choose the route by this value,
// so a test body can stay the same for the three.
enum class Form { Element, InLine, Selector };

// GoogleTest needs a distinct name for each parameter. Selector is the default branch so that
// every path returns; a form added without its own case would also be called "Selector" and clash.
std::string FormName(const testing::TestParamInfo<Form>& info) {
    switch (info.param) {
    case Form::Element:
        return "Element";
    case Form::InLine:
        return "InLine";
    default:
        return "Selector";
    }
}

// Writes `object` in the form; element and in-line through their text operations.
std::string Write(Form form, TAutomaticObject* object, short cls) {
    std::string text;
    // The checks here are EXPECT and not ASSERT because a fatal assertion returns without a value,
    // which a function returning std::string cannot do. After a failure the caller still gets
    // whatever text there is.
    if (form == Form::Element) {
        EXPECT_TRUE(TXMLStream::WriteObject(text, cls, object));
    } else if (form == Form::InLine) {
        EXPECT_TRUE(TXMLStream::WriteObjectInLine(text, cls, object));
    } else {
        TXMLDocumentPtr doc = CreateXMLDocument();
        // In this form the caller makes the root, so it is called OBJ, while the element and
        // in-line writers name theirs after the class, as in <TSample>. Reading does not depend on
        // that name.
        pugi::xml_node root = doc->append_child("OBJ");
        EXPECT_TRUE(TXMLStream().WriteObject(root, cls, opBrowser, object));
        text = XMLToString(*doc);
    }
    return text;
}

// Passes on the reader's own result, which is false when the text holds no property of the class,
// and lets its exceptions through. Tests of refusals rely on the exception, tests of absent data
// on the false.
bool Read(Form form, const std::string& text, TAutomaticObject* object, short cls) {
    if (form == Form::Element) return TXMLStream::ReadObject(text, cls, object);
    if (form == Form::InLine) return TXMLStream::ReadObjectInLine(text, cls, object);
    TXMLDocumentPtr doc = CreateXMLDocument();
    LoadXMLText(*doc, text);
    return TXMLStream().ReadObject(doc->document_element(), cls, opBrowser, object);
}

// Runs the action and gives back the text of the Exception it throws, for comparison with the
// expected words. An exception of an unrelated type is not caught here and fails the test by
// itself.
std::string Message(const std::function<void()>& action) {
    try {
        action();
    } catch (const Exception& e) {
        return e.Message();
    }
    // ADD_FAILURE records the failure and goes on, so it can be used in a function that returns a
    // value. The empty text returned next then fails the caller's comparison too.
    ADD_FAILURE() << "no exception";
    return "";
}

// Adds nothing to the GoogleTest base; it exists so that each TEST_P on it runs once per form,
// with the form in GetParam().
class XmlStreamForms : public testing::TestWithParam<Form> {};

} // namespace

TEST_P(XmlStreamForms, EveryDataTypeRoundTrips) {
    TSample source;
    Fill(source);
    std::string text = Write(GetParam(), &source, SampleClass);
    // rfind with position 0 can only match at the very start, so this is a prefix test: 0 when the
    // text begins with the declaration, npos otherwise. It is fatal because the later checks mean
    // little on a malformed text.
    ASSERT_EQ(0u, text.rfind(Declaration, 0)) << text;
    // Only line ends that touch a tag count as indentation. The line end inside the memo value
    // stands between letters, so it does not disturb these two checks.
    EXPECT_EQ(std::string::npos, text.find(">\n")) << "no indentation: " << text;
    EXPECT_EQ(std::string::npos, text.find("\n<")) << "no indentation: " << text;

    // A new object is the target, so that what is compared below was carried by the text and not
    // left over from the source.
    TSample read;
    ASSERT_TRUE(Read(GetParam(), text, &read, SampleClass)) << text;
    EXPECT_EQ(source.m_Bool, read.m_Bool);
    EXPECT_EQ(source.m_Short, read.m_Short);
    EXPECT_EQ(source.m_Enum, read.m_Enum);
    EXPECT_EQ(source.m_Int, read.m_Int);
    EXPECT_EQ(source.m_Long, read.m_Long);
    EXPECT_DOUBLE_EQ(source.m_Double, read.m_Double);
    EXPECT_DOUBLE_EQ(source.m_Money, read.m_Money);
    // Dates and times are compared as formatted text down to the second, the precision their XML
    // texts have (13/12/2026 08:30:15). Comparing the raw values could fail on a fraction of a
    // second that is never written.
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn:ss", source.m_DateTime),
              FormatDateTime("dd/mm/yyyy hh:nn:ss", read.m_DateTime));
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn:ss", source.m_Date),
              FormatDateTime("dd/mm/yyyy hh:nn:ss", read.m_Date));
    EXPECT_EQ(FormatDateTime("hh:nn:ss", source.m_Time), FormatDateTime("hh:nn:ss", read.m_Time));
    EXPECT_EQ(3600, read.m_Duration.Value());
    EXPECT_EQ(dtStored, read.m_Duration.Type());
    EXPECT_EQ(source.m_Ref, read.m_Ref);
    EXPECT_EQ(-7, read.m_SmartRef.Value());
    EXPECT_TRUE(read.m_SmartRef.IsNegative());
    EXPECT_EQ(source.m_Node, read.m_Node);
    EXPECT_EQ(source.m_Text, read.m_Text);
    EXPECT_EQ(source.m_Memo, read.m_Memo);
    EXPECT_EQ(42, read.m_Nested.m_A);
    EXPECT_EQ("interior", read.m_Nested.m_B);
    EXPECT_EQ(utMoneda, read.m_Complex.GetType());
    EXPECT_EQ("PRECIO", read.m_Complex.ObjectLabel());
    EXPECT_EQ("2.57", read.m_Complex.AsString()) << "money travels with two decimals";
    EXPECT_EQ(-1, read.m_Complex.GetTag());
    EXPECT_EQ(3, read.m_Physical.GetUnity());
    EXPECT_DOUBLE_EQ(1500.25, read.m_Physical.GetValue());
    EXPECT_EQ(432000, read.m_Fecha.Value());
    EXPECT_EQ(source.m_Ids, read.m_Ids);
    EXPECT_EQ(source.m_Strings, read.m_Strings);
    EXPECT_EQ(source.m_Color, read.m_Color);
}

TEST_P(XmlStreamForms, IdListWithoutNumbersKeepsTheList) {
    TSample source;
    Fill(source);
    source.m_Ids.clear();
    std::string text = Write(GetParam(), &source, SampleClass);
    TSample read;
    // The target starts with a list of its own because a new, empty one could not tell "kept" from
    // "cleared": both would end empty. An empty list in the text therefore does not erase the
    // numbers an object already has.
    read.m_Ids = {9, 10};
    ASSERT_TRUE(Read(GetParam(), text, &read, SampleClass));
    EXPECT_EQ((TObjectRefList{9, 10}), read.m_Ids);
}

// Every form gives back the text it was given, line ends, tabs and blanks included, also
// through a document that was written to text and read again.
TEST_P(XmlStreamForms, TextsComeBackWithTheirLineEnds) {
    TSample source;
    Fill(source);
    // One text with CR LF, a lone CR, a lone LF, a tab and trailing blanks. An XML parser turns
    // raw CR LF and CR into LF, and in an attribute turns line ends and tabs into blanks, so these
    // survive only when they are written as character references.
    source.m_Memo = "uno\r\ndos\rtres\n\tcuatro  \r\n";
    source.m_Text = "a\rb";
    std::string text = Write(GetParam(), &source, SampleClass);
    TSample read;
    ASSERT_TRUE(Read(GetParam(), text, &read, SampleClass)) << text;
    EXPECT_EQ(source.m_Memo, read.m_Memo);
    EXPECT_EQ(source.m_Text, read.m_Text);
    // Second trip: the text is parsed, written again with indentation and read once more. The
    // white space added for layout must not enter the values, and the references must be escaped
    // again on the way out.
    TXMLDocumentPtr doc = CreateXMLDocument();
    LoadXMLText(*doc, text);
    TSample again;
    ASSERT_TRUE(Read(GetParam(), XMLToIndentedString(*doc), &again, SampleClass));
    EXPECT_EQ(source.m_Memo, again.m_Memo);
}

INSTANTIATE_TEST_SUITE_P(AllForms, XmlStreamForms,
                         testing::Values(Form::Element, Form::InLine, Form::Selector), FormName);

TEST(XmlStream, LaysOutEachFormAsDocumented) {
    TSample sample;
    Fill(sample);
    // The three texts come from the same filled object, so any difference between them belongs to
    // the form and not to the data.
    std::string element = Write(Form::Element, &sample, SampleClass);
    std::string inLine = Write(Form::InLine, &sample, SampleClass);
    std::string selector = Write(Form::Selector, &sample, SampleClass);

    // Fixes the order as well as the text: the declaration, directly the root named after the
    // class, then BOOL and SHORT as the first properties. A boolean is written as 1.
    EXPECT_EQ(0u, element.find(Declaration + "<TSample><BOOL>1</BOOL><SHORT>-1234</SHORT>")) << element;
    // Value texts, one per data type, as the element form carries them.
    const std::pair<const char*, const char*> texts[] = {
        {"<INT>123456</INT>", "3"},
        {"<LONG>-2000000000</LONG>", "4"},
        {"<DOUBLE>3.25</DOUBLE>", "5"},
        {"<MONEY>1234.5</MONEY>", "6"},
        {"<DATETIME>13/12/2026 08:30:15</DATETIME>", "7"},
        {"<DATE>28/02/2026</DATE>", "8"},
        {"<TIME>23:59:58</TIME>", "9"},
        {"<DURATION>3600</DURATION>", "10"},
        {"<REF>77</REF>", "11"},
        {"<SMARTREF>-7</SMARTREF>", "12"},
        {"<TEXT>Año &lt;&amp;&gt; \"comillas\" 'x'</TEXT>", "14"},
        {"<NESTED>A=42||B=interior</NESTED>", "16"},
        {"<COMPLEX><TYPE>6</TYPE><DATA>2.57</DATA><OBJECTLABEL>PRECIO</OBJECTLABEL><TAG>-1</TAG></COMPLEX>",
         "17"},
        {"<PHYSICAL>3||1500.25000000</PHYSICAL>", "18"},
        {"<FECHA>432000</FECHA>", "19"},
        {"<IDS>3;8;-2</IDS>", "21"},
        {"<STRINGS><String_1 value=\"uno\"/><String_2 value=\"dos y tres\"/></STRINGS>", "23"},
        {"<COLOR>16744448</COLOR>", "24"},
    };
    // Each fragment is searched for on its own, so the properties between them do not matter. The
    // second text of the pair is only a label that tells in a failure which data type broke.
    for (const auto& [fragment, type] : texts)
        EXPECT_NE(std::string::npos, element.find(fragment)) << "type " << type << " in " << element;

    // In this form simple values are attributes of the root, in the same order as the elements of
    // the other form.
    EXPECT_NE(std::string::npos, inLine.find("<TSample BOOL=\"1\" SHORT=\"-1234\"")) << inLine;
    // An attribute name cannot be repeated in an element, so a text list is spread over numbered
    // attributes that count from 1. The check on "STRINGS=" further down makes sure that no
    // unnumbered attribute is written beside them.
    EXPECT_NE(std::string::npos, inLine.find("STRINGS_1=\"uno\" STRINGS_2=\"dos y tres\"")) << inLine;
    EXPECT_NE(std::string::npos, inLine.find("MEMO=\"línea 1&#10;línea 2\"")) << inLine;
    // An embedded object cannot be an attribute and becomes a child element, with its own fields
    // as attributes. The leading ">" shows that it comes directly after the root's start tag,
    // without white space.
    EXPECT_NE(std::string::npos,
              inLine.find("><COMPLEX TYPE=\"6\" DATA=\"2.57\" OBJECTLABEL=\"PRECIO\" TAG=\"-1\"/>"))
        << inLine;
    EXPECT_EQ(std::string::npos, inLine.find("STRINGS=")) << inLine;

    // The selector form joins a text list into one value with semicolons, where the element form
    // makes one child per text. Its embedded object is laid out as in the element form.
    EXPECT_NE(std::string::npos, selector.find("<STRINGS>uno;dos y tres</STRINGS>")) << selector;
    EXPECT_NE(std::string::npos, selector.find("<COMPLEX><TYPE>6</TYPE><DATA>2.57</DATA>")) << selector;
}

TEST(XmlStream, EmptyValuesInElementAndSelectorForms) {
    TSample sample;
    sample.m_Text = "";
    std::string text = Write(Form::Element, &sample, SampleClass);
    EXPECT_NE(std::string::npos, text.find("<TEXT/>")) << text;
    TSample read;
    // A previous text shows that an empty element is a value for a text property: it replaces
    // "previo" with "" and is not skipped.
    read.m_Text = "previo";
    ASSERT_TRUE(TXMLStream::ReadObject(text, SampleClass, &read));
    EXPECT_EQ("", read.m_Text);

    // An empty element for a number, a date or a duration fails the element form and is
    // skipped by the selector form.
    for (const char* name : {"LONG", "DOUBLE", "DATE", "DURATION", "FECHA"}) {
        std::string doc = "<O><" + std::string(name) + "/></O>";
        TSample target;
        // Only the beginning of the message is compared, up to the line end after the empty value.
        // The cause that follows depends on the data type, so one expectation serves for the five
        // names.
        std::string message = Message([&] { TXMLStream::ReadObject(doc, SampleClass, &target); });
        EXPECT_EQ(0u, message.find("Excepción en TXMLStream::ReadObject leyendo la propiedad 'L_" +
                                   std::string(name) + "' Value=''\r\n"))
            << message;

        TXMLDocumentPtr parsed = CreateXMLDocument();
        LoadXMLText(*parsed, doc);
        TSample selectorTarget;
        // A 5 tells a skipped element from one read as 0. The document has no other property, so
        // skipping it leaves nothing read and the call returns false.
        selectorTarget.m_Long = 5;
        EXPECT_FALSE(
            TXMLStream().ReadObject(parsed->document_element(), SampleClass, opBrowser, &selectorTarget));
        EXPECT_EQ(5, selectorTarget.m_Long);
    }
}

namespace {

// The number under which the properties of TBounded are registered. It must be free: if another
// class had initialised it, iStartAutomatization would return at its first line and these
// properties would never exist.
constexpr TBasicClass BoundedClass = static_cast<TBasicClass>(244);

// The words the refusal of a wrong SHIFT shows beside each value, "0 (Mañana) o 1 (Tarde)". The
// last text answers for numbers outside the enumeration.
std::string ShiftText(short value) {
    return value == 0 ? "Mañana" : value == 1 ? "Tarde" : "<N/A>";
}

// Whole numbers narrower than their data types: days from 1 on, a kind held in a byte, and an
// enumeration of two values with their texts.
class TBounded : public TAutomaticObject {
public:
    // The call stands in this constructor because a virtual call made while a base constructor
    // runs would not reach the override below.
    TBounded() { StartAutomatization(); }
    short m_Days = 7;
    // The starting values are not 0, so a refused text that was nevertheless stored as 0 would be
    // noticed.
    uint8_t m_Kind = 7;
    int8_t m_Shift = 1;
    short GetDays() const { return m_Days; }
    void SetDays(const short& v) { m_Days = v; }
    uint8_t GetKind() const { return m_Kind; }
    void SetKind(const uint8_t& v) { m_Kind = v; }
    short GetShift() const { return m_Shift; }
    // The cast keeps only the low byte: 300 would become 44. The property's value type is short
    // and does not prevent that, so the limits set at registration have to stop such a number
    // before it gets here.
    void SetShift(const short& v) { m_Shift = static_cast<int8_t>(v); }

protected:
    void iStartAutomatization() override {
        // The properties belong to the class and not to the object. The first TBounded registers
        // them and later ones, such as the one built for each case, leave here; without this they
        // would be added again.
        if (IsAutomatizationInited(BoundedClass)) return;
        auto* days = new AutomaticProperty<short>(utShort, "DAYS", &TBounded::GetDays, &TBounded::SetDays);
        days->m_Label = "# días";
        // Narrows the range below what a short can hold, so 0 and -3 are refused with "entre 1 y
        // 32767." although both fit the type.
        days->SetNumberLimits(1, INT16_MAX);
        days->m_Flags << opBrowser;
        AddAutomaticProperty(BoundedClass, days);
        // No limits are set for this one: the range of uint8_t itself must give the refusal "entre
        // 0 y 255.", as the case of 300 checks.
        auto* kind =
            new AutomaticProperty<uint8_t>(utEnumerado, "KIND", &TBounded::GetKind, &TBounded::SetKind);
        kind->m_Label = "Tipo";
        kind->m_Flags << opBrowser;
        AddAutomaticProperty(BoundedClass, kind);
        auto* shift =
            new AutomaticProperty<short>(utEnumerado, "SHIFT", &TBounded::GetShift, &TBounded::SetShift);
        shift->m_Label = "Turno";
        shift->SetEnumLimits(0, 1, ShiftText);
        // The getter and setter speak short while the field is one byte, so the byte's range is
        // declared here. The values allowed are fewer still, 0 and 1 by the enumeration limits:
        // 100 fits the byte and is refused all the same.
        shift->SetNumberLimits(INT8_MIN, INT8_MAX);
        shift->m_Flags << opBrowser;
        AddAutomaticProperty(BoundedClass, shift);
    }
};

// One property's text read into `object` in the form.
void ReadOne(Form form, TAutomaticObject* object, short cls, const std::string& name,
             const std::string& text) {
    // Builds the smallest node that holds the property, an attribute for the in-line form and a
    // child element for the others, and reads it directly without going through text. The result
    // is dropped: callers look at the exception and at the property.
    if (form == Form::InLine) {
        TXMLDocumentPtr doc = CreateXMLDocument();
        pugi::xml_node root = doc->append_child("X");
        root.append_attribute(name.c_str()).set_value(text.c_str());
        TXMLStream::ReadObjectInLine(root, cls, object);
        return;
    }
    TXMLDocumentPtr doc = CreateXMLDocument();
    doc->append_child("X").append_child(name.c_str()).text().set(text.c_str());
    if (form == Form::Element)
        TXMLStream::ReadObject(doc->document_element(), cls, object);
    else
        TXMLStream().ReadObject(doc->document_element(), cls, opBrowser, object);
}

} // namespace

// Every form takes a number only when its property holds it, by the rule a typed value keeps to:
// the data type's width, the value type's and the class's own limits. Anything else is refused in
// the words a user is shown, the property as it was: never wrapped to 16 bits, cut to a byte or
// read as 0. References of the in-line form are codes too: what is no ID reads as 0.
TEST_P(XmlStreamForms, ANumberThePropertyCannotHoldIsRefusedNeverWrapped) {
    const char* const ShortRange = "entre -32768 y 32767.";
    const char* const LongRange = "entre -2147483648 y 2147483647.";
    struct Case {
        short cls;
        const char* name;
        const char* text;
        const char* stored;  // the value then, as text; null: refused
        const char* refusal; // the end of the refusal's words; null: stored
    };
    // 65543 is 65536 + 7 and would wrap to a plausible 7 in 16 bits, so SHORT refuses it while
    // LONG stores it. "1e3" is refused by SHORT and LONG but is 1000 for DURATION, FECHA and
    // DOUBLE. The colour 4278190095 is above the signed range and is stored as 4278190095 -
    // 4294967296 = -16777201.
    const Case cases[] = {
        {SampleClass, "SHORT", "70000", nullptr, ShortRange},
        {SampleClass, "SHORT", "65543", nullptr, ShortRange},
        {SampleClass, "SHORT", "-3", "-3", nullptr},
        {SampleClass, "SHORT", "1e3", nullptr, ShortRange},
        {SampleClass, "SHORT", "abc", nullptr, ShortRange},
        {SampleClass, "ENUM", "70000", nullptr, ShortRange},
        {SampleClass, "INT", "70000", "70000", nullptr},
        {SampleClass, "LONG", "65543", "65543", nullptr},
        {SampleClass, "LONG", "99999999999", nullptr, LongRange},
        {SampleClass, "LONG", "1e3", nullptr, LongRange},
        {SampleClass, "LONG", "abc", nullptr, LongRange},
        // A colour's 32 bits, signed (as written) or unsigned.
        {SampleClass, "COLOR", "-3", "-3", nullptr},
        {SampleClass, "COLOR", "70000", "70000", nullptr},
        {SampleClass, "COLOR", "4278190095", "-16777201", nullptr},
        {SampleClass, "COLOR", "4294967296", nullptr, "entre -2147483648 y 4294967295."},
        {SampleClass, "COLOR", "-2147483649", nullptr, "entre -2147483648 y 4294967295."},
        {SampleClass, "COLOR", "abc", nullptr, "entre -2147483648 y 4294967295."},
        {SampleClass, "DURATION", "1e3", "1000", nullptr},
        {SampleClass, "DURATION", "1.5", nullptr, LongRange},
        {SampleClass, "DURATION", "99999999999", nullptr, LongRange},
        {SampleClass, "DURATION", "abc", nullptr, LongRange},
        {SampleClass, "FECHA", "1e3", "1000", nullptr},
        {SampleClass, "FECHA", "abc", nullptr, "entre -9223372036854775808 y 9223372036854775807."},
        {SampleClass, "DOUBLE", "1e3", "1000", nullptr},
        {BoundedClass, "DAYS", "0", nullptr, "entre 1 y 32767."},
        {BoundedClass, "DAYS", "-3", nullptr, "entre 1 y 32767."},
        {BoundedClass, "DAYS", "70000", nullptr, "entre 1 y 32767."},
        {BoundedClass, "DAYS", "1", "1", nullptr},
        {BoundedClass, "KIND", "300", nullptr, "entre 0 y 255."},
        {BoundedClass, "KIND", "-3", nullptr, "entre 0 y 255."},
        {BoundedClass, "KIND", "0", "0", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.text);
        // Both objects are made anew for each case, so a value stored by one case cannot make the
        // next one pass.
        TSample sample;
        TBounded bounded;
        TAutomaticObject* object = c.cls == SampleClass ? static_cast<TAutomaticObject*>(&sample) : &bounded;
        AutomaticPropertyBase* property =
            TAutomaticObject::GetProperty(static_cast<TBasicClass>(c.cls), c.name);
        ASSERT_NE(nullptr, property);
        // Taken before reading, since the unchanged value can only be checked against what the
        // property held, whatever the default of that class is.
        const std::string before = object->GetAsString(property, false);
        try {
            ReadOne(GetParam(), object, c.cls, c.name, c.text);
            // Reached when nothing was thrown, which is right only for a case with a stored value.
            // The opposite mistake, a refusal of a number that should be stored, is caught by the
            // check on c.refusal in the handler.
            EXPECT_NE(nullptr, c.stored) << "stored as " << object->GetAsString(property, false);
        } catch (const EPropertyValue& e) {
            ASSERT_NE(nullptr, c.refusal) << e.what();
            const std::string plain = e.Plain();
            // The words are checked at both ends: the common beginning with the property's label,
            // and the range that is particular to the case. Letters, decimals and numbers out of
            // range all get this same sentence.
            EXPECT_EQ(0u, plain.find("El valor de \"" + property->m_Label +
                                     "\" debe ser un número entero sin letras ni decimales, "))
                << plain;
            EXPECT_TRUE(plain.ends_with(c.refusal)) << plain;
            EXPECT_EQ(before, object->GetAsString(property, false));
            // A refused case has no stored text, so it must not go on to the comparison after the
            // handler.
            continue;
        }
        EXPECT_EQ(c.stored, object->GetAsString(property, false));
    }

    // A reference: an ID it holds in every form; any other text names no object and is refused,
    // the reference kept (never read as 0). In-line, an empty text is no object.
    for (const char* text : {"abc", "12abc", "99999999999"}) {
        SCOPED_TRACE(text);
        TSample sample;
        // Both references start at 5, so neither a 0 nor the leading 12 of "12abc" could pass for
        // the value being kept.
        sample.m_Ref = 5;
        sample.m_SmartRef = TSmartRef(5);
        for (const char* name : {"REF", "SMARTREF"})
            EXPECT_THROW(ReadOne(GetParam(), &sample, SampleClass, name, text), EPropertyValue);
        EXPECT_EQ(5, sample.m_Ref);
        EXPECT_EQ(5, sample.m_SmartRef.Value());
    }
    // A single blank counts as empty here and clears the reference from 5 to 0. This is tested for
    // the in-line form alone.
    if (GetParam() == Form::InLine) {
        TSample sample;
        sample.m_Ref = 5;
        ReadOne(GetParam(), &sample, SampleClass, "REF", " ");
        EXPECT_EQ(0, sample.m_Ref);
    }
}

// An enumeration takes its values only, in every form: any other number, even one its byte
// holds, is refused naming the values, and the property keeps its own.
TEST_P(XmlStreamForms, AnEnumerationTakesOnlyItsValues) {
    for (const char* text : {"5", "-5", "100", "abc"}) {
        SCOPED_TRACE(text);
        TBounded bounded;
        try {
            ReadOne(GetParam(), &bounded, BoundedClass, "SHIFT", text);
            // The conversion to int is for the message: an int8_t would be printed as a character.
            ADD_FAILURE() << "stored as " << int(bounded.m_Shift);
        } catch (const EPropertyValue& e) {
            EXPECT_EQ(e.Plain(),
                      "El valor de \"Turno\" debe ser 0 (Mañana) o 1 (Tarde), no " + std::string(text) + ".");
        }
        EXPECT_EQ(1, bounded.m_Shift);
    }
    // The field starts at 1, so reading 0 proves that the other allowed value is really written
    // and not merely tolerated.
    TBounded bounded;
    ReadOne(GetParam(), &bounded, BoundedClass, "SHIFT", "0");
    EXPECT_EQ(0, bounded.m_Shift);
}

// A colour with its high bits set (an alpha, a system colour) comes back as it was written, in
// every form; so does the signed text that older files hold.
TEST_P(XmlStreamForms, AColourComesBackWhole) {
    TSample source;
    Fill(source);
    // As unsigned this is 4278190095 and as a signed 32-bit number -16777201. The forms write the
    // signed text, and both texts must read back to the same bits.
    source.m_Color = 0xFF00000Fu;
    const std::string text = Write(GetParam(), &source, SampleClass);
    EXPECT_NE(text.find("-16777201"), std::string::npos) << text;
    TSample read;
    ASSERT_TRUE(Read(GetParam(), text, &read, SampleClass)) << text;
    EXPECT_EQ(0xFF00000Fu, read.m_Color);
    for (const char* older : {"-16777201", "4278190095"}) {
        TSample sample;
        ReadOne(GetParam(), &sample, SampleClass, "COLOR", older);
        EXPECT_EQ(0xFF00000Fu, sample.m_Color) << older;
    }
}

TEST(XmlStream, InLineReadsOnlyThePropertiesThatAreThere) {
    // With child nodes present, properties without an attribute keep their values.
    TSample target;
    // The object is filled first, so that a property which the reader reset for lack of an
    // attribute would show in the checks below.
    Fill(target);
    ASSERT_TRUE(TXMLStream::ReadObjectInLine(R"(<X LONG="8"><OTRO/>texto</X>)", SampleClass, &target));
    EXPECT_EQ(8, target.m_Long);
    EXPECT_EQ(-1234, target.m_Short);
    EXPECT_EQ("Año <&> \"comillas\" 'x'", target.m_Text);
    EXPECT_EQ((std::vector<std::string>{"uno", "dos y tres"}), target.m_Strings);
    EXPECT_EQ("2.57", target.m_Complex.AsString());

    // A text list is read from its numbered attributes even when the element has no child.
    ASSERT_TRUE(TXMLStream::ReadObjectInLine(R"(<X STRINGS_1="a" STRINGS_2="" STRINGS_4="d"/>)", SampleClass,
                                             &target));
    // The numbers are followed from 1 until one is missing. STRINGS_2 is present though empty and
    // gives an element; STRINGS_3 is absent, so "d" in STRINGS_4 is never reached. The list read
    // replaces the old one.
    EXPECT_EQ((std::vector<std::string>{"a", ""}), target.m_Strings);

    // Nothing of the class there: false.
    EXPECT_FALSE(TXMLStream::ReadObjectInLine(R"(<X OTRO="1"><Y/></X>)", SampleClass, &target));
}

TEST(XmlStream, ReadFailuresNameThePropertyAndKeepWhatWasRead) {
    TSample target;
    std::string message = Message([&] {
        // LONG fails in the middle on purpose, with two good properties before it and one after
        // it, to show how far the reading got.
        TXMLStream::ReadObjectInLine(R"(<X BOOL="1" SHORT="2" LONG="x" TEXT="t"/>)", SampleClass, &target);
    });
    EXPECT_EQ("Excepción en TXMLStream::ReadObjectInLine leyendo la propiedad Obj=TSample, Prop=L_LONG, "
              "Value=x\r\n'x' no es un valor entero válido",
              message);
    // Reading does not undo anything: the properties set before the failure keep their new values,
    // so after an exception the object may be half read.
    EXPECT_TRUE(target.m_Bool);
    EXPECT_EQ(2, target.m_Short);
    EXPECT_EQ("", target.m_Text) << "properties after the failing one are not read";

    // A failure inside an embedded object gains one line per level.
    message = Message(
        [&] { TXMLStream::ReadObject("<X><COMPLEX><TYPE>z</TYPE></COMPLEX></X>", SampleClass, &target); });
    // The outermost level comes first and the cause last. The value of COMPLEX is shown as empty
    // because the element has only a child and no text of its own, and the inner line names the
    // field by its label, "Tipo", not by its tag TYPE.
    EXPECT_EQ("Excepción en TXMLStream::ReadObject leyendo la propiedad 'L_COMPLEX' Value=''\r\n"
              "Excepción en TXMLStream::ReadObject leyendo la propiedad 'Tipo' Value='z'\r\n"
              "'z' no es un valor entero válido",
              message);
}

TEST(XmlStream, UnsupportedTypesFailWithTheirMessages) {
    TUnsupported object;
    std::string text = "previo";
    // The output starts with a text of its own to show that it is replaced only when the whole
    // object has been written.
    std::string message = Message([&] { TXMLStream::WriteObject(text, UnsupportedClass, &object); });
    EXPECT_EQ("Excepción en TXMLStream::WriteObject deserializando la propiedad Referencia\r\nSe ha querido "
              "serializar "
              "un tipo de datos NO SOPORTADO [Referencia,SmartID]",
              message);
    EXPECT_EQ("previo", text) << "a failed text writer leaves its output alone";

    message =
        Message([&] { TXMLStream::ReadObjectInLine(R"(<X DOUBLES="1"/>)", UnsupportedClass, &object); });
    EXPECT_EQ(
        "Excepción en TXMLStream::ReadObjectInLine leyendo la propiedad Obj=TAutomaticObject, Prop=DOUBLES, "
        "Value=1\r\nSe ha querido deserializar un tipo de datos NO SOPORTADO [DOUBLES,lista doubles]",
        message);
}

TEST(XmlStream, TextFormsAndTheirEdges) {
    TEmpty empty;
    std::string text;
    ASSERT_TRUE(TXMLStream::WriteObject(text, EmptyClass, &empty));
    // An object without properties is still written successfully, as a root closed in itself, and
    // no line end follows it.
    EXPECT_EQ(Declaration + "<TAutomaticObject/>", text);

    TSample target;
    target.m_Long = 3;
    // Text with nothing in it is an ordinary false in both forms, as is a well-formed document
    // without known properties. Only text that is not well-formed XML throws.
    EXPECT_FALSE(TXMLStream::ReadObject(std::string(), SampleClass, &target));
    EXPECT_FALSE(TXMLStream::ReadObjectInLine(std::string(), SampleClass, &target));
    EXPECT_FALSE(TXMLStream::ReadObject("<X><NADA>1</NADA></X>", SampleClass, &target));
    EXPECT_THROW(TXMLStream::ReadObject("<X><LONG>1</X>", SampleClass, &target), EXMLDocError);
    // The 1 of LONG stood before the broken tag and yet was not stored: the whole text is parsed
    // before any property is set, so bad XML leaves the object as it was.
    EXPECT_EQ(3, target.m_Long);

    // Any root name is accepted; names are matched exactly.
    ASSERT_TRUE(TXMLStream::ReadObject("<Cualquiera><long>5</long><LONG>6</LONG></Cualquiera>", SampleClass,
                                       &target));
    // The lower-case element comes first and is ignored, so 6 and not 5 is read.
    EXPECT_EQ(6, target.m_Long);
}
