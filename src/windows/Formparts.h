// Small builders the program's windows share: a text tool button added to a tool bar, a menu
// item added under its parent whose click runs guarded, and an action's caption without its
// accelerator marks.
#pragma once

#include <functional>
#include <string>

#include <QToolBar>
#include <QToolButton>

#include "Forms.h"
#include "Menus.h"

inline QToolButton* NewToolButton(QToolBar* bar, const char* name, const char* caption, const char* hint) {
    auto* button = new QToolButton(bar);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(button);
    return button;
}

// A null `run` makes an item without action (a divider "-").
inline TMenuItem* NewMenuItem(TMenuItem* parent, const char* name, const char* caption, std::function<void()> run) {
    auto* item = new TMenuItem(parent);
    item->setObjectName(name);
    item->Caption = caption;
    if (run) item->OnClick = [run](QObject*) { TApplication::Guard(run); };
    parent->Add(item);
    return item;
}

// The caption without its "&" marks, for a button or a tool tip.
inline std::string NoAmpersand(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != '&') out += c;
    return out;
}
