/*
 * Tracks the windows open in a dock site as a list, with m_Active as the position of the one in
 * front, or -1. The ActiveForm calls look for an entry, put the previous window away and show the
 * one found, or build, bind, dock and add a new one. Windows report docking and undocking through
 * the closures iBind gives them, and those reports keep the action checks, the list and m_Active
 * in step. While m_Destroying is set the reports and activations are ignored. Windows can die
 * between calls, so lookups purge dead entries first, and a position holds only until the list
 * next changes.
 */
#include "Dockablescontrol.h"

#include <exception>

#include <QToolButton>

#include "Basicobjectmgrc.h"
#include "Comctrls.h"
#include "Messagepump.h"
#include "Messagesmgr.h"
#include "Tobjectsbrowser.h"
#include "Translate.h"

TDockablesControl::TDockablesControl(QWidget* dockSite, TMainMenu* mainMenu)
    : m_DockSite(dockSite), m_MainMenu(mainMenu) {}

TDockablesControl::~TDockablesControl() {
    // The flag stays set for good here, so a window reporting its undock during the closing finds
    // the registry deaf. Exceptions are swallowed because one leaving a destructor would end the
    // program.
    m_Destroying = true;
    try {
        iCloseAll();
    } catch (...) {
    }
}

void TDockablesControl::iCheck(TAction* action, bool checked) {
    if (action) action->Checked = checked;
}

void TDockablesControl::iPurge() {
    // Going backwards, an erase does not move the entries still to be visited. m_Active follows
    // its window: with 3 active and entry 1 dead it becomes 2, and if the active entry itself is
    // dead it becomes -1.
    for (size_t i = m_List.size(); i-- > 0;) {
        if (m_List[i].Form) continue;
        m_List.erase(m_List.begin() + static_cast<std::ptrdiff_t>(i));
        if (m_Active == static_cast<int>(i))
            m_Active = -1;
        else if (m_Active > static_cast<int>(i))
            --m_Active;
    }
}

int TDockablesControl::iFind(const TDockable* window) const {
    // A null window would otherwise match an entry whose window has died, since its QPointer reads
    // as null too.
    if (!window) return -1;
    for (size_t i = m_List.size(); i-- > 0;)
        if (m_List[i].Form == window) return static_cast<int>(i);
    return -1;
}

int TDockablesControl::iFindClass(short cls) const {
    // The newest entry wins when several windows show the same class.
    for (size_t i = m_List.size(); i-- > 0;)
        if (m_List[i].Form && m_List[i].Class == cls) return static_cast<int>(i);
    return -1;
}

int TDockablesControl::SearchAction(TAction* action) {
    TLastAction entry;
    return SearchAction(action, entry);
}

int TDockablesControl::SearchAction(TAction* action, TLastAction& out) {
    iPurge();
    // Searches from the newest entry. A null action matches an entry registered without one, as
    // the browsers opened for a list of ids are.
    for (size_t i = m_List.size(); i-- > 0;) {
        if (m_List[i].Action != action) continue;
        out = m_List[i];
        return static_cast<int>(i);
    }
    return -1;
}

void TDockablesControl::DesactiveLastForm() {
    if (m_Active < 0) return;
    // A page control does its own switching between pages, so nothing is hidden and m_Active keeps
    // its value.
    if (qobject_cast<TPageControl*>(m_DockSite)) return;
    if (m_Active < static_cast<int>(m_List.size())) {
        TDockable* window = m_List[static_cast<size_t>(m_Active)].Form;
        auto* panel = qobject_cast<TPanel*>(m_DockSite);
        // Only a window still docked in the panel is hidden; one that floats stays visible.
        // Pending events are then run before the caller goes on to show the next window.
        if (window && panel && window->HostDockSite() == panel) {
            window->Hide();
            ProcessMessages();
        }
    }
    m_Active = -1;
}

void TDockablesControl::iDeactivateFrom(int previous, int found) {
    if (found == previous) return;
    // DesactiveLastForm works on m_Active, so the earlier position is put there for the call and
    // the found one takes its place afterwards.
    m_Active = previous;
    DesactiveLastForm();
    m_Active = found;
}

void TDockablesControl::iShowPage(TDockable* window) {
    auto* pages = qobject_cast<TPageControl*>(m_DockSite);
    // A window that floats or sits elsewhere has no page here, and the current page is then left
    // as it is.
    if (pages && window && pages->indexOf(window) >= 0) pages->setCurrentWidget(window);
}

void TDockablesControl::iBind(TDockable* window) {
    window->CaptureDockEv([this](QObject* sender) { iCaptureDock(sender); },
                          [this](QObject* sender) { iCaptureUndock(sender); });
}

void TDockablesControl::iAddForm(TDockable* window, TAction* action, short cls) {
    // The entry goes last, so it becomes the active one and the first that the backward searches
    // meet.
    iCheck(action, true);
    m_List.push_back(TLastAction{action, window, cls});
    m_Active = static_cast<int>(m_List.size()) - 1;
}

TDockable* TDockablesControl::iMakeBrowser(short cls) {
    TBasicObjectMgrC* mgr = TBasicObjectMgrC::GetMgrC(static_cast<TBasicClass>(cls));
    if (!mgr) {
        // The message is only queued here; the callers show it when they get null back.
        if (MessagesMgr)
            MessagesMgr->PushMessage("ERR - " + Transport::Translate("No existe el gestor de datos de la clase ") +
                                     GetClassAsStringToShow(cls));
        return nullptr;
    }
    return qobject_cast<TDockable*>(WidgetOf(mgr->GetBrowser(RefOf(m_DockSite))));
}

void TDockablesControl::iFail(TDockable* created, const std::string& message) {
    if (created) {
        for (size_t i = m_List.size(); i-- > 0;)
            if (m_List[i].Form == created) {
                iCheck(m_List[i].Action, false);
                m_List.erase(m_List.begin() + static_cast<std::ptrdiff_t>(i));
            }
        if (m_Active >= static_cast<int>(m_List.size())) m_Active = -1;
        // The closures go before Free, so the dying window does not report an undock for an entry
        // already removed.
        created->CaptureDockEv(nullptr, nullptr);
        created->Free();
    }
    if (MessagesMgr) {
        MessagesMgr->PushMessage(message);
        MessagesMgr->ShowMessages(true);
    }
}

// Finds the action's window or builds one. With show false a new window is registered but neither
// docked nor shown: ActiveForm does that once it has set the subclass.
TDockable* TDockablesControl::iActiveForm(TAction* action, short cls, bool show) {
    if (m_Destroying) return nullptr;
    const int previous = m_Active;
    TLastAction entry;
    const int found = SearchAction(action, entry);
    TDockable* created = nullptr;
    try {
        TDockable* window = nullptr;
        if (found >= 0) {
            iDeactivateFrom(previous, found);
            window = entry.Form;
            if (show) window->Show();
            iCheck(entry.Action, true);
        } else {
            m_Active = previous;
            DesactiveLastForm();
            created = iMakeBrowser(cls);
            if (!created) {
                if (MessagesMgr) MessagesMgr->ShowMessages(true);
                return nullptr;
            }
            // The window is not in the list yet, so a dock report that arrives while it docks
            // matches no entry; iAddForm then checks the action and makes it active.
            iBind(created);
            if (show) {
                created->MyManualDock(m_DockSite, true);
                created->Show();
            }
            iAddForm(created, action, cls);
            window = created;
        }
        iShowPage(window);
        return window;
    } catch (const std::exception& e) {
        iFail(created, e.what());
    } catch (...) {
        iFail(created, "");
    }
    return nullptr;
}

TDockable* TDockablesControl::ActiveForm(TAction* action, short cls, short subclass) {
    const size_t before = m_List.size();
    TDockable* window = iActiveForm(action, cls, subclass == 0);
    if (!window) return nullptr;
    const bool created = m_List.size() > before;
    try {
        auto* browser = qobject_cast<TObjectsBrowser*>(window);
        // A positive subclass is set before docking and showing, so the window comes up with it
        // already chosen. With 0, iActiveForm has shown the window and only a refresh left pending
        // by Refresh remains to be done.
        if (subclass > 0) {
            if (browser) browser->SetSubClass(static_cast<TBasicSubclass>(subclass));
            window->MyManualDock(m_DockSite, true);
            window->Show();
            iShowPage(window);
        } else if (window->IsPendingRefresh() && browser) {
            browser->Act_RefreshExecute(action);
        }
        return window;
    } catch (const std::exception& e) {
        iFail(created ? window : nullptr, e.what());
    } catch (...) {
        iFail(created ? window : nullptr, "");
    }
    return nullptr;
}

// Looks up by class, so it reuses a window whatever action opened it. A new one is registered with
// a null action, and no menu item is checked for it.
TDockable* TDockablesControl::ActiveForm(short cls, short subclass, const std::vector<int32_t>& ids) {
    if (m_Destroying) return nullptr;
    iPurge();
    const int found = iFindClass(cls);
    TDockable* created = nullptr;
    try {
        if (found >= 0) {
            TDockable* window = m_List[static_cast<size_t>(found)].Form;
            if (found != m_Active) DesactiveLastForm();
            if (auto* browser = qobject_cast<TObjectsBrowser*>(window)) {
                browser->SetSubClass(static_cast<TBasicSubclass>(subclass));
                browser->ChangeClass(static_cast<TBasicClass>(cls), ids);
            }
            m_Active = found;
            window->Show();
            iShowPage(window);
            return window;
        }
        DesactiveLastForm();
        created = iMakeBrowser(cls);
        if (!created) {
            if (MessagesMgr) MessagesMgr->ShowMessages(true);
            return nullptr;
        }
        if (auto* browser = qobject_cast<TObjectsBrowser*>(created)) {
            browser->butClose->hide();
            browser->SetSubClass(static_cast<TBasicSubclass>(subclass));
            browser->ChangeClass(static_cast<TBasicClass>(cls), ids);
        }
        created->MyManualDock(m_DockSite, true);
        created->Show();
        iBind(created);
        iAddForm(created, nullptr, cls);
        iShowPage(created);
        return created;
    } catch (const std::exception& e) {
        iFail(created, e.what());
    } catch (...) {
        iFail(created, "");
    }
    return nullptr;
}

void TDockablesControl::ActiveForm(TDockable* window) {
    if (m_Destroying || !window) return;
    iPurge();
    // The other methods set m_Active before iShowPage, so when that page change comes back through
    // ActivatePage it ends here instead of activating the window again.
    if (m_Active >= 0 && m_Active < static_cast<int>(m_List.size()) && m_List[static_cast<size_t>(m_Active)].Form == window)
        return;
    const int found = iFind(window);
    if (found < 0) return;
    DesactiveLastForm();
    m_Active = found;
    window->Show();
    iShowPage(window);
}

void TDockablesControl::ActivatePage(QWidget* page) {
    ActiveForm(qobject_cast<TDockable*>(page));
}

void TDockablesControl::AddFormA(TDockable* window, TAction* action) {
    if (m_Destroying) return;
    const int previous = m_Active;
    TLastAction entry;
    const int found = SearchAction(action, entry);
    if (found >= 0) {
        iDeactivateFrom(previous, found);
        m_Active = found;
        entry.Form->Show();
        iCheck(entry.Action, true);
    } else if (window) {
        // The caller has already docked the window, so binding and registering are enough. NoClass
        // keeps iFindClass from picking it for a class of objects.
        iBind(window);
        iAddForm(window, action, NoClass);
    }
    iShowPage(window);
}

void TDockablesControl::iCaptureDock(QObject* sender) {
    if (m_Destroying) return;
    // Runs before the lookup, so in a panel the previous window is hidden even when the newcomer
    // is not registered yet.
    DesactiveLastForm();
    const int found = iFind(qobject_cast<TDockable*>(sender));
    if (found < 0) return;
    iCheck(m_List[static_cast<size_t>(found)].Action, true);
    m_Active = found;
}

// A window that floats keeps its entry with the action unchecked; a dying one loses the entry. If
// it was docked, the newest other entry takes its place: with A, B, C listed and C undocked, C is
// unchecked and skipped, then B becomes active at position 1 and is shown.
void TDockablesControl::iCaptureUndock(QObject* sender) {
    if (m_Destroying) return;
    auto* window = qobject_cast<TDockable*>(sender);
    const int found = iFind(window);
    if (found >= 0) {
        const bool dying = window->IsDestroying();
        // A window that dies while floating only takes its entry with it.
        const bool docked = window->DockSite() != nullptr;
        iCheck(m_List[static_cast<size_t>(found)].Action, false);
        if (dying) {
            m_List.erase(m_List.begin() + found);
            if (m_Active == found)
                m_Active = -1;
            else if (m_Active > found)
                --m_Active;
        }
        if (!docked) return;
        m_Active = -1;
    }
    iPurge();
    for (size_t i = m_List.size(); i-- > 0;) {
        TDockable* other = m_List[i].Form;
        if (other == window) continue;
        iCheck(m_List[i].Action, true);
        m_Active = static_cast<int>(i);
        other->Show();
        iShowPage(other);
        break;
    }
}

bool TDockablesControl::CanCloseAll() {
    iPurge();
    // A window the question closes leaves the list.
    std::vector<QPointer<TDockable>> windows;
    for (const TLastAction& entry : m_List) windows.emplace_back(entry.Form);
    // Newest first, the order iCloseAll follows. The copied QPointers let the loop go on while the
    // list changes: a window destroyed by an earlier question reads as null and is skipped.
    for (size_t i = windows.size(); i-- > 0;)
        if (windows[i] && !windows[i]->CloseQuery()) return false;
    return true;
}

void TDockablesControl::CloseAll() {
    m_Destroying = true;
    try {
        iCloseAll();
    } catch (...) {
        // The registry lives on after a failed close, and with the flag left set it would refuse
        // every later activation.
        m_Destroying = false;
        throw;
    }
    m_Destroying = false;
}

void TDockablesControl::iCloseAll() {
    for (size_t i = m_List.size(); i-- > 0;) {
        // ProcessMessages can run code that purges the list, so the position is tested again on
        // each round.
        if (i >= m_List.size()) continue;
        // Closing may delete the window; the QPointer then reads null and the unbinding below is
        // skipped.
        QPointer<TDockable> window = m_List[i].Form;
        if (window) window->Close();
        iCheck(m_List[i].Action, false);
        // A window that lives on (hidden) no longer reports to this registry.
        if (window) window->CaptureDockEv(nullptr, nullptr);
        ProcessMessages();
    }
    m_List.clear();
    m_Active = -1;
}

void TDockablesControl::Refresh() {
    iPurge();
    // Every window is marked, but only the active browser refreshes at once. The others do so when
    // ActiveForm, called with their action and subclass 0, finds the mark.
    for (size_t i = m_List.size(); i-- > 0;)
        m_List[i].Form->SetPendingRefresh(true);
    if (m_Active < 0 || m_Active >= static_cast<int>(m_List.size())) return;
    if (auto* browser = qobject_cast<TObjectsBrowser*>(m_List[static_cast<size_t>(m_Active)].Form.data()))
        browser->Act_RefreshExecute(nullptr);
}

void InstallDockablesControl() {
    // Has to run before StartDockable, which does nothing without a factory. EndDockable deletes
    // the object made here.
    TDockablesRegistry::RegisterFactory(
        [](QWidget* site, TMainMenu* menu) -> TDockablesRegistry* { return new TDockablesControl(site, menu); });
}
