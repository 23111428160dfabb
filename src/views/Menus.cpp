#include "Menus.h"

#include <QPainter>

#include <algorithm>

#include <QAction>
#include <QActionGroup>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

bool TImageList::GetBitmap(int index, QPixmap& out) const {
    if (index < 0 || index >= Count()) return false;
    out = m_Images[size_t(index)];
    return true;
}

// --- Running commands ----------------------------------------------------------------------

namespace {

// What the running commands were started from, the innermost last.
std::vector<QPointer<QObject>>& RunningSources() {
    static std::vector<QPointer<QObject>> sources;
    return sources;
}

struct TWaitingRelease {
    QPointer<QObject> Object;
    std::function<void()> Release;
};

std::vector<TWaitingRelease>& WaitingReleases() {
    static std::vector<TWaitingRelease> waiting;
    return waiting;
}

} // namespace

TRunningCommand::TRunningCommand(QObject* source) {
    RunningSources().emplace_back(source);
}

TRunningCommand::~TRunningCommand() {
    RunningSources().pop_back();
    // What this command alone stood on goes now; a release may ask to wait again.
    std::vector<TWaitingRelease> waiting;
    waiting.swap(WaitingReleases());
    for (TWaitingRelease& entry : waiting) {
        if (!entry.Object) continue;
        if (StandsOn(entry.Object))
            WaitingReleases().push_back(std::move(entry));
        else
            entry.Release();
    }
}

bool TRunningCommand::StandsOn(const QObject* object) {
    if (!object) return false;
    for (const QPointer<QObject>& source : RunningSources())
        for (const QObject* o = source.data(); o; o = o->parent())
            if (o == object) return true;
    return false;
}

void TRunningCommand::WhenFree(QObject* object, std::function<void()> release) {
    if (!object || !release) return;
    if (StandsOn(object))
        WaitingReleases().push_back(TWaitingRelease{object, std::move(release)});
    else
        release();
}

void DisposeLater(QObject* object) {
    TRunningCommand::WhenFree(object, [object] { object->deleteLater(); });
}

// --- Actions -------------------------------------------------------------------------------

bool TAction::Execute() {
    if (!OnExecute || !Enabled) return false;
    const TRunningCommand running(this);
    if (TakesTyped && !TakeTyped(this)) return false;
    // The handler runs from a copy: the command may give the action another one.
    const TMenuEvent handler = OnExecute;
    TApplication::Guard([this, &handler] { handler(this); });
    return true;
}

// --- Menu item -----------------------------------------------------------------------------

TItemEnabled& TItemEnabled::operator=(bool on) {
    if (on == m_On) return *this;
    m_On = on;
    emit m_Item->EnabledChanged();
    return *this;
}

TMenuItem::TMenuItem(QObject* owner) : QObject(owner) {}

TMenuItem::~TMenuItem() {
    if (m_Parent) m_Parent->Remove(this);
    Clear();
}

void TMenuItem::Add(TMenuItem* item) {
    Insert(Count(), item);
}

void TMenuItem::Insert(int index, TMenuItem* item) {
    if (!item || item == this) return;
    if (item->m_Parent) item->m_Parent->Remove(item);
    index = std::clamp(index, 0, Count());
    m_Items.insert(m_Items.begin() + index, item);
    item->m_Parent = this;
}

void TMenuItem::Remove(TMenuItem* item) {
    auto it = std::find(m_Items.begin(), m_Items.end(), item);
    if (it == m_Items.end()) return;
    m_Items.erase(it);
    item->m_Parent = nullptr;
}

void TMenuItem::Clear() {
    while (!m_Items.empty()) {
        TMenuItem* item = m_Items.back();
        if (TRunningCommand::StandsOn(item)) {
            // Chosen and still running: it leaves the menu now and is deleted once it returns.
            Remove(item);
            DisposeLater(item);
        } else {
            delete item; // it removes itself
        }
    }
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
    auto it = std::find(m_Items.begin(), m_Items.end(), item);
    return it == m_Items.end() ? -1 : int(it - m_Items.begin());
}

void TMenuItem::Click() {
    if (!Enabled) return;
    const TRunningCommand running(this);
    if (OnClick) {
        if (!TakeTyped(this)) return;
        // The handler runs from a copy: the command may give the item another one.
        const TMenuEvent handler = OnClick;
        TApplication::Guard([this, &handler] { handler(this); });
    } else if (Action) {
        Action->Execute();
    }
}

// --- Main menu -----------------------------------------------------------------------------

TMainMenu::TMainMenu(QObject* owner) : QObject(owner), m_Root(new TMenuItem(this)) {}

void TMainMenu::Merge(TMainMenu* menu) {
    if (menu == this) return;
    if (m_Merged) disconnect(m_Merged, nullptr, this, nullptr);
    m_Merged = menu;
    // A merged menu that dies leaves the main menu as it was.
    if (menu) connect(menu, &QObject::destroyed, this, [this] { Rebuild(); });
    Rebuild();
}

void TMainMenu::Unmerge(TMainMenu* menu) {
    if (!menu || m_Merged != menu) return;
    disconnect(menu, nullptr, this, nullptr);
    m_Merged = nullptr;
    Rebuild();
}

std::vector<TMenuItem*> TMainMenu::DisplayedItems() const {
    std::vector<TMenuItem*> out;
    std::vector<uint8_t> replaced;
    if (m_Merged)
        for (int i = 0; i < m_Merged->Items()->Count(); ++i) replaced.push_back(m_Merged->Items()->Items(i)->GroupIndex);
    for (int i = 0; i < m_Root->Count(); ++i) {
        TMenuItem* item = m_Root->Items(i);
        if (std::find(replaced.begin(), replaced.end(), item->GroupIndex) == replaced.end()) out.push_back(item);
    }
    if (m_Merged)
        for (int i = 0; i < m_Merged->Items()->Count(); ++i) out.push_back(m_Merged->Items()->Items(i));
    std::stable_sort(out.begin(), out.end(),
                     [](const TMenuItem* a, const TMenuItem* b) { return a->GroupIndex < b->GroupIndex; });
    return out;
}

namespace {

// Whether an entry of the item is on: the item, and its action when it runs one.
bool EntryOn(const TMenuItem& item) {
    return item.Enabled && (!item.Action || item.Action->Enabled);
}

// The menu of an item with items below it is on while the item is.
void FollowItem(QMenu* menu, TMenuItem* item) {
    menu->setEnabled(item->Enabled);
    QObject::connect(item, &TMenuItem::EnabledChanged, menu,
                     [menu, item] { menu->setEnabled(item->Enabled); });
}

// The shortcuts of the visible items below `item`.
void CollectShortcuts(const TMenuItem* item, std::vector<int>& out) {
    for (int i = 0; i < item->Count(); ++i) {
        const TMenuItem* child = item->Items(i);
        if (!child->Visible) continue;
        if (child->ShortCut) out.push_back(child->ShortCut);
        CollectShortcuts(child, out);
    }
}

// A menu's title for the bar. A command's shortcut comes before the access key of a menu
// title: when a title's key (Alt and its underlined letter) is some item's shortcut, the
// title is shown without it, so that the key runs the command instead of doing nothing.
QString TitleBesideShortcuts(const QString& title, const std::vector<int>& shortcuts) {
    const QKeySequence key = QKeySequence::mnemonic(title);
    if (key.isEmpty()) return title;
    if (std::none_of(shortcuts.begin(), shortcuts.end(), [&key](int s) { return QKeySequence(s) == key; }))
        return title;
    QString plain;
    for (qsizetype i = 0; i < title.size(); ++i) {
        if (title[i] != u'&') {
            plain += title[i];
        } else if (i + 1 < title.size() && title[i + 1] == u'&') {
            plain += QStringLiteral("&&"); // a written ampersand stays
            ++i;
        }
    }
    return plain;
}

} // namespace

void TMainMenu::SetMenuBar(QMenuBar* bar) {
    m_Bar = bar;
    Rebuild();
}

void TMainMenu::Rebuild() {
    if (!m_Bar) return;
    m_Bar->clear();
    // A menu command may merge, unmerge or rebuild while its menu is open: the old menus leave
    // the bar now and are deleted once no command stands on them.
    for (const QPointer<QMenu>& old : m_Menus)
        if (old) DisposeLater(old);
    m_Menus.clear();
    const std::vector<TMenuItem*> shown = DisplayedItems();
    std::vector<int> shortcuts;
    for (TMenuItem* item : shown)
        if (item->Visible) CollectShortcuts(item, shortcuts);
    // The merged window's commands come before this menu's own of the same shortcut: the key
    // runs the command of the window in use.
    std::vector<int> merged;
    for (TMenuItem* item : shown)
        if (item->Visible && iIsMerged(item)) CollectShortcuts(item, merged);
    for (TMenuItem* item : shown) {
        if (!item->Visible) continue;
        QMenu* menu = m_Bar->addMenu(TitleBesideShortcuts(ToQ(item->Caption), shortcuts));
        m_Menus.push_back(menu);
        FollowItem(menu, item);
        FillMenu(menu, item, iIsMerged(item) ? std::vector<int>{} : merged);
    }
}

bool TMainMenu::iIsMerged(const TMenuItem* item) const {
    return m_Merged && item->Parent() == m_Merged->Items();
}

// --- Popup menu ----------------------------------------------------------------------------

TPopupMenu::TPopupMenu(QObject* owner) : QObject(owner), m_Root(new TMenuItem(this)) {}

TPopupMenu::~TPopupMenu() {
    if (!m_Menu) return;
    if (TRunningCommand::StandsOn(m_Menu))
        DisposeLater(m_Menu);
    else
        delete m_Menu.data();
}

void TPopupMenu::Popup(int x, int y) {
    if (m_Menu) DisposeLater(m_Menu);
    m_Point = TPoint{x, y};
    ++m_Popups;
    if (OnPopup) TApplication::Guard([this] { OnPopup(this); });
    m_Menu = new QMenu;
    m_Menu->setAttribute(Qt::WA_DeleteOnClose, false);
    FillMenu(m_Menu, m_Root);
    m_Menu->popup(QPoint(x, y));
}

// --- Images --------------------------------------------------------------------------------

void TImageList::Draw(TCanvas* canvas, int x, int y, int index, bool enabled) const {
    QPixmap image;
    if (!canvas || !canvas->Painter() || !GetBitmap(index, image)) return;
    QPainter* painter = canvas->Painter();
    painter->save();
    if (!enabled) painter->setOpacity(0.4);
    painter->drawPixmap(x, y, image);
    painter->restore();
}

QKeySequence PressedKey(const QKeyEvent& event) {
    return QKeySequence(QKeyCombination(event.modifiers() & ~Qt::KeypadModifier, Qt::Key(event.key())));
}

bool IsShortCutOf(const TMenuItem* item, const QKeyEvent& event) {
    return item && item->ShortCut && PressedKey(event) == QKeySequence(item->ShortCut);
}

void FillMenu(QMenu* menu, TMenuItem* parent, const std::vector<int>& withheld) {
    QActionGroup* radios = nullptr;
    for (int i = 0; i < parent->Count(); ++i) {
        TMenuItem* item = parent->Items(i);
        if (!item->Visible) continue;
        if (item->Caption == "-") {
            menu->addSeparator();
            continue;
        }
        if (item->Count() > 0) {
            QMenu* sub = menu->addMenu(ToQ(item->Caption));
            FollowItem(sub, item);
            FillMenu(sub, item, withheld);
            continue;
        }
        QAction* a = menu->addAction(ToQ(item->Caption));
        a->setEnabled(EntryOn(*item));
        QObject::connect(item, &TMenuItem::EnabledChanged, a, [a, item] { a->setEnabled(EntryOn(*item)); });
        a->setCheckable(item->Checked || item->RadioItem);
        a->setChecked(item->Checked);
        a->setStatusTip(ToQ(GetLongHint(item->Hint)));
        if (item->ShortCut && std::find(withheld.begin(), withheld.end(), item->ShortCut) == withheld.end())
            a->setShortcut(QKeySequence(item->ShortCut));
        if (!item->Bitmap.isNull()) a->setIcon(QIcon(item->Bitmap));
        if (item->Default) {
            QFont f = a->font();
            f.setBold(true);
            a->setFont(f);
        }
        if (item->RadioItem) {
            if (!radios) radios = new QActionGroup(menu);
            radios->addAction(a);
        }
        QPointer<TMenuItem> guard(item);
        QObject::connect(a, &QAction::triggered, menu, [guard, menu] {
            // The menu the entry was chosen in is stood on as well as the entry.
            const TRunningCommand running(menu);
            if (guard) guard->Click();
        });
    }
}

namespace {

void EntryKeys(const QList<QAction*>& actions, std::vector<QKeySequence>& out) {
    for (const QAction* a : actions) {
        if (const QMenu* sub = a->menu())
            EntryKeys(sub->actions(), out);
        else if (!a->shortcut().isEmpty())
            out.push_back(a->shortcut());
    }
}

QAction* CommandOfKey(const QList<QAction*>& actions, const QKeySequence& key) {
    for (QAction* a : actions) {
        if (!a->isVisible() || !a->isEnabled() || a->isSeparator()) continue;
        if (const QMenu* sub = a->menu()) {
            if (QAction* found = CommandOfKey(sub->actions(), key)) return found;
        } else if (a->shortcut() == key) {
            return a;
        }
    }
    return nullptr;
}

} // namespace

std::vector<QKeySequence> MenuBarKeys(const QMenuBar* bar) {
    std::vector<QKeySequence> keys;
    if (!bar) return keys;
    for (const QAction* a : bar->actions())
        if (const QKeySequence access = QKeySequence::mnemonic(a->text()); !access.isEmpty()) keys.push_back(access);
    EntryKeys(bar->actions(), keys);
    return keys;
}

bool RunMenuBarKey(QMenuBar* bar, const QKeySequence& key) {
    if (!bar || !bar->isVisible() || !bar->isEnabled() || key.isEmpty()) return false;
    if (QAction* command = CommandOfKey(bar->actions(), key)) {
        command->trigger();
        return true;
    }
    for (QAction* a : bar->actions())
        if (a->menu() && a->isVisible() && a->isEnabled() && QKeySequence::mnemonic(a->text()) == key) {
            bar->setActiveAction(a);
            return true;
        }
    return false;
}
