// Menus in the GUI tests: an entry added to a menu tree, menus chosen as a user does, with the
// mouse (a bar's menu opened, an entry of an open menu clicked), and what a modal window's event
// loop does meanwhile.
#pragma once

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QtTest/QTest>

#include "Menus.h"

inline TMenuItem* AddItem(TMenuItem* parent, const std::string& caption, uint8_t group = 0) {
    auto* item = new TMenuItem(parent);
    item->Caption = caption;
    item->GroupIndex = group;
    parent->Add(item);
    return item;
}

// The bar's menu of that title opened with the mouse; null (and a failure) when there is none.
inline QMenu* OpenMenu(QMenuBar* bar, const QString& title) {
    for (QAction* a : bar->actions())
        if (a->text() == title && a->menu()) {
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(a).center());
            EXPECT_TRUE(a->menu()->isVisible()) << title.toStdString();
            return a->menu();
        }
    ADD_FAILURE() << "no menu " << title.toStdString();
    return nullptr;
}

// The entry with the caption clicked with the mouse in its open menu.
inline void ClickEntry(QMenu* menu, const QString& caption) {
    for (QAction* a : menu->actions())
        if (a->text() == caption) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
            return;
        }
    ADD_FAILURE() << "no entry " << caption.toStdString() << " in " << menu->title().toStdString();
}

// The entry with the caption in a menu; null when there is none.
inline QAction* EntryOf(QMenu* menu, const QString& caption) {
    for (QAction* a : menu->actions())
        if (a->text() == caption) return a;
    return nullptr;
}

// The titles of a bar's menus shown, in order, "-" before one that is off.
inline std::string BarTitles(const QMenuBar* bar) {
    std::string out;
    for (const QAction* a : bar->actions())
        if (a->isVisible())
            out +=
                (out.empty() ? "" : ",") + std::string(a->isEnabled() ? "" : "-") + a->text().toStdString();
    return out;
}

// What a modal window's event loop does while it is up: the deletions asked for meanwhile are
// carried out.
inline void ModalLoopPass() {
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
