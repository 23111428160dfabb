// Hour limits: defaults, the stored object text, scope texts, the reflective copy, and which limits
// are sound, held or typed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Hoursrest.h"
#include "Planifyrest.h"
#include "Testproperties.h"
#include "Testunitymgr.h"

namespace {

// Tests one set of hour limits in memory, with no database. The stored text, a row of NAME=value
// pairs, is the yardstick: defaults, read-back, copies and untouched objects are judged by
// comparing GetAsString results. Two checks are kept apart: Findings judges a whole object after
// its text has been read, while TypedRefusal judges one typed value against the object as it
// stands. Property names, labels and flags are pinned too, because the stored text and the
// messages are built from them.
class HoursRestTest : public ::testing::Test {
protected:
    // Being a member, it is made before a test body builds its first object and goes after the
    // last local one. The second class is there for the copy test, which also builds a
    // TPlanifyRest.
    ScopedClassLists m_Lists{bcRestriccionHoras, bcRestriccion};
};

} // namespace

TEST_F(HoursRestTest, DefaultsAreStoredAsTheObjectTextAndReadBack) {
    THoursRest hours;
    EXPECT_TRUE(hours.GetActive());
    EXPECT_EQ(hours.GetType(), 2);
    const std::string stored = TAutomaticObject::GetAsString(THoursRest::Class, &hours);
    // The pairs follow the order of the properties and are joined by "||". A boolean is written as
    // 1 or 0 and a whole number of hours without decimals, so 1500.0 gives "1500".
    EXPECT_EQ(stored, "TYPE=2||ACTIVE=1||MINHOURS=1500||MAXHOURS=1800||MAXEXTRAHOURS=40");

    THoursRest other;
    // All five values leave their defaults, so a field skipped on writing or on reading shows up
    // below. 10.5 and 20.25 have exact binary forms, which lets the later checks compare with
    // plain equality.
    other.SetType(1);
    other.SetActive(false);
    other.SetMinHours(10.5);
    other.SetMaxHours(20.25);
    other.SetMaxExtraHours(0);
    const std::string changed = TAutomaticObject::GetAsString(THoursRest::Class, &other);
    EXPECT_EQ(changed, "TYPE=1||ACTIVE=0||MINHOURS=10.5||MAXHOURS=20.25||MAXEXTRAHOURS=0");

    // The two objects exchange texts: this one goes from changed values back to the defaults, the
    // other from the defaults to the changed values. ACTIVE is thereby read in both directions, 0
    // to 1 and 1 to 0.
    ASSERT_TRUE(TAutomaticObject::SetFromString(THoursRest::Class, &other, stored));
    EXPECT_EQ(TAutomaticObject::GetAsString(THoursRest::Class, &other), stored);
    ASSERT_TRUE(TAutomaticObject::SetFromString(THoursRest::Class, &hours, changed));
    EXPECT_EQ(hours.GetType(), 1);
    EXPECT_FALSE(hours.GetActive());
    EXPECT_EQ(hours.GetMinHours(), 10.5);
    EXPECT_EQ(hours.GetMaxHours(), 20.25);
    EXPECT_EQ(hours.GetMaxExtraHours(), 0.0);
}

TEST_F(HoursRestTest, ScopeTexts) {
    THoursRest hours;
    AutomaticPropertyBase* type = TAutomaticObject::GetProperty(THoursRest::Class, "TYPE");
    ASSERT_NE(type, nullptr);
    // Only 1 and 2 have a text of their own. Every other row, below, between or above them, falls
    // back to "semanal", so an unknown scope shows as weekly and not as "<N/A>".
    const std::pair<short, const char*> cases[] = {
        {1, "mensual"}, {2, "anual"}, {0, "semanal"}, {3, "semanal"}, {-1, "semanal"}};
    for (const auto& [scope, text] : cases) {
        hours.SetType(scope);
        EXPECT_EQ(hours.GetTypeStr(), text) << scope;
        // With true the property answers with its display text, which must agree with the direct
        // getter; the stored form of the same field is the bare number.
        EXPECT_EQ(hours.GetAsString(type, true), text) << scope;
    }
    hours.SetActive(false);
    EXPECT_EQ(hours.GetActiveStr(), "No");
}

TEST_F(HoursRestTest, CopyFromCopiesAllFiveValues) {
    THoursRest source;
    source.SetType(1);
    source.SetActive(false);
    source.SetMinHours(100);
    source.SetMaxHours(160);
    source.SetMaxExtraHours(8);
    THoursRest target;
    ASSERT_TRUE(target.CopyFrom(&source));
    // Comparing the two texts covers the five values at once, since each of them has its pair in
    // the text.
    EXPECT_EQ(TAutomaticObject::GetAsString(THoursRest::Class, &target),
              TAutomaticObject::GetAsString(THoursRest::Class, &source));

    // Through the reflective base, only another set of hour limits is copied.
    const TAutomaticObject* asObject = &source;
    THoursRest again;
    EXPECT_TRUE(again.CopyFrom(asObject));
    EXPECT_EQ(again.GetMaxHours(), 160.0);
    // Another TAutomaticObject with no hour limits to give: the copy must answer false instead of
    // treating it as a THoursRest.
    TPlanifyRest notHours;
    EXPECT_FALSE(again.CopyFrom(static_cast<const TAutomaticObject*>(&notHours)));
    // The refused copy leaves the target as the earlier copy left it: still 160, neither the
    // default 1800 nor a partly copied value.
    EXPECT_EQ(again.GetMaxHours(), 160.0);
}

TEST_F(HoursRestTest, PropertiesInOrderWithTheirFlags) {
    THoursRest hours;
    EXPECT_EQ(hours.ClassName(), "HoursRest");
    EXPECT_EQ(hours.ClassDescription(), "La clase que representa las restricciones de horas del empleado");
    EXPECT_EQ(hours.ObjectLabel(), "Hours_Rest");
    // InstanceOf hands over a new object that the caller must delete, hence the unique_ptr.
    std::unique_ptr<TAutomaticObject> made(hours.InstanceOf());
    EXPECT_NE(dynamic_cast<THoursRest*>(made.get()), nullptr);

    const TPropertyList props = TAutomaticObject::GetWriteProperties(THoursRest::Class);
    // This is also the order of the pairs in the stored text, so reordering the registration
    // changes what is written.
    EXPECT_EQ(Names(props), (std::vector<std::string>{"TYPE", "ACTIVE", "MINHOURS", "MAXHOURS", "MAXEXTRAHOURS"}));
    ASSERT_EQ(props.size(), 5u);
    EXPECT_EQ(Flags(props[0]), (std::vector<int>{0, 1, 2, 6, 7, 8}));
    EXPECT_TRUE(props[0]->HasGetDatoStr());
    // The scope gets its text from a display getter on the object and has no value-to-text
    // function of its own.
    EXPECT_EQ(props[0]->m_EnumToStr, nullptr);
    EXPECT_EQ(Flags(props[1]), (std::vector<int>{0, 1, 2, 5, 7, 8}));
    EXPECT_EQ(props[1]->m_EnumMax, 1);
    // The three amounts of hours share one set of flags, without the 5 of ACTIVE and the 6 of
    // TYPE.
    for (size_t i = 2; i < props.size(); ++i)
        EXPECT_EQ(Flags(props[i]), (std::vector<int>{0, 1, 2, 7, 8})) << props[i]->m_Name;
    EXPECT_EQ(props[0]->m_Label, "Ámbito");
    EXPECT_EQ(props[4]->m_Label, "Máximo horas extra");
    EXPECT_TRUE(TAutomaticObject::GetBrowserProperties(THoursRest::Class).empty());
    // Registered once, however many objects are made.
    THoursRest second;
    EXPECT_EQ(TAutomaticObject::GetWriteProperties(THoursRest::Class).size(), 5u);
}

// Limits read from their stored text (a row, an import) are taken as written, and the object's
// check finds every value outside 0..8784 hours, then a minimum above the maximum, naming the
// fields; sound ones, the bounds included, are found sound and written back as they were read.
TEST_F(HoursRestTest, TheCheckFindsLimitsOutsideAYearOrInReverseOrderReadFromTheirText) {
    // The messages are compared whole, label included, so renaming a property's label breaks them.
    // The upper bound, 8784, is 366 days of 24 hours.
    const std::string minRange = "El valor de \"Mínimo horas\" debe ser un número de horas entre 0 y 8784.";
    const std::string maxRange = "El valor de \"Máximo horas\" debe ser un número de horas entre 0 y 8784.";
    const std::string extraRange =
        "El valor de \"Máximo horas extra\" debe ser un número de horas entre 0 y 8784.";
    struct TCase {
        const char* Stored;
        std::vector<std::string> Found;
    };
    // Range findings come first, in field order, and the order finding last. With 3000, 100 and
    // 1000000000 the extra hours are reported before the reversed pair. With 9000 and -1 both
    // ranges are reported but not the order, although 9000 is above -1, because neither value is
    // in range.
    const TCase cases[] = {
        {"TYPE=2||ACTIVE=1||MINHOURS=3000||MAXHOURS=100||MAXEXTRAHOURS=40",
         {"El valor de \"Mínimo horas\" no puede ser mayor que el de \"Máximo horas\" (100)."}},
        {"TYPE=2||ACTIVE=1||MINHOURS=-5||MAXHOURS=1800||MAXEXTRAHOURS=40", {minRange}},
        {"TYPE=2||ACTIVE=1||MINHOURS=1500||MAXHOURS=99999999999999999999||MAXEXTRAHOURS=40", {maxRange}},
        {"TYPE=2||ACTIVE=1||MINHOURS=1500||MAXHOURS=8784.5||MAXEXTRAHOURS=40", {maxRange}},
        {"TYPE=2||ACTIVE=1||MINHOURS=1500||MAXHOURS=1800||MAXEXTRAHOURS=1000000000", {extraRange}},
        {"TYPE=2||ACTIVE=0||MINHOURS=1500||MAXHOURS=1800||MAXEXTRAHOURS=-0.5", {extraRange}},
        // Each field once; the order only between values in range.
        {"TYPE=2||ACTIVE=1||MINHOURS=3000||MAXHOURS=100||MAXEXTRAHOURS=1000000000",
         {extraRange, "El valor de \"Mínimo horas\" no puede ser mayor que el de \"Máximo horas\" (100)."}},
        {"TYPE=2||ACTIVE=1||MINHOURS=9000||MAXHOURS=-1||MAXEXTRAHOURS=40", {minRange, maxRange}},
        // Sound.
        {"TYPE=2||ACTIVE=1||MINHOURS=1500||MAXHOURS=1800||MAXEXTRAHOURS=40", {}},
        {"TYPE=1||ACTIVE=1||MINHOURS=0||MAXHOURS=8784||MAXEXTRAHOURS=8784", {}},
        {"TYPE=0||ACTIVE=1||MINHOURS=37.5||MAXHOURS=37.5||MAXEXTRAHOURS=0", {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Stored);
        THoursRest hours;
        // Reading succeeds even for the unsound rows; a false here would mean the text itself was
        // not understood, and the findings would then describe the defaults.
        ASSERT_TRUE(TAutomaticObject::SetFromString(THoursRest::Class, &hours, c.Stored));
        EXPECT_EQ(hours.Findings(), c.Found);
        // Only the sound rows are written back and compared. They include equal limits of 37.5 and
        // both ends of the range, 0 and 8784.
        if (c.Found.empty()) {
            EXPECT_EQ(TAutomaticObject::GetAsString(THoursRest::Class, &hours), c.Stored);
        }
    }
}

// A number of hours typed for one field is refused against the range and against the other
// field of the pair as it stands; the extra hours and the scope have no neighbour, and a text
// that is no number is left to the property's own reading.
TEST_F(HoursRestTest, ATypedNumberOfHoursIsJudgedAgainstTheYearAndTheOtherLimit) {
    // One object serves all the rows, so each typed value is judged against the same 1500 and
    // 1800.
    THoursRest hours; // 1500 to 1800, 40 extra
    const std::string range = " debe ser un número de horas entre 0 y 8784.";
    struct TCase {
        const char* Key;
        const char* Typed;
        std::string Refusal;
    };
    // The message names the limit that stands in the way and its value: 1000 typed as the maximum
    // is below the minimum, 1500, and is refused with "(1500)". Equality is accepted, so 1800
    // passes as the minimum and 1500 as the maximum. "1e9" is read as a number and fails the
    // range, while "mil" is no number and gets an empty refusal here.
    const TCase cases[] = {
        {"MINHOURS", "3000",
         "El valor de \"Mínimo horas\" no puede ser mayor que el de \"Máximo horas\" (1800)."},
        {"MINHOURS", "-5", "El valor de \"Mínimo horas\"" + range},
        {"MAXHOURS", "1000",
         "El valor de \"Máximo horas\" no puede ser menor que el de \"Mínimo horas\" (1500)."},
        {"MAXHOURS", "99999999999999999999", "El valor de \"Máximo horas\"" + range},
        {"MAXEXTRAHOURS", "1e9", "El valor de \"Máximo horas extra\"" + range},
        {"MAXEXTRAHOURS", "8784.01", "El valor de \"Máximo horas extra\"" + range},
        {"MINHOURS", "1800", ""},
        {"MAXHOURS", "1500", ""},
        {"MAXHOURS", "8784", ""},
        {"MAXEXTRAHOURS", "0", ""},
        {"MINHOURS", "mil", ""},
        {"TYPE", "-1", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Key) + " " + c.Typed);
        EXPECT_EQ(hours.TypedRefusal(TAutomaticObject::GetProperty(THoursRest::Class, c.Key), c.Typed),
                  c.Refusal);
    }
    // Judging must not store anything: had the accepted 1800 been written as the minimum, this
    // text would show it.
    EXPECT_EQ(TAutomaticObject::GetAsString(THoursRest::Class, &hours),
              "TYPE=2||ACTIVE=1||MINHOURS=1500||MAXHOURS=1800||MAXEXTRAHOURS=40");
}
