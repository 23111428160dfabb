// What a planner types in the program as its entry wires it is taken or refused aloud: a code in a
// reference field (the post wizard's "Calendario", an employee's "Calendario", a contract row's
// "Horario preferente"), a date typed whole or as a day alone (the wizard's "Inicio tareas", a
// contract row's "Inicio", a movement's "Desde/Hasta", the plan's "Fin plan", typed or clicked in
// its calendar, an employee's date rows with Enter, and an object's start and end rows, which keep
// to each other), and the base name of the copies "Replicar" makes. The command that follows takes
// it first (the plan's tool bar, the holidays dialog's "Aceptar", the wizard's "<< Anterior"); a
// time is typed over the one shown, and an empty link opens empty; an employee's hour limits are
// refused outside a year's hours or out of order. The end the holidays dialog shows, left as it
// is, ends what it repeats. Today is 16/12/2026; the year worked on, 2027.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QCalendarWidget>
#include <QTableView>
#include <QtTest/QTest>

#include "Activity.h"
#include "Activitymgr.h"
#include "Activitymgrc.h"
#include "Calendarmgrc.h"
#include "Employeebaja.h"
#include "Factivitywizard.h"
#include "Frmedittoreply.h"
#include "Frmgetinterval.h"
#include "Frmseldatetime.h"
#include "Hoursrest.h"
#include "Paramsalgorithm.h"
#include "Plannertest.h"
#include "Seqschedule.h"
#include "Seqschedulemgrc.h"
#include "Tworkersbrowser.h"
#include "Typeddate.h"
#include "Worker.h"
#include "Workermgrc.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace test_typedvalues {

namespace {

class TypedValuesTest : public NextYearPlannerTest {
protected:
    TypedValuesTest() : NextYearPlannerTest(EncodeDateTime(2026, 12, 16, 9, 0, 0, 0)) {}

    // Types into a date field as a user does, over its whole text, and ends with the key (none:
    // the text stays typed for the window to read).
    static void TypeInto(QDateTimeEdit* field, const char* text, Qt::Key end = Qt::Key_Tab) {
        field->selectAll();
        QTest::keyClicks(field, text);
        if (end != Qt::Key_unknown) QTest::keyClick(field, end);
    }
    // The boxes shown since the last look, their texts.
    std::vector<std::string> NewBoxes() {
        std::vector<std::string> texts = BoxTexts();
        std::vector<std::string> fresh(texts.begin() + std::min(m_Seen, texts.size()), texts.end());
        m_Seen = texts.size();
        return fresh;
    }
    static std::vector<std::string> One(const std::string& text) { return {text}; }
    // The posts' browser, once the calendar "CAL27" and the category "ENF" a new post takes exist.
    TMasterBrowser* PostsToMake() {
        NewCalendar("CAL27", TFecha(EncodeDate(2027, 1, 12)));
        NewCategory("ENF");
        TMasterBrowser* posts = Browse("Act_Posts");
        NewBoxes();
        return posts;
    }
    // The script of the next post wizard shown.
    void OnWizard(const std::function<void(TActivityWizard&)>& script) {
        runner.Form([script](TForm& form) {
            auto* wizard = dynamic_cast<TActivityWizard*>(&form);
            ASSERT_NE(wizard, nullptr) << form.ClassName();
            script(*wizard);
        });
    }

    // The posts browser's "Wizard" run with the script, and the answers `more` queues after it
    // (boxes, pickers); the browser, or null.
    TMasterBrowser* RunWizard(const std::function<void(TActivityWizard&)>& script,
                              const std::function<void()>& more = nullptr) {
        TMasterBrowser* posts = Browse("Act_Posts");
        EXPECT_NE(posts, nullptr);
        if (!posts) return nullptr;
        NewBoxes();
        runner.Form([script](TForm& form) {
            auto* wizard = dynamic_cast<TActivityWizard*>(&form);
            ASSERT_NE(wizard, nullptr) << form.ClassName();
            script(*wizard);
        });
        if (more) more();
        posts->Act_Wizard->Execute();
        return posts;
    }

    struct TRefusal {
        const char* Typed;
        std::string Told;
    };
    // Each text typed into the field and ended with the key is refused aloud in its words, and the
    // field keeps its date.
    void ExpectRefused(QDateTimeEdit* field, const std::vector<TRefusal>& cases, Qt::Key end = Qt::Key_Tab) {
        for (const TRefusal& c : cases) {
            SCOPED_TRACE(c.Typed);
            const QDate kept = field->date();
            runner.Box(IDOK);
            TypeInto(field, c.Typed, end);
            EXPECT_EQ(NewBoxes(), One(c.Told));
            EXPECT_EQ(field->date(), kept);
        }
    }

    // The employee "E1" made with the employees' list's "Nuevo": the script fills and saves its
    // editor, choosing the category "ENF" (picked); null when it was not stored.
    TWorker* EmployeeE1(const std::function<void(TBasicObjectEdit&)>& script) {
        NewCategory("ENF");
        TMasterBrowser* workers = Browse("Act_Workers");
        EXPECT_NE(workers, nullptr);
        if (!workers) return nullptr;
        NewBoxes();
        OnActiveEditor(script);
        Pick("ENF");
        workers->Act_New->Execute();
        return dynamic_cast<TWorker*>(WorkerMgrC->GetObjectS("E1", true));
    }

    // The real plan's editor, as "Plan director" opens it (the log window the opening showed put
    // away); null when it did not open.
    TPlannEditor* OpenPlanDirector() {
        Act("Act_MasterPlann")->Execute();
        ClearLog();
        return PlanEditor();
    }

    size_t m_Seen = 0;
};

// The wizard's "Calendario" takes the code of a calendar typed, and refuses aloud the code of
// none, keeping the step and the calendar it showed; its "Inicio tareas" takes a date typed whole
// and refuses a text that is no date, giving the form expected.
TEST_F(TypedValuesTest, TheWizardTakesATypedCalendarAndDateAndRefusesWhatNamesNothing) {
    ASSERT_NO_FATAL_FAILURE(NewCalendar("CAL27", TFecha(EncodeDate(2027, 1, 12))));
    ASSERT_NO_FATAL_FAILURE(NewCategory("ENF"));
    TMasterBrowser* posts = RunWizard(
        [this](TActivityWizard& dialog) {
            TActivityWizard* wizard = &dialog;
            for (int steps = 0; steps < 20; ++steps) {
                const std::string step = wizard->Steps().Step()->m_Name;
                if (step == "CODEX") wizard->m_Edit->setText("PZ");
                if (step == "CALENDAR") {
                    ASSERT_FALSE(wizard->m_Edit->isReadOnly());
                    const QString shown = wizard->m_Edit->text();
                    wizard->m_Edit->setText("CAL99");
                    wizard->butSiguienteClick();
                    EXPECT_EQ(NewBoxes(),
                              One("«Calendario» no es un código de la lista de Calendarios: CAL99"));
                    EXPECT_EQ(wizard->Steps().Step()->m_Name, "CALENDAR");
                    EXPECT_EQ(wizard->m_Edit->text(), shown);
                    wizard->m_Edit->setText("CAL27");
                    wizard->butSiguienteClick();
                    ASSERT_NE(wizard->Steps().Step()->m_Name, "CALENDAR")
                        << ::testing::PrintToString(NewBoxes());
                    continue;
                }
                if (step == "PROFESSIONS") wizard->butClick->click();
                if (step == "INITACTIVITY") {
                    TypeInto(wizard->m_SelDate, "35/12", Qt::Key_unknown);
                    wizard->butSiguienteClick();
                    EXPECT_EQ(
                        NewBoxes(),
                        One("\"35/12\" no es una fecha: escríbala en «Inicio tareas» como dd/mm/aaaa, o "
                            "sólo el día del mes que se muestra."));
                    EXPECT_EQ(wizard->Steps().Step()->m_Name, "INITACTIVITY");
                    TypeInto(wizard->m_SelDate, "01/12/2026", Qt::Key_unknown);
                }
                if (step == "ENDACTIVITY") TypeInto(wizard->m_SelDate, "31/12/2027");
                if (!wizard->Steps().CanNext()) break;
                wizard->butSiguienteClick();
            }
            // The post's first day, not given, followed "Inicio tareas".
            EXPECT_EQ(wizard->edStartDate->date(), QDate(2026, 12, 1));
            wizard->butAceptarClick();
        },
        [this] {
            runner.Box(IDOK); // CAL99
            Pick("ENF");
            runner.Box(IDOK); // 35/12
        });
    ASSERT_TRUE(Lists(posts, "PZ_1")) << ::testing::PrintToString(Codes(posts)) << MessagesMgr->PopMessages();

    auto* post = dynamic_cast<TActivity*>(ActivityMgrC->GetObjectS("PZ_1", true));
    ASSERT_NE(post, nullptr);
    auto* calendar = CalendarMgrC->GetObjectS("CAL27", true);
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(post->GetCalendar(), calendar->GetRef());
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy", post->GetInitTasks()), "01/12/2026");
    EXPECT_EQ(NewBoxes(), std::vector<std::string>{});
}

// The wizard's "Inicio tareas" and the post's first day ("Inicio puesto") in the order a planner
// types them: the one not typed yet follows the other; typed, "Inicio tareas" before "Inicio
// puesto" is refused in a box naming it, whichever is typed last.
TEST_F(TypedValuesTest, TheWizardsTasksDoNotStartBeforeThePost) {
    ASSERT_NO_FATAL_FAILURE(NewCalendar("CAL27", TFecha(EncodeDate(2027, 1, 12))));
    ASSERT_NO_FATAL_FAILURE(NewCategory("ENF"));
    TMasterBrowser* posts = RunWizard(
        [this](TActivityWizard& dialog) {
            TActivityWizard* wizard = &dialog;
            auto* post = dynamic_cast<TActivity*>(wizard->Steps().Object());
            ASSERT_NE(post, nullptr);
            const std::string end = FormatDateTime("dd/mm/yyyy", post->GetEndTasks());
            TypeInto(wizard->edStartDate, "01/12/2026");
            for (int steps = 0; steps < 20; ++steps) {
                const std::string step = wizard->Steps().Step()->m_Name;
                if (step == "CODEX") wizard->m_Edit->setText("PT");
                if (step == "CALENDAR" || step == "PROFESSIONS") wizard->butClick->click();
                if (step == "INITACTIVITY") {
                    EXPECT_EQ(wizard->m_SelDate->date(), QDate(2026, 12, 1)) << "it followed the first day";
                    ExpectRefused(
                        wizard->m_SelDate,
                        {{"01/11/2026", "La fecha 01/11/2026 no se admite en «Inicio tareas»: debe ser "
                                        "igual o posterior al 01/12/2026 («Inicio puesto») y anterior al " +
                                            end + " («Fin tareas»)."}});
                    TypeInto(wizard->m_SelDate, "07/12/2026");
                }
                if (!wizard->Steps().CanNext()) break;
                wizard->butSiguienteClick();
            }
            ExpectRefused(wizard->edStartDate,
                          {{"08/12/2026",
                            "La fecha 08/12/2026 no se admite en «Inicio puesto»: debe ser igual o anterior "
                            "al 07/12/2026 («Inicio tareas»)."}});
            TypeInto(wizard->edStartDate, "07/12/2026");
            wizard->butAceptarClick();
        },
        [this] {
            Pick("CAL27");
            Pick("ENF");
        });
    ASSERT_TRUE(Lists(posts, "PT_1")) << ::testing::PrintToString(Codes(posts)) << MessagesMgr->PopMessages();
    auto* post = dynamic_cast<TActivity*>(ActivityMgrC->GetObjectS("PT_1", true));
    ASSERT_NE(post, nullptr);
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy", post->GetInitTasks()), "07/12/2026");
    for (const TBasicPoint* task : post->GetCyclePoints())
        EXPECT_GE(task->GetInicio(), TFecha(EncodeDate(2026, 12, 7)));
    EXPECT_EQ(NewBoxes(), std::vector<std::string>{});
}

// The post wizard refused at its last step (thirty hours a day, tasks that overlap from one day
// to the next) and then accepted leaves one post: its code typed into a contract row names the
// stored post. What a cancelled wizard or a cancelled new object held leaves nothing a code finds.
TEST_F(TypedValuesTest, ARefusedOrCancelledNewObjectLeavesNothingATypedCodeFinds) {
    ASSERT_NO_FATAL_FAILURE(NewCalendar("CAL27", TFecha(EncodeDate(2027, 1, 12))));
    ASSERT_NO_FATAL_FAILURE(NewCategory("ENF"));
    ASSERT_NO_FATAL_FAILURE(NewOfficeWeek("H0815"));
    std::vector<std::string> refused;
    auto wizardOf = [&](const char* code, int boxes, const std::function<void(TActivityWizard&)>& last) {
        return RunWizard(
            [=](TActivityWizard& wizard) {
                for (;;) {
                    const std::string step = wizard.Steps().Step()->m_Name;
                    if (step == "CODEX") wizard.m_Edit->setText(code);
                    if (step == "CALENDAR" || step == "PROFESSIONS") wizard.butClick->click();
                    if (step == "INITACTIVITY") wizard.m_SelDate->setDate(QDate(2027, 1, 4));
                    if (step == "ENDACTIVITY") wizard.m_SelDate->setDate(QDate(2027, 12, 31));
                    if (!wizard.Steps().CanNext()) break;
                    wizard.butSiguienteClick();
                }
                wizard.edStartDate->setDate(QDate(2027, 1, 4));
                wizard.edStartH->setTime(QTime(8, 0));
                last(wizard);
            },
            [&] {
                Pick("CAL27");
                Pick("ENF");
                for (int i = 0; i < boxes; ++i)
                    runner.Box(IDOK);
            });
    };
    TMasterBrowser* posts = wizardOf("P-MAN", 1, [&](TActivityWizard& wizard) {
        wizard.edDuration->setText("30");
        wizard.butAceptarClick();
        refused = NewBoxes();
        EXPECT_TRUE(wizard.isVisible());
        wizard.edDuration->setText("7");
        wizard.butAceptarClick();
    });
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_NE(refused[0].find("El día 04/01/2027 08:00 - 05/01/2027 14:00 hay solape de horas"),
              std::string::npos)
        << refused[0];
    ASSERT_TRUE(Lists(posts, "P-MAN_1")) << ::testing::PrintToString(Codes(posts));
    // A wizard given up once its code was typed.
    wizardOf("P-NOC", 0, [](TActivityWizard& wizard) { wizard.butCancelarClick(); });

    // Found by its code, the post is the one stored, and so is the one a contract row takes.
    TBasicObject* stored = ActivityMgrC->GetObjectS("P-MAN_1", true);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->m_State, TBasicObject::StateStored);
    EXPECT_EQ(ActivityMgr->GetObjectS("P-MAN_1", false), stored);
    EXPECT_EQ(ActivityMgrC->GetObjectS("P-NOC_1", false), nullptr);
    NewEmployee("E1", "Ana Gil", "ENF", "", "", "H0815", [](TBasicObjectEdit&, TPlanifyRestView* view) {
        view->Grid->SetCol(Column(view, "ACTIVITY"));
        ASSERT_TRUE(view->m_Edit->isVisible());
        view->m_Edit->setText("P-MAN_1");
        QTest::keyClick(view->m_Edit, Qt::Key_Return);
        EXPECT_EQ(Cell(view, "ACTIVITY"), "P-MAN_1");
    });
    auto* worker = dynamic_cast<TWorker*>(WorkerMgrC->GetObjectS("E1", true));
    ASSERT_NE(worker, nullptr);
    const TPlanifyRest* contract = TPlanifyRest::Cast(worker->GetCyclePoints().at(0));
    ASSERT_NE(contract, nullptr);
    EXPECT_EQ(contract->GetActivity(), stored->GetRef());

    // A new category given up in its editor: its code names nothing, and a category saved under
    // it later is taken.
    TMasterBrowser* categories = Browse("Act_Professions");
    ASSERT_NE(categories, nullptr);
    OnEditor([](TBasicObjectEdit& editor) {
        Type(editor, "CODEX", "AUX");
        editor.But_CancelClick();
    });
    runner.Box(IDNO); // "Se han detectado cambios. ¿Quiere grabar los cambios?"
    categories->Act_New->Execute();
    EXPECT_EQ(NewBoxes(), One("Se han detectado cambios. ¿Quiere grabar los cambios?"));
    EXPECT_EQ(TBasicObjectMgrC::GetMgrC(bcObjetoAuxiliar)->GetObjectS("AUX", false), nullptr);
    ASSERT_NO_FATAL_FAILURE(NewCategory("AUX"));
    EXPECT_EQ(NewBoxes(), std::vector<std::string>{});
}

// A schedule's "Turno" takes the code of a turn only: a category's code is no turn, and both it
// and a code of nothing are refused naming the turns, the row keeping what it held.
TEST_F(TypedValuesTest, ATurnRowTakesOnlyATurnsCode) {
    NewCategory("ENF");
    TMasterBrowser* turns = Browse("Act_Turns");
    ASSERT_NE(turns, nullptr);
    OnEditor([](TBasicObjectEdit& editor) {
        Type(editor, "CODEX", "MAÑ");
        Save(editor);
    });
    turns->Act_New->Execute();
    ASSERT_TRUE(Lists(turns, "MAÑ"));
    TMasterBrowser* schedules = Browse("Act_Schedules");
    ASSERT_NE(schedules, nullptr);
    NewBoxes();
    OnEditor([this](TBasicObjectEdit& editor) {
        Type(editor, "CODEX", "H1");
        const std::string before = Cell(editor, "ID_TURN");
        for (const char* code : {"ENF", "T9"}) {
            TEditProperties* pages = Row(editor, "ID_TURN");
            ASSERT_TRUE(pages->EditBox()->isVisible());
            runner.Box(IDOK);
            pages->EditBox()->setText(code);
            QTest::keyClick(pages->EditBox(), Qt::Key_Return);
            EXPECT_EQ(NewBoxes(),
                      One(std::string("«Turno» no es un código de la lista de Turnos: ") + code));
            EXPECT_EQ(Cell(editor, "ID_TURN"), before);
        }
        Type(editor, "ID_TURN", "MAÑ");
        auto* schedule = dynamic_cast<TSeqSchedule*>(editor.WorkObject());
        ASSERT_NE(schedule, nullptr);
        EXPECT_EQ(schedule->GetTurn(),
                  TBasicObjectMgrC::GetMgrC(bcObjetoAuxiliar)->GetObjectS("MAÑ", false)->GetRef());
        runner.Box(IDNO); // "Se han detectado cambios. ¿Quiere grabar los cambios?"
        editor.But_CancelClick();
    });
    schedules->Act_New->Execute();
    NewBoxes();
}

// An employee's "Calendario" row and a contract row's "Horario preferente" take the code of their
// object typed, and refuse aloud a code of none, the row keeping what it held; the contract's
// "Inicio" takes a day alone, of the month it shows, and refuses a day before the employment
// starts, giving the days it takes and what sets them.
TEST_F(TypedValuesTest, ReferenceRowsTakeTypedCodesAndContractDatesTakeADayAlone) {
    NewOfficeWeek("H0815");
    NewCalendar("CAL27", TFecha(EncodeDate(2027, 1, 12)));
    NewCategory("ENF");
    TMasterBrowser* workers = Browse("Act_Workers");
    ASSERT_NE(workers, nullptr);
    NewBoxes();
    OnEditor([this](TBasicObjectEdit& editor) {
        Type(editor, "CODEX", "E1");
        Type(editor, "FULLNAME", "Ana Gil");
        Choose(editor, "PROFESSIONS");

        const std::string first = Cell(editor, "INITWORK");
        // "Calendario": CAL99 is no calendar; CAL27 is.
        const std::string before = Cell(editor, "CALENDAR");
        TEditProperties* pages = Row(editor, "CALENDAR");
        ASSERT_TRUE(pages->EditBox()->isVisible());
        pages->EditBox()->setText("CAL99");
        QTest::keyClick(pages->EditBox(), Qt::Key_Return);
        EXPECT_EQ(NewBoxes(), One("«Calendario» no es un código de la lista de Calendarios: CAL99"));
        EXPECT_EQ(Cell(editor, "CALENDAR"), before);
        EXPECT_EQ(pages->EditBox()->text().toStdString(), before);
        Type(editor, "CALENDAR", "CAL27");

        // A contract row: its schedule typed, then its start as a day alone.
        auto* view = editor.findChild<TPlanifyRestView*>();
        ASSERT_NE(view, nullptr);
        view->mi_Add->Click();
        view->Grid->SetRow(1);
        view->Grid->SetCol(Column(view, "SCHEDULE"));
        ASSERT_TRUE(view->m_Edit->isVisible()) << "la casilla del código";
        EXPECT_EQ(view->m_Edit->text().toStdString(), "") << "no schedule yet";
        const std::string none = Cell(view, "SCHEDULE");
        view->m_Edit->setText("H9999");
        QTest::keyClick(view->m_Edit, Qt::Key_Return);
        EXPECT_EQ(NewBoxes(), One("«Horario preferente» no es un código de la lista de Horarios: H9999"));
        EXPECT_EQ(Cell(view, "SCHEDULE"), none);
        // Still open on its cell with what was typed, to be mended there.
        ASSERT_TRUE(view->m_Edit->isVisible());
        EXPECT_EQ(view->m_Edit->text().toStdString(), "H9999");
        view->m_Edit->setText("H0815");
        QTest::keyClick(view->m_Edit, Qt::Key_Return);
        EXPECT_EQ(Cell(view, "SCHEDULE"), "H0815");
        EXPECT_EQ(NewBoxes(), std::vector<std::string>{});

        view->Grid->SetCol(Column(view, "INITWORKREST"));
        ASSERT_TRUE(view->m_SelDate->isVisible());
        TypeInto(view->m_SelDate, "14", Qt::Key_Return);
        EXPECT_EQ(Cell(view, "INITWORKREST"), "14/01/2027");
        // Its editor gone with Enter, a click on the cell, still the current one, opens it again.
        ASSERT_FALSE(view->m_SelDate->isVisible());
        const TRect r = view->Grid->CellRect(Column(view, "INITWORKREST"), 1);
        const QPoint at = view->Grid->ClientOrigin() + QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        QWidget* under = view->Grid->childAt(at);
        ASSERT_NE(under, nullptr);
        QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(view->Grid, at));
        ASSERT_TRUE(view->m_SelDate->isVisible());
        TypeInto(view->m_SelDate, "01/12/2026", Qt::Key_Return);
        EXPECT_EQ(NewBoxes(),
                  One("La fecha 01/12/2026 no se admite en «Inicio»: debe estar entre el " + first +
                      " («Inicio empleo») y el " + Cell(editor, "ENDWORK") + " («Fin empleo»)."));
        EXPECT_EQ(Cell(view, "INITWORKREST"), "14/01/2027");
        Save(editor);
    });
    Pick("ENF");
    runner.Box(IDOK); // CAL99
    runner.Box(IDOK); // H9999
    runner.Box(IDOK); // 01/12/2026
    workers->Act_New->Execute();
    ASSERT_TRUE(Lists(workers, "E1")) << ::testing::PrintToString(Codes(workers));

    auto* worker = dynamic_cast<TWorker*>(WorkerMgrC->GetObjectS("E1", true));
    ASSERT_NE(worker, nullptr);
    EXPECT_EQ(worker->GetCalendar(), CalendarMgrC->GetObjectS("CAL27", true)->GetRef());
    const TPlanifyRest* contract = nullptr;
    for (TBasicPoint* cycle : worker->GetCyclePoints())
        if (const TPlanifyRest* set = TPlanifyRest::Cast(cycle)) contract = set;
    ASSERT_NE(contract, nullptr);
    EXPECT_EQ(contract->GetInitWorkRest(), TFecha(EncodeDate(2027, 1, 14)));
    EXPECT_EQ(SmartObject(bcHorarios, contract->GetSchedule()).GetCode(), "H0815");
}

// An employee's hour limits ("Restricciones") refuse aloud, naming the row, a number of hours
// outside a year's and a minimum above the maximum (a maximum below the minimum), the row keeping
// what it held and its cell what was typed; "Grabar" takes a typed value first and refuses it the
// same way; what was taken is stored.
TEST_F(TypedValuesTest, HourLimitsOutsideAYearOrOutOfOrderAreRefusedNamingTheRow) {
    NewCategory("ENF");
    TMasterBrowser* workers = Browse("Act_Workers");
    ASSERT_NE(workers, nullptr);
    NewBoxes();
    const std::string range = " debe ser un número de horas entre 0 y 8784.";
    OnEditor([&](TBasicObjectEdit& editor) {
        Type(editor, "CODEX", "E1");
        Type(editor, "FULLNAME", "Ana Gil");
        Choose(editor, "PROFESSIONS");
        TEditPropertiesAutom* limits = HourLimits(editor);
        ASSERT_NE(limits, nullptr);
        // The row of the limit selected, the text typed into its cell; Return unless told not to.
        const auto typeInto = [&](const char* key, const char* text, bool enter = true) {
            const int row = limits->RowOf(TAutomaticObject::GetProperty(THoursRest::Class, key));
            EXPECT_GT(row, 0) << key;
            limits->GetGrid()->SetRow(row);
            EXPECT_TRUE(limits->EditBox()->isVisible()) << key;
            limits->EditBox()->setText(text);
            if (enter) QTest::keyClick(limits->EditBox(), Qt::Key_Return);
            return limits->GetGrid()->Cells(1, row);
        };
        struct TCase {
            const char* Key;
            const char* Typed;
            const char* Kept;
            std::string Told;
        };
        const TCase cases[] = {
            {"MINHOURS", "3000", "1500",
             "El valor de \"Mínimo horas\" no puede ser mayor que el de \"Máximo horas\" (1800)."},
            {"MINHOURS", "-5", "1500", "El valor de \"Mínimo horas\"" + range},
            {"MAXHOURS", "99999999999999999999", "1800", "El valor de \"Máximo horas\"" + range},
            {"MAXHOURS", "1000", "1800",
             "El valor de \"Máximo horas\" no puede ser menor que el de \"Mínimo horas\" (1500)."},
            {"MAXEXTRAHOURS", "1e9", "40", "El valor de \"Máximo horas extra\"" + range},
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(c.Key) + " " + c.Typed);
            runner.Box(IDOK);
            EXPECT_EQ(typeInto(c.Key, c.Typed), c.Kept);
            EXPECT_EQ(NewBoxes(), One(c.Told));
            EXPECT_EQ(limits->EditBox()->text().toStdString(), c.Typed) << "kept to be mended";
        }
        // The maximum raised first, the minimum follows it.
        EXPECT_EQ(typeInto("MAXHOURS", "2000"), "2000");
        EXPECT_EQ(typeInto("MINHOURS", "1900"), "1900");
        EXPECT_EQ(NewBoxes(), std::vector<std::string>{});
        // Typed and not left: "Grabar" refuses it and keeps the editor open.
        typeInto("MAXEXTRAHOURS", "9000", false);
        runner.Box(IDOK);
        editor.Act_Grabar->Execute();
        EXPECT_EQ(NewBoxes(), One("El valor de \"Máximo horas extra\"" + range));
        EXPECT_TRUE(editor.IsEditing());
        typeInto("MAXEXTRAHOURS", "12.5", false);
        Save(editor);
    });
    Pick("ENF");
    workers->Act_New->Execute();
    ASSERT_TRUE(Lists(workers, "E1")) << ::testing::PrintToString(Codes(workers));
    auto* worker = dynamic_cast<TWorker*>(WorkerMgrC->GetObjectS("E1", true));
    ASSERT_NE(worker, nullptr);
    EXPECT_EQ(TAutomaticObject::GetAsString(THoursRest::Class, worker->GetYearHours()),
              "TYPE=2||ACTIVE=1||MINHOURS=1900||MAXHOURS=2000||MAXEXTRAHOURS=12.5");
}

// A click on a value of an employee's grid opens its cell with the text selected, so that what is
// typed replaces it ("2000" over "1500" is 2000, not "15002000"), in the editor's own rows and in
// its hour limits; a click on the current row whose cell was left (Escape) opens it again.
TEST_F(TypedValuesTest, AClickOnAValueAndTypingReplacesIt) {
    // The value cell of the row clicked, and what is typed into the cell it opens, then the key.
    const auto clickAndType = [](TEditPropertiesAutom* grid, const char* key, TBasicClass cls,
                                 const char* text, Qt::Key end) {
        const int row = grid->RowOf(TAutomaticObject::GetProperty(cls, key));
        EXPECT_GT(row, 0) << key;
        TStringGrid* cells = grid->GetGrid();
        cells->viewport()->grab(); // laid out as shown
        const QRect value = cells->visualRect(cells->model()->index(row - 1, 1));
        QTest::mouseClick(cells->viewport(), Qt::LeftButton, {}, value.center());
        EXPECT_EQ(cells->Row(), row) << key;
        EXPECT_TRUE(grid->EditBox()->isVisible()) << key;
        EXPECT_EQ(grid->EditBox()->selectedText(), grid->EditBox()->text()) << key << ": all of it selected";
        QTest::keyClicks(grid->EditBox(), text);
        QTest::keyClick(grid->EditBox(), end);
        return cells->Cells(1, row);
    };
    TWorker* worker = EmployeeE1([&](TBasicObjectEdit& editor) {
        Type(editor, "CODEX", "E1");
        Type(editor, "FULLNAME", "Ana");
        EXPECT_EQ(clickAndType(editor.Properties(), "FULLNAME", bcEmpleado, "Ana Gil", Qt::Key_Return),
                  "Ana Gil");
        Choose(editor, "PROFESSIONS");
        TEditPropertiesAutom* limits = HourLimits(editor);
        ASSERT_NE(limits, nullptr);
        EXPECT_EQ(clickAndType(limits, "MAXHOURS", THoursRest::Class, "2000", Qt::Key_Return), "2000");
        // Left with Escape, the current row opens again at a click on its value.
        EXPECT_EQ(clickAndType(limits, "MINHOURS", THoursRest::Class, "1700", Qt::Key_Escape), "1500");
        EXPECT_FALSE(limits->EditBox()->isVisible());
        EXPECT_EQ(clickAndType(limits, "MINHOURS", THoursRest::Class, "1600", Qt::Key_Return), "1600");
        EXPECT_EQ(NewBoxes(), std::vector<std::string>{});
        Save(editor);
    });
    ASSERT_NE(worker, nullptr);
    EXPECT_EQ(worker->GetFullName(), "Ana Gil");
    EXPECT_EQ(TAutomaticObject::GetAsString(THoursRest::Class, worker->GetYearHours()),
              "TYPE=2||ACTIVE=1||MINHOURS=1600||MAXHOURS=2000||MAXEXTRAHOURS=40");
}

// Typing over an employee's "Calendario" replaces the code it shows ("CAL_NO_FEST", not
// "CAL_FEST_NACAL_NO_FEST" nor "AL_NO_FEST"), however the row was chosen: a click on its value
// beside the code, a click on its label, or the keyboard left on the grid with the row's cell put
// away (Escape): the first key opens the row's cell and goes into it, and looks for no other row.
// Clicks and keys go where the mouse and the keyboard give them.
TEST_F(TypedValuesTest, TypingOverAReferenceRowReplacesItsCodeHoweverTheRowWasChosen) {
    // A click at a point of the grid's client area, on the widget there.
    const auto click = [](TStringGrid* grid, int x, int y) {
        grid->viewport()->grab(); // laid out as shown
        const QPoint at = grid->ClientOrigin() + QPoint(x, y);
        QWidget* under = grid->childAt(at);
        ASSERT_NE(under, nullptr);
        QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(grid, at));
    };
    // The code typed and Enter, as the keyboard gives them; the row's code after it.
    const auto type = [](TBasicObjectEdit& editor, const char* code) {
        if (QApplication::focusWidget() == nullptr) {
            ADD_FAILURE() << "no window has the keyboard";
            return std::string();
        }
        QTest::keyClicks(static_cast<QWidget*>(nullptr), code);
        QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Return);
        return Cell(editor, "CALENDAR");
    };
    TWorker* worker = EmployeeE1([&](TBasicObjectEdit& editor) {
        Type(editor, "CODEX", "E1");
        Choose(editor, "PROFESSIONS");
        QApplication::processEvents(); // the picker gone, the editor has the keyboard again
        TStringGrid* grid = editor.eMainGrid;
        TEditProperties* pages = editor.Properties();
        const int row = pages->RowOf(TAutomaticObject::GetProperty(bcEmpleado, "CALENDAR"));
        ASSERT_GT(row, 1);
        const TRect value = grid->CellRect(1, row), label = grid->CellRect(0, row);
        const int middle = (value.Top + value.Bottom) / 2;
        ASSERT_EQ(Cell(editor, "CALENDAR"), "CAL_FEST_NAC");
        // Beside the code, left of the "···" button (a click on the code opens its calendar).
        grid->SetRow(row - 1);
        click(grid, value.Right - 22, middle);
        ASSERT_EQ(grid->Row(), row);
        EXPECT_EQ(type(editor, "CAL_NO_FEST"), "CAL_NO_FEST");
        // On its label, from the row below, where Enter went.
        ASSERT_EQ(grid->Row(), row + 1);
        click(grid, (label.Left + label.Right) / 2, middle);
        EXPECT_EQ(grid->Row(), row);
        EXPECT_EQ(type(editor, "CAL_FEST_REG"), "CAL_FEST_REG");
        // The keyboard on the grid, the row's cell put away.
        grid->SetRow(row);
        ASSERT_TRUE(pages->EditBox()->isVisible());
        QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Escape);
        ASSERT_FALSE(pages->EditBox()->isVisible());
        ASSERT_EQ(QApplication::focusWidget(), grid);
        EXPECT_EQ(type(editor, "CAL_NO_FEST"), "CAL_NO_FEST");
        EXPECT_EQ(NewBoxes(), std::vector<std::string>{});
        Save(editor);
    });
    ASSERT_NE(worker, nullptr);
    EXPECT_EQ(worker->GetCalendarName(), "CAL_NO_FEST");
}

// A date typed past what its neighbour allows is refused, naming the neighbour and its date, and
// the limits follow the neighbour as it changes: a post's "Inicio tareas" not on or after its "Fin
// tareas", nor before 1900, its "Fin tareas" after its "Inicio tareas", its first day ("Inicio
// puesto") not after its "Inicio tareas" typed; a contract row inside the employment and its
// "Inicio" not after its "Fin"; a movement inside the contract, "Desde fecha" not after "Hasta
// fecha", stepped or typed.
TEST_F(TypedValuesTest, DatesTypedPastTheirNeighboursAreRefusedNamingThem) {
    RunWizard([this](TActivityWizard& dialog) {
        TActivityWizard* wizard = &dialog;
        auto* post = dynamic_cast<TActivity*>(wizard->Steps().Object());
        ASSERT_NE(post, nullptr);
        const std::string end = FormatDateTime("dd/mm/yyyy", post->GetEndTasks());
        for (int steps = 0; steps < 20; ++steps) {
            const std::string step = wizard->Steps().Step()->m_Name;
            if (step == "INITACTIVITY") {
                ExpectRefused(
                    wizard->m_SelDate,
                    {{"01/01/1700", "La fecha 01/01/1700 no se admite en «Inicio tareas»: debe ser igual o "
                                    "posterior al 01/01/1900 y anterior al " +
                                        end + " («Fin tareas»)."},
                     {"01/01/9999",
                      "La fecha 01/01/9999 no se admite en «Inicio tareas»: debe ser anterior al " + end +
                          " («Fin tareas»)."}});
                TypeInto(wizard->m_SelDate, "01/12/2026", Qt::Key_unknown);
            }
            if (step == "ENDACTIVITY") {
                const std::string told =
                    "no se admite en «Fin tareas»: debe ser posterior al 01/12/2026 («Inicio tareas»).";
                ExpectRefused(wizard->m_SelDate, {{"30/11/2026", "La fecha 30/11/2026 " + told},
                                                  {"01/12/2026", "La fecha 01/12/2026 " + told}});
                TypeInto(wizard->m_SelDate, "31/12/2027");
                EXPECT_EQ(wizard->m_SelDate->date(), QDate(2027, 12, 31));
            }
            if (!wizard->Steps().CanNext()) break;
            wizard->butSiguienteClick();
        }
        ExpectRefused(wizard->edStartDate,
                      {{"03/01/2028", "La fecha 03/01/2028 no se admite en «Inicio puesto»: debe ser igual o "
                                      "anterior al 01/12/2026 («Inicio tareas»)."}});
        wizard->butCancelarClick();
    });

    // An employee of 2027, the year worked on, with one contract row of the whole year.
    ASSERT_NO_FATAL_FAILURE(NewOfficeWeek("H0815"));
    ASSERT_NO_FATAL_FAILURE(NewCategory("ENF"));
    TMasterBrowser* workers = Browse("Act_Workers");
    ASSERT_NE(workers, nullptr);
    NewBoxes();
    OnEditor([this](TBasicObjectEdit& editor) {
        Type(editor, "CODEX", "E1");
        Choose(editor, "PROFESSIONS");
        ASSERT_EQ(Cell(editor, "INITWORK"), "01/01/2027");
        ASSERT_EQ(Cell(editor, "ENDWORK"), "31/12/2027");
        auto* view = editor.findChild<TPlanifyRestView*>();
        ASSERT_NE(view, nullptr);
        view->mi_Add->Click();
        view->Grid->SetRow(1);
        view->Grid->SetCol(Column(view, "SCHEDULE"));
        view->m_Edit->setText("H0815");
        QTest::keyClick(view->m_Edit, Qt::Key_Return);
        const auto open = [view](const char* column) {
            view->Grid->SetCol(Column(view, "DESCRIPTION"));
            view->Grid->SetCol(Column(view, column));
            ASSERT_TRUE(view->m_SelDate->isVisible()) << column;
        };
        ASSERT_NO_FATAL_FAILURE(open("ENDWORK"));
        TypeInto(view->m_SelDate, "30/06/2027", Qt::Key_Return);
        EXPECT_EQ(Cell(view, "ENDWORK"), "30/06/2027");
        ASSERT_NO_FATAL_FAILURE(open("INITWORKREST"));
        const std::string start =
            "no se admite en «Inicio»: debe estar entre el 01/01/2027 («Inicio empleo») y "
            "el 30/06/2027 («Fin»).";
        ExpectRefused(view->m_SelDate,
                      {{"01/01/2030", "La fecha 01/01/2030 " + start},
                       {"01/07/2027", "La fecha 01/07/2027 " + start},
                       {"01/01/1700", "La fecha 01/01/1700 " + start}},
                      Qt::Key_Return);
        TypeInto(view->m_SelDate, "4", Qt::Key_Return);
        EXPECT_EQ(Cell(view, "INITWORKREST"), "04/01/2027");
        ASSERT_NO_FATAL_FAILURE(open("ENDWORK"));
        const std::string finish = "no se admite en «Fin»: debe estar entre el 04/01/2027 («Inicio») y el "
                                   "31/12/2027 («Fin empleo»).";
        ExpectRefused(view->m_SelDate,
                      {{"01/01/2028", "La fecha 01/01/2028 " + finish},
                       {"03/01/2027", "La fecha 03/01/2027 " + finish}},
                      Qt::Key_Return);
        EXPECT_EQ(Cell(view, "ENDWORK"), "30/06/2027");
        Save(editor);
    });
    Pick("ENF");
    workers->Act_New->Execute();
    ASSERT_TRUE(Lists(workers, "E1")) << ::testing::PrintToString(Codes(workers));

    // A leave of hers from the employees' browser: its days inside her contract.
    auto* browser = qobject_cast<TWorkersBrowser*>(workers);
    ASSERT_NE(browser, nullptr);
    ASSERT_NE(browser->SelectedWorker(), nullptr);
    runner.Form([this](TForm& form) {
        auto& dialog = dynamic_cast<TEmployeeBaja&>(form);
        ASSERT_EQ(dialog.edEmployeeCode->text(), "E1");
        TypeInto(dialog.edToDate, "08/01/2027");
        TypeInto(dialog.edFromDate, "04/01/2027");
        ASSERT_EQ(dialog.edFromDate->date(), QDate(2027, 1, 4));
        ASSERT_EQ(dialog.edToDate->date(), QDate(2027, 1, 8));
        const std::string from =
            "no se admite en «Desde fecha»: debe estar entre el 01/01/2027 («Validez contrato») y el "
            "08/01/2027 («Hasta fecha»).";
        ExpectRefused(dialog.edFromDate, {{"01/01/1990", "La fecha 01/01/1990 " + from},
                                          {"09/01/2027", "La fecha 09/01/2027 " + from}});
        const std::string to =
            "no se admite en «Hasta fecha»: debe estar entre el 04/01/2027 («Desde fecha») y "
            "el 31/12/2027 («Validez contrato»).";
        ExpectRefused(dialog.edToDate, {{"31/12/9999", "La fecha 31/12/9999 " + to},
                                        {"03/01/2027", "La fecha 03/01/2027 " + to}});
        // Stepped up day by day, "Desde fecha" stops at "Hasta fecha".
        dialog.edFromDate->setCurrentSection(QDateTimeEdit::DaySection);
        for (int i = 0; i < 6; ++i)
            QTest::keyClick(dialog.edFromDate, Qt::Key_Up);
        EXPECT_EQ(dialog.edFromDate->date(), QDate(2027, 1, 8));
        EXPECT_EQ(dialog.lbDatesWrong->text().toStdString(), "");
        // The keys of its calendar, which change the date as they move, keep to the same days.
        QTest::mouseClick(dialog.edFromDate, Qt::LeftButton, {},
                          QPoint(dialog.edFromDate->width() - 6, dialog.edFromDate->height() / 2));
        QCalendarWidget* calendar = dialog.edFromDate->calendarWidget();
        ASSERT_TRUE(calendar->isVisible());
        auto* days = calendar->findChild<QTableView*>();
        ASSERT_NE(days, nullptr);
        QTest::keyClick(days, Qt::Key_Up);
        EXPECT_EQ(dialog.edFromDate->date(), QDate(2027, 1, 1));
        QTest::keyClick(days, Qt::Key_Down);
        QTest::keyClick(days, Qt::Key_Down);
        EXPECT_EQ(dialog.edFromDate->date(), QDate(2027, 1, 8));
        calendar->window()->close();
        dialog.butCancelar->click();
    });
    browser->MenuItemBaja->Click();
    EXPECT_EQ(runner.Forms().back(), "TEmployeeBaja");
}

// In an object's editor its start and end rows keep to each other, as the post wizard and the
// contract rows do: an employee's "Inicio empleo" no later than his "Fin empleo" (the same day
// taken), a post's "Inicio tareas" before its "Fin tareas" (never the same day). A date past the
// other is refused aloud naming it, and the row keeps its date.
TEST_F(TypedValuesTest, AStartAndItsEndRowKeepToEachOther) {
    const struct {
        const char* Browser;
        const char* Start;
        const char* End;
        const char* StartLabel;
        const char* EndLabel;
        bool SameDay; // the end may fall on the start's day
    } cases[] = {
        {"Act_Workers", "INITWORK", "ENDWORK", "Inicio empleo", "Fin empleo", true},
        {"Act_Posts", "INITACTIVITY", "ENDACTIVITY", "Inicio tareas", "Fin tareas", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Browser);
        TMasterBrowser* browser = Browse(c.Browser);
        ASSERT_NE(browser, nullptr);
        NewBoxes();
        OnEditor([&](TBasicObjectEdit& editor) {
            const auto type = [&](const char* key, const char* text) {
                Row(editor, "CODEX");
                TEditProperties* pages = Row(editor, key);
                ASSERT_TRUE(pages->Picker()->isVisible()) << key;
                TypeInto(pages->Picker(), text, Qt::Key_Return);
            };
            type(c.End, "30/09/2027");
            type(c.Start, "01/03/2027");
            ASSERT_EQ(Cell(editor, c.Start), "01/03/2027");
            ASSERT_EQ(Cell(editor, c.End), "30/09/2027");
            EXPECT_EQ(NewBoxes(), std::vector<std::string>{});

            const std::string before = std::string("debe ser ") + (c.SameDay ? "igual o " : "") +
                                       "anterior al 30/09/2027 («" + c.EndLabel + "»).";
            const std::string after = std::string("debe ser ") + (c.SameDay ? "igual o " : "") +
                                      "posterior al 01/03/2027 («" + c.StartLabel + "»).";
            const std::string inStart = std::string("no se admite en «") + c.StartLabel + "»: ";
            const std::string inEnd = std::string("no se admite en «") + c.EndLabel + "»: ";
            type(c.Start, "01/10/2027");
            EXPECT_EQ(NewBoxes(), One("La fecha 01/10/2027 " + inStart + before));
            type(c.End, "28/02/2027");
            EXPECT_EQ(NewBoxes(), One("La fecha 28/02/2027 " + inEnd + after));
            type(c.End, "01/03/2027");
            EXPECT_EQ(NewBoxes(),
                      c.SameDay ? std::vector<std::string>{} : One("La fecha 01/03/2027 " + inEnd + after));
            EXPECT_EQ(Cell(editor, c.Start), "01/03/2027");
            EXPECT_EQ(Cell(editor, c.End), c.SameDay ? "01/03/2027" : "30/09/2027");
        });
        runner.Box(IDOK);
        runner.Box(IDOK);
        if (!c.SameDay) runner.Box(IDOK);
        browser->Act_New->Execute();
    }
}

// "Fin plan" only widens the plan: an earlier day, typed or clicked in its greyed calendar, is
// refused aloud with the first day it takes, named as the end of the plan saved, and changes
// nothing; a later one is taken. Outside editing it reads as it is and tells why.
TEST_F(TypedValuesTest, FinPlanTakesALaterDayAndRefusesAnEarlierOneTypedOrClicked) {
    TPlannEditor* plan = OpenPlanDirector();
    ASSERT_NE(plan, nullptr);
    QDateEdit* end = plan->edEndPlanify;
    EXPECT_TRUE(end->isReadOnly());
    EXPECT_NE(end->toolTip().toStdString().find("Pulse \"Editar\" para cambiar las fechas del plan."),
              std::string::npos)
        << end->toolTip().toStdString();
    plan->Act_Editar->Execute();
    ASSERT_TRUE(plan->IsEditing());
    ASSERT_EQ(end->date(), QDate(2027, 12, 31));
    NewBoxes();

    const std::string refused =
        "La fecha 20/12/2027 no se admite en «Fin plan»: debe ser igual o posterior al "
        "31/12/2027 («fin del plan guardado»).";
    runner.Box(IDOK);
    TypeInto(end, "20/12/2027");
    EXPECT_EQ(NewBoxes(), One(refused));
    EXPECT_EQ(end->date(), QDate(2027, 12, 31));
    EXPECT_FALSE(plan->IsModified());

    // Its calendar greys the days before; a click on one is told the same.
    QTest::mouseClick(end, Qt::LeftButton, {}, QPoint(end->width() - 6, end->height() / 2));
    QCalendarWidget* calendar = end->calendarWidget();
    ASSERT_TRUE(calendar->isVisible());
    auto* days = calendar->findChild<QTableView*>();
    ASSERT_NE(days, nullptr);
    QModelIndex twentieth;
    for (int row = 3; row < days->model()->rowCount() && !twentieth.isValid(); ++row)
        for (int col = 0; col < days->model()->columnCount(); ++col)
            if (days->model()->index(row, col).data().toInt() == 20) twentieth = days->model()->index(row, col);
    ASSERT_TRUE(twentieth.isValid()) << calendar->yearShown() << "/" << calendar->monthShown();
    runner.Box(IDOK);
    QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, days->visualRect(twentieth).center());
    EXPECT_EQ(NewBoxes(), One(refused));
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(end->date(), QDate(2027, 12, 31));
    EXPECT_FALSE(plan->IsModified());

    TypeInto(end, "15/01/2028");
    EXPECT_EQ(NewBoxes(), std::vector<std::string>{});
    EXPECT_EQ(plan->WorkPlann()->GetEnd().Date(), TFecha(EncodeDate(2028, 1, 15)).Date());
    EXPECT_EQ(plan->lbIntervalValues->text().toStdString(), "01/01/2027 - 15/01/2028");
    EXPECT_TRUE(plan->IsModified());
    plan->Act_Cancel->Execute();
    EXPECT_TRUE(end->isReadOnly());
}

// A date typed into "Fin plan" or "Inicio planificación" and left there, without Enter, is the
// date the tool bar's next command works with: "Guardar" saves the end typed over one taken
// before, "Planificar" plans from the start typed. A date refused stops the command, the plan left
// as it was.
TEST_F(TypedValuesTest, ToolBarCommandsTakeTheDateTypedInThePlanFirst) {
    TPlannEditor* plan = OpenPlanDirector();
    ASSERT_NE(plan, nullptr);
    auto* save = plan->ToolBarPlan->findChild<QToolButton*>("tbSave");
    auto* planify = plan->ToolBarPlan->findChild<QToolButton*>("tbPlanify");
    ASSERT_TRUE(save && planify);
    plan->Act_Editar->Execute();
    ASSERT_TRUE(plan->IsEditing());
    NewBoxes();

    QDateEdit* end = plan->edEndPlanify;
    end->setFocus();
    TypeInto(end, "15/01/2028", Qt::Key_Return);
    ASSERT_TRUE(save->isEnabled());
    TypeInto(end, "20/12/2027", Qt::Key_unknown);
    runner.Box(IDOK);
    save->click();
    EXPECT_EQ(NewBoxes(),
              One("La fecha 20/12/2027 no se admite en «Fin plan»: debe ser igual o posterior al 31/12/2027 "
                  "(«fin del plan guardado»)."));
    EXPECT_TRUE(plan->IsEditing()) << "nothing saved";
    EXPECT_EQ(end->date(), QDate(2028, 1, 15));

    TypeInto(end, "31/01/2028", Qt::Key_unknown);
    save->click();
    EXPECT_EQ(NewBoxes(), std::vector<std::string>{});
    EXPECT_FALSE(plan->IsEditing()) << "saved";
    EXPECT_EQ(end->date(), QDate(2028, 1, 31));
    plan->Act_Refresh->Execute();
    EXPECT_EQ(plan->WorkPlann()->GetEnd().Date(), TFecha(EncodeDate(2028, 1, 31)).Date());
    EXPECT_EQ(end->date(), QDate(2028, 1, 31));

    plan->Act_Editar->Execute();
    QDateEdit* start = plan->edStartPlanifyReal;
    start->setFocus();
    TypeInto(start, "01/03/2027", Qt::Key_unknown);
    runner.Box(IDYES); // "Atención, este proceso eliminará los cambios manuales realizados..."
    planify->click();
    EXPECT_EQ(plan->Params()->GetFromDate(), TFecha(EncodeDate(2027, 3, 1)));
    EXPECT_EQ(plan->WorkPlann()->GetInitPlanify().Date(), TFecha(EncodeDate(2027, 3, 1)).Date());
    EXPECT_EQ(start->date(), QDate(2027, 3, 1));
    plan->Act_Cancel->Execute();
}

// A "Fin plan" typed, the only change of the plan, is a change: "Guardar" is there at once and saves
// it, and "Inicio planificación" keeps to the plan's dates, naming them. Typed and not taken,
// closing the editor asks first; kept open, Escape drops what was typed and "Guardar" goes again.
TEST_F(TypedValuesTest, AFinPlanTypedAloneIsSavedByGuardar) {
    TPlannEditor* plan = OpenPlanDirector();
    ASSERT_NE(plan, nullptr);
    auto* save = plan->ToolBarPlan->findChild<QToolButton*>("tbSave");
    ASSERT_NE(save, nullptr);
    plan->Act_Editar->Execute();
    ASSERT_TRUE(plan->IsEditing());
    EXPECT_FALSE(save->isEnabled());
    NewBoxes();

    QDateEdit* end = plan->edEndPlanify;
    end->setFocus();
    TypeInto(end, "15/01/2028", Qt::Key_unknown);
    EXPECT_TRUE(save->isEnabled()) << "a date typed is a change";
    save->click();
    EXPECT_EQ(NewBoxes(), std::vector<std::string>{});
    EXPECT_FALSE(plan->IsEditing()) << "saved";
    plan->Act_Refresh->Execute();
    EXPECT_EQ(plan->WorkPlann()->GetEnd().Date(), TFecha(EncodeDate(2028, 1, 15)).Date());
    EXPECT_EQ(end->date(), QDate(2028, 1, 15));

    plan->Act_Editar->Execute();
    ExpectRefused(
        plan->edStartPlanifyReal,
        {{"20/01/2028", "La fecha 20/01/2028 no se admite en «Inicio planificación»: debe estar entre el "
                        "01/01/2027 («Inicio plan») y el 15/01/2028 («Fin plan»)."}});
    end->setFocus();
    TypeInto(end, "31/01/2028", Qt::Key_unknown);
    runner.Box(IDNO); // "Se han detectado cambios en el plan. ¿Quiere cerrar el editor?"
    plan->Act_Cerrar->Execute();
    EXPECT_EQ(NewBoxes(), One("Se han detectado cambios en el plan. ¿Quiere cerrar el editor?"));
    ASSERT_EQ(PlanEditor(), plan) << "kept open";
    QTest::keyClick(end, Qt::Key_Escape);
    EXPECT_EQ(end->date(), QDate(2028, 1, 15));
    EXPECT_FALSE(save->isEnabled());
    plan->Act_Cancel->Execute();
}

// Tab and Shift+Tab in a date dialog: each field, typed into where the focus stands, ends with the
// key, which moves the focus on (or back) to the field named next; the field named last ("") is
// none of them. Every field keeps what was typed in it.
struct TTabStep {
    const char* Field; // where the focus stands
    const char* Typed; // typed there (nothing for null)
    Qt::Key Key;
    const char* Next;  // where the key puts the focus
    const char* Shown; // what the field shows after all (null: not looked at)
};
void TabThrough(TForm& form, const std::vector<TTabStep>& steps) {
    QApplication::setActiveWindow(&form);
    form.activateWindow();
    const auto named = [&form](const char* name) { return form.findChild<QWidget*>(name); };
    // The named field that holds the window's focus (a date field's text is inside it).
    const auto focused = [&form, &steps]() -> std::string {
        for (QWidget* w = form.focusWidget(); w && w != &form; w = w->parentWidget())
            for (const TTabStep& step : steps)
                if (w->objectName() == step.Field) return step.Field;
        return "";
    };
    named(steps.front().Field)->setFocus(Qt::TabFocusReason);
    for (const TTabStep& step : steps) {
        SCOPED_TRACE(step.Field);
        ASSERT_EQ(focused(), step.Field);
        QWidget* field = named(step.Field);
        if (step.Typed) QTest::keyClicks(field, step.Typed);
        QTest::keyClick(field, step.Key, step.Key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_EQ(focused(), step.Next);
    }
    for (const TTabStep& step : steps) {
        if (!step.Shown) continue;
        EXPECT_EQ(qobject_cast<QDateTimeEdit*>(named(step.Field))->text().toStdString(), step.Shown)
            << step.Field;
    }
}

// "Intervalo horarios", as "Gantt de horarios asignados" asks it: the start typed, Tab, the end
// typed, Tab; Shift+Tab goes back. Both dates are the interval taken, kept for the next time.
TEST_F(TypedValuesTest, TabMovesFromTheStartToTheEndOfIntervaloHorarios) {
    runner.Form([](TForm& form) {
        EXPECT_EQ(form.Caption(), "Intervalo horarios");
        TabThrough(form, {{"edFechaInicial", "01/02/2027", Qt::Key_Tab, "edFechaFinal", "01/02/2027"},
                          {"edFechaFinal", "28/02/2027", Qt::Key_Backtab, "edFechaInicial", "28/02/2027"},
                          {"edFechaInicial", nullptr, Qt::Key_Tab, "edFechaFinal", nullptr}});
        dynamic_cast<TGetInterval&>(form).Aceptar->click();
    });
    Act("Act_PlannHours")->Execute();
    EXPECT_EQ(GlobalMgr->GetConfigValue("GENERAL", "GANTT_WORKERS_INIT_0", ""), "01/02/2027 00:00");
    EXPECT_EQ(GlobalMgr->GetConfigValue("GENERAL", "GANTT_WORKERS_END_0", ""), "28/02/2027 00:00");
}

// The same in the other dialogs that ask for dates: a staff movement's "Desde fecha" and "Hasta
// fecha" (as the plan editor opens it), and the day and time dialog's calendar and time.
TEST_F(TypedValuesTest, TabAndShiftTabMoveThroughEveryFieldOfTheDateDialogs) {
    TPlannEditor* plan = OpenPlanDirector();
    ASSERT_NE(plan, nullptr);
    runner.Form([](TForm& form) {
        // The end first: the start is kept before it.
        TabThrough(form, {{"edFromDate", nullptr, Qt::Key_Tab, "edToDate", "15/03/2027"},
                          {"edToDate", "26/03/2027", Qt::Key_Backtab, "edFromDate", "26/03/2027"},
                          {"edFromDate", "15/03/2027", Qt::Key_Tab, "edToDate", nullptr}});
        form.Close();
    });
    plan->LinkClick(plan->lbAddEmployeeBaja);
    EXPECT_EQ(runner.Forms().back(), "TEmployeeBaja");

    runner.Form([](TForm& form) {
        TabThrough(form, {{"DateTimePicker", "0830", Qt::Key_Backtab, "Calendario", "08:30"},
                          {"Calendario", nullptr, Qt::Key_Tab, "DateTimePicker", nullptr},
                          {"DateTimePicker", nullptr, Qt::Key_Tab, "", nullptr}});
        dynamic_cast<TSelDateTime&>(form).Aceptar->click();
    });
    TDateTime chosen = EncodeDateTime(2027, 1, 12, 10, 0, 0, 0);
    ASSERT_TRUE(TSelDateTime::GetDateTime(Form, chosen, ""));
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", chosen), "12/01/2027 08:30");
}

// The holidays dialog refuses an end date that is no date on "Aceptar" and stays open, storing
// nothing; the end typed right is the end of the repetition stored.
TEST_F(TypedValuesTest, TheHolidaysDialogStaysOpenOnARefusedEndDate) {
    TMasterBrowser* calendars = Browse("Act_Calendars");
    ASSERT_NE(calendars, nullptr);
    NewBoxes();
    const TFecha day(EncodeDate(2027, 1, 12));
    OnEditor([&](TBasicObjectEdit& editor) {
        Type(editor, "CODEX", "CAL27");
        auto* view = editor.findChild<TCalendarView*>();
        ASSERT_NE(view, nullptr);
        auto* calendar = dynamic_cast<TCalendar*>(editor.WorkObject());
        ASSERT_NE(calendar, nullptr);
        view->Grid->setFocus();
        SelectDay(view, day);
        view->m_PopupPopup();
        view->PopupItem(0)->Click(); // refused, then cancelled
        EXPECT_EQ(calendar->GetCyclePoints().size(), 0u);
        view->m_PopupPopup();
        view->PopupItem(0)->Click(); // typed right
        ASSERT_EQ(calendar->GetCyclePoints().size(), 1u);
        const auto* holiday = dynamic_cast<const TCyclePoint*>(calendar->GetCyclePoints()[0]);
        ASSERT_NE(holiday, nullptr);
        EXPECT_EQ(holiday->GetPeriodicity(), 2) << "Semanal";
        EXPECT_EQ(holiday->GetEndDate().Date(), TFecha(EncodeDate(2027, 6, 30)).Date());
        Save(editor);
    });
    runner.Form([this](TForm& form) {
        auto& dialog = dynamic_cast<TSelectFestives&>(form);
        QDateEdit* end = dialog.Controls.dtpDateTo;
        ASSERT_TRUE(end->isEnabled());
        end->setFocus();
        TypeInto(end, "31/06/2027", Qt::Key_unknown);
        QTest::mouseClick(dialog.Controls.butAceptar, Qt::LeftButton);
        EXPECT_EQ(NewBoxes(),
                  One("\"31/06/2027\" no es una fecha: escríbala en «Hasta fecha» como dd/mm/aaaa, o sólo "
                      "el día del mes que se muestra."));
        EXPECT_EQ(form.ModalResult(), mrNone) << "still open";
        dialog.Controls.butCancelar->click();
    });
    runner.Box(IDOK);
    runner.Form([](TForm& form) {
        auto& dialog = dynamic_cast<TSelectFestives&>(form);
        QDateEdit* end = dialog.Controls.dtpDateTo;
        end->setFocus();
        TypeInto(end, "30/06/2027", Qt::Key_unknown);
        QTest::mouseClick(dialog.Controls.butAceptar, Qt::LeftButton);
        EXPECT_EQ(form.ModalResult(), mrOk);
    });
    calendars->Act_New->Execute();
    EXPECT_TRUE(Lists(calendars, "CAL27")) << ::testing::PrintToString(Codes(calendars));
}

// A weekly holiday added with the end the dialog shows, left as it is, is stored with that end:
// its last Wednesday is the last of that year, and the next year has none.
TEST_F(TypedValuesTest, AWeeklyHolidayLeftWithTheEndShownEndsThere) {
    TMasterBrowser* calendars = Browse("Act_Calendars");
    ASSERT_NE(calendars, nullptr);
    NewBoxes();
    const TFecha wednesday(EncodeDate(2027, 1, 27));
    OnEditor([&](TBasicObjectEdit& editor) {
        Type(editor, "CODEX", "CAL27");
        auto* view = editor.findChild<TCalendarView*>();
        ASSERT_NE(view, nullptr);
        view->Grid->setFocus();
        SelectDay(view, wednesday);
        view->m_PopupPopup();
        ASSERT_TRUE(view->PopupItem(0)->Enabled);
        view->PopupItem(0)->Click();
        Save(editor);
    });
    QDate shown;
    runner.Form([&shown](TForm& form) {
        auto& dialog = dynamic_cast<TSelectFestives&>(form);
        EXPECT_EQ(dialog.Controls.Repetition(), 2) << "Semanal";
        ASSERT_TRUE(dialog.Controls.dtpDateTo->isEnabled());
        shown = dialog.Controls.dtpDateTo->date();
        dialog.Controls.butAceptar->click();
    });
    calendars->Act_New->Execute();
    ASSERT_TRUE(Lists(calendars, "CAL27")) << ::testing::PrintToString(Codes(calendars));
    EXPECT_EQ(shown, QDate(2027, 12, 31));
    EXPECT_EQ(NewBoxes(), std::vector<std::string>{});

    Reconnect();
    auto* calendar = dynamic_cast<TCalendar*>(CalendarMgrC->GetObjectS("CAL27", true));
    ASSERT_NE(calendar, nullptr);
    ASSERT_EQ(calendar->GetCyclePoints().size(), 1u);
    const auto* holiday = dynamic_cast<const TCyclePoint*>(calendar->GetCyclePoints()[0]);
    ASSERT_NE(holiday, nullptr);
    EXPECT_EQ(holiday->GetInicio(), wednesday);
    EXPECT_EQ(holiday->GetPeriodicity(), 2);
    EXPECT_EQ(holiday->GetEndDate(), TFecha(EncodeDate(2027, 12, 31)).EndOfDay());
    const auto holidayOn = [calendar](int y, int m, int d) {
        const TFecha day(EncodeDate(y, m, d));
        calendar->Expand(TFecha(EncodeDate(y, 1, 1)), TFecha(EncodeDate(y, 12, 31)), true);
        return !calendar->GetPointsInitDay(day, tpFestivo).empty();
    };
    EXPECT_TRUE(holidayOn(2027, 12, 29)) << "the last Wednesday of 2027";
    EXPECT_FALSE(holidayOn(2028, 1, 5)) << "the first Wednesday of 2028";
    EXPECT_FALSE(holidayOn(2029, 1, 3)) << "the first Wednesday of 2029";
}

// Enter in a date row of the employee editor takes the date typed there, whole or as a day alone
// of the month shown, as leaving the row does; a text that is no date is told, and the row keeps
// its date with its picker still open.
TEST_F(TypedValuesTest, EnterInAnEmployeesDateRowTakesTheDateTyped) {
    TMasterBrowser* workers = Browse("Act_Workers");
    ASSERT_NE(workers, nullptr);
    NewBoxes();
    OnEditor([this](TBasicObjectEdit& editor) {
        auto* worker = dynamic_cast<TWorker*>(editor.WorkObject());
        ASSERT_NE(worker, nullptr);
        const struct {
            const char* Key;
            const char* Typed;
            const char* Cell;
            bool Refused;
        } cases[] = {
            {"INITWORK", "15/02/2027", "15/02/2027", false},
            {"INITWORK", "3", "03/02/2027", false},
            {"ENDWORK", "30/11/2027", "30/11/2027", false},
            {"ENDWORK", "31/11/2027", "30/11/2027", true},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.Key) + " " + c.Typed);
            Row(editor, "CODEX");
            TEditProperties* pages = Row(editor, c.Key);
            ASSERT_TRUE(pages->Picker()->isVisible());
            TypeInto(pages->Picker(), c.Typed, Qt::Key_Return);
            EXPECT_EQ(Cell(editor, c.Key), c.Cell);
            EXPECT_EQ(pages->Picker()->isVisible(), c.Refused);
            EXPECT_EQ(NewBoxes(), c.Refused ? One("\"" + std::string(c.Typed) +
                                                  "\" no es una fecha: escríbala en «Fin empleo» como "
                                                  "dd/mm/aaaa, o sólo el día del mes que se muestra.")
                                            : std::vector<std::string>{});
        }
        EXPECT_EQ(worker->GetInitWork().Val(), EncodeDate(2027, 2, 3).Val());
        EXPECT_EQ(worker->GetEndWork().Val(), EncodeDate(2027, 11, 30).Val());
    });
    runner.Box(IDOK);
    workers->Act_New->Execute();
}

// The wizard keeps what was typed on a step left with "<< Anterior", as "siguiente >>" does:
// coming back shows it, and the post has it. A calendar code of none is refused going back too,
// keeping the step. Its "Inicio" takes the digits typed over the whole time selected.
TEST_F(TypedValuesTest, TheWizardKeepsWhatIsTypedGoingBackAndTakesATimeTypedOverTheSelection) {
    TMasterBrowser* posts = PostsToMake();
    ASSERT_NE(posts, nullptr);
    std::string described; // the text step after the code, and what was typed on it
    OnWizard([&](TActivityWizard& form) {
        TActivityWizard* wizard = &form;
        auto step = [wizard] { return wizard->Steps().Step()->m_Name; };
        // "siguiente >>" until the step wanted (the last one at most).
        auto forward = [wizard](const std::function<bool()>& there) {
            while (!there() && wizard->Steps().CanNext())
                wizard->butSiguiente->click();
        };
        ASSERT_EQ(step(), "CODEX");
        wizard->m_Edit->setText("PZ");
        wizard->butSiguiente->click();
        forward([wizard] { return StepControlFor(*wizard->Steps().Step()) == TStepControl::Text; });
        described = step();
        wizard->m_Edit->setText("Planta 2");
        wizard->butAnterior->click();
        EXPECT_NE(step(), described);
        forward([&] { return step() == described; });
        EXPECT_EQ(wizard->m_Edit->text().toStdString(), "Planta 2");

        forward([&] { return step() == "CALENDAR"; });
        ASSERT_EQ(step(), "CALENDAR");
        wizard->m_Edit->setText("CAL99");
        wizard->butAnterior->click();
        EXPECT_EQ(NewBoxes(), One("«Calendario» no es un código de la lista de Calendarios: CAL99"));
        EXPECT_EQ(step(), "CALENDAR");
        wizard->m_Edit->setText("CAL27");
        for (; wizard->Steps().CanNext(); wizard->butSiguiente->click())
            if (step() == "PROFESSIONS") wizard->butClick->click();

        wizard->edStartDate->setDate(QDate(2027, 1, 4));
        wizard->edStartH->setFocus();
        wizard->edStartH->selectAll();
        QTest::keyClicks(wizard->edStartH, "0830");
        EXPECT_EQ(wizard->edStartH->time(), QTime(8, 30));
        wizard->butAceptar->click();
    });
    runner.Box(IDOK); // CAL99
    Pick("ENF");
    posts->Act_Wizard->Execute();
    ASSERT_TRUE(Lists(posts, "PZ_1")) << ::testing::PrintToString(Codes(posts)) << MessagesMgr->PopMessages();

    auto* post = dynamic_cast<TActivity*>(ActivityMgrC->GetObjectS("PZ_1", true));
    ASSERT_NE(post, nullptr);
    EXPECT_EQ(post->GetAsString(TAutomaticObject::GetProperty(bcPlaza, described.c_str()), true), "Planta 2");
    EXPECT_EQ(post->GetCalendar(), CalendarMgrC->GetObjectS("CAL27", true)->GetRef());
    ASSERT_FALSE(post->GetCyclePoints().empty());
    for (const TBasicPoint* task : post->GetCyclePoints())
        EXPECT_EQ(task->GetInicio().ToString("hh:nn"), "08:30");
}

// After Enter on "Descripción" of a new weekly schedule the empty "Turno" opens empty, and saving
// with it open stores nothing in it: no code the user never typed is refused.
TEST_F(TypedValuesTest, AnEmptyTurnoOpensEmptyAndLeavingItStoresNothing) {
    TMasterBrowser* schedules = Browse("Act_Schedules");
    ASSERT_NE(schedules, nullptr);
    NewBoxes();
    OnEditor([](TBasicObjectEdit& editor) {
        Type(editor, "CODEX", "H1");
        TEditProperties* pages = Row(editor, "DESCRIPTION");
        pages->EditBox()->setText("Mañanas");
        QTest::keyClick(pages->EditBox(), Qt::Key_Return);
        ASSERT_EQ(pages->RowProperty(editor.eMainGrid->Row()),
                  TAutomaticObject::GetProperty(bcHorarios, "ID_TURN"));
        ASSERT_TRUE(pages->EditBox()->isVisible());
        EXPECT_EQ(pages->EditBox()->text().toStdString(), "");
        Save(editor);
    });
    schedules->Act_New->Execute();
    ASSERT_TRUE(Lists(schedules, "H1")) << ::testing::PrintToString(Codes(schedules));
    auto* schedule = dynamic_cast<TSeqSchedule*>(SeqScheduleMgrC->GetObjectS("H1", true));
    ASSERT_NE(schedule, nullptr);
    EXPECT_EQ(schedule->GetTurn(), 0);
    EXPECT_EQ(schedule->GetDescription(), "Mañanas");
    EXPECT_EQ(NewBoxes(), std::vector<std::string>{});
}

// "Replicar" proposes its names from the base name as it is typed, and refuses an empty base
// name, which would code every copy by its number alone.
TEST_F(TypedValuesTest, ReplicarFollowsTheBaseNameTypedAndRefusesAnEmptyOne) {
    NewCategory("ENF");
    TMasterBrowser* categories = Browse("Act_Professions");
    ASSERT_NE(categories, nullptr);
    const std::vector<std::string> codes = Codes(categories);
    const auto at = std::find(codes.begin(), codes.end(), "ENF");
    ASSERT_NE(at, codes.end());
    categories->bMainGrid->SetRow(static_cast<int>(at - codes.begin()) + 1);
    NewBoxes();
    runner.Form([this](TForm& form) {
        auto& dialog = dynamic_cast<TEditToReply&>(form);
        dialog.Edit3->setValue(0);
        EXPECT_EQ(dialog.Memo1->toPlainText().toStdString(), "ENF_0");
        dialog.Edit2->selectAll();
        QTest::keyClick(dialog.Edit2, Qt::Key_Backspace);
        EXPECT_EQ(dialog.Memo1->toPlainText().toStdString(), "_0") << "the list follows what is typed";
        dialog.BitBtn3->click();
        EXPECT_EQ(NewBoxes(), One("Debe indicar el nombre base de las copias"));
        EXPECT_EQ(dialog.ModalResult(), mrNone);
        QTest::keyClicks(dialog.Edit2, "PED");
        EXPECT_EQ(dialog.Memo1->toPlainText().toStdString(), "PED_0");
        dialog.BitBtn3->click();
    });
    runner.Box(IDOK);
    categories->Act_Replicar->Execute();
    EXPECT_TRUE(Lists(categories, "PED_0")) << ::testing::PrintToString(Codes(categories));
    EXPECT_FALSE(Lists(categories, "_0"));
}

} // namespace

} // namespace test_typedvalues
