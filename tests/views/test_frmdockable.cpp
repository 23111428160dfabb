#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QApplication>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include "Dockmouse.h"
#include "Frmdockable.h"
#include "Guitest.h"
#include "Menumouse.h"

namespace {

std::string Captions(const std::vector<TMenuItem*>& items) {
    std::string out;
    for (TMenuItem* i : items) out += (out.empty() ? "" : ",") + i->Caption;
    return out;
}

// A docked window with its own menu (one top-level item of group 10), a title and a client panel,
// laid out one above the other.
class TSampleDockable : public TDockable {
public:
    explicit TSampleDockable(const std::string& name) {
        SetCaption(name);
        m_Menu = new TMainMenu(this);
        AddItem(m_Menu->Items(), name, 10);
        m_TitleControl = title = new QLabel("sin título", this);
        m_ClientPanel = panel = new QWidget(this);
        panel->hide();
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(title);
        layout->addWidget(panel, 1);
    }
    QLabel* title;
    QWidget* panel;
    void DropMenu() { m_Menu = nullptr; }
    TMainMenu* OwnMenu() const { return m_Menu; }
    using TDockable::iMenuChanged;
};

// Back in the event loop: the deletions asked for are carried out.
void BackInTheEventLoop() {
    for (int pass = 0; pass < 3; ++pass) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

class DockableTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        mainMenu = new TMainMenu(&window);
        AddItem(mainMenu->Items(), "Archivo", 0);
        AddItem(mainMenu->Items(), "Ver", 10);
        AddItem(mainMenu->Items(), "Ayuda", 20);
        TDockable::m_MainMenu = mainMenu;
        pages = new TPageControl(&window);
        window.show();
    }
    void TearDown() override {
        TDockable::m_MainMenu = nullptr;
        GuiTest::TearDown();
    }
    std::string Shown() const { return Captions(mainMenu->DisplayedItems()); }
    TSampleDockable* Make(const std::string& name) {
        auto* w = TForm::Create<TSampleDockable>(name);
        w->CaptureDockEv([this](QObject* c) { docked.push_back(c); },
                         [this](QObject* c) {
                             auto* d = qobject_cast<TDockable*>(c);
                             undocked.push_back(d ? d->Caption() + (d->IsDestroying() ? "+" : "") : "?");
                         });
        return w;
    }

    QWidget window;
    TMainMenu* mainMenu;
    TPageControl* pages;
    std::vector<QObject*> docked;
    std::vector<std::string> undocked;
};

} // namespace

TEST_F(DockableTest, MergingReplacesTheSameGroupAndUnmergingRestores) {
    TMainMenu other;
    AddItem(other.Items(), "Plan", 10);
    AddItem(other.Items(), "Gantt", 15);
    AddItem(other.Items(), "Inicio", 0);
    mainMenu->Merge(&other);
    EXPECT_EQ(Shown(), "Inicio,Plan,Gantt,Ayuda");
    mainMenu->Unmerge(&other);
    EXPECT_EQ(Shown(), "Archivo,Ver,Ayuda");
}

TEST_F(DockableTest, DockingIntoThePageControlMergesAndShowHideFollow) {
    auto* w = Make("Empleados");
    w->MyManualDock(pages);
    EXPECT_EQ(pages->PageCount(), 1);
    EXPECT_EQ(pages->tabText(0), "Empleados");
    EXPECT_EQ(w->DockSite(), pages);
    EXPECT_EQ(w->DragKind(), dkDock);
    EXPECT_EQ(Shown(), "Archivo,Empleados,Ayuda");
    EXPECT_EQ(docked, std::vector<QObject*>{w});
    w->Hide();
    EXPECT_EQ(Shown(), "Archivo,Ver,Ayuda");
    EXPECT_FALSE(pages->isTabVisible(0));
    w->Show();
    EXPECT_EQ(Shown(), "Archivo,Empleados,Ayuda");
    EXPECT_TRUE(pages->isTabVisible(0));

    // Docking again changes nothing, not even the visibility.
    w->Hide();
    w->MyManualDock(pages, true);
    EXPECT_FALSE(pages->isTabVisible(0));
    EXPECT_EQ(pages->PageCount(), 1);
    w->Free();
    EXPECT_EQ(pages->PageCount(), 0);
}

TEST_F(DockableTest, APanelThatIsNoDockSiteEmbedsAndMergesAtOnce) {
    auto* panel = new TPanel(&window);
    panel->resize(300, 200);
    panel->show();
    auto* w = Make("Unidades");
    w->MyManualDock(panel);
    EXPECT_EQ(w->parentWidget(), panel);
    EXPECT_EQ(w->geometry(), panel->contentsRect());
    EXPECT_EQ(w->BorderStyle(), bsNone);
    EXPECT_EQ(Shown(), "Archivo,Unidades,Ayuda");
    EXPECT_TRUE(docked.empty()); // no site event
    w->Free();
    EXPECT_EQ(Shown(), "Archivo,Ver,Ayuda");
    EXPECT_EQ(undocked, std::vector<std::string>{"Unidades+"});
}

TEST_F(DockableTest, WithoutOwnMenuOrMainMenuTheMainMenuIsUntouched) {
    auto* w = Make("Sin menú");
    w->DropMenu();
    w->MyManualDock(pages);
    w->Hide();
    w->Show();
    EXPECT_EQ(Shown(), "Archivo,Ver,Ayuda");
    w->Free();

    TDockable::m_MainMenu = nullptr;
    auto* v = Make("Sin principal");
    v->MyManualDock(pages);
    EXPECT_EQ(mainMenu->Merged(), nullptr);
    v->Free();
}

TEST_F(DockableTest, ShowModalLeavesTheWindowDraggable) {
    auto* w = Make("Modal");
    w->SetDragKind(dkDock);
    runner.Form([](TForm& f) {
        EXPECT_EQ(f.DragKind(), dkDrag);
        f.SetModalResult(mrOk);
    });
    EXPECT_EQ(w->ShowModal(), mrOk);
    w->Free();
}

TEST_F(DockableTest, SetActiveControlFillsTheClientPanel) {
    auto* w = Make("Cliente");
    auto* grid = new QWidget;
    w->SetActiveControl(grid, "");
    EXPECT_EQ(grid->parentWidget(), w->panel);
    EXPECT_EQ(w->title->text(), "sin título");
    EXPECT_TRUE(w->panel->isVisibleTo(w));
    w->SetActiveControl(new QWidget, "Turnos");
    EXPECT_EQ(w->title->text(), " Turnos");
    w->Free();
}

TEST_F(DockableTest, MenuItemsAreCopiedWithAllLevelsAndSettings) {
    auto* w = Make("Copias");
    TImageList images;
    QPixmap red(8, 8), blue(8, 8);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    images.Add(red);
    TMainMenu source;
    TAction action;
    TMenuItem* file = AddItem(source.Items(), "Fichero", 3);
    TMenuItem* open = AddItem(file, "Abrir");
    open->Visible = false;
    open->Enabled = false;
    open->Default = true;
    open->Hint = "Abrir|Abre un fichero";
    open->Tag = 7;
    open->RadioItem = true;
    open->GroupIndex = 4;
    open->Checked = true;
    open->Action = &action;
    int clicks = 0;
    open->OnClick = [&](QObject*) { ++clicks; };
    open->ShortCut = (Qt::CTRL | Qt::Key_O).toCombined();
    open->ImageIndex = 0;
    TMenuItem* recent = AddItem(file, "Recientes");
    AddItem(recent, "uno.xml");
    recent->Bitmap = blue;

    TMainMenu target;
    w->AddMenuItems(nullptr, source.Items());
    w->AddMenuItems(target.Items(), nullptr);
    EXPECT_EQ(target.Items()->Count(), 0);
    w->AddMenuItems(target.Items(), source.Items());
    ASSERT_EQ(target.Items()->Count(), 1);
    TMenuItem* copy = target.Items()->Items(0)->Items(0);
    EXPECT_EQ(copy->Caption, "Abrir");
    EXPECT_FALSE(copy->Visible);
    EXPECT_FALSE(copy->Enabled);
    EXPECT_TRUE(copy->Default);
    EXPECT_EQ(copy->Hint, "Abrir|Abre un fichero");
    EXPECT_EQ(copy->Tag, 7);
    EXPECT_TRUE(copy->RadioItem);
    EXPECT_EQ(copy->GroupIndex, 4);
    EXPECT_TRUE(copy->Checked);
    EXPECT_EQ(copy->Action, &action);
    EXPECT_EQ(copy->ShortCut, open->ShortCut);
    EXPECT_EQ(copy->Bitmap.toImage(), QPixmap().toImage()); // no image list yet: the source's bitmap
    copy->OnClick(copy);
    EXPECT_EQ(clicks, 1);
    TMenuItem* level3 = target.Items()->Items(0)->Items(1)->Items(0);
    EXPECT_EQ(level3->Caption, "uno.xml");
    EXPECT_EQ(target.Items()->Items(0)->Items(1)->Bitmap.toImage(), blue.toImage());

    // With an image list the image comes from it; InsertItems places the copies in order.
    struct TWithImages : TSampleDockable {
        using TSampleDockable::TSampleDockable;
        void SetImages(TImageList* l) { m_ImageList = l; }
    };
    auto* v = TForm::Create<TWithImages>("Imágenes");
    v->SetImages(&images);
    TMenuItem into;
    AddItem(&into, "a");
    AddItem(&into, "z");
    v->InsertItems(1, &into, nullptr);
    EXPECT_EQ(into.Count(), 2);
    v->InsertItems(1, &into, file);
    ASSERT_EQ(into.Count(), 4);
    EXPECT_EQ(into.Items(1)->Caption, "Abrir");
    EXPECT_EQ(into.Items(2)->Caption, "Recientes");
    EXPECT_EQ(into.Items(2)->Count(), 1);
    EXPECT_EQ(into.Items(3)->Caption, "z");
    EXPECT_EQ(into.Items(1)->Bitmap.toImage(), red.toImage());
    v->Free();
    w->Free();
}

// The page control's events act on the window that docks or leaves, whichever was docked last.
TEST_F(DockableTest, TheWindowThatLeavesTakesItsMenuAndSiteWithIt) {
    auto* a = Make("A");
    auto* b = Make("B");
    a->MyManualDock(pages);
    b->MyManualDock(pages);
    EXPECT_EQ(Shown(), "Archivo,B,Ayuda");

    pages->ClosePage(0); // A leaves
    EXPECT_EQ(a->DockSite(), nullptr);
    EXPECT_EQ(b->DockSite(), pages);
    EXPECT_EQ(Shown(), "Archivo,B,Ayuda");
    EXPECT_EQ(undocked, std::vector<std::string>{"A"});
    EXPECT_FALSE(a->isVisible()); // closed: hidden, floating

    a->MyManualDock(pages); // A docks again, last
    a->Show();
    EXPECT_EQ(Shown(), "Archivo,A,Ayuda");
    pages->DragOffPage(pages->indexOf(a), QPoint(300, 200));
    EXPECT_EQ(a->DockSite(), nullptr);
    EXPECT_EQ(Shown(), "Archivo,Ver,Ayuda");
    EXPECT_EQ(a->parentWidget(), nullptr);
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(a->pos(), QPoint(300, 200));
    a->Free();

    b->Show();
    EXPECT_EQ(Shown(), "Archivo,B,Ayuda");
    pages->ClosePage(0);
    EXPECT_EQ(Shown(), "Archivo,Ver,Ayuda");
    EXPECT_EQ(undocked, (std::vector<std::string>{"A", "A", "A+", "B"}));
    b->Free();
}

// A window whose close can be refused is asked before it leaves its page: refused, it stays docked
// where it was, shown with its menu; agreed, it leaves and closes, asked once.
TEST_F(DockableTest, APageAsksItsWindowBeforeItLeaves) {
    struct TAsking : TSampleDockable {
        TAsking(bool agrees, int* asked) : TSampleDockable("Q"), agrees(agrees), asked(asked) {
            OnClose = [this](QObject*, TCloseAction& action) { action = MayClose() ? caFree : caNone; };
        }
        bool CloseQuery() override {
            ++*asked;
            return agrees;
        }
        bool agrees;
        int* asked;
    };
    for (const bool agrees : {false, true}) {
        SCOPED_TRACE(agrees ? "agreed" : "refused");
        int asked = 0;
        QPointer<TAsking> asking = TForm::Create<TAsking>(agrees, &asked);
        asking->MyManualDock(pages);
        TSampleDockable* other = Make("B");
        other->MyManualDock(pages);
        pages->setCurrentWidget(asking);
        asking->Show();
        ASSERT_EQ(Shown(), "Archivo,Q,Ayuda");
        undocked.clear();

        pages->ClosePage(pages->indexOf(asking));
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(asked, 1);
        if (agrees) {
            EXPECT_TRUE(asking.isNull());
            EXPECT_EQ(pages->count(), 1);
        } else {
            ASSERT_FALSE(asking.isNull());
            EXPECT_EQ(pages->indexOf(asking), 0);
            EXPECT_EQ(pages->currentWidget(), asking);
            EXPECT_EQ(asking->DockSite(), pages);
            EXPECT_TRUE(asking->isVisible());
            EXPECT_EQ(Shown(), "Archivo,Q,Ayuda");
            EXPECT_TRUE(undocked.empty());
            asking->Free();
        }
        other->Free();
    }
}

TEST_F(DockableTest, AfterTheLastDockedWindowDiesTheSiteStillServesTheOthers) {
    auto* a = Make("A");
    auto* b = Make("B");
    a->MyManualDock(pages);
    b->MyManualDock(pages);
    b->Free(); // unmerges before dying
    EXPECT_EQ(Shown(), "Archivo,Ver,Ayuda");
    EXPECT_EQ(undocked, std::vector<std::string>{"B+"});
    a->Show();
    EXPECT_EQ(Shown(), "Archivo,A,Ayuda");
    pages->ClosePage(0);
    EXPECT_EQ(Shown(), "Archivo,Ver,Ayuda");
    EXPECT_EQ(undocked, (std::vector<std::string>{"B+", "A"}));
    a->Free();
}

TEST_F(DockableTest, DestroyingThePageControlFreesItsWindows) {
    int freed = 0;
    struct TCounted : TSampleDockable {
        TCounted(int* n) : TSampleDockable("C"), count(n) {}
        int* count;
        void DestroyForm() override {
            ++*count;
            TSampleDockable::DestroyForm();
        }
    };
    TForm::Create<TCounted>(&freed)->MyManualDock(pages);
    TForm::Create<TCounted>(&freed)->MyManualDock(pages);
    delete pages;
    EXPECT_EQ(freed, 2);
    EXPECT_EQ(Shown(), "Archivo,Ver,Ayuda");
}

// A window shown on its own shows its menu in a bar of its own at the top of its layout: the same
// entries, in the same state, running the same commands as when its menu is merged. Docked, the
// bar goes and the merged menu takes over; let go as a window of its own, it has its bar back.
TEST_F(DockableTest, AWindowOnItsOwnShowsItsMenuInABarOfItsOwnUntilItIsDocked) {
    auto* w = Make("Lista");
    TMenuItem* top = w->OwnMenu()->Items()->Items(0);
    int filtered = 0;
    AddItem(top, "Filtrar")->OnClick = [&](QObject*) { ++filtered; };
    TMenuItem* erase = AddItem(top, "Borrar");
    erase->Enabled = false;
    AddItem(top, "Líneas")->Checked = true;
    w->resize(300, 200);
    w->Show();
    QApplication::processEvents();
    QPointer<QMenuBar> bar = w->OwnMenuBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(w->layout()->menuBar(), bar.data());
    EXPECT_EQ(bar->width(), w->width());
    EXPECT_LE(bar->geometry().bottom(), w->title->geometry().top());
    EXPECT_EQ(BarTitles(bar), "Lista");
    EXPECT_EQ(Shown(), "Archivo,Ver,Ayuda"); // the main window's menu stays its own

    QMenu* menu = OpenMenu(bar, "Lista");
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(EntryOf(menu, "Borrar")->isEnabled());
    EXPECT_TRUE(EntryOf(menu, "Líneas")->isChecked());
    ClickEntry(menu, "Filtrar");
    EXPECT_EQ(filtered, 1);

    // The entries follow the window's state.
    erase->Enabled = true;
    w->iMenuChanged();
    menu = OpenMenu(bar, "Lista");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(EntryOf(menu, "Borrar")->isEnabled());
    menu->close();

    w->MyManualDock(pages);
    EXPECT_EQ(w->OwnMenuBar(), nullptr);
    EXPECT_EQ(Shown(), "Archivo,Lista,Ayuda");
    BackInTheEventLoop();
    EXPECT_TRUE(bar.isNull());

    pages->DragOffPage(pages->indexOf(w), QPoint(200, 150));
    EXPECT_EQ(Shown(), "Archivo,Ver,Ayuda");
    ASSERT_NE(w->OwnMenuBar(), nullptr);
    EXPECT_TRUE(w->OwnMenuBar()->isVisible());
    EXPECT_EQ(BarTitles(w->OwnMenuBar()), "Lista");
    w->Free();
}

// Dragged off its page, a window floats with its own bar; dragged by its title or by the free part of
// its bar and let go over the page control (its tab row, its pages), it is a page again as when it
// was docked: the bar gone, its menu merged, the site's dock event told, its page the one shown.
// Let go elsewhere, it stays where it was moved; a window that never left a site is not taken in.
TEST_F(DockableTest, AWindowDraggedOffItsPageGoesBackWhenDraggedOntoThePages) {
    window.resize(600, 400);
    pages->setGeometry(0, 0, 600, 400);
    auto* a = Make("A");
    auto* b = Make("B");
    a->MyManualDock(pages);
    b->MyManualDock(pages);
    a->Show();
    ASSERT_EQ(Shown(), "Archivo,A,Ayuda");
    const QPoint below = window.mapToGlobal(QPoint(100, 500));

    const struct {
        const char* Name;
        std::function<QWidget*()> Handle;
        std::function<QPoint(QWidget*)> Grip;
        std::function<QPoint()> Drop;
    } rounds[] = {
        {"title onto the tab row", [a] { return a->title; }, [](QWidget* h) { return h->rect().center(); },
         [this] { return MiddleOf(pages->tabBar()); }},
        {"bar onto the pages", [a]() -> QWidget* { return a->OwnMenuBar(); },
         [](QWidget* h) { return QPoint(h->width() - 4, h->height() / 2); },
         [this] { return pages->mapToGlobal(QPoint(300, 300)); }},
    };
    for (const auto& round : rounds) {
        SCOPED_TRACE(round.Name);
        docked.clear();
        DragTabOff(pages, a, below);
        ASSERT_TRUE(a->isWindow());
        ASSERT_TRUE(a->isVisible());
        ASSERT_NE(a->OwnMenuBar(), nullptr);
        EXPECT_EQ(pages->PageCount(), 1);
        EXPECT_EQ(Shown(), "Archivo,Ver,Ayuda");
        QWidget* handle = round.Handle();
        const QPoint grip = round.Grip(handle);
        if (auto* bar = qobject_cast<QMenuBar*>(handle)) {
            ASSERT_EQ(bar->actionAt(grip), nullptr);
        }

        // Let go off the pages: moved by as much as the mouse, floating still.
        const QPoint from = a->pos();
        const QPoint off = pages->mapToGlobal(QPoint(pages->width() + 80, pages->height() / 2));
        const QPoint moved = off - handle->mapToGlobal(grip);
        DragTo(handle, grip, off);
        EXPECT_EQ(a->pos(), from + moved);
        EXPECT_TRUE(a->isWindow());
        EXPECT_EQ(Shown(), "Archivo,Ver,Ayuda");
        EXPECT_EQ(handle->cursor().shape(), Qt::OpenHandCursor);
        EXPECT_TRUE(docked.empty());

        DragTo(handle, grip, round.Drop());
        EXPECT_EQ(a->DockSite(), pages);
        EXPECT_EQ(a->window(), &window);
        EXPECT_EQ(pages->PageCount(), 2);
        EXPECT_EQ(pages->currentWidget(), a);
        EXPECT_EQ(pages->tabText(pages->indexOf(a)), "A");
        EXPECT_EQ(a->OwnMenuBar(), nullptr);
        EXPECT_EQ(Shown(), "Archivo,A,Ayuda");
        EXPECT_EQ(docked, std::vector<QObject*>{a});
        EXPECT_NE(a->title->cursor().shape(), Qt::OpenHandCursor);
        BackInTheEventLoop();
    }

    // Never docked, a window on its own stays where it is.
    auto* c = Make("C");
    c->resize(300, 200);
    c->Show();
    const QPoint at = c->pos();
    DragTo(c->title, c->title->rect().center(), MiddleOf(pages->tabBar()));
    EXPECT_TRUE(c->isWindow());
    EXPECT_EQ(c->pos(), at);
    EXPECT_EQ(pages->PageCount(), 2);
    c->Free();

    // Docked again, its page closes as any other.
    undocked.clear();
    pages->ClosePage(pages->indexOf(a));
    EXPECT_EQ(undocked, std::vector<std::string>{"A"});
    EXPECT_EQ(pages->PageCount(), 1);
    a->Free();
    b->Free();
    EXPECT_EQ(pages->PageCount(), 0);
}

// Run modally, the window's own bar answers the mouse and the shortcuts of its entries; a menu that
// is off is drawn off, and its entries answer neither. An entry or a menu turned off or on while the
// bar is up is so at once, to the mouse and to its key alike, with nothing more said to the window.
TEST_F(DockableTest, AModalWindowsOwnBarAnswersExceptInAMenuThatIsOff) {
    auto* w = Make("Lista");
    int filtered = 0, pasted = 0;
    TMenuItem* filter = AddItem(w->OwnMenu()->Items()->Items(0), "Filtrar");
    filter->ShortCut = (Qt::CTRL | Qt::Key_F).toCombined();
    filter->OnClick = [&](QObject*) { ++filtered; };
    TMenuItem* edit = AddItem(w->OwnMenu()->Items(), "Edición", 10);
    TMenuItem* paste = AddItem(edit, "Pegar");
    paste->ShortCut = (Qt::CTRL | Qt::Key_V).toCombined();
    paste->OnClick = [&](QObject*) { ++pasted; };
    edit->Enabled = false;
    runner.Form([&](TForm& f) {
        QMenuBar* bar = dynamic_cast<TSampleDockable&>(f).OwnMenuBar();
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(bar->isVisible());
        EXPECT_EQ(BarTitles(bar), "Lista,-Edición");
        QApplication::setActiveWindow(&f);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        QTest::keyClick(&f, Qt::Key_F, Qt::ControlModifier);
        QTest::keyClick(&f, Qt::Key_V, Qt::ControlModifier);
        ClickEntry(OpenMenu(bar, "Lista"), "Filtrar");
        EXPECT_EQ(filtered, 2);
        EXPECT_EQ(pasted, 0);

        filter->Enabled = false;
        edit->Enabled = true;
        EXPECT_EQ(BarTitles(bar), "Lista,Edición");
        QMenu* list = OpenMenu(bar, "Lista");
        ASSERT_NE(list, nullptr);
        EXPECT_FALSE(EntryOf(list, "Filtrar")->isEnabled());
        ClickEntry(list, "Filtrar");
        list->close();
        QApplication::setActiveWindow(&f);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        QTest::keyClick(&f, Qt::Key_F, Qt::ControlModifier);
        QTest::keyClick(&f, Qt::Key_V, Qt::ControlModifier);
        ClickEntry(OpenMenu(bar, "Edición"), "Pegar");
        f.SetModalResult(mrOk);
    });
    EXPECT_EQ(w->ShowModal(), mrOk);
    EXPECT_EQ(filtered, 2);
    EXPECT_EQ(pasted, 2);
    w->Free();
}

namespace {

// What a command chosen in the window's own bar does to the window, and whether the bar stays.
struct TOwnBarCase {
    const char* Name;
    std::function<void(TSampleDockable&, TPageControl*)> Act;
    bool BarStays;
};

void PrintTo(const TOwnBarCase& c, std::ostream* os) {
    *os << c.Name;
}

const TOwnBarCase OwnBarCases[] = {
    {"Docked", [](TSampleDockable& w, TPageControl* pages) { w.MyManualDock(pages); }, false},
    {"MenuChanged", [](TSampleDockable& w, TPageControl*) { w.iMenuChanged(); }, true},
    {"MenuKeptToItself", [](TSampleDockable& w, TPageControl*) { w.KeepMenuToItself(); }, false},
};

class OwnBarCommands : public DockableTest, public ::testing::WithParamInterface<TOwnBarCase> {};

} // namespace

// The bar and the menu a command was chosen in live until it returns, whatever it does to them;
// then the bar is there exactly when the window is on its own with a menu.
TEST_P(OwnBarCommands, TheBarAndTheMenuAnEntryWasChosenInLiveUntilItReturns) {
    const TOwnBarCase& c = GetParam();
    auto* w = Make("Lista");
    QPointer<QMenuBar> bar;
    QPointer<QMenu> menu;
    bool ran = false, lived = false;
    AddItem(w->OwnMenu()->Items()->Items(0), "Hacer")->OnClick = [&](QObject*) {
        ran = true;
        c.Act(*w, pages);
        ModalLoopPass();
        lived = bar && menu;
    };
    w->Show();
    bar = w->OwnMenuBar();
    ASSERT_NE(bar, nullptr);
    menu = OpenMenu(bar, "Lista");
    ASSERT_NE(menu, nullptr);
    ClickEntry(menu, "Hacer");
    ASSERT_TRUE(ran);
    EXPECT_TRUE(lived) << "the bar or the menu was deleted while the command ran";

    BackInTheEventLoop();
    EXPECT_EQ(!bar.isNull(), c.BarStays);
    EXPECT_EQ(w->OwnMenuBar() != nullptr, c.BarStays);
    if (c.BarStays) {
        EXPECT_EQ(BarTitles(bar), "Lista");
    }
    w->Free();
}

INSTANTIATE_TEST_SUITE_P(Commands, OwnBarCommands, ::testing::ValuesIn(OwnBarCases),
                         [](const ::testing::TestParamInfo<TOwnBarCase>& info) { return info.param.Name; });
