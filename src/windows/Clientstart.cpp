/*
 * Moves queued log lines and messages from MessagesMgr into the log window, and holds the one
 * registry of dockable windows. Start hooks the forwarder into TMessagesMgr and OnShowLog; End
 * unhooks it before the window is freed. The registry comes from a factory, so the factory has to
 * be registered before StartDockable runs.
 */
#include "Clientstart.h"

#include <QCoreApplication>
#include <QThread>

#include "Controlmgrsc.h"
#include "Frmlogs.h"
#include "Messagesmgr.h"

namespace {

// A function-local static is built on first use, so a factory can be registered even while other
// files' globals are still being initialised.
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
    // Asked from a background operation (the presence control as its cycle ends): the window is
    // reached on its own thread, when the event loop comes to it.
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        QMetaObject::invokeMethod(
            app, [] { MessagesToLogForm(nullptr); }, Qt::QueuedConnection);
        return;
    }
    if (!MessagesMgr) return;
    const std::string logs = MessagesMgr->PopLogs();
    const std::string messages = MessagesMgr->PopMessages();
    if (logs.empty() && messages.empty()) return;
    std::string text = logs;
    if (!logs.empty() && !messages.empty()) text += "\r\n";
    text += messages;
    if (!LogForm) return;
    LogForm->AddMessage(text);
    LogForm->ShowUnfocused();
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
    // The global is cleared before the delete, so code that runs while the registry closes its
    // windows gets null from Dockables().
    TDockablesRegistry* registry = g_Dockables;
    g_Dockables = nullptr;
    delete registry;
}

TDockablesRegistry* Dockables() {
    return g_Dockables;
}

void End() {
    // The hook is taken back only while it is still this forwarder; a handler installed later by
    // someone else stays.
    if (TMessagesMgr::OnGetMessages == &MessagesToLogForm) TMessagesMgr::OnGetMessages = nullptr;
    OnShowLog = nullptr;
    TLogForm* log = LogForm;
    LogForm = nullptr;
    if (log) log->Free();
}

} // namespace ControlMgrsC
