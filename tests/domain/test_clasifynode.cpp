// Classification nodes and memberships: the key/value text, the family settings, the allowed
// classes and their long form, the node check, show codes and the reflective properties.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Clasifiedobject.h"
#include "Clasifynode.h"
#include "Messagesmgr.h"
#include "Testproperties.h"
#include "Testunitymgr.h"
#include "test_clasifysupport.h"

using clasifytest::Messages;

namespace {

// The message queue is global, so it is emptied before and after each test; a message left by one
// test would otherwise show up in the exact comparisons of another.
class ClasifyNodeTest : public ::testing::Test {
protected:
    void SetUp() override { MessagesMgr->PopMessages(); }
    void TearDown() override { MessagesMgr->PopMessages(); }
    ScopedClassLists m_Lists{bcClasificacion, bcClasificado};
};

TEST_F(ClasifyNodeTest, ANewNodeStartsEmptyWithOneBlankLine) {
    TClasifyNode node;
    EXPECT_EQ(node.GetProperties(), " ");
    EXPECT_FALSE(node.GetIsComplex());
    EXPECT_EQ(node.GetNumerator(), 0);
    EXPECT_EQ(node.GetAllowedClassStr(), "<N/A>");
    EXPECT_EQ(node.GetOwnerCode(), "<N/A>");
    EXPECT_FALSE(node.GetIsFixed());
    EXPECT_TRUE(node.m_NodeState.Empty());
    // The entity state and the edit marks are separate: the object counts as new although
    // m_NodeState is still empty.
    EXPECT_EQ(node.m_State, TBasicObject::StateNew);

    // The initial space counts as a line without a key. Writing a key rebuilds the text, keeps
    // that line, closes it with CR LF and appends the new one.
    node.SetNumerator(7); // the blank line stays first
    EXPECT_EQ(node.GetProperties(), " \r\nNUMERATOR=7\r\n");
}

TEST_F(ClasifyNodeTest, ReadingKeysOfThePropertiesText) {
    struct {
        const char* Text;
        const char* Key;
        const char* Value;
    } cases[] = {
        {"NUMERATOR=5\r\n", "numerator", "5"},     // keys match without regard to case
        {"A=1\r\nA=2\r\n", "A", "1"},              // the first line counts
        {"X=a=b\r\n", "X", "a=b"},                 // the value is all after the first "="
        {"A=1\nB=2\rC=3", "C", "3"},               // CR, LF and CR LF all end a line
        {"noequals\r\nB=2", "noequals", ""},       // a line without "=" has no key
        {"", "A", ""},
        {" ", "A", ""},
    };
    for (const auto& c : cases) {
        TClasifyNode node;
        node.SetProperties(c.Text);
        // A missing key gives an empty text, the same as a key with nothing after its "=", so
        // callers cannot tell the two apart.
        EXPECT_EQ(node.GetPropertyValue(c.Key), c.Value) << c.Text;
    }
}

// Each write splits the text into lines and joins them again with CR LF, whatever the line ends
// were before. A stored text can therefore change in form even when no value does.
TEST_F(ClasifyNodeTest, WritingKeysRebuildsTheTextWithCrLf) {
    struct {
        const char* Text;
        const char* Key;
        const char* Value;
        const char* Expected;
    } cases[] = {
        {"A=1\r\nNUMERATOR=5\r\n", "NUMERATOR", "", "A=1\r\n"}, // an empty value removes the line
        {"A=1\r\nA=2\r\n", "a", "9", "a=9\r\nA=2\r\n"},       // the first line only, key as passed
        {"A=1", "B", "2", "A=1\r\nB=2\r\n"},                  // appended at the end
        {"A=1\nB=2", "Z", "", "A=1\r\nB=2\r\n"},              // nothing to remove: rebuilt all the same
        {"x\r\nA=1", "A", "a=b", "x\r\nA=a=b\r\n"},           // other lines stay
    };
    for (const auto& c : cases) {
        TClasifyNode node;
        node.SetProperties(c.Text);
        node.SetPropertyValue(c.Key, c.Value);
        // Traced for the last case: "x" has no key and is copied, the line of A becomes "A=a=b",
        // and both get CR LF. Reading it back cuts at the first "=" and gives "a=b" again.
        EXPECT_EQ(node.GetProperties(), c.Expected) << c.Text;
    }
    TClasifyNode node;
    node.SetNumerator(4);
    node.SetPropertyValue("NUMERATOR", "");
    // Without its line the setting reads as 0, just like on a node where it was never written.
    EXPECT_EQ(node.GetNumerator(), 0);
}

TEST_F(ClasifyNodeTest, FamilySettingsLiveInTheText) {
    TClasifyNode node;
    node.SetIsComplex(true);
    EXPECT_EQ(node.GetPropertyValue("IS_COMPLEX"), "1");
    EXPECT_TRUE(node.GetIsComplex());
    EXPECT_EQ(node.GetIsComplexStr(), "Sí");
    node.SetIsComplex(false);
    EXPECT_EQ(node.GetPropertyValue("IS_COMPLEX"), "0");

    // The value handed on is the text "0", not an empty one, and only an empty one removes the
    // line.
    node.SetNumerator(0); // 0 is written, not removed
    EXPECT_EQ(node.GetPropertyValue("NUMERATOR"), "0");

    // Text that does not fit must not raise an error: "yes" is not taken as true, and "x" reads as
    // 0, while the valid line after them is still found.
    node.SetProperties("IS_COMPLEX=yes\r\nNUMERATOR=x\r\nDENOMINATOR=12\r\n");
    EXPECT_FALSE(node.GetIsComplex());
    EXPECT_EQ(node.GetNumerator(), 0);
    EXPECT_EQ(node.GetDenominator(), 12);
}

// The check refuses only a complex family whose two references are equal and not 0. So 4 and 4
// fail, 0 and 0 pass because no family is chosen yet, and 4 and 4 on a simple family do not
// matter.
TEST_F(ClasifyNodeTest, AComplexFamilyNeedsTwoDifferentFamilies) {
    struct {
        bool Complex;
        int32_t Numerator, Denominator;
        bool Valid;
    } cases[] = {{true, 4, 4, false}, {true, 0, 0, true}, {false, 4, 4, true}, {true, 4, 5, true}};
    for (const auto& c : cases) {
        TClasifyNode node;
        node.SetIsComplex(c.Complex);
        node.SetNumerator(c.Numerator);
        node.SetDenominator(c.Denominator);
        EXPECT_EQ(node.AutoControl(), c.Valid);
        const std::vector<std::string> expected =
            c.Valid ? std::vector<std::string>{}
                    : std::vector<std::string>{"ERR - Las familias numerador y denominador deben ser diferentes"};
        // The whole list is compared, so a valid node must leave no message and an invalid one
        // exactly this one. Reading it also empties the queue for the next case.
        EXPECT_EQ(Messages(), expected);
    }
    TClasifyNode unnamed; // the code check of the entity base does not apply to nodes
    unnamed.SetCode("");
    EXPECT_TRUE(unnamed.AutoControl());
}

TEST_F(ClasifyNodeTest, AllowedClassesAndTheirLongForm) {
    TClasifyNode node;
    // 6 is 2 + 4, and bit n stands for class n. Both bits stay in the value, yet the text names
    // bcUnidadFisica alone.
    node.SetAllowedClass(6); // bits 1 and 2: classes 1 and 2
    EXPECT_EQ(node.GetAllowedClassStr(), "<" + GetClassAsStringToShowP(bcUnidadFisica) + ">");
    EXPECT_EQ(node.GetAllowedClass(), 6);

    // Bit 0 stands for no class and is dropped, which leaves the set empty. Even then class 1
    // counts as allowed, while bcPlaza does not.
    node.SetAllowedClass(1); // bit 0 only
    EXPECT_EQ(node.GetAllowedClassStr(), "<N/A>");
    EXPECT_TRUE(node.IsAllowedClass(static_cast<TBasicClass>(1)));
    EXPECT_FALSE(node.IsAllowedClass(bcPlaza));

    // Bit 0 is the only one lost here: 0x7FFFFFFF less 1 gives 0x7FFFFFFE.
    node.SetAllowedClass(0x7FFFFFFF); // bits 0 to 30
    EXPECT_EQ(node.GetAllowedClass(), 0x7FFFFFFE);
    // The mask is built unsigned because bit 31 does not fit a positive int32_t. Bits 12 and 30
    // survive in the value, but the text leaves class 30 out.
    node.SetAllowedClass(static_cast<int32_t>(0x80000000u | (1u << 12) | (1u << 30))); // bit 31 ignored
    EXPECT_EQ(node.GetAllowedClass(), (1 << 12) | (1 << 30));
    EXPECT_EQ(node.GetAllowedClassStr(), "<" + GetClassAsStringToShowP(bcPlaza) + ">"); // never class 30

    // The text follows the class numbers, 12 before 14, and not the order in which the bits are
    // written here.
    node.SetAllowedClass((1 << 14) | (1 << 12));
    EXPECT_EQ(node.GetAllowedClassStr(),
              "<" + GetClassAsStringToShowP(bcPlaza) + "," + GetClassAsStringToShowP(bcEmpleado) + ">");

    TClassSet set;
    // 8 + 1 goes in; the conversion skips bit 0, so turning the set back into a number gives 8 and
    // not 9.
    LongToClassSet(set, (1 << 3) | 1);
    EXPECT_TRUE(set.Contains(3));
    EXPECT_FALSE(set.Contains(0));
    EXPECT_EQ(ClassSetToLong(set), 1 << 3);
}

TEST_F(ClasifyNodeTest, CodesOfReferencedNodesLetTheNodeGo) {
    // Real nodes in the cache: the class number serves the node's own class only.
    TTestObjectMgr nodes(bcClasificacion, false);
    for (auto [id, code] : {std::pair<int32_t, const char*>{3, "PARENT"}, {4, "NUM"}}) {
        auto cached = std::make_unique<TClasifyNode>();
        cached->SetRef(id);
        cached->SetCode(code);
        // The unique_ptr keeps the node until it is registered. After that the cache owns it, and
        // without the release it would be deleted twice.
        ASSERT_TRUE(nodes.RegisterObject(cached.get()));
        cached.release();
    }
    TClasifyNode node;
    node.SetOwner(3);
    node.SetNumerator(4);
    // No node 99 is cached, so its name falls back to "<N/A>".
    node.SetDenominator(99);
    EXPECT_EQ(node.GetOwnerCode(), "PARENT");
    EXPECT_EQ(node.GetNumeratorName(), "NUM");
    EXPECT_EQ(node.GetDenominatorName(), "<N/A>");
    // Each name lookup takes a use of the cached node and has to give it back. One left over would
    // show as 2 and keep the node in use.
    EXPECT_EQ(nodes.Uses(3), 1); // only the cache's own use is left
    EXPECT_EQ(nodes.Uses(4), 1);
}

TEST_F(ClasifyNodeTest, CopiesLeaveTheEditMarksBehind) {
    TClasifyNode node;
    node.SetCode("A");
    node.SetOwner(5);
    node.SetAllowedClass(1 << 12);
    node.SetNumerator(3);
    node.m_NodeState.Include(nsChanged);
    // The numerator needs no copying of its own, since it lives in the properties text. The edit
    // marks belong to one instance and stay behind, so the copy starts unmarked.
    TClasifyNode copy(node);
    EXPECT_EQ(copy.GetCode(), "A");
    EXPECT_EQ(copy.GetOwner(), 5);
    EXPECT_EQ(copy.GetAllowedClass(), 1 << 12);
    EXPECT_EQ(copy.GetNumerator(), 3);
    EXPECT_TRUE(copy.m_NodeState.Empty());

    TClasifyNode target;
    target.m_NodeState.Include(nsNew);
    // Assignment replaces the data and leaves the target's own marks alone: nsNew stays and the
    // source's nsChanged does not come over.
    target = node;
    EXPECT_EQ(target.GetProperties(), node.GetProperties());
    EXPECT_TRUE(target.m_NodeState.Contains(nsNew));
    EXPECT_FALSE(target.m_NodeState.Contains(nsChanged));
}

TEST_F(ClasifyNodeTest, MembershipsShowTheirObject) {
    TClasifiedObject empty;
    EXPECT_EQ(empty.GetClass(), static_cast<TBasicClass>(1));
    EXPECT_EQ(empty.GetNode(), 0);

    // The arguments are node, class and object identifier, in that order; all are plain numbers or
    // close to it, so swapping them is easy to miss.
    TClasifiedObject membership(40, bcEmpleado, 7);
    membership.SetCode("E7");
    // The parentheses are written even when the description is empty, and two spaces stand before
    // them.
    EXPECT_EQ(membership.GetShowCode(2), "E7  ()");
    membership.SetDescription("Ana");
    EXPECT_EQ(membership.GetShowCode(0), "E7");
    EXPECT_EQ(membership.GetShowCode(1), "Ana");
    EXPECT_EQ(membership.GetShowCode(2), "E7  (Ana)");
    TClasifiedObject copy(membership);
    EXPECT_EQ(copy.GetShowCode(2), "E7  (Ana)");
    EXPECT_EQ(copy.GetNode(), 40);
}

TEST_F(ClasifyNodeTest, ReflectivePropertiesOfNodesAndMemberships) {
    TClasifyNode node;
    TClasifiedObject membership;
    // Needed before the properties of bcClasificado are looked up below; the nodes get by without
    // such a call here.
    membership.StartAutomatization();

    struct {
        const char* Key;
        std::vector<int> Flags;
        TBasicClass Referenced;
        const char* Label;
    } nodeProps[] = {
        {"ISFIXED", {0, 1, 2, 5, 7, 8}, static_cast<TBasicClass>(1), "Es fijo"},
        {"OWNER", {0, 1, 2, 6, 7, 8}, bcClasificacion, "Nodo padre"},
        {"ALLOWEDCLASS", {0, 1, 2, 6, 7, 8}, static_cast<TBasicClass>(1), "Clases permitidas"},
        {"PROPERTIES", {0, 1, 2, 8}, static_cast<TBasicClass>(1), "Propiedades internas"},
        {"ISCOMPLEX", {0, 2, 5, 7, 8}, static_cast<TBasicClass>(1), "Es compleja"},
        {"NUMERATOR", {0, 2, 7, 8}, bcClasificacion, "Numerador"},
        {"DENOMINATOR", {0, 2, 7, 8}, bcClasificacion, "Denominador"},
    };
    for (const auto& p : nodeProps) {
        AutomaticPropertyBase* prop = TAutomaticObject::GetProperty(bcClasificacion, p.Key);
        // ASSERT and not EXPECT: the lines below use the pointer, so a missing property must end
        // the test first.
        ASSERT_NE(prop, nullptr) << p.Key;
        EXPECT_EQ(Flags(prop), p.Flags) << p.Key;
        // The properties that hold a node's identifier name bcClasificacion as the class they
        // refer to; the others carry class 1, the value a membership without an object has too.
        EXPECT_EQ(prop->m_Class, p.Referenced) << p.Key;
        EXPECT_EQ(prop->m_Label, p.Label) << p.Key;
    }
    // ISCOMPLEX, NUMERATOR and DENOMINATOR, the three without flag 1 above, are missing from the
    // written list. Their values already travel inside PROPERTIES and would otherwise be stored
    // twice.
    EXPECT_EQ(Names(TAutomaticObject::GetWriteProperties(bcClasificacion)),
              (std::vector<std::string>{"ID", "ACTIVITY", "CODEX", "EXTNAME", "DESCRIPTION", "ISFIXED", "OWNER",
                                        "ALLOWEDCLASS", "PROPERTIES", "CREATED", "LASTCHANGE"}));
    // Owner 0 means no parent, so the text for display is "<N/A>" and not the number.
    node.SetOwner(0);
    EXPECT_EQ(node.GetAsString(TAutomaticObject::GetProperty(bcClasificacion, "OWNER"), true), "<N/A>");

    EXPECT_EQ(Names(TAutomaticObject::GetEditProperties(bcClasificado)),
              (std::vector<std::string>{"NODE", "CLASS", "ID", "CODEX", "DESCRIPTION"}));
    AutomaticPropertyBase* node6 = TAutomaticObject::GetProperty(bcClasificado, "NODE");
    EXPECT_EQ(node6->m_Description, "Nodo bajo el cuál está clasificado el objeto");
    EXPECT_EQ(Flags(node6), (std::vector<int>{0, 1, 2, 7, 8}));
}

} // namespace
