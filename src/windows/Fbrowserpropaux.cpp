/*
 * Fills a modal, read-only grid with the records of one auxiliary class. A sample record from the
 * caller fixes the class and builds the list manager; that class then decides the columns, the
 * rows and the config section that keeps the window's settings. New records come through an
 * optional handler, whose success triggers a refresh.
 */
#include "Fbrowserpropaux.h"

#include <QLabel>

#include "Globalmgr.h"
#include "Messagesmgr.h"
#include "Presence.h"
#include "Retrasos.h"
#include "Translate.h"

using Transport::Translate;

TBrowserPropaux::TBrowserPropaux(QWidget* owner, TPropaux& record)
    : TMasterBrowser(owner), m_Class(record.GetClass()), m_PropauxMgr(std::make_unique<TPropauxMgrC>(record)) {
    SetName("BrowserPropaux");
    const std::string plural = GetClassAsStringToShowP(m_Class);
    SetCaption(" " + Translate("Listado de") + " " + plural);
    bLabelTitulo->setText(ToQ(" " + plural));
    TBasicForm::iLoadFormConfig();
}

// With no record there is no list manager, so iLoadDataTable returns at once. m_Class keeps its
// default from the header, which still names the config section.
TBrowserPropaux::TBrowserPropaux(QWidget* owner) : TMasterBrowser(owner) {
    SetName("BrowserPropaux");
    SetCaption("BrowserPropaux");
    TBasicForm::iLoadFormConfig();
}

std::string TBrowserPropaux::iGetConfigSection() {
    return "TBrowserPropaux_" + GetClassAsString(m_Class);
}

void TBrowserPropaux::iCreateMainTabla(TStringGrid* grid) {
    TMasterBrowser::iCreateMainTabla(grid);
    if (TGridTable* table = iGetActiveTable()) TTableBrowserMgr::CreateTableCols(m_Class, table, nullptr, GridOps(table));
}

void TBrowserPropaux::iLoadDataTable(TGridTable* table) {
    if (!table || !m_PropauxMgr) return;
    TTableBrowserMgr::CreateTableCols(m_Class, table, nullptr, GridOps(table));
    m_PropauxMgr->LoadSystem();
    // Read only after LoadSystem, since the number of records sizes the progress bar.
    const std::vector<TAutomaticObject*> records = m_PropauxMgr->GetObjectsAutom();
    bActivaProgressBar(static_cast<unsigned>(records.size()), true);
    TTableBrowserMgr::ObjectsToTable(m_Class, table, records);
    GridOps(table).DoAutoFit();
    bDesactivaProgressBar();
}

bool TBrowserPropaux::vPuedeInsertar() {
    return static_cast<bool>(m_AddHandler);
}

bool TBrowserPropaux::vPuedeRefrescar() {
    return false;
}

// A handler that returns false, for instance when nothing was added, leaves the grid as it is.
void TBrowserPropaux::vAddLine(QObject* sender) {
    if (m_AddHandler && m_AddHandler(nullptr, sender)) Act_RefreshExecute(sender);
}

void TBrowserPropaux::ListOnly() {
    if (auto* edit = findChild<TMenuItem*>("miEdicion")) edit->Enabled = false;
    bEditPanel->hide();
    iMenuChanged();
}

void TBrowserPropaux::DestroyForm() {
    // These windows always remember their place.
    GlobalMgr->SetConfigValue(iGetConfigSection(), "RememberConfig", "1");
    // Runs after the flag above is stored; the list manager is released last, once the base class
    // has torn the window down.
    TBasicForm::iSaveFormConfig();
    TMasterBrowser::DestroyForm();
    m_PropauxMgr.reset();
}

void ExecuteBrowserPropaux(QWidget* owner, TPropaux& record, TBrowserPropaux::TAddHandler handler) {
    TBrowserPropaux* browser = nullptr;
    try {
        browser = TForm::Create<TBrowserPropaux>(owner, record);
        browser->ListOnly();
        browser->SetAddHandler(std::move(handler));
        browser->ShowModal();
    } catch (const std::exception& e) {
        // The failure ends here as a message, not in the caller. browser is still null if Create
        // itself threw, hence the test before Free.
        if (MessagesMgr) MessagesMgr->PushException(std::string("EXP - ExecuteBrowserPropaux()\r\n") + e.what());
    }
    if (browser) browser->Free();
}

void ExecuteBrowserPresences(QWidget* owner) {
    TPresence record;
    ExecuteBrowserPropaux(owner, record, nullptr);
}

void ExecuteBrowserRetrasos(QWidget* owner, TBrowserPropaux::TAddHandler handler) {
    TRetraso record;
    ExecuteBrowserPropaux(owner, record, std::move(handler));
}
