// Typed values (TComplexProperty) and multiple references (TSmartRef).
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>

#include "Complexproperty.h"
#include "Fecha.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace test_complexproperty {

namespace {

// Checks how a typed value stores, converts and prints its content, first through the small signed
// reference type that one of its kinds uses. The tests share one idea: a tag of -99999 means unset
// and masks the stored content, while a successful read or setter leaves -1. A value goes in as
// text, number, date or list and comes out as data text, display text or number, so tables of
// cases pair each input with what is read back. The last test does the same through the reflective
// properties, where the order of the fields matters. The list of types below drives the checks
// that must hold for every kind of value.
const std::vector<TEnumUserTypes> kAllTypes = {utBoolean,
                                               utShort,
                                               utEnumerado,
                                               utInteger,
                                               utLong,
                                               utDouble,
                                               utMoneda,
                                               utFechaHora,
                                               utFecha,
                                               utHora,
                                               utDuracion,
                                               utReferencia,
                                               utReferenciaMultiple,
                                               utNodoClasificacion,
                                               utString,
                                               utStringMemo,
                                               utReferenciaObjeto,
                                               utPropiedadCompleja,
                                               utPropiedadFisica,
                                               utTFecha,
                                               utSmartID,
                                               utListaIDs,
                                               utListaDoubles,
                                               utListaStrings,
                                               utColor};

// The stored number keeps its sign and GetRef gives the magnitude: -7 is negative with reference
// 7. Equality looks at the signed number, so 4 and -4 differ although GetRef would give 4 for
// both.
TEST(SmartRef, TheSignChoosesTheKindAndOnlyTheNumberIsCompared) {
    TSmartRef none;
    EXPECT_EQ(none.Value(), 0);
    EXPECT_FALSE(none.IsNegative());
    TSmartRef node(-7);
    EXPECT_TRUE(node.IsNegative());
    EXPECT_EQ(node.GetRef(), 7);
    EXPECT_EQ(&(node = 4), &node);
    EXPECT_FALSE(node.IsNegative());
    EXPECT_EQ(node.GetRef(), 4);
    EXPECT_TRUE(node == TSmartRef(4));
    EXPECT_FALSE(node == TSmartRef(-4));
    // INT32_MIN + 1 is the lowest value whose magnitude still fits in 32 bits; negating INT32_MIN
    // itself would overflow.
    EXPECT_EQ(TSmartRef(INT32_MIN + 1).GetRef(), INT32_MAX);
}

TEST(ComplexProperty, AFreshValueOfEveryTypeIsUnsetAndReadsEmpty) {
    for (TEnumUserTypes type : kAllTypes) {
        SCOPED_TRACE(GetUserTypesAsStr(type));
        TComplexProperty value(type);
        EXPECT_EQ(value.GetTag(), -99999);
        EXPECT_EQ(value.AsString(), "");
        EXPECT_EQ(value.AsSmartString(), "");
        // An unset value reads 0 even for the text types, whereas a set text that is no number
        // throws when read this way.
        EXPECT_EQ(value.AsDouble(), 0.0);
        EXPECT_TRUE(value.AsRefList().empty());
        EXPECT_EQ(value.ObjectLabel(), "TComplexProperty");
    }
}

TEST(ComplexProperty, ANumberMarkedSetWithoutAValueReadsZero) {
    for (TEnumUserTypes type :
         {utBoolean, utShort, utEnumerado, utInteger, utLong, utDouble, utMoneda, utReferencia,
          utNodoClasificacion, utReferenciaMultiple, utDuracion, utTFecha}) {
        SCOPED_TRACE(GetUserTypesAsStr(type));
        TComplexProperty value(type);
        // Changing the tag stores nothing, so what is read next is the value the type starts with.
        value.SetTag(-1);
        EXPECT_EQ(value.AsDouble(), 0.0);
        EXPECT_EQ(value.AsLong(), 0);
    }
    TComplexProperty money(utMoneda);
    // A tag of 0 counts as set too, so the money prints its zero with two decimals instead of an
    // empty text.
    money.SetTag(0);
    EXPECT_EQ(money.AsString(), "0.00");
}

// One row gives the text read in and the three readings expected from it: data text, display text
// and number.
struct TextCase {
    TEnumUserTypes type;
    std::string text;
    std::string asString;
    std::string asSmart;
    double asDouble;
};

TEST(ComplexProperty, TextRoundTripsByType) {
    // Several rows change on the way. 70000 does not fit 16 bits and wraps to 70000 - 65536 =
    // 4464; a boolean turns 5 into 1. The 432000 seconds are five days counted from 30/12/1899,
    // hence 04/01/1900. A trailing semicolon adds no piece, but an empty piece between two
    // semicolons is kept.
    const std::vector<TextCase> cases = {
        {utBoolean, "5", "1", "Sí", 1},
        {utBoolean, "0", "0", "No", 0},
        {utShort, "70000", "4464", "4464", 4464},
        {utEnumerado, "-3", "-3", "-3", -3},
        {utLong, "12", "12", "12", 12},
        {utReferencia, "8", "8", "[8]", 8},
        {utNodoClasificacion, "9", "9", "[9]", 9},
        {utReferenciaMultiple, "-7", "-7", "[-7]", -7},
        {utDouble, "2.5", "2.50", "2.50", 2.5},
        {utMoneda, "1234.567", "1234.57", "1234.57", 1234.567},
        {utFechaHora, "15/03/2006 08:30:59", "15/03/06 08:30", "15/03/06 08:30",
         EncodeDateTime(2006, 3, 15, 8, 30, 59, 0)},
        {utFecha, "15/03/2006", "15/03/06", "15/03/06", EncodeDate(2006, 3, 15)},
        {utHora, "08:30:59", "08:30:59", "08:30:59", EncodeTime(8, 30, 59, 0)},
        {utDuracion, "3600", "3600", TDuration(3600).GetSmartString(), 3600},
        {utTFecha, "432000", "432000", "04/01/1900 00:00", 432000},
        {utListaIDs, "5;6;", "5;6", "[5;6]", 0},
        {utListaStrings, "a;;b", "a;;b", "[a;;b]", 0},
        {utString, "texto", "texto", "texto", 0},
        {utColor, "255", "255", "255", 255},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(GetUserTypesAsStr(c.type) + " " + c.text);
        TComplexProperty value(c.type, c.text);
        EXPECT_EQ(value.GetTag(), -1);
        EXPECT_EQ(value.AsString(), c.asString);
        EXPECT_EQ(value.AsSmartString(), c.asSmart);
        // The text row holds "texto", which cannot be converted, so asking for its number would
        // throw.
        if (c.type != utString) {
            EXPECT_DOUBLE_EQ(value.AsDouble(), c.asDouble);
        }
        // The data text reads back to the same data text.
        TComplexProperty again(c.type, value.AsString());
        // Only the text is compared, because printing can lose detail: 08:30:59 is printed as
        // 08:30, and the second value is built from that.
        EXPECT_EQ(again.AsString(), c.asString);
    }
}

TEST(ComplexProperty, AnUnreadableTextKeepsTheOldValueAndTag) {
    TComplexProperty number(utLong, std::string("12"));
    number.SetString("x");
    EXPECT_EQ(number.AsString(), "12");
    EXPECT_EQ(number.GetTag(), -1);

    // The constructor does not throw on a text it cannot read; the value simply stays unset, and
    // the tag is how a caller can tell.
    TComplexProperty unset(utLong, std::string("abc"));
    EXPECT_EQ(unset.GetTag(), -99999);

    // A list keeps the pieces read before the failing one; the tag stays as it was.
    TComplexProperty ids(utListaIDs);
    ids.SetString("1;x;3");
    EXPECT_EQ(ids.GetTag(), -99999);
    ids.SetTag(-1);
    EXPECT_EQ(ids.AsRefList(), (TObjectRefList{1}));
}

TEST(ComplexProperty, ListsAreReplacedAndSplitAtSemicolons) {
    TComplexProperty ids(utListaIDs, std::string("5;6;"));
    // Reading a text replaces the list instead of adding to it: 5;6 becomes 7 alone.
    ids.SetString("7");
    EXPECT_EQ(ids.AsRefList(), (TObjectRefList{7}));
    ids.Set(TObjectRefList{1, 2});
    EXPECT_EQ(ids.AsString(), "1;2");
    EXPECT_EQ(ids.AsSmartString(), "[1;2]");
    // For a list an empty text is readable and means no elements, so the value ends up empty but
    // still set.
    ids.SetString("");
    EXPECT_TRUE(ids.AsRefList().empty());
    EXPECT_EQ(ids.GetTag(), -1);

    TComplexProperty texts(utListaStrings, std::string("a;;b"));
    EXPECT_EQ(texts.AsString(), "a;;b");
    // A list of texts accepts references by turning each number into its text.
    texts.Set(TObjectRefList{3, 4});
    EXPECT_EQ(texts.AsString(), "3;4");

    TComplexProperty other(utLong, 5);
    other.Set(TObjectRefList{1}); // unchanged, but counts as set
    EXPECT_EQ(other.AsString(), "5");
}

TEST(ComplexProperty, SettersFromNumbersAndDates) {
    struct Case {
        TEnumUserTypes type;
        std::function<void(TComplexProperty&)> set;
        std::string expected;
    };
    // Days are counted from 30/12/1899 and the fraction is the part of the day, so .75 is 18
    // hours.
    const TDateTime day(38718.75); // 01/01/2006 18:00
    // Fractions are cut towards zero: -2.7 gives -2 and -3.9 gives -3. A short is cut and then
    // wrapped, so 65537.9 becomes 65537 and then 1. A boolean tests for non-zero before any
    // cutting, so 0.5 is true. A whole number given to a date counts days, but given to a duration
    // it counts seconds.
    const std::vector<Case> cases = {
        {utFecha, [](TComplexProperty& v) { v.Set(int32_t(38718)); }, "01/01/06"},
        {utDuracion, [](TComplexProperty& v) { v.Set(int32_t(90)); }, "90"},
        {utListaIDs, [](TComplexProperty& v) { v.Set(int32_t(9)); }, "9"},
        {utListaStrings, [](TComplexProperty& v) { v.Set(int32_t(9)); }, "9"},
        {utString, [](TComplexProperty& v) { v.Set(int32_t(-9)); }, "-9"},
        {utLong, [](TComplexProperty& v) { v.Set(-2.7); }, "-2"},
        {utShort, [](TComplexProperty& v) { v.Set(65537.9); }, "1"},
        {utReferenciaMultiple, [](TComplexProperty& v) { v.Set(-3.9); }, "-3"},
        {utTFecha, [](TComplexProperty& v) { v.Set(86400.6); }, "86400"},
        {utString, [](TComplexProperty& v) { v.Set(0.1); }, "0.1"},
        {utFechaHora, [](TComplexProperty& v) { v.Set(38718.5); }, "01/01/06 12:00"},
        {utBoolean, [](TComplexProperty& v) { v.Set(0.5); }, "1"},
        {utLong, [day](TComplexProperty& v) { v.Set(day); }, "38718"},
        {utDouble, [day](TComplexProperty& v) { v.Set(day); }, "38718.75"},
        {utDuracion, [day](TComplexProperty& v) { v.Set(day); }, "38718"}, // whole days, read as seconds
        {utString, [day](TComplexProperty& v) { v.Set(day); }, "01/01/2006 18:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(GetUserTypesAsStr(c.type) + " -> " + c.expected);
        TComplexProperty value(c.type);
        c.set(value);
        // The value was built unset, so -1 here shows that the setter itself marked it.
        EXPECT_EQ(value.GetTag(), -1);
        EXPECT_EQ(value.AsString(), c.expected);
    }
}

TEST(ComplexProperty, MoneyTravelsWithTwoDecimals) {
    TComplexProperty a(utMoneda, 1234.567);
    TComplexProperty b(utMoneda, 1234.571);
    EXPECT_EQ(a.AsString(), "1234.57");
    // Both amounts round to 1234.57 and compare equal, although the full 1234.567 is still what
    // AsDouble returns.
    EXPECT_TRUE(a.Compare(b));
    EXPECT_DOUBLE_EQ(a.AsDouble(), 1234.567);
    // The label takes part in the comparison, so equal amounts under different labels are
    // different values.
    b.SetLabel("otro");
    EXPECT_FALSE(a.Compare(b));
}

TEST(ComplexProperty, TypeChangesResetTheValueAndTagMarksItEmpty) {
    TComplexProperty value(utLong, 3);
    value.SetLabel("L");
    // Setting the type it already has is no change: value and label survive. A different type, as
    // below, discards the value, the tag and the label.
    value.SetType(utLong);
    EXPECT_EQ(value.AsString(), "3");
    EXPECT_EQ(value.ObjectLabel(), "L");
    value.SetType(utString);
    EXPECT_EQ(value.AsString(), "");
    EXPECT_EQ(value.GetTag(), -99999);
    EXPECT_EQ(value.ObjectLabel(), "TComplexProperty");

    value.SetString("x");
    // The unset tag hides the text without erasing it; any code that later sets another tag brings
    // "x" back, as the next lines show.
    value.SetTag(-99999);
    EXPECT_EQ(value.AsString(), "");
    EXPECT_EQ(value.AsSmartString(), "");
    value.SetTag(7);
    EXPECT_EQ(value.AsString(), "x");
}

TEST(ComplexProperty, ReadingTextHeldValuesAsNumbers) {
    EXPECT_DOUBLE_EQ(TComplexProperty(utString, std::string("2.5")).AsDouble(), 2.5);
    EXPECT_EQ(TComplexProperty(utString, std::string("-2.9")).AsLong(), -2);
    EXPECT_THROW(TComplexProperty(utString, std::string("abc")).AsDouble(), EConvertError);
    // A number too large for 32 bits stops at INT32_MAX here, unlike the short, which wraps.
    EXPECT_EQ(TComplexProperty(utTFecha, std::string("10000000000")).AsLong(), INT32_MAX);
    // A list has no single number to give, so even one with a lone element reads 0.
    EXPECT_EQ(TComplexProperty(utListaIDs, std::string("4")).AsDouble(), 0.0);
}

TEST(ComplexProperty, CopyFromTakesTypeLabelTagAndDataText) {
    TComplexProperty source(utListaIDs, std::string("1;2;3"));
    source.SetLabel("ids");
    TComplexProperty target(utListaIDs, std::string("9"));
    EXPECT_TRUE(target.CopyFrom(source));
    EXPECT_EQ(target.AsRefList(), (TObjectRefList{1, 2, 3}));
    EXPECT_TRUE(target.Compare(source));

    TComplexProperty unsetNumber(utLong);
    TComplexProperty copy(utString, std::string("x"));
    // The data travels as text, and the empty text of an unset number cannot be read as a number.
    // The copy therefore takes the new type and stays unset.
    copy.CopyFrom(unsetNumber);
    EXPECT_EQ(copy.GetType(), utLong);
    EXPECT_FALSE(copy.IsSet());

    TComplexProperty unsetText(utString);
    copy.CopyFrom(unsetText);
    EXPECT_EQ(copy.GetTag(), -1); // an empty text is a value
    // Type, label and text agree here; the tags differ, -1 against -99999, and that is enough to
    // make them unequal.
    EXPECT_FALSE(copy.Compare(unsetText));
}

TEST(ComplexProperty, NumberTypes) {
    // Being a number is narrower than being readable as one: money, shorts, durations and
    // references do not count.
    for (TEnumUserTypes type : kAllTypes)
        EXPECT_EQ(TComplexProperty(type).IsNumber(), type == utInteger || type == utLong || type == utDouble)
            << GetUserTypesAsStr(type);
}

TEST(ComplexProperty, ReflectivePropertiesOfClassFour) {
    TComplexProperty value(utString);
    // The properties are registered for the class, not for one value, so this must run before the
    // static lookups below.
    value.StartAutomatization();
    EXPECT_EQ(value.GetClass(), bcPropiedad);
    std::vector<std::string> names;
    for (auto* p : TAutomaticObject::GetWriteProperties(bcPropiedad))
        names.push_back(p->m_Name);
    EXPECT_EQ(names, (std::vector<std::string>{"TYPE", "DATA", "OBJECTLABEL", "TAG"}));
    AutomaticPropertyBase* type = TAutomaticObject::GetProperty(bcPropiedad, "TYPE");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->m_Label, "Tipo");
    // Every data type a value carries, the colour included: a value of any of them reads back.
    EXPECT_EQ(type->m_EnumMax, utColor);
    EXPECT_FALSE(type->m_Flags.Contains(opRequired));

    // TYPE comes before DATA, so the data text is read under the right type.
    TComplexProperty read(utString);
    // TAG comes last for a reason as well: reading DATA sets the tag to -1, and the 3 then
    // replaces it. Type 6 is money, so 10.5 is written back as 10.50.
    EXPECT_TRUE(
        TAutomaticObject::SetFromString(bcPropiedad, &read, "TYPE=6||DATA=10.5||OBJECTLABEL=Precio||TAG=3"));
    EXPECT_EQ(read.GetType(), utMoneda);
    EXPECT_EQ(read.ObjectLabel(), "Precio");
    EXPECT_EQ(read.GetTag(), 3);
    EXPECT_EQ(TAutomaticObject::GetAsString(bcPropiedad, &read),
              "TYPE=6||DATA=10.50||OBJECTLABEL=Precio||TAG=3");

    // A colour's value reads back; a data type that is none is refused.
    EXPECT_TRUE(TAutomaticObject::SetFromString(bcPropiedad, &read, "TYPE=24||DATA=-16777201"));
    EXPECT_EQ(read.GetType(), utColor);
    EXPECT_EQ(read.AsString(), "-16777201");
    try {
        TAutomaticObject::SetFromString(bcPropiedad, &read, "TYPE=25||DATA=1");
        // Reached only when no exception was thrown, so an accepted type 25 fails the test instead
        // of passing unnoticed.
        ADD_FAILURE() << "type 25 read";
    } catch (const Exception& e) {
        EXPECT_NE(e.Message().find("'25' no está entre 0 y 24"), std::string::npos) << e.Message();
    }
    // The refused text leaves the type from the previous successful read in place.
    EXPECT_EQ(read.GetType(), utColor);
}

} // namespace

}  // namespace test_complexproperty
