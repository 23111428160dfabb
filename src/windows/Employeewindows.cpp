#include "Employeewindows.h"

#include <QPointer>

#include "Fcalendar.h"
#include "Frmbasiceditor.h"
#include "Timportbrowser.h"
#include "Tplanifyrestview.h"
#include "Tworkersbrowser.h"
#include "Windowservices.h"

TPlanifyRestView* ShowRestrictionView(const TRestrictionViewRequest& request) {
    if (!request.Worker || !request.Parent) return nullptr;
    TBasicEditor* editor = nullptr;
    for (QObject* owner = static_cast<QObject*>(request.Parent); owner && !editor; owner = owner->parent())
        editor = qobject_cast<TBasicEditor*>(owner);
    if (!editor || !editor->bottomPanel) return nullptr;
    auto* view = editor->bottomPanel->findChild<TPlanifyRestView*>(QString(), Qt::FindDirectChildrenOnly);
    if (!view) view = TPlanifyRestView::CreatePlanifyRestView(editor->bottomPanel, request.OnChange, request.Worker, request.Property);
    view->SetOnChange(request.OnChange);
    // What is typed into a contract cell is a change of the employee: "Grabar" takes it.
    view->SetOnTyping([editor = QPointer<TBasicEditor>(editor)] {
        if (editor) editor->evChanged(editor);
    });
    view->SetInterval(request.From, request.To);
    view->LoadRestrictions(request.Editable, request.Worker, request.Property);
    return view;
}

void InstallEmployeeWindows() {
    InstallWorkersBrowser();
    WindowServices.OnShowRestrictions = [](const TRestrictionViewRequest& request) { ShowRestrictionView(request); };
    // Every employee calendar, in whatever window it is shown, adds, deletes and shows
    // incidences as the employees browser does: through the plan manager.
    EmployeeCalendarEvents.Add = &TWorkersBrowser::evAddIncidenceExtern;
    EmployeeCalendarEvents.Delete = &TWorkersBrowser::evDelIncidenceExtern;
    EmployeeCalendarEvents.Show = &TWorkersBrowser::ShowIncidence;
    // The main window's list of delays adds one through the employees browser's routine.
    SetMainDelayAdder(&TWorkersBrowser::evAddRetraso);
}
