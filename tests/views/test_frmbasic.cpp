#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "Frmbasic.h"
#include "Globalmgr.h"
#include "Guitest.h"
#include "Inifile.h"
#include "Menus.h"
#include "Messagepump.h"
#include "Messagesmgr.h"
#include "Translate.h"

namespace {

// A window as the system's windows are made: controls in the constructor, its settings loaded
// at the end of its initialisation and saved from its destroy chain.
class TSampleForm : public TBasicForm {
public:
    explicit TSampleForm(QWidget* owner = nullptr) : TBasicForm(owner) {
        SetCaption("Aceptar");
        setGeometry(10, 20, 300, 200);
        label = new QLabel("Aceptar", this);
        button = new QPushButton("Cancelar", this);
        button->move(0, 40);
        SetControlHint(button, "Cancelar|Cancelar la operación");
        action = new TAction(this);
        action->Caption = "Aceptar";
        menu = new TMainMenu(this);
        auto* item = new TMenuItem(this);
        item->Caption = "Cancelar";
        item->Hint = "Aceptar";
        menu->Items()->Add(item);
    }
    std::string seenByInit;
    std::string sectionAtInit;
    int* savedCount = nullptr;
    QLabel* label;
    QPushButton* button;
    TAction* action;
    TMainMenu* menu;

protected:
    void InitForm() override {
        TBasicForm::InitForm();
        seenByInit = FromQ(label->text());
        sectionAtInit = iGetConfigSection();
        iLoadFormConfig();
    }
    void DestroyForm() override {
        iSaveFormConfig();
        if (savedCount) ++*savedCount;
        TBasicForm::DestroyForm();
    }
};

class FrmBasicTest : public GuiTest {
protected:
    TIniFile Ini() { return TIniFile(GlobalMgr->GetConfigFile()); }
    void Remember(bool on) { Ini().WriteBool("TSampleForm", "RememberConfig", on); }
    void StorePlace(int left, int top, int w, int h) {
        TIniFile ini(GlobalMgr->GetConfigFile());
        ini.WriteInteger("TSampleForm", "WorkingArea_Left", left);
        ini.WriteInteger("TSampleForm", "WorkingArea_Top", top);
        ini.WriteInteger("TSampleForm", "WorkingArea_Right", w);
        ini.WriteInteger("TSampleForm", "WorkingArea_Bottom", h);
    }
    QRect Place(TForm* f) { return QRect(f->Left(), f->Top(), f->Width(), f->Height()); }
};

} // namespace

TEST_F(FrmBasicTest, WithoutRememberConfigTheDesignedPlaceStaysAndNothingIsWritten) {
    struct Case {
        const char* name;
        const char* section; // the section's text in the settings file
    };
    for (Case c : {Case{"no section", ""}, Case{"key missing", "[TSampleForm]\nOtra=1\n"},
                   Case{"false", "[TSampleForm]\nRememberConfig=0\nWorkingArea_Left=500\n"}}) {
        SCOPED_TRACE(c.name);
        std::ofstream(GlobalMgr->GetConfigFile()) << c.section;
        Ini().Reload();
        auto* form = TForm::Create<TSampleForm>();
        EXPECT_EQ(Place(form), QRect(10, 20, 300, 200));
        form->SetBounds(70, 80, 400, 300);
        form->Free();
        EXPECT_FALSE(Ini().ValueExists("TSampleForm", "WorkingArea_Top"));
    }
}

TEST_F(FrmBasicTest, RememberedPlaceRoundTrips) {
    Remember(true);
    auto* form = TForm::Create<TSampleForm>();
    form->SetBounds(40, 50, 320, 240);
    form->Free();
    EXPECT_EQ(Ini().ReadInteger("TSampleForm", "WorkingArea_Right", 0), 320); // the width
    auto* again = TForm::Create<TSampleForm>();
    EXPECT_EQ(Place(again), QRect(40, 50, 320, 240));
    again->Free();
}

TEST_F(FrmBasicTest, AStoredPlaceOffTheScreenComesBackAtZero) {
    Remember(true);
    struct Case {
        int left, top, wantLeft, wantTop;
    };
    // The screen is 1024 x 768: a value equal to its size is kept.
    for (Case c : {Case{-10, 30, 0, 30}, Case{1025, 30, 0, 30}, Case{1024, 30, 1024, 30}, Case{30, -1, 30, 0},
                   Case{30, 769, 30, 0}, Case{30, 768, 30, 768}}) {
        SCOPED_TRACE(testing::Message() << c.left << "," << c.top);
        StorePlace(c.left, c.top, 250, 150);
        auto* form = TForm::Create<TSampleForm>();
        EXPECT_EQ(Place(form), QRect(c.wantLeft, c.wantTop, 250, 150));
        form->Free();
    }
}

TEST_F(FrmBasicTest, ACentredWindowSavesItsPlaceButOpensCentred) {
    Remember(true);
    StorePlace(5, 6, 250, 150);
    struct TCentred : TSampleForm {
        TCentred() { SetPosition(poScreenCenter); }
        std::string iGetConfigSection() override { return "TSampleForm"; }
    };
    auto* form = TForm::Create<TCentred>();
    EXPECT_EQ(Place(form), QRect(10, 20, 300, 200));
    form->show();
    EXPECT_EQ(form->pos(), QPoint(1024 / 2 - 150, 768 / 2 - 100));
    form->Free();
    EXPECT_EQ(Ini().ReadInteger("TSampleForm", "WorkingArea_Left", 0), 1024 / 2 - 150);
}

TEST_F(FrmBasicTest, AWindowCentredOnItsOwnerOpensOverItUnlessItsPlaceWasRemembered) {
    struct TOverOwner : TSampleForm {
        explicit TOverOwner(QWidget* owner) : TSampleForm(owner) { SetPosition(poMainFormCenter); }
        std::string iGetConfigSection() override { return "TSampleForm"; }
    };
    QWidget main;
    main.setGeometry(100, 50, 800, 600);
    main.show();
    auto* form = TForm::Create<TOverOwner>(&main);
    form->show();
    // Its frame's centre on the owner's frame's centre (to the pixel that halving rounds).
    EXPECT_LE((FrameOf(form).center() - FrameOf(&main).center()).manhattanLength(), 2);
    form->Free();

    Remember(true);
    StorePlace(5, 6, 250, 150);
    form = TForm::Create<TOverOwner>(&main);
    form->show();
    EXPECT_EQ(form->pos(), QPoint(5, 6));
    form->Free();
}

TEST_F(FrmBasicTest, AWindowOpensWholeOnTheScreenWhateverPlaceItWasGiven) {
    ScopedScreen screen(1600, 1000);
    const QRect area(0, 0, 1600, 1000);
    struct TOverOwner : TSampleForm {
        explicit TOverOwner(QWidget* owner) : TSampleForm(owner) { SetPosition(poMainFormCenter); }
        std::string iGetConfigSection() override { return "TSampleForm"; }
    };
    struct Case {
        const char* name;
        QRect stored;
        bool moved; // into the screen's bottom-right corner
        bool shrunk;
    };
    // Remembered near the bottom-right corner, larger than what is left there: moved in, its size
    // kept. Larger than the screen: shrunk to it. Inside: as it was.
    for (Case c : {Case{"corner", QRect(1300, 665, 700, 600), true, false},
                   Case{"larger", QRect(1300, 665, 2000, 1200), true, true},
                   Case{"inside", QRect(40, 50, 320, 240), false, false}}) {
        SCOPED_TRACE(c.name);
        Remember(true);
        StorePlace(c.stored.left(), c.stored.top(), c.stored.width(), c.stored.height());
        auto* form = TForm::Create<TSampleForm>();
        form->show();
        const QRect frame = form->frameGeometry();
        EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        EXPECT_EQ(frame.bottomRight() == area.bottomRight(), c.moved);
        EXPECT_EQ(frame == area, c.shrunk);
        if (!c.shrunk) {
            EXPECT_EQ(form->size(), c.stored.size());
        }
        if (!c.moved) {
            EXPECT_EQ(form->pos(), c.stored.topLeft());
        }
        form->Free();
    }
    // Centred on an owner that lies in the corner: as far over it as the screen allows.
    Remember(false);
    QWidget main;
    main.setGeometry(1400, 900, 300, 200);
    main.show();
    auto* form = TForm::Create<TOverOwner>(&main);
    form->show();
    EXPECT_TRUE(area.contains(form->frameGeometry())) << form->frameGeometry().x() << "," << form->frameGeometry().y();
    EXPECT_EQ(form->frameGeometry().bottomRight(), area.bottomRight());
    form->Free();
}

// A window given no place (only a size) opens over the window in use, whole on the screen: its
// owner's window, else the active one, else the middle of the screen; never left at the corner
// where it was made (or where a window manager would drop it).
// A window moved beside another stands clear of it on the first side with room, inside the work
// area, narrowed to the room where none has room for it whole; else it covers the least of it.
TEST(Placement, AWindowStandsBesideAnotherWhereThereIsRoom) {
    const QRect area(0, 0, 1600, 1000);
    const QRect other(500, 300, 600, 400);
    struct TCase {
        QRect frame, expected;
    } cases[] = {
        {{0, 0, 300, 200}, {0, 0, 300, 200}},          // already clear: stays
        {{600, 350, 300, 200}, {1100, 350, 300, 200}}, // to its right
        {{1000, 350, 520, 200}, {1000, 700, 520, 200}}, // too wide for either side: below
        {{600, 650, 300, 300}, {1100, 650, 300, 300}},  // to its right, though lower down
        {{1250, 350, 300, 200}, {1250, 350, 300, 200}}, // clear of it already
        {{600, 100, 560, 850}, {1100, 100, 500, 850}},  // room only at its right, narrowed to it
        {{0, 0, 1600, 990}, {0, 505, 1600, 495}},      // room nowhere: below, halved, covering least
    };
    for (const TCase& c : cases) {
        const QRect placed = Beside(c.frame, other, area);
        EXPECT_EQ(placed, c.expected) << c.frame.x() << "," << c.frame.y() << " " << c.frame.width();
        EXPECT_TRUE(area.contains(placed));
    }
}

TEST_F(FrmBasicTest, AWindowPlacedByNoOneOpensOverTheWindowInUse) {
    ScopedScreen screen(1600, 1000);
    const QRect area(0, 0, 1600, 1000);
    struct TSized : TBasicForm {
        explicit TSized(QWidget* owner) : TBasicForm(owner) {
            resize(300, 200);
            SetWidth(320); // a size, no place
        }
    };
    QWidget main;
    main.setGeometry(1250, 800, 300, 150);
    main.show();
    QWidget other;
    other.setGeometry(100, 100, 400, 300);
    other.show();
    QApplication::setActiveWindow(&other);
    struct Case {
        const char* name;
        QWidget* owner;
        QWidget* over; // null: the screen's middle
    };
    for (Case c : {Case{"owner", &main, &main}, Case{"active", nullptr, &other}}) {
        SCOPED_TRACE(c.name);
        auto* form = TForm::Create<TSized>(c.owner);
        form->show();
        const QRect frame = FrameOf(form);
        EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y();
        EXPECT_TRUE(frame.intersects(FrameOf(c.over))) << frame.x() << "," << frame.y();
        form->Free();
    }
    other.hide();
    main.hide();
    auto* form = TForm::Create<TSized>(nullptr);
    form->show();
    EXPECT_LE((FrameOf(form).center() - area.center()).manhattanLength(), 2);
    form->Free();
}

// A window whose settings keep their place but hold none yet (the import window's settings are
// written before it is first closed) opens as a new one, over the window in use.
TEST_F(FrmBasicTest, SettingsThatRememberNoPlaceYetOpenTheWindowAsANewOne) {
    ScopedScreen screen(1600, 1000);
    Remember(true);
    QWidget main;
    main.setGeometry(1250, 800, 300, 150);
    main.show();
    struct TUnplaced : TSampleForm {
        explicit TUnplaced(QWidget* owner) : TSampleForm(owner) { setAttribute(Qt::WA_Moved, false); }
        std::string iGetConfigSection() override { return "TSampleForm"; }
    };
    auto* form = TForm::Create<TUnplaced>(&main);
    form->show();
    EXPECT_TRUE(FrameOf(form).intersects(FrameOf(&main))) << form->x() << "," << form->y();
    form->Free();
    main.hide();
}

TEST_F(FrmBasicTest, AnEmbeddedWindowNeverSavesItsPlace) {
    Remember(true);
    StorePlace(5, 6, 250, 150);
    QWidget host;
    host.resize(500, 400);
    host.show();
    auto* form = TForm::Create<TSampleForm>();
    form->bManualDock(&host);
    EXPECT_TRUE(form->IsDocked());
    EXPECT_EQ(form->parentWidget(), &host);
    EXPECT_EQ(form->geometry(), host.contentsRect()); // fills its host
    EXPECT_EQ(form->BorderStyle(), bsNone);
    host.resize(600, 450);
    EXPECT_EQ(form->geometry(), host.contentsRect());
    form->Free();
    EXPECT_EQ(Ini().ReadInteger("TSampleForm", "WorkingArea_Left", 0), 5);
}

TEST_F(FrmBasicTest, TheSectionIsTheRunTimeClassName) {
    auto* form = TForm::Create<TSampleForm>();
    EXPECT_EQ(form->sectionAtInit, "TSampleForm");
    form->Free();
}

// --- Status bar and progress ---------------------------------------------------------------

class StatusBarTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        bar = new TStatusBar(&window);
        bar->SetPanels({50, 50, 100});
        bar->setGeometry(0, 0, 400, 24);
        progress = new TProgressBar(bar);
        progress->hide();
        TBasicForm::m_StatusBar = bar;
        TBasicForm::m_Progress = progress;
        form = TForm::Create<TSampleForm>();
    }
    void TearDown() override {
        form->Free();
        TBasicForm::m_StatusBar = nullptr;
        TBasicForm::m_Progress = nullptr;
        Application->OnHint = nullptr;
        GuiTest::TearDown();
    }
    QWidget window;
    TStatusBar* bar;
    TProgressBar* progress;
    TSampleForm* form;
};

TEST_F(StatusBarTest, TextsStartWithABlankAndNeedTheirPanel) {
    form->show();
    form->iShowMessage("uno");
    form->iShowAuxMessage("dos");
    form->iShowStatus("tres");
    EXPECT_EQ(bar->PanelText(0), " uno");
    EXPECT_EQ(bar->PanelText(1), " dos");
    EXPECT_EQ(bar->PanelText(2), " tres");

    int beeps = Application->BeepCount();
    form->iShowWarning("cuidado");
    EXPECT_EQ(bar->PanelText(0), " cuidado");
    EXPECT_EQ(Application->BeepCount(), beeps + 1);

    bar->SetPanels({50, 50}); // too few panels change nothing
    form->iShowStatus("tres");
    bar->SetPanels({50});
    form->iShowAuxMessage("dos");
    EXPECT_EQ(bar->PanelText(1), "");
    EXPECT_EQ(bar->PanelCount(), 1);
}

namespace {
// The auxiliary and status panels as the bar shows them, without the leading blank.
using ShownPanelPair = std::pair<std::string, std::string>;
ShownPanelPair ShownPanels(const TStatusBar* bar) {
    auto text = [bar](int panel) {
        return bar->PanelText(panel).empty() ? "" : bar->PanelText(panel).substr(1);
    };
    return {text(1), text(2)};
}
} // namespace

TEST_F(StatusBarTest, ThePanelsAreThoseOfTheWindowInUse) {
    auto* gantt = form;                          // sets both panels
    auto* report = TForm::Create<TSampleForm>(); // sets the count only
    gantt->show();
    gantt->iShowAuxMessage("Datos: 01 dic 26 - 31 dic 26");
    gantt->iShowStatus("Filas: 3 / 3");
    // A window off screen keeps its count for later: the one on screen keeps the panels.
    report->iShowStatus("Filas: 2 / 3");
    EXPECT_EQ(ShownPanels(bar), (ShownPanelPair{"Datos: 01 dic 26 - 31 dic 26", "Filas: 3 / 3"}));
    // On screen, it shows its own count and nothing of the other's dates.
    report->show();
    EXPECT_EQ(ShownPanels(bar), (ShownPanelPair{"", "Filas: 2 / 3"}));
    // The window off screen again counts anew, unseen; the panels go back to the one on screen.
    gantt->hide();
    gantt->iShowStatus("Filas: 0 / 0");
    EXPECT_EQ(ShownPanels(bar), (ShownPanelPair{"", "Filas: 2 / 3"}));
    gantt->show();
    EXPECT_EQ(ShownPanels(bar), (ShownPanelPair{"Datos: 01 dic 26 - 31 dic 26", "Filas: 0 / 0"}));
    gantt->hide();
    EXPECT_EQ(ShownPanels(bar), (ShownPanelPair{"", "Filas: 2 / 3"}));
    // No window in use: nothing.
    report->Free();
    EXPECT_EQ(ShownPanels(bar), (ShownPanelPair{"", ""}));
}

TEST_F(StatusBarTest, AWindowInsideAnotherSharesThePanelsItsHostSets) {
    auto* browser = form;
    browser->show();
    browser->iShowStatus("Filas: 3 / 3");
    // The schedule grid of the browser's viewer tells the hours under the mouse.
    auto* viewer = TForm::Create<TSampleForm>(browser);
    viewer->setParent(browser);
    viewer->show();
    viewer->iShowAuxMessage("Lunes: 08:00 - 15:00");
    EXPECT_EQ(ShownPanels(bar), (ShownPanelPair{"Lunes: 08:00 - 15:00", "Filas: 3 / 3"}));
    // The browser hidden (another page in front) takes both along.
    browser->hide();
    EXPECT_EQ(ShownPanels(bar), (ShownPanelPair{"", ""}));
}

TEST_F(StatusBarTest, TheHintShowsItsLongPart) {
    Application->OnHint = [this](QObject* sender) { form->ShowHint(sender); };
    Application->SetHint("corto|largo");
    EXPECT_EQ(bar->PanelText(0), " largo");
    Application->SetHint("entero");
    EXPECT_EQ(bar->PanelText(0), " entero");
    // The mouse entering a control passes its hint on.
    form->show();
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(form->button, &enter);
    EXPECT_EQ(bar->PanelText(0), " Cancelar la operación");
    EXPECT_EQ(form->button->toolTip(), "Cancelar");
}

TEST_F(StatusBarTest, TheProgressBarLiesOverTheSecondPanel) {
    form->iActivaProgressBar();
    EXPECT_EQ(progress->geometry(), QRect(53, 3, 47, bar->height() - 4));
    EXPECT_TRUE(progress->isVisibleTo(bar));
    EXPECT_EQ(progress->Position(), 0);
    EXPECT_EQ(Screen->Cursor(), crAppStart);
    form->iNotificaProgreso(40);
    EXPECT_EQ(progress->Position(), 40);
    form->iDesactivaProgressBar();
    EXPECT_FALSE(progress->isVisibleTo(bar));
    EXPECT_EQ(progress->Position(), 0);
    EXPECT_EQ(Screen->Cursor(), crDefault);
}

TEST_F(StatusBarTest, WithoutABarOrWithTooFewPanelsOnlyTheCursorChanges) {
    bar->SetPanels({50});
    form->iActivaProgressBar();
    EXPECT_FALSE(progress->isVisibleTo(bar));
    EXPECT_EQ(Screen->Cursor(), crAppStart);

    delete bar; // the class-wide pointers clear themselves
    EXPECT_EQ(TBasicForm::m_StatusBar, nullptr);
    EXPECT_EQ(TBasicForm::m_Progress, nullptr);
    form->iShowMessage("nadie");
    form->iShowWarning("nadie");
    form->iActivaProgressBar();
    form->iNotificaProgreso(10);
    form->iDesactivaProgressBar();
    EXPECT_EQ(Screen->Cursor(), crDefault);
}

TEST_F(StatusBarTest, AWindowReleasedDuringAProgressReportDiesAfterIt) {
    int saved = 0;
    auto* other = TForm::Create<TSampleForm>();
    other->savedCount = &saved;
    QPointer<TForm> alive(other);
    static TForm* toRelease = nullptr;
    toRelease = other;
    SetProcessMessagesHook([] {
        if (toRelease) toRelease->Release();
        toRelease = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    form->iNotificaProgreso(10);
    SetProcessMessagesHook(nullptr);
    EXPECT_TRUE(alive);
    EXPECT_EQ(saved, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive);
    EXPECT_EQ(saved, 1); // the destroy chain ran before
}

TEST_F(StatusBarTest, AWindowReleasedBeforeAReportAndReachedInItDiesAfterIt) {
    // Released before the report, its deletion reaches the event loop during the report (and
    // again during a second one): it waits each time, and dies once control is back.
    int saved = 0;
    auto* other = TForm::Create<TSampleForm>();
    other->savedCount = &saved;
    QPointer<TForm> alive(other);
    other->Release();
    other->Release(); // twice: still one deletion
    SetProcessMessagesHook([] { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); });
    for (int report = 0; report < 2; ++report) {
        form->iNotificaProgreso(10);
        EXPECT_TRUE(alive) << report;
        EXPECT_EQ(saved, 0) << report;
    }
    SetProcessMessagesHook(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive);
    EXPECT_EQ(saved, 1);
}

// --- Translation and failures ----------------------------------------------------------------

TEST_F(FrmBasicTest, TheDictionaryTranslatesEveryTextBeforeTheSubclassRuns) {
    std::ofstream(workDir.File("dict.txt")) << "Aceptar\tAccept\nCancelar\tCancel\n"
                                            << "Cancelar la operación\tCancel the operation\n";
    std::ofstream(workDir.File("loc.ini")) << "[Localization]\nDictionary=dict.txt\n"
                                           << "TransFormProp1=Caption\nTransFormProp2=Hint\n";
    bTransActivated = true;
    InitTRANS(workDir.File("loc.ini"));
    auto* form = TForm::Create<TSampleForm>();
    EXPECT_EQ(form->seenByInit, "Accept");
    EXPECT_EQ(form->Caption(), "Accept");
    EXPECT_EQ(form->button->text(), "Cancel");
    EXPECT_EQ(GetControlHint(form->button), "Cancelar|Cancelar la operación"); // whole hint unknown
    EXPECT_EQ(form->action->Caption, "Accept");
    EXPECT_EQ(form->menu->Items()->Items(0)->Caption, "Cancel");
    EXPECT_EQ(form->menu->Items()->Items(0)->Hint, "Accept");
    form->Free();
    EndTRANS();
    bTransActivated = false;
}

TEST_F(FrmBasicTest, AFailingHandlerIsReportedAndTheWindowStaysUsable) {
    static int shown = 0;
    shown = 0;
    TMessagesMgr::OnGetMessages = [](void*) { ++shown; };
    auto* form = TForm::Create<TSampleForm>();
    int clicks = 0;
    QObject::connect(form->button, &QPushButton::clicked, [&] {
        if (++clicks == 1) throw Exception("El disco está lleno");
    });
    form->show();
    QTest::mouseClick(form->button, Qt::LeftButton);
    EXPECT_EQ(MessagesMgr->PopMessages(), "EXP - El disco está lleno");
    EXPECT_EQ(shown, 1);
    QTest::mouseClick(form->button, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(MessagesMgr->PopMessages(), "");
    TMessagesMgr::OnGetMessages = nullptr;
    form->Free();
}
