#include "Editorsservices.h"

#include <QBoxLayout>
#include <QPointer>

#include "Editschedules.h"
#include "Frmeditunity.h"
#include "Frmviewclasify.h"
#include "Seqschedulemgrc.h"
#include "Windowservices.h"

namespace {

// A day of hours needs more room than the fixed height of an editor's side panel: the panel
// holding the grid takes the whole height beside the properties (never less than it had), and the
// grid scrolls when even that is too low for readable hours.
void FillHostHeight(QWidget* host) {
    const int least = host->maximumHeight() < QWIDGETSIZE_MAX ? host->maximumHeight() : host->minimumHeight();
    host->setMinimumHeight(least);
    host->setMaximumHeight(QWIDGETSIZE_MAX);
    QWidget* parent = host->parentWidget();
    auto* box = parent ? qobject_cast<QBoxLayout*>(parent->layout()) : nullptr;
    if (!box || box->indexOf(host) < 0) return;
    for (int i = 0; i < box->count(); ++i) box->setStretch(i, box->itemAt(i)->widget() == host ? 1 : 0);
}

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
        FillHostHeight(host);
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
