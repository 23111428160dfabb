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

void TFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (OnResize) TApplication::Guard([this] { OnResize(this); });
}
