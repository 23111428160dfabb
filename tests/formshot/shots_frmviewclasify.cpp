// Pictures of the classification window on the master node and on the planning structure (in edit
// mode), and of the structure's node property dialog.
#include <QTreeWidget>

#include "Clasifymgr.h"
#include "Clasifymgrc.h"
#include "Feditstruct.h"
#include "Formshots.h"
#include "Frmviewclasify.h"
#include "Shotconnection.h"

namespace shots_frmviewclasify {

// Creates a node under the given owner, then saves and registers it through ClasifyMgr. The fields
// are set before SaveObject so that the stored node carries them. Callers pass the returned node's
// ref as the owner of its children.
TClasifyNode* Node(int32_t owner, const std::string& code, const std::string& description) {
    auto* node = static_cast<TClasifyNode*>(ClasifyMgr->GetNewObject(bsGenerico, true));
    node->SetOwner(owner);
    node->SetCode(code);
    node->SetDescription(description);
    ClasifyMgr->SaveObject(node);
    ClasifyMgr->RegisterObject(node);
    return node;
}

// The structure: a hospital with two floors and their wings.
void SampleStructure() {
    // Owner 27 is the same id that the structure picture uses as its root. Parents are made before
    // children because a child needs its parent's ref.
    TClasifyNode* hospital = Node(27, "HOSPITAL", "Hospital general");
    TClasifyNode* first = Node(hospital->GetRef(), "PLANTA 1", "Primera planta: consultas");
    Node(first->GetRef(), "ALA NORTE", "Consultas externas");
    Node(first->GetRef(), "ALA SUR", "Rehabilitación");
    TClasifyNode* second = Node(hospital->GetRef(), "PLANTA 2", "Segunda planta: hospitalización");
    Node(second->GetRef(), "URGENCIAS", "Servicio de urgencias");
    // Loaded last, so that the client manager reads nodes that are already saved.
    if (ClasifyMgrC) ClasifyMgrC->LoadObjects();
}

QImage Window(int32_t root, bool edit) {
    // Comes first because SampleStructure works through ClasifyMgr. As the first local it is also
    // destroyed last, after the window has been freed.
    TShotConnection connection("viewclasify");
    SampleStructure();
    auto* window = TForm::Create<TViewClasify>(nullptr, root, false);
    window->resize(760, 430);
    window->Show();
    window->Act_ExpandAllExecute();
    if (edit) {
        // Edit mode is entered before the root is selected. If node 27 is not found, the selection
        // is left alone.
        window->Editor().Editar();
        if (TNodeItem* item = window->Editor().Tree.FindNode(27)) window->Editor().Select(item);
        window->Table().SetViewAll(true);
        window->Refresh();
    }
    QImage image = GrabWindow(window);
    window->Editor().Close();
    window->Free();
    return image;
}

TFormShotRegistrar shotMaster("frmviewclasify_clasificacion", [] { return Window(1, false); });
TFormShotRegistrar shotStructure("frmviewclasify_estructuras", [] { return Window(27, true); });

TFormShotRegistrar shotStruct("feditstruct", [] {
    // A plain local node that is neither saved nor registered. The dialog gets its address, so it
    // must outlive the dialog.
    TClasifyNode node;
    node.SetCode("URGENCIAS");
    node.SetDescription("Servicio de urgencias, planta baja");
    node.SetPropertyValue("PRESENCIA_MINIMA", "3");
    auto* dialog = TForm::Create<TEditStruct>(nullptr, &node);
    QImage image = GrabWindow(dialog);
    dialog->Free();
    return image;
});

} // namespace
