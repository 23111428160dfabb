#include "Employeewindows.h"

#include "Frmbasiceditor.h"
#include "Tplanifyrestview.h"
#include "Windowservices.h"

TPlanifyRestView* ShowRestrictionView(const TRestrictionViewSpec& spec) {
    if (!spec.Worker || !spec.Parent) return nullptr;
    TBasicEditor* editor = nullptr;
    for (QObject* owner = static_cast<QObject*>(spec.Parent); owner && !editor; owner = owner->parent())
        editor = qobject_cast<TBasicEditor*>(owner);
    if (!editor || !editor->bottomPanel) return nullptr;
    auto* view = editor->bottomPanel->findChild<TPlanifyRestView*>(QString(), Qt::FindDirectChildrenOnly);
    if (!view) view = TPlanifyRestView::CreatePlanifyRestView(editor->bottomPanel, spec.OnChange, spec.Worker, spec.Property);
    view->SetOnChange(spec.OnChange);
    view->SetInterval(spec.From, spec.To);
    view->LoadRestrictions(spec.Editable, spec.Worker, spec.Property);
    return view;
}

void InstallEmployeeWindows() {
    WindowServices.OnShowRestrictions = [](const TRestrictionViewSpec& spec) { ShowRestrictionView(spec); };
}
