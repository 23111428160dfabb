// Common controls the forms stand on: the page control (a tab widget forms dock into), the
// panel (optionally a dock site), the status bar with panels and the progress bar.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QFrame>
#include <QPointer>
#include <QProgressBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>

#include "Forms.h"
#include "Messagesmgr.h"

class QRubberBand;

// Forms dock into it as pages. A form leaves it when its page is closed, when the form is
// destroyed or when its tab is dragged off the tab row (it then floats under the mouse).
class TPageControl : public QTabWidget, public TDockSite {
    Q_OBJECT
public:
    explicit TPageControl(QWidget* parent = nullptr);
    // Docked forms are freed first, so their destroy chain runs while they are whole.
    ~TPageControl() override;

    QWidget* SiteWidget() override { return this; }
    void DockClient(TForm* form) override;
    bool UndockClient(TForm* form, QWidget* newTarget) override;
    void ShowClient(TForm* form, bool visible) override;
    void ForgetClient(TForm* form) override;

    int PageCount() const { return count(); }
    TForm* ActiveForm() const;
    // What closing or dragging off the page at `index` does.
    void ClosePage(int index);
    void DragOffPage(int index, QPoint globalPos);

private:
    int iIndexOf(TForm* form) const;
};

// The way back of a window that left a dock site (its tab dragged off the page control, its page
// closed): floating, the window is dragged by one of its handles (a title, the free part of its
// menu bar) and follows the mouse; let go with the mouse over the site (its tab row or its pages),
// it docks there again (`dock`), once the mouse event that let it go has returned, since docking
// takes the window the event came to; let go elsewhere, it stays where it was moved to. While the
// window can go back its handles show an open hand, a closed one while it is dragged, and the site
// is marked while the mouse is over it.
class TDockDrag : public QObject {
public:
    using THandles = std::function<std::vector<QWidget*>()>;
    using TDock = std::function<void(QWidget* site)>;

    // `handles` answers the window's handles as they are now (a null one is none).
    TDockDrag(TForm* window, THandles handles, TDock dock);

    // The site the window can go back to; null: none.
    void SetSite(QWidget* site) { m_Site = site; }
    // The window floats, shown, not run modally, dockable, and its site is there.
    bool CanGoBack() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The site, when the point of the screen lies on it and it is shown.
    QWidget* iSiteAt(QPoint globalPos) const;
    // Watches the handles the window has now.
    void iTakeHandles();
    // The point of the handle takes the drag (the free part of a menu bar: no entry there).
    static bool iGrips(QWidget* handle, QPoint pos);
    // The handle's cursor as the point over it says.
    void iHint(QWidget* handle, QPoint pos);
    void iMark(bool on);
    void iEndDrag(QWidget* handle);
    void iGoBack();

    TForm* m_Window;
    THandles m_Handles;
    TDock m_Dock;
    QPointer<QWidget> m_Site;
    std::vector<QPointer<QWidget>> m_Taken;
    QPointer<QWidget> m_Pressed;
    QPoint m_PressedAt;
    QPoint m_Offset;
    bool m_Dragging = false;
    QPointer<QRubberBand> m_Mark;
};

class TPanel : public QFrame, public TDockSite {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ qCaption WRITE setQCaption)
public:
    explicit TPanel(QWidget* parent = nullptr);
    ~TPanel() override;

    bool DockSite = false;
    std::string Caption;

    QWidget* SiteWidget() override { return this; }
    void DockClient(TForm* form) override;
    bool UndockClient(TForm* form, QWidget* newTarget) override;
    void ShowClient(TForm* form, bool visible) override;
    void ForgetClient(TForm* form) override;

    QString qCaption() const { return ToQ(Caption); }
    void setQCaption(const QString& c) {
        Caption = FromQ(c);
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override;
};

struct TStatusPanel {
    std::string Text;
    int Width = 50;
};

// A status bar of panels; the last panel takes the rest of the width. It is the message
// manager's status bar too (a write from another thread is passed to the GUI thread).
class TStatusBar : public QWidget, public IStatusBar {
    Q_OBJECT
public:
    explicit TStatusBar(QWidget* parent = nullptr);

    std::vector<TStatusPanel> Panels;
    void SetPanels(const std::vector<int>& widths);

    int PanelCount() const override { return int(Panels.size()); }
    void SetPanelText(int panel, const std::string& text) override;
    void Repaint() override { repaint(); }
    std::string PanelText(int panel) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class TProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit TProgressBar(QWidget* parent = nullptr);
    int Position() const { return value(); }
    void SetPosition(int position) { setValue(position); }
    int Step = 10;
    bool Smooth = true;
};

// A rich-text memo: lines of text, each with its own font and paragraph alignment.
class TRichEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit TRichEdit(QWidget* parent = nullptr);
    std::string Name() const { return FromQ(objectName()); }
    void SetName(const std::string& name) { setObjectName(ToQ(name)); }
    // The text's lines (paragraphs).
    std::vector<std::string> Lines() const;
};

// A tree of items with a text, a data pointer and an image index. Label editing and dragging
// items inside the tree (dropped only onto another item) are off unless asked for.
class TTreeView : public QTreeWidget {
    Q_OBJECT
public:
    using TTreeNode = QTreeWidgetItem;

    explicit TTreeView(QWidget* parent = nullptr);
    std::string Name() const { return FromQ(objectName()); }
    void SetName(const std::string& name) { setObjectName(ToQ(name)); }

    // A new item under `parent` (null: the top level), last of its level.
    TTreeNode* AddChild(TTreeNode* parent, const std::string& text, void* data);
    static void* Data(const TTreeNode* node);
    static std::string Text(const TTreeNode* node);
    static void SetImageIndex(TTreeNode* node, int index);
    static int ImageIndex(const TTreeNode* node);
    // Every item, each before its children.
    std::vector<TTreeNode*> Items() const;
    size_t Count() const { return Items().size(); }
    TTreeNode* Selected() const { return currentItem(); }
    void Select(TTreeNode* node);
    // The first item whose data is `data`, or null.
    TTreeNode* FindData(const void* data) const;
    void FullExpand() { expandAll(); }
    // Sorts every level by text.
    void AlphaSort() { sortItems(0, Qt::AscendingOrder); }
    void Clear() { clear(); }

    void SetReadOnly(bool readOnly);
    bool ReadOnly() const { return m_ReadOnly; }
    void SetDragEnabled(bool enabled);

protected:
    void dropEvent(QDropEvent* event) override;

private:
    bool m_ReadOnly = true;
};
