// What a planner does with the program as its entry wires it, only through its windows and
// commands, shared by the end-to-end tests of a planner's work: the main window on screen, the
// browsers the main window's commands open and the codes they list, the object editors' property
// rows and their pickers, a new weekly schedule and a new employee with a contract, the year of
// "Configuración local", the plan editor's pages, tree and Gantt, and what the plan shows of an
// employee's day. And what an earlier session stored through the model's own managers: a post's
// needs, an employee's contract. A script step that goes wrong is the test's failure.
#pragma once

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QListWidget>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QAbstractButton>
#include <QButtonGroup>
#include <QTime>
#include <QTimeEdit>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <QtTest/QTest>

#include "Activity.h"
#include "Basicobjectmgrc.h"
#include "Basicpointmgr.h"
#include "Calendar.h"
#include "Comctrls.h"
#include "Connectionmgrc.h"
#include "Controlmgrs.h"
#include "Cyclepoint.h"
#include "Editproperties.h"
#include "Editschedules.h"
#include "Factivitywizard.h"
#include "Fbasicobjectedit.h"
#include "Fcalendar.h"
#include "Fplanneditor.h"
#include "Frmclientconfig.h"
#include "Frmganttviewer.h"
#include "Frmgetinterval.h"
#include "Frmselfestives.h"
#include "Frmlogs.h"
#include "Frmpointsreport.h"
#include "Frmselectobject.h"
#include "Gridtable.h"
#include "Itemplann.h"
#include "Planifiedobject.h"
#include "Planifyrest.h"
#include "Planifyrestlist.h"
#include "Plannworkload.h"
#include "Plann.h"
#include "Programtest.h"
#include "Rutinasfecha.h"
#include "Seqschedule.h"
#include "Tconfigimport.h"
#include "Timportbrowser.h"
#include "Tmasterbrowser.h"
#include "Tplanifyrestview.h"
#include "Worker.h"

class PlannerTest : public InstalledProgramTest {
protected:
    void SetUp() override {
        InstalledProgramTest::SetUp();
        runner.OnFailure = [](const std::string& message) { ADD_FAILURE() << message; };
    }
    void TearDown() override {
        runner.OnFailure = nullptr;
        InstalledProgramTest::TearDown();
    }

    // --- The program on screen ------------------------------------------------------------------

    // The main window on screen, connected.
    void ShowConnected() {
        Open();
        Form->resize(1200, 800);
        Form->show();
        Connect();
        ASSERT_TRUE(ConnectionMgrC && ConnectionMgrC->IsConnected()) << MessagesMgr->PopMessages();
    }
    // The same, with what the connection told put away: the log window hidden, the messages read.
    void StartOnScreen() {
        ShowConnected();
        if (LogForm) LogForm->Hide();
        MessagesMgr->PopMessages();
    }
    // The log window emptied and hidden.
    static void ClearLog() {
        if (!LogForm) return;
        LogForm->ActionBorrarExecute();
        LogForm->Hide();
    }

    // --- Imports ------------------------------------------------------------------------------------

    // The file imported as a user does: "Integración > Empleados" (or the entry `item` names),
    // "Archivo...", "Configurar" with each property's row on the file's column of its name,
    // "Importar", and the window closed; `opened` sees the window as it opens. What the log
    // window says.
    std::string ImportThroughTheWindow(const std::string& file, const std::vector<std::string>& properties,
                                       const std::function<void(TImportBrowser&)>& opened = nullptr,
                                       const char* item = "MI_ImportWorkers") {
        runner.Form([&](TForm& form) {
            auto& window = dynamic_cast<TImportBrowser&>(form);
            if (opened) opened(window);
            runner.File(file);
            window.tbSelFileClick();
            runner.Form([&](TForm& dialog) { MapByName(dynamic_cast<TConfigImport&>(dialog), properties); });
            window.tbConfigClick();
            window.tbImportarClick();
            window.close();
        });
        Form->MenuItem(item)->Click();
        std::string told;
        if (LogForm)
            for (const std::string& line : LogForm->Lines())
                told += line + "\n";
        return told;
    }
    // The mapping dialog: each property's row takes the file's column of that name.
    static void MapByName(TConfigImport& dialog, const std::vector<std::string>& properties) {
        const auto& rows = dialog.Mapping().Rows();
        for (const std::string& property : properties) {
            size_t row = 0;
            while (row < rows.size() && rows[row].Property != property)
                ++row;
            ASSERT_LT(row, rows.size()) << property;
            dialog.vlParValues->SetCells(1, int(row) + 1, property);
        }
        dialog.butAceptar->click();
    }

    // --- Browsers and editors -------------------------------------------------------------------

    // The browser a main window command opens, on screen.
    TMasterBrowser* Browse(const char* action) {
        Act(action)->Execute();
        return qobject_cast<TMasterBrowser*>(Form->PageControl->currentWidget());
    }
    // The codes a browser lists.
    static std::vector<std::string> Codes(TMasterBrowser* browser) {
        std::vector<std::string> codes;
        TGridTable* table = browser ? browser->iGetActiveTable() : nullptr;
        if (!table) return codes;
        const int col = table->GetIndiceCol("CODEX");
        if (col < 0) return codes;
        for (unsigned row = 0; row < table->GetNumFilasVisibles(); ++row)
            codes.push_back(table->GetDato(row, unsigned(col)));
        return codes;
    }
    static bool Lists(TMasterBrowser* browser, const std::string& code) {
        const std::vector<std::string> codes = Codes(browser);
        return std::find(codes.begin(), codes.end(), code) != codes.end();
    }
    // The script of the next object editor shown.
    void OnEditor(const std::function<void(TBasicObjectEdit&)>& script) {
        runner.Form([script](TForm& form) {
            auto* editor = dynamic_cast<TBasicObjectEdit*>(&form);
            ASSERT_NE(editor, nullptr) << form.ClassName();
            script(*editor);
        });
    }
    // The object picker takes the entry that starts with the code.
    void Pick(const std::string& code) {
        runner.Form([code](TForm& form) {
            auto* picker = dynamic_cast<TSelObject*>(&form);
            ASSERT_NE(picker, nullptr) << form.ClassName();
            const auto& items = picker->List().Items();
            const auto item = std::find_if(items.begin(), items.end(), [&](const TPickerItem& i) {
                return i.Text.rfind(code + " ", 0) == 0 || i.Text == code;
            });
            ASSERT_NE(item, items.end()) << code;
            picker->LB_Objects->setCurrentIndex(
                picker->LB_Objects->model()->index(int(item - items.begin()), 0));
            picker->But_Elegir->click();
        });
    }
    // The row of a property in an editor's grid, selected: its cell editor shows.
    static TEditProperties* Row(TBasicObjectEdit& editor, const char* key) {
        TEditProperties* pages = editor.Properties();
        const int row = pages->RowOf(TAutomaticObject::GetProperty(editor.WorkObject()->GetClass(), key));
        EXPECT_GT(row, 0) << key;
        editor.eMainGrid->SetRow(row);
        return pages;
    }
    static std::string Cell(TBasicObjectEdit& editor, const char* key) {
        const int row =
            editor.Properties()->RowOf(TAutomaticObject::GetProperty(editor.WorkObject()->GetClass(), key));
        return editor.eMainGrid->Cells(1, row);
    }
    static void Type(TBasicObjectEdit& editor, const char* key, const std::string& text) {
        TEditProperties* pages = Row(editor, key);
        ASSERT_TRUE(pages->EditBox()->isVisible()) << key;
        pages->EditBox()->setText(QString::fromStdString(text));
        QTest::keyClick(pages->EditBox(), Qt::Key_Return);
        EXPECT_EQ(Cell(editor, key), text);
    }
    // A date typed into the row's date picker and left for the next row.
    static void TypeDate(TBasicObjectEdit& editor, const char* key, QDate date) {
        TEditProperties* pages = Row(editor, key);
        ASSERT_TRUE(pages->Picker()->isVisible()) << key;
        pages->Picker()->setDate(date);
        editor.eMainGrid->SetRow(editor.eMainGrid->Row() > 1 ? editor.eMainGrid->Row() - 1
                                                             : editor.eMainGrid->Row() + 1);
        EXPECT_EQ(Cell(editor, key), date.toString("dd/MM/yyyy").toStdString());
    }
    // The row's "···" button: its picker takes the next script entry.
    static void Choose(TBasicObjectEdit& editor, const char* key) {
        TEditProperties* pages = Row(editor, key);
        ASSERT_TRUE(pages->Button()->isVisible()) << key;
        pages->Button()->click();
    }
    // Saves a new object; the editor closes without a message.
    static void Save(TBasicObjectEdit& editor) {
        ASSERT_TRUE(editor.Act_Grabar->Enabled);
        editor.Act_Grabar->Execute();
        EXPECT_EQ(MessagesMgr->PopMessages(), "");
    }

    // The cell of a day in a calendar view's month, selected as a Ctrl+click does.
    static void SelectDay(TCalendarView* view, const TFecha& day) {
        view->Manager()->ShowMonth(day);
        for (int c = 1; c < CalendarCols; ++c)
            for (int r = 1; r < CalendarRows; ++r)
                if (view->Manager()->Layout().At(c, r) == TFecha(day.Date()))
                    view->Manager()->Click(c, r, true);
    }

    // --- Contracts ----------------------------------------------------------------------------

    // The column of a property in the contracts' grid.
    static int Column(TPlanifyRestView* view, const std::string& name) {
        for (int row : {0, 1})
            for (int c = 1; c < view->Grid->ColCount(); ++c)
                if (auto* p = reinterpret_cast<AutomaticPropertyBase*>(view->Grid->Objects(c, row));
                    p && p->m_Name == name)
                    return c;
        return -1;
    }
    static std::string Cell(TPlanifyRestView* view, const std::string& name) {
        return view->Grid->Cells(Column(view, name), 1);
    }
    // The date of a cell of the first contract row, chosen in its date editor and left.
    static void TypeDate(TPlanifyRestView* view, const char* column, QDate date) {
        view->Grid->SetRow(1);
        view->Grid->SetCol(Column(view, column));
        ASSERT_TRUE(view->m_SelDate->isVisible()) << column;
        view->m_SelDate->setDate(date);
        view->evOnControlExit(view->m_SelDate);
        EXPECT_EQ(Cell(view, column), date.toString("dd/MM/yyyy").toStdString());
    }

    // --- What a planner makes -------------------------------------------------------------------
    // Each runs the "Nuevo" command of the browser its main window command opens, with the editor
    // and its pickers scripted, and sees the new code listed.

    // A weekly schedule, Monday to Friday 08:00 to 15:00, selected and inserted in its grid.
    void NewOfficeWeek(const std::string& code) {
        TMasterBrowser* schedules = Browse("Act_Schedules");
        ASSERT_NE(schedules, nullptr);
        OnEditor([code](TBasicObjectEdit& editor) {
            Type(editor, "CODEX", code);
            auto* grid = editor.findChild<TEditSchedules*>();
            ASSERT_NE(grid, nullptr);
            ASSERT_TRUE(grid->Editing());
            int monday = -1, friday = -1;
            for (int c = 1; c < grid->Grid->ColCount(); ++c) {
                if (grid->Grid->Cells(c, 0) == "lun" && monday < 0) monday = c;
                if (grid->Grid->Cells(c, 0) == "vie" && monday > 0 && friday < 0) friday = c;
            }
            ASSERT_GT(monday, 0);
            ASSERT_EQ(friday, monday + 4) << "los días laborables, seguidos";
            EXPECT_EQ(grid->Grid->Cells(0, 9), "08:00");
            EXPECT_EQ(grid->Grid->Cells(0, 15), "14:00");
            grid->Grid->SetSelection({monday, 9, friday, 15});
            grid->PopupMenuPopup();
            ASSERT_TRUE(grid->MI_Insert->Enabled);
            grid->MI_Insert->Click();
            Save(editor);
        });
        schedules->Act_New->Execute();
        ASSERT_TRUE(Lists(schedules, code)) << ::testing::PrintToString(Codes(schedules));
    }
    // A calendar of holidays with one holiday of its own, "Solo una vez": its day selected in the
    // calendar view and its pop-up's first command. `look` sees the editor and the view first.
    void NewCalendar(const std::string& code, const TFecha& day,
                     const std::function<void(TBasicObjectEdit&, TCalendarView*)>& look = nullptr) {
        TMasterBrowser* calendars = Browse("Act_Calendars");
        ASSERT_NE(calendars, nullptr);
        OnEditor([=](TBasicObjectEdit& editor) {
            Type(editor, "CODEX", code);
            auto* view = editor.findChild<TCalendarView*>();
            ASSERT_NE(view, nullptr);
            if (look) look(editor, view);
            view->Grid->setFocus();
            SelectDay(view, day);
            view->m_PopupPopup();
            ASSERT_TRUE(view->PopupItem(0)->Enabled);
            view->PopupItem(0)->Click();
            auto* calendar = dynamic_cast<TCalendar*>(editor.WorkObject());
            ASSERT_NE(calendar, nullptr);
            ASSERT_EQ(calendar->GetCyclePoints().size(), 1u);
            const auto* holiday = dynamic_cast<const TCyclePoint*>(calendar->GetCyclePoints()[0]);
            ASSERT_NE(holiday, nullptr);
            EXPECT_EQ(holiday->GetPeriodicity(), 0);
            EXPECT_EQ(holiday->GetInicio(), day);
            Save(editor);
        });
        // The holiday dialog proposes a weekly repetition; one holiday is "Solo una vez".
        runner.Form([](TForm& form) {
            auto& dialog = dynamic_cast<TSelectFestives&>(form);
            EXPECT_TRUE(dialog.Controls.rgCycleButtons->button(2)->isChecked()) << "Semanal";
            dialog.Controls.rgCycleButtons->button(0)->click();
            dialog.Controls.butAceptar->click();
        });
        calendars->Act_New->Execute();
        ASSERT_TRUE(Lists(calendars, code)) << ::testing::PrintToString(Codes(calendars));
    }
    // A professional category.
    void NewCategory(const std::string& code) {
        TMasterBrowser* categories = Browse("Act_Professions");
        ASSERT_NE(categories, nullptr);
        OnEditor([code](TBasicObjectEdit& editor) {
            Type(editor, "CODEX", code);
            Save(editor);
        });
        categories->Act_New->Execute();
        ASSERT_TRUE(Lists(categories, code)) << ::testing::PrintToString(Codes(categories));
    }
    // A post by the wizard, "<code>_1": the calendar and the category from their pickers, its days
    // `from` to `to`, and a task every weekday from `first`, 08:00 for seven hours.
    void NewPost(const std::string& code, const std::string& calendar, const std::string& category,
                 QDate from, QDate to, QDate first) {
        TMasterBrowser* posts = Browse("Act_Posts");
        ASSERT_NE(posts, nullptr);
        runner.Form([=](TForm& form) {
            auto* wizard = dynamic_cast<TActivityWizard*>(&form);
            ASSERT_NE(wizard, nullptr) << form.ClassName();
            for (;;) {
                const std::string step = wizard->Steps().Step()->m_Name;
                if (step == "CODEX") wizard->m_Edit->setText(QString::fromStdString(code));
                if (step == "CALENDAR" || step == "PROFESSIONS") wizard->butClick->click();
                if (step == "INITACTIVITY") wizard->m_SelDate->setDate(from);
                if (step == "ENDACTIVITY") wizard->m_SelDate->setDate(to);
                if (!wizard->Steps().CanNext()) break;
                wizard->butSiguienteClick();
            }
            wizard->edStartDate->setDate(first);
            wizard->edStartH->setTime(QTime(8, 0));
            wizard->edDuration->setText("7");
            for (int day = 0; day < 7; ++day)
                EXPECT_EQ(wizard->cbListDays->item(day)->checkState() == Qt::Checked, day < 5) << day;
            wizard->butAceptarClick();
        });
        Pick(calendar);
        Pick(category);
        posts->Act_Wizard->Execute();
        ASSERT_TRUE(Lists(posts, code + "_1"))
            << ::testing::PrintToString(Codes(posts)) << MessagesMgr->PopMessages();
    }
    // A new employee: code, name, the category and the calendar from their pickers (no calendar:
    // the one a new employee has), and one contract row on the post (none: whatever the category
    // needs) and the schedule, each from its picker; `more` works on the editor and the contract
    // row before the employee is saved.
    void NewEmployee(const std::string& code, const std::string& name, const std::string& category,
                     const std::string& calendar, const std::string& post, const std::string& schedule,
                     const std::function<void(TBasicObjectEdit&, TPlanifyRestView*)>& more = nullptr) {
        TMasterBrowser* workers = Browse("Act_Workers");
        ASSERT_NE(workers, nullptr);
        OnEditor([=](TBasicObjectEdit& editor) {
            Type(editor, "CODEX", code);
            Type(editor, "FULLNAME", name);
            Choose(editor, "PROFESSIONS");
            if (!calendar.empty()) Choose(editor, "CALENDAR");
            EXPECT_EQ(Cell(editor, "PROFESSIONS"), category);
            if (!calendar.empty()) {
                EXPECT_EQ(Cell(editor, "CALENDAR"), calendar);
            }
            auto* view = editor.findChild<TPlanifyRestView*>();
            ASSERT_NE(view, nullptr) << "la lista de restricciones";
            ASSERT_TRUE(view->mi_Add->Enabled);
            view->mi_Add->Click();
            ASSERT_EQ(view->List().Count(), 1);
            view->Grid->SetRow(1);
            std::vector<const char*> columns = {"SCHEDULE"};
            if (!post.empty()) columns.insert(columns.begin(), "ACTIVITY");
            for (const char* column : columns) {
                view->Grid->SetCol(Column(view, column));
                ASSERT_TRUE(view->m_Button->isVisible()) << column;
                view->m_Button->click();
            }
            if (!post.empty()) {
                EXPECT_EQ(Cell(view, "ACTIVITY"), post);
            }
            EXPECT_EQ(Cell(view, "SCHEDULE"), schedule);
            TPlanifyRest* contract = view->List().Set(0);
            ASSERT_NE(contract, nullptr);
            EXPECT_EQ(contract->GetRestType(), rtContrato);
            EXPECT_NE(contract->GetSchedule(), 0);
            if (more) more(editor, view);
            if (::testing::Test::HasFatalFailure()) return;
            Save(editor);
        });
        Pick(category);
        if (!calendar.empty()) Pick(calendar);
        if (!post.empty()) Pick(post);
        Pick(schedule);
        workers->Act_New->Execute();
        ASSERT_TRUE(Lists(workers, code)) << ::testing::PrintToString(Codes(workers));
    }

    // --- The year and the plan ----------------------------------------------------------------

    // "Configuración local": the year worked on.
    void ChooseYear(int year) {
        runner.Form([year](TForm& form) {
            auto& dialog = dynamic_cast<TClientConfig&>(form);
            const int at = dialog.cbYear->findText(QString::number(year));
            ASSERT_GE(at, 0) << year;
            dialog.cbYear->setCurrentIndex(at);
            dialog.cbYearChange();
            dialog.butAceptar->click();
        });
        Act("Act_Config")->Execute();
    }
    TPlannEditor* PlanEditor() const {
        return Form ? dynamic_cast<TPlannEditor*>(Form->m_PlannEditor.data()) : nullptr;
    }
    void ShowPage(TPlannEditor* editor, QWidget* page) {
        editor->PageControl->setCurrentWidget(page);
        QApplication::processEvents();
    }
    // The node of the plan's tree whose text starts with the code, the last one (none: nullptr).
    static QTreeWidgetItem* Node(TPlannEditor* editor, const std::string& code) {
        QTreeWidgetItem* item = nullptr;
        for (QTreeWidgetItem* node : editor->TreeView->Items())
            if (TTreeView::Text(node).rfind(code, 0) == 0) item = node;
        return item;
    }
    // The object, included in the plan by a double click on its node unless it is already (a
    // real plan made for a new year takes in what reaches it).
    static void Include(TPlannEditor* editor, const std::string& code) {
        QTreeWidgetItem* item = Node(editor, code);
        ASSERT_NE(item, nullptr) << code;
        if (TTreeView::ImageIndex(item) == 1) return;
        editor->TreeView->Select(item);
        emit editor->TreeView->itemDoubleClicked(item, 0);
        EXPECT_EQ(TTreeView::ImageIndex(editor->TreeView->Selected()), 1) << code;
    }
    // The plan taken for editing, planned and saved.
    void PlanAndSave(TPlannEditor* editor) {
        editor->Act_Editar->Execute();
        EXPECT_TRUE(editor->IsEditing());
        runner.Box(IDYES); // "Atención, este proceso eliminará los cambios manuales realizados..."
        editor->Act_Planify->Execute();
        editor->Act_Save->Execute();
        EXPECT_FALSE(editor->IsEditing());
    }
    // The Gantt window a main window command opens for the days asked for.
    TGanttViewer* OpenGantt(const char* action, QDate first, QDate last) {
        runner.Form([first, last](TForm& form) {
            auto& dialog = dynamic_cast<TGetInterval&>(form);
            dialog.edFechaInicial->setDate(first);
            dialog.edFechaFinal->setDate(last);
            dialog.Aceptar->click();
        });
        Act(action)->Execute();
        return qobject_cast<TGanttViewer*>(Form->PageControl->currentWidget());
    }
    // The Gantt by weeks, on the week of the day.
    static void ShowWeekOf(TGanttViewer* gantt, TFecha day) {
        ASSERT_TRUE(gantt->Act_ViewWeek->Execute());
        gantt->Act_FirstP->Execute();
        for (int i = 0; i < 60 && gantt->GetGanttMgr()->GetLastViewDay() < day; ++i)
            gantt->Act_NextP->Execute();
        QApplication::processEvents();
        gantt->Grid->viewport()->grab();
    }
    // A right-click on the employee's box that starts then, as the employees' Gantt shows it; its
    // pop-up opened and closed, so that its commands stand for that box.
    static TBasicBox* PressBox(TPlannEditor* editor, int32_t worker, TFecha start) {
        TGanttViewer* gantt = editor->WorkersGantt();
        gantt->Grid->viewport()->grab();
        for (TBasicPoint* point : editor->WorkPlann()->GetWorker(worker)->GetPoints()) {
            auto* box = dynamic_cast<TBasicBox*>(point);
            if (!box || point->GetInicio() != start) continue;
            const TRect r = box->GetFocusRect();
            if (r.Right <= r.Left) return nullptr;
            gantt->GridMouseDown(gantt->Grid, mbRight, {}, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
            editor->GanttPopup->Popup(0, 0);
            editor->GanttPopup->Shown()->close();
            return gantt->GetSelectedBox();
        }
        return nullptr;
    }

    // --- What the planner reads -----------------------------------------------------------------

    // A counter's rows, "name / type" to the row's total (the last column); an employee's name
    // shows on his first row only, and stands for the rows below it.
    static std::map<std::string, std::string> CounterRows(TPointsReport* report) {
        std::map<std::string, std::string> rows;
        TStringGrid* grid = report->Grid;
        std::string name;
        for (int r = 1; r < grid->RowCount(); ++r) {
            if (!grid->Cells(0, r).empty()) name = grid->Cells(0, r);
            if (!grid->Cells(1, r).empty()) rows[name + " / " + grid->Cells(1, r)] = grid->Cells(grid->ColCount() - 1, r);
        }
        return rows;
    }

    // The letter of a box's kind: T task, H schedule, L free, F holiday, V holidays, B leave,
    // C cover, P change of post, R reduced day, ? anything else.
    static char Kind(int state) {
        return state == tpTarea              ? 'T'
               : state == tpHorario          ? 'H'
               : state == tpLibre            ? 'L'
               : state == tpFestivo          ? 'F'
               : state == tpVacaciones       ? 'V'
               : state == tpBajaLaboral      ? 'B'
               : state == tpCobertura        ? 'C'
               : state == tpCambioPlaza      ? 'P'
               : state == tpReduccionJornada ? 'R'
                                             : '?';
    }
    // The boxes of a day among an employee's points, "08:00-15:00 T" each: a planned item by its
    // state, any other point by its type.
    static std::string Boxes(const TBasicPointMgr& points, TFecha day) {
        std::ostringstream text;
        for (const TBasicPoint* p : points.GetPoints()) {
            if (p->GetInicio().Date() != day.Date()) continue;
            const TItemPlann* item = TItemPlann::Cast(p);
            text << (text.tellp() > 0 ? " " : "") << p->GetInicio().ToString("hh:nn") << "-"
                 << TFecha(p->EndValue()).ToString("hh:nn") << " "
                 << Kind(item ? int(item->GetState()) : int(p->GetType()));
        }
        return text.str();
    }

    // --- What the planner has, stored through the client managers ---------------------------------

    // A new object of the class, its code set, stored as its editor stores it (Stored).
    template <class T> T* New(TBasicClass cls, const std::string& code, TBasicSubclass subclass = bsGenerico) {
        TBasicObjectMgrC* mgr = TBasicObjectMgrC::GetMgrC(cls);
        EXPECT_NE(mgr, nullptr) << code;
        auto* object = mgr ? dynamic_cast<T*>(mgr->GetNewObject(subclass, true)) : nullptr;
        EXPECT_NE(object, nullptr) << code;
        if (object) object->SetCode(code);
        return object;
    }
    template <class T> T* Stored(TBasicClass cls, T* object) {
        EXPECT_TRUE(TBasicObjectMgrC::GetMgrC(cls)->SaveNewObject(object)) << MessagesMgr->PopMessages();
        return object;
    }
    // The national calendar a new database carries.
    static int32_t National() {
        TBasicObject* national = TBasicObjectMgrC::GetMgrC(bcCalendario)->GetObjectS("CAL_FEST_NAC", true);
        EXPECT_NE(national, nullptr);
        return national ? national->GetRef() : 0;
    }
    // A stored week from Monday to Friday, `length` seconds a day from `start` seconds into it.
    TSeqSchedule* StoredWeek(const std::string& code, int64_t start, int64_t length) {
        auto* week = New<TSeqSchedule>(bcHorarios, code);
        if (!week) return nullptr;
        week->SetCountDays(7);
        week->SetInitDay(0);
        week->ResetSchedules();
        for (int day = 0; day < 5; ++day) week->AddInterval(day, new TBasicPoint(TFecha(start), TDuration(length)));
        return Stored(bcHorarios, week);
    }
    // "Plan director", taken for editing: the master plan of the year worked on takes in the objects
    // of the codes and is planned from `first`.
    TPlannEditor* PlanMaster(QDate first, const std::vector<std::string>& codes) {
        Act("Act_MasterPlann")->Execute();
        TPlannEditor* plan = PlanEditor();
        EXPECT_NE(plan, nullptr);
        if (!plan) return nullptr;
        ShowPage(plan, plan->tsProperties);
        plan->Act_Editar->Execute();
        EXPECT_TRUE(plan->IsEditing());
        plan->edStartPlanifyReal->setDate(first);
        for (const std::string& code : codes) {
            Include(plan, code);
            if (::testing::Test::HasFatalFailure()) return nullptr;
        }
        runner.Box(IDYES); // "Atención, este proceso eliminará los cambios manuales realizados..."
        plan->Act_Planify->Execute();
        return plan;
    }

    // --- What an earlier session stored ---------------------------------------------------------

    // The model started on the working folder's database, to store through its own managers what
    // an earlier session left there before the program starts; StopModel takes it down again.
    void StartModel() {
        if (std::FILE* f = std::fopen(Database.c_str(), "ab")) std::fclose(f);
        ASSERT_TRUE(ControlMgrs::Init()) << MessagesMgr->PopMessages();
    }
    static void StopModel() {
        ControlMgrs::Reset(false);
        MessagesMgr->PopMessages();
        MessagesMgr->PopLogs();
    }
    // What an earlier session stored for December 2026, counted from Monday 30 November so that
    // the week's first day is a Monday whatever it counts from: the category ENF, the week
    // "LV8-15" (weekdays 08:00 to 15:00), the posts of the codes, each needing a nurse on weekdays
    // 08:00 to 15:00, and the nurses (code to his own post, "" for none) working that week. Their
    // IDs by code.
    // A post's task hours, when not from 08:00 to 15:00: its start and length in seconds.
    using TPostHours = std::map<std::string, std::pair<int64_t, int64_t>>;
    void StoreDecemberNurses(const std::vector<std::string>& posts,
                             const std::map<std::string, std::string>& nurses,
                             std::map<std::string, int32_t>& postIds,
                             std::map<std::string, int32_t>& nurseIds, const TPostHours& hours = {}) {
        using namespace plannworkload::detail;
        constexpr int64_t H = 3600;
        ASSERT_NO_FATAL_FAILURE(StartModel());
        const TFecha from(EncodeDate(2026, 11, 30)), until(EncodeDate(2026, 12, 31));
        auto category = NewObject<TBasicObject>(SimpleObjectsMgr, bsProfesiones);
        category->SetCode("ENF");
        ASSERT_TRUE(SimpleObjectsMgr->SaveObject(category.get()));
        const int32_t week = Sequence("LV8-15", {8 * H, 8 * H, 8 * H, 8 * H, 8 * H, -1, -1}, 7 * H);
        for (const std::string& code : posts) {
            auto post = NewObject<TActivity>(ActivityMgr);
            post->SetCode(code);
            const auto own = hours.find(code);
            const auto [start, length] = own == hours.end() ? std::pair<int64_t, int64_t>{8 * H, 7 * H} : own->second;
            NeedOnWeekdays(*post, category->GetRef(), from, until.AsDateTime(), start, length);
            ASSERT_TRUE(ActivityMgr->SaveObject(post.get()));
            postIds[code] = post->GetRef();
        }
        for (const auto& [code, post] : nurses) {
            auto worker = NewObject<TWorker>(WorkerMgr);
            worker->SetCode(code);
            worker->SetFullName("Enfermera " + code);
            worker->SetInitWork(from.AsDateTime());
            worker->SetEndWork(until.AsDateTime());
            worker->SetProfessions(TSmartRef(category->GetRef()));
            AddContract(*worker, week, from, until, post.empty() ? 0 : postIds[post]);
            ASSERT_TRUE(WorkerMgr->SaveObject(worker.get()));
            nurseIds[code] = worker->GetRef();
        }
        StopModel();
    }
    // The post's tasks from `from` until `until`: one of the category every weekday, `start`
    // seconds into the day for `length` seconds.
    static void NeedOnWeekdays(TActivity& post, int32_t category, TFecha from, TDateTime until, int64_t start,
                               int64_t length) {
        post.SetInitTasks(from.AsDateTime());
        post.SetEndTasks(until);
        post.SetProfessions(TSmartRef(category));
        TCyclePoint need(TFecha(from.Value() + start), tpTarea, TDuration(length));
        need.SetPeriodicity(tgDiario);
        need.SetWithWeekend(false);
        post.AddCycle(&need, nullptr, false);
    }
    // A contract row of the employee from `from` to `until` on the schedule and the post (none:
    // whatever his category needs).
    static void AddContract(TWorker& worker, int32_t schedule, TFecha from, TFecha until, int32_t post = 0) {
        TPlanifyRest contract;
        contract.SetRestType(rtContrato);
        contract.SetInitWorkRest(from);
        contract.SetEndWork(until);
        contract.SetSchedule(schedule);
        if (post) contract.SetActivity(post);
        worker.AddCycle(&contract, nullptr, false);
    }
};

// A planner's test on the program on screen and connected, the clock standing at `now` and 2027
// the year worked on, whose script must be used up.
class NextYearPlannerTest : public PlannerTest {
protected:
    explicit NextYearPlannerTest(TDateTime now) : m_Now(now) {}
    void SetUp() override {
        PlannerTest::SetUp();
        SetClock([now = m_Now] { return now; });
        StartOnScreen();
        ChooseYear(2027);
    }
    void TearDown() override {
        EXPECT_EQ(runner.Pending(), 0u) << "pasos del guion sin usar";
        SetClock(nullptr);
        PlannerTest::TearDown();
    }

private:
    TDateTime m_Now;
};

// A planner's test on the program already connected, whose script must be used up.
class ConnectedPlannerTest : public PlannerTest {
protected:
    void SetUp() override {
        PlannerTest::SetUp();
        OpenConnected();
        MessagesMgr->PopMessages();
    }
    void TearDown() override {
        EXPECT_EQ(runner.Pending(), 0u) << "pasos del guion sin usar";
        PlannerTest::TearDown();
    }
};
