// The form: the window every dialog and window of the system is made of.
//
// A form is built in two steps. `TForm::Create<F>(args...)` constructs it (each class's
// constructor makes its own controls) and then runs the initialisation chain `InitForm` from the
// base class down: each override calls its base's first, so the base sees every control (the
// texts are translated there) and the hooks it calls run the most derived override.
// A form is destroyed through `Free()` (now) or `Release()` (later, from the event loop): both
// first run the `DestroyForm` chain while the whole window still lives (each override does its
// own work, then calls its base's), so settings are saved by the most derived class. The
// settings written by the chain and by the form's deletion are one batch: each file changed is
// written once.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QAbstractButton>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include "Controls.h"
#include "Dialogrunner.h"
#include "Translate.h"

class TForm;
class QKeyEvent;
class QLayout;
class QMouseEvent;

enum TPosition {
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter
};
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TDragKind { dkDrag, dkDock };
enum TCloseAction { caNone, caHide, caFree, caMinimize };

using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;

using TNotifyEvent = std::function<void(QObject* sender)>;

// What a dock site reports about the control being dropped into it.
struct TDragDockObject {
    QWidget* Control = nullptr;
};
using TDockDropEvent = std::function<void(QObject* sender, TDragDockObject* source, int x, int y)>;
// `allow` false keeps the client docked.
using TUnDockEvent = std::function<void(QObject* sender, QWidget* client, QWidget* newTarget, bool& allow)>;

// A control that forms dock into (the page control, a panel).
class TDockSite {
public:
    virtual ~TDockSite() = default;
    virtual QWidget* SiteWidget() = 0;
    // The form lands in the site; raises OnDockDrop.
    virtual void DockClient(TForm* form) = 0;
    // The form leaves the site (raises OnUnDock first); false when the handler refused.
    virtual bool UndockClient(TForm* form, QWidget* newTarget) = 0;
    // Shows or hides the form inside the site.
    virtual void ShowClient(TForm* form, bool visible) = 0;
    // The form is being destroyed: the site drops it without an event.
    virtual void ForgetClient(TForm* form) = 0;
    std::vector<TForm*> DockClients() const;

    TDockDropEvent OnDockDrop;
    TUnDockEvent OnUnDock;

protected:
    // Raises OnUnDock; when allowed, forgets the form and lets it float.
    bool iLetGo(TForm* form, QWidget* newTarget);

    std::vector<QPointer<TForm>> m_Clients;
};

// The width a window's frame needs to show `title` whole in its title bar: the title in the
// desktop's title font, in heavy type as window managers commonly draw it, and the room of the
// frame's icon and buttons: those of a main window, or the close button alone of a dialog or a
// tool window (`window` gives the kind).
int TitleBarWidth(const QString& title, const QWidget* window);

// A push button whose click is a command (a dialog's "Aceptar", a wizard's steps): the click first
// takes what is typed in the field being edited (TakeTyped). Refused, the click is no click: the
// button tells of it to no one (until its next click, or back in the event loop), and its window
// stays as it was. A press of the mouse, which takes the focus from the field, takes it at once,
// so that a refusal comes before the button is down and the release clicks nothing.
class TCommandButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void nextCheckState() override;

private:
    void iHold();
    void iLetGo();

    bool m_Held = false;
};

class TForm : public QWidget, public TTranslatableComponent {
    Q_OBJECT
public:
    // `owner` is kept (dialogs place themselves by it); the form is a window of its own,
    // transient for the owner's window while shown.
    explicit TForm(QWidget* owner = nullptr);
    ~TForm() override;

    template <class F, class... Args>
    static F* Create(Args&&... args) {
        F* form = new F(std::forward<Args>(args)...);
        form->iInitialise();
        return form;
    }

    QWidget* Owner() const { return m_Owner; }
    // The run-time class name (for example "TLogForm").
    std::string ClassName() const;

    std::string Caption() const { return FromQ(windowTitle()); }
    void SetCaption(const std::string& caption) { setWindowTitle(ToQ(caption)); }
    std::string Name() const { return FromQ(objectName()); }
    void SetName(const std::string& name) { setObjectName(ToQ(name)); }

    int Left() const { return x(); }
    int Top() const { return y(); }
    int Width() const { return width(); }
    int Height() const { return height(); }
    // A form aligned to its parent's client area stays there.
    void SetLeft(int left) { SetBounds(left, y(), width(), height()); }
    void SetTop(int top) { SetBounds(x(), top, width(), height()); }
    void SetWidth(int w) { SetBounds(x(), y(), w, height()); }
    void SetHeight(int h) { SetBounds(x(), y(), width(), h); }
    void SetBounds(int left, int top, int w, int h);

    TPosition Position() const { return m_Position; }
    void SetPosition(TPosition position) { m_Position = position; }
    TFormBorderStyle BorderStyle() const { return m_BorderStyle; }
    void SetBorderStyle(TFormBorderStyle style);
    TAlign Align() const { return m_Align; }
    void SetAlign(TAlign align);
    int MinWidth() const { return minimumWidth(); }
    int MinHeight() const { return minimumHeight(); }
    void SetConstraints(int minWidth, int minHeight) { setMinimumSize(minWidth, minHeight); }
    TDragKind DragKind() const { return m_DragKind; }
    void SetDragKind(TDragKind kind) { m_DragKind = kind; }
    int BorderWidth() const { return m_BorderWidth; }
    void SetBorderWidth(int w);

    TModalResult ModalResult() const { return m_ModalResult; }
    // While the form runs modally a result other than mrNone ends the modal run.
    void SetModalResult(TModalResult result);
    bool InModal() const { return m_InModal; }

    // Escape clicks the cancel button (a modal form without one closes); Enter clicks the push
    // button with the focus, else the default one. A floating tool window that belongs to another
    // window (a search bar beside a list) keeps that window's keys working while it has the
    // keyboard: a shortcut or access key of that window's menu bar runs there, unless the tool
    // window has the key itself (its fields first: what they type stays theirs), or its focused
    // widget edits or moves with it (Supr, Retroceso and their Ctrl forms in a field, the arrows
    // with Ctrl and Shift, Inicio and Fin, Ctrl+A, C, V, X, Z and Y, Enter).
    void SetCancelButton(QAbstractButton* button) { m_CancelButton = button; }
    void SetDefaultButton(QAbstractButton* button) { m_DefaultButton = button; }

    // Keeps the window on the screen: a negative left or top becomes 5; a window passing the
    // right edge moves to 5 pixels from it; one passing the bottom edge less `bottomGap` moves
    // to that gap from the bottom (5 pixels when the gap is 0).
    void ControlaPosicion(int bottomGap = 0);
    // The top-left corner of a control inside a parent, on the screen; else the mouse pointer.
    static TPoint ControlOrigin(QWidget* control);

    // Runs the form through the dialog runner; answers the modal result. A window made to run
    // modally offers no minimising, and one minimised all the same while it runs comes back at
    // once: a modal window never leaves the program blocked and hidden.
    virtual TModalResult ShowModal();
    // A form shown as a window of its own is transient for its owner's window.
    void setVisible(bool visible) override;
    // Show and hide, also inside a dock site.
    virtual void Show();
    virtual void Hide();
    // A window of its own shown while a modal window runs (the log, the help) stays in use beside
    // it: tied to the modal window, which blocks every other, until that one closes.
    void StayInUseBeside(QWidget* modal);
    // Closes the form as its close action says (OnClose may change it; hide by default).
    // A modal form ends with mrCancel.
    void Close();
    std::function<void(QObject* sender, TCloseAction& action)> OnClose;
    // The window's own question before it goes (unsaved changes): true when it may close. Closing
    // many windows at once (all of them, on disconnecting or leaving the program) asks each one
    // first and closes none when one says no.
    virtual bool CloseQuery() { return true; }
    // What a window's close rules (its OnClose) ask: CloseQuery, unless the window is being
    // closed by CloseAgreed, after CloseQuery has said yes already. One close asks once.
    bool MayClose() { return m_CloseAgreed || CloseQuery(); }
    // Closes the window (Close) once its CloseQuery has said yes.
    void CloseAgreed();

    // Destroys the form now, after its destroy chain.
    void Free();
    // Destroys the form once control is back in the event loop (never inside a progress
    // report, nor while a command of the form runs), after its destroy chain.
    void Release();
    bool IsFreeing() const { return m_HooksRun; }

    // Docks the form into a dock site (a page control or a panel).
    void ManualDock(QWidget* site, QWidget* dropControl = nullptr, TAlign align = alClient);
    TDockSite* HostDockSite() const { return m_HostDockSite; }
    void SetHostDockSite(TDockSite* site) { m_HostDockSite = site; }

    // Texts of the form and of every component it owns, for translation.
    std::vector<TTranslatableComponent*> OwnedComponents() override;
    bool GetTextProperty(const std::string& name, std::string& value) override;
    void SetTextProperty(const std::string& name, const std::string& value) override;

    // While one lives, forms released with Release() are not deleted (progress reports).
    class TNoDeleteScope {
    public:
        TNoDeleteScope() { ++s_NoDeleteDepth; }
        ~TNoDeleteScope();
        TNoDeleteScope(const TNoDeleteScope&) = delete;
        TNoDeleteScope& operator=(const TNoDeleteScope&) = delete;
    };

signals:
    void ModalDone();

protected:
    virtual void InitForm() {}
    virtual void DestroyForm() {}
    // The settings gave the window its place: a window centred on its owner keeps it.
    void SetPlaceRestored() { m_PlaceRestored = true; }

    // The dialogs' "Aceptar" and "Cancelar" buttons (named so), right-aligned in a row;
    // Enter clicks Aceptar (the default button), Escape clicks Cancelar, which ends the form
    // with mrCancel. Aceptar is a TCommandButton: it first takes what is typed.
    QLayout* iMakeDialogButtons(QPushButton*& aceptar, QPushButton*& cancelar);

    // Runs a handler so that its exception is handled and the window stays usable.
    static void Guard(const std::function<void()>& fn) { TApplication::Guard(fn); }

    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void iInitialise() { InitForm(); }
    void iRunDestroyHooks();
    // Inside a TNoDeleteScope, or while a running command stands on the form (see
    // TRunningCommand), its deletion waits.
    bool iMustWait() const;
    // A deletion asked for inside a TNoDeleteScope waits in s_Postponed until the last scope
    // ends, one asked for under a running command until the command returns; then it is
    // scheduled again.
    void iPostponeDeletion();
    void iScheduleDeletion();
    void iFollowParent();
    void iTieToOwner();
    // A tool window of another window's, not run modally.
    bool iFloatsForOwner() const;
    // Takes on, as its own shortcuts, the keys of the owner window's menu bar that it does not use
    // itself (see SetCancelButton); renewed each time it is activated, dropped while it runs modally.
    void iTakeOwnerKeys();
    void iRunOwnerKey(const QKeySequence& key);
    // The key pressed is one taken on from the owner.
    bool iIsOwnerKey(const QKeyEvent& event) const;
    // A window of its own opens wide enough for its title (never wider than the screen).
    void iHoldTitle();
    // The window the form opens over: its owner's window, else the active one; none when neither
    // is on screen.
    QWidget* iWindowOver() const;
    // Puts the form's frame at the centre of `over`'s frame, or of the work area without one.
    void iCentreOver(const QWidget* over);
    // A window shown lies whole inside the work area of its screen, frame included: its frame
    // (where it stands, its size with the frame) moved in, and shrunk to it where it is larger
    // (whatever place its settings or its owner gave it).
    void iKeepOnScreen(const QRect& frame);

    QPointer<QWidget> m_Owner;
    TPosition m_Position = poDesigned;
    TFormBorderStyle m_BorderStyle = bsSizeable;
    TAlign m_Align = alNone;
    TDragKind m_DragKind = dkDrag;
    int m_BorderWidth = 0;
    TModalResult m_ModalResult = mrNone;
    bool m_InModal = false;
    bool m_HooksRun = false;
    bool m_Shown = false;
    bool m_PlaceRestored = false;
    // Shown, and its frame not yet told by the window manager: the frame reckoned at its place.
    QRect m_ReckonedFrame;
    bool m_DeletionPending = false;
    bool m_CloseAgreed = false;
    QPointer<QAbstractButton> m_CancelButton;
    QPointer<QAbstractButton> m_DefaultButton;
    QPointer<QWidget> m_AlignedTo;
    std::vector<QPointer<QObject>> m_OwnerKeys;
    QPointer<QWidget> m_InUseBeside;
    TDockSite* m_HostDockSite = nullptr;
    std::vector<std::unique_ptr<TTranslatableComponent>> m_TextAdapters;
    static int s_NoDeleteDepth;
    static std::vector<QPointer<TForm>> s_Postponed;

    friend class TInteractiveRunner;
    friend class TScriptedRunner;
};
