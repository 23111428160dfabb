// Every command takes what is typed in the field being edited before it acts: an action (a tool
// bar button), a menu item or its action, a dialog's "Aceptar" clicked, by the mouse or by Enter.
// A date refused stops the command; a date, a spin box's digits or a grid cell's text typed is
// what the command sees. And a time field takes digits typed over its selected time.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "Forms.h"
#include "Grids.h"
#include "Guitest.h"
#include "Menus.h"
#include "Typeddate.h"
#include "Typedtime.h"

namespace test_typedcommands {

namespace {

// Cells edited in place.
class TEditedCells : public TStringGridCells {
public:
    using TStringGridCells::TStringGridCells;
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return TStringGridCells::flags(index) | Qt::ItemIsEditable;
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override {
        if (role != Qt::EditRole) return false;
        SetCell(index.column(), index.row() + 1, FromQ(value.toString()));
        emit dataChanged(index, index);
        return true;
    }
};

// A dialog with a date, a time without keyboard tracking, a grid whose cells are edited in place,
// its commands and its "Aceptar" and "Cancelar". Each command writes down the date it saw.
class TTypedForm : public TForm {
public:
    TTypedForm() {
        auto* layout = new QVBoxLayout(this);
        Date = new QDateEdit(QDate(2006, 3, 1), this);
        Date->setDisplayFormat("dd/MM/yyyy");
        TTypedDate::Attach(Date);
        Time = new QTimeEdit(QTime(10, 15), this);
        Time->setDisplayFormat("HH:mm");
        Time->setKeyboardTracking(false);
        Grid = new TStringGrid(this);
        Cells = new TEditedCells(Grid);
        Grid->SetGridModel(Cells);
        Grid->SetColCount(2);
        Grid->SetRowCount(2);
        Grid->SetOptions(Grid->Options() | goEditing);
        for (QWidget* w : std::initializer_list<QWidget*>{Date, Time, Grid})
            layout->addWidget(w);
        layout->addLayout(iMakeDialogButtons(Aceptar, Cancelar));
        connect(Aceptar, &QPushButton::clicked, this, [this] {
            Seen("Aceptar");
            SetModalResult(mrOk);
        });
        Action = new TAction(this);
        Action->OnExecute = [this](QObject*) { Seen("acción"); };
        Menu = new TPopupMenu(this);
        Item = new TMenuItem(Menu);
        Item->OnClick = [this](QObject*) { Seen("menú"); };
        Menu->Items()->Add(Item);
        ActionItem = new TMenuItem(Menu);
        ActionItem->Action = Action;
        Menu->Items()->Add(ActionItem);
    }
    void Seen(const std::string& command) {
        Runs.push_back(command + " " + FromQ(Date->date().toString("dd/MM/yyyy")));
    }

    QDateEdit* Date;
    QTimeEdit* Time;
    TStringGrid* Grid;
    TEditedCells* Cells;
    QPushButton* Aceptar = nullptr;
    QPushButton* Cancelar = nullptr;
    TAction* Action;
    TPopupMenu* Menu;
    TMenuItem* Item;
    TMenuItem* ActionItem;
    std::vector<std::string> Runs;
};

struct TCommand {
    const char* Name;
    std::function<void(TTypedForm&)> Run;
};

const std::vector<TCommand>& Commands() {
    static const std::vector<TCommand> commands = {
        {"acción", [](TTypedForm& f) { f.Action->Execute(); }},
        {"menú", [](TTypedForm& f) { f.Item->Click(); }},
        {"acción", [](TTypedForm& f) { f.ActionItem->Click(); }},
        {"Aceptar", [](TTypedForm& f) { f.Aceptar->click(); }},
        {"Aceptar", [](TTypedForm& f) { QTest::mouseClick(f.Aceptar, Qt::LeftButton); }},
        {"Aceptar", [](TTypedForm& f) { QTest::keyClick(&f, Qt::Key_Return); }},
    };
    return commands;
}

class TypedCommandsTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        form = TForm::Create<TTypedForm>();
        form->show();
        form->activateWindow();
        form->Date->setFocus();
    }
    void TearDown() override {
        form->Free();
        GuiTest::TearDown();
    }
    // Types into a field as a user does, over its whole text, without Enter.
    static void TypeInto(QAbstractSpinBox* field, const char* text) {
        field->selectAll();
        QTest::keyClicks(field, text);
    }
    std::vector<std::string> Boxes() const {
        std::vector<std::string> texts;
        for (const TBoxRequest& box : runner.Boxes())
            texts.push_back(box.Text);
        return texts;
    }

    TTypedForm* form = nullptr;
    const std::string notADate =
        "\"35/12\" no es una fecha: escríbala como dd/mm/aaaa, o sólo el día del mes que se muestra.";
};

} // namespace

// Each command takes the date typed, and runs with it; a date refused is told and the command
// does not run, the field showing the date it held.
TEST_F(TypedCommandsTest, EveryCommandTakesTheDateTypedOrStopsOnARefusal) {
    for (const TCommand& command : Commands()) {
        SCOPED_TRACE(command.Name);
        runner.Reset();
        form->Runs.clear();
        form->SetModalResult(mrNone);
        form->Date->setDate(QDate(2006, 3, 1));
        form->Date->setFocus();
        TypeInto(form->Date, "35/12");
        runner.Box(IDOK);
        command.Run(*form);
        EXPECT_EQ(Boxes(), std::vector<std::string>{notADate});
        EXPECT_EQ(form->Runs, std::vector<std::string>{});
        EXPECT_EQ(form->ModalResult(), mrNone);
        EXPECT_EQ(form->Date->date(), QDate(2006, 3, 1));

        form->Date->setFocus();
        TypeInto(form->Date, "14");
        command.Run(*form);
        EXPECT_EQ(form->Runs, std::vector<std::string>{std::string(command.Name) + " 14/03/2006"});
    }
}

// A date refused when its field was left waits for the next command, which tells it and stops.
TEST_F(TypedCommandsTest, ADateLeftTypedIsTakenByTheNextCommandEvenWithoutTheFocus) {
    TypeInto(form->Date, "35/12");
    form->Time->setFocus();
    runner.Box(IDOK);
    form->Action->Execute();
    EXPECT_EQ(Boxes(), std::vector<std::string>{notADate});
    EXPECT_EQ(form->Runs, std::vector<std::string>{});
}

// A click that takes its time, its press taking the focus from a date refused: the refusal is told
// once, and the release accepts nothing.
TEST_F(TypedCommandsTest, ASlowClickOnAceptarAfterARefusalAcceptsNothing) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    form->Date->setFocus();
    TypeInto(form->Date, "35/12");
    runner.Box(IDOK);
    QTest::mousePress(form->Aceptar, Qt::LeftButton);
    QApplication::processEvents();
    QTest::mouseRelease(form->Aceptar, Qt::LeftButton);
    EXPECT_EQ(Boxes(), std::vector<std::string>{notADate});
    EXPECT_EQ(form->Runs, std::vector<std::string>{});
    EXPECT_EQ(form->ModalResult(), mrNone);
}

// A way out takes nothing: it runs at once, and what was typed is not taken.
TEST_F(TypedCommandsTest, ACommandThatTakesNothingTypedRunsAtOnce) {
    form->Action->TakesTyped = false;
    TypeInto(form->Date, "35/12");
    form->Action->Execute();
    EXPECT_EQ(Boxes(), std::vector<std::string>{});
    EXPECT_EQ(form->Runs, std::vector<std::string>{"acción 01/03/2006"});
    form->Cancelar->click();
    EXPECT_EQ(form->ModalResult(), mrCancel);
    EXPECT_EQ(Boxes(), std::vector<std::string>{});
}

// The digits typed in a time field and the text typed in a grid's cell are what the command
// sees, though neither field was left.
TEST_F(TypedCommandsTest, ATimeAndACellTypedAreTakenBeforeTheCommand) {
    form->Time->setFocus();
    form->Time->setSelectedSection(QDateTimeEdit::HourSection);
    QTest::keyClicks(form->Time, "7");
    ASSERT_EQ(form->Time->time(), QTime(10, 15)) << "not taken yet";
    form->Action->Execute();
    EXPECT_EQ(form->Time->time(), QTime(7, 15));

    form->Grid->setFocus();
    form->Grid->SetCol(1);
    form->Grid->SetRow(1);
    form->Grid->edit(form->Grid->currentIndex());
    auto* cell = form->Grid->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(cell, nullptr) << "the cell's editor";
    ASSERT_EQ(form->focusWidget(), cell);
    QTest::keyClicks(cell, "Tarde");
    EXPECT_EQ(form->Cells->Cell(1, 1), "");
    form->Item->Click();
    EXPECT_EQ(form->Cells->Cell(1, 1), "Tarde");
    EXPECT_EQ(form->Runs.size(), 2u);
}

// Digits typed over the whole time selected start it afresh; over one section, they are Qt's.
TEST_F(TypedCommandsTest, DigitsTypedOverTheSelectedTimeReplaceIt) {
    TTypedTime::Attach(form->Time);
    form->Time->setKeyboardTracking(true);
    const struct {
        const char* Typed;
        QTime Taken;
    } cases[] = {{"0830", QTime(8, 30)}, {"8:30", QTime(8, 30)}, {"9", QTime(9, 0)}, {"1430", QTime(14, 30)}};
    form->Time->setFocus();
    for (const auto& c : cases) {
        form->Time->setTime(QTime(10, 15));
        TypeInto(form->Time, c.Typed);
        EXPECT_EQ(form->Time->time(), c.Taken) << c.Typed;
    }
    form->Time->setTime(QTime(10, 15));
    form->Time->setSelectedSection(QDateTimeEdit::HourSection);
    QTest::keyClicks(form->Time, "07");
    EXPECT_EQ(form->Time->time(), QTime(7, 15)) << "the minutes stay";
}

} // namespace test_typedcommands
