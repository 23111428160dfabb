// Parameter bags: values, their XML document, copy, sums and the reflective view.
#include <gtest/gtest.h>

#include <memory>

#include "Smartparams.h"
#include "Xmlstream.h"

namespace {

const std::string Declaration = R"(<?xml version="1.0" encoding="UTF-8" standalone="no"?>)";

// Class numbers of the bags' reflective views: 13 + offset, clear of every persistent class.
constexpr short ViewOffset = 200;
// Descriptors are filed per class number and outlast the bag that started them, so views with
// different properties need different numbers: 201 gives class 214 and 202 gives class 215, apart
// from class 213 of ViewOffset.
constexpr short MemoViewOffset = 201;
constexpr short NamesViewOffset = 202;

// The list holds plain pointers, so this wrapper deletes the bags at the end of the scope, also
// when an ASSERT leaves the test early. It must not be copied, as both copies would delete the
// same bags.
struct OwnedBags {
    TSmartParamsList items;
    ~OwnedBags() {
        for (TSmartParams* b : items)
            delete b;
    }
};

// The bag of the worked example: seven values added with an empty label.
void FillExample(TSmartParams& bag) {
    // The value comes as a double but is kept as text in the form of its type, here "12". With an
    // empty label the property answers its name as label.
    bag.AddProperty("ID_PLANN", utLong, 12.0, "");
    // The list overload takes no type; it files the value as utListaIDs with the IDs joined by
    // semicolons, "3;8".
    bag.AddProperty("ClientNodesList", TObjectRefList{3, 8}, "");
    bag.AddProperty("OBJECTPLANN", utString, R"(<A x="1"/>)", "");
    bag.AddProperty("REAL", utDouble, 2.5, "");
    bag.AddProperty("FECHA", utFecha, "13/12/2026", "");
    bag.AddProperty("FLAG", utBoolean, "1", "");
    // "x" is no long: the property is still added, but with empty data and NotSetTag.
    bag.AddProperty("NADA", utLong, "x", "");
}

struct Row {
    std::string name;
    TEnumUserTypes type;
    std::string data;
    int32_t tag;
};

// Compares a bag with the expected rows in the bag's property order, not in name order. The size
// check comes first because the loop indexes both lists; being an ASSERT in a helper, it leaves
// only this function and the calling test goes on. Labels are compared with names, so this suits
// bags whose properties have no label of their own.
void ExpectRows(const TSmartParams& bag, const std::vector<Row>& rows) {
    TComplexPropertyList order = bag.GetPropertyOrder();
    ASSERT_EQ(rows.size(), order.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].name, order[i]->ObjectLabel()) << i;
        EXPECT_EQ(rows[i].type, order[i]->GetType()) << rows[i].name;
        EXPECT_EQ(rows[i].data, order[i]->AsString()) << rows[i].name;
        EXPECT_EQ(rows[i].tag, order[i]->GetTag()) << rows[i].name;
        EXPECT_EQ(order[i], bag.GetProperty(rows[i].name));
    }
}

} // namespace

// The rows come out in the order the values were added, which is not alphabetical. The comparison
// is exact, so it also fixes the attribute order, the escaping inside DATA, the two decimals of
// REAL and the two-digit year of FECHA.
TEST(SmartParams, WorkedExampleWritesAndReadsBack) {
    TSmartParams bag;
    FillExample(bag);
    std::string text;
    ASSERT_TRUE(bag.WriteObject(text));
    EXPECT_EQ(Declaration +
                  "<DATAPACKET><ROWSDESCRIPTION/>"
                  R"(<ROW TYPE="4" DATA="12" OBJECTLABEL="ID_PLANN" TAG="-1"/>)"
                  R"(<ROW TYPE="21" DATA="3;8" OBJECTLABEL="ClientNodesList" TAG="-1"/>)"
                  R"(<ROW TYPE="14" DATA="&lt;A x=&quot;1&quot;/>" OBJECTLABEL="OBJECTPLANN" TAG="-1"/>)"
                  R"(<ROW TYPE="5" DATA="2.50" OBJECTLABEL="REAL" TAG="-1"/>)"
                  R"(<ROW TYPE="8" DATA="13/12/26" OBJECTLABEL="FECHA" TAG="-1"/>)"
                  R"(<ROW TYPE="0" DATA="1" OBJECTLABEL="FLAG" TAG="-1"/>)"
                  R"(<ROW TYPE="4" DATA="" OBJECTLABEL="NADA" TAG="-99999"/>)"
                  "</DATAPACKET>",
              text);

    TSmartParams read;
    // Reading replaces the content instead of adding to it, so this value must be gone afterwards.
    read.AddProperty("VIEJO", utString, "se borra");
    ASSERT_TRUE(read.ReadObject(text));
    ExpectRows(read, {{"ID_PLANN", utLong, "12", -1},
                      {"ClientNodesList", utListaIDs, "3;8", -1},
                      {"OBJECTPLANN", utString, R"(<A x="1"/>)", -1},
                      {"REAL", utDouble, "2.50", -1},
                      {"FECHA", utFecha, "13/12/26", -1},
                      {"FLAG", utBoolean, "1", -1},
                      {"NADA", utLong, "", TComplexProperty::NotSetTag}});
    EXPECT_EQ(nullptr, read.GetProperty("VIEJO"));
    EXPECT_EQ((TObjectRefList{3, 8}), read.GetProperty("ClientNodesList")->AsRefList());
    EXPECT_EQ(12, read.GetProperty("ID_PLANN")->AsLong());
}

TEST(SmartParams, AddingValues) {
    TSmartParams bag;
    // 7.5 is refused, not rounded or cut: the property exists but counts as not set. The whole
    // number 7.0 below is accepted and stored as "7".
    EXPECT_EQ(TComplexProperty::NotSetTag, bag.AddProperty("L", utLong, 7.5)->GetTag())
        << "a fraction for a long";
    EXPECT_EQ("7", bag.AddProperty("M", utLong, 7.0)->AsString());

    // An existing name keeps its type and data; only the label changes.
    TComplexProperty* again = bag.AddProperty("M", utString, "otro", "Etiqueta");
    EXPECT_EQ(utLong, again->GetType());
    EXPECT_EQ("7", again->AsString());
    EXPECT_EQ("Etiqueta", again->ObjectLabel());
    // Leaving the label out on a later call drops "Etiqueta", so the property answers its name
    // again.
    EXPECT_EQ("M", bag.AddProperty("M", utLong, "9")->ObjectLabel());

    // A list replaces the data of an existing list.
    bag.AddProperty("IDS", TObjectRefList{1});
    bag.AddProperty("IDS", TObjectRefList{4, 5});
    EXPECT_EQ("4;5", bag.GetProperty("IDS")->AsString());

    EXPECT_EQ(nullptr, bag.GetProperty("m")) << "names are case-sensitive";
    EXPECT_EQ("", bag.GetAsString("AUSENTE"));
    // GetAsString on the bag puts brackets around a list, while AsString on the property gives the
    // bare "4;5".
    EXPECT_EQ("[4;5]", bag.GetAsString("IDS"));
    // Names come sorted, although L and M were added before IDS. The FirstItem and NextItem walk
    // below follows the same order.
    EXPECT_EQ((std::vector<std::string>{"IDS", "L", "M"}), bag.GetPropertyNames());

    std::vector<std::string> walked;
    for (bag.FirstItem(); !bag.IsEnd(); bag.NextItem())
        walked.push_back(bag.GetItem()->ObjectLabel());
    EXPECT_EQ((std::vector<std::string>{"IDS", "L", "M"}), walked);
    // Past the end the walk has no current item and answers null.
    EXPECT_EQ(nullptr, bag.GetItem());

    // Doubles and money travel with two decimals.
    bag.AddProperty("D", utDouble, 2.567);
    bag.AddProperty("MONEY", utMoneda, 2.567);
    std::string text;
    ASSERT_TRUE(bag.WriteObject(text));
    TSmartParams read;
    ASSERT_TRUE(read.ReadObject(text));
    // The rounding happens on the way through the document: 2.567 is written as 2.57, and the
    // remaining digits are lost to the reader.
    EXPECT_EQ("2.57", read.GetProperty("D")->AsString());
    EXPECT_DOUBLE_EQ(2.57, read.GetProperty("MONEY")->AsDouble());
}

TEST(SmartParams, ReadingUnusualDocuments) {
    struct Case {
        const char* text;
        bool result;
        std::vector<Row> rows;
    };
    // Each case gives the document, the expected result and the rows left in the bag. Rows are
    // expected for failed reads too, because a read that stops part-way keeps what it had already
    // added. The first child of the root is taken as the description whatever its name, hence the
    // H elements below.
    const Case cases[] = {
        {"<DATAPACKET><ROWSDESCRIPTION/></DATAPACKET>", true, {}},
        {"<DATAPACKET/>", true, {}},
        {"", false, {}},
        {"no es XML", false, {}},
        {"<DATAPACKET><ROW", false, {}},
        // Without a description its first ROW is taken for it.
        {R"(<D><ROW TYPE="4" DATA="1" OBJECTLABEL="A"/><ROW TYPE="4" DATA="2" OBJECTLABEL="B"/></D>)",
         true,
         {{"B", utLong, "2", -1}}},
        // The first of two equal names wins; element names and other attributes do not count.
        {R"(<X><Y/><P OTRO="z" TYPE="14" DATA="uno" OBJECTLABEL="A" TAG="5"/><Q TYPE="14" DATA="dos" OBJECTLABEL="A"/></X>)",
         true,
         {{"A", utString, "uno", -1}}},
        // A colour holds its data as text; a type that is none stops the read, never cut to its
        // low 8 bits (300 is not 44).
        {R"(<D><H/><ROW TYPE="24" DATA="abc" OBJECTLABEL="C"/><ROW TYPE="200" DATA="y" OBJECTLABEL="D"/></D>)",
         false,
         {{"C", utColor, "abc", -1}}},
        {R"(<D><H/><ROW TYPE="24" DATA="abc" OBJECTLABEL="C"/><ROW TYPE="300" DATA="x" OBJECTLABEL="E"/></D>)",
         false,
         {{"C", utColor, "abc", -1}}},
        // A ROW without any of the four attributes stops the read; what came before stays.
        {R"(<D><H/><ROW TYPE="4" DATA="1" OBJECTLABEL="A"/><ROW OTRO="1"/><ROW TYPE="4" DATA="3" OBJECTLABEL="C"/></D>)",
         false,
         {{"A", utLong, "1", -1}}},
        {R"(<D><H/><ROW TYPE="4" DATA="1" OBJECTLABEL="A"/><ROW TYPE="x" DATA="2" OBJECTLABEL="B"/></D>)",
         false,
         {{"A", utLong, "1", -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TSmartParams bag;
        // A value from before the read. It must be gone in all the cases, so the bag is emptied
        // even when the text turns out to be no XML.
        bag.AddProperty("PREVIO", utLong, 1.0);
        EXPECT_EQ(c.result, bag.ReadObject(std::string(c.text)));
        ExpectRows(bag, c.rows);
    }
}

// A description row with the name of a property gives its description, and one with the suffix
// _LABEL gives its label. Here HORAS has both, while NOTA and ID have neither and fall back to
// their names.
TEST(SmartParams, DescriptionsNameTheReflectiveView) {
    const std::string text =
        Declaration + "<DATAPACKET><ROWSDESCRIPTION>"
                      R"(<ROW TYPE="14" DATA="Suma de horas del plan" OBJECTLABEL="HORAS" TAG="-1"/>)"
                      R"(<ROW TYPE="14" DATA="Horas planificadas" OBJECTLABEL="HORAS_LABEL" TAG="-1"/>)"
                      "</ROWSDESCRIPTION>"
                      R"(<ROW TYPE="5" DATA="7.50" OBJECTLABEL="HORAS" TAG="-1"/>)"
                      R"(<ROW TYPE="15" DATA="nota" OBJECTLABEL="NOTA" TAG="-1"/>)"
                      R"(<ROW TYPE="4" DATA="3" OBJECTLABEL="ID" TAG="-1"/>)"
                      "</DATAPACKET>";
    TSmartParams bag;
    ASSERT_TRUE(bag.ReadObject(text));
    ASSERT_NE(nullptr, bag.GetPropaux("HORAS_LABEL"));
    std::string again;
    ASSERT_TRUE(bag.WriteObject(again));
    EXPECT_EQ(text, again) << "auxiliary values are written back in name order";

    // The class's descriptors are shared by the whole process and starting a view does nothing
    // when they exist, so without this reset the test could see properties filed by another one.
    TAutomaticObject::ResetList(static_cast<TBasicClass>(13 + ViewOffset));  // views of other tests
    bag.StartAutomatization(ViewOffset);
    const TBasicClass cls = static_cast<TBasicClass>(13 + ViewOffset);
    EXPECT_EQ(cls, bag.GetClass());
    // The view keeps the document order, HORAS, NOTA, ID; the indexes 1 and 2 used below depend on
    // that.
    TPropertyList view = TAutomaticObject::GetReadProperties(cls);
    ASSERT_EQ(3u, view.size());
    EXPECT_EQ("HORAS", view[0]->m_Name);
    EXPECT_EQ("Horas planificadas", view[0]->m_Label);
    EXPECT_EQ("Suma de horas del plan", view[0]->m_Description);
    EXPECT_EQ("ID", view[2]->m_Label);
    EXPECT_EQ(utPropiedadCompleja, view[0]->m_Type);
    // The getter gives the bag's own property object, not a copy of its value.
    EXPECT_EQ(bag.GetProperty("HORAS"), view[0]->GetValue<TComplexProperty*>(&bag));
    EXPECT_TRUE(TAutomaticObject::GetWriteProperties(cls).empty()) << "the view is read-only";
    TPropertyList editable = TAutomaticObject::GetEditProperties(cls);
    EXPECT_TRUE(editable.empty());
    EXPECT_FALSE(view[1]->m_Flags.Contains(opVisible)) << "a memo value is hidden";
    EXPECT_TRUE(view[2]->m_Flags.Contains(opVisible));

    // The view streams like any reflective object.
    std::string element;
    ASSERT_TRUE(TXMLStream::WriteObject(element, bag.GetClass(), &bag));
    EXPECT_NE(std::string::npos, element.find("<HORAS><TYPE>5</TYPE><DATA>7.50</DATA>")) << element;

    // A second start files nothing more.
    TSmartParams other;
    other.AddProperty("OTRA", utLong, 1.0);
    other.StartAutomatization(ViewOffset);
    EXPECT_EQ(3u, TAutomaticObject::GetReadProperties(cls).size());
    // A descriptor finds its value by name in the bag it is given. The second bag shares the class
    // but has no HORAS, so the answer is null.
    EXPECT_EQ(nullptr, view[0]->GetValue<TComplexProperty*>(&other));
}

TEST(SmartParams, MemoViewWithoutDescriptionsKeepsTheName) {
    TSmartParams bag;
    bag.AddProperty("TEXTO", utStringMemo, "largo");
    TAutomaticObject::ResetList(static_cast<TBasicClass>(13 + MemoViewOffset));
    bag.StartAutomatization(MemoViewOffset);
    TPropertyList view = TAutomaticObject::GetReadProperties(bag.GetClass());
    ASSERT_EQ(1u, view.size());
    EXPECT_EQ("TEXTO", view[0]->m_Label);
    EXPECT_EQ("", view[0]->m_Description);
    // A memo property can be read through the view but is left out of the browser's list.
    EXPECT_TRUE(TAutomaticObject::GetBrowserProperties(bag.GetClass()).empty());
}

TEST(SmartParams, ViewNamesFromADocumentNeverBecomeMarkup) {
    // The view names its descriptors after labels read from a document; a label that is no
    // XML name must fail the write instead of writing markup of its own.
    TSmartParams bag;
    // Once the entities are decoded the second label contains angle brackets, so it cannot serve
    // as an element name. The first label is valid, which puts the failure after a good property.
    ASSERT_TRUE(bag.ReadObject(R"(<D><H/><ROW TYPE="4" DATA="1" OBJECTLABEL="BIEN"/>)"
                               R"(<ROW TYPE="4" DATA="2" OBJECTLABEL="X&gt;&lt;INYECTADO/&gt;&lt;Y"/></D>)"));
    const TBasicClass cls = static_cast<TBasicClass>(13 + NamesViewOffset);
    TAutomaticObject::ResetList(cls);
    bag.StartAutomatization(NamesViewOffset);

    // A known text in the output variable shows that a failed write leaves it alone, even though
    // BIEN could have been written first.
    std::string text = "previo";
    try {
        TXMLStream::WriteObject(text, cls, &bag);
        // ADD_FAILURE lets the test go on, where FAIL would return and skip the reset of the class
        // at the end.
        ADD_FAILURE() << "written: " << text;
    } catch (const Exception& e) {
        // The message has two parts: the property being written, then after the line break the
        // cause reported for the element.
        EXPECT_EQ("Excepción en TXMLStream::WriteObject deserializando la propiedad X><INYECTADO/><Y\r\n"
                  "No se pudo añadir el elemento XML 'X><INYECTADO/><Y'",
                  e.Message());
    }
    EXPECT_EQ("previo", text);
    TAutomaticObjectList list{&bag};
    EXPECT_THROW(TXMLStream::WriteObjectInLine(text, cls, &bag), Exception);
    EXPECT_THROW(TXMLStream::WriteObjects(list, cls, text), Exception);
    EXPECT_EQ("previo", text);
    // Removes the descriptor with the invalid name, so that it does not stay filed under this
    // class for the rest of the process.
    TAutomaticObject::ResetList(cls);
}

TEST(SmartParams, CopyTakesPropertiesInNameOrderWithoutDescriptions) {
    TSmartParams source;
    ASSERT_TRUE(source.ReadObject(
        R"(<D><H><ROW TYPE="14" DATA="x" OBJECTLABEL="B_LABEL"/></H>)"
        R"(<ROW TYPE="4" DATA="2" OBJECTLABEL="B"/><ROW TYPE="14" DATA="a" OBJECTLABEL="A"/></D>)"));
    source.AddProperty("C", utLong, "no");
    // A tag other than the usual -1 shows that the copy takes the tag over instead of setting it
    // anew.
    source.GetProperty("A")->SetTag(17);
    TAutomaticObject::ResetList(static_cast<TBasicClass>(13 + ViewOffset));  // views of other tests
    source.StartAutomatization(ViewOffset);

    TSmartParams copy(&source);
    EXPECT_EQ(source.GetClass(), copy.GetClass());
    // The source holds B, A, C in that order, and the copy lists A, B, C. The value that was not
    // set stays so, with empty data and its NotSetTag.
    ExpectRows(
        copy,
        {{"A", utString, "a", 17}, {"B", utLong, "2", -1}, {"C", utLong, "", TComplexProperty::NotSetTag}});
    EXPECT_EQ(nullptr, copy.GetPropaux("B_LABEL"));

    // The cast selects the constructor taking a pointer; a null source gives an empty bag.
    TSmartParams empty(static_cast<const TSmartParams*>(nullptr));
    EXPECT_EQ(0u, empty.Count());
}

// Adds the other bag's numbers to the properties of the same name, auxiliary values included: AUX
// 10 + 5 = 15, N 1 + 2 = 3, R 1.25 + 0.5 = 1.75. Money and text keep the value of the receiving
// bag, so MONEY stays 3.00 and T stays "t".
TEST(SmartParams, AddParamsSumsNumbersByName) {
    TSmartParams bag;
    ASSERT_TRUE(bag.ReadObject(
        R"(<D><H><ROW TYPE="4" DATA="10" OBJECTLABEL="AUX"/></H>)"
        R"(<ROW TYPE="4" DATA="1" OBJECTLABEL="N"/><ROW TYPE="5" DATA="1.25" OBJECTLABEL="R"/>)"
        R"(<ROW TYPE="6" DATA="3.00" OBJECTLABEL="MONEY"/><ROW TYPE="14" DATA="t" OBJECTLABEL="T"/>)"
        R"(<ROW TYPE="3" DATA="5" OBJECTLABEL="SOLO"/></D>)"));
    TSmartParams other;
    ASSERT_TRUE(other.ReadObject(
        R"(<D><H><ROW TYPE="4" DATA="5" OBJECTLABEL="AUX"/></H>)"
        R"(<ROW TYPE="4" DATA="2" OBJECTLABEL="N"/><ROW TYPE="5" DATA="0.5" OBJECTLABEL="R"/>)"
        R"(<ROW TYPE="6" DATA="4.00" OBJECTLABEL="MONEY"/><ROW TYPE="14" DATA="u" OBJECTLABEL="T"/></D>)"));
    bag.AddParams(&other);
    EXPECT_EQ("15", bag.GetPropaux("AUX")->AsString());
    EXPECT_EQ("3", bag.GetProperty("N")->AsString());
    EXPECT_EQ("1.75", bag.GetProperty("R")->AsString());
    EXPECT_EQ("3.00", bag.GetProperty("MONEY")->AsString()) << "money is not a number for the sum";
    EXPECT_EQ("t", bag.GetProperty("T")->AsString());
    EXPECT_EQ("5", bag.GetProperty("SOLO")->AsString()) << "a name the other bag lacks adds 0";
    // A null bag is accepted and changes nothing: N is still 3.
    bag.AddParams(nullptr);
    EXPECT_EQ("3", bag.GetProperty("N")->AsString());
}

TEST(SmartParams, ListsOfBags) {
    OwnedBags source;
    source.items = {new TSmartParams, new TSmartParams};
    FillExample(*source.items[0]);
    source.items[1]->AddProperty("SEGUNDA", utString, "dos");
    std::string text;
    ASSERT_TRUE(TSmartParams::WriteParams(source.items, text));
    // In a list each bag becomes a PARAMS element, and one description element stands before them
    // all.
    EXPECT_NE(
        std::string::npos,
        text.find(R"(<DATAPACKET><ROWSDESCRIPTION/><PARAMS><ROW TYPE="4" DATA="12" OBJECTLABEL="ID_PLANN")"))
        << text;

    OwnedBags read;
    auto* own = new TSmartParams;
    own->AddProperty("PROPIA", utLong, 1.0);
    read.items = {own};
    // Reading a list appends: the bag already there stays first and the two new ones follow, three
    // in all. The caller owns the new bags, which the wrapper deletes here.
    ASSERT_TRUE(TSmartParams::ReadParams(read.items, text));
    ASSERT_EQ(3u, read.items.size());
    EXPECT_EQ(own, read.items[0]);
    EXPECT_EQ(7u, read.items[1]->Count());
    EXPECT_EQ("dos", read.items[2]->GetProperty("SEGUNDA")->AsString());

    // A failed read deletes only the bags it made.
    const std::string bad =
        R"(<D><H/><PARAMS><ROW TYPE="4" DATA="1" OBJECTLABEL="A"/></PARAMS><PARAMS><ROW/></PARAMS></D>)";
    // The first PARAMS is valid and the second fails on a ROW without attributes. Neither may stay
    // in the list, so it keeps its three bags, and PROPIA still holds 1.
    EXPECT_FALSE(TSmartParams::ReadParams(read.items, bad));
    ASSERT_EQ(3u, read.items.size());
    EXPECT_EQ("1", read.items[0]->GetProperty("PROPIA")->AsString());
    EXPECT_FALSE(TSmartParams::ReadParams(read.items, "<D>"));
    EXPECT_EQ(3u, read.items.size());

    std::string untouched = "previo";
    // An empty list counts as a failure to write, and the output text is not touched.
    EXPECT_FALSE(TSmartParams::WriteParams(TSmartParamsList{}, untouched));
    EXPECT_EQ("previo", untouched);
}

TEST(SmartParams, RegistersTheValueClassWhenMissing) {
    // Without the descriptors of class 4 a bag would write bare ROW elements and report success.
    TAutomaticObject::ResetList(bcPropiedad);
    TSmartParams bag;
    bag.AddProperty("N", utLong, 4.0);
    std::string text;
    ASSERT_TRUE(bag.WriteObject(text));
    EXPECT_NE(std::string::npos, text.find(R"(<ROW TYPE="4" DATA="4" OBJECTLABEL="N" TAG="-1"/>)")) << text;
    // The write above has registered the descriptors again, so they are removed once more;
    // otherwise the read would find them in place and its own registration would go unchecked.
    TAutomaticObject::ResetList(bcPropiedad);
    TSmartParams read;
    ASSERT_TRUE(read.ReadObject(text));
    EXPECT_EQ("4", read.GetProperty("N")->AsString());
}
