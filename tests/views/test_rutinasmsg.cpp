/*
 * Exercises the message-box helpers, the runners that carry out modal dialogs, and the cursor
 * guard. A request goes to whichever runner SetDialogRunner last installed: a scripted one, which
 * records the box and hands back a queued answer, or an interactive one, which opens real Qt
 * widgets. Answers are therefore queued before the call under test, and real modals are answered
 * from timers started before the call blocks. A test that installs a local runner puts Runner()
 * back before the local one goes out of scope.
 */
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include "Forms.h"
#include "Guitest.h"
#include "Rutinasmsg.h"
#include "Sysutils.h"
#include "Tcursorsmgr.h"

namespace {

class MsgTest : public GuiTest {};

// Runs `fn` with the interactive runner; `act` runs on the modal widget once it is up.
template <class T>
T Interactively(const std::function<T()>& fn, const std::function<void(QWidget*)>& act) {
    TInteractiveRunner interactive;
    SetDialogRunner(&interactive);
    // Has to be posted before fn(), which blocks in the modal's own event loop; the zero timer
    // then fires inside that loop, with the widget already up. If no modal is active, act is
    // skipped silently, so a caller that depends on it must check that it ran.
    QTimer::singleShot(0, [act] {
        QWidget* w = QApplication::activeModalWidget();
        if (w) act(w);
    });
    // Returns only once the modal has ended, so act must click, press or close something that ends
    // it.
    T result = fn();
    SetDialogRunner(&Runner());
    return result;
}

} // namespace

TEST_F(MsgTest, EachBoxHasItsTitleAndFlags) {
    // The flags are written as literal numbers, so a change in a constant or in what a helper adds
    // to the caller's flags shows up here.
    struct Case {
        std::function<void()> show;
        const char* title;
        unsigned flags;
    };
    std::vector<Case> cases = {
        {[] { Mensaje("texto", "Título"); }, "Título", 0x40040},
        {[] { ErrorMsg("texto"); }, "Error", 0x40010},
        {[] { StopMsg("texto"); }, "Atención", 0x40010},
        {[] { AtencionMsg("texto"); }, "Atención", 0x40030},
        {[] { AceptaMsg("texto"); }, "Confirmación", 0x40024},
        {[] { AceptaCancelaMsg("texto", MB_YESNOCANCEL); }, "Confirmación", 0x40023},
    };
    for (const Case& c : cases) {
        // One answer per box, queued first because the helper consumes it before returning. The
        // value does not matter here; only the recorded request is checked.
        runner.Box(IDOK);
        c.show();
    }
    // An ASSERT, since the loop below indexes Boxes() by case and would run past its end if a box
    // were missing.
    ASSERT_EQ(runner.Boxes().size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(runner.Boxes()[i].Title, cases[i].title);
        EXPECT_EQ(runner.Boxes()[i].Text, "texto");
        EXPECT_EQ(runner.Boxes()[i].Flags, cases[i].flags) << i;
    }
}

TEST_F(MsgTest, AnswersPassThrough) {
    // AceptaMsg reduces the answer to a bool, so IDNO and IDCANCEL both come back false, while
    // AceptaCancelaMsg returns the code itself. Each call uses up one queued answer, hence the two
    // Box calls per round.
    for (int answer : {IDYES, IDNO, IDCANCEL}) {
        runner.Box(answer);
        EXPECT_EQ(AceptaMsg("¿Seguro?"), answer == IDYES);
        runner.Box(answer);
        EXPECT_EQ(AceptaCancelaMsg("¿Guardar?", MB_YESNOCANCEL), answer);
    }
    EXPECT_EQ(BoxButtons(MB_YESNOCANCEL), (std::vector<int>{IDYES, IDNO, IDCANCEL}));
    EXPECT_EQ(BoxButtons(0), std::vector<int>{IDOK});
}

TEST_F(MsgTest, TheRealBoxShowsPlainTextAndItsButtons) {
    // Built but never run, so its properties can be read without blocking. The markup in the text
    // must survive as typed: under Qt's automatic format it would show as a bold x.
    std::unique_ptr<QMessageBox> mb(CreateMessageBox(TBoxRequest{"", "<b>x</b>", MB_ICONQUESTION | MB_YESNO}));
    EXPECT_EQ(mb->textFormat(), Qt::PlainText);
    EXPECT_EQ(mb->text(), "<b>x</b>");
    EXPECT_EQ(mb->windowTitle(), "");
    EXPECT_EQ(mb->icon(), QMessageBox::Question);
    EXPECT_EQ(mb->standardButtons(), QMessageBox::Yes | QMessageBox::No);

    // Escape gives Cancel when there is one, else OK or No; a button gives its code.
    struct Case {
        unsigned flags;
        int escape;
    };
    for (Case c : {Case{MB_OK, IDOK}, Case{MB_OKCANCEL, IDCANCEL}, Case{MB_YESNOCANCEL, IDCANCEL},
                   Case{MB_YESNO, IDNO}, Case{MB_RETRYCANCEL, IDCANCEL}}) {
        int got = Interactively<int>([&] { return AceptaCancelaMsg("<b>x</b>", int(c.flags)); },
                                     [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
        EXPECT_EQ(got, c.escape) << c.flags;
    }
    int yes = Interactively<int>([] { return AceptaCancelaMsg("x", MB_YESNOCANCEL); }, [](QWidget* w) {
        // Looked up by its standard role and not by position, because Qt orders a box's buttons
        // according to the platform.
        static_cast<QMessageBox*>(w)->button(QMessageBox::Yes)->click();
    });
    EXPECT_EQ(yes, IDYES);
    EXPECT_EQ(Interactively<int>([] { return AceptaCancelaMsg("x", 0); },
                                 [](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }),
              IDOK);
}

TEST_F(MsgTest, EveryBoxFitsASmallScreenAndItsButtonsCanBeReached) {
    // A short screen (as wide as the real one, by which Qt sizes a box's width).
    ScopedScreen screen(QGuiApplication::primaryScreen()->availableGeometry().width(), 400);
    std::string days;
    // The separator goes before each line except the first, so there is no empty line at the end
    // and the text has exactly 200 lines, the total checked further down.
    for (int day = 1; day <= 200; ++day)
        days += (day > 1 ? "\r\n" : "") + std::string("El día ") + std::to_string(day) +
                " 08:00 - 14:00 hay solape de horas";
    // What a box shows of the text: its lines and the lines it says it left out.
    struct TShown {
        int lines = 0, leftOut = 0;
    };
    // Splits the box's text and reads its closing notice, if there is one. For instance, 15 lines
    // followed by "… y 185 líneas más" give lines = 15 and leftOut = 185; the notice itself is
    // removed so that it is not counted as text.
    auto shownOf = [](const QString& text) {
        TShown shown;
        QStringList lines = text.split('\n');
        const QRegularExpressionMatch more = QRegularExpression("^… y (\\d+) líneas? más$").match(lines.back());
        if (more.hasMatch()) {
            shown.leftOut = more.captured(1).toInt();
            lines.removeLast();
        }
        shown.lines = int(lines.size());
        return shown;
    };
    // The helpers have different return types, so each is wrapped to return an int. The order
    // matters: the loop below picks out StopMsg by its index, 2.
    const std::vector<std::function<int(const std::string&)>> boxes = {
        [](const std::string& t) { Mensaje(t, "Título"); return 0; },
        [](const std::string& t) { ErrorMsg(t); return 0; },
        [](const std::string& t) { StopMsg(t); return 0; }, // a refusal's
        [](const std::string& t) { AtencionMsg(t); return 0; },
        [](const std::string& t) { return int(AceptaMsg(t)); },
        [](const std::string& t) { return AceptaCancelaMsg(t, MB_YESNOCANCEL); },
    };
    struct Case {
        const char* name;
        std::string text;
        bool cut;
        bool fills = true;        // cut where the screen ends, not far above it
        bool everyBox = true;     // else the refusal's box alone
    };
    std::string book;
    // 24,000 characters without a single line break, so the box can only be kept short by taking
    // wrapping into account, not by counting newlines.
    for (int word = 0; word < 3000; ++word) book += "palabra ";
    for (const Case& c : {Case{"200 lines", days, true}, Case{"three lines", "uno\r\ndos\r\ntres", false},
                          Case{"one line as long as a book", book, true, true, false},
                          Case{"one word as long as a book", std::string(20000, 'x'), true, false, false}}) {
        // When everyBox is false the bounds become 2 and 3, so just the StopMsg box runs.
        for (size_t i = c.everyBox ? 0 : 2; i < (c.everyBox ? boxes.size() : 3); ++i) {
            SCOPED_TRACE(testing::Message() << c.name << ", box " << i);
            // Guards against a silent pass: the checks live in a callback that is skipped when no
            // modal comes up, and an ASSERT inside it leaves only the callback.
            bool seen = false;
            Interactively<int>([&] { return boxes[i](c.text); }, [&](QWidget* w) {
                auto* box = qobject_cast<QMessageBox*>(w);
                ASSERT_NE(box, nullptr);
                seen = true;
                const QRect area = Screen->WorkArea(box);
                // The frame includes the title bar and borders, which must fit on the screen as
                // well as the contents.
                const QRect frame = box->frameGeometry();
                EXPECT_GE(frame.top(), area.top());
                EXPECT_LE(frame.bottom(), area.bottom()) << frame.height();
                EXPECT_GE(frame.left(), area.left());
                for (QAbstractButton* button : box->buttons()) {
                    EXPECT_TRUE(button->isVisible());
                    // Button positions are relative to their parent, so they are mapped to global
                    // coordinates to compare with the work area; the whole button must lie inside.
                    EXPECT_TRUE(area.contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())));
                }
                const TShown shown = shownOf(box->text());
                if (c.cut) {
                    if (c.fills) {
                        // Without this lower bound, a box cut down to a line or two would also
                        // pass the checks on fitting.
                        EXPECT_GT(frame.height(), area.height() / 2);
                    }
                    EXPECT_GT(shown.leftOut, 0);
                    // Only this text has a known line count. Shown and omitted lines must add up
                    // to it, so none is lost or counted twice.
                    if (c.text == days) {
                        EXPECT_EQ(shown.lines + shown.leftOut, 200);
                    }
                } else {
                    EXPECT_EQ(box->text(), ToQ(c.text));
                }
                box->buttons().front()->click();
            });
            EXPECT_TRUE(seen);
        }
    }
}

TEST_F(MsgTest, ABoxAfterAnotherBelongsToTheSameWindowThoughNoneIsActiveBetweenThem) {
    QWidget window;
    window.show();
    QApplication::setActiveWindow(&window);
    // Each box shown is noted with the window it belongs to, then answered.
    std::vector<QWidget*> owners;
    // A repeating timer, because two boxes are answered in turn; a tick that finds no modal
    // message box does nothing.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&owners] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            // The parent is noted before the click, which ends the box.
            owners.push_back(box->parentWidget());
            box->buttons().front()->click();
        }
    });
    answer.start(10);
    TInteractiveRunner interactive;
    SetDialogRunner(&interactive);
    // A question, then a refusal, the window system not having given the window back its
    // activation in between.
    AceptaMsg("¿Borrar?");
    // With no active window to ask Qt for, the second box can only get the right parent if the
    // first one's window was remembered.
    QApplication::setActiveWindow(nullptr);
    StopMsg("No se puede borrar");
    SetDialogRunner(&Runner());
    EXPECT_EQ(owners, (std::vector<QWidget*>{&window, &window}));
}

TEST_F(MsgTest, TheInteractiveRunnerRunsAFormUntilItHasAResult) {
    auto* form = TForm::Create<TForm>();
    auto* ok = new QPushButton("Aceptar", form);
    QObject::connect(ok, &QPushButton::clicked, form, [form] { form->SetModalResult(mrOk); });
    EXPECT_EQ(Interactively<int>([form] { return form->ShowModal(); }, [ok](QWidget*) { ok->click(); }), mrOk);
    EXPECT_FALSE(form->isVisible());
    // The same form is run again after ending with mrOk: closing it must give mrCancel, not the
    // earlier result.
    EXPECT_EQ(Interactively<int>([form] { return form->ShowModal(); }, [](QWidget* w) { w->close(); }), mrCancel);
    form->Free();
}

TEST_F(MsgTest, TheScriptedRunnerFailsOnWhatItDoesNotExpect) {
    TScriptedRunner local;
    std::vector<std::string> failures;
    // Collects the failures in a list so that this test can count them.
    local.OnFailure = [&](const std::string& m) { failures.push_back(m); };
    SetDialogRunner(&local);
    EXPECT_FALSE(AceptaMsg("¿Borrar?")); // answered as Escape would
    auto* form = TForm::Create<TForm>();
    form->SetCaption("Intervalo");
    EXPECT_EQ(form->ShowModal(), mrCancel);
    // A step of the wrong kind is reported but not used up. The box below finds this form step,
    // fails and gives IDCANCEL; the step stays queued and the first ShowModal after it takes it
    // without a failure.
    local.Form([](TForm&) {});
    EXPECT_EQ(AceptaCancelaMsg("¿Guardar?", MB_YESNOCANCEL), IDCANCEL);
    local.Box(IDOK);
    EXPECT_EQ(form->ShowModal(), mrCancel); // takes the step
    EXPECT_EQ(form->ShowModal(), mrCancel); // finds the answer of a box
    SetDialogRunner(&Runner());
    // Two requests with nothing queued, then a box that met a form step and a form that met a
    // box's answer.
    ASSERT_EQ(failures.size(), 4u);
    EXPECT_EQ(failures[0], "Cuadro de mensaje inesperado: \"Confirmación\" \"¿Borrar?\"");
    EXPECT_EQ(failures[1], "Formulario inesperado: TForm \"Intervalo\"");
    form->Free();
}

TEST_F(MsgTest, AFormLeftOpenByItsStepCountsAsClosed) {
    auto* form = TForm::Create<TForm>();
    bool wasVisible = false;
    // The step runs inside ShowModal while the form is visible, and may queue and consume further
    // answers itself. It sets no modal result, which is what makes ShowModal give mrCancel and
    // hide the form.
    runner.Form([&](TForm& f) {
        wasVisible = f.isVisible();
        runner.Box(IDYES); // a box the step itself opens
        EXPECT_TRUE(AceptaMsg("¿Seguro?"));
    });
    EXPECT_EQ(form->ShowModal(), mrCancel);
    EXPECT_TRUE(wasVisible);
    EXPECT_FALSE(form->isVisible());
    form->Free();
}

TEST_F(MsgTest, NestedCursorsRestoreInReverseAlsoOnAnException) {
    Screen->SetCursor(crCross);
    {
        TCursorsMgr outer(crHourGlass);
        EXPECT_EQ(Screen->Cursor(), crHourGlass);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            TCursorsMgr inner(crAppStart);
            EXPECT_EQ(Screen->Cursor(), crAppStart);
        }
        EXPECT_EQ(Screen->Cursor(), crHourGlass);
    }
    EXPECT_EQ(Screen->Cursor(), crCross);
    try {
        TCursorsMgr busy(crHandPoint);
        // Unwinding destroys the guard before the handler is entered, so the cross is already back
        // by the check below.
        throw Exception("falla");
    } catch (const Exception&) {
    }
    EXPECT_EQ(Screen->Cursor(), crCross);
    // The override cursor belongs to the whole application, so it is cleared here and not left on
    // for later tests.
    Screen->SetCursor(crDefault);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A modal box or form minimised all the same while it runs (the window manager's own command)
// comes back at once, so that the program is never left blocked with no window in sight.
TEST_F(MsgTest, AModalBoxOrFormMinimisedComesBackAtOnce) {
    auto* form = TForm::Create<TForm>();
    form->SetCaption("Configuración");
    auto* ok = new QPushButton("Aceptar", form);
    QObject::connect(ok, &QPushButton::clicked, form, [form] { form->SetModalResult(mrOk); });
    // Minimises the modal window, then answers it once it is back (with its first button).
    bool back = false;
    auto minimise = [&back](QWidget* modal) {
        modal->setWindowState(Qt::WindowMinimized);
        // Checked from a second zero timer, to give the event loop a turn in which the window can
        // be restored. The modal is captured by value because the outer callback has returned by
        // then.
        QTimer::singleShot(0, [&back, modal] {
            back = !modal->isMinimized() && modal->isVisible();
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box)
                box->buttons().front()->click();
            else
                modal->findChild<QPushButton*>()->click();
        });
    };
    EXPECT_EQ(Interactively<int>([] { return AceptaMsg("¿Seguir?") ? 1 : 0; }, minimise), 1);
    EXPECT_TRUE(back);
    // Reset, or the true left by the box would hide a form that never came back.
    back = false;
    EXPECT_EQ(Interactively<int>([form] { return form->ShowModal(); }, minimise), mrOk);
    EXPECT_TRUE(back);
    form->Free();
}
