// TPlannEditor: the dockable window in which one plan is inspected, planned and edited. Its
// properties page shows the plan's data beside the tree of posts and employees (marking those the
// plan includes); the page "Asignación horarios" holds the Gantt of the employees' planned time,
// "Cobertura puestos" the Gantt of the posts' coverage, and five pages hold weekly reports and
// counters of the working copy, each made the first time its page shows and rebuilt only when
// marked for refresh. What it decides lives in TPlannEditorCore and Plannviewrules; this window
// shows it and forwards the user's acts.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include <QPointer>

#include "Frmdockable.h"
#include "Frmganttviewer.h"
#include "Frmreportcounter.h"
#include "Frmreportorganize.h"
#include "Menus.h"
#include "Planneditcore.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QSplitter;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeWidgetItem;
class TClasifyTreeAdapter;
class TTreeView;

class TPlannEditor : public TDockable, public TPlannEditorCore {
    Q_OBJECT
public:
    // Both callers give no plan and bind it with SetParams afterwards.
    TPlannEditor(QWidget* owner, TPlann* plan);
    ~TPlannEditor() override;

    // Re-lays out the Gantt windows that exist.
    void Refresh();
    // The tree again, both Gantt pages pending, the commands, the page on screen, the messages.
    void RefreshFiltr();
    // Called first when the window is destroyed.
    void CaptureClose(std::function<void(QObject*)> onClose) { m_OnClose = std::move(onClose); }
    // With unsaved changes, asks whether to close the editor (and lose them).
    bool CloseQuery() override;

    // Handlers.
    void TreeViewChange();
    void TreeViewDblClick();
    void butSelStartPlanifyClick();
    void edStartPlanifyRealChange();
    // A link clicked (enabled ones only).
    void LinkClick(QLabel* link);
    void tbHelpClick();
    // Shows the Gantt or the report of the page on screen, building it when it is due.
    void PageControlChange();
    // The employee Gantt's pop-up opens: the commands that depend on the mode, box and cell.
    void GanttPopupPopup();
    // Clicks on a row's name: the employee's or the post's editor.
    void evEditWorker(TBasicPointMgr* resource);
    void evEditActivity(TBasicPointMgr* resource);
    // Boxes dragged in the employee Gantt (edit mode only).
    void evCaptureMoveBoxes(TMoveBoxes* move);
    // A control-click on a box of the employee Gantt: nothing.
    void evCaptureDoubleClick(TBasicBox* box);
    // After an edit of the employees.
    void evRefreshGanttWorkers(const TObjectRefList& changed, bool full) { RefreshGanttWorkers(changed, full); }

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
    TPopupMenu* GanttPopup = nullptr;
    TAction *Act_Properties = nullptr, *Act_Refresh = nullptr, *Act_Editar = nullptr, *Act_Planify = nullptr,
            *Act_Reorganize = nullptr, *Act_Save = nullptr, *Act_Cancel = nullptr, *Act_Cerrar = nullptr,
            *Act_ReplanifyObj = nullptr;
    // The commands of the Gantt pages.
    TAction *Act_FixTasks = nullptr, *Act_ViewHours = nullptr, *Act_ViewActivity = nullptr,
            *Act_AnalisisAct = nullptr, *Act_AnalisisEmp = nullptr, *Act_ShowTasks = nullptr,
            *Act_AddIncidence = nullptr, *Act_AddIncidenceType = nullptr, *Act_DelBox = nullptr,
            *Act_AddTask = nullptr, *Act_SetPresence = nullptr, *Act_Retrasos = nullptr, *Act_AddRetraso = nullptr;

    // The views of the pages, made on first use (null until then).
    TGanttViewer* WorkersGantt() const { return m_GanttWorkers; }
    TGanttViewer* ActivitiesGantt() const { return m_GanttActivities; }
    TGanttMgr* GanttWorkersMgr() const { return m_GanttWorkersMgr; }
    TReportOrganize* RepSchedules() const { return m_RepSchedules; }
    TReportOrganize* RepFreeWorkers() const { return m_RepFreeWorkers; }
    TReportOrganize* RepFreePosts() const { return m_RepFreePosts; }
    TReportCounter* RepWeekCounters() const { return m_RepWeekCounters; }
    TReportCounter* RepMonthCounters() const { return m_RepMonthCounters; }
    // The report pages, in the order of the report table.
    std::array<QWidget*, 5> ReportSites() const;

protected:
    void DestroyForm() override;
    bool vConfirm(const std::string& text) override;
    void vShowLog(const std::string& text) override;
    void vRefreshTree() override;
    void vRefreshProperties() override;
    void vApplyStates() override;
    void vReleaseViews(bool workers) override;
    void vRebuildGanttPage() override;
    void vDelGanttResource(int64_t id) override;
    TGanttMgr* vGanttWorkersMgr() override;
    void vRedrawGanttWorkers() override;
    void vStop(const std::string& text) override;
    void vRefused(const std::string& fallback) override;
    TBasicPoint* vSelectTask(const std::string& title, const std::vector<TBasicPoint*>& candidates) override;

private:
    TAction* iAction(const char* name, const char* caption, const char* hint, std::function<void()> run,
                     int shortcut = 0);
    QToolButton* iToolButton(const char* name, TAction* action);
    QLabel* iLink(const char* name, const char* caption, const char* hint);
    static void iPaintLink(QLabel* link, bool enabled);
    // What an item of the tree shows, told apart from every other item: "N" and a node's
    // identifier, or "O" and a membership's node, class and identifier.
    std::string iTreeKey(const QTreeWidgetItem* item) const;
    // The class and id of the tree's selected object; false for a node or none.
    bool iSelectedObject(TBasicClass& cls, int32_t& id) const;
    void iFormClose(TCloseAction& action);
    // The Gantt windows, made on first use and rebuilt when pending.
    void iRefreshGanttEmp();
    void iRefreshGanttAct();
    TGanttViewer* iMakeGantt(QWidget* page, const char* section, TPopupMenu* popup);
    // The interval the Gantt stands for while it shows no points: the plan's days.
    void iStandForPlann(TGanttMgr* gantt) const;
    void iShowGanttRows(TGanttViewer* viewer, bool made);
    // The report of the page (index in the report table): made on its first showing, later
    // rebuilt only when pending.
    void iShowReport(size_t index);
    std::array<TPointsReport*, 5> iReports() const;
    // Every report takes an empty map and waits for its page.
    void iReleaseReports();
    bool iGanttPageShown() const;
    // The employee row selected in the employee Gantt (0: none).
    int32_t iSelectedWorker() const;
    // The commands of the pages.
    void iAnalisisAct();
    void iAnalisisEmp();
    void iShowTasks();
    void iAddRetraso();
    // Items show their actions' captions, marks and states.
    static void iSyncItems(TMenuItem* parent);
    TMenuItem* iItem(TMenuItem* parent, const char* name, TAction* action);

    std::vector<TAction*> m_Actions;
    std::vector<std::pair<QToolButton*, TAction*>> m_Buttons;
    std::unique_ptr<TClasifyTreeAdapter> m_Tree;
    std::function<void(QObject*)> m_OnClose;
    bool m_Updating = false;
    // The three date pickers.
    std::vector<QDateEdit*> m_Pickers;
    QPointer<TGanttViewer> m_GanttWorkers;
    QPointer<TGanttViewer> m_GanttActivities;
    TGanttMgr* m_GanttWorkersMgr = nullptr;
    QPointer<TReportOrganize> m_RepSchedules, m_RepFreeWorkers, m_RepFreePosts;
    QPointer<TReportCounter> m_RepWeekCounters, m_RepMonthCounters;
};
