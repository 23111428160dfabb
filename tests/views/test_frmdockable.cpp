#include <gtest/gtest.h>

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QApplication>

#include "Frmdockable.h"
#include "Guitest.h"
#include "Menumouse.h"

namespace {

std::string Captions(const std::vector<TMenuItem*>& items) {
    std::string out;
    for (TMenuItem* i : items) out += (out.empty() ? "" : ",") + i->Caption;
    return out;
}

// A docked window with its own menu (one top-level item of group 10), a title and a client panel.
class TSampleDockable : public TDockable {
public:
    explicit TSampleDockable(const std::string& name) {
        SetCaption(name);
        m_Menu = new TMainMenu(this);
        AddItem(m_Menu->Items(), name, 10);
        m_TitleControl = title = new QLabel("sin título", this);
        m_ClientPanel = panel = new QWidget(this);
        panel->hide();
    }
    QLabel* title;
    QWidget* panel;
    void DropMenu() { m_Menu = nullptr; }
};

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
