// Pictures of the plan editor's properties page on a sample plan (a tree of posts and employees,
// some of them included), in consulting mode and in edit mode with an unsaved change.
#include <QDateEdit>
#include <QTabWidget>

#include "Activity.h"
#include "Clasifymgrc.h"
#include "Formshots.h"
#include "Fplanneditor.h"
#include "Plann.h"
#include "Plannmgrc.h"
#include "Shotconnection.h"
#include "Worker.h"

namespace {

// Posts and employees classified under their root nodes; the first of each is in the plan.
void SampleMembers(TPlann* plan) {
    const char* posts[][2] = {{"P-URG01", "Urgencias mañana"}, {"P-URG02", "Urgencias noche"},
                              {"P-CON01", "Consultas externas"}};
    const char* employees[][2] = {{"E0417", "García López, Ana"}, {"E0522", "Martín Ruiz, Luis"},
                                  {"E0610", "Sánchez Gil, Marta"}};
    for (int i = 0; i < 3; ++i) {
        TActivity post;
        post.SetRef(9101 + i);
        post.SetCode(posts[i][0]);
        post.SetDescription(posts[i][1]);
        ClasifyMgrC->ClasifyObject(bcPlaza, &post);
        TWorker worker;
        worker.SetRef(9201 + i);
        worker.SetCode(employees[i][0]);
        worker.SetDescription(employees[i][1]);
        ClasifyMgrC->ClasifyObject(bcEmpleado, &worker);
    }
    plan->AddObjectClass(bcPlaza, 9101);
    plan->AddObjectClass(bcEmpleado, 9201);
    plan->AddObjectClass(bcEmpleado, 9203);
    plan->SetStart(TFecha(EncodeDate(2024, 1, 1)));
    plan->SetEnd(TFecha(EncodeDate(2024, 12, 31)));
    plan->SetInitPlanify(TFecha(EncodeDate(2024, 3, 1)));
    plan->SetDescription("Plan real 2024");
}

QImage Editor(bool edit) {
    TShotConnection connection(edit ? "planneditor-edit" : "planneditor");
    TPlann* plan = PlannMgrC ? PlannMgrC->LoadPlannReal() : nullptr;
    if (!plan) return {};
    SampleMembers(plan);
    auto* editor = TForm::Create<TPlannEditor>(nullptr, nullptr);
    editor->resize(980, 640);
    editor->SetParams(plan);
    editor->PageControl->setCurrentWidget(editor->tsProperties);
    editor->TreeView->expandAll();
    if (edit) {
        editor->Act_Editar->Execute();
        editor->edEndPlanify->setDate(QDate(2025, 1, 31));
    }
    QImage image = GrabWindow(editor);
    editor->Free();
    return image;
}

const TFormShotRegistrar consulting("fplanneditor_consulta", [] { return Editor(false); });
const TFormShotRegistrar editing("fplanneditor_edicion", [] { return Editor(true); });

} // namespace
