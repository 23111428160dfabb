// Planning parameters: defaults, the object XML and the reflective copy.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Paramsalgorithm.h"
#include "Testproperties.h"
#include "Testunitymgr.h"
#include "Xmlstream.h"

namespace {

// Shared by the XML and copy tests. Its five flags are the opposite of their defaults, and its
// numbers, texts and lists are neither zero nor empty, so a property lost on the way makes Compare
// fail instead of matching a default by chance.
TParamsAlgorithm Sample() {
    TParamsAlgorithm p;
    p.SetPlann(21);
    p.SetFromDate(TFecha(int64_t(3345321600)));
    // Dates count in seconds: 3345321600 + 604800 gives 3345926400, one week after the start.
    p.SetToDate(TFecha(int64_t(3345321600 + 7 * 86400)));
    p.SetCanChangeSchedule(true);
    p.SetReassignPosts(false);
    p.SetInmediateSave(true);
    p.SetIsPlanify(false);
    p.SetOperation(true);
    p.SetObjClass(bcEmpleado);
    p.SetObject1(14);
    p.SetObject2(-3);
    // Semicolons also join the ids of a list (3;5;8), but this property has to come back as one
    // undivided text.
    p.SetDato1("3345321600;3600;6;1;0;0;4;0");
    // Angle brackets and the ampersand need escaping in an element, and the double quotes in an
    // attribute, so this one text tests both XML forms.
    p.SetDato2("<dos> & \"tres\"");
    p.SetActivities({3, 5, 8});
    p.SetWorkers({14});
    return p;
}

class ParamsAlgorithmTest : public ::testing::Test {
protected:
    // As a fixture member it is built before each test body and destroyed after it.
    ScopedClassLists m_Lists{bcParametrosAlgoritmo};
};

} // namespace

TEST_F(ParamsAlgorithmTest, NewParametersHaveTheDefaults) {
    TParamsAlgorithm p;
    EXPECT_EQ(p.GetClass(), 25);
    EXPECT_EQ(p.GetPlann(), 0);
    EXPECT_TRUE(p.GetFromDate().IsZero());
    EXPECT_TRUE(p.GetToDate().IsZero());
    EXPECT_FALSE(p.GetCanChangeSchedule());
    EXPECT_TRUE(p.GetReassignPosts());
    EXPECT_FALSE(p.GetInmediateSave());
    EXPECT_TRUE(p.IsPlanify());
    EXPECT_FALSE(p.GetOperation());
    EXPECT_EQ(p.GetObjClass(), 0);
    EXPECT_EQ(p.GetObject1(), 0);
    EXPECT_EQ(p.GetObject2(), 0);
    EXPECT_EQ(p.GetDato1(), "");
    EXPECT_EQ(p.GetDato2(), "");
    EXPECT_TRUE(p.GetActivities().empty());
    EXPECT_TRUE(p.GetWorkers().empty());
}

TEST_F(ParamsAlgorithmTest, EveryPropertySurvivesItsObjectXml) {
    TParamsAlgorithm written = Sample();
    std::string xml;
    ASSERT_TRUE(TXMLStream::WriteObject(xml, TParamsAlgorithm::Class, &written));
    EXPECT_NE(xml.find("<ACTIVITIESLIST>3;5;8</ACTIVITIESLIST>"), std::string::npos) << xml;

    TParamsAlgorithm read;
    ASSERT_TRUE(TXMLStream::ReadObject(xml, TParamsAlgorithm::Class, &read));
    // Compare walks the properties; the getters below check some values directly, so the test does
    // not rest on Compare alone.
    EXPECT_TRUE(read.Compare(TParamsAlgorithm::Class, &written));
    EXPECT_EQ(read.GetActivities(), (TObjectRefList{3, 5, 8}));
    EXPECT_EQ(read.GetObjClass(), bcEmpleado);
    EXPECT_EQ(read.GetToDate().Value(), 3345321600 + 7 * 86400);
    EXPECT_EQ(read.GetDato2(), "<dos> & \"tres\"");
    EXPECT_FALSE(read.IsPlanify());

    // The in-line form holds each list as one attribute.
    std::string inLine;
    ASSERT_TRUE(TXMLStream::WriteObjectInLine(inLine, TParamsAlgorithm::Class, &written));
    EXPECT_NE(inLine.find("ACTIVITIESLIST=\"3;5;8\""), std::string::npos) << inLine;
    TParamsAlgorithm fromLine;
    ASSERT_TRUE(TXMLStream::ReadObjectInLine(inLine, TParamsAlgorithm::Class, &fromLine));
    EXPECT_TRUE(fromLine.Compare(TParamsAlgorithm::Class, &written));
}

TEST_F(ParamsAlgorithmTest, CopiesCompareEqualPropertyByProperty) {
    const TParamsAlgorithm source = Sample();
    TParamsAlgorithm copy(source);
    // Compare takes a pointer to non-const, hence the cast; the source is only read here.
    EXPECT_TRUE(copy.Compare(TParamsAlgorithm::Class, const_cast<TParamsAlgorithm*>(&source)));
    EXPECT_EQ(copy.GetWorkers(), (TObjectRefList{14}));
    EXPECT_EQ(copy.GetDato1(), source.GetDato1());

    TParamsAlgorithm assigned;
    assigned = source;
    EXPECT_TRUE(assigned.Compare(TParamsAlgorithm::Class, const_cast<TParamsAlgorithm*>(&source)));
    // The source holds -3. One differing property must be enough for Compare to fail, which gives
    // the successful comparisons above their meaning.
    assigned.SetObject2(0);
    EXPECT_FALSE(assigned.Compare(TParamsAlgorithm::Class, const_cast<TParamsAlgorithm*>(&source)));
}

TEST_F(ParamsAlgorithmTest, PropertiesInOrder) {
    TParamsAlgorithm p, second;
    const TPropertyList props = TAutomaticObject::GetWriteProperties(TParamsAlgorithm::Class);
    // The order is part of the expectation, not only the names. The indexes used further down
    // depend on it, so a property inserted in the middle moves them.
    EXPECT_EQ(Names(props), (std::vector<std::string>{"ID_PLANN", "START_DATE", "END_DATE", "CANCHANGESCHEDULE",
                                                      "REASSIGNPOSTS", "INMEDIATESAVE", "ISPLANIFY", "OPERATION",
                                                      "OBJECTCLASS", "ID_OBJECT1", "ID_OBJECT2", "DATO1", "DATO2",
                                                      "ACTIVITIESLIST", "WORKERSLIST"}));
    EXPECT_TRUE(TAutomaticObject::GetBrowserProperties(TParamsAlgorithm::Class).empty());
    EXPECT_EQ(TAutomaticObject::GetEditProperties(TParamsAlgorithm::Class).size(), 15u);
    for (AutomaticPropertyBase* prop : props) {
        EXPECT_FALSE(prop->m_Description.empty()) << prop->m_Name;
        if (prop->m_Type == utBoolean) {
            EXPECT_EQ(prop->GetTypeList(), "No\r\nSí") << prop->m_Name;
        }
    }
    // Counting from zero, 4 is REASSIGNPOSTS and 13 is ACTIVITIESLIST.
    EXPECT_EQ(props[4]->m_Label, "Reasignar plazas");
    EXPECT_EQ(props[13]->m_Type, utListaIDs);
}
