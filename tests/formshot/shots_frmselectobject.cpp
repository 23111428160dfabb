// Pictures of the object picker: a list of employees with a search typed, and the classification
// tree in node mode.
#include "Clasifynode.h"
#include "Formshots.h"
#include "Frmselectobject.h"

#include <QLineEdit>

namespace shots_frmselectobject {

// The five rows go in before the search text, so the text is typed over a filled list. The rows
// are not in code order, and the number paired with each matches its code: E-014 carries 14, E-002
// carries 2. The search is lower case while the codes start with "E-0".
TFormShotRegistrar shotList("frmselectobject_lista", [] {
    auto* picker = TForm::Create<TSelObject>(nullptr, "Seleccionar Empleados");
    picker->SetListObjects({{"E-014 - Juana Pérez", 14},
                            {"E-002 - Julio Álvarez", 2},
                            {"E-007 - María Núñez", 7},
                            {"E-021 - Óscar Ruiz", 21},
                            {"E-003 - Ana Gómez", 3}},
                           0);
    picker->Edit->setText("e-0");
    picker->cbNodeClasify->setEnabled(true);
    QImage image = GrabWindow(picker);
    picker->Free();
    return image;
});

// Schedules offered by code and description: the window widens so that each shows whole.
TFormShotRegistrar shotSchedules("frmselectobject_horarios", [] {
    auto* picker = TForm::Create<TSelObject>(nullptr, "Seleccionar Horarios");
    picker->SetListObjects({{"M0815 - Mañana L-V 08-15", 1},
                            {"T1522 - Tarde L-V 15-22", 2},
                            {"N2208 - Noche L-D 22-08, rotatorio de cuatro semanas", 3},
                            {"G0820 - Guardia de fin de semana 08-20", 4}},
                           1);
    QImage image = GrabWindow(picker);
    picker->Free();
    return image;
});

TFormShotRegistrar shotTree("frmselectobject_arbol", [] {
    // The tree is handed the addresses of these local nodes, so they have to stay in scope until
    // the picker is done with them, past the grab and Free.
    TClasifyNode root, north, south, night;
    root.SetRef(27);
    root.SetCode("Estructuras");
    north.SetRef(40);
    north.SetCode("Zona norte");
    south.SetRef(41);
    south.SetCode("Zona sur");
    night.SetRef(42);
    night.SetCode("Turno de noche");
    auto* picker = TForm::Create<TSelObject>(nullptr, "Estructura");
    picker->cbNodeClasify->setChecked(true);
    TClasifyTreeAdapter* tree = picker->Tree();
    // A null parent makes a top item. Each returned item serves as parent for the next level,
    // which gives Estructuras > Zona norte > Turno de noche, with Zona sur beside Zona norte.
    auto* top = tree->AddChildNode(nullptr, root.GetCode(), &root);
    auto* n = tree->AddChildNode(top, north.GetCode(), &north);
    tree->AddChildNode(n, night.GetCode(), &night);
    tree->AddChildNode(top, south.GetCode(), &south);
    // The handler is called by hand because the box was checked before the tree had any nodes.
    picker->cbNodeClasifyClick(false);
    // 42 is the night node, two levels below the root, so the selection lies on a nested item.
    picker->SetIDSelected(42);
    QImage image = GrabWindow(picker);
    picker->Free();
    return image;
});

} // namespace
