// The picture tool's layout check: what it must fail and what it must let pass.
#include <gtest/gtest.h>

#include <functional>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "Forms.h"
#include "Guitest.h"
#include "Layoutcheck.h"

namespace {

class LayoutCheckTest : public GuiTest {};

// The first fault, or "" when there is none.
std::string FirstFault(const std::function<void(TForm&)>& build) {
    // The form has no owner, so the Free below releases it, and with it the controls that build
    // made as its children.
    auto* form = TForm::Create<TForm>(nullptr);
    form->resize(300, 200);
    build(*form);
    form->show();
    // Events still queued after show have to run before LayoutFaults reads the geometry, or it
    // would judge sizes that are not final.
    QCoreApplication::processEvents();
    std::vector<std::string> faults = LayoutFaults(form);
    form->Free();
    // Later faults are dropped, so a case with two faults can match only the one that LayoutFaults
    // lists first.
    return faults.empty() ? std::string() : faults.front();
}

// Puts a control at a fixed rectangle with no layout, so that it keeps a size too small for its
// text. The form, as its parent, deletes it; the pointer is for cases that go on to hide or change
// it.
template <class W>
W* Place(TForm& form, const QString& text, QRect at) {
    auto* w = new W(&form);
    w->setText(text);
    w->setGeometry(at);
    return w;
}

} // namespace

TEST_F(LayoutCheckTest, ClippedTextsAndControlsOutsideTheWindowFail) {
    struct Case {
        const char* what;
        std::function<void(TForm&)> build;
        const char* fault; // a part of the first fault; "" for none
    };
    // The sizes are set against the 300 by 200 form of FirstFault. The button partly outside spans
    // x from 250 to 350, past 300, while its bottom, 170 + 30 = 200, just reaches the edge.
    const std::vector<Case> cases{
        {"laid out by a layout",
         [](TForm& f) {
             auto* box = new QVBoxLayout(&f);
             box->addWidget(new QLabel("Nombre del empleado", &f));
             box->addWidget(new QCheckBox("Recordar la posición", &f));
             box->addWidget(new QRadioButton("Turno de noche", &f));
             box->addWidget(new QPushButton("Aceptar", &f));
         },
         ""},
        {"clipped label", [](TForm& f) { Place<QLabel>(f, "Nombre del empleado", {10, 10, 40, 20}); },
         "QLabel \"Nombre del empleado\": texto cortado"},
        {"low push button", [](TForm& f) { Place<QPushButton>(f, "Aceptar", {10, 10, 120, 8}); }, "texto cortado"},
        {"narrow check box", [](TForm& f) { Place<QCheckBox>(f, "Recordar la posición", {10, 10, 50, 24}); },
         "texto cortado"},
        {"narrow radio button", [](TForm& f) { Place<QRadioButton>(f, "Turno de noche", {10, 10, 40, 24}); },
         "texto cortado"},
        {"partly outside", [](TForm& f) { Place<QPushButton>(f, "Aceptar", {250, 170, 100, 30}); },
         "fuera de la ventana"},
        {"hidden and clipped", [](TForm& f) { Place<QLabel>(f, "Nombre del empleado", {10, 10, 40, 20})->hide(); },
         ""},
        {"wrapped label tall enough",
         [](TForm& f) {
             auto* l = Place<QLabel>(f, "Un texto largo que ocupa varias líneas en la ventana", {10, 10, 120, 10});
             l->setWordWrap(true);
             // heightForWidth gives a height only once word wrap is on, so the order matters; the
             // label then grows from 10 pixels to what its wrapped lines need at a width of 120.
             l->setFixedHeight(l->heightForWidth(120));
         },
         ""},
        {"wrapped label too low",
         [](TForm& f) {
             auto* l = Place<QLabel>(f, "Un texto largo que ocupa varias líneas en la ventana", {10, 10, 120, 16});
             l->setWordWrap(true);
         },
         "texto cortado"},
        {"low edit box", [](TForm& f) { Place<QLineEdit>(f, "E0042", {10, 10, 120, 8}); },
         "QLineEdit: texto cortado"},
        {"low combo box",
         [](TForm& f) {
             auto* c = new QComboBox(&f);
             c->addItem("Empleado");
             c->setGeometry(10, 10, 120, 9);
         },
         "QComboBox: texto cortado"},
        {"low spin box",
         [](TForm& f) { (new QSpinBox(&f))->setGeometry(10, 10, 60, 9); }, "QSpinBox: texto cortado"},
        {"edit and spin boxes laid out",
         [](TForm& f) {
             auto* box = new QVBoxLayout(&f);
             box->addWidget(new QLineEdit("E0042", &f));
             box->addWidget(new QSpinBox(&f));
             box->addWidget(new QComboBox(&f));
         },
         ""},
        {"a glyph on a small tool button", [](TForm& f) { Place<QToolButton>(f, "✔", {10, 10, 21, 19}); },
         ""},
        {"a word on a small tool button",
         [](TForm& f) { Place<QToolButton>(f, "Aceptar", {10, 10, 20, 19}); }, "texto cortado"},
        {"scrolled content beyond the window",
         [](TForm& f) {
             auto* area = new QScrollArea(&f);
             area->setGeometry(0, 0, 300, 200);
             // The content needs no parent, since setWidget hands it to the area. The button at
             // 800, 800 lies far outside the window but can be scrolled to, so it must not count
             // as a fault.
             auto* content = new QWidget;
             content->resize(900, 900);
             (new QPushButton("Aceptar", content))->setGeometry(800, 800, 90, 30);
             area->setWidget(content);
         },
         ""},
    };
    for (const Case& c : cases) {
        const std::string fault = FirstFault(c.build);
        // An empty fault asks for no fault at all; as a search text it would be found in any
        // string and prove nothing.
        if (*c.fault == 0)
            EXPECT_EQ(fault, "") << c.what;
        else
            EXPECT_NE(fault.find(c.fault), std::string::npos) << c.what << ": " << fault;
    }
}

// A window opens wide enough for its title bar to show its title whole (the check fails a window
// that does not); a fixed dialog stays fixed at its new width; no window grows past the screen.
TEST_F(LayoutCheckTest, AWindowHoldsItsTitle) {
    const QString title = "Configuración del control de presencia: intervalo y tolerancia";
    QWidget plain;
    plain.setWindowTitle(title);
    // Too narrow for the title. A plain QWidget stays this narrow, which shows that the check can
    // fail before the forms below are expected to pass it.
    plain.resize(200, 100);
    plain.show();
    QCoreApplication::processEvents();
    const std::vector<std::string> faults = LayoutFaults(&plain);
    ASSERT_FALSE(faults.empty());
    EXPECT_NE(faults.front().find("cortado"), std::string::npos) << faults.front();

    for (bool fixed : {false, true}) {
        auto* form = TForm::Create<TForm>(nullptr);
        form->SetCaption(FromQ(title));
        form->resize(200, 100);
        // This sets minimum and maximum to 200 alike, so the form has to raise both to widen;
        // finding them equal afterwards shows that it is still fixed.
        if (fixed) form->setFixedSize(200, 100);
        form->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(LayoutFaults(form), std::vector<std::string>{}) << fixed;
        EXPECT_GE(form->width(), TitleBarWidth(title, form));
        if (fixed) {
            EXPECT_EQ(form->minimumWidth(), form->maximumWidth());
        }
        form->Free();
    }
    auto* huge = TForm::Create<TForm>(nullptr);
    // 400 wide letters ask for more than the screen has, so here the screen's width must win over
    // the title.
    huge->SetCaption(std::string(400, 'W'));
    huge->show();
    QCoreApplication::processEvents();
    EXPECT_LE(huge->width(), Screen->Width());
    huge->Free();
}
