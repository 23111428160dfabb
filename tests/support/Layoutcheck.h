// What a person would see wrong in a window's layout, found without looking: a title its
// window is too narrow to show whole, a visible control that lies (partly) outside the window,
// a label, button, check box or radio button smaller than its size hint (its text is cut), and
// an edit box, combo box or spin box lower than its text needs. The pictures tool fails a
// picture with any of them.
#pragma once

#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QWidget>

#include "Controls.h"
#include "Forms.h"

namespace layoutcheck {

// A control of a scrolled area may lie outside its viewport: the area clips and scrolls it.
inline bool InsideScrolledArea(const QWidget* w, const QWidget* window) {
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (auto* area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget()); area && area->viewport() == p)
            return true;
    return false;
}

inline std::string Describe(const QWidget* w) {
    std::string text = w->metaObject()->className();
    if (!w->objectName().isEmpty()) text += " " + FromQ(w->objectName());
    QString caption;
    if (auto* label = qobject_cast<const QLabel*>(w)) caption = label->text();
    else if (auto* button = qobject_cast<const QAbstractButton*>(w)) caption = button->text();
    if (!caption.isEmpty()) text += " \"" + FromQ(caption) + "\"";
    return text;
}

inline std::string Size(const QSize& s) {
    return std::to_string(s.width()) + "x" + std::to_string(s.height());
}

// A label or a push button, check box or radio button with a text: it needs its size hint.
inline bool HoldsText(const QWidget* w) {
    if (auto* label = qobject_cast<const QLabel*>(w)) return !label->text().isEmpty();
    if (qobject_cast<const QPushButton*>(w) || qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w))
        return !static_cast<const QAbstractButton*>(w)->text().isEmpty();
    return false;
}

// Tool buttons are packed into bars and grid cells on purpose, below the style's padding: what
// must fit there is the text itself.
inline QSize TextExtent(const QToolButton* b) {
    const QFontMetrics fm = b->fontMetrics();
    return QSize(fm.horizontalAdvance(b->text()), fm.height());
}

// A one-line box that shows a text: its height must hold the text. (Their widths are the
// design's: a long entry scrolls inside its box.) An edit box that is part of a combo or a spin
// box is judged with it.
inline bool IsTextBox(const QWidget* w) {
    if (qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w)) return true;
    return qobject_cast<const QLineEdit*>(w) && !qobject_cast<const QComboBox*>(w->parentWidget()) &&
           !qobject_cast<const QAbstractSpinBox*>(w->parentWidget());
}

} // namespace layoutcheck

// The faults of a shown window, one line each; none when it is laid out well. A window with a
// frame of its own must also be wide enough for its title bar to show its title whole.
inline std::vector<std::string> LayoutFaults(const QWidget* window) {
    using namespace layoutcheck;
    std::vector<std::string> faults;
    const QRect area = window->rect();
    const bool framed = window->isWindow() && !(window->windowFlags() & Qt::FramelessWindowHint);
    if (framed && !window->windowTitle().isEmpty() && window->width() < TitleBarWidth(window->windowTitle(), window))
        faults.push_back("título \"" + FromQ(window->windowTitle()) + "\" cortado (" + std::to_string(window->width()) +
                         " de ancho, necesita " + std::to_string(TitleBarWidth(window->windowTitle(), window)) + ")");
    for (const QWidget* w : window->findChildren<const QWidget*>()) {
        if (w->isWindow() || !w->isVisibleTo(window) || w->size().isEmpty()) continue;
        if (InsideScrolledArea(w, window)) continue;
        const QRect at(w->mapTo(window, QPoint(0, 0)), w->size());
        if (!area.contains(at))
            faults.push_back(Describe(w) + ": fuera de la ventana (" + std::to_string(at.x()) + "," +
                             std::to_string(at.y()) + " " + Size(at.size()) + " en " + Size(area.size()) + ")");
        auto* tool = qobject_cast<const QToolButton*>(w);
        const bool showsText = tool && !tool->text().isEmpty() &&
                               (tool->toolButtonStyle() != Qt::ToolButtonIconOnly || tool->icon().isNull());
        if (showsText) {
            const QSize text = TextExtent(tool);
            if (w->width() < text.width() || w->height() < text.height())
                faults.push_back(Describe(w) + ": texto cortado (" + Size(w->size()) + ", el texto ocupa " + Size(text) +
                                 ")");
            continue;
        }
        if (IsTextBox(w)) {
            const int needs = w->fontMetrics().height();
            if (w->height() < needs)
                faults.push_back(Describe(w) + ": texto cortado (" + Size(w->size()) + ", el texto ocupa " +
                                 std::to_string(needs) + " de alto)");
            continue;
        }
        if (tool || !HoldsText(w)) continue;
        const QSize hint = w->sizeHint();
        auto* label = qobject_cast<const QLabel*>(w);
        bool cut;
        if (label && label->wordWrap())
            cut = w->height() < w->heightForWidth(w->width());
        else
            cut = w->width() < hint.width() || w->height() < hint.height();
        if (cut) faults.push_back(Describe(w) + ": texto cortado (" + Size(w->size()) + ", necesita " + Size(hint) + ")");
    }
    return faults;
}
