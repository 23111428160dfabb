// TPlannBrowser: the list of plans, with one command of its own, "Planificar", that opens the
// selected plan in the plan editor docked beside the list. The browser keeps one editor and binds
// it to the plan of each use; a closed editor is forgotten and the next use opens a new one.
#pragma once

#include <QPointer>

#include "Tobjectsbrowser.h"

#include "Fplanneditor.h"

class TPlannBrowser : public TObjectsBrowser {
    Q_OBJECT
public:
    TPlannBrowser(QWidget* owner, TBasicClass cls);

    // Opens the selected row's plan in the editor.
    void evPlanifyClick(QObject* sender);
    // The editor's close closure: forgets it.
    void evCaptureCloseEditor(QObject* sender);

    TPlannEditor* Editor() const { return m_Editor; }

    TMenuItem* PopupPlanify = nullptr;
    TMenuItem* MenuItemPlanify = nullptr;

protected:
    // The editor goes with the browser at the latest.
    void DestroyForm() override;

private:
    QPointer<TPlannEditor> m_Editor;
};

// Fills the window service of the plans browser and the main window's plan editor commands.
void InstallPlannWindowsOfEditor();
