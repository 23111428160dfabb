// Where the keyboard goes in the program as its entry wires it, connected to a new database: the
// window a command opens takes it (the search window of a list, the column choice of its line
// chart, the help) and Escape puts that window away; a modal window or box that closes gives it
// back to the window the user worked in, whatever window of the program the window manager offers
// it to (the log, which belongs to all of them); and the log standing beside a modal window is
// still read and scrolled there, to its last line.
#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include "Clientstart.h"
#include "Connectionmgrc.h"
#include "Fbasicobjectedit.h"
#include "Frmhelp.h"
#include "Frmlogs.h"
#include "Frmsearch.h"
#include "Fselectcols.h"
#include "Gridtable.h"
#include "Mainformtest.h"
#include "Messagesmgr.h"
#include "Tmasterbrowser.h"

namespace {

class KeysInProgramTest : public MainFormTest {
protected:
    void SetUp() override {
        MainFormTest::SetUp();
        InstallProgram();
        Open();
        Connect();
        ASSERT_TRUE(ConnectionMgrC && ConnectionMgrC->IsConnected()) << MessagesMgr->PopMessages();
        if (LogForm) {
            LogForm->Hide();
            LogForm->RichEdit1->clear();
        }
        MessagesMgr->PopMessages();
        Form->show();
        ASSERT_TRUE(Activate(Form));
    }
    void TearDown() override {
        SetDialogRunner(&Runner());
        EXPECT_EQ(runner.Pending(), 0u) << "pasos del guion sin usar";
        EXPECT_TRUE(runner.Failures().empty());
        RemoveProgramWiring();
        MainFormTest::TearDown();
    }

    static bool Activate(QWidget* window) {
        QApplication::setActiveWindow(window);
        window->activateWindow();
        return QTest::qWaitForWindowActive(window, 2000);
    }
    // The list a main window command opens, docked in the main window.
    TMasterBrowser* Browse(const char* action, TBasicClass cls) {
        return qobject_cast<TMasterBrowser*>(ControlMgrsC::Dockables()->ActiveForm(Form->Action(action), cls, 0));
    }
    template <class F>
    static F* Window() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = dynamic_cast<F*>(w); f && f->isVisible() && !f->IsFreeing()) return f;
        return nullptr;
    }
    // A key as the keyboard gives it: to the window that has it.
    static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        if (!QApplication::focusWidget() && !QApplication::activeWindow()) {
            ADD_FAILURE() << "no window has the keyboard";
            return;
        }
        QTest::keyClick(static_cast<QWidget*>(nullptr), key, modifiers);
        QApplication::processEvents();
    }
};

// What a window manager may do when the window with the keyboard goes: give it to a window of the
// program of its own choice, here the log, which belongs to every window of the program.
class TKeyboardToTheLog : public QObject {
public:
    TKeyboardToTheLog() { qApp->installEventFilter(this); }
    ~TKeyboardToTheLog() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Hide && window && window->isWindow() && window != LogForm &&
            window == QApplication::activeWindow() && LogForm && LogForm->isVisible())
            LogForm->activateWindow();
        return false;
    }
};

// Answers each message box shown, in order, with the button given; a modal window left open by a
// failed step is closed after a while, so that no test waits for ever.
class TBoxAnswers : public QObject {
public:
    explicit TBoxAnswers(std::deque<QMessageBox::StandardButton> answers) : m_Answers(std::move(answers)) {
        connect(&m_Timer, &QTimer::timeout, this, [this] { iAnswer(); });
        m_Timer.start(10);
    }
    std::vector<std::string> Texts;
    size_t Left() const { return m_Answers.size(); }

private:
    void iAnswer() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box && box->isVisible()) {
            Texts.push_back(FromQ(box->text()));
            QAbstractButton* button = m_Answers.empty() ? nullptr : box->button(m_Answers.front());
            if (!m_Answers.empty()) m_Answers.pop_front();
            if (button)
                button->click();
            else
                box->reject();
            return;
        }
        if (++m_Ticks > 1000)
            if (auto* form = qobject_cast<TForm*>(QApplication::activeModalWidget())) form->SetModalResult(mrCancel);
    }
    std::deque<QMessageBox::StandardButton> m_Answers;
    QTimer m_Timer;
    int m_Ticks = 0;
};

// Ctrl+F in a list opens its search window with the keyboard: what is typed is searched, and
// Escape closes it. The column choice of "Gráficas lineales" and the help window open with the
// keyboard too, and Escape closes each.
TEST_F(KeysInProgramTest, TheWindowsAListAndTheHelpOpenTakeTheKeyboardAndEscapeClosesThem) {
    TMasterBrowser* calendars = Browse("Act_Calendars", bcCalendario);
    ASSERT_NE(calendars, nullptr);
    TGridTable* table = calendars->iGetActiveTable();
    ASSERT_GE(table->GetNumFilasVisibles(), 3u);
    calendars->bMainGrid->SetRow(1);
    calendars->bMainGrid->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), calendars->bMainGrid);

    Press(Qt::Key_F, Qt::ControlModifier);
    TSearchDlg* search = Window<TSearchDlg>();
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([search] { return QApplication::focusWidget() == search->edTexto; }, 2000));
    const int code = table->GetIndiceCol("CODEX");
    ASSERT_GE(code, 0);
    search->CB_Columnas->setCurrentIndex(search->CB_Columnas->findData(code));
    QTest::keyClicks(static_cast<QWidget*>(nullptr), "CAL_NO");
    EXPECT_EQ(FromQ(search->edTexto->text()), "CAL_NO");
    EXPECT_EQ(table->GetDato(unsigned(table->GetFilaSeleccionada()), unsigned(code)), "CAL_NO_FEST");
    Press(Qt::Key_Escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Window<TSearchDlg>(), nullptr);

    // The column choice opens modally, as the interactive runner runs it: activated.
    bool keyboard = false;
    runner.Form([&keyboard](TForm& form) {
        auto* choice = dynamic_cast<TSelectCols*>(&form);
        ASSERT_NE(choice, nullptr) << form.ClassName();
        choice->activateWindow();
        keyboard = QTest::qWaitFor([choice] { return QApplication::focusWidget() == choice->CLB_ColumnasX; }, 2000);
        Press(Qt::Key_Escape);
    });
    calendars->Act_GraficaSecuencial->Execute();
    EXPECT_TRUE(keyboard);
    EXPECT_EQ(runner.Forms(), std::vector<std::string>{"TSelectCols"});

    ASSERT_TRUE(Activate(Form));
    Form->MenuItem("miIndice")->Click();
    THelpWindow* help = THelpWindow::Instance();
    ASSERT_TRUE(help->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([help] { return help->isAncestorOf(QApplication::focusWidget()); }, 2000));
    Press(Qt::Key_Escape);
    EXPECT_FALSE(help->isVisible());
}

// A new post saved without a category is refused, told in a box over its editor; the box gone,
// the editor keeps the keyboard, though the window manager offers it to the log shown beside: Alt+I
// does not print the log. Closed without saving ("No"), the editor gives the keyboard back to the
// main window.
TEST_F(KeysInProgramTest, AfterARefusedSaveTheKeyboardStaysWithTheEditorNotTheLog) {
    TMasterBrowser* posts = Browse("Act_Posts", bcPlaza);
    ASSERT_NE(posts, nullptr);
    // The log stands open with an earlier message; the user works in the main window.
    MessagesMgr->PushMessage("ERR - un aviso anterior");
    MessagesMgr->ShowMessages(true);
    QApplication::processEvents();
    ASSERT_TRUE(LogForm->isVisible());
    ASSERT_TRUE(Activate(Form));
    int printed = 0;
    QObject::connect(LogForm->tbPrint, &QToolButton::pressed, [&printed] { ++printed; });

    TKeyboardToTheLog windowManager;
    TBoxAnswers boxes({QMessageBox::Ok, QMessageBox::No});
    TInteractiveRunner interactive;
    SetDialogRunner(&interactive);
    bool stepRan = false, editorKeptIt = false;
    QTimer::singleShot(0, [&] {
        auto* editor = qobject_cast<TBasicObjectEdit*>(QApplication::activeModalWidget());
        if (!editor) return;
        stepRan = true;
        QApplication::processEvents();
        // A change, so that closing asks whether to save it.
        TEditProperties* pages = editor->Properties();
        editor->eMainGrid->SetRow(pages->RowOf(TAutomaticObject::GetProperty(bcPlaza, "DESCRIPTION")));
        pages->EditBox()->setText("Urgencias");
        QTest::keyClick(pages->EditBox(), Qt::Key_Return);
        editor->But_GrabarClick();
        QApplication::processEvents();
        editorKeptIt = QApplication::activeWindow() == editor;
        Press(Qt::Key_I, Qt::AltModifier);
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        editor->But_CerrarClick();
    });
    posts->Act_New->Execute();
    QApplication::processEvents();
    SetDialogRunner(&Runner());
    ASSERT_TRUE(stepRan);
    EXPECT_EQ(boxes.Texts, (std::vector<std::string>{"La profesión asociada no existe",
                                                     "Se han detectado cambios. ¿Quiere grabar los cambios?"}));
    EXPECT_EQ(boxes.Left(), 0u);
    EXPECT_TRUE(editorKeptIt);
    EXPECT_EQ(QApplication::activeWindow(), Form);
    Press(Qt::Key_I, Qt::AltModifier);
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    EXPECT_EQ(printed, 0);
    EXPECT_TRUE(LogForm->isVisible());
}

// Told while a modal window runs, the log stands beside it showing its last line, and it can be
// scrolled there (back, then to its last line again) while the modal window still runs; once that
// one is gone it belongs to no window again.
TEST_F(KeysInProgramTest, TheLogBesideAModalWindowScrollsToItsLastLine) {
    QDialog modal(Form);
    modal.setWindowModality(Qt::ApplicationModal);
    modal.resize(400, 300);
    modal.show();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeModalWidget(), &modal);
    for (int i = 1; i <= 120; ++i) MessagesMgr->PushMessage("ERR - línea " + std::to_string(i));
    MessagesMgr->ShowMessages(true);
    QApplication::processEvents();
    ASSERT_TRUE(LogForm->isVisible());
    EXPECT_FALSE(FrameOf(LogForm).intersects(FrameOf(&modal)));
    QScrollBar* bar = LogForm->RichEdit1->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum()) << "the last line in sight";
    EXPECT_EQ(LogForm->Lines().back(), "ERR - línea 120");

    // Clicks on the scroll bar, as the window system gives them (the modal window blocks the
    // windows it does not own): above its slider, then below it.
    const auto clickBar = [bar](int y) {
        QTest::mouseClick(LogForm->windowHandle(), Qt::LeftButton, {}, bar->mapTo(LogForm, QPoint(bar->width() / 2, y)));
        QApplication::processEvents();
    };
    const int arrow = bar->width();
    const int shown = bar->value();
    clickBar(arrow + 2);
    EXPECT_LT(bar->value(), shown) << "scrolled back";
    for (int i = 0; i < 200 && bar->value() < bar->maximum(); ++i) clickBar(bar->height() - arrow - 2);
    EXPECT_EQ(bar->value(), bar->maximum()) << "scrolled to its last line";
    EXPECT_EQ(QApplication::activeModalWidget(), &modal);

    modal.close();
    QApplication::processEvents();
    EXPECT_EQ(LogForm->windowHandle()->transientParent(), nullptr);
}

} // namespace
