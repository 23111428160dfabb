// The pieces of the windowing toolkit that every form of Ostrevo shares: points and cursors,
// the screen (size, cursor, mouse position, all fixable by tests), the application object
// (hint, beep, the handling of a failed command) and the conversions between our plain
// drawing values and Qt's.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <QApplication>
#include <QColor>
#include <QIcon>
#include <QLocale>
#include <QPoint>
#include <QMargins>
#include <QRect>
#include <QString>

#include "Graphics.h"

class QKeyEvent;
class QWidget;

struct TPoint {
    int x = 0;
    int y = 0;
    bool operator==(const TPoint&) const = default;
};

// Screen cursors, by the platform's numbers.
using TCursor = int16_t;
constexpr TCursor crDefault = 0;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHandPoint = -21;
// Qt's shape of a cursor.
Qt::CursorShape ShapeOf(TCursor cursor);

// Mouse buttons and the shift state of mouse and key events, by the platform's names.
enum TMouseButton { mbLeft, mbRight, mbMiddle };
using TShiftState = unsigned;
constexpr TShiftState ssShift = 0x1;
constexpr TShiftState ssAlt = 0x2;
constexpr TShiftState ssCtrl = 0x4;
constexpr TShiftState ssLeft = 0x8;
constexpr TShiftState ssRight = 0x10;
constexpr TShiftState ssMiddle = 0x20;
constexpr TShiftState ssDouble = 0x40;
// The shift state of Qt's modifiers and pressed buttons.
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = Qt::NoButton);

inline QString ToQ(const std::string& text) {
    return QString::fromStdString(text);
}
inline std::string FromQ(const QString& text) {
    return text.toStdString();
}
// 0x00BBGGRR.
inline QColor ToQColor(TColor c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}
inline TColor FromQColor(const QColor& c) {
    return TColor(c.red()) | (TColor(c.green()) << 8) | (TColor(c.blue()) << 16);
}
// TRect's right and bottom lie just outside the rectangle, as the platform draws them.
inline QRect ToQRect(const TRect& r) {
    return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}
inline TRect FromQRect(const QRect& r) {
    return TRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// The text shown by a control: a label's or button's text, a group's title, a window's caption.
std::string GetControlText(const QWidget* control);
void SetControlText(QWidget* control, const std::string& text);
// A control's hint ("short|long"): the short part shows as its tool tip, the whole hint goes to
// Application when the mouse enters the control.
std::string GetControlHint(const QWidget* control);
void SetControlHint(QWidget* control, const std::string& hint);

// The screen. Tests fix its size and mouse position so that placements are reproducible.
class TScreen {
public:
    int Width() const;
    int Height() const;
    // 0 and 0 go back to the real screen.
    void SetFixedSize(int width, int height);
    // Where a window may lie: the available geometry (without the desktop's panels) of the
    // screen that holds `window` (the primary one without it); the fixed size from 0,0 when one
    // is fixed.
    QRect WorkArea(const QWidget* window = nullptr) const;
    // The frame a window manager gives a window, for a window system that tells none (tests
    // offscreen stand in a desktop's frame with it); null margins go back to a reckoned one.
    void SetFixedFrame(const QMargins& frame) { m_Frame = frame; }
    const QMargins& FixedFrame() const { return m_Frame; }

    TCursor Cursor() const { return m_Cursor; }
    void SetCursor(TCursor cursor);

    TPoint CursorPos() const;
    void SetFixedCursorPos(TPoint pos);
    void ClearFixedCursorPos() { m_FixedPos = false; }

private:
    TCursor m_Cursor = crDefault;
    int m_Width = 0;
    int m_Height = 0;
    bool m_FixedPos = false;
    TPoint m_Pos;
    QMargins m_Frame;
};
extern TScreen* Screen;

// A window's frame moved, and shrunk where it is larger, so that it lies whole inside `area`.
QRect FitInto(const QRect& frame, const QRect& area);
// The frame moved beside `other` inside `area` (to its right, left, below or above: the first side
// where it stands clear of it whole, else the first where it does narrowed to the room there, down
// to half its size, else where it covers least of it), so that neither hides the other. A frame
// already clear of it stays.
QRect Beside(const QRect& frame, const QRect& other, const QRect& area);
// Where a window's frame lies on the screen: at its place (pos, the frame's corner), its size with
// the frame the window manager gives it, or gives another window, or (before any is known) the
// screen's fixed frame, else a title bar and thin borders.
QRect FrameOf(const QWidget* window);
// Puts a window's frame corner at `corner`. From its show on, a window exists in the window system
// before the window manager frames it, and Qt's move would then put its client area at the point,
// the title bar above it: the window system is asked to put the frame there instead.
void MoveFrameTo(QWidget* window, const QPoint& corner);

// The application object: its current hint, the beep and the one way a failed command ends.
class TApplication {
public:
    // The full hint ("short|long") of the control under the mouse; setting it raises OnHint.
    std::string Hint() const { return m_Hint; }
    void SetHint(const std::string& hint);
    std::function<void(QObject* sender)> OnHint;
    // How long a control's hint stays shown, in milliseconds; 0 leaves Qt's own time (which
    // grows with the text).
    int HintHidePause = 0;

    // A warning beep (counted, so tests see it).
    void Beep();
    int BeepCount() const { return m_Beeps; }

    // A command failed: pushes "EXP - " and the message onto the message manager and shows the
    // collected messages. The window that ran the command stays usable.
    void HandleException(const std::string& message);

    // Runs `fn`, handling any exception it throws as above. Every event handler of our forms
    // runs through it, so no exception crosses the event loop.
    static void Guard(const std::function<void()>& fn);

    // The help of a context number, as the program provides it; nothing without a hook.
    std::function<void(int context)> OnHelpContext;
    void HelpContext(int context) {
        if (OnHelpContext) OnHelpContext(context);
    }

private:
    std::string m_Hint;
    int m_Beeps = 0;
};
extern TApplication* Application;

// What is typed, before a command. A field may hold text that the user typed and has not handed
// over yet: a date typed without Enter, a cell's text while its editor is open, a spin box's
// digits. Every command (a tool bar button, a menu item or its shortcut, a dialog's "Aceptar")
// first has it taken; when the field refuses it, the user is told why and the command does not
// run.
//
// A field that takes typed text on its own terms says how (SetTypedField). Otherwise a spin box
// (numbers, times) reads what it shows, and the open editor of an item view gives its cell the
// value it holds.
struct TTypedField {
    // The field holds typed text though the focus has left it (its refusal waits); may be empty.
    std::function<bool()> Pending;
    // Takes it; false when refused (the user was told).
    std::function<bool()> Take;
};
// The field's way; it goes with the field.
void SetTypedField(QWidget* field, TTypedField how);
// Takes what is typed in the window of `from` (a widget, or an object that a widget owns; none:
// the window with the focus): in the field with the focus, then in every field that still holds
// typed text. False as soon as one refuses it. A failure inside a field counts as a refusal.
bool TakeTyped(const QObject* from = nullptr);
// Whether a focus-out event is the user leaving the field. A box or a menu coming up over it, or
// its window going behind another, takes the focus only for a while: it comes back to the field,
// which stays as it was (a cell's editor open, with what is typed in it).
bool LeavesField(const QEvent* event);

// What a window calls a field: the text of the label it shows for it (its form row's, or one whose
// buddy it is), without its shortcut mark ("&Hasta fecha:") and its closing colon; empty when it
// shows none.
std::string FieldCaption(const QWidget* field);

// Moves the focus from `field` to the next (previous) field of its window, as Tab (Shift+Tab)
// moves it from a plain field; a field inside a grid moves the grid's current cell instead. For the
// fields whose own Tab does something else (a date or time field steps through its day, month and
// year). False when the focus stays.
bool FocusNextField(QWidget* field, bool forward);
// Whether a key moves the focus between fields: Tab (`forward`) or Shift+Tab, without Ctrl or Alt.
bool IsFieldTab(const QKeyEvent& key, bool& forward);

// The part of a hint before the bar, and the part after it (the whole hint when it has none).
std::string GetShortHint(const std::string& hint);
std::string GetLongHint(const std::string& hint);

// The style's standard picture (a QStyle::StandardPixmap) for the button of a command, drawn faint
// while the command is off: the style only greys a picture's colours, so that a picture of dark
// lines looks on still, and its button seems to offer a command that does nothing.
QIcon CommandIcon(const QWidget* widget, int standardPixmap);

// The Qt application of our programs: an exception escaping an event handler is handled by
// TApplication::HandleException instead of ending the program. It also passes the hint of the
// control under the mouse to Application.
// It also makes the program's language the default locale of Qt's widgets (ProgramLocale).
class TQtApplication : public QApplication {
public:
    TQtApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// The language of Qt's own widgets in our programs: Spanish (Spain).
QLocale ProgramLocale();
