// The session and the server wait on real widgets: the server's message and the cancel question
// through the dialog runner, the screen cursor, the status bar, a guarded progress bar, a Qt
// timer, and the log-in dialog the connect command asks through the session's slot.
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "Comctrls.h"
#include "Connectionmgrc.h"
#include "Controls.h"
#include "Frmlogin.h"
#include "Guitest.h"
#include "Messagesmgr.h"
#include "Sessionuiqt.h"
#include "Underoperationc.h"

namespace {

// Fixture that lends its own status bar to the global MessagesMgr for the length of one test.
// Whatever a test hangs on global objects, the bar here and the sleep routine of the waits, is
// taken off again in TearDown, since both refer to things that die with the test.
class SessionWindowsTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        status.SetPanels({200, 150, 150});
        MessagesMgr->SetStatusBar(&status);
    }
    void TearDown() override {
        // Detached before the fixture's member is destroyed; the manager outlives it and would
        // keep a dangling pointer.
        MessagesMgr->SetStatusBar(nullptr);
        // A sleep routine set by a test captures that test's locals by reference, so it must not
        // stay in place for a later wait.
        TUnderOperationC::SetSleep(nullptr);
        GuiTest::TearDown();
    }
    TStatusBar status;
};

} // namespace

TEST_F(SessionWindowsTest, ServersMessageIsAPlainOkBoxWithItsTitle) {
    TConnectionMgrC session;
    ASSERT_TRUE(session.InitConnection());
    EXPECT_EQ(Screen->Cursor(), crDefault);
    std::stringstream reply(
        "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>"
        "<SOAP-ENV:AsynchronousServerMessage Title=\"Aviso del servidor\" "
        "Value=\"El plan &lt;b&gt;Mayo&lt;/b&gt; se ha recalculado\"/></SOAP-ENV:Body></SOAP-ENV:Envelope>"
        "<!--AsynchronousServerMessagePresent" +
        std::string(43, ' ') + "-->");
    // The box is modal and opens inside vAfterExecuteCall, so its answer has to be queued before
    // the call.
    runner.Box(IDOK);
    session.vAfterExecuteCall("MoveItems", reply);
    ASSERT_EQ(runner.Boxes().size(), 1u);
    const TBoxRequest& box = runner.Boxes()[0];
    EXPECT_EQ(box.Title, "Aviso del servidor");
    // The entities of the Value attribute are decoded once, and the resulting tags are expected as
    // plain characters, not as bold text.
    EXPECT_EQ(box.Text, "El plan <b>Mayo</b> se ha recalculado");
    EXPECT_EQ(BoxButtons(box.Flags), std::vector<int>{IDOK});
}

TEST_F(SessionWindowsTest, WaitCancelledByTheUserLeavesBarStatusAndCursorAsExpected) {
    TProgressBar bar;
    bar.setValue(30);
    Screen->SetCursor(crHandPoint);
    int pauses = 0;
    // Stands in for the pause between polls and plays the user. Pause 1 does nothing, pause 2 asks
    // to cancel and gets a No, pause 3 asks again and gets a Yes. No fourth pause may follow.
    TUnderOperationC::SetSleep([&](int) {
        if (++pauses == 2) {
            EXPECT_EQ(Screen->Cursor(), crAppStart);
            // The bar started at 30 and has advanced by one when the second pause comes.
            EXPECT_EQ(bar.value(), 31);
            TUnderOperationC::Active()->evCaptureCancel(nullptr); // a no
        } else if (pauses == 3) {
            TUnderOperationC::Active()->evCaptureCancel(nullptr); // a yes
            EXPECT_EQ(Screen->Cursor(), crAppStart);
            EXPECT_EQ(status.PanelText(0), " Cancelando la operación de cálculo...");
        }
    });
    // Answers are used in the order they were queued: No for the question at pause 2, Yes for the
    // one at pause 3.
    runner.Box(IDNO);
    runner.Box(IDYES);
    TUnderOperationC::Wait("Planificación", 4, GuardProgressBar(&bar), nullptr);

    EXPECT_EQ(pauses, 3);
    ASSERT_EQ(runner.Boxes().size(), 2u);
    for (const TBoxRequest& box : runner.Boxes()) {
        EXPECT_EQ(box.Title, "Confirmación");
        EXPECT_EQ(box.Text, "¿Quiere cancelar el curso de la operación?");
        EXPECT_EQ(BoxButtons(box.Flags), (std::vector<int>{IDYES, IDNO}));
    }
    // The bar ends at 0 and not at its earlier 30, while the cursor goes back to the hand it had
    // before the wait, not to the default.
    EXPECT_EQ(bar.value(), 0);
    EXPECT_EQ(status.PanelText(0), " Operación finalizada");
    EXPECT_EQ(Screen->Cursor(), crHandPoint);
}

TEST_F(SessionWindowsTest, ABarDestroyedFirstIsNeverTouched) {
    // No bar gives a null guard, so callers need not test for one first.
    EXPECT_EQ(GuardProgressBar(nullptr), nullptr);
    auto* bar = new TProgressBar();
    TUnderOperationC wait("");
    wait.SetParamsProgress(GuardProgressBar(bar));
    // The tick is called by hand, which keeps the event loop and its timing out of this test.
    wait.evOnTimer(nullptr);
    EXPECT_EQ(bar->value(), 1);
    // Deleted while the wait still holds its guard: the next tick has to notice that the bar is
    // gone. Losing it does not count as a cancellation.
    delete bar;
    wait.evOnTimer(nullptr);
    EXPECT_FALSE(wait.IsCancelled());
    // Its destructor puts a bar that is gone back to 0: nothing happens.
}

TEST_F(SessionWindowsTest, TimerTicksOnTheEventLoopUntilDeleted) {
    int ticks = 0;
    auto timer = SessionStartTimer(5, [&] { ++ticks; });
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, 2000));
    // The returned object owns the timer, so destroying it must stop the ticks. The 30 ms waited
    // next would hold about six intervals of 5 ms, enough for a surviving timer to show up in the
    // count.
    timer.reset();
    const int stopped = ticks;
    QTest::qWait(30);
    EXPECT_EQ(ticks, stopped);

    // What a tick lets out stays on this side of the event loop, as a message.
    bool thrown = false;
    timer = SessionStartTimer(5, [&] {
        thrown = true;
        throw std::runtime_error("sin memoria");
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return thrown; }, 2000));
    timer.reset();
    EXPECT_EQ(MessagesMgr->PopLastMessage(), "EXP - Excepción al esperar la respuesta del servidor: sin memoria");
}

TEST_F(SessionWindowsTest, WaitOnTheBarMovesItEveryPollInterval) {
    TProgressBar bar;
    auto wait = TUnderOperationC::Wait(GuardProgressBar(&bar));
    ASSERT_TRUE(wait->HasTimer());
    // Nothing here calls the tick: the bar moves only if the wait's own timer runs on the event
    // loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar.value() == 1; }, 5000));
    wait.reset();
    EXPECT_EQ(bar.value(), 0);
}

TEST_F(SessionWindowsTest, TheLogInDialogAsksAgainUntilThePairIsAcceptedOrTheUserCancels) {
    std::vector<std::pair<std::string, std::string>> tried;
    std::vector<int16_t> cursors;
    // The check answers with an empty string to accept the pair, or with the text to show the
    // user. It also records the cursor, to prove that it runs under the hourglass and not under
    // the dialog's arrow.
    const TLoginCheck check = [&](const std::string& user, const std::string& password) {
        tried.emplace_back(user, password);
        cursors.push_back(Screen->Cursor());
        return password == "Nueva.Clave-7" ? std::string() : std::string("El usuario de conexión es incorrecto");
    };
    // Runs while the dialog is modal inside SessionAskLogin, hence queued before that call.
    runner.Form([&](TForm& form) {
        auto* dialog = dynamic_cast<TLoginForm*>(&form);
        ASSERT_NE(dialog, nullptr) << form.ClassName();
        EXPECT_EQ(dialog->Caption(), "Conectarse");
        EXPECT_EQ(FromQ(dialog->edUserName->text()), "Administrador");
        EXPECT_EQ(dialog->edPassword->echoMode(), QLineEdit::Password);
        EXPECT_TRUE(dialog->edPassword->text().isEmpty());
        EXPECT_EQ(FromQ(dialog->lbNote->text()), "Dónde se recuerda");
        EXPECT_EQ(FromQ(dialog->butAceptar->text()), "Aceptar");
        EXPECT_EQ(FromQ(dialog->butCancelar->text()), "Cancelar");
        // Typed into with the arrow, though the command that asks runs under the hourglass.
        EXPECT_EQ(Screen->Cursor(), crDefault);
        dialog->edPassword->setText("Cambiar.Vardex");
        // The click runs the check and shows the refusal box before it returns, so the results can
        // be read on the next lines.
        dialog->butAceptar->click();
        // Refused: told in a box; the dialog stays with the name and an empty password.
        EXPECT_EQ(runner.Boxes().size(), 1u);
        EXPECT_EQ(dialog->ModalResult(), mrNone);
        EXPECT_EQ(FromQ(dialog->edUserName->text()), "Administrador");
        EXPECT_TRUE(dialog->edPassword->text().isEmpty());
        // The blanks around the name must be gone both in what the check receives and in the name
        // handed back: "admin2".
        dialog->edUserName->setText(" admin2 ");
        dialog->edPassword->setText("Nueva.Clave-7");
        dialog->butAceptar->click();
        EXPECT_EQ(dialog->ModalResult(), mrOk);
    });
    runner.Box(IDOK);
    Screen->SetCursor(crHourGlass);
    std::string user = "Administrador";
    EXPECT_TRUE(SessionAskLogin(user, "Dónde se recuerda", check));
    EXPECT_EQ(user, "admin2");
    EXPECT_EQ(tried, (std::vector<std::pair<std::string, std::string>>{{"Administrador", "Cambiar.Vardex"},
                                                                        {"admin2", "Nueva.Clave-7"}}));
    EXPECT_EQ(cursors, (std::vector<int16_t>{crHourGlass, crHourGlass}));
    ASSERT_EQ(runner.Boxes().size(), 1u);
    EXPECT_EQ(runner.Boxes()[0].Text, "El usuario de conexión es incorrecto");
    // The mask 0xF0 keeps just the icon bits of the message box flags, leaving out the buttons.
    EXPECT_EQ(runner.Boxes()[0].Flags & 0xF0, MB_ICONSTOP);
    EXPECT_EQ(Screen->Cursor(), crHourGlass);

    // Cancelled: nothing is checked and the name stays as it was.
    runner.Form([](TForm& form) {
        auto& dialog = dynamic_cast<TLoginForm&>(form);
        dialog.edPassword->setText("sin probar");
        dialog.butCancelar->click();
    });
    std::string kept = "Administrador";
    EXPECT_FALSE(SessionAskLogin(kept, "", check));
    EXPECT_EQ(kept, "Administrador");
    // Still the two attempts of the first dialog, so cancelling did not run the check.
    EXPECT_EQ(tried.size(), 2u);
    // Screen is shared by the tests, and others expect to start from the default cursor.
    Screen->SetCursor(crDefault);
}
