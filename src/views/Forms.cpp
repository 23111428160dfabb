#include "Forms.h"

#include <algorithm>

#include "Inifile.h"
#include "Menus.h"

#include <cxxabi.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QKeyEvent>
#include <QShortcut>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMetaProperty>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWindow>

int TForm::s_NoDeleteDepth = 0;
std::vector<QPointer<TForm>> TForm::s_Postponed;

TForm::TNoDeleteScope::~TNoDeleteScope() {
    if (--s_NoDeleteDepth > 0) return;
    std::vector<QPointer<TForm>> postponed;
    postponed.swap(s_Postponed);
    for (const QPointer<TForm>& form : postponed)
        if (form) form->iScheduleDeletion();
}

namespace {

// The "Caption" and "Hint" texts of one component of a form: a component that declares a
// Caption or Hint property (menu items, actions, panels), or a label, button or group box.
class TComponentTexts : public TTranslatableComponent {
public:
    explicit TComponentTexts(QObject* object) : m_Object(object) {}

    bool GetTextProperty(const std::string& name, std::string& value) override {
        if (!m_Object) return false;
        if (HasOwnProperty(name)) {
            value = FromQ(m_Object->property(name.c_str()).toString());
            return true;
        }
        auto* w = qobject_cast<QWidget*>(m_Object);
        if (!w) return false;
        if (name == "Caption" && IsCaptioned(w)) {
            value = GetControlText(w);
            return true;
        }
        if (name == "Hint") {
            value = GetControlHint(w);
            return !value.empty();
        }
        return false;
    }

    void SetTextProperty(const std::string& name, const std::string& value) override {
        if (!m_Object) return;
        if (HasOwnProperty(name)) {
            m_Object->setProperty(name.c_str(), ToQ(value));
            return;
        }
        auto* w = qobject_cast<QWidget*>(m_Object);
        if (!w) return;
        if (name == "Caption") SetControlText(w, value);
        if (name == "Hint") SetControlHint(w, value);
    }

private:
    bool HasOwnProperty(const std::string& name) const {
        return m_Object->metaObject()->indexOfProperty(name.c_str()) >= 0;
    }
    static bool IsCaptioned(QWidget* w) {
        return qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<QGroupBox*>(w);
    }
    QPointer<QObject> m_Object;
};

} // namespace

void TCommandButton::mousePressEvent(QMouseEvent* event) {
    // The press takes the focus from the field being edited: what it holds is taken at once, so
    // that a refusal is told before the button is down, and the release clicks nothing.
    if (event->button() == Qt::LeftButton && !TakeTyped(this)) return;
    QPushButton::mousePressEvent(event);
}

void TCommandButton::nextCheckState() {
    // Qt asks for the next state on every click, before the click is told.
    iLetGo();
    QPushButton::nextCheckState();
    if (!TakeTyped(this)) iHold();
}

void TCommandButton::iHold() {
    blockSignals(true);
    m_Held = true;
    QMetaObject::invokeMethod(
        this, [this] { iLetGo(); }, Qt::QueuedConnection);
}

void TCommandButton::iLetGo() {
    if (!m_Held) return;
    m_Held = false;
    blockSignals(false);
}

std::vector<TForm*> TDockSite::DockClients() const {
    std::vector<TForm*> out;
    for (const auto& c : m_Clients)
        if (c) out.push_back(c.data());
    return out;
}

bool TDockSite::iLetGo(TForm* form, QWidget* newTarget) {
    QPointer<TForm> guard(form);
    bool allow = true;
    if (OnUnDock) OnUnDock(SiteWidget(), form, newTarget, allow);
    if (!allow || !guard) return false;
    ForgetClient(form);
    form->setParent(nullptr, Qt::Window);
    return true;
}

TForm::TForm(QWidget* owner) : QWidget(nullptr), m_Owner(owner) {
    setAttribute(Qt::WA_DeleteOnClose, false);
}

TForm::~TForm() {
    // A form deleted without Free() (by its parent) still leaves its dock site.
    if (m_HostDockSite) m_HostDockSite->ForgetClient(this);
}

std::string TForm::ClassName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && plain) ? plain : mangled;
    std::free(plain);
    // Our windows are global classes; a class inside a namespace or function keeps its own name.
    size_t colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

void TForm::SetBorderStyle(TFormBorderStyle style) {
    m_BorderStyle = style;
    if (parentWidget()) return;
    bool visible = isVisible();
    Qt::WindowFlags flags = Qt::Window;
    switch (style) {
    case bsNone: flags = Qt::Window | Qt::FramelessWindowHint; break;
    case bsDialog: flags = Qt::Dialog; break;
    case bsToolWindow:
    case bsSizeToolWin: flags = Qt::Tool; break;
    default: break;
    }
    setWindowFlags(flags);
    if (visible) show();
}

void TForm::SetBounds(int left, int top, int w, int h) {
    if (m_AlignedTo && parentWidget() == m_AlignedTo) {
        setGeometry(m_AlignedTo->contentsRect());
        return;
    }
    // Left and Top are the window's frame corner (as Left() and Top() answer), so that a place
    // saved and restored does not creep by the frame's width. A window only sized keeps no place
    // of its own (it opens over the window in use).
    if (QPoint(left, top) != pos()) move(left, top);
    resize(w, h);
}

void TForm::ControlaPosicion(int bottomGap) {
    int left = Left(), top = Top();
    int sw = Screen->Width(), sh = Screen->Height();
    if (left < 0) left = 5;
    else if (left + Width() > sw) left = sw - Width() - 5;
    if (top < 0) top = 5;
    else if (top + Height() > sh - bottomGap) top = sh - Height() - (bottomGap > 0 ? bottomGap : 5);
    move(left, top);
}

TPoint TForm::ControlOrigin(QWidget* control) {
    if (control && control->parentWidget()) {
        QPoint p = control->mapToGlobal(QPoint(0, 0));
        return TPoint{p.x(), p.y()};
    }
    return Screen->CursorPos();
}

QLayout* TForm::iMakeDialogButtons(QPushButton*& aceptar, QPushButton*& cancelar) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    aceptar = new TCommandButton("Aceptar", this);
    aceptar->setObjectName("Aceptar");
    aceptar->setDefault(true);
    cancelar = new QPushButton("Cancelar", this);
    cancelar->setObjectName("Cancelar");
    row->addWidget(aceptar);
    row->addWidget(cancelar);
    SetDefaultButton(aceptar);
    SetCancelButton(cancelar);
    connect(cancelar, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    return row;
}

void TForm::SetAlign(TAlign align) {
    m_Align = align;
    iFollowParent();
}

void TForm::SetBorderWidth(int w) {
    m_BorderWidth = w;
    setContentsMargins(w, w, w, w);
}

void TForm::iFollowParent() {
    if (m_AlignedTo) m_AlignedTo->removeEventFilter(this);
    m_AlignedTo = nullptr;
    if (m_Align != alClient || !parentWidget()) return;
    m_AlignedTo = parentWidget();
    m_AlignedTo->installEventFilter(this);
    setGeometry(m_AlignedTo->contentsRect());
}

void TForm::StayInUseBeside(QWidget* modal) {
    QWindow* own = isWindow() ? windowHandle() : nullptr;
    QWindow* over = modal && modal != this ? modal->window()->windowHandle() : nullptr;
    if (!own || !over || own->transientParent() == over) return;
    // A window is not blocked by the modal window it belongs to; the tie is Qt's alone (the
    // window system reads it only when the window is shown again).
    own->setTransientParent(over);
    if (m_InUseBeside) m_InUseBeside->removeEventFilter(this);
    m_InUseBeside = modal->window();
    m_InUseBeside->installEventFilter(this);
}

bool TForm::eventFilter(QObject* watched, QEvent* event) {
    QEvent::Type type = event->type();
    if (watched == m_InUseBeside && type == QEvent::Hide) {
        // The modal window closed: the window is blocked again by the next one, as any other.
        m_InUseBeside->removeEventFilter(this);
        m_InUseBeside = nullptr;
        if (QWindow* own = windowHandle()) own->setTransientParent(nullptr);
        if (m_Owner && isVisible()) iTieToOwner();
    }
    if (watched == m_AlignedTo && parentWidget() == m_AlignedTo &&
        (type == QEvent::Resize || type == QEvent::Show || type == QEvent::ContentsRectChange))
        setGeometry(m_AlignedTo->contentsRect());
    return QWidget::eventFilter(watched, event);
}

void TForm::SetModalResult(TModalResult result) {
    m_ModalResult = result;
    if (m_InModal && result != mrNone) emit ModalDone();
}

TModalResult TForm::ShowModal() {
    m_ModalResult = mrNone;
    // A modal window blocks every other window of the program: one made for it offers no
    // minimising (see changeEvent). A window shown before keeps its buttons: changing them would
    // make it again, and move it.
    if (isWindow() && !testAttribute(Qt::WA_WState_Created) && (windowFlags() & Qt::WindowMinimizeButtonHint))
        setWindowFlags(windowFlags() & ~Qt::WindowMinimizeButtonHint);
    return GetDialogRunner().RunForm(*this);
}

void TForm::changeEvent(QEvent* event) {
    // Minimised all the same while it runs modally: shown again at once (see KeepInSight).
    if (event->type() == QEvent::WindowStateChange && m_InModal && isWindow() && isMinimized())
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_InModal && isMinimized()) ShowAgainInFront(this);
            },
            Qt::QueuedConnection);
    QWidget::changeEvent(event);
}

void TForm::Show() {
    if (m_HostDockSite) {
        m_HostDockSite->ShowClient(this, true);
        return;
    }
    show();
    raise();
}

void TForm::Hide() {
    if (m_HostDockSite) {
        m_HostDockSite->ShowClient(this, false);
        return;
    }
    hide();
}

void TForm::Close() {
    if (m_InModal) {
        SetModalResult(mrCancel);
        return;
    }
    TCloseAction action = caHide;
    if (OnClose) OnClose(this, action);
    switch (action) {
    case caNone: return;
    case caFree: Release(); return;
    case caMinimize: showMinimized(); return;
    default: Hide(); return;
    }
}

void TForm::CloseAgreed() {
    QPointer<TForm> self(this);
    m_CloseAgreed = true;
    Close();
    if (self) m_CloseAgreed = false;
}

void TForm::Free() {
    TIniFile::TBatch settings; // what the window saves reaches each file in one write
    iRunDestroyHooks();
    delete this;
    Guard([&settings] { settings.End(); });
}

void TForm::Release() {
    if (iMustWait())
        iPostponeDeletion();
    else
        deleteLater();
}

bool TForm::iMustWait() const {
    return s_NoDeleteDepth > 0 || TRunningCommand::StandsOn(this);
}

void TForm::iPostponeDeletion() {
    if (m_DeletionPending) return;
    m_DeletionPending = true;
    if (s_NoDeleteDepth > 0)
        s_Postponed.emplace_back(this);
    else
        TRunningCommand::WhenFree(this, [this] { iScheduleDeletion(); });
}

void TForm::iScheduleDeletion() {
    // The form's own deferred deletion was taken by the guard, and the event loop may drop a
    // second one for the same object: a fresh helper object carries it, under the same rules
    // (deleted when control is back in the loop that scheduled it).
    m_DeletionPending = false;
    auto* carrier = new QObject;
    QPointer<TForm> target(this);
    QObject::connect(carrier, &QObject::destroyed, [target] {
        if (!target) return;
        if (target->iMustWait()) {
            target->iPostponeDeletion();
            return;
        }
        target->Free();
    });
    carrier->deleteLater();
}

void TForm::iRunDestroyHooks() {
    if (m_HooksRun) return;
    m_HooksRun = true;
    DestroyForm();
    if (m_HostDockSite) {
        TDockSite* site = m_HostDockSite;
        m_HostDockSite = nullptr;
        site->ForgetClient(this);
    }
}

void TForm::ManualDock(QWidget* site, QWidget*, TAlign align) {
    auto* dockSite = dynamic_cast<TDockSite*>(site);
    if (!dockSite) return;
    m_Align = align;
    dockSite->DockClient(this);
}

std::vector<TTranslatableComponent*> TForm::OwnedComponents() {
    m_TextAdapters.clear();
    std::vector<TTranslatableComponent*> out;
    for (QObject* child : findChildren<QObject*>()) {
        // Forms docked into this one translate their own texts.
        if (child->isWidgetType() && qobject_cast<TForm*>(child)) continue;
        m_TextAdapters.push_back(std::make_unique<TComponentTexts>(child));
        out.push_back(m_TextAdapters.back().get());
    }
    return out;
}

bool TForm::GetTextProperty(const std::string& name, std::string& value) {
    if (name == "Caption") {
        value = Caption();
        return true;
    }
    if (name == "Hint") {
        value = GetControlHint(this);
        return !value.empty();
    }
    return false;
}

void TForm::SetTextProperty(const std::string& name, const std::string& value) {
    if (name == "Caption") SetCaption(value);
    if (name == "Hint") SetControlHint(this, value);
}

void TForm::closeEvent(QCloseEvent* event) {
    event->ignore();
    Guard([this] { Close(); });
}

void TForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && m_CancelButton && m_CancelButton->isEnabled()) {
        m_CancelButton->click();
        return;
    }
    // A modal window without a cancel button (a report, a viewer) is closed by Escape too.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_InModal && !m_CancelButton) {
        Guard([this] { Close(); });
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // A push button with the focus is the one Enter clicks; else the default button.
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        QAbstractButton* target = focused && focused->window() == this ? focused : m_DefaultButton.data();
        if (target && target->isEnabled()) {
            target->click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

namespace {

// The keys a window uses itself: the shortcuts of its actions (its menu bar's entries among them) and
// shortcuts, and the access keys of its buttons, labelled fields, group boxes and menus.
std::vector<QKeySequence> OwnKeys(const QWidget* window) {
    std::vector<QKeySequence> keys;
    for (const QAction* action : window->findChildren<QAction*>()) {
        for (const QKeySequence& key : action->shortcuts()) keys.push_back(key);
        if (action->menu()) keys.push_back(QKeySequence::mnemonic(action->text()));
    }
    for (const QShortcut* shortcut : window->findChildren<QShortcut*>())
        for (const QKeySequence& key : shortcut->keys()) keys.push_back(key);
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (const auto* button = qobject_cast<const QAbstractButton*>(w))
            keys.push_back(QKeySequence::mnemonic(button->text()));
        else if (const auto* label = qobject_cast<const QLabel*>(w); label && label->buddy())
            keys.push_back(QKeySequence::mnemonic(label->text()));
        else if (const auto* group = qobject_cast<const QGroupBox*>(w))
            keys.push_back(QKeySequence::mnemonic(group->title()));
    }
    return keys;
}

// The keys a field that takes typed text edits with (Ctrl+Y and Ctrl+Shift+Z redo).
bool IsEditingKey(int key, Qt::KeyboardModifiers mods) {
    switch (key) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace: return mods == Qt::NoModifier || mods == Qt::ControlModifier || mods == Qt::ShiftModifier;
    case Qt::Key_Return:
    case Qt::Key_Enter: return mods == Qt::NoModifier;
    case Qt::Key_V:
    case Qt::Key_X:
    case Qt::Key_Y: return mods == Qt::ControlModifier;
    case Qt::Key_Z: return mods == Qt::ControlModifier || mods == (Qt::ControlModifier | Qt::ShiftModifier);
    case Qt::Key_Insert: return mods == Qt::ShiftModifier;
    default: return false;
    }
}

// The keys that move through a field or a list, with Ctrl (by words, to the ends) and Shift
// (selecting).
bool IsMovingKey(int key, Qt::KeyboardModifiers mods) {
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: return (mods & ~(Qt::ControlModifier | Qt::ShiftModifier)) == Qt::NoModifier;
    default: return false;
    }
}

// Select all and copy.
bool IsCopyingKey(int key, Qt::KeyboardModifiers mods) {
    return mods == Qt::ControlModifier && (key == Qt::Key_A || key == Qt::Key_C || key == Qt::Key_Insert);
}

// Whether the focused widget does something of its own with the key: a field that takes typed
// text (a line, a text, a spin box or a date, an editable list) edits, moves, selects and copies
// with its keys (a read-only one does not edit); a list or a table moves, selects and copies; a
// closed list moves.
bool FocusTakesKey(const QWidget* focus, const QKeyEvent& event) {
    if (!focus || !focus->isEnabled()) return false;
    const int key = event.key();
    const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
    const auto field = [&](bool readOnly) {
        return IsMovingKey(key, mods) || IsCopyingKey(key, mods) || (!readOnly && IsEditingKey(key, mods));
    };
    if (const auto* line = qobject_cast<const QLineEdit*>(focus)) return field(line->isReadOnly());
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(focus)) return field(spin->isReadOnly());
    if (const auto* text = qobject_cast<const QTextEdit*>(focus)) return field(text->isReadOnly());
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(focus)) return field(plain->isReadOnly());
    if (const auto* combo = qobject_cast<const QComboBox*>(focus))
        return combo->isEditable() ? field(false) : IsMovingKey(key, mods);
    if (qobject_cast<const QAbstractItemView*>(focus)) return IsMovingKey(key, mods) || IsCopyingKey(key, mods);
    return false;
}

std::vector<QMenuBar*> BarsOf(const QWidget* window) {
    const QList<QMenuBar*> bars = window->findChildren<QMenuBar*>(Qt::FindDirectChildrenOnly);
    return {bars.begin(), bars.end()};
}

} // namespace

bool TForm::iFloatsForOwner() const {
    return isWindow() && windowType() == Qt::Tool && !m_InModal && m_Owner && m_Owner->window() != this;
}

void TForm::iTakeOwnerKeys() {
    for (const QPointer<QObject>& taken : m_OwnerKeys) delete taken.data();
    m_OwnerKeys.clear();
    if (!iFloatsForOwner()) return;
    std::vector<QKeySequence> skip = OwnKeys(this);
    for (const QMenuBar* bar : BarsOf(m_Owner->window()))
        for (const QKeySequence& key : MenuBarKeys(bar)) {
            if (key.isEmpty() || std::find(skip.begin(), skip.end(), key) != skip.end()) continue;
            skip.push_back(key);
            auto* shortcut = new QShortcut(key, this);
            connect(shortcut, &QShortcut::activated, this, [this, key] { iRunOwnerKey(key); });
            m_OwnerKeys.emplace_back(shortcut);
        }
}

bool TForm::iIsOwnerKey(const QKeyEvent& event) const {
    const QKeySequence pressed = PressedKey(event);
    for (const QPointer<QObject>& taken : m_OwnerKeys)
        if (const auto* shortcut = qobject_cast<const QShortcut*>(taken.data()); shortcut && shortcut->key() == pressed)
            return true;
    return false;
}

void TForm::iRunOwnerKey(const QKeySequence& key) {
    if (!iFloatsForOwner()) return;
    // Run once the key is done with here: the command may close this window (closing its list
    // takes a search bar along).
    QPointer<QWidget> owner(m_Owner->window());
    QMetaObject::invokeMethod(
        owner,
        [owner, key] {
            if (!owner || !owner->isEnabled()) return;
            for (QMenuBar* bar : BarsOf(owner))
                if (RunMenuBarKey(bar, key)) return;
        },
        Qt::QueuedConnection);
}

void TForm::setVisible(bool visible) {
    if (visible && isWindow() && m_Owner && m_Owner->window() != this) iTieToOwner();
    QWidget::setVisible(visible);
}

void TForm::iTieToOwner() {
    // The window manager keeps the form above its owner's window and gives it no task-bar entry.
    QWidget* ownerWindow = m_Owner->window();
    if (!ownerWindow->windowHandle()) return; // never shown: nothing to tie to
    winId();
    if (QWindow* handle = windowHandle()) handle->setTransientParent(ownerWindow->windowHandle());
}

int TitleBarWidth(const QString& title, const QWidget* window) {
    // The frame's icon and its minimise, maximise and close buttons, with their margins; or a
    // dialog's close button.
    const Qt::WindowType type = window ? window->windowType() : Qt::Window;
    const int frameButtons = type == Qt::Dialog || type == Qt::Tool ? 70 : 130;
    int widest = 0;
    for (QFont font : {QFontDatabase::systemFont(QFontDatabase::TitleFont), QApplication::font()}) {
        font.setBold(true);
        widest = std::max(widest, QFontMetrics(font).horizontalAdvance(title));
    }
    return widest + frameButtons;
}

void TForm::iHoldTitle() {
    if (parentWidget() || m_BorderStyle == bsNone || windowTitle().isEmpty()) return;
    const int needs = std::min(TitleBarWidth(windowTitle(), this), Screen->Width() - 10);
    if (width() >= needs) return;
    const bool inside = x() + width() <= Screen->Width();
    if (QLayout* l = layout(); l && l->sizeConstraint() == QLayout::SetFixedSize) {
        // Such a layout would put its own width back: the window keeps the height it gave.
        l->setSizeConstraint(QLayout::SetDefaultConstraint);
        setFixedSize(needs, height());
    } else {
        // A dialog of fixed size stays fixed, at the new width.
        const bool fixed = minimumWidth() == maximumWidth();
        if (maximumWidth() < needs) setMaximumWidth(needs);
        if (fixed) setMinimumWidth(needs);
        resize(needs, height());
    }
    // Placed inside the screen, it stays inside.
    if (inside && x() + width() > Screen->Width())
        MoveFrameTo(this, QPoint(std::max(0, Screen->Width() - width() - 5), y()));
}

void TForm::showEvent(QShowEvent* event) {
    if (!m_Shown) iHoldTitle();
    if (!m_Shown && !parentWidget() && (m_Position == poScreenCenter || m_Position == poDesktopCenter))
        MoveFrameTo(this, QPoint(Screen->Width() / 2 - width() / 2, Screen->Height() / 2 - height() / 2));
    // Centred over the window the user works in, unless the settings gave it the place it had: a
    // window centred on its owner (the main window for the program's dialogs) always, and one
    // placed by no one too, never left where the window manager would drop it (against an edge
    // of the screen, under the window in use).
    const bool onOwner = m_Position == poMainFormCenter || m_Position == poOwnerFormCenter;
    if (!m_Shown && !parentWidget() && !m_PlaceRestored && m_Position != poScreenCenter &&
        m_Position != poDesktopCenter && (onOwner || !testAttribute(Qt::WA_Moved)))
        iCentreOver(iWindowOver());
    m_Shown = true;
    if (!parentWidget()) {
        iKeepOnScreen(FrameOf(this));
        // Until the window manager frames the window its frame is reckoned; once told, the place
        // asked is checked again with it.
        const QWindow* handle = windowHandle();
        const QRect frame = FrameOf(this);
        const bool told = handle && !handle->frameMargins().isNull();
        m_ReckonedFrame = told || frame.size() == size() ? QRect() : frame;
    }
    QWidget::showEvent(event);
}

QWidget* TForm::iWindowOver() const {
    const auto usable = [this](QWidget* window) {
        return window && window != this && window->isVisible() && !window->isMinimized();
    };
    if (QWidget* owner = m_Owner ? m_Owner->window() : nullptr; usable(owner)) return owner;
    if (QWidget* active = QApplication::activeWindow(); usable(active)) return active;
    return nullptr;
}

void TForm::iCentreOver(const QWidget* over) {
    const QRect area = Screen->WorkArea(this);
    const QRect frame = FrameOf(this);
    const QPoint centre = over ? FrameOf(over).center() : area.center();
    // Kept inside the work area afterwards (iKeepOnScreen).
    MoveFrameTo(this, centre - QPoint(frame.width() / 2, frame.height() / 2));
}

void TForm::iKeepOnScreen(const QRect& frame) {
    if (isMaximized() || isFullScreen()) return; // the window system's own
    const QRect fitted = FitInto(frame, Screen->WorkArea(this));
    if (fitted.size() != frame.size()) resize(fitted.size() - (frame.size() - size()));
    // A window placed (by its settings, its owner, or to come inside) has its frame put there; one
    // placed by no one is left to the window manager.
    if (fitted.topLeft() != frame.topLeft() || testAttribute(Qt::WA_Moved))
        MoveFrameTo(this, fitted.topLeft());
}

bool TForm::event(QEvent* event) {
    if (event->type() == QEvent::DeferredDelete) {
        if (iMustWait()) {
            iPostponeDeletion();
            return true;
        }
        TIniFile::TBatch settings; // as in Free()
        iRunDestroyHooks();
        const bool done = QWidget::event(event); // deletes the form
        Guard([&settings] { settings.End(); });
        return done;
    }
    if (event->type() == QEvent::ParentChange) iFollowParent();
    if (event->type() == QEvent::WindowActivate) Guard([this] { iTakeOwnerKeys(); });
    // A key taken on from the owner that the focused widget edits or moves with is that widget's:
    // the key goes to it, not to the owner's command.
    if (event->type() == QEvent::ShortcutOverride && iIsOwnerKey(*static_cast<QKeyEvent*>(event)) &&
        FocusTakesKey(focusWidget(), *static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    if (event->type() == QEvent::Hide) m_ReckonedFrame = QRect();
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && !m_ReckonedFrame.isNull() &&
        isWindow()) {
        if (const QWindow* handle = windowHandle(); handle && !handle->frameMargins().isNull()) {
            // The window manager has framed the window: at the place asked, a frame larger than
            // reckoned comes inside (where the window stands meanwhile may be the window
            // manager's passing one).
            const QRect real(m_ReckonedFrame.topLeft(), size().grownBy(handle->frameMargins()));
            m_ReckonedFrame = QRect();
            if (!Screen->WorkArea(this).contains(real)) Guard([this, real] { iKeepOnScreen(real); });
        }
    }
    return QWidget::event(event);
}
