#include "Controls.h"

#include <QAbstractButton>
#include <QCursor>
#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScreen>
#include <QWindow>
#include <QVariant>
#include <QWidget>

#include "Messagesmgr.h"

namespace {
TScreen g_Screen;
TApplication g_Application;

constexpr const char* kHintProperty = "vardexHint";
} // namespace

TScreen* Screen = &g_Screen;
TApplication* Application = &g_Application;

std::string GetControlText(const QWidget* control) {
    if (!control) return {};
    if (auto* l = qobject_cast<const QLabel*>(control)) return FromQ(l->text());
    if (auto* b = qobject_cast<const QAbstractButton*>(control)) return FromQ(b->text());
    if (auto* g = qobject_cast<const QGroupBox*>(control)) return FromQ(g->title());
    if (auto* e = qobject_cast<const QLineEdit*>(control)) return FromQ(e->text());
    if (control->isWindow() || control->property("text").isNull()) return FromQ(control->windowTitle());
    return FromQ(control->property("text").toString());
}

void SetControlText(QWidget* control, const std::string& text) {
    if (!control) return;
    if (auto* l = qobject_cast<QLabel*>(control)) return l->setText(ToQ(text));
    if (auto* b = qobject_cast<QAbstractButton*>(control)) return b->setText(ToQ(text));
    if (auto* g = qobject_cast<QGroupBox*>(control)) return g->setTitle(ToQ(text));
    if (auto* e = qobject_cast<QLineEdit*>(control)) return e->setText(ToQ(text));
    if (!control->isWindow() && control->property("text").isValid()) {
        control->setProperty("text", ToQ(text));
        return;
    }
    control->setWindowTitle(ToQ(text));
}

std::string GetControlHint(const QWidget* control) {
    return control ? FromQ(control->property(kHintProperty).toString()) : std::string();
}

void SetControlHint(QWidget* control, const std::string& hint) {
    if (!control) return;
    control->setProperty(kHintProperty, ToQ(hint));
    control->setToolTip(ToQ(GetShortHint(hint)));
}

std::string GetShortHint(const std::string& hint) {
    size_t bar = hint.find('|');
    return bar == std::string::npos ? hint : hint.substr(0, bar);
}

std::string GetLongHint(const std::string& hint) {
    size_t bar = hint.find('|');
    return bar == std::string::npos ? hint : hint.substr(bar + 1);
}

Qt::CursorShape ShapeOf(TCursor cursor) {
    switch (cursor) {
    case crCross: return Qt::CrossCursor;
    case crHourGlass: return Qt::WaitCursor;
    case crAppStart: return Qt::BusyCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    default: return Qt::ArrowCursor;
    }
}

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
    TShiftState state = 0;
    if (modifiers & Qt::ShiftModifier) state |= ssShift;
    if (modifiers & Qt::AltModifier) state |= ssAlt;
    if (modifiers & Qt::ControlModifier) state |= ssCtrl;
    if (buttons & Qt::LeftButton) state |= ssLeft;
    if (buttons & Qt::RightButton) state |= ssRight;
    if (buttons & Qt::MiddleButton) state |= ssMiddle;
    return state;
}

// --- Screen -------------------------------------------------------------------------------

int TScreen::Width() const {
    if (m_Width > 0) return m_Width;
    QScreen* s = QGuiApplication::instance() ? QGuiApplication::primaryScreen() : nullptr;
    return s ? s->geometry().width() : 1024;
}

int TScreen::Height() const {
    if (m_Height > 0) return m_Height;
    QScreen* s = QGuiApplication::instance() ? QGuiApplication::primaryScreen() : nullptr;
    return s ? s->geometry().height() : 768;
}

void TScreen::SetFixedSize(int width, int height) {
    m_Width = width;
    m_Height = height;
}

QRect TScreen::WorkArea(const QWidget* window) const {
    if (m_Width > 0 && m_Height > 0) return QRect(0, 0, m_Width, m_Height);
    QScreen* s = window ? window->screen() : nullptr;
    if (!s && QGuiApplication::instance()) s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, Width(), Height());
}

QRect FrameOf(const QWidget* window) {
    // A window's place (pos) is its frame's corner, known or not yet.
    const Qt::WindowType type = window->windowType();
    if ((window->windowFlags() & Qt::FramelessWindowHint) || type == Qt::Popup || type == Qt::ToolTip ||
        type == Qt::SplashScreen)
        return QRect(window->pos(), window->size());
    QMargins margins(5, 30, 5, 5);
    QWindow* own = window->windowHandle();
    if (own && !own->frameMargins().isNull()) {
        margins = own->frameMargins();
    } else {
        for (QWindow* other : QGuiApplication::topLevelWindows())
            if (other != own && other->isVisible() && !other->frameMargins().isNull()) {
                margins = other->frameMargins();
                break;
            }
    }
    return QRect(window->pos(), window->size().grownBy(margins));
}

void MoveFrameTo(QWidget* window, const QPoint& corner) {
    window->move(corner); // the widget's own place: its frame's corner
    if (QWindow* handle = window->isWindow() ? window->windowHandle() : nullptr) {
        // The window system's window takes the widget's size first (a window sized in its show
        // event has not passed it on yet), else Qt would set both again, the corner as the client's.
        if (handle->size() != window->size()) handle->resize(window->size());
        handle->setFramePosition(corner);
    }
}

QRect FitInto(const QRect& frame, const QRect& area) {
    QRect fitted(frame.topLeft(), frame.size().boundedTo(area.size()));
    if (fitted.right() > area.right()) fitted.moveRight(area.right());
    if (fitted.bottom() > area.bottom()) fitted.moveBottom(area.bottom());
    if (fitted.left() < area.left()) fitted.moveLeft(area.left());
    if (fitted.top() < area.top()) fitted.moveTop(area.top());
    return fitted;
}

void TScreen::SetCursor(TCursor cursor) {
    m_Cursor = cursor;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    if (cursor == crDefault) {
        while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    } else if (QGuiApplication::overrideCursor()) {
        QGuiApplication::changeOverrideCursor(QCursor(ShapeOf(cursor)));
    } else {
        QGuiApplication::setOverrideCursor(QCursor(ShapeOf(cursor)));
    }
}

TPoint TScreen::CursorPos() const {
    if (m_FixedPos) return m_Pos;
    QPoint p = QCursor::pos();
    return TPoint{p.x(), p.y()};
}

void TScreen::SetFixedCursorPos(TPoint pos) {
    m_FixedPos = true;
    m_Pos = pos;
}

// --- Application --------------------------------------------------------------------------

void TApplication::SetHint(const std::string& hint) {
    m_Hint = hint;
    if (OnHint) OnHint(nullptr);
}

void TApplication::Beep() {
    ++m_Beeps;
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
}

void TApplication::HandleException(const std::string& message) {
    if (!MessagesMgr) return;
    MessagesMgr->PushException("EXP - " + message);
    MessagesMgr->ShowMessages();
}

void TApplication::Guard(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Application->HandleException(e.what());
    } catch (...) {
        Application->HandleException("Error desconocido");
    }
}

// --- Qt application -----------------------------------------------------------------------

TQtApplication::TQtApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // Qt's own widgets (date boxes, calendars, their month and day names) speak the program's
    // language: Spanish, as the dates the program writes itself, whatever the machine's locale.
    QLocale::setDefault(ProgramLocale());
}

QLocale ProgramLocale() {
    return QLocale(QLocale::Spanish, QLocale::Spain);
}

bool TQtApplication::notify(QObject* receiver, QEvent* event) {
    if (event->type() == QEvent::Enter) {
        if (auto* w = qobject_cast<QWidget*>(receiver)) {
            QVariant hint = w->property(kHintProperty);
            if (hint.isValid() && !hint.toString().isEmpty()) Application->SetHint(FromQ(hint.toString()));
        }
    }
    // A control's tool tip stays the application's hint time, unless the control sets its own.
    // (The tip shown is the one of the first control up the parents that has one.)
    if (event->type() == QEvent::ToolTip && Application->HintHidePause > 0) {
        for (auto* w = qobject_cast<QWidget*>(receiver); w; w = w->isWindow() ? nullptr : w->parentWidget()) {
            if (w->toolTip().isEmpty()) continue;
            if (w->toolTipDuration() < 0) w->setToolTipDuration(Application->HintHidePause);
            break;
        }
    }
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        Application->HandleException(e.what());
    } catch (...) {
        Application->HandleException("Error desconocido");
    }
    return false;
}
