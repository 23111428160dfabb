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

void TFrame::FollowSizeOf(QWidget* control) {
    if (m_Followed) m_Followed->removeEventFilter(this);
    m_Followed = control;
    if (control) control->installEventFilter(this);
}

void TFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (OnResize && !m_Followed) TApplication::Guard([this] { OnResize(this); });
}

bool TFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_Followed && event->type() == QEvent::Resize) {
        // The control lays itself out first (a grid its scroll bars and client area).
        watched->event(event);
        if (OnResize) TApplication::Guard([this] { OnResize(this); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
