/*
 * Extends the objects browser with a coverage command and replaces its wizard. The command goes
 * from the grid row to the object's id, then to the real plan, and ends in PlannMgrC's analysis.
 */
#include "Tactivitybrowser.h"

#include "Basicobjectmgrc.h"
#include "Factivitywizard.h"
#include "Menus.h"
#include "Plannmgrc.h"
#include "Rutinasmsg.h"
#include "Translate.h"
#include "Tsimpleobjectsbrowser.h"
#include "Windowservices.h"

using Transport::Translate;

TActivityBrowser::TActivityBrowser(QWidget* owner, TBasicClass cls) : TObjectsBrowser(owner, cls) {
    TMenuItem* popup = bPopupOpciones->Items();
    MenuItemAssign = new TMenuItem(bPopupOpciones);
    MenuItemAssign->setObjectName("MenuItemAssign");
    MenuItemAssign->Caption = Translate("Análisis de cobertura");
    MenuItemAssign->Hint = Translate("Permite visualizar gráficamente la ocupación del puesto");
    MenuItemAssign->Default = true;
    MenuItemAssign->OnClick = [this](QObject* sender) { Guard([&] { evShowActivityCover(sender); }); };
    MenuItemSeparatorW1 = new TMenuItem(bPopupOpciones);
    MenuItemSeparatorW1->setObjectName("MenuItemSeparatorW1");
    MenuItemSeparatorW1->Caption = std::string(1, '-');
    // Positions 0 and 1 put the command and its separator above the entries already in the pop-up.
    popup->Insert(0, MenuItemAssign);
    popup->Insert(1, MenuItemSeparatorW1);
}

void TActivityBrowser::evShowWizard(QObject*) {
    auto* wizard = TForm::Create<TActivityWizard>(this, bcPlaza);
    wizard->ShowModal();
    wizard->Free();
}

void TActivityBrowser::evShowActivityCover(QObject*) {
    // The heading takes grid row 0, so grid row 1 is object 0.
    TBasicObject* post = iGetSelectedObject(bMainGrid->Row() - 1);
    if (!post) return;
    // The id is copied first because the object may be gone after UnloadObject.
    const int32_t id = post->GetRef();
    m_Mgr->UnloadObject(id, false);
    // A missing plan manager and a missing real plan end in the same message.
    TPlann* plan = PlannMgrC ? PlannMgrC->LoadPlannReal() : nullptr;
    if (!plan) {
        ErrorMsg(Translate("No existe el plan real"));
        return;
    }
    PlannMgrC->ActivityAnalyze(id, plan, false);
}

void InstallPostAndCatalogueBrowsers() {
    InstallSimpleObjectsBrowser();
    // The slot returns a window reference, hence the conversions with WidgetOf and RefOf.
    WindowServices.OnMakeActivityBrowser = [](TWindowRef owner, TBasicClass cls) {
        return RefOf(TForm::Create<TActivityBrowser>(WidgetOf(owner), cls));
    };
}
