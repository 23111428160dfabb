// The property grid's rules over a small object with one property of each kind that matters.
#include <gtest/gtest.h>

#include "Clienttestsupport.h"
#include "Hoursrest.h"
#include "Propertygrid.h"

using namespace clienttest;

namespace {

// An incidence-like object (class 10) with a calendar reference, a name, a moment, a count and a
// colour.
class TGridSample : public TBasicObject {
public:
    TGridSample() {
        StartAutomatization();
        Reset();
    }
    TBasicClass GetClass() const override { return bcIncidencia; }
    TAutomaticObject* InstanceOf() override { return new TGridSample; }

    int32_t GetCal() const { return m_Cal; }
    void SetCal(const int32_t& v) { m_Cal = v; }
    std::string GetName() const { return m_Name; }
    void SetName(const std::string& v) { m_Name = v; }
    TDateTime GetWhen() const { return m_When; }
    void SetWhen(const TDateTime& v) { m_When = v; }
    int32_t GetCount() const { return m_Count; }
    void SetCount(const int32_t& v) { m_Count = v; }
    int32_t GetShade() const { return m_Shade; }
    void SetShade(const int32_t& v) { m_Shade = v; }
    std::string GetKey() const { return m_Key; }
    void SetKey(const std::string& v) { m_Key = v; }
    std::string GetKeyShown() const { return std::string(m_Key.size(), '*'); }

    static AutomaticPropertyBase* Property(const char* key) { return GetProperty(bcIncidencia, key); }

protected:
    void iStartAutomatization() override {
        if (IsAutomatizationInited(bcIncidencia)) return;
        TBasicObject::iStartAutomatization();
        auto* cal = new AutomaticProperty<int32_t>(utReferencia, "CAL", &TGridSample::GetCal, &TGridSample::SetCal);
        cal->m_Class = bcCalendario;
        AddAutomaticProperty(bcIncidencia, cal);
        AddAutomaticProperty(bcIncidencia, new AutomaticProperty<std::string>(utString, "NAME", &TGridSample::GetName,
                                                                             &TGridSample::SetName));
        AddAutomaticProperty(bcIncidencia, new AutomaticProperty<TDateTime>(utFechaHora, "WHEN", &TGridSample::GetWhen,
                                                                           &TGridSample::SetWhen));
        AddAutomaticProperty(bcIncidencia, new AutomaticProperty<int32_t>(utInteger, "COUNT", &TGridSample::GetCount,
                                                                         &TGridSample::SetCount));
        AddAutomaticProperty(bcIncidencia, new AutomaticProperty<int32_t>(utColor, "SHADE", &TGridSample::GetShade,
                                                                         &TGridSample::SetShade));
        auto* key = new AutomaticProperty<std::string>(utString, "KEY", &TGridSample::GetKey, &TGridSample::SetKey);
        key->SetGetDatoStr(&TGridSample::GetKeyShown);
        key->m_PasswordChar = '*';
        AddAutomaticProperty(bcIncidencia, key);
    }

private:
    int32_t m_Cal = 0;
    std::string m_Name;
    TDateTime m_When;
    int32_t m_Count = 0;
    int32_t m_Shade = 0;
    std::string m_Key;
};

class PropertyGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        MessagesMgr->PopMessages();
        writer.OnChange = [this](void*) { ++changes; };
    }
    ScopedEnvironment env;
    ScopedClassLists lists{bcCalendario, bcIncidencia};
    TMemModelMgr calendars{bcCalendario};
    TGridSample sample;
    TPropertyWriter writer;
    int changes = 0;
};

TEST_F(PropertyGridTest, EditorPerDataType) {
    struct Case {
        TEnumUserTypes type;
        TCellEditor editor;
    };
    const Case cases[] = {
        {utBoolean, TCellEditor::List},         {utEnumerado, TCellEditor::List},
        {utShort, TCellEditor::Text},           {utLong, TCellEditor::Text},
        {utDouble, TCellEditor::Text},          {utStringMemo, TCellEditor::Text},
        {utInteger, TCellEditor::None},         {utReferenciaObjeto, TCellEditor::None},
        {utPropiedadCompleja, TCellEditor::None}, {utFecha, TCellEditor::DatePicker},
        {utHora, TCellEditor::DatePicker},      {utFechaHora, TCellEditor::ButtonEdit},
        {utDuracion, TCellEditor::ButtonEdit},  {utReferencia, TCellEditor::ButtonEdit},
        {utPropiedadFisica, TCellEditor::ButtonEdit}, {utTFecha, TCellEditor::ButtonOnly},
        {utColor, TCellEditor::ButtonOnly},
    };
    AutomaticPropertyBase* name = TGridSample::Property("NAME");
    ASSERT_NE(name, nullptr);
    const TEnumUserTypes kept = name->m_Type;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        name->m_Type = c.type;
        EXPECT_EQ(CellEditorFor(*name), c.editor);
    }
    // A selection hook makes any row a button row.
    name->m_Type = utString;
    name->m_ChangeRef = [](void*, TBasicClass, int32_t, int32_t&) -> short { return 0; };
    EXPECT_EQ(CellEditorFor(*name), TCellEditor::ButtonEdit);
    name->m_ChangeRef = nullptr;
    name->m_Type = kept;
}

TEST_F(PropertyGridTest, LabelColumnFitsTheLongestLabelAndTheValueColumnTheRest) {
    TGridColumns c = PropertyGridColumns(7, {" Código", " Descripción larga"}, 300);
    EXPECT_EQ(c.Labels, 7 * 18); // characters, the accented one counted once
    EXPECT_EQ(c.Values, 300 - c.Labels - 1);
    c = PropertyGridColumns(7, {" A"}, 100);
    EXPECT_EQ(c.Labels, 28); // at least four characters
    EXPECT_EQ(c.Values, 71);
    EXPECT_EQ(c.MinValues, 7 * 24);
    // Labels wider as drawn than their count of "o" take their own width, 2 pixels in and 4 to
    // spare; narrower ones change nothing.
    c = PropertyGridColumns(7, {" Último cambio"}, 300, 110);
    EXPECT_EQ(c.Labels, 116);
    EXPECT_EQ(c.Values, 300 - 116 - 1);
    EXPECT_EQ(PropertyGridColumns(7, {" Último cambio"}, 300, 60).Labels, 7 * 14);
}

TEST_F(PropertyGridTest, ValuesAreDrawnByKind) {
    AutomaticPropertyBase* cal = TGridSample::Property("CAL");
    TValueLook look = ValueLookFor(*cal);
    EXPECT_TRUE(look.Custom);
    EXPECT_EQ(look.TextColor, 0xFF0000u);
    EXPECT_TRUE(look.Underline);
    look = ValueLookFor(*TGridSample::Property("WHEN"));
    EXPECT_EQ(look.TextColor, 0xFF0000u);
    EXPECT_FALSE(look.Underline);
    EXPECT_TRUE(ValueLookFor(*TGridSample::Property("SHADE")).Swatch);
    EXPECT_FALSE(ValueLookFor(*TGridSample::Property("NAME")).Custom);
    AutomaticPropertyBase* count = TGridSample::Property("COUNT");
    count->m_Flags.Include(opReadOnly);
    EXPECT_EQ(ValueLookFor(*count).TextColor, 0x808080u);
    count->m_Flags.Exclude(opReadOnly);
}

TEST_F(PropertyGridTest, TypedCodeStoresItsIdentifierAndAnUnknownOneIsRefused) {
    calendars.Add(5, "LABORAL");
    TCallRecorder calls({int16_t(30 + TGridSample::Property("CAL")->m_Order)});
    AutomaticPropertyBase* cal = TGridSample::Property("CAL");
    EXPECT_TRUE(writer.WriteText(&sample, cal, "LABORAL", nullptr));
    EXPECT_EQ(sample.GetCal(), 5);
    ASSERT_EQ(calls.Calls.size(), 1u);
    EXPECT_EQ(calls.Calls[0], (TCallRecorder::TCall{cal, ctObjectChanged, 30 + int(cal->m_Order), 0}));
    // The same code again is no change.
    EXPECT_FALSE(writer.WriteText(&sample, cal, "LABORAL", nullptr));
    EXPECT_EQ(changes, 1);
    // A code of no calendar is refused in words naming the row, the list and the code, and the
    // link keeps its calendar.
    try {
        writer.WriteText(&sample, cal, " CAL99 ", nullptr);
        ADD_FAILURE() << "CAL99 tomado";
    } catch (const std::exception& e) {
        EXPECT_EQ(RefusedValueText(*cal, e.what()),
                  "«CAL» no es un código de la lista de Calendarios: CAL99");
    }
    EXPECT_EQ(sample.GetCal(), 5);
    EXPECT_EQ(changes, 1);
    // No text at all empties the link, as Delete does.
    EXPECT_TRUE(writer.WriteText(&sample, cal, "", nullptr));
    EXPECT_EQ(sample.GetCal(), 0);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(calls.Calls.size(), 2u);
}

// A link that names no object opens empty, and a link's cell left as it opened stores nothing,
// whatever it shows for an object that is gone: nothing the user did not type is read as a code.
TEST_F(PropertyGridTest, ALinkCellLeftAsItOpenedStoresNothing) {
    AutomaticPropertyBase* cal = TGridSample::Property("CAL");
    EXPECT_EQ(CellEditText(sample, *cal), "");
    EXPECT_FALSE(writer.WriteText(&sample, cal, "", nullptr));
    EXPECT_FALSE(writer.WriteText(&sample, cal, " ", nullptr));
    sample.SetCal(7); // no calendar has it
    EXPECT_FALSE(writer.WriteText(&sample, cal, CellEditText(sample, *cal), nullptr));
    EXPECT_EQ(sample.GetCal(), 7);
    EXPECT_EQ(changes, 0);
}

TEST_F(PropertyGridTest, PlainTextIsStoredOnlyWhenItDiffers) {
    AutomaticPropertyBase* name = TGridSample::Property("NAME");
    EXPECT_TRUE(writer.WriteText(&sample, name, "Baja", nullptr));
    EXPECT_EQ(sample.GetName(), "Baja");
    EXPECT_FALSE(writer.WriteText(&sample, name, "Baja", nullptr));
    EXPECT_EQ(changes, 1);
}

// A value its object refuses for the row (an employee's minimum hours above his maximum, or more
// hours than a year has) is stored nowhere, announced as no change, and told in the object's own
// words; one it takes is stored as any other.
TEST_F(PropertyGridTest, ATypedValueTheObjectRefusesIsToldInItsWordsAndNotStored) {
    ScopedClassLists hourLists{bcRestriccionHoras};
    THoursRest hours; // 1500 to 1800
    AutomaticPropertyBase* minimum = TAutomaticObject::GetProperty(THoursRest::Class, "MINHOURS");
    AutomaticPropertyBase* extra = TAutomaticObject::GetProperty(THoursRest::Class, "MAXEXTRAHOURS");
    const std::pair<AutomaticPropertyBase*, const char*> refused[] = {{minimum, "3000"}, {extra, "1e9"}};
    const std::string told[] = {
        "El valor de \"Mínimo horas\" no puede ser mayor que el de \"Máximo horas\" (1800).",
        "El valor de \"Máximo horas extra\" debe ser un número de horas entre 0 y 8784."};
    for (size_t i = 0; i < std::size(refused); ++i) {
        SCOPED_TRACE(refused[i].second);
        try {
            writer.WriteText(&hours, refused[i].first, refused[i].second, nullptr);
            ADD_FAILURE() << "taken";
        } catch (const std::exception& e) {
            EXPECT_EQ(RefusedValueText(*refused[i].first, e), told[i]);
        }
    }
    EXPECT_EQ(TAutomaticObject::GetAsString(THoursRest::Class, &hours),
              "TYPE=2||ACTIVE=1||MINHOURS=1500||MAXHOURS=1800||MAXEXTRAHOURS=40");
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(writer.WriteText(&hours, minimum, "1800", nullptr));
    EXPECT_EQ(hours.GetMinHours(), 1800.0);
    EXPECT_EQ(changes, 1);
}

// A password's cell opens empty, never with the password or its stars; leaving it empty keeps
// the password, and any text typed is a new one, stars included.
TEST_F(PropertyGridTest, APasswordIsTypedAnewAndAnEmptyCellKeepsIt) {
    AutomaticPropertyBase* key = TGridSample::Property("KEY");
    sample.SetKey("***");
    EXPECT_EQ(CellEditText(sample, *key), "");
    EXPECT_FALSE(writer.WriteText(&sample, key, "", nullptr));
    EXPECT_EQ(sample.GetKey(), "***");
    EXPECT_TRUE(writer.WriteText(&sample, key, "***", nullptr));
    EXPECT_EQ(changes, 1);
    sample.SetName("Baja");
    EXPECT_EQ(CellEditText(sample, *TGridSample::Property("NAME")), "Baja");
}

// A password's value cell shows one mask whatever the password's length, and nothing when there
// is none; any other value shows its own text.
TEST_F(PropertyGridTest, APasswordCellShowsAFixedMaskNeverItsLength) {
    AutomaticPropertyBase* key = TGridSample::Property("KEY");
    const std::pair<std::string, std::string> cases[] = {
        {"", ""}, {"a", "********"}, {"ocho1234", "********"}, {"una clave de veinte!", "********"}, {"añ", "********"}};
    for (const auto& [password, shown] : cases) {
        sample.SetKey(password);
        EXPECT_EQ(CellValueText(sample, *key), shown) << password;
    }
    sample.SetName("Baja");
    EXPECT_EQ(CellValueText(sample, *TGridSample::Property("NAME")), "Baja");
}

// A refused text is told in plain words: numbers, dates and times by the kind of value the row
// takes (whole numbers with the range the row holds), anything else by the refusal's own last
// line; never the typed text.
TEST(PropertyGridRefusal, NamesTheRowAndWhatItTakesOrTheRefusalsOwnWords) {
    struct Case {
        TEnumUserTypes type;
        std::string failure;
        std::string told;
        int64_t least = INT64_MIN;
        int64_t most = INT64_MAX;
    };
    const std::string chain = "Excepción en TAutomaticObject::SetDataProperty(STRING)\r\n";
    const Case cases[] = {
        {utShort, chain + "'x' no es un valor entero válido",
         "El valor de \"Coste\" debe ser un número entero sin letras ni decimales, entre -32768 y 32767."},
        {utShort, chain + "'40000' no está entre 1 y 32767",
         "El valor de \"Coste\" debe ser un número entero sin letras ni decimales, entre 1 y 32767.", 1},
        {utLong, "", "El valor de \"Coste\" debe ser un número entero sin letras ni decimales, entre -2147483648 y 2147483647."},
        {utDouble, chain + "'7h' no es un valor de coma flotante válido", "El valor de \"Coste\" debe ser un número, sin letras."},
        {utMoneda, "", "El valor de \"Coste\" debe ser un número, sin letras."},
        {utFechaHora, "", "El valor de \"Coste\" debe ser una fecha y una hora."},
        {utString, chain + "La contraseña no puede tener más de 20 caracteres", "La contraseña no puede tener más de 20 caracteres"},
        {utString, "nombre imposible", "nombre imposible"},
        {utString, chain, "No se puede dar ese valor a \"Coste\"."},
    };
    for (const Case& c : cases) {
        AutomaticProperty<std::string> property(c.type, "COSTE", &TGridSample::GetName, &TGridSample::SetName);
        property.m_Label = " Coste";
        property.SetNumberLimits(c.least, c.most);
        EXPECT_EQ(RefusedValueText(property, c.failure), c.told) << int(c.type) << " " << c.failure;
    }
}

TEST_F(PropertyGridTest, DeleteClearsLinksAndDatesButNotColours) {
    sample.SetCal(5);
    sample.SetWhen(TDateTime(45000.5));
    sample.SetShade(255);
    EXPECT_TRUE(writer.ClearValue(&sample, TGridSample::Property("CAL"), nullptr));
    EXPECT_EQ(sample.GetCal(), 0);
    EXPECT_TRUE(writer.ClearValue(&sample, TGridSample::Property("WHEN"), nullptr));
    EXPECT_EQ(sample.GetWhen().Val(), 0.0);
    EXPECT_FALSE(writer.ClearValue(&sample, TGridSample::Property("SHADE"), nullptr));
    EXPECT_EQ(sample.GetShade(), 255);
    // Nothing to clear is no change.
    EXPECT_FALSE(writer.ClearValue(&sample, TGridSample::Property("CAL"), nullptr));
    EXPECT_EQ(changes, 2);
}

} // namespace
