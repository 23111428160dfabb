#include "Editorsservices.h"

#include <QPointer>

#include "Editschedules.h"
#include "Frmeditunity.h"
#include "Frmviewclasify.h"
#include "Seqschedulemgrc.h"
#include "Windowservices.h"

namespace {

void Rebind(TEditSchedules* grid, TSeqSchedule* sequence, bool editable, TPropertyNotify onChange) {
    grid->SetOnChange(std::move(onChange));
    grid->SetEditing(editable);
    grid->SetSchedule(sequence);
}

} // namespace

void InstallEditorsServices() {
    WindowServices.OnMakeScheduleGrid = [](TWindowRef parent, TSeqSchedule* sequence, bool editable,
                                           TPropertyNotify onChange) -> TWindowRef {
        auto* host = static_cast<QWidget*>(parent);
        if (!host) return nullptr;
        auto* grid = TForm::Create<TEditSchedules>(host, sequence);
        grid->MyManualDock(host, true);
        Rebind(grid, sequence, editable, std::move(onChange));
        // The manager forgets the page's grid when either dies.
        auto forget = [parent] {
            if (SeqScheduleMgrC) SeqScheduleMgrC->ParentDestroyed(parent);
        };
        QObject::connect(host, &QObject::destroyed, forget);
        QObject::connect(grid, &QObject::destroyed, forget);
        return grid;
    };
    WindowServices.OnRebindScheduleGrid = [](TWindowRef grid, TSeqSchedule* sequence, bool editable,
                                             TPropertyNotify onChange) {
        if (auto* editor = static_cast<TEditSchedules*>(grid)) Rebind(editor, sequence, editable, std::move(onChange));
    };
    WindowServices.OnShowNodes = [](const TNodesViewRequest& request) -> TWindowRef {
        auto* site = static_cast<QWidget*>(request.Owner);
        if (!site) return nullptr;
        TViewClasify* window = ShowNodesWindow(site, request.Node);
        window->ButtonsPanel->setVisible(!request.HideButtons);
        return window;
    };
}

TViewClasify* OpenClasifyWindow(QWidget* site, int rootId) {
    auto* window = TForm::Create<TViewClasify>(site, rootId, false);
    if (site) window->MyManualDock(site, true);
    window->Show();
    return window;
}

TEditUnity* OpenUnityWindow(QWidget* site) {
    auto* window = TForm::Create<TEditUnity>(site, TUnityEditor::FamiliesRoot);
    if (site) window->MyManualDock(site, true);
    window->Show();
    return window;
}
