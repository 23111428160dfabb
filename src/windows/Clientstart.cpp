#include "Clientstart.h"

#include "Controlmgrsc.h"
#include "Frmlogs.h"
#include "Messagesmgr.h"

namespace {

TDockablesRegistry::TFactory& RegistryFactory() {
    static TDockablesRegistry::TFactory factory;
    return factory;
}

TDockablesRegistry* g_Dockables = nullptr;

} // namespace

void TDockablesRegistry::RegisterFactory(TFactory factory) {
    RegistryFactory() = std::move(factory);
}

const TDockablesRegistry::TFactory& TDockablesRegistry::Factory() {
    return RegistryFactory();
}

namespace ControlMgrsC {

void MessagesToLogForm(void*) {
    if (!MessagesMgr) return;
    const std::string logs = MessagesMgr->PopLogs();
    const std::string messages = MessagesMgr->PopMessages();
    if (logs.empty() && messages.empty()) return;
    std::string text = logs;
    if (!logs.empty() && !messages.empty()) text += "\r\n";
    text += messages;
    if (!LogForm) return;
    LogForm->AddMessage(text);
    LogForm->Show();
}

void Start() {
    TMessagesMgr::OnGetMessages = &MessagesToLogForm;
    OnShowLog = [] { MessagesToLogForm(nullptr); };
    if (!LogForm) LogForm = TForm::Create<TLogForm>();
}

void StartDockable(QWidget* dockSite, TMainMenu* mainMenu) {
    if (g_Dockables || !TDockablesRegistry::Factory()) return;
    g_Dockables = TDockablesRegistry::Factory()(dockSite, mainMenu);
}

void EndDockable() {
    TDockablesRegistry* registry = g_Dockables;
    g_Dockables = nullptr;
    delete registry;
}

TDockablesRegistry* Dockables() {
    return g_Dockables;
}

void End() {
    if (TMessagesMgr::OnGetMessages == &MessagesToLogForm) TMessagesMgr::OnGetMessages = nullptr;
    OnShowLog = nullptr;
    TLogForm* log = LogForm;
    LogForm = nullptr;
    if (log) log->Free();
}

} // namespace ControlMgrsC
