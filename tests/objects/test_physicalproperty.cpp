/*
 * Exercises a quantity, a number paired with the identifier of its unit, through its two texts and
 * its copies. The storage text is the identifier, two bars and the value with eight decimals, and
 * reading it back must give the same quantity. The display text needs the unit's code, so it goes
 * through the unit manager that the fixture fills, and the quantity then counts as a user of that
 * unit. The last part declares a holder class with one quantity property and drives it through the
 * generic reflective calls, which use the storage text too.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "Physicalproperty.h"
#include "Testunitymgr.h"

namespace {

// Each test starts with units 3 and 4 stored. Members are destroyed in reverse order, so the unit
// manager goes first, while the environment and the class lists still exist.
class PhysicalPropertyTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Units = std::make_unique<TTestUnityMgr>();
        m_Units->Add(3, "EUR");
        m_Units->Add(4, "KG");
    }
    int16_t Uses(int32_t id) { return m_Units->Uses(id); }

    ScopedClassLists m_Lists{bcUnidadFisica};
    ScopedEnvironment m_Env;
    std::unique_ptr<TTestUnityMgr> m_Units;
};

// Unit 0 is valid here although the constructor that takes a unit refuses it: an empty quantity
// has to survive being stored and read.
TEST_F(PhysicalPropertyTest, StorageFormOfTheEmptyQuantityRoundTrips) {
    TPhysicalProperty empty;
    EXPECT_EQ(empty.GetValue(), -999999999.0);
    EXPECT_EQ(empty.GetUnity(), 0);
    EXPECT_EQ(empty.AsString(), "0||-999999999.00000000");

    TPhysicalProperty read(4, 1.0);
    EXPECT_TRUE(read.FromString(empty.AsString()));
    EXPECT_EQ(read.GetUnity(), 0);
    EXPECT_EQ(read.GetValue(), -999999999.0);
}

TEST_F(PhysicalPropertyTest, StorageAndDisplayTexts) {
    struct Case {
        int32_t unit;
        double value;
        const char* storage;
        const char* display;
    };
    // The display keeps six significant digits, so 1234567 shows as 1.23457e+06, while the storage
    // text keeps the whole number.
    const Case cases[] = {
        {3, 1500, "3||1500.00000000", "1500 [EUR]"},
        {4, 2.5, "4||2.50000000", "2.5 [KG]"},
        {4, -0.125, "4||-0.12500000", "-0.125 [KG]"},
        {3, 1234567.0, "3||1234567.00000000", "1.23457e+06 [EUR]"},
        {3, 0.00001, "3||0.00001000", "1e-05 [EUR]"},
        {3, 1.0 / 3.0, "3||0.33333333", "0.333333 [EUR]"},
    };
    for (const Case& c : cases) {
        TPhysicalProperty quantity(c.unit, c.value);
        EXPECT_EQ(quantity.AsString(), c.storage);
        EXPECT_EQ(quantity.AsSmartString(), c.display);
        TPhysicalProperty back(quantity.AsString());
        EXPECT_EQ(back.GetUnity(), c.unit);
        // Eight decimals round by at most half of the last one, 5e-9: one third returns as
        // 0.33333333, about 3.3e-9 away.
        EXPECT_NEAR(back.GetValue(), c.value, 5e-9);
    }
}

TEST_F(PhysicalPropertyTest, TextsAreNotLimitedInLength) {
    // A value whose fixed form runs to hundreds of characters.
    TPhysicalProperty huge(3, 1e300);
    const std::string text = huge.AsString();
    // Three characters for "3||", 301 digits for 1e300, and nine for the point with its eight
    // decimals.
    EXPECT_EQ(text.size(), 3u + 301u + 9u);
    EXPECT_EQ(text.substr(0, 5), "3||10");
    EXPECT_EQ(text.substr(text.size() - 9), ".00000000");
    TPhysicalProperty back(text);
    EXPECT_EQ(back.GetValue(), 1e300);

    const std::string longCode(200, 'U');
    m_Units->Add(8, longCode);
    TPhysicalProperty quantity(8, 1);
    EXPECT_EQ(quantity.AsSmartString(), "1 [" + longCode + "]");
}

TEST_F(PhysicalPropertyTest, AUnitThatDoesNotExistIsRefused) {
    for (int32_t unit : {99, 0, -3}) {
        try {
            TPhysicalProperty quantity(unit, 1.0);
            ADD_FAILURE() << "no exception for unit " << unit;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "Unidad inválida [" + std::to_string(unit) + "]");
        }
    }
}

TEST_F(PhysicalPropertyTest, ADisplayTextOfAnUnknownUnitSaysSo) {
    // Building from text does not check that the unit exists, unlike building from a unit and a
    // value; the gap only shows when the display looks for the code.
    TPhysicalProperty quantity("99||5");
    EXPECT_EQ(quantity.GetUnity(), 99);
    EXPECT_EQ(quantity.AsSmartString(), "5 [<N/A>]");
}

TEST_F(PhysicalPropertyTest, ReadingTheStorageForm) {
    struct Case {
        const char* text;
        bool ok;
        int32_t unit;
        double value;
    };
    const double Inf = std::numeric_limits<double>::infinity();
    // The prefix of the identifier selects its base, so 0x1A gives 26 and 010 gives 8. The bars
    // must follow its last digit directly, which is why a blank before them fails.
    const Case cases[] = {
        {"3||2.5", true, 3, 2.5},      {"4||-1e3", true, 4, -1000.0},
        {" 4|| +7.25", true, 4, 7.25}, // blanks before each number, as a scan reads them
        {"0x1A||1", true, 26, 1.0},    // hexadecimal identifier
        {"010||1", true, 8, 1.0},      // octal identifier
        {"-2||0.5xyz", true, -2, 0.5}, // trailing text is not read
        {"3||0x1.8p1", true, 3, 3.0},  {"3||-0X10", true, 3, -16.0},  // hexadecimal values
        {"3||1.5e999", true, 3, Inf},  {"3||-1e-999", true, 3, -0.0}, // out of range, as a scan stores it
        {"3|2.5", false, 0, 0},        {"3||", false, 0, 0},
        {"3|| x", false, 0, 0},        {"", false, 0, 0},
        {"||2.5", false, 0, 0},        {"08||1", false, 0, 0},          // the octal number ends at 8
        {"3 ||2.5", false, 0, 0},      {"99999999999||1", false, 0, 0}, // identifier out of range
    };
    for (const Case& c : cases) {
        // Starting from 4 and 9.0 shows that a failed read changes neither part, even for "3||",
        // where the unit is readable and the value is missing.
        TPhysicalProperty quantity(4, 9.0);
        EXPECT_EQ(quantity.FromString(c.text), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(quantity.GetUnity(), c.unit) << c.text;
            EXPECT_EQ(quantity.GetValue(), c.value) << c.text;
        } else {
            EXPECT_EQ(quantity.GetUnity(), 4) << c.text;
            EXPECT_EQ(quantity.GetValue(), 9.0) << c.text;
        }
    }
}

TEST_F(PhysicalPropertyTest, CompareClearAndCopy) {
    TPhysicalProperty a(3, 2.5);
    EXPECT_TRUE(a.Compare(TPhysicalProperty(3, 2.5)));
    EXPECT_FALSE(a.Compare(TPhysicalProperty(4, 2.5)));
    // Comparison is exact: this difference of 1e-10 would vanish in the eight decimals of the
    // storage text.
    EXPECT_FALSE(a.Compare(TPhysicalProperty(3, 2.5000000001)));

    a.Clear();
    // Clearing sets the value to 0 and keeps the unit, so the result differs from an empty
    // quantity.
    EXPECT_EQ(a.AsString(), "3||0.00000000");

    TPhysicalProperty b(4, 7.0);
    b.CopyFrom(nullptr);
    EXPECT_EQ(b.AsString(), "4||7.00000000");
    b.CopyFrom(&a);
    EXPECT_TRUE(b.Compare(a));

    TPhysicalProperty unknown("77||1");
    // Copying needs a unit that exists, so a quantity read from text with an unknown one cannot be
    // spread by copying.
    EXPECT_THROW(b.CopyFrom(&unknown), Exception);

    EXPECT_EQ(b.GetValueUnity(), b.GetValue());
    EXPECT_EQ(b.GetValueUnity(4), b.GetValue());
}

TEST_F(PhysicalPropertyTest, TheUnitReferenceCountsItsUses) {
    {
        TPhysicalProperty quantity(3, 1.0);
        EXPECT_EQ(quantity.AsSmartString(), "1 [EUR]");
        // The count is 1 with no quantity using the unit; showing the text adds this one.
        EXPECT_EQ(Uses(3), 2);
        quantity.SetUnity(4); // releases 3, loads 4
        EXPECT_EQ(Uses(3), 1);
        EXPECT_EQ(Uses(4), 2);
        TPhysicalProperty copy(quantity);
        TPhysicalProperty assigned;
        assigned = quantity;
        // One from the start, plus the original, the copy and the assigned quantity; leaving the
        // block gives the three back.
        EXPECT_EQ(Uses(4), 4);
    }
    EXPECT_EQ(Uses(3), 1);
    EXPECT_EQ(Uses(4), 1);
}

// Reflective properties of data type 18 --------------------------------------------------------

class TSalaryHolder : public TAutomaticObject {
public:
    static constexpr TBasicClass Cls = static_cast<TBasicClass>(202);
    TSalaryHolder() { StartAutomatization(); }
    TPhysicalProperty* GetSalary() { return &m_Salary; }
    // Copies the contents, so the holder keeps its own quantity and never the caller's pointer.
    void SetSalary(TPhysicalProperty*& value) { m_Salary.CopyFrom(value); }
    bool CheckSalary(TPhysicalProperty* const& value) { return value->GetValue() >= 0; }
    static AutomaticPropertyBase* Prop() { return GetProperty(Cls, "SALARY"); }

    TPhysicalProperty m_Salary;

protected:
    void iStartAutomatization() override {
        // The properties belong to the class, not to the instance, so a second holder must not
        // register SALARY again.
        if (IsAutomatizationInited(Cls)) return;
        AddAutomaticProperty(Cls, new AutomaticProperty<TPhysicalProperty*>(
                                      utPropiedadFisica, "SALARY", &TSalaryHolder::GetSalary,
                                      &TSalaryHolder::SetSalary, &TSalaryHolder::CheckSalary));
    }
};

TEST_F(PhysicalPropertyTest, GenericOperationsOfQuantityProperties) {
    TSalaryHolder a, b;
    a.m_Salary = TPhysicalProperty(3, 1500);
    EXPECT_EQ(TAutomaticObject::GetAsString(TSalaryHolder::Cls, &a), "SALARY=3||1500.00000000");
    // As a property, the quantity gives its storage text even here, not the form with the unit's
    // code.
    EXPECT_EQ(a.GetSmartString(TSalaryHolder::Prop()), "3||1500.00000000");

    EXPECT_FALSE(b.iCompare(TSalaryHolder::Cls, &a));
    EXPECT_TRUE(b.iCopy(TSalaryHolder::Cls, &a));
    EXPECT_TRUE(b.iCompare(TSalaryHolder::Cls, &a));
    EXPECT_EQ(b.m_Salary.AsString(), "3||1500.00000000");

    EXPECT_TRUE(b.SetProperty(TSalaryHolder::Prop(), std::string("4||2.5")));
    EXPECT_EQ(b.m_Salary.AsString(), "4||2.50000000");
    EXPECT_FALSE(b.SetProperty(TSalaryHolder::Prop(), std::string("4||-2.5"))); // validator
    EXPECT_EQ(b.m_Salary.AsString(), "4||2.50000000");

    b.ResetProperty(TSalaryHolder::Prop()); // value 0, unit kept
    EXPECT_EQ(b.m_Salary.AsString(), "4||0.00000000");
}

} // namespace
