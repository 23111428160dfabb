// Pictures of an objects browser of employees with four rows, the second one current, and its
// side viewer (a stand-in that lists the current object's code and name).
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

#include "Basicobjectmgrc.h"
#include "Comctrls.h"
#include "Formshots.h"
#include "Testunitymgr.h"
#include "Tobjectsbrowser.h"

namespace shots_tobjectsbrowser {

// Shows an employees browser over a test model and grabs it with one row current. This manager
// supplies the class and new objects, the model holds four employees, and two WindowServices hooks
// build and fill the side viewer. Hooks and status bar are shared state, so they are set before
// the browser is created and cleared after it is gone. The class list is reset at both ends, the
// second time once the model has been destroyed.
class TShotClientMgr : public TBasicObjectMgrC {
public:
    TBasicObject* iGetNewObject() override { return new TTestObject(bcEmpleado); }
    TBasicClass GetClass() const override { return bcEmpleado; }
};

QImage Browser() {
    TAutomaticObject::ResetList(bcEmpleado);
    QImage image;
    {
        TTestObjectMgr model(bcEmpleado);
        const char* codes[][2] = {{"ANA", "Ana Ruiz Gómez"},
                                  {"LUIS", "Luis Pardo Sanz"},
                                  {"MARTA", "Marta Vidal Ortega"},
                                  {"PEDRO", "Pedro Lago Ferrer"}};
        // Identifiers run from 11 to 14 in the order of the table.
        int32_t id = 11;
        for (const auto& [code, name] : codes) {
            TBasicObject* object = model.Add(id++, code);
            object->SetExtName(name);
            object->SetActivity(1);
        }
        TShotClientMgr client;
        // Returns the label itself as the viewer, which is what makes the cast to QLabel in the
        // next hook valid. The hooks capture nothing, so they hold no reference to locals.
        WindowServices.OnMakeViewer = [](TWindowRef panel, TBasicObject*) -> TWindowRef {
            auto* label = new QLabel(WidgetOf(panel));
            label->setObjectName("Visor");
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setMargin(8);
            auto* layout = new QVBoxLayout(WidgetOf(panel));
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(label);
            return RefOf(label);
        };
        WindowServices.OnSetViewerObject = [](TWindowRef viewer, TBasicObject* object) {
            static_cast<QLabel*>(WidgetOf(viewer))
                ->setText(ToQ("Código:  " + object->GetCode() + "\nNombre:  " + object->GetExtName()));
        };
        auto* status = new TStatusBar;
        status->SetPanels({200, 100, 100});
        TBasicForm::m_StatusBar = status;
        auto* browser = TForm::Create<TObjectsBrowser>(nullptr, bcEmpleado);
        browser->resize(900, 360);
        browser->Act_MemorizarInterfaz->Checked = false;
        browser->Show();
        browser->SetEditPanelWidth(300);
        // The rows of employees start at 1, below the headings, so row 2 is LUIS.
        browser->bMainGrid->SetRow(2);
        browser->evChangeRow(browser->iGetActiveTable(), 1, 2);
        image = GrabWindow(browser);
        browser->Free();
        // Deferred deletions must finish here, before the status bar, the hooks, the client and
        // the model that the browser worked with go away.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TBasicForm::m_StatusBar = nullptr;
        delete status;
        WindowServices.OnMakeViewer = nullptr;
        WindowServices.OnSetViewerObject = nullptr;
    }
    TAutomaticObject::ResetList(bcEmpleado);
    return image;
}

TFormShotRegistrar shotBrowser("tobjectsbrowser", [] { return Browser(); });

} // namespace
