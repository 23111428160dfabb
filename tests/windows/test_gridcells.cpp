// The cells of the editors' grids as a user leaves them, in the program as its entry wires it: a
// stored employee's contract row opened with the employees' list's "Editar", keys typed into the
// cell editors and the cells left by Tab, Shift+Tab, a click on another cell or "Grabar", or the
// editor closed with "Sí" to its question, then the object saved and read back from the database.
// What was typed is taken as Return takes it, or refused aloud with the editor kept open on its
// cell; an editor left as it opened changes nothing, nor does any other cell of the row; Escape
// closes it, the cell keeping its value. Today is 17/12/2026; the year worked on, 2027.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QtTest/QTest>

#include "Activity.h"
#include "Activitymgr.h"
#include "Basicobjectmgrc.h"
#include "Plannertest.h"
#include "Seqschedulemgrc.h"
#include "Typeddate.h"
#include "Workermgrc.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace test_gridcells {

namespace {

// How a cell is left.
enum class TLeave { Tab, ShiftTab, Click, Grabar };

// How an editor is closed: its window's close button (a close event) or "Cerrar".
enum class TClose { Window, Cerrar };

std::string Name(TClose close) {
    return close == TClose::Window ? "cierre de la ventana" : "Cerrar";
}

const char* const kAskToSave = "Se han detectado cambios. ¿Quiere grabar los cambios?";

std::string Name(TLeave leave) {
    switch (leave) {
    case TLeave::Tab: return "Tab";
    case TLeave::ShiftTab: return "Mayús+Tab";
    case TLeave::Click: return "clic";
    case TLeave::Grabar: return "Grabar";
    }
    return "";
}

class GridCellsTest : public NextYearPlannerTest {
protected:
    GridCellsTest() : NextYearPlannerTest(EncodeDateTime(2026, 12, 17, 9, 0, 0, 0)) {}

    // The employee E1, stored with one contract row for 2027 on the weekly schedule H0815, the
    // post P1 and the schedule HL-V there to be typed.
    void StoredEmployee() {
        ASSERT_NO_FATAL_FAILURE(NewOfficeWeek("H0815"));
        ASSERT_NO_FATAL_FAILURE(NewCategory("ENF"));
        auto* post = static_cast<TActivity*>(ActivityMgr->GetNewObject(bsGenerico, true));
        post->SetCode("P1");
        const TBasicObject* category = TBasicObjectMgrC::GetMgrC(bcObjetoAuxiliar)->GetObjectS("ENF", false);
        ASSERT_NE(category, nullptr);
        post->SetProfessions(TSmartRef(category->GetRef()));
        ASSERT_TRUE(ActivityMgr->SaveObject(post)) << MessagesMgr->PopMessages();
        ActivityMgr->RegisterObject(post);
        ASSERT_NO_FATAL_FAILURE(NewEmployee("E1", "Ana Gil", "ENF", "", "", "H0815"));
        ASSERT_EQ(Stored().at("INITWORKREST"), "01/01/2027");
    }
    // E1's editor, as the employees' list's "Editar" opens it, in front with the keyboard; the
    // script works on it and its contract rows.
    void OnEmployee(const std::function<void(TBasicObjectEdit&, TPlanifyRestView*)>& script) {
        TMasterBrowser* workers = Browse("Act_Workers");
        ASSERT_NE(workers, nullptr);
        OnEditor([=](TBasicObjectEdit& editor) {
            ASSERT_TRUE(editor.IsEditing());
            editor.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
            auto* view = editor.findChild<TPlanifyRestView*>();
            ASSERT_NE(view, nullptr);
            ASSERT_EQ(view->List().Count(), 1);
            script(editor, view);
        });
        workers->Act_Editar->Execute();
    }
    // The editor of a stored object, as its class's client manager opens it for "Editar", in
    // front with the keyboard; the script works on it.
    void OnStored(TBasicClass cls, const std::string& code,
                  const std::function<void(TBasicObjectEdit&)>& script) {
        TBasicObjectMgrC* mgr = TBasicObjectMgrC::GetMgrC(cls);
        ASSERT_NE(mgr, nullptr);
        const TBasicObject* object = mgr->GetObjectS(code, true);
        ASSERT_NE(object, nullptr) << code;
        OnEditor([=](TBasicObjectEdit& editor) {
            ASSERT_TRUE(editor.IsEditing());
            editor.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
            script(editor);
        });
        mgr->EditObject(nullptr, object->GetRef(), 4);
    }
    // A row of a stored object as the database holds it: the program connected again.
    std::string StoredRow(TBasicClass cls, const std::string& code, const char* key) {
        Reconnect();
        TBasicObject* object = TBasicObjectMgrC::GetMgrC(cls)->GetObjectS(code, true);
        if (!object) return "sin " + code;
        return object->GetAsString(TAutomaticObject::GetProperty(cls, key), true);
    }
    // E1's contract row as the database holds it: the program connected again.
    std::map<std::string, std::string> Stored() {
        Reconnect();
        std::map<std::string, std::string> row;
        auto* worker = dynamic_cast<TWorker*>(WorkerMgrC->GetObjectS("E1", true));
        EXPECT_NE(worker, nullptr);
        if (!worker) return row;
        TPlanifyRestList sets;
        sets.Bind(worker, TAutomaticObject::GetProperty(bcEmpleado, "RESTRICTIONS"));
        EXPECT_EQ(sets.Count(), 1);
        for (AutomaticPropertyBase* column : sets.Columns())
            if (sets.Count() > 0) row[column->m_Name] = sets.Text(0, column);
        return row;
    }
    // The row as its grid shows it.
    static std::map<std::string, std::string> Shown(TPlanifyRestView* view) {
        std::map<std::string, std::string> row;
        for (AutomaticPropertyBase* column : view->List().Columns())
            row[column->m_Name] = view->Grid->Cells(Column(view, column->m_Name), 1);
        return row;
    }
    // A press and release of the left button on a cell of a grid, as the user clicks it.
    static void Click(TStringGrid* grid, int col, int row) {
        const TRect r = grid->CellRect(col, row);
        const QPoint at = grid->ClientOrigin() + QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        QWidget* under = grid->childAt(at);
        ASSERT_NE(under, nullptr) << col << "," << row;
        QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(grid, at));
        QApplication::processEvents();
    }
    // The cell of the contract row.
    static void ClickCell(TPlanifyRestView* view, const std::string& column) { Click(view->Grid, Column(view, column), 1); }
    // The widget with the keyboard.
    static QWidget* Keys() { return QApplication::focusWidget(); }
    static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        ASSERT_NE(Keys(), nullptr);
        QTest::keyClick(Keys(), key, modifiers);
        QApplication::processEvents();
    }
    // Opens the cell's editor with a click and types the text over what it shows.
    static void TypeInto(TPlanifyRestView* view, const std::string& column, const std::string& text) {
        ClickCell(view, column);
        ASSERT_EQ(view->Grid->Col(), Column(view, column));
        QWidget* keys = Keys();
        ASSERT_TRUE(keys == view->m_Edit || keys == view->m_SelDate || view->m_SelDate->isAncestorOf(keys))
            << column << " " << (keys ? keys->metaObject()->className() : "sin teclado");
        if (keys == view->m_Edit) view->m_Edit->selectAll();
        QTest::keyClicks(keys, QString::fromStdString(text));
    }
    // Opens the cell of a row of the editor's own grid with a click and types the text over what
    // it shows.
    static void TypeIntoRow(TBasicObjectEdit& editor, const char* key, const std::string& text) {
        TEditProperties* pages = editor.Properties();
        const int row = pages->RowOf(TAutomaticObject::GetProperty(editor.WorkObject()->GetClass(), key));
        ASSERT_GT(row, 0) << key;
        Click(editor.eMainGrid, 1, row);
        QWidget* keys = Keys();
        if (keys == pages->EditBox())
            pages->EditBox()->selectAll();
        else if (HasKeys(pages->Picker()))
            pages->Picker()->selectAll();
        else
            FAIL() << key << " " << (keys ? keys->metaObject()->className() : "sin teclado");
        QTest::keyClicks(keys, QString::fromStdString(text));
    }
    // Closes the editor the way asked.
    static void CloseBy(TBasicObjectEdit& editor, TClose close) {
        if (close == TClose::Window)
            editor.close();
        else
            QTest::mouseClick(editor.But_Cancel, Qt::LeftButton);
        QApplication::processEvents();
    }
    // Leaves the cell being edited in the way asked; "Grabar" saves the employee.
    static void Leave(TBasicObjectEdit& editor, TPlanifyRestView* view, TLeave leave, const std::string& other) {
        switch (leave) {
        case TLeave::Tab: Press(Qt::Key_Tab); break;
        case TLeave::ShiftTab: Press(Qt::Key_Backtab, Qt::ShiftModifier); break;
        case TLeave::Click: ClickCell(view, other); break;
        case TLeave::Grabar: QTest::mouseClick(editor.But_Grabar, Qt::LeftButton); break;
        }
    }
    // The same, a click let go only under the box it brings, if it brings one: a real box runs
    // an event loop of its own, which hands the window below what is queued, then the release
    // (a box answered by UnderTheBox).
    void LeaveUnderBox(TBasicObjectEdit& editor, TPlanifyRestView* view, TLeave leave, const std::string& other) {
        QWidget* under = nullptr;
        QPoint at;
        if (leave == TLeave::Click) {
            const TRect r = view->Grid->CellRect(Column(view, other), 1);
            const QPoint cell =
                view->Grid->ClientOrigin() + QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
            under = view->Grid->childAt(cell);
            ASSERT_NE(under, nullptr) << other;
            at = under->mapFrom(view->Grid, cell);
        } else if (leave == TLeave::Grabar) {
            under = editor.But_Grabar;
            at = under->rect().center();
        } else {
            return Leave(editor, view, leave, other);
        }
        m_Pressed = under;
        m_PressedAt = at;
        QTest::mousePress(under, Qt::LeftButton, {}, at);
        iRelease();
    }
    // A box answered once its own loop ran: what is queued, then the release of the click.
    void UnderTheBox() {
        runner.Box(IDOK, [this] { iRelease(); });
    }

private:
    void iRelease() {
        QApplication::processEvents();
        if (m_Pressed) QTest::mouseRelease(m_Pressed, Qt::LeftButton, {}, m_PressedAt);
        m_Pressed = nullptr;
        QApplication::processEvents();
    }
    QPointer<QWidget> m_Pressed;
    QPoint m_PressedAt;

protected:
    // Whether the keyboard is in the editor.
    static bool HasKeys(QWidget* editor) { return Keys() && (Keys() == editor || editor->isAncestorOf(Keys())); }
};

// The case: the date editor that Tab opens from «Descripción» is «Inicio»'s, and left as
// it opened, by a click on another cell, by Tab or Shift+Tab, it changes nothing: «Fin» and
// «Nº días» keep theirs, saved and read back.
TEST_F(GridCellsTest, AnEditorLeftAsItOpenedChangesNothing) {
    ASSERT_NO_FATAL_FAILURE(StoredEmployee());
    const std::map<std::string, std::string> before = Stored();
    ASSERT_EQ(before.at("ENDWORK"), "31/12/2027");
    ASSERT_EQ(before.at("DAYSWORK"), "365");
    OnEmployee([&](TBasicObjectEdit& editor, TPlanifyRestView* view) {
        for (const TLeave leave : {TLeave::Click, TLeave::Tab, TLeave::ShiftTab}) {
            SCOPED_TRACE(Name(leave));
            ClickCell(view, "DESCRIPTION");
            ASSERT_TRUE(HasKeys(view->m_Edit));
            Press(Qt::Key_Tab);
            EXPECT_EQ(view->Grid->Col(), Column(view, "INITWORKREST"));
            ASSERT_TRUE(view->m_SelDate->isVisible());
            EXPECT_TRUE(HasKeys(view->m_SelDate));
            EXPECT_EQ(view->m_SelDate->date(), QDate(2027, 1, 1));
            Leave(editor, view, leave, "FIXEDSCHEDULE");
            EXPECT_EQ(Shown(view), before);
        }
        // Every editor of the row opened in turn by Tab and passed by.
        ClickCell(view, "RESTTYPE");
        for (size_t i = 1; i < view->List().Columns().size(); ++i) Press(Qt::Key_Tab);
        EXPECT_EQ(Shown(view), before);
        QTest::mouseClick(editor.But_Grabar, Qt::LeftButton);
        EXPECT_EQ(MessagesMgr->PopMessages(), "");
    });
    EXPECT_EQ(Stored(), before);
}

// Typed and left by Tab, Shift+Tab, a click elsewhere or "Grabar", each cell takes what was
// typed as Return does (a code, a text, a date), the other cells of the row following only as
// Return makes them follow (the days); saved and read back.
TEST_F(GridCellsTest, WhatIsTypedIsTakenHoweverTheCellIsLeft) {
    ASSERT_NO_FATAL_FAILURE(StoredEmployee());
    struct TCase {
        const char* Column;
        const char* Typed;
        TLeave Leave;
        const char* Shown;
    };
    const TCase cases[] = {
        {"ACTIVITY", "P1", TLeave::Tab, "P1"},
        {"SCHEDULE", "HL-V", TLeave::Click, "HL-V"},
        {"DESCRIPTION", "turno B", TLeave::Tab, "turno B"},
        {"DESCRIPTION", "turno C", TLeave::ShiftTab, "turno C"},
        {"DESCRIPTION", "turno D", TLeave::Click, "turno D"},
        {"INITWORKREST", "15/01/2027", TLeave::Tab, "15/01/2027"},
        {"ENDWORK", "30/11/2027", TLeave::ShiftTab, "30/11/2027"},
        {"ENDWORK", "15", TLeave::Click, "15/11/2027"},
        {"DESCRIPTION", "turno E", TLeave::Grabar, "turno E"},
    };
    OnEmployee([&](TBasicObjectEdit& editor, TPlanifyRestView* view) {
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(c.Column) + " " + c.Typed + " " + Name(c.Leave));
            std::map<std::string, std::string> expected = Shown(view);
            expected[c.Column] = c.Shown;
            TypeInto(view, c.Column, c.Typed);
            Leave(editor, view, c.Leave, "FIXEDSCHEDULE");
            // The days follow the dates, as with Return.
            const auto day = [&](const char* column) {
                return QDate::fromString(QString::fromStdString(expected[column]), "dd/MM/yyyy");
            };
            expected["DAYSWORK"] = std::to_string(day("INITWORKREST").daysTo(day("ENDWORK")) + 1);
            if (c.Leave == TLeave::Grabar) {
                EXPECT_EQ(MessagesMgr->PopMessages(), "");
                EXPECT_FALSE(TBasicEditor::IsLiving(&editor)) << "saved and closed";
                return;
            }
            EXPECT_EQ(Shown(view), expected);
            EXPECT_EQ(runner.Boxes().size(), 0u);
        }
    });
    const std::map<std::string, std::string> stored = Stored();
    EXPECT_EQ(stored.at("ACTIVITY"), "P1");
    EXPECT_EQ(stored.at("SCHEDULE"), "HL-V");
    EXPECT_EQ(stored.at("DESCRIPTION"), "turno E");
    EXPECT_EQ(stored.at("INITWORKREST"), "15/01/2027");
    EXPECT_EQ(stored.at("ENDWORK"), "15/11/2027");
    EXPECT_EQ(stored.at("DAYSWORK"), "305");
}

// A contract row added to a new employee whose employment starts after the row: the start's
// editor opens on the employment's first day, and that day typed and left by Tab is taken as any
// other, not dropped for being the one the editor opened on. Saved and read back.
TEST_F(GridCellsTest, TheDayAStartsEditorOpensOnIsTakenWhenTyped) {
    ASSERT_NO_FATAL_FAILURE(NewOfficeWeek("H0815"));
    ASSERT_NO_FATAL_FAILURE(NewCategory("ENF"));
    TMasterBrowser* workers = Browse("Act_Workers");
    ASSERT_NE(workers, nullptr);
    OnEditor([&](TBasicObjectEdit& editor) {
        editor.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
        Type(editor, "CODEX", "E1");
        Type(editor, "FULLNAME", "Ana Gil");
        Choose(editor, "PROFESSIONS");
        TypeDate(editor, "INITWORK", QDate(2027, 2, 1));
        auto* view = editor.findChild<TPlanifyRestView*>();
        ASSERT_NE(view, nullptr);
        view->mi_Add->Click();
        ASSERT_EQ(view->List().Count(), 1);
        ASSERT_EQ(Shown(view).at("INITWORKREST"), "01/01/2027");
        TypeInto(view, "SCHEDULE", "H0815");
        Press(Qt::Key_Tab);
        TypeInto(view, "INITWORKREST", "01/02/2027");
        EXPECT_EQ(view->m_SelDate->date(), QDate(2027, 2, 1)) << "the day it opened on";
        Press(Qt::Key_Tab);
        EXPECT_EQ(Shown(view).at("INITWORKREST"), "01/02/2027");
        EXPECT_EQ(Shown(view).at("DAYSWORK"), "334");
        QTest::mouseClick(editor.But_Grabar, Qt::LeftButton);
        EXPECT_EQ(MessagesMgr->PopMessages(), "");
        EXPECT_FALSE(TBasicEditor::IsLiving(&editor)) << "saved and closed";
    });
    Pick("ENF");
    workers->Act_New->Execute();
    EXPECT_EQ(runner.Boxes().size(), 0u) << ::testing::PrintToString(BoxTexts());
    EXPECT_EQ(Stored().at("INITWORKREST"), "01/02/2027");
}

// A value the cell does not take, however the cell is left, is refused once, aloud, naming the
// field (a code in the words of every code field, naming its column), also when the click that
// leaves it is let go under the box; its editor stays open on its cell with what was typed and
// the keyboard, the row as it was, and "Grabar" saves nothing. Escape then closes the editor and the cell shows its value
// again; after a refused date, Return closes it too.
TEST_F(GridCellsTest, ARefusedValueKeepsItsEditorUntilEscapeOrReturn) {
    ASSERT_NO_FATAL_FAILURE(StoredEmployee());
    struct TCase {
        const char* Column;
        const char* Typed;
        TLeave Leave;
        std::string Told;
        Qt::Key Close;
    };
    const std::string noDate = "\"31/02/2027\" no es una fecha: escríbala en «Inicio» como dd/mm/aaaa, o sólo el día "
                               "del mes que se muestra.";
    const std::string lateEnd = "La fecha 01/01/2030 no se admite en «Fin»: debe estar entre el 01/01/2027 "
                                "(«Inicio empleo») y el 31/12/2027 («Fin empleo»).";
    const std::string noSchedule = "«Horario preferente» no es un código de la lista de Horarios: H9999";
    const TCase cases[] = {
        {"SCHEDULE", "H9999", TLeave::Tab, noSchedule, Qt::Key_Escape},
        {"SCHEDULE", "H9999", TLeave::Click, noSchedule, Qt::Key_Escape},
        {"ACTIVITY", "P9", TLeave::ShiftTab, "«Plaza» no es un código de la lista de Plazas: P9", Qt::Key_Escape},
        {"SCHEDULE", "H9999", TLeave::Grabar, noSchedule, Qt::Key_Escape},
        {"INITWORKREST", "31/02/2027", TLeave::Tab, noDate, Qt::Key_Escape},
        {"INITWORKREST", "31/02/2027", TLeave::Grabar, noDate, Qt::Key_Return},
        {"ENDWORK", "01/01/2030", TLeave::Click,
         lateEnd,
         Qt::Key_Return},
        {"ENDWORK", "01/01/2030", TLeave::ShiftTab,
         lateEnd,
         Qt::Key_Escape},
    };
    std::map<std::string, std::string> shown;
    OnEmployee([&](TBasicObjectEdit& editor, TPlanifyRestView* view) {
        // A first change, taken with Return: "Grabar" can save.
        TypeInto(view, "DESCRIPTION", "turno A");
        Press(Qt::Key_Return);
        ASSERT_TRUE(editor.Act_Grabar->Enabled);
        shown = Shown(view);
        ASSERT_EQ(shown.at("DESCRIPTION"), "turno A");
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(c.Column) + " " + c.Typed + " " + Name(c.Leave));
            runner.Reset();
            UnderTheBox();
            TypeInto(view, c.Column, c.Typed);
            QWidget* field = Keys();
            LeaveUnderBox(editor, view, c.Leave, "FIXEDSCHEDULE");
            EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.Told});
            EXPECT_TRUE(TBasicEditor::IsLiving(&editor) && editor.IsEditing()) << "nothing saved";
            EXPECT_EQ(view->Grid->Col(), Column(view, c.Column));
            EXPECT_TRUE(field->isVisible());
            EXPECT_TRUE(HasKeys(field));
            auto* line = qobject_cast<QLineEdit*>(field);
            if (!line) line = field->findChild<QLineEdit*>();
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(line->text().toStdString(), c.Typed);
            EXPECT_EQ(Shown(view), shown);

            Press(c.Close);
            EXPECT_FALSE(view->m_Edit->isVisible() || view->m_SelDate->isVisible());
            EXPECT_TRUE(HasKeys(view->Grid));
            EXPECT_EQ(view->Grid->Col(), Column(view, c.Column));
            EXPECT_EQ(Shown(view), shown);
            EXPECT_EQ(runner.Boxes().size(), 1u) << "told once";
        }
        runner.Reset();
        // Escape over a list: it closes, the editor stays.
        ClickCell(view, "RESTTYPE");
        ASSERT_TRUE(HasKeys(view->m_Combo));
        Press(Qt::Key_Escape);
        EXPECT_FALSE(view->m_Combo->isVisible());
        EXPECT_TRUE(TBasicEditor::IsLiving(&editor) && editor.IsEditing());
        // Escape over what was typed in a text or a date: the cell keeps its value.
        for (const auto& [column, typed] : {std::pair{"DESCRIPTION", "nada"}, std::pair{"ENDWORK", "30/06/2027"}}) {
            TypeInto(view, column, typed);
            Press(Qt::Key_Escape);
            EXPECT_FALSE(view->m_Edit->isVisible() || view->m_SelDate->isVisible()) << column;
            EXPECT_EQ(Shown(view), shown) << column;
        }
        QTest::mouseClick(editor.But_Grabar, Qt::LeftButton);
        EXPECT_EQ(MessagesMgr->PopMessages(), "");
    });
    EXPECT_EQ(runner.Boxes().size(), 0u);
    EXPECT_EQ(Stored(), shown);
}

// "Grabar" on an employee left as it was stored until a cell was typed into: typing marks the
// editor changed, and "Grabar" takes what the open editor holds (a contract cell's text or date,
// a row of the property grid), saved and read back; a value refused is told once, aloud, nothing
// saved, its editor open with it and the keyboard, and the value typed then is saved.
TEST_F(GridCellsTest, GrabarTakesWhatIsTypedIntoAnUnchangedEmployee) {
    ASSERT_NO_FATAL_FAILURE(StoredEmployee());
    struct TCase {
        const char* Column; // of the contract row; null: the row Key of the property grid
        const char* Key;
        const char* Typed;
        std::string Told;
        const char* Then; // typed after the refusal
    };
    const TCase cases[] = {
        {"DESCRIPTION", nullptr, "turno B", "", nullptr},
        {"ENDWORK", nullptr, "30/11/2027", "", nullptr},
        {nullptr, "FULLNAME", "Ana Gil Sanz", "", nullptr},
        {"SCHEDULE", nullptr, "H9999", "«Horario preferente» no es un código de la lista de Horarios: H9999", "HL-V"},
    };
    // E1's name as the database holds it.
    const auto name = [this] {
        Reconnect();
        auto* worker = dynamic_cast<TWorker*>(WorkerMgrC->GetObjectS("E1", true));
        return worker ? worker->GetAsString(TAutomaticObject::GetProperty(bcEmpleado, "FULLNAME"), true)
                      : std::string("sin E1");
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Column ? c.Column : c.Key) + " " + c.Typed);
        runner.Reset();
        OnEmployee([&](TBasicObjectEdit& editor, TPlanifyRestView* view) {
            ASSERT_FALSE(editor.Act_Grabar->Enabled) << "nothing changed yet";
            if (c.Column) {
                TypeInto(view, c.Column, c.Typed);
            } else {
                const int row = editor.Properties()->RowOf(TAutomaticObject::GetProperty(bcEmpleado, c.Key));
                Click(editor.eMainGrid, 1, row);
                ASSERT_TRUE(HasKeys(editor.Properties()->EditBox()));
                editor.Properties()->EditBox()->selectAll();
                QTest::keyClicks(Keys(), c.Typed);
            }
            EXPECT_TRUE(editor.Act_Grabar->Enabled) << "typing is a change";
            QWidget* field = Keys();
            if (!c.Told.empty()) runner.Box(IDOK);
            QTest::mouseClick(editor.But_Grabar, Qt::LeftButton);
            if (c.Told.empty()) {
                EXPECT_EQ(MessagesMgr->PopMessages(), "");
                EXPECT_FALSE(TBasicEditor::IsLiving(&editor)) << "saved and closed";
                return;
            }
            EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.Told});
            ASSERT_TRUE(TBasicEditor::IsLiving(&editor) && editor.IsEditing()) << "nothing saved";
            EXPECT_TRUE(field->isVisible() && HasKeys(field));
            EXPECT_EQ(view->m_Edit->text().toStdString(), c.Typed);
            view->m_Edit->selectAll();
            QTest::keyClicks(Keys(), c.Then);
            QTest::mouseClick(editor.But_Grabar, Qt::LeftButton);
            EXPECT_EQ(MessagesMgr->PopMessages(), "");
            EXPECT_FALSE(TBasicEditor::IsLiving(&editor)) << "saved and closed";
        });
        EXPECT_EQ(runner.Boxes().size(), c.Told.empty() ? 0u : 1u);
        if (c.Column) EXPECT_EQ(Stored().at(c.Column), c.Then ? c.Then : c.Typed);
        else EXPECT_EQ(name(), c.Typed);
    }
    const std::map<std::string, std::string> stored = Stored();
    EXPECT_EQ(stored.at("DESCRIPTION"), "turno B");
    EXPECT_EQ(stored.at("DAYSWORK"), "334");
}

// Typed and not left, then the editor closed with its window's close button or "Cerrar" and
// "Sí" to its question: the cell being typed is taken first, as "Grabar" takes it, in every
// editor with a grid of rows (an employee's contract row, a code, a text and a date; his own row;
// a weekly schedule's days; a post's start of its tasks; a holidays calendar's row); saved and read
// back from the database.
TEST_F(GridCellsTest, ClosingWithYesTakesTheCellBeingTyped) {
    ASSERT_NO_FATAL_FAILURE(StoredEmployee());
    struct TCase {
        TBasicClass Class;
        const char* Code;
        const char* Column; // of the contract row; null: the row Key of the editor's grid
        const char* Key;
        const char* Typed;
        TClose Close;
    };
    const TCase cases[] = {
        {bcEmpleado, "E1", "SCHEDULE", nullptr, "HL-V", TClose::Window},
        {bcEmpleado, "E1", "DESCRIPTION", nullptr, "turno B", TClose::Cerrar},
        {bcEmpleado, "E1", "ENDWORK", nullptr, "30/11/2027", TClose::Window},
        {bcEmpleado, "E1", "SCHEDULE", nullptr, "H0815", TClose::Cerrar},
        {bcEmpleado, "E1", nullptr, "FULLNAME", "Ana Gil Sanz", TClose::Window},
        {bcHorarios, "HL-V", nullptr, "COUNTDAYS", "14", TClose::Window},
        {bcPlaza, "P1", nullptr, "INITACTIVITY", "01/03/2027", TClose::Cerrar},
        {bcCalendario, "CAL_FEST_REG", nullptr, "DESCRIPTION", "Festivos regionales", TClose::Window},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Code) + " " + (c.Column ? c.Column : c.Key) + " " + c.Typed + " " +
                     Name(c.Close));
        runner.Reset();
        OnStored(c.Class, c.Code, [&](TBasicObjectEdit& editor) {
            if (c.Column) {
                auto* view = editor.findChild<TPlanifyRestView*>();
                ASSERT_NE(view, nullptr);
                TypeInto(view, c.Column, c.Typed);
            } else {
                TypeIntoRow(editor, c.Key, c.Typed);
            }
            EXPECT_TRUE(editor.IsModified()) << "typing is a change";
            runner.Box(IDYES);
            CloseBy(editor, c.Close);
            EXPECT_FALSE(TBasicEditor::IsLiving(&editor)) << "saved and closed";
        });
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{kAskToSave});
        EXPECT_EQ(MessagesMgr->PopMessages(), "");
        EXPECT_EQ(c.Column ? Stored().at(c.Column) : StoredRow(c.Class, c.Code, c.Key), c.Typed);
    }
    // The days of the contract row followed its end.
    EXPECT_EQ(Stored().at("DAYSWORK"), "334");
}

// A value the cell refuses, typed and not left, then the editor closed with its window's close
// button or "Cerrar" and "Sí": the refusal is told once, aloud, after the question, and nothing
// is saved; the editor stays open on the cell with what was typed and the keyboard. Escape gives
// the cell its value back, and closed then with "No", the editor stores nothing, not even the
// change made before.
TEST_F(GridCellsTest, ARefusedCellKeepsTheClosingEditorOpenOnIt) {
    ASSERT_NO_FATAL_FAILURE(StoredEmployee());
    struct TCase {
        TBasicClass Class;
        const char* Code;
        const char* Changed; // a row of the editor's grid changed first
        const char* Column;  // of the contract row; null: the row Key of the editor's grid
        const char* Key;
        const char* Typed;
        TClose Close;
        std::string Told;
    };
    const std::string noSchedule = "«Horario preferente» no es un código de la lista de Horarios: ZZ";
    const TCase cases[] = {
        {bcEmpleado, "E1", "FULLNAME", "SCHEDULE", nullptr, "ZZ", TClose::Window, noSchedule},
        {bcEmpleado, "E1", "FULLNAME", "SCHEDULE", nullptr, "ZZ", TClose::Cerrar, noSchedule},
        {bcEmpleado, "E1", "FULLNAME", "INITWORKREST", nullptr, "31/02/2027", TClose::Cerrar,
         "\"31/02/2027\" no es una fecha: escríbala en «Inicio» como dd/mm/aaaa, o sólo el día del mes "
         "que se muestra."},
        {bcHorarios, "HL-V", "DESCRIPTION", nullptr, "COUNTDAYS", "99999", TClose::Window,
         "El valor de \"# días\" debe ser un número entero sin letras ni decimales, entre 1 y 32767."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Code) + " " + (c.Column ? c.Column : c.Key) + " " + c.Typed + " " +
                     Name(c.Close));
        const std::string before = StoredRow(c.Class, c.Code, c.Changed);
        const std::map<std::string, std::string> row = Stored();
        runner.Reset();
        OnStored(c.Class, c.Code, [&](TBasicObjectEdit& editor) {
            TypeIntoRow(editor, c.Changed, "cambiado");
            Press(Qt::Key_Return);
            ASSERT_TRUE(editor.IsModified());
            auto* view = editor.findChild<TPlanifyRestView*>();
            if (c.Column) {
                ASSERT_NE(view, nullptr);
                TypeInto(view, c.Column, c.Typed);
            } else {
                TypeIntoRow(editor, c.Key, c.Typed);
            }
            QWidget* field = Keys();
            ASSERT_NE(field, nullptr);
            runner.Box(IDYES);
            runner.Box(IDOK);
            CloseBy(editor, c.Close);
            EXPECT_EQ(BoxTexts(), (std::vector<std::string>{kAskToSave, c.Told}));
            ASSERT_TRUE(TBasicEditor::IsLiving(&editor)) << "nothing saved";
            EXPECT_TRUE(editor.IsEditing());
            EXPECT_EQ(editor.ModalResult(), mrNone);
            EXPECT_TRUE(field->isVisible() && HasKeys(field)) << "the cell in edit";
            auto* line = qobject_cast<QLineEdit*>(field);
            if (!line) line = field->findChild<QLineEdit*>();
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(line->text().toStdString(), c.Typed);
            if (view) {
                EXPECT_EQ(Shown(view), row);
            }

            Press(Qt::Key_Escape);
            EXPECT_FALSE(field->isVisible());
            runner.Box(IDNO);
            CloseBy(editor, c.Close);
            EXPECT_FALSE(TBasicEditor::IsLiving(&editor)) << "closed";
        });
        EXPECT_EQ(BoxTexts(), (std::vector<std::string>{kAskToSave, c.Told, kAskToSave}));
        EXPECT_EQ(MessagesMgr->PopMessages(), "");
        EXPECT_EQ(StoredRow(c.Class, c.Code, c.Changed), before);
        EXPECT_EQ(Stored(), row);
    }
}

// The weekly schedule's rows, in its editor as the schedules' list's "Editar" opens it: each row
// takes what is typed however it is left, Shift+Tab going to the row above; the hour's editor
// passed by changes nothing; a number too large for its row is refused once, aloud, the editor
// staying open on its row with it, and Escape gives the row its value back. Saved and read back.
TEST_F(GridCellsTest, AWeeklyScheduleRowKeepsWhatIsTypedHoweverItIsLeft) {
    TMasterBrowser* schedules = Browse("Act_Schedules");
    ASSERT_NE(schedules, nullptr);
    OnEditor([&](TBasicObjectEdit& editor) {
        editor.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
        ASSERT_TRUE(editor.IsEditing());
        TStringGrid* grid = editor.eMainGrid;
        TEditProperties* pages = editor.Properties();
        const auto row = [&](const char* key) { return pages->RowOf(TAutomaticObject::GetProperty(bcHorarios, key)); };
        const auto click = [grid](int at) { Click(grid, 1, at); };
        const int code = row("CODEX"), extName = row("EXTNAME"), description = row("DESCRIPTION"),
                  days = row("COUNTDAYS"), hour = row("INITHOUR");
        const std::string hours = Cell(editor, "INITHOUR"), count = Cell(editor, "COUNTDAYS");
        struct TCase {
            int Row;
            const char* Typed;
            TLeave Leave;
            int Then; // the row current then
        };
        const TCase cases[] = {
            {description, "uno", TLeave::Tab, description + 1},
            {description, "dos", TLeave::ShiftTab, extName},
            {description, "tres", TLeave::Click, code},
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(c.Typed) + " " + Name(c.Leave));
            click(c.Row);
            ASSERT_TRUE(HasKeys(pages->EditBox()));
            pages->EditBox()->selectAll();
            QTest::keyClicks(Keys(), c.Typed);
            if (c.Leave == TLeave::Click) click(c.Then);
            else Leave(editor, nullptr, c.Leave, "");
            EXPECT_EQ(Cell(editor, "DESCRIPTION"), c.Typed);
            EXPECT_EQ(grid->Row(), c.Then);
            EXPECT_TRUE(pages->EditBox()->isVisible() && HasKeys(pages->EditBox())) << "the next row's editor";
        }
        // The hour's editor passed by: by Tab, by a click.
        for (const TLeave leave : {TLeave::Tab, TLeave::Click}) {
            click(hour);
            ASSERT_TRUE(HasKeys(pages->Picker()));
            if (leave == TLeave::Tab) Press(Qt::Key_Tab);
            else click(description);
            EXPECT_EQ(Cell(editor, "INITHOUR"), hours) << Name(leave);
        }
        // Too large for its row, left by Tab: told once, kept to be mended; Escape.
        runner.Box(IDOK);
        click(days);
        pages->EditBox()->selectAll();
        QTest::keyClicks(Keys(), "99999");
        Press(Qt::Key_Tab);
        EXPECT_EQ(BoxTexts().size(), 1u);
        EXPECT_EQ(grid->Row(), days);
        EXPECT_TRUE(HasKeys(pages->EditBox()));
        EXPECT_EQ(pages->EditBox()->text().toStdString(), "99999");
        Press(Qt::Key_Escape);
        EXPECT_EQ(Cell(editor, "COUNTDAYS"), count);
        EXPECT_FALSE(pages->EditBox()->isVisible());
        // Typed, and "Grabar".
        click(description);
        pages->EditBox()->selectAll();
        QTest::keyClicks(Keys(), "cuatro");
        Leave(editor, nullptr, TLeave::Grabar, "");
        EXPECT_EQ(MessagesMgr->PopMessages(), "");
        EXPECT_FALSE(TBasicEditor::IsLiving(&editor)) << "saved and closed";
    });
    schedules->Act_Editar->Execute();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"El valor de \"# días\" debe ser un número entero sin letras ni "
                                                   "decimales, entre 1 y 32767."});
    Reconnect();
    const TBasicObject* stored = SeqScheduleMgrC->GetObjectS("HL-V", true);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetDescription(), "cuatro");
}

} // namespace

} // namespace test_gridcells
