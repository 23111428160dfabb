// Windows moved in and out of a page control with the mouse, as a user does: a page's tab dragged
// off the tab row, a floating window dragged by one of its handles.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTabBar>
#include <QtTest/QTest>

#include "Comctrls.h"

// Pressed on `handle` at `from` (its coordinates) with the left button, moved in steps until the
// mouse is at `to` (a point of the screen), let go there; then back in the event loop.
inline void DragTo(QWidget* handle, QPoint from, QPoint to) {
    QTest::mousePress(handle, Qt::LeftButton, {}, from);
    const QPoint start = handle->mapToGlobal(from);
    constexpr int steps = 4;
    for (int step = 1; step <= steps; ++step)
        QTest::mouseMove(handle, handle->mapFromGlobal(start + (to - start) * step / steps));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, handle->mapFromGlobal(to));
    QApplication::processEvents();
}

// The page's tab dragged off the tab row to `to` (a point of the screen): the page's window floats
// there.
inline void DragTabOff(TPageControl* pages, QWidget* page, QPoint to) {
    const int index = pages->indexOf(page);
    ASSERT_GE(index, 0);
    DragTo(pages->tabBar(), pages->tabBar()->tabRect(index).center(), to);
}

// The middle of a widget, on the screen.
inline QPoint MiddleOf(const QWidget* widget) {
    return widget->mapToGlobal(widget->rect().center());
}
