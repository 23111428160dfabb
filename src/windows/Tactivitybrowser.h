// TActivityBrowser: the list window of the posts (class 12): the objects browser with the
// coverage analysis of the current post against the real plan (the default command of the
// grid's pop-up) and the step-by-step creator of posts as its wizard.
#pragma once

#include "Tobjectsbrowser.h"

class TActivityBrowser : public TObjectsBrowser {
    Q_OBJECT
public:
    TActivityBrowser(QWidget* owner, TBasicClass cls);

    // Runs the creator of posts modally.
    void evShowWizard(QObject* sender) override;
    // The coverage analysis of the current row's post in the real plan.
    void evShowActivityCover(QObject* sender);

    TMenuItem* MenuItemAssign = nullptr;
    TMenuItem* MenuItemSeparatorW1 = nullptr;
};

// Fills the program's window slots of the posts browser and of the catalogue browsers.
void InstallPostAndCatalogueBrowsers();
