// The property grid window over a sample object: the editor each row gets, writing through the
// cell editors and the selection dialogs, and what a stored change announces.
#include <gtest/gtest.h>

#include <stdexcept>

#include <QCalendarWidget>
#include <QColorDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include "../client/Clienttestsupport.h"
#include "Boxcolors.h"
#include "Editpropertiesautom.h"
#include "Fecha.h"
#include "Frmeditpropiedad.h"
#include "Frmselcolor.h"
#include "Frmseldatetime.h"
#include "Guitest.h"
#include "Physicalproperty.h"

using namespace clienttest;

namespace {

// A sample whose properties cover the kinds of row the grid edits. Its getters and setters work on
// plain fields, so a test can set a value behind the grid's back and read what the grid really
// stored.
class TRowSample : public TBasicObject {
public:
    TRowSample() {
        StartAutomatization();
        Reset();
    }
    // The same class under which iStartAutomatization registers the properties, Property looks
    // them up and the fixture builds the grid; these have to agree or the rows are not found.
    TBasicClass GetClass() const override { return bcIncidencia; }
    TAutomaticObject* InstanceOf() override { return new TRowSample; }

    int32_t GetCount() const { return m_Count; }
    void SetCount(const int32_t& v) { m_Count = v; }
    int32_t GetCal() const { return m_Cal; }
    void SetCal(const int32_t& v) { m_Cal = v; }
    // The check handed to CAL alone. It refuses 13 and takes any other number, so a test can offer
    // a refused choice and then a good one.
    bool CalOk(const int32_t& v) { return v != 13; }
    int32_t GetShade() const { return m_Shade; }
    void SetShade(const int32_t& v) { m_Shade = v; }
    std::string GetName() const { return m_Name; }
    // Throws before assigning, so a refused name leaves m_Name as it was; the text of the
    // exception is what the user is expected to read in the box.
    void SetName(const std::string& v) {
        if (v == "BOOM") throw std::runtime_error("nombre imposible");
        m_Name = v;
    }
    bool GetFlag() const { return m_Flag; }
    void SetFlag(const bool& v) { m_Flag = v; }
    TDateTime GetDay() const { return m_Day; }
    void SetDay(const TDateTime& v) { m_Day = v; }
    TDateTime GetWhen() const { return m_When; }
    void SetWhen(const TDateTime& v) { m_When = v; }
    TPhysicalProperty* GetWeight() { return &m_Weight; }
    // Copies into the sample's own m_Weight and never keeps the pointer, so the argument stays the
    // caller's. A null leaves the weight untouched.
    void SetWeight(TPhysicalProperty*& v) {
        if (v) m_Weight.CopyFrom(v);
    }
    bool WeightOk(TPhysicalProperty* const&) { return false; } // refuses every value
    // Public so that a test can read it directly. GetWeight hands out its address, so whoever
    // edits through that pointer changes the sample in place, without SetWeight or WeightOk.
    TPhysicalProperty m_Weight;
    TDuration GetLength() const { return m_Length; }
    void SetLength(const TDuration& v) { m_Length = v; }
    TFecha GetStart() const { return m_Start; }
    void SetStart(const TFecha& v) { m_Start = v; }
    int32_t GetUnits() const { return m_Units; }
    void SetUnits(const int32_t& v) { m_Units = v; }
    double GetHours() const { return m_Hours; }
    void SetHours(const double& v) { m_Hours = v; }

    // The property belongs to the class and not to one sample: what a test changes in it (a hook,
    // a flag) outlives that test's sample and has to be put back.
    static AutomaticPropertyBase* Property(const char* key) { return GetProperty(bcIncidencia, key); }

protected:
    void iStartAutomatization() override {
        // The constructor runs this for every sample, while the properties are registered once for
        // the class; without the return a second sample would add the twelve again.
        if (IsAutomatizationInited(bcIncidencia)) return;
        TBasicObject::iStartAutomatization();
        // Returns the property so that a call can go on setting it up, as CAL does with the class
        // it refers to. The label is also the name by which messages call the row, as in
        // "Unidades".
        auto add = [](AutomaticPropertyBase* p, const char* label) {
            p->m_Label = label;
            AddAutomaticProperty(bcIncidencia, p);
            return p;
        };
        // The kind, not the C++ type, decides the editor: COUNT and UNITS are both int32_t, yet
        // the utInteger row shows no editor while the utLong one takes typed text. DAY and WHEN
        // differ likewise, one with a picker and the other with a text and a button.
        add(new AutomaticProperty<int32_t>(utInteger, "COUNT", &TRowSample::GetCount, &TRowSample::SetCount), "Cuenta");
        add(new AutomaticProperty<int32_t>(utReferencia, "CAL", &TRowSample::GetCal, &TRowSample::SetCal,
                                           &TRowSample::CalOk),
            "Calendario")
            ->m_Class = bcCalendario;
        add(new AutomaticProperty<int32_t>(utColor, "SHADE", &TRowSample::GetShade, &TRowSample::SetShade), "Color");
        add(new AutomaticProperty<std::string>(utString, "NAME", &TRowSample::GetName, &TRowSample::SetName), "Nombre");
        add(new AutomaticProperty<bool>(utBoolean, "FLAG", &TRowSample::GetFlag, &TRowSample::SetFlag), "Marca");
        add(new AutomaticProperty<TDateTime>(utFecha, "DAY", &TRowSample::GetDay, &TRowSample::SetDay), "Día");
        add(new AutomaticProperty<TDateTime>(utFechaHora, "WHEN", &TRowSample::GetWhen, &TRowSample::SetWhen),
            "Momento");
        add(new AutomaticProperty<TPhysicalProperty*>(utPropiedadFisica, "WEIGHT", &TRowSample::GetWeight,
                                                      &TRowSample::SetWeight, &TRowSample::WeightOk),
            "Peso");
        add(new AutomaticProperty<TDuration>(utDuracion, "LENGTH", &TRowSample::GetLength, &TRowSample::SetLength),
            "Duración");
        add(new AutomaticProperty<TFecha>(utTFecha, "START", &TRowSample::GetStart, &TRowSample::SetStart), "Inicio");
        add(new AutomaticProperty<int32_t>(utLong, "UNITS", &TRowSample::GetUnits, &TRowSample::SetUnits), "Unidades");
        add(new AutomaticProperty<double>(utDouble, "HOURS", &TRowSample::GetHours, &TRowSample::SetHours), "Horas");
    }

private:
    int32_t m_Count = 0, m_Cal = 0, m_Shade = 0, m_Units = 0;
    double m_Hours = 0;
    std::string m_Name;
    bool m_Flag = false;
    TDateTime m_Day, m_When;
    TFecha m_Start;
    TDuration m_Length;
};

// Holds a grid of two columns, label and value, in edit mode over a fresh sample. The tests select
// a row by its property's key, act on the editor or its dialog, and then compare the sample with
// the number of announced changes.
class PropertyGridWindowTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // Messages left by an earlier test would break the check that a refused value adds none.
        MessagesMgr->PopMessages();
        host.resize(400, 300);
        // The host owns the grid as its Qt parent, so the plain pointer is never deleted here.
        grid = new TStringGrid(&host);
        grid->resize(400, 300);
        grid->SetDefaultRowHeight(18);
        grid->SetColCount(2);
        props = std::make_unique<TEditPropertiesAutom>(grid, &sample, bcIncidencia);
        // Counts the announcements for the whole test; it is not reset between the cases of a
        // loop, so an expected 0 or 1 covers the cases already run too.
        props->CaptureOnChange([this](void*) { ++changes; });
        props->SetEditing(true);
        props->Show(grid, &sample);
        // Qt's isVisible is true only when the parents are shown as well, so without this every
        // check for a visible editor would fail.
        host.show();
    }
    void TearDown() override {
        // The editor goes first, while the grid and the sample it was built on still exist; those
        // are destroyed later, with the fixture.
        props.reset();
        MessagesMgr->PopMessages();
        GuiTest::TearDown();
    }
    // Finds the row through the property, so no test depends on row numbers. Moving the row also
    // leaves the previous one, which is how the date test gets its typed text stored.
    int Select(const char* key) {
        const int row = props->RowOf(TRowSample::Property(key));
        grid->SetRow(row);
        return row;
    }
    // Declared before the sample so that it is built before the sample's constructor registers
    // properties, and destroyed after the sample.
    ScopedClassLists lists{bcIncidencia};
    TRowSample sample;
    QWidget host;
    TStringGrid* grid = nullptr;
    std::unique_ptr<TEditPropertiesAutom> props;
    int changes = 0;
};

TEST_F(PropertyGridWindowTest, EachRowGetsTheEditorOfItsType) {
    struct Case {
        const char* key;
        bool edit, button, combo, picker;
    };
    const Case cases[] = {
        {"COUNT", false, false, false, false}, {"CAL", true, true, false, false},
        {"SHADE", false, true, false, false},  {"NAME", true, false, false, false},
        {"FLAG", false, false, true, false},   {"DAY", false, false, false, true},
        {"WHEN", true, true, false, false},    {"START", false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ASSERT_GT(Select(c.key), 0);
        // Compared for equality, so an editor left over from the previous row fails too: after CAL
        // shows the text and the button, SHADE has to hide the text and keep the button.
        EXPECT_EQ(props->EditBox()->isVisible(), c.edit);
        EXPECT_EQ(props->Button()->isVisible(), c.button);
        EXPECT_EQ(props->Combo()->isVisible(), c.combo);
        EXPECT_EQ(props->Picker()->isVisible(), c.picker);
    }
    // While only viewing, a row shows no editor, only its description as hint.
    props->SetEditing(false);
    // NAME showed its edit box in the table above, so here its absence comes from the mode and not
    // from the type.
    Select("NAME");
    EXPECT_FALSE(props->EditBox()->isVisible());
}

TEST_F(PropertyGridWindowTest, EveryStoredChangeIsAnnouncedOnce) {
    AutomaticPropertyBase* name = TRowSample::Property("NAME");
    // The group is the property's order past 30 held in 16 bits, as the grid calls it; in a long
    // run of tests the orders pass 32767.
    const int16_t group = static_cast<int16_t>(30 + name->m_Order);
    TCallRecorder calls({group});
    Select("NAME");
    props->EditBox()->setText("Vacaciones");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // sendEvent handles the key before it returns, so the results can be checked at once and the
    // event can live on the stack.
    QCoreApplication::sendEvent(props->EditBox(), &enter);
    EXPECT_EQ(sample.GetName(), "Vacaciones");
    EXPECT_EQ(grid->Cells(1, props->RowOf(name)), "Vacaciones");
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(calls.Calls.size(), 1u);
    EXPECT_EQ(calls.Calls[0], (TCallRecorder::TCall{name, ctObjectChanged, group, 0}));
    EXPECT_EQ(grid->Row(), props->RowOf(name) + 1); // Enter went on to the next row
}

// A text the property does not take is told once, in plain words in a box, and the cell keeps
// it to be mended; nothing is stored and nothing goes to the messages.
TEST_F(PropertyGridWindowTest, AValueThePropertyDoesNotTakeIsToldInOneBoxAndNothingChanges) {
    struct Case {
        const char* key;
        const char* typed;
        std::string told;
    };
    const Case cases[] = {
        {"UNITS", "doce", "El valor de \"Unidades\" debe ser un número entero sin letras ni decimales, entre -2147483648 y 2147483647."},
        {"UNITS", "7,5", "El valor de \"Unidades\" debe ser un número entero sin letras ni decimales, entre -2147483648 y 2147483647."},
        {"HOURS", "7h", "El valor de \"Horas\" debe ser un número, sin letras."},
        {"NAME", "BOOM", "nombre imposible"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The answer is queued beforehand because the box opens inside evOnControlExit, which does
        // not return until it is closed.
        runner.Box(IDOK);
        Select(c.key);
        props->EditBox()->setText(c.typed);
        props->evOnControlExit(props->EditBox());
        ASSERT_EQ(runner.Boxes().size(), 1u);
        EXPECT_EQ(runner.Boxes()[0].Text, c.told);
        EXPECT_EQ(runner.Boxes()[0].Title, "Atención");
        EXPECT_EQ(changes, 0);
        EXPECT_EQ(MessagesMgr->GetMessages(), "");
        EXPECT_TRUE(props->EditBox()->isVisible());
        EXPECT_EQ(FromQ(props->EditBox()->text()), c.typed);
        // Forgets the box just told, so that the next case again expects exactly one.
        runner.Reset();
    }
    EXPECT_EQ(sample.GetUnits(), 0);
    EXPECT_EQ(sample.GetHours(), 0);
    EXPECT_EQ(sample.GetName(), "");
}

// A date row takes a day typed alone, of the month its picker shows, when the cell is left; a
// text that is no date is told in one box, with the form expected, and the row keeps its date.
TEST_F(PropertyGridWindowTest, ADateRowTakesADayTypedAloneAndRefusesWhatIsNoDate) {
    sample.SetDay(EncodeDate(2027, 1, 4));
    // SetDay went straight to the sample after SetUp had shown it; Show brings the new date to the
    // grid and so to the picker, whose month completes a day typed alone.
    props->Show(grid, &sample);
    // The cases build on each other: "14" turns 4 January into 14 January, and "35", a day January
    // lacks, has to leave the 14th stored by the first.
    const struct {
        const char* typed;
        TDateTime stored;
        const char* told;
    } cases[] = {
        {"14", EncodeDate(2027, 1, 14), nullptr},
        {"35", EncodeDate(2027, 1, 14),
         "\"35\" no es una fecha: escríbala en «Día» como dd/mm/aaaa, o sólo el día del mes que se muestra."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        runner.Reset();
        if (c.told) runner.Box(IDOK);
        // Passing through another row makes the selection of DAY a real change of row, in the
        // first case as in the second.
        Select("NAME");
        Select("DAY");
        ASSERT_TRUE(props->Picker()->isVisible());
        // Selects the whole date so that the typed digits replace it.
        props->Picker()->selectAll();
        QTest::keyClicks(props->Picker(), c.typed);
        Select("NAME");
        EXPECT_EQ(sample.GetDay().Val(), c.stored.Val());
        ASSERT_EQ(runner.Boxes().size(), c.told ? 1u : 0u);
        if (c.told) {
            EXPECT_EQ(runner.Boxes()[0].Text, c.told);
        }
    }
    // One change for both cases: the 14th was stored and the 35 was not.
    EXPECT_EQ(changes, 1);
}

TEST_F(PropertyGridWindowTest, AHookChoiceCountsOnlyWhenStored) {
    AutomaticPropertyBase* cal = TRowSample::Property("CAL");
    // Static, so that the hook can read it without capturing anything and the test can change the
    // offer between clicks.
    static int32_t offered = 0;
    cal->m_ChangeRef = [](void*, TBasicClass, int32_t, int32_t& value) -> short {
        value = offered;
        // The hook answers 1 for both offers, yet 13 is not stored and 5 is: its answer alone does
        // not make a change, CalOk has to accept the value as well.
        return 1;
    };
    Select("CAL");
    offered = 13; // refused by the property's check
    props->evOnButtonClick(props->Button());
    EXPECT_EQ(sample.GetCal(), 0);
    EXPECT_EQ(changes, 0);
    offered = 5;
    props->evOnButtonClick(props->Button());
    EXPECT_EQ(sample.GetCal(), 5);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(props->EditBox()->isVisible());
    // The property outlives this test, so the hook is taken off again.
    cal->m_ChangeRef = nullptr;
}

// Supr alone clears a date, never a colour nor a TFecha; with Ctrl, Shift or Alt the key is another
// command's (Ctrl+Supr is "Borrar" where the editor has it) and clears nothing.
TEST_F(PropertyGridWindowTest, SuprAloneClearsADateButNeitherAColourNorATFecha) {
    sample.SetWhen(TDateTime(45000.25));
    sample.SetShade(255);
    props->Show(grid, &sample);
    for (const char* key : {"SHADE", "START"}) {
        Select(key);
        // The key goes to the grid and not to a cell editor, since the row's own handling of it is
        // what is tested.
        QTest::keyClick(grid, Qt::Key_Delete);
    }
    EXPECT_EQ(sample.GetShade(), 255);
    EXPECT_EQ(changes, 0);
    Select("WHEN");
    for (Qt::KeyboardModifiers modifiers : {Qt::ControlModifier, Qt::ShiftModifier, Qt::AltModifier}) {
        QTest::keyClick(grid, Qt::Key_Delete, modifiers);
        EXPECT_EQ(sample.GetWhen().Val(), 45000.25) << int(modifiers);
    }
    EXPECT_EQ(changes, 0);
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(sample.GetWhen().Val(), 0.0);
    EXPECT_EQ(changes, 1);
}

TEST_F(PropertyGridWindowTest, ColourIsChosenInTheColourDialog) {
    Select("SHADE");
    // Queued before the click because the dialog runs inside evOnButtonClick. The cast relies on
    // the form being a TSelColor, which the list of forms confirms at the end.
    runner.Form([](TForm& form) {
        auto& dialog = static_cast<TSelColor&>(form);
        dialog.Colors->setCurrentColor(QColor(0, 0, 255));
        form.findChild<QPushButton*>("Aceptar")->click();
    });
    props->evOnButtonClick(props->Button());
    // Pure blue, QColor(0, 0, 255), lands in the high byte; read as RRGGBB the same number would
    // be red.
    EXPECT_EQ(sample.GetShade(), 0xFF0000); // 0x00BBGGRR
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(runner.Forms(), std::vector<std::string>{"TSelColor"});
}

TEST_F(PropertyGridWindowTest, AcceptingTheDayOrMomentAlreadyHeldIsNoChange) {
    const TDateTime morning = EncodeDateTime(2026, 3, 2, 9, 30, 0, 0);
    sample.SetStart(TFecha(morning));
    sample.SetWhen(morning);
    props->Show(grid, &sample);
    // Accepts without touching the date, so the dialog gives back what it was opened with.
    auto accept = [](TForm& form) { static_cast<TSelDateTime&>(form).Aceptar->click(); };
    for (const char* key : {"START", "WHEN"}) {
        SCOPED_TRACE(key);
        Select(key);
        runner.Form(accept);
        props->evOnButtonClick(props->Button());
    }
    EXPECT_EQ(sample.GetStart().AsDateTime().Val(), morning.Val()); // its time is kept
    EXPECT_EQ(sample.GetWhen().Val(), morning.Val());
    EXPECT_EQ(changes, 0);
    // Another day is stored as a day.
    Select("START");
    runner.Form([](TForm& form) {
        auto& dialog = static_cast<TSelDateTime&>(form);
        dialog.Calendario->setSelectedDate(QDate(2026, 3, 5));
        dialog.Aceptar->click();
    });
    props->evOnButtonClick(props->Button());
    // 5 March at midnight: the 9:30 of the former value is kept when the same day is accepted, but
    // not carried over to another day.
    EXPECT_EQ(sample.GetStart().AsDateTime().Val(), EncodeDate(2026, 3, 5).Val());
    EXPECT_EQ(changes, 1);
}

TEST_F(PropertyGridWindowTest, APhysicalValueIsSetOnTheValueItselfWithoutItsCheck) {
    Select("WEIGHT");
    runner.Form([](TForm& form) {
        auto& dialog = static_cast<TEditPropiedad&>(form);
        dialog.edValue->setText("4.5");
        dialog.butAceptar->click();
    });
    props->evOnButtonClick(props->Button());
    // 4.5 arrives although WeightOk refuses every value, because the dialog writes to the object
    // that GetWeight points to.
    EXPECT_EQ(sample.m_Weight.GetValue(), 4.5);
    EXPECT_EQ(changes, 1);
}

TEST_F(PropertyGridWindowTest, ADurationInAUnitThatDoesNotLoadWritesNothing) {
    sample.SetLength(TDuration(7200));
    props->Show(grid, &sample);
    Select("LENGTH");
    runner.Form([](TForm& form) {
        auto& dialog = static_cast<TEditPropiedad&>(form);
        EXPECT_EQ(dialog.Caption(), "Duración");
        // 7200 seconds / 3600 = 2 hours. Had the 3 been stored, the length would be 10800; it has
        // to stay at 7200 with no change announced.
        EXPECT_EQ(dialog.edValue->text().toStdString(), "2"); // hours
        dialog.edValue->setText("3");
        dialog.butAceptar->click();
    });
    props->evOnButtonClick(props->Button());
    EXPECT_EQ(sample.GetLength().Value(), 7200);
    EXPECT_EQ(changes, 0);
}

// A selected value stands out on the selection as any selected cell's text does: a read-only
// value (grey elsewhere) and a link (blue elsewhere) alike.
TEST_F(PropertyGridWindowTest, ASelectedValueReadsOnTheSelection) {
    AutomaticPropertyBase* name = TRowSample::Property("NAME");
    // The flag sits on the shared property, so it is removed at the end of the test.
    name->m_Flags.Include(opReadOnly);
    sample.SetName("Administrador");
    sample.SetCal(7);
    props->SetEditing(false);
    props->Show(grid, &sample);
    const TColor selection = FromQColor(grid->palette().color(QPalette::Highlight));
    // The contrast of ordinary selected text is the measure for the three rows; HOURS, neither
    // read-only nor a link, is the plain case among them.
    const double plain = ContrastRatio(FromQColor(grid->palette().color(QPalette::HighlightedText)), selection);
    for (const char* key : {"NAME", "CAL", "HOURS"}) {
        SCOPED_TRACE(key);
        const int row = Select(key);
        grid->SetCol(1);
        QApplication::processEvents();
        const QImage image = grid->viewport()->grab().toImage();
        const TRect cell = grid->CellRect(1, row);
        // A point near the top right corner, expected to be bare background; if it lacks the
        // selection colour, the contrasts measured below would mean nothing.
        ASSERT_EQ(FromQColor(image.pixelColor(cell.Right - 2, cell.Top + 1)), selection) << "not selected";
        // 1 is the lowest contrast there is, that of a colour with itself. The loop keeps the
        // strongest contrast in the cell, which is that of the text's fullest pixels.
        double best = 1;
        for (int y = cell.Top; y < cell.Bottom; ++y)
            for (int x = cell.Left; x < cell.Right; ++x)
                best = std::max(best, ContrastRatio(FromQColor(image.pixelColor(x, y)), selection));
        // Smoothed letters may never reach the full text colour, hence the margin: if plain text
        // has a contrast of 10, a pixel of 9 is enough.
        EXPECT_GE(best, plain * 0.9);
    }
    name->m_Flags.Exclude(opReadOnly);
}

TEST_F(PropertyGridWindowTest, LabelColumnFitsTheLabelsAndTheValueColumnTheRest) {
    // Four characters is the least width. Each label counts with a leading space and in
    // characters, not bytes: " Calendario" is 11 and " Día" is 4, though its í takes two bytes.
    size_t longest = 4;
    for (AutomaticPropertyBase* p : TAutomaticObject::GetEditProperties(bcIncidencia))
        longest = std::max(longest, size_t(QString::fromStdString(" " + p->m_Label).size()));
    const int widest = grid->TextWidth("o") * int(longest);
    EXPECT_EQ(grid->ColWidths(0), widest);
    // One pixel is left over: with a client width of 400 and labels 88 wide, the values get 311.
    EXPECT_EQ(grid->ColWidths(1), grid->ClientWidth() - widest - 1);
}

} // namespace
