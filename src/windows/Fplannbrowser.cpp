/*
 * Adds a planning command to the objects browser and opens the selected row's plan in one reused
 * editor. evPlanifyClick reads the id from the active table, loads the plan through PlannMgrC,
 * creates the editor if none is open and binds the plan with SetParams. The editor's closing comes
 * back through evCaptureCloseEditor, and DestroyForm frees an editor still open.
 * InstallPlannWindowsOfEditor fills the function tables through which other windows create and
 * drive both.
 */
#include "Fplannbrowser.h"

#include <algorithm>

#include "Clientstart.h"
#include "Fplanneditor.h"
#include "Gridtable.h"
#include "Maincommands.h"
#include "Messagesmgr.h"
#include "Plann.h"
#include "Plannmgrc.h"
#include "Rutinasmsg.h"
#include "Tcursorsmgr.h"
#include "Translate.h"
#include "Windowservices.h"

using Transport::Translate;

TPlannBrowser::TPlannBrowser(QWidget* owner, TBasicClass cls) : TObjectsBrowser(owner, cls) {
    auto* separator = new TMenuItem(bPopupOpciones);
    separator->Caption.assign(1, '-');
    bPopupOpciones->Items()->Add(separator);
    PopupPlanify = new TMenuItem(bPopupOpciones);
    PopupPlanify->setObjectName("PopupPlanify");
    PopupPlanify->Caption = Translate("Planificar");
    PopupPlanify->Hint = Translate("Permite la edición de los planes individuales");
    PopupPlanify->Default = true;
    PopupPlanify->ShortCut = (Qt::ALT | Qt::Key_P).toCombined();
    PopupPlanify->OnClick = [this](QObject* sender) { Guard([this, sender] { evPlanifyClick(sender); }); };
    bPopupOpciones->Items()->Add(PopupPlanify);
    // Without a "miEdicion" submenu MenuItemPlanify stays null. The position is cut to the
    // submenu's length: with 2 items the new one goes in at 2, with 7 at 3.
    if (auto* edit = bMainMenu->findChild<TMenuItem*>("miEdicion")) {
        MenuItemPlanify = new TMenuItem(edit);
        MenuItemPlanify->setObjectName("MenuItemPlanify");
        CopiarOpciones(MenuItemPlanify, PopupPlanify);
        MenuItemPlanify->Default = false;
        edit->Insert(std::min(3, edit->Count()), MenuItemPlanify);
    }
}

void TPlannBrowser::evPlanifyClick(QObject*) {
    TGridTable* table = iGetActiveTable();
    if (!table) return;
    const int key = table->GetIndiceCol(m_KeyColumn);
    if (key < 0) return;
    TCursorsMgr cursor(crHourGlass);
    const int row = table->GetFilaSeleccionada();
    // No selected row, or a text that is no integer, gives id 0. When no plan comes back the
    // editor is left alone, but the messages are still shown.
    const int32_t id =
        row >= 0 ? StrToIntDef(table->GetDato(static_cast<unsigned>(row), static_cast<unsigned>(key)), 0) : 0;
    TPlann* plan = PlannMgrC ? PlannMgrC->LoadPlann(id) : nullptr;
    if (plan) {
        TDockablesRegistry* registry = ControlMgrsC::Dockables();
        // Rebinding drops the editor's unsaved changes: the user is asked as on closing it.
        if (m_Editor && m_Editor->IsModified() && !AceptaMsg(Translate(TPlannEditorCore::CloseQuestion()))) {
            // On a refusal the plan just loaded is let go again, and the null pointer skips the
            // binding below, so the editor keeps its present plan and changes.
            PlannMgrC->UnloadObject(plan->GetRef(), false);
            plan = nullptr;
        } else if (!m_Editor) {
            m_Editor = TForm::Create<TPlannEditor>(this, nullptr);
            if (DockSite())
                m_Editor->MyManualDock(DockSite(), TDockable::m_MainMenu != nullptr);
            else
                m_Editor->Show();
            m_Editor->CaptureClose([this](QObject* sender) { evCaptureCloseEditor(sender); });
            if (registry) registry->AddFormA(m_Editor, nullptr);
        }
        if (plan && m_Editor) {
            m_Editor->SetParams(plan);
            if (registry) registry->ActiveForm(m_Editor.data());
        }
    }
    if (MessagesMgr) MessagesMgr->ShowMessages(true);
}

void TPlannBrowser::evCaptureCloseEditor(QObject*) {
    m_Editor = nullptr;
}

void TPlannBrowser::DestroyForm() {
    if (TPlannEditor* editor = m_Editor) {
        // Cleared before Free, because the editor's DestroyForm runs the closure that calls back
        // into this browser. For the same reason the editor goes before the base class takes the
        // browser down.
        m_Editor = nullptr;
        editor->Free();
    }
    TObjectsBrowser::DestroyForm();
}

void InstallPlannWindowsOfEditor() {
    WindowServices.OnMakePlannBrowser = [](TWindowRef owner) {
        return RefOf(TForm::Create<TPlannBrowser>(WidgetOf(owner), bcPlan));
    };
    MainCommands.MakePlannEditor = [](QWidget* owner, std::function<void()> onClose) -> TDockable* {
        auto* editor = TForm::Create<TPlannEditor>(owner, nullptr);
        editor->CaptureClose([onClose](QObject*) {
            if (onClose) onClose();
        });
        return editor;
    };
    MainCommands.SetPlannEditorPlan = [](TDockable* editor, TPlann* plan) {
        // The caller holds the editor as a plain TDockable: a null pointer or another kind of
        // window fails the cast and the command does nothing.
        if (auto* e = dynamic_cast<TPlannEditor*>(editor)) e->SetParams(plan);
    };
    MainCommands.RefreshPlannEditorFilter = [](TDockable* editor) {
        if (auto* e = dynamic_cast<TPlannEditor*>(editor)) e->RefreshFiltr();
    };
    MainCommands.RefreshPlannEditor = [](TDockable* editor) {
        if (auto* e = dynamic_cast<TPlannEditor*>(editor)) e->Refresh();
    };
}
