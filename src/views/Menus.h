// Menus and actions: menu items as a tree, a window's main menu shown in a Qt menu bar, and
// the merging of a docked window's menu into the main window's menu by group index.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QObject>
#include <QPixmap>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include "Canvas.h"
#include "Controls.h"

class QKeyEvent;
class TMenuItem;

using TMenuEvent = std::function<void(QObject* sender)>;

// A command running: a menu entry's click or an action, from the moment it is chosen until it
// returns, whatever windows and message boxes it runs meanwhile. What a running command stands
// on (the entry, the action, the menu it was chosen in, the window they belong to) outlives it:
// a deletion asked for meanwhile waits until no running command stands on the object any more.
class TRunningCommand {
public:
    // `source` is what the command was started from; everything it lies inside is stood on too.
    explicit TRunningCommand(QObject* source);
    ~TRunningCommand();
    TRunningCommand(const TRunningCommand&) = delete;
    TRunningCommand& operator=(const TRunningCommand&) = delete;

    // Whether a running command was started from the object or from something inside it.
    static bool StandsOn(const QObject* object);
    // Runs `release` once no running command stands on the object, at once when none does;
    // never when the object is gone before.
    static void WhenFree(QObject* object, std::function<void()> release);
};

// Deletes the object once control is back in the event loop and no running command stands on it.
void DisposeLater(QObject* object);

// Images shared by menus and tool bars.
class TImageList : public QObject {
    Q_OBJECT
public:
    explicit TImageList(QObject* owner = nullptr) : QObject(owner) {}
    int Count() const { return int(m_Images.size()); }
    void Add(const QPixmap& image) { m_Images.push_back(image); }
    // False (and `out` untouched) when there is no image at the index.
    bool GetBitmap(int index, QPixmap& out) const;
    // Draws the image with its top-left corner at (x, y) (greyed when not enabled); nothing
    // for a missing image or a canvas without a painter.
    void Draw(TCanvas* canvas, int x, int y, int index, bool enabled = true) const;

private:
    std::vector<QPixmap> m_Images;
};

class TAction : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ qCaption WRITE setQCaption)
    Q_PROPERTY(QString Hint READ qHint WRITE setQHint)
public:
    explicit TAction(QObject* owner = nullptr) : QObject(owner) {}

    std::string Caption;
    std::string Hint;
    bool Enabled = true;
    bool Checked = false;
    bool Visible = true;
    int ImageIndex = -1;
    int ShortCut = 0;
    int Tag = 0;
    TMenuEvent OnExecute;
    // The command first takes what is typed in the field being edited (TakeTyped). A way out
    // (cancelling an edit, closing) leaves it to be dropped instead.
    bool TakesTyped = true;

    // Takes what is typed, then runs OnExecute (handled: an exception does not leave the
    // handler). False when the command did not run: disabled, without a handler, or what was
    // typed was refused.
    bool Execute();

    QString qCaption() const { return ToQ(Caption); }
    void setQCaption(const QString& c) { Caption = FromQ(c); }
    QString qHint() const { return ToQ(Hint); }
    void setQHint(const QString& h) { Hint = FromQ(h); }
};

// Whether a menu item is on. The entries that show the item, in a menu bar or a pop-up menu, follow
// it as it changes: an entry is on exactly while its item is, for the mouse and for its shortcut
// alike, whatever window sets it and whenever.
class TItemEnabled {
public:
    explicit TItemEnabled(TMenuItem* item) : m_Item(item) {}
    TItemEnabled(const TItemEnabled&) = delete;
    TItemEnabled& operator=(const TItemEnabled& other) { return *this = bool(other); }
    TItemEnabled& operator=(bool on);
    operator bool() const { return m_On; }

private:
    TMenuItem* m_Item;
    bool m_On = true;
};

// A menu item; it owns the items below it.
class TMenuItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ qCaption WRITE setQCaption)
    Q_PROPERTY(QString Hint READ qHint WRITE setQHint)
public:
    explicit TMenuItem(QObject* owner = nullptr);
    ~TMenuItem() override;

    std::string Caption;
    bool Visible = true;
    TItemEnabled Enabled{this};
    bool Default = false;
    std::string Hint;
    int Tag = 0;
    bool RadioItem = false;
    uint8_t GroupIndex = 0;
    bool Checked = false;
    QPointer<TAction> Action;
    TMenuEvent OnClick;
    int ShortCut = 0;
    int ImageIndex = -1;
    QPixmap Bitmap;

    int Count() const { return int(m_Items.size()); }
    TMenuItem* Items(int index) const { return m_Items.at(size_t(index)); }
    TMenuItem* Parent() const { return m_Parent; }
    // The item moves under this one (leaving its former parent).
    void Add(TMenuItem* item);
    void Insert(int index, TMenuItem* item);
    void Remove(TMenuItem* item);
    // Deletes every item below this one.
    void Clear();
    int IndexOf(const TMenuItem* item) const;
    // The item's click handler, else its action's; what is typed in the field being edited is
    // taken first, as its action's rules say (a refusal stops the command).
    void Click();

    QString qCaption() const { return ToQ(Caption); }
    void setQCaption(const QString& c) { Caption = FromQ(c); }
    QString qHint() const { return ToQ(Hint); }
    void setQHint(const QString& h) { Hint = FromQ(h); }

signals:
    // Enabled changed.
    void EnabledChanged();

private:
    std::vector<TMenuItem*> m_Items;
    TMenuItem* m_Parent = nullptr;
};

// A window's main menu. Another menu merged into it shows its top-level items among this
// menu's: an item of the merged menu replaces this menu's items of the same group index, and
// the items stand by ascending group index. Unmerging restores this menu as it was.
class TMainMenu : public QObject {
    Q_OBJECT
public:
    explicit TMainMenu(QObject* owner = nullptr);

    TMenuItem* Items() const { return m_Root; }
    void Merge(TMainMenu* menu);
    // Only the menu that is merged can be unmerged.
    void Unmerge(TMainMenu* menu);
    TMainMenu* Merged() const { return m_Merged; }
    // The top-level items shown, merged items included.
    std::vector<TMenuItem*> DisplayedItems() const;

    // The menu bar that shows this menu (rebuilt on every merge, unmerge and Rebuild).
    void SetMenuBar(QMenuBar* bar);
    QMenuBar* MenuBar() const { return m_Bar; }
    void Rebuild();

private:
    // Whether a shown top-level item is the merged menu's.
    bool iIsMerged(const TMenuItem* item) const;

    TMenuItem* m_Root;
    QPointer<TMainMenu> m_Merged;
    QPointer<QMenuBar> m_Bar;
    std::vector<QPointer<QMenu>> m_Menus;
};

// The key pressed as a shortcut reads it: a key of the numeric pad as the same key elsewhere.
QKeySequence PressedKey(const QKeyEvent& event);
// Whether the key pressed is the item's shortcut.
bool IsShortCutOf(const TMenuItem* item, const QKeyEvent& event);

// Fills a Qt menu with the visible items below `parent` ("-" a separator; radio items grouped);
// an item whose shortcut is withheld shows without it.
void FillMenu(QMenu* menu, TMenuItem* parent, const std::vector<int>& withheld = {});

// The keys of a menu bar: the access keys of its menus (Alt and the underlined letter) and the
// shortcuts of their entries, at any depth.
std::vector<QKeySequence> MenuBarKeys(const QMenuBar* bar);
// Runs what `key` does in a menu bar that is on and shown: the enabled, visible entry of its menus
// with that shortcut is triggered, or the menu of that access key opens. False when the key does
// nothing there.
bool RunMenuBarKey(QMenuBar* bar, const QKeySequence& key);

// A menu shown at a point, such as a control's context menu; its items form a tree as a main
// menu's do.
class TPopupMenu : public QObject {
    Q_OBJECT
public:
    explicit TPopupMenu(QObject* owner = nullptr);
    ~TPopupMenu() override;

    TMenuItem* Items() const { return m_Root; }
    // Raises OnPopup, then shows the menu at a screen point; it does not wait for the choice.
    void Popup(int x, int y);
    TMenuEvent OnPopup;

    // The menu shown last (while it lives), where, and how many times a menu was shown.
    QMenu* Shown() const { return m_Menu; }
    TPoint PopupPoint() const { return m_Point; }
    int PopupCount() const { return m_Popups; }

private:
    TMenuItem* m_Root;
    QPointer<QMenu> m_Menu;
    TPoint m_Point;
    int m_Popups = 0;
};
