// Object lists in XML: the description list (in-line rows) and the browser list (selector rows).
#include <gtest/gtest.h>

#include <memory>

#include "Xmldoc.h"
#include "Xmlstream.h"
#include "test_xmlsample.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace test_xmllists {

using namespace xmlsample;

namespace {

// Both writers put this at the very start of the text, with no line break after it.
const std::string Declaration = R"(<?xml version="1.0" encoding="UTF-8" standalone="no"?>)";

// A list that owns its objects.
struct OwnedList {
    TAutomaticObjectList items;
    // Deletes whatever is still in the list, also when a failed ASSERT leaves the test early. Only
    // objects made with new may go in; tests that list a local object use a plain
    // TAutomaticObjectList.
    ~OwnedList() {
        for (TAutomaticObject* o : items)
            delete o;
    }
    // Throws when the index is out of range and gives null when the object is of another class, so
    // tests assert the size before they use it.
    TInner* Inner(size_t i) const { return dynamic_cast<TInner*>(items.at(i)); }
    TSample* Sample(size_t i) const { return dynamic_cast<TSample*>(items.at(i)); }
};

// The caller owns the result and hands it to an OwnedList.
TInner* NewInner(int32_t a, const std::string& b) {
    auto* inner = new TInner;
    inner->m_A = a;
    inner->m_B = b;
    return inner;
}

// A prototype of the root class: it makes no objects.
class TNoInstance : public TAutomaticObject {
protected:
    // Registers nothing. InstanceOf() is not overridden either, and the reads that use this
    // prototype depend on that to get no object for a row.
    void iStartAutomatization() override {}
};

} // namespace

TEST(XmlLists, DescriptionListOfTwoObjects) {
    OwnedList source;
    source.items = {NewInner(1, "uno"), NewInner(2, "dos <2>")};
    std::string text;
    ASSERT_TRUE(TXMLStream::WriteObjects(source.items, InnerClass, text));
    // TInner sets no label or description, so ALIAS falls back to the property name and
    // DESCRIPTION is empty. In the attribute value "<" is escaped while ">" is left as it is.
    EXPECT_EQ(Declaration +
                  R"(<DATAPACKET><DESCRIPTIONS><A ALIAS="A" DESCRIPTION=""/><B ALIAS="B" DESCRIPTION=""/>)"
                  R"(</DESCRIPTIONS><ROW A="1" B="uno"/><ROW A="2" B="dos &lt;2>"/></DATAPACKET>)",
              text);

    // Only serves to make the objects. The ones read are new and belong to the list.
    TInner prototype;
    OwnedList read;
    ASSERT_TRUE(TXMLStream::ReadObjects(prototype, read.items, InnerClass, text));
    ASSERT_EQ(2u, read.items.size());
    EXPECT_EQ(1, read.Inner(0)->m_A);
    EXPECT_EQ("uno", read.Inner(0)->m_B);
    EXPECT_EQ(2, read.Inner(1)->m_A);
    EXPECT_EQ("dos <2>", read.Inner(1)->m_B);
}

TEST(XmlLists, BrowserListRoundTripsEveryColumn) {
    OwnedList source;
    auto* first = new TSample;
    Fill(*first);
    auto* second = new TSample;
    second->m_Text = "segundo";
    second->m_Long = 2;
    source.items = {first, second};
    std::string text;
    ASSERT_TRUE(TXMLStream::WriteObjectsB(source.items, SampleClass, text));
    // Tests the start of the text alone: position 0 means that it begins with the declaration and
    // the BOOL column, the first one TSample registers.
    EXPECT_EQ(
        0u,
        text.find(Declaration +
                  R"(<DATAPACKET><DESCRIPTIONS><BOOL ALIAS="L_BOOL" DESCRIPTION="Descripción de BOOL"/>)"))
        << text;

    TSample prototype;
    OwnedList read;
    ASSERT_TRUE(TXMLStream::ReadObjectsB(&prototype, read.items, SampleClass, text));
    ASSERT_EQ(2u, read.items.size());
    EXPECT_EQ(first->m_Strings, read.Sample(0)->m_Strings);
    EXPECT_EQ(first->m_Ids, read.Sample(0)->m_Ids);
    // Fill() sets 2.567 on a value of type utMoneda, which comes back with two decimals.
    EXPECT_EQ("2.57", read.Sample(0)->m_Complex.AsString());
    EXPECT_EQ(first->m_Text, read.Sample(0)->m_Text);
    EXPECT_EQ("segundo", read.Sample(1)->m_Text);
    EXPECT_EQ(2, read.Sample(1)->m_Long);
}

TEST(XmlLists, EmptyListsAndClassesWithoutProperties) {
    TAutomaticObjectList none;
    std::string text = "previo";
    // For an empty list the two writers differ in their result, true here and false for the
    // browser list, but neither touches the text.
    EXPECT_TRUE(TXMLStream::WriteObjects(none, InnerClass, text));
    EXPECT_EQ("previo", text);
    EXPECT_FALSE(TXMLStream::WriteObjectsB(none, InnerClass, text));
    EXPECT_EQ("previo", text);

    TEmpty empty;
    // The object is local, so it must not go into an OwnedList, which would delete it.
    TAutomaticObjectList one{&empty};
    ASSERT_TRUE(TXMLStream::WriteObjects(one, EmptyClass, text));
    EXPECT_EQ(Declaration + "<DATAPACKET><DESCRIPTIONS/><ROW/></DATAPACKET>", text);
}

TEST(XmlLists, ReadingDocumentsWithoutRows) {
    TInner prototype;
    struct Case {
        const char* text;
        size_t count;
        int32_t firstA;
    };
    const Case cases[] = {
        {"", 0, 0},
        {"<DATAPACKET><DESCRIPTIONS/></DATAPACKET>", 0, 0},
        {"<DATAPACKET/>", 0, 0},
        // Without a header the first row is taken for it and lost.
        {R"(<DATAPACKET><ROW A="1"/><ROW A="2"/></DATAPACKET>)", 1, 2},
    };
    for (const Case& c : cases) {
        OwnedList read;
        // The result tells whether the list holds objects at the end, so a text without rows gives
        // false when the list began empty.
        EXPECT_EQ(c.count > 0, TXMLStream::ReadObjects(prototype, read.items, InnerClass, c.text)) << c.text;
        ASSERT_EQ(c.count, read.items.size()) << c.text;
        if (c.count) {
            EXPECT_EQ(c.firstA, read.Inner(0)->m_A);
        }

        OwnedList browsed;
        // The browser reader gives false for each of these texts, also for the last, whose rows
        // carry their values in attributes and not in child elements.
        EXPECT_FALSE(TXMLStream::ReadObjectsB(&prototype, browsed.items, InnerClass, c.text)) << c.text;
        EXPECT_TRUE(browsed.items.empty());
    }

    // New objects go after those the list already holds, and such a list reads as true.
    OwnedList held;
    held.items = {NewInner(7, "propio")};
    EXPECT_TRUE(TXMLStream::ReadObjects(prototype, held.items, InnerClass, ""));
    EXPECT_TRUE(TXMLStream::ReadObjects(prototype, held.items, InnerClass, "<D><H/></D>"));
    EXPECT_TRUE(TXMLStream::ReadObjects(prototype, held.items, InnerClass, R"(<D><H/><ROW A="8"/></D>)"));
    // Only the third read adds an object, so the one held before plus one makes two.
    ASSERT_EQ(2u, held.items.size());
    EXPECT_EQ(7, held.Inner(0)->m_A);
    EXPECT_EQ(8, held.Inner(1)->m_A);
}

TEST(XmlLists, RowThatReadsNothingStopsTheRead) {
    TInner prototype;
    OwnedList read;
    // The first child is the header whatever its name. Row 1 is read, the row without values ends
    // the read, and A="3" is never reached. The result is false although one object was added and
    // stays.
    EXPECT_FALSE(TXMLStream::ReadObjects(prototype, read.items, InnerClass,
                                         R"(<D><H/><ROW A="1"/><ROW/><ROW A="3"/></D>)"));
    ASSERT_EQ(1u, read.items.size());
    EXPECT_EQ(1, read.Inner(0)->m_A);

    TSample sample;
    OwnedList browsed;
    // An empty LONG element counts as nothing read, just like a row without attributes.
    EXPECT_FALSE(TXMLStream::ReadObjectsB(
        &sample, browsed.items, SampleClass,
        R"(<D><H/><ROW><LONG>1</LONG></ROW><ROW><LONG></LONG></ROW><ROW><LONG>3</LONG></ROW></D>)"));
    ASSERT_EQ(1u, browsed.items.size());
    EXPECT_EQ(1, browsed.Sample(0)->m_Long);

    // With no new object to fill, the read gives false even though the row has a value. A null
    // prototype does the same in the browser reader.
    TNoInstance noInstance;
    OwnedList none;
    EXPECT_FALSE(TXMLStream::ReadObjects(noInstance, none.items, InnerClass, R"(<D><H/><ROW A="1"/></D>)"));
    EXPECT_FALSE(
        TXMLStream::ReadObjectsB(&noInstance, none.items, InnerClass, R"(<D><H/><ROW><A>1</A></ROW></D>)"));
    EXPECT_FALSE(
        TXMLStream::ReadObjectsB(nullptr, none.items, InnerClass, R"(<D><H/><ROW><A>1</A></ROW></D>)"));
    EXPECT_TRUE(none.items.empty());
}

TEST(XmlLists, FailingRowsAndWhatTheCallerKeeps) {
    // Description list: the failure reaches the caller; the rows read before it stay.
    TSample prototype;
    OwnedList read;
    // LONG="x" cannot be converted, and the exception leaves the object of the first row in the
    // list.
    EXPECT_THROW(TXMLStream::ReadObjects(prototype, read.items, SampleClass,
                                         R"(<D><H/><ROW LONG="1"/><ROW LONG="x"/></D>)"),
                 Exception);
    ASSERT_EQ(1u, read.items.size());
    EXPECT_EQ(1, read.Sample(0)->m_Long);
    EXPECT_THROW(TXMLStream::ReadObjects(prototype, read.items, SampleClass, "<D>"), EXMLDocError);

    // Browser list: every failure is absorbed and only the objects of this call are dropped.
    OwnedList held;
    auto* own = new TSample;
    own->m_Text = "propio";
    held.items = {own};
    // In the first text the object from the good row is dropped when the date fails; the second
    // text is not well formed. The same list serves both passes, so its size must be back to one
    // after each.
    for (const char* text :
         {R"(<D><H/><ROW><LONG>1</LONG></ROW><ROW><DATE>no</DATE></ROW></D>)", "<D><H/>"}) {
        EXPECT_FALSE(TXMLStream::ReadObjectsB(&prototype, held.items, SampleClass, text)) << text;
        ASSERT_EQ(1u, held.items.size()) << text;
        EXPECT_EQ("propio", held.Sample(0)->m_Text);
    }

    // A browser write that fails empties the output text.
    TUnsupported unsupported;
    TAutomaticObjectList bad{&unsupported};
    std::string text = "previo";
    // A failure here clears the text, unlike the empty list, which leaves it alone.
    EXPECT_FALSE(TXMLStream::WriteObjectsB(bad, UnsupportedClass, text));
    EXPECT_EQ("", text);
    // Set again because the failed browser write emptied it. WriteObjects() throws instead and
    // keeps the old text.
    text = "previo";
    EXPECT_THROW(TXMLStream::WriteObjects(bad, UnsupportedClass, text), Exception);
    EXPECT_EQ("previo", text);
}

}  // namespace test_xmllists
