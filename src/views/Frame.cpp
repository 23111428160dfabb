/*
 * Puts a frame into its parent's layout and reports size changes by one of two routes: the frame's
 * own resizeEvent, or an event filter on a followed control, with m_Following shutting off the
 * first while the second is in use.
 */
#include "Frame.h"

#include <QLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

TFrame::TFrame(QWidget* owner) : QWidget(owner) {}

void TFrame::EmbedInto(QWidget* parent) {
    if (!parent) return;
    setParent(parent);
    QLayout* layout = parent->layout();
    if (!layout) {
        layout = new QVBoxLayout(parent);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    layout->addWidget(this);
    show();
}

namespace {
class TSizeWatcher : public QObject {
public:
    TSizeWatcher(QWidget* control, std::function<void()> resized) : QObject(control), m_Resized(std::move(resized)) {
        control->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Resize || watched != parent()) return false;
        // The filter sees the event before the control does, so it hands the event over itself and
        // only then runs the callback. Returning true keeps Qt from delivering the event a second
        // time.
        watched->event(event);
        TApplication::Guard(m_Resized);
        return true;
    }

private:
    std::function<void()> m_Resized;
};
} // namespace

void FollowSize(QWidget* control, std::function<void()> resized) {
    if (control) new TSizeWatcher(control, std::move(resized));
}

void TFrame::FollowSizeOf(QWidget* control) {
    m_Following = control != nullptr;
    FollowSize(control, [this] {
        if (OnResize) OnResize(this);
    });
}

void TFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (OnResize && !m_Following) TApplication::Guard([this] { OnResize(this); });
}
