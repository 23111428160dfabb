// Weekly schedules edited in the program as its entry wires it ("Listados > Horarios semanales"):
// new schedules whose days are changed and closed without saving, one after another, leave
// nothing behind that answers the next one's changes; days below one or beyond what the field
// holds are refused in a box that says the range. And every number typed into
// any property row of any class is refused or stored as typed, never wrapped or cut.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>

#include <QLineEdit>
#include <QTest>

#include "Basicobjectmgr.h"
#include "Basicobjectmgrc.h"
#include "Callbacksmgr.h"
#include "Clasifiedobject.h"
#include "Complexproperty.h"
#include "Connectionmgrc.h"
#include "Controlmgrsc.h"
#include "Dockablescontrol.h"
#include "Editproperties.h"
#include "Editschedules.h"
#include "Fbasicobjectedit.h"
#include "Hoursrest.h"
#include "Itemplann.h"
#include "Messagesmgr.h"
#include "Paramsalgorithm.h"
#include "Planifyrest.h"
#include "Presence.h"
#include "Programtest.h"
#include "Propertygrid.h"
#include "Retrasos.h"
#include "Seqschedule.h"
#include "Tobjectsbrowser.h"
#include "Vardexapp.h"

namespace test_schedulesinprogram {

namespace {

class SchedulesInProgramTest : public InstalledProgramTest {
protected:
    void SetUp() override {
        InstalledProgramTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(OpenConnected());
        MessagesMgr->PopMessages();
    }
    void TearDown() override {
        EXPECT_EQ(runner.Pending(), 0u) << "pasos del guion sin usar";
        MessagesMgr->PopMessages();
        InstalledProgramTest::TearDown();
    }
    TObjectsBrowser* Schedules() {
        TAction* action = Form->Action("Act_Schedules");
        action->Execute();
        return qobject_cast<TObjectsBrowser*>(ControlMgrsC::Dockables()->ActiveForm(action, bcHorarios, 0));
    }
    // Types into the "# días" row and presses Enter, as the user does; a cell still open on the
    // row (what it holds was refused) is typed over.
    static void TypeDays(TBasicObjectEdit& editor, const QString& text) {
        const int row = editor.Properties()->RowOf(TAutomaticObject::GetProperty(bcHorarios, "COUNTDAYS"));
        QLineEdit* edit = editor.Properties()->EditBox();
        if (!edit->isVisible() || editor.eMainGrid->Row() != row) {
            editor.eMainGrid->setFocus();
            editor.eMainGrid->SetRow(row);
        }
        ASSERT_TRUE(edit->isVisible());
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    static TSeqSchedule* Shown(TBasicObjectEdit& editor) { return dynamic_cast<TSeqSchedule*>(editor.WorkObject()); }
    static TEditSchedules* Grid(TBasicObjectEdit& editor) { return editor.TopPanel->findChild<TEditSchedules*>(); }
};

// Four new schedules of 14 days closed with their close button and "No", then a fifth whose days
// are changed: nothing of the closed ones answers (under the sanitizers a grid or a sequence
// left behind is a use after free), their registrations went with them, and -5, 0, -7 and 40000
// are refused in a box that says the range while the grid keeps its sequence's days.
TEST_F(SchedulesInProgramTest, NewSchedulesClosedWithoutSavingLeaveTheNextOneWhole) {
    TObjectsBrowser* browser = Schedules();
    ASSERT_NE(browser, nullptr);
    const unsigned rows = browser->iGetActiveTable()->GetNumFilas();
    const size_t registrations = CallBacksMgr->Count();
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        OnActiveEditor([this](TBasicObjectEdit& editor) {
            ASSERT_NO_FATAL_FAILURE(TypeDays(editor, "14"));
            EXPECT_EQ(Shown(editor)->GetCountDays(), 14);
            ASSERT_NE(Grid(editor), nullptr);
            EXPECT_EQ(Grid(editor)->Grid->ColCount(), 16);
            EXPECT_EQ(Shown(editor)->GetSchedulesIds().size(), 14u);
            editor.close();
        });
        runner.Box(IDNO); // "Se han detectado cambios. ¿Quiere grabar los cambios?"
        browser->Action("Act_New")->Execute();
        EXPECT_EQ(CallBacksMgr->Count(), registrations);
    }
    const std::string told = "El valor de \"# días\" debe ser un número entero sin letras ni decimales, entre 1 y 32767.";
    OnActiveEditor([&](TBasicObjectEdit& editor) {
        for (const char* refused : {"-5", "0", "-7", "40000"}) {
            SCOPED_TRACE(refused);
            const size_t boxes = runner.Boxes().size();
            runner.Box(IDOK);
            ASSERT_NO_FATAL_FAILURE(TypeDays(editor, refused));
            std::string shown;
            for (size_t i = boxes; i < runner.Boxes().size(); ++i) shown += "[" + runner.Boxes()[i].Text + "]";
            ASSERT_EQ(runner.Boxes().size(), boxes + 1) << shown;
            EXPECT_EQ(runner.Boxes().back().Text, told);
            EXPECT_EQ(Shown(editor)->GetCountDays(), 7);
            EXPECT_EQ(Grid(editor)->Grid->ColCount(), 9);
        }
        ASSERT_NO_FATAL_FAILURE(TypeDays(editor, "21"));
        EXPECT_EQ(Grid(editor)->Grid->ColCount(), 23);
        EXPECT_EQ(Shown(editor)->GetSchedulesIds().size(), 21u);
        editor.close();
    });
    runner.Box(IDNO);
    browser->Action("Act_New")->Execute();
    EXPECT_EQ(CallBacksMgr->Count(), registrations);
    EXPECT_EQ(browser->iGetActiveTable()->GetNumFilas(), rows);
}

// An object of each class whose properties are filed: a new one from the manager of its class,
// or the class's own for the classes no manager keeps.
std::unique_ptr<TAutomaticObject> Instance(TBasicClass cls) {
    if (TBasicObjectMgr* mgr = TBasicObjectMgr::GetMgr(cls))
        return std::unique_ptr<TAutomaticObject>(mgr->GetNewObject(bsGenerico, false));
    switch (cls) {
    case bcPropiedad:
        return std::make_unique<TComplexProperty>(utString);
    case bcClasificado:
        return std::make_unique<TClasifiedObject>();
    case bcRestriccion:
        return std::make_unique<TPlanifyRest>();
    case bcRestriccionHoras:
        return std::make_unique<THoursRest>();
    case bcTareaPlan:
        return std::make_unique<TItemPlann>();
    case bcParametrosAlgoritmo:
        return std::make_unique<TParamsAlgorithm>();
    case bcPresencia:
        return std::make_unique<TPresence>();
    case bcRetraso:
        return std::make_unique<TRetraso>();
    default:
        return nullptr;
    }
}

// The number a text names exactly, when it names one: a whole number, or a real one for a real
// property.
bool Exactly(const std::string& text, bool real, long double& number) {
    char* end = nullptr;
    errno = 0;
    if (real) {
        number = std::strtold(text.c_str(), &end);
    } else {
        number = static_cast<long double>(std::strtoll(text.c_str(), &end, 10));
    }
    return errno == 0 && end && *end == '\0' && end != text.c_str();
}

// The value the property holds, as a number; a colour as its 32 bits read signed, the form in
// which it is written (-1 and 4294967295 are the same colour).
long double Held(TAutomaticObject* object, AutomaticPropertyBase* property) {
    switch (property->Family()) {
    case TValueFamily::Integer:
        if (property->m_Type == utColor)
            return static_cast<long double>(
                static_cast<int32_t>(static_cast<uint32_t>(property->GetValue<int64_t>(object))));
        return static_cast<long double>(property->GetValue<int64_t>(object));
    case TValueFamily::Real:
        return property->GetValue<double>(object);
    case TValueFamily::Duration:
        return static_cast<long double>(property->GetValue<TDuration>(object).Value());
    case TValueFamily::Fecha:
        return static_cast<long double>(property->GetValue<TFecha>(object).Value());
    default:
        return 0;
    }
}

// Every numeric row of every class (a number typed as a number: not a link, whose text is the
// code of the object it names, nor a yes-or-no), through the writer the property grid uses: each
// text is refused with the value as it was, or stored as the very number typed.
TEST_F(SchedulesInProgramTest, EveryNumberTypedIntoAnyRowIsRefusedOrStoredAsTyped) {
    bool days = false; // "# días" of the weekly schedules among them
    for (int c = 0; c < 256; ++c) {
        const auto cls = static_cast<TBasicClass>(c);
        if (!TAutomaticObject::IsAutomatizationInited(cls)) continue;
        std::unique_ptr<TAutomaticObject> object = Instance(cls);
        if (!object) {
            ADD_FAILURE() << "no object of class " << c << " to type into";
            continue;
        }
        for (AutomaticPropertyBase* property : TAutomaticObject::GetWriteProperties(cls)) {
            int64_t least = 0, most = 0;
            const bool real = property->Family() == TValueFamily::Real;
            if ((!property->NumberLimits(least, most) && !real) || property->HayHyperLink()) continue;
            days = days || (c == bcHorarios && property->m_Name == "COUNTDAYS");
            for (const std::string text : {"40000", "-1", "99999999999", "1e3", "abc"}) {
                SCOPED_TRACE(std::to_string(c) + " " + property->m_Name + " \"" + text + "\"");
                const std::string before = object->GetAsString(property, false);
                const long double held = Held(object.get(), property);
                TPropertyWriter writer;
                bool stored = false;
                try {
                    stored = writer.WriteText(object.get(), property, text, nullptr);
                } catch (const std::exception&) {
                    stored = false;
                }
                MessagesMgr->PopMessages();
                long double typed = 0;
                if (!stored) {
                    EXPECT_EQ(object->GetAsString(property, false), before);
                    EXPECT_EQ(Held(object.get(), property), held);
                } else {
                    ASSERT_TRUE(Exactly(text, real, typed)) << "stored what is no number";
                    EXPECT_EQ(Held(object.get(), property), typed);
                }
            }
        }
    }
    EXPECT_TRUE(days);
}

} // namespace

} // namespace test_schedulesinprogram
