// TPlannEditor: the dockable window in which one plan is inspected, planned and edited. Its
// properties page shows the plan's data beside the tree of posts and employees (marking those the
// plan includes); the Gantt and report pages are filled by their own views. What it decides lives
// in TPlannEditorCore; this window shows it and forwards the user's acts.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QPointer>

#include "Frmdockable.h"
#include "Menus.h"
#include "Planneditcore.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QSplitter;
class QTabWidget;
class QToolBar;
class QToolButton;
class TClasifyTreeAdapter;
class TTreeView;

class TPlannEditor : public TDockable, public TPlannEditorCore {
    Q_OBJECT
public:
    // Both callers give no plan and bind it with SetParams afterwards.
    TPlannEditor(QWidget* owner, TPlann* plan);
    ~TPlannEditor() override;

    // Re-lays out the Gantt windows (none yet on this page set).
    void Refresh();
    // The tree again, both Gantt pages pending, the commands, the page on screen, the messages.
    void RefreshFiltr();
    // Called first when the window is destroyed.
    void CaptureClose(std::function<void(QObject*)> onClose) { m_OnClose = std::move(onClose); }

    // Handlers.
    void TreeViewChange();
    void TreeViewDblClick();
    void butSelStartPlanifyClick();
    void edStartPlanifyRealChange();
    // A link clicked (enabled ones only).
    void LinkClick(QLabel* link);
    void tbHelpClick();
    void PageControlChange();

    std::string iGetConfigSection() override { return "TPlannEditor"; }
    void iLoadFormConfig(QObject* sender = nullptr) override;
    void iSaveFormConfig(QObject* sender = nullptr) override;

    // The action of that name (null for an unknown one).
    TAction* Action(const std::string& name) const;
    std::vector<TAction*> Actions() const { return m_Actions; }

    // Components.
    QLabel* lbTopLine = nullptr;
    QToolButton* butClose = nullptr;
    QTabWidget* PageControl = nullptr;
    QWidget *tsProperties = nullptr, *tsGanttWorkers = nullptr, *tsGanttNeeds = nullptr,
            *tsShedulesEmployees = nullptr, *tsReportFreeWorkers = nullptr, *tsFreePosts = nullptr,
            *tsWeekCounters = nullptr, *tsMonthCounters = nullptr;
    TTreeView* TreeView = nullptr;
    QSplitter* Splitter = nullptr;
    QWidget* PlanPanel = nullptr;
    QToolBar* ToolBarPlan = nullptr;
    QLabel *lbCodeValue = nullptr, *lbDescriptionValue = nullptr, *lbIntervalValues = nullptr,
           *lbPlanRealValue = nullptr, *lbDirectorValue = nullptr, *lbLastModifyValue = nullptr,
           *lbLastPlanifyValue = nullptr;
    QDateEdit *edStartPlanify = nullptr, *edEndPlanify = nullptr, *edStartPlanifyReal = nullptr;
    QCheckBox* cbPlanifyRuntime = nullptr;
    QLabel *lbActualizePlann = nullptr, *lbConfirmaPresencia = nullptr, *lbAddHolidays = nullptr,
           *lbAddEmployeeBaja = nullptr, *lbEmployeeBajaCovered = nullptr, *lbPostChange = nullptr,
           *lbExchangePost = nullptr, *lbReductionPost = nullptr, *lbAddSchedule = nullptr;
    TMainMenu* MainMenu = nullptr;
    TPopupMenu* tvPopup = nullptr;
    TImageList* ImageList = nullptr;
    TAction *Act_Properties = nullptr, *Act_Refresh = nullptr, *Act_Editar = nullptr, *Act_Planify = nullptr,
            *Act_Reorganize = nullptr, *Act_Save = nullptr, *Act_Cancel = nullptr, *Act_Cerrar = nullptr,
            *Act_ReplanifyObj = nullptr;
    // Kept for the Gantt page's view options.
    bool ViewActivity = true;
    bool ViewHours = true;

protected:
    void DestroyForm() override;
    bool vConfirm(const std::string& text) override;
    void vShowLog(const std::string& text) override;
    void vRefreshTree() override;
    void vRefreshProperties() override;
    void vApplyStates() override;

private:
    TAction* iAction(const char* name, const char* caption, const char* hint, std::function<void()> run,
                     int shortcut = 0);
    QToolButton* iToolButton(const char* name, TAction* action);
    QLabel* iLink(const char* name, const char* caption, const char* hint);
    static void iPaintLink(QLabel* link, bool enabled);
    // The class and id of the tree's selected object; false for a node or none.
    bool iSelectedObject(TBasicClass& cls, int32_t& id) const;
    void iFormClose(TCloseAction& action);

    std::vector<TAction*> m_Actions;
    std::vector<std::pair<QToolButton*, TAction*>> m_Buttons;
    std::unique_ptr<TClasifyTreeAdapter> m_Tree;
    std::function<void(QObject*)> m_OnClose;
    bool m_Updating = false;
};
