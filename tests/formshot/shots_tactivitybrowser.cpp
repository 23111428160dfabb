// Pictures of the posts browser of a connected program with three posts, its grid pop-up open,
// and of a catalogue browser of professions.
#include <QApplication>
#include <QMenu>
#include <QPainter>

#include "Activity.h"
#include "Activitymgrc.h"
#include "Comctrls.h"
#include "Editorservices.h"
#include "Formshots.h"
#include "Menus.h"
#include "Shotconnection.h"
#include "Shotsamples.h"
#include "Simpleobject.h"
#include "Simpleobjectsmgrc.h"
#include "Tactivitybrowser.h"
#include "Tsimpleobjectsbrowser.h"

namespace shots_tactivitybrowser {

void AddProfessions() {
    for (const char* code : {"MEDICO", "ENFERMERO", "CELADOR"}) {
        auto* entry = static_cast<TSimpleObject*>(SimpleObjectsMgrC->GetNewObject(bsProfesiones, true));
        entry->SetCode(code);
        entry->SetSubclass(bsProfesiones);
        SimpleObjectsMgrC->SaveObject(entry);
        delete entry;
    }
}

// Runs `make` in a connected program with the editors' services and a status bar, grabs the
// browser it answers and, when asked, draws its grid pop-up open over the grid.
QImage Shot(const std::string& name, const std::function<TObjectsBrowser*()>& make, bool popup) {
    TShotConnection program(name);
    InstallEditorServices();
    auto* status = new TStatusBar;
    status->SetPanels({200, 100, 100});
    TBasicForm::m_StatusBar = status;
    TObjectsBrowser* browser = make();
    browser->resize(900, 360);
    browser->Act_MemorizarInterfaz->Checked = false;
    browser->Show();
    browser->SetEditPanelWidth(300);
    browser->bMainGrid->SetRow(1);
    browser->evChangeRow(browser->iGetActiveTable(), 0, 1);
    QImage image = GrabWindow(browser);
    if (popup) {
        const QPoint at = browser->bMainGrid->mapToGlobal(QPoint(120, 40));
        browser->bPopupOpciones->Popup(at.x(), at.y());
        if (QMenu* menu = browser->bPopupOpciones->Shown()) {
            QCoreApplication::processEvents();
            const QImage menuImage = menu->grab().toImage();
            QPainter painter(&image);
            const QPoint local = browser->bMainGrid->mapTo(browser, QPoint(120, 40));
            painter.drawImage(local.x(), local.y() + 22, menuImage);
            menu->close();
        }
    }
    browser->Free();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TBasicForm::m_StatusBar = nullptr;
    delete status;
    RemoveEditorServices();
    return image;
}

TFormShotRegistrar shotPosts("tactivitybrowser", [] {
    return Shot(
        "tactivitybrowser",
        [] {
            AddSamplePosts();
            return TForm::Create<TActivityBrowser>(nullptr, bcPlaza);
        },
        true);
});

TFormShotRegistrar shotProfessions("tsimpleobjectsbrowser", [] {
    return Shot(
        "tsimpleobjectsbrowser",
        [] {
            AddProfessions();
            auto* browser = TForm::Create<TSimpleObjectsBrowser>(nullptr, bcObjetoAuxiliar);
            browser->SetSubClass(bsProfesiones);
            return browser;
        },
        false);
});

} // namespace
