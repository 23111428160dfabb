// A date field names itself in what it refuses as the user knows it: by the label its window shows
// for it (a form's row, or a label whose buddy it is, read without its shortcut mark and colon),
// or by the name its window gives it (a grid cell's editor, named after its row); a field its
// window labels nowhere is refused "aquí".
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include "Guitest.h"
#include "Typeddate.h"

namespace test_datefieldname {

namespace {

class DateFieldNameTest : public GuiTest {
protected:
    // A window holding a date field of 2027, days before 01/01/2027 refused, laid out by `place`.
    static std::unique_ptr<QWidget> Window(const std::function<void(QWidget&, QDateEdit*)>& place) {
        auto window = std::make_unique<QWidget>();
        auto* field = new QDateEdit(QDate(2027, 3, 1), window.get());
        field->setObjectName("field");
        field->setDisplayFormat("dd/MM/yyyy");
        field->setMinimumDate(QDate(2027, 1, 1));
        TTypedDate::Attach(field);
        place(*window, field);
        window->show();
        return window;
    }
    // What the field tells of the text typed into it and ended with Enter.
    std::string Refusal(QDateEdit* field, const char* typed) {
        runner.Reset();
        runner.Box(IDOK);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, typed);
        QTest::keyClick(field, Qt::Key_Return);
        return runner.Boxes().empty() ? std::string() : runner.Boxes().back().Text;
    }
};

} // namespace

TEST_F(DateFieldNameTest, ARefusalNamesTheFieldAsItsWindowLabelsIt) {
    const auto formRow = [](QWidget& w, QDateEdit* field) {
        auto* form = new QFormLayout(&w);
        form->addRow("Inicio plan", new QDateEdit(&w));
        form->addRow("Fin plan", field);
    };
    const auto nestedRow = [](QWidget& w, QDateEdit* field) {
        auto* layout = new QVBoxLayout(&w);
        auto* box = new QGroupBox("Datos contenidos en el plan", &w);
        auto* form = new QFormLayout(box);
        form->addRow("Fin plan", field);
        layout->addWidget(box);
    };
    const auto buddy = [](QWidget& w, QDateEdit* field) {
        auto* grid = new QGridLayout(&w);
        auto* other = new QLabel("Desde fecha", &w);
        auto* label = new QLabel("&Hasta fecha:", &w);
        label->setBuddy(field);
        grid->addWidget(other, 0, 0);
        grid->addWidget(label, 0, 1);
        grid->addWidget(field, 1, 1);
    };
    const auto named = [](QWidget& w, QDateEdit* field) {
        auto* form = new QFormLayout(&w);
        form->addRow("Fecha", field);
        TTypedDate::SetFieldName(field, " Inicio empleo ");
    };
    const auto unlabelled = [](QWidget& w, QDateEdit* field) {
        auto* layout = new QVBoxLayout(&w);
        layout->addWidget(new QLabel("Fin plan", &w));
        layout->addWidget(field);
    };
    const struct {
        const char* Name;
        std::function<void(QWidget&, QDateEdit*)> Place;
        const char* Where;
    } cases[] = {
        {"a form's row", formRow, "en «Fin plan»"},
        {"a form's row inside a frame", nestedRow, "en «Fin plan»"},
        {"a label whose buddy it is", buddy, "en «Hasta fecha»"},
        {"the name given over its label", named, "en «Inicio empleo»"},
        {"a label beside it, not its own", unlabelled, "aquí"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto window = Window(c.Place);
        auto* field = window->findChild<QDateEdit*>("field");
        EXPECT_EQ(Refusal(field, "30/12/2026"), std::string("La fecha 30/12/2026 no se admite ") + c.Where +
                                                    ": debe ser igual o posterior al 01/01/2027.");
        EXPECT_EQ(field->date(), QDate(2027, 3, 1));
    }
}

// A text that is no date is told to be written in the field named, or as it was where none is.
TEST_F(DateFieldNameTest, ATextThatIsNoDateIsToBeWrittenInTheFieldNamed) {
    const auto window = Window([](QWidget& w, QDateEdit* field) {
        auto* form = new QFormLayout(&w);
        form->addRow("Fin plan", field);
    });
    auto* field = window->findChild<QDateEdit*>("field");
    EXPECT_EQ(Refusal(field, "35/12"),
              "\"35/12\" no es una fecha: escríbala en «Fin plan» como dd/mm/aaaa, o "
              "sólo el día del mes que se muestra.");
    // A name given, then taken back: the label names it again.
    TTypedDate::SetFieldName(field, "Inicio");
    EXPECT_NE(Refusal(field, "35/12").find("en «Inicio»"), std::string::npos);
    TTypedDate::SetFieldName(field, "");
    EXPECT_NE(Refusal(field, "35/12").find("en «Fin plan»"), std::string::npos);
}

} // namespace test_datefieldname
