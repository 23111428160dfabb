// Arbitrary text to the object, list and bag readers of the XML stream; whatever they read is
// written back in every form. Readers may refuse the text with an Exception (or EXMLDocError);
// nothing else may escape, leak or touch memory it does not own. A text of UTF-8 that is read as
// XML gives values of UTF-8: no character reference is read as what is no character.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "Encoding.h"
#include "Fuzzsupport.h"
#include "Smartparams.h"
#include "Xmldoc.h"
#include "Xmlstream.h"
#include "../tests/objects/test_xmlsample.h"

using namespace xmlsample;

namespace {

void DeleteAll(TAutomaticObjectList& list) {
    for (TAutomaticObject* o : list)
        delete o;
    list.clear();
}

void WriteEveryForm(TAutomaticObject* object, short cls) {
    std::string text;
    try {
        TXMLStream::WriteObject(text, cls, object);
        TXMLStream::WriteObjectInLine(text, cls, object);
        TXMLDocumentPtr doc = CreateXMLDocument();
        TXMLStream().WriteObject(doc->append_child("O"), cls, opBrowser, object);
    } catch (const std::exception&) {
    }
}

// Every attribute value and text of the document is UTF-8.
class TUtf8Values : public pugi::xml_tree_walker {
public:
    bool for_each(pugi::xml_node& node) override {
        if (!IsValidUtf8(node.value())) __builtin_trap();
        for (const pugi::xml_attribute attribute : node.attributes())
            if (!IsValidUtf8(attribute.value())) __builtin_trap();
        return true;
    }
};

template <class F> void Guarded(F&& action) {
    try {
        action();
    } catch (const std::exception&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    WriteSeedsAndExit([] {
        // An object in the element, in-line and selector forms, a list, and a parameter bag.
        TSample sample;
        Fill(sample);
        std::vector<std::string> seeds(3);
        TXMLStream::WriteObject(seeds[0], SampleClass, &sample);
        TXMLStream::WriteObjectInLine(seeds[1], SampleClass, &sample);
        TXMLDocumentPtr doc = CreateXMLDocument();
        TXMLStream().WriteObject(doc->append_child("OBJ"), SampleClass, opBrowser, &sample);
        seeds[2] = XMLToString(*doc);
        std::string list;
        TXMLStream::WriteObjects(TAutomaticObjectList{&sample, &sample}, SampleClass, list);
        seeds.push_back(list);
        TSmartParams bag;
        bag.AddProperty("Texto", utString, std::string("uno\r\ndos"));
        bag.AddProperty("Numero", utLong, 42.0);
        std::string bagText;
        if (bag.WriteObject(bagText)) seeds.push_back(bagText);
        // Character references: those the writers write, the highest character, and those XML does
        // not admit (to NUL, to a surrogate, past U+10FFFF, past 32 bits), each beside its neighbour.
        seeds.push_back(
            "<OBJ Texto=\"&#01;&#09;&#10;&#13;&#xD7FF;&#xE000;&#x10FFFF;&#65;\">&#x1F;&#1114111;</OBJ>");
        seeds.push_back("<OBJ Texto=\"C0&#0;&#xD800;&#xDFFF;&#x110000;&#4294967296;&#x100000041;9\">"
                        "<!-- &#0; --><![CDATA[&#0;]]>&#x0000;</OBJ>");
        return seeds;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    // Single objects, element and in-line forms, then the selector form on the parsed root.
    TSample element;
    Guarded([&] { TXMLStream::ReadObject(text, SampleClass, &element); });
    WriteEveryForm(&element, SampleClass);
    TSample inLine;
    Guarded([&] { TXMLStream::ReadObjectInLine(text, SampleClass, &inLine); });
    WriteEveryForm(&inLine, SampleClass);
    TUnsupported unsupported;
    Guarded([&] { TXMLStream::ReadObjectInLine(text, UnsupportedClass, &unsupported); });
    Guarded([&] {
        TXMLDocumentPtr doc = CreateXMLDocument();
        if (!TryLoadXMLText(*doc, text)) return;
        if (IsValidUtf8(text)) {
            TUtf8Values utf8;
            doc->traverse(utf8);
        }
        TSample selector;
        TXMLStream().ReadObject(doc->document_element(), SampleClass, opBrowser, &selector);
        WriteEveryForm(&selector, SampleClass);
    });

    // Lists.
    TSample prototype;
    TAutomaticObjectList objects;
    Guarded([&] { TXMLStream::ReadObjects(prototype, objects, SampleClass, text); });
    std::string out;
    Guarded([&] { TXMLStream::WriteObjects(objects, SampleClass, out); });
    TXMLStream::ReadObjectsB(&prototype, objects, SampleClass, text);
    TXMLStream::WriteObjectsB(objects, SampleClass, out);
    DeleteAll(objects);

    // Bags.
    TSmartParams bag;
    if (bag.ReadObject(text) && bag.WriteObject(out)) {
        TSmartParams again;
        again.ReadObject(out);
        TSmartParams copy(&again);
        Guarded([&] { copy.AddParams(&bag); });
    }
    TSmartParamsList bags;
    if (TSmartParams::ReadParams(bags, text)) TSmartParams::WriteParams(bags, out);
    for (TSmartParams* b : bags)
        delete b;
    return 0;
}
