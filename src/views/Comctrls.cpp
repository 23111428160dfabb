/*
 * Builds dock sites and common controls over Qt widgets. The page control and the panel record a
 * docked form both in m_Clients and in the form's HostDockSite; DockClient sets the two,
 * ForgetClient clears them, and UndockClient hands over to iLetGo. Closing a page or dragging its
 * tab off the row goes through UndockClient, and TDockDrag can later bring a floating window back
 * by filtering the mouse events of its handles. A form may be freed during such steps, so QPointer
 * guards are checked again after them. The status bar, rich edit and tree view take no part in
 * docking.
 */
#include "Comctrls.h"
#include <algorithm>
#include <functional>

#include <QTextBlock>
#include <QTextDocument>

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QDropEvent>
#include <QMenuBar>
#include <QRubberBand>
#include <QTabBar>
#include <QThread>
#include <qdrawutil.h>

namespace {

// The tab row of a page control: a tab dragged well off the row takes its form out.
class TDockTabBar : public QTabBar {
public:
    explicit TDockTabBar(TPageControl* pages) : QTabBar(pages), m_Pages(pages) {}

protected:
    void mousePressEvent(QMouseEvent* event) override {
        m_Dragged = event->button() == Qt::LeftButton ? tabAt(event->position().toPoint()) : -1;
        QTabBar::mousePressEvent(event);
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        QPoint pos = event->position().toPoint();
        int margin = 4 * QApplication::startDragDistance();
        // The mouse must leave the row by more than four drag distances on some side: with Qt's
        // usual 10 pixels that is 40, so ordinary moves along the row do not tear the tab off.
        if (m_Dragged >= 0 && !rect().adjusted(-margin, -margin, margin, margin).contains(pos)) {
            int index = m_Dragged;
            // Cleared before the call, because undocking removes the tab and further moves must
            // not take out the page that slides into its index.
            m_Dragged = -1;
            QPoint global = event->globalPosition().toPoint();
            TApplication::Guard([this, index, global] { m_Pages->DragOffPage(index, global); });
            return;
        }
        QTabBar::mouseMoveEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        m_Dragged = -1;
        QTabBar::mouseReleaseEvent(event);
    }

private:
    TPageControl* m_Pages;
    int m_Dragged = -1;
};

// Frees the forms still docked in a site (each leaves the site as it goes).
void FreeClients(TDockSite& site) {
    for (TForm* form : site.DockClients()) form->Free();
}

} // namespace

// --- Page control ---------------------------------------------------------------------------

TPageControl::TPageControl(QWidget* parent) : QTabWidget(parent) {
    // The bar is replaced first: Qt wants it set before pages are added, and the closable and
    // document-mode settings go to the bar in place.
    setTabBar(new TDockTabBar(this));
    setTabsClosable(true);
    setDocumentMode(true);
    connect(this, &QTabWidget::tabCloseRequested, this,
            [this](int index) { TApplication::Guard([this, index] { ClosePage(index); }); });
}

TPageControl::~TPageControl() {
    FreeClients(*this);
}

int TPageControl::iIndexOf(TForm* form) const {
    return form ? indexOf(form) : -1;
}

TForm* TPageControl::ActiveForm() const {
    return qobject_cast<TForm*>(currentWidget());
}

void TPageControl::DockClient(TForm* form) {
    if (!form || iIndexOf(form) >= 0) return;
    m_Clients.emplace_back(form);
    form->SetHostDockSite(this);
    int index = addTab(form, form->windowTitle());
    QPointer<TForm> guard(form);
    connect(form, &QWidget::windowTitleChanged, this, [this, guard](const QString& title) {
        // The index is looked up at each title change, since tabs shift as others close; a freed
        // or undocked form gives -1.
        int i = iIndexOf(guard);
        if (i >= 0) setTabText(i, title);
    });
    setCurrentIndex(index);
    if (OnDockDrop) {
        TDragDockObject source{form};
        OnDockDrop(this, &source, 0, 0);
    }
}

bool TPageControl::UndockClient(TForm* form, QWidget* newTarget) {
    if (iIndexOf(form) < 0) return false;
    return iLetGo(form, newTarget);
}

void TPageControl::ShowClient(TForm* form, bool visible) {
    int index = iIndexOf(form);
    if (index < 0) return;
    setTabVisible(index, visible);
    if (visible) setCurrentIndex(index);
}

// Drops the site's traces of a form, which must not be null: its entry (with entries of forms
// already gone), its page, which removeTab does not delete, and the title connection. The host
// site is reset only while it still is this one, so a form already given to another site keeps
// that.
void TPageControl::ForgetClient(TForm* form) {
    std::erase_if(m_Clients, [form](const QPointer<TForm>& c) { return !c || c == form; });
    int index = iIndexOf(form);
    if (index >= 0) removeTab(index);
    disconnect(form, nullptr, this, nullptr);
    if (form->HostDockSite() == this) form->SetHostDockSite(nullptr);
}

void TPageControl::ClosePage(int index) {
    auto* form = qobject_cast<TForm*>(widget(index));
    if (!form) return;
    QPointer<TForm> guard(form);
    // The window is asked before it leaves its page: one that says no (unsaved changes kept)
    // stays where it was, docked, and asks nothing more when it closes.
    if (!form->CloseQuery() || !guard) return;
    if (!UndockClient(form, nullptr) || !guard) return;
    form->CloseAgreed();
}

// Unlike ClosePage it asks no CloseQuery, as the form lives on as a floating window. It is moved
// before it is shown, so it appears at the mouse.
void TPageControl::DragOffPage(int index, QPoint globalPos) {
    auto* form = qobject_cast<TForm*>(widget(index));
    if (!form) return;
    QPointer<TForm> guard(form);
    if (!UndockClient(form, nullptr) || !guard) return;
    form->move(globalPos);
    form->show();
}

// --- Way back into a dock site -------------------------------------------------------------

TDockDrag::TDockDrag(TForm* window, THandles handles, TDock dock)
    : QObject(window), m_Window(window), m_Handles(std::move(handles)), m_Dock(std::move(dock)) {
    // Shown as a window of its own, it has the handles it will be dragged by.
    window->installEventFilter(this);
}

// m_Site is null until SetSite gives one and empties itself when the site is destroyed; either way
// there is no way back.
bool TDockDrag::CanGoBack() const {
    return m_Site && m_Window->isWindow() && m_Window->isVisible() && !m_Window->InModal() &&
           !m_Window->IsFreeing() && m_Window->DragKind() == dkDock;
}

QWidget* TDockDrag::iSiteAt(QPoint globalPos) const {
    if (!m_Site || !m_Site->isVisible() || m_Site->window()->isMinimized()) return nullptr;
    const QRect area(m_Site->mapToGlobal(QPoint(0, 0)), m_Site->size());
    return area.contains(globalPos) ? m_Site.data() : nullptr;
}

// Runs at each Show of the window, so handles made since the last one are picked up; those taken
// before are skipped, and destroyed ones are dropped from the list first.
void TDockDrag::iTakeHandles() {
    std::erase_if(m_Taken, [](const QPointer<QWidget>& h) { return h.isNull(); });
    for (QWidget* handle : m_Handles()) {
        if (!handle || std::find(m_Taken.begin(), m_Taken.end(), handle) != m_Taken.end()) continue;
        handle->installEventFilter(this);
        m_Taken.emplace_back(handle);
    }
}

bool TDockDrag::iGrips(QWidget* handle, QPoint pos) {
    auto* bar = qobject_cast<QMenuBar*>(handle);
    return !bar || !bar->actionAt(pos);
}

void TDockDrag::iHint(QWidget* handle, QPoint pos) {
    if (m_Dragging) return;
    // The cursor is taken back only where an open hand is set on the handle itself, so a cursor of
    // another shape stays.
    if (CanGoBack() && iGrips(handle, pos))
        handle->setCursor(Qt::OpenHandCursor);
    else if (handle->testAttribute(Qt::WA_SetCursor) && handle->cursor().shape() == Qt::OpenHandCursor)
        handle->unsetCursor();
}

void TDockDrag::iMark(bool on) {
    if (!on || !m_Site) {
        if (m_Mark) m_Mark->hide();
        return;
    }
    if (!m_Mark) m_Mark = new QRubberBand(QRubberBand::Rectangle, m_Site);
    m_Mark->setGeometry(m_Site->rect());
    m_Mark->show();
    m_Mark->raise();
}

// Ends a press or a drag. `handle` is a plain pointer passed by value, so callers may pass
// m_Pressed although it is cleared first.
void TDockDrag::iEndDrag(QWidget* handle) {
    m_Pressed = nullptr;
    if (!m_Dragging) return;
    m_Dragging = false;
    // Deleted rather than hidden, so the next drag makes its mark in the site set by then; the
    // QPointer turns null, and deleting null does nothing.
    delete m_Mark.data();
    if (handle) handle->unsetCursor();
}

void TDockDrag::iGoBack() {
    QPointer<QWidget> site = m_Site;
    // Asked again because this runs later from the event queue, when the window may have been
    // hidden or the site destroyed.
    if (!site || !CanGoBack()) return;
    for (const QPointer<QWidget>& handle : m_Taken)
        if (handle) handle->unsetCursor();
    TApplication::Guard([this, site] { m_Dock(site); });
}

// Tells two kinds of watched object apart: the window's Show and Hide take handles and end drags,
// while the handles' events drive the hint, press, move and release. Only moves of a running drag
// are swallowed; other events still reach the widget.
bool TDockDrag::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_Window) {
        if (event->type() == QEvent::Show) iTakeHandles();
        if (event->type() == QEvent::Hide) iEndDrag(m_Pressed);
        return false;
    }
    auto* handle = qobject_cast<QWidget*>(watched);
    if (!handle) return false;
    switch (event->type()) {
    case QEvent::Enter:
        iHint(handle, static_cast<QEnterEvent*>(event)->position().toPoint());
        break;
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        iEndDrag(m_Pressed);
        if (mouse->button() != Qt::LeftButton || !CanGoBack() || !iGrips(handle, mouse->position().toPoint())) break;
        m_Pressed = handle;
        m_PressedAt = mouse->globalPosition().toPoint();
        // Where the mouse holds the window: pressed at (500, 300) with the window at (420, 280)
        // the offset is (80, 20), so a mouse at (530, 310) later puts the window at (450, 290).
        m_Offset = m_PressedAt - m_Window->pos();
        break;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (handle != m_Pressed || !(mouse->buttons() & Qt::LeftButton)) {
            // The release went elsewhere (the mouse was taken away): the drag is over.
            if (handle == m_Pressed) iEndDrag(handle);
            iHint(handle, mouse->position().toPoint());
            break;
        }
        const QPoint at = mouse->globalPosition().toPoint();
        if (!m_Dragging) {
            // The distance is the sum of both axes: with 10 pixels required, 6 across and 3 down
            // is still a click, 6 and 4 starts the drag.
            if ((at - m_PressedAt).manhattanLength() < QApplication::startDragDistance()) break;
            m_Dragging = true;
            handle->setCursor(Qt::ClosedHandCursor);
        }
        m_Window->move(at - m_Offset);
        iMark(iSiteAt(at) != nullptr);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (handle != m_Pressed || mouse->button() != Qt::LeftButton) break;
        // Read before iEndDrag, which clears m_Dragging; iHint has to follow it, as it does
        // nothing during a drag.
        const bool over = m_Dragging && iSiteAt(mouse->globalPosition().toPoint());
        iEndDrag(handle);
        iHint(handle, mouse->position().toPoint());
        if (over) QMetaObject::invokeMethod(this, [this] { iGoBack(); }, Qt::QueuedConnection);
        break;
    }
    default:
        break;
    }
    return false;
}

// --- Panel ----------------------------------------------------------------------------------

TPanel::TPanel(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::StyledPanel);
}

TPanel::~TPanel() {
    FreeClients(*this);
}

void TPanel::DockClient(TForm* form) {
    if (!form || form->HostDockSite() == this) return;
    m_Clients.emplace_back(form);
    form->SetHostDockSite(this);
    form->setParent(this);
    form->SetAlign(alClient);
    // setParent hides a widget, so the form has to be shown again.
    form->show();
    if (OnDockDrop) {
        TDragDockObject source{form};
        OnDockDrop(this, &source, 0, 0);
    }
}

bool TPanel::UndockClient(TForm* form, QWidget* newTarget) {
    if (!form || form->HostDockSite() != this) return false;
    return iLetGo(form, newTarget);
}

void TPanel::ShowClient(TForm* form, bool visible) {
    if (form && form->HostDockSite() == this) form->setVisible(visible);
}

void TPanel::ForgetClient(TForm* form) {
    std::erase_if(m_Clients, [form](const QPointer<TForm>& c) { return !c || c == form; });
    if (form->HostDockSite() == this) form->SetHostDockSite(nullptr);
}

void TPanel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (Caption.empty()) return;
    QPainter p(this);
    p.drawText(contentsRect(), Qt::AlignCenter, ToQ(Caption));
}

// --- Status bar -----------------------------------------------------------------------------

TStatusBar::TStatusBar(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The height is fixed once, from the font at construction: a 16-pixel line gives 24.
    setFixedHeight(sizeHint().height());
}

void TStatusBar::SetPanels(const std::vector<int>& widths) {
    Panels.clear();
    for (int w : widths) Panels.push_back(TStatusPanel{"", w});
    update();
}

void TStatusBar::SetPanelText(int panel, const std::string& text) {
    if (QThread::currentThread() != thread()) {
        // The text is copied into the queued call, which runs in the widget's thread, so this
        // method changes Panels only there. The caller returns before the text is in place, and
        // the index is checked at that later time.
        QMetaObject::invokeMethod(this, [this, panel, text] { SetPanelText(panel, text); }, Qt::QueuedConnection);
        return;
    }
    if (panel < 0 || panel >= PanelCount()) return;
    Panels[size_t(panel)].Text = text;
    update();
}

std::string TStatusBar::PanelText(int panel) const {
    return panel >= 0 && panel < PanelCount() ? Panels[size_t(panel)].Text : std::string();
}

QSize TStatusBar::sizeHint() const {
    return QSize(200, fontMetrics().height() + 8);
}

void TStatusBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    int x = 0;
    for (size_t i = 0; i < Panels.size(); ++i) {
        // The last panel runs to the right edge: in a bar 300 wide with widths 50, 80 and 60 it
        // starts at 130 and gets 170. Its own width is unused, and max() keeps the result from
        // going negative when the bar is too narrow.
        int w = i + 1 == Panels.size() ? std::max(0, width() - x) : Panels[i].Width;
        QRect r(x, 1, w - 2, height() - 2);
        qDrawShadePanel(&p, r, palette(), true, 1);
        QRect textRect = r.adjusted(3, 0, -3, 0);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                   fontMetrics().elidedText(ToQ(Panels[i].Text), Qt::ElideRight, textRect.width()));
        x += w;
    }
}

// --- Progress bar ---------------------------------------------------------------------------

TProgressBar::TProgressBar(QWidget* parent) : QProgressBar(parent) {
    setRange(0, 100);
    setTextVisible(false);
}

// --- Rich edit ------------------------------------------------------------------------------

TRichEdit::TRichEdit(QWidget* parent) : QTextEdit(parent) {
    setAcceptRichText(true);
}

std::vector<std::string> TRichEdit::Lines() const {
    std::vector<std::string> lines;
    // A document has at least one block, so an empty text gives one empty line, not none.
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) lines.push_back(FromQ(b.text()));
    return lines;
}

// --- Tree view -----------------------------------------------------------------------------

namespace {
constexpr int kDataRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;
} // namespace

TTreeView::TTreeView(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    SetReadOnly(true);
    SetDragEnabled(false);
}

TTreeView::TTreeNode* TTreeView::AddChild(TTreeNode* parent, const std::string& text, void* data) {
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    node->setText(0, ToQ(text));
    // The pointer is kept as an integer; the tree neither owns nor frees what it points to.
    node->setData(0, kDataRole, QVariant::fromValue(reinterpret_cast<quintptr>(data)));
    node->setData(0, kImageRole, -1);
    Qt::ItemFlags flags = node->flags();
    // Editing is a flag of each item, so a new one has to take over the tree's present state.
    flags.setFlag(Qt::ItemIsEditable, !m_ReadOnly);
    node->setFlags(flags);
    return node;
}

void* TTreeView::Data(const TTreeNode* node) {
    return node ? reinterpret_cast<void*>(node->data(0, kDataRole).value<quintptr>()) : nullptr;
}

std::string TTreeView::Text(const TTreeNode* node) {
    return node ? FromQ(node->text(0)) : std::string();
}

void TTreeView::SetImageIndex(TTreeNode* node, int index) {
    if (node) node->setData(0, kImageRole, index);
}

int TTreeView::ImageIndex(const TTreeNode* node) {
    return node ? node->data(0, kImageRole).toInt() : -1;
}

// Walks depth first: A with children A1 and A2, then B, gives A, A1, A2, B. The list is built anew
// at each call, so Count and FindData cost a full walk.
std::vector<TTreeView::TTreeNode*> TTreeView::Items() const {
    std::vector<TTreeNode*> out;
    std::function<void(TTreeNode*)> walk = [&](TTreeNode* node) {
        out.push_back(node);
        for (int i = 0; i < node->childCount(); ++i) walk(node->child(i));
    };
    for (int i = 0; i < topLevelItemCount(); ++i) walk(topLevelItem(i));
    return out;
}

void TTreeView::Select(TTreeNode* node) {
    setCurrentItem(node);
}

// A null `data` finds the first item stored with a null pointer.
TTreeView::TTreeNode* TTreeView::FindData(const void* data) const {
    for (TTreeNode* node : Items())
        if (Data(node) == data) return node;
    return nullptr;
}

// Sets the view's edit triggers and the editable flag of each present item; m_ReadOnly passes the
// state on to later AddChild calls.
void TTreeView::SetReadOnly(bool readOnly) {
    m_ReadOnly = readOnly;
    setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                             : QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    for (TTreeNode* node : Items()) {
        Qt::ItemFlags flags = node->flags();
        flags.setFlag(Qt::ItemIsEditable, !readOnly);
        node->setFlags(flags);
    }
}

void TTreeView::SetDragEnabled(bool enabled) {
    setDragDropMode(enabled ? QAbstractItemView::InternalMove : QAbstractItemView::NoDragDrop);
}

void TTreeView::dropEvent(QDropEvent* event) {
    // Items land only onto another item, never between or beside them.
    if (dropIndicatorPosition() != QAbstractItemView::OnItem) {
        // Returning before the base call leaves the tree as it is.
        event->ignore();
        return;
    }
    QTreeWidget::dropEvent(event);
}
