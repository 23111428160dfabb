#include "Controls.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QWindow>
#include <QVariant>
#include <QWidget>

#include "Messagesmgr.h"

namespace {
TScreen g_Screen;
TApplication g_Application;

constexpr const char* kHintProperty = "vardexHint";

// The way a field takes what is typed in it: a child of the field, so that it goes with it.
constexpr const char* kTypedFieldName = "vardexTypedField";
class TTypedFieldWay : public QObject {
public:
    TTypedFieldWay(QWidget* field, TTypedField how) : QObject(field), How(std::move(how)) {
        setObjectName(kTypedFieldName);
    }
    TTypedField How;
};

TTypedFieldWay* WayOf(const QWidget* field) {
    for (QObject* child : field->children())
        if (child->objectName() == kTypedFieldName)
            if (auto* way = dynamic_cast<TTypedFieldWay*>(child)) return way;
    return nullptr;
}

// Runs a field's take; a failure inside it is handled as any command's, and refuses.
bool Taken(const std::function<bool()>& take) {
    bool taken = false;
    TApplication::Guard([&] { taken = !take || take(); });
    return taken;
}

// A field without a way of its own: a spin box reads what it shows (Qt would on leaving it); the
// open editor of an item view gives its cell the value it holds, staying open.
void TakePlainField(QWidget* focus, const QWidget* window) {
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(focus)) {
        spin->interpretText();
        return;
    }
    for (QWidget* editor = focus; editor && editor != window; editor = editor->parentWidget()) {
        QWidget* viewport = editor->parentWidget();
        auto* view = viewport ? qobject_cast<QAbstractItemView*>(viewport->parentWidget()) : nullptr;
        // The view commits only a widget that is one of its editors.
        if (view && view->viewport() == viewport) {
            QMetaObject::invokeMethod(view, "commitData", Qt::DirectConnection, Q_ARG(QWidget*, editor));
            return;
        }
    }
}

} // namespace

void SetTypedField(QWidget* field, TTypedField how) {
    if (!field) return;
    if (TTypedFieldWay* way = WayOf(field)) {
        way->How = std::move(how);
        return;
    }
    new TTypedFieldWay(field, std::move(how));
}

bool TakeTyped(const QObject* from) {
    QWidget* window = nullptr;
    for (const QObject* o = from; o && !window; o = o->parent())
        if (o->isWidgetType()) window = static_cast<const QWidget*>(o)->window();
    QWidget* focus = window ? window->focusWidget() : QApplication::focusWidget();
    if (!window && focus) window = focus->window();
    if (!window) return true;
    // The field being edited: the one with the focus, or the one that holds it (a date's text).
    TTypedFieldWay* focused = nullptr;
    for (QWidget* w = focus; w && !focused; w = w == window ? nullptr : w->parentWidget())
        focused = WayOf(w);
    if (focused) {
        if (!Taken(focused->How.Take)) return false;
    } else if (focus) {
        TakePlainField(focus, window);
    }
    // Fields the focus has left with their typed text still waiting (a take may close windows).
    std::vector<QPointer<QObject>> ways;
    for (QObject* child : window->findChildren<QObject*>(kTypedFieldName))
        if (child != focused) ways.emplace_back(child);
    for (const QPointer<QObject>& child : ways) {
        auto* way = dynamic_cast<TTypedFieldWay*>(child.data());
        if (!way || !way->How.Pending) continue;
        bool pending = false;
        TApplication::Guard([&] { pending = way->How.Pending(); });
        if (pending && !Taken(way->How.Take)) return false;
    }
    return true;
}

std::string FieldCaption(const QWidget* field) {
    if (!field) return {};
    const QLabel* shown = nullptr;
    const QWidget* window = field->window();
    for (const QFormLayout* form : window->findChildren<QFormLayout*>())
        if ((shown = qobject_cast<const QLabel*>(form->labelForField(const_cast<QWidget*>(field))))) break;
    if (!shown)
        for (const QLabel* label : window->findChildren<QLabel*>())
            if (label->buddy() == field) {
                shown = label;
                break;
            }
    if (!shown) return {};
    QString text = shown->text();
    text.replace(QRegularExpression("&(.)"), "\\1");
    text = text.trimmed();
    if (text.endsWith(':')) text.chop(1);
    return text.trimmed().toStdString();
}

bool LeavesField(const QEvent* event) {
    if (!event || event->type() != QEvent::FocusOut) return false;
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

bool FocusNextField(QWidget* field, bool forward) {
    QWidget* parent = field ? field->parentWidget() : nullptr;
    if (!parent) return false;
    // The field's parent moves the focus on from the field, as Qt moves it from any plain field: up
    // to the window, which passes it along its focus chain (a grid holding the field moves its
    // current cell).
    QWidget* window = field->window();
    const QPointer<QWidget> before = window->focusWidget();
    QKeyEvent tab(QEvent::KeyPress, forward ? Qt::Key_Tab : Qt::Key_Backtab, Qt::NoModifier);
    QCoreApplication::sendEvent(parent, &tab);
    return window->focusWidget() != before;
}

bool IsFieldTab(const QKeyEvent& key, bool& forward) {
    if ((key.key() != Qt::Key_Tab && key.key() != Qt::Key_Backtab) ||
        (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    forward = key.key() == Qt::Key_Tab && !(key.modifiers() & Qt::ShiftModifier);
    return true;
}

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

QIcon CommandIcon(const QWidget* widget, int standardPixmap) {
    const QStyle* style = widget ? widget->style() : QApplication::style();
    const QIcon source =
        style->standardIcon(static_cast<QStyle::StandardPixmap>(standardPixmap), nullptr, widget);
    if (source.isNull()) return source;
    QList<QSize> sizes = source.availableSizes();
    if (sizes.isEmpty()) sizes = {QSize(16, 16), QSize(24, 24), QSize(32, 32)};
    QIcon icon;
    for (const QSize& size : sizes) {
        icon.addPixmap(source.pixmap(size), QIcon::Normal);
        // The style's greyed picture, at the opacity a menu's image of a command that is off has.
        const QPixmap greyed = source.pixmap(size, QIcon::Disabled);
        QPixmap faint(greyed.size());
        faint.setDevicePixelRatio(greyed.devicePixelRatio());
        faint.fill(Qt::transparent);
        QPainter painter(&faint);
        painter.setOpacity(0.4);
        painter.drawPixmap(0, 0, greyed);
        painter.end();
        icon.addPixmap(faint, QIcon::Disabled);
    }
    return icon;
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
    QMargins margins = Screen->FixedFrame().isNull() ? QMargins(5, 30, 5, 5) : Screen->FixedFrame();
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

QRect Beside(const QRect& frame, const QRect& other, const QRect& area) {
    if (!frame.intersects(other)) return frame;
    const auto covered = [&other](const QRect& r) {
        const QRect common = r.intersected(other);
        return int64_t(common.width()) * common.height();
    };
    // Each side's room, and the frame there: whole, or narrowed (shortened) to the room down to
    // half its size.
    const int right = area.right() - other.right(), left = other.left() - area.left();
    const int below = area.bottom() - other.bottom(), above = other.top() - area.top();
    const int w = frame.width(), h = frame.height();
    const QRect sides[] = {
        {other.right() + 1, frame.top(), std::max(std::min(w, right), w / 2), h},
        {other.left() - std::max(std::min(w, left), w / 2), frame.top(), std::max(std::min(w, left), w / 2), h},
        {frame.left(), other.bottom() + 1, w, std::max(std::min(h, below), h / 2)},
        {frame.left(), other.top() - std::max(std::min(h, above), h / 2), w, std::max(std::min(h, above), h / 2)},
    };
    // Clear of it whole wins at once; else the first side clear of it narrowed, else what covers
    // least.
    QRect best = frame;
    int64_t least = covered(frame);
    for (const QRect& side : sides) {
        const QRect placed = FitInto(side, area);
        const int64_t hidden = covered(placed);
        if (hidden == 0 && placed.size() == frame.size()) return placed;
        if (hidden < least) best = placed, least = hidden;
    }
    return best;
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
