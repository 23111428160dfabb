// The main window of VardexApp: the menu bar, the tool bar with the connected user, the view
// year and the structure selector, the page control where every dockable window docks and the
// three-panel status bar. It connects and disconnects, keeps its menu states, and decides after
// every change which commands are available (UpdateState).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QPointer>

#include "Basicpointmgr.h"
#include "Frmbasic.h"
#include "Frmdockable.h"
#include "Menus.h"

class QComboBox;
class QLabel;
class QToolBar;
class QToolButton;
class TGanttViewer;
class TPlann;

class TMain_Form : public TBasicForm {
    Q_OBJECT
public:
    explicit TMain_Form(QWidget* owner = nullptr);
    // Lets go of the page control's signals before the members they reach go.
    ~TMain_Form() override;

    // The actions, by their names ("Act_Connect"...), and the menu entries without an action.
    TAction* Action(const std::string& name) const;
    TMenuItem* MenuItem(const std::string& name) const;
    std::vector<TAction*> Actions() const;

    void UpdateState();
    // The first activation (connects when "Conectarse al iniciar" is checked).
    void FormActivate();
    void FormResize();
    void cbStructChange();
    void PageControlChange();

    // Connect and disconnect (Act_Connect).
    void Act_ConnectExecute(QObject* sender);
    void Act_ExitExecute(QObject* sender);
    void Act_CloseAllExecute(QObject* sender);
    void MI_SaveConfigClick(QObject* sender);
    void MI_InitConnectingClick(QObject* sender);
    void miShowClasifyClick(QObject* sender);
    void MI_MostrarmensajesClick(QObject* sender);
    bool Connecting() const { return m_Connecting; }

    // The commands (Maincommands.cpp). Object browsers:
    void Act_PostsExecute(QObject* sender);
    void Act_CalendarsExecute(QObject* sender);
    void Act_SchedulesExecute(QObject* sender);
    void Act_WorkersExecute(QObject* sender);
    void Act_ProfessionsExecute(QObject* sender);
    void Act_TurnsExecute(QObject* sender);
    void Act_IncidencesExecute(QObject* sender);
    void Act_TasksExecute(QObject* sender);
    // Windows that need every other window closed:
    void Act_ClasifyStructExecute(QObject* sender);
    void Act_StructsExecute(QObject* sender);
    void Act_EditUnityExecute(QObject* sender);
    void Act_UsersExecute(QObject* sender);
    void Act_ClasifyExecute(QObject* sender);
    // True when no window is docked; else says so and refuses.
    bool CheckNoOpenWindows();
    // Gantt windows of posts and of the employees' schedules:
    void Act_PlannActivitiesExecute(QObject* sender);
    void Act_PlannHoursExecute(QObject* sender);
    // Reports:
    void Act_ActDistributionExecute(QObject* sender);
    void Act_AssignedSchedulesExecute(QObject* sender);
    void Act_PlanifiedSchedulesExecute(QObject* sender);
    void miWeekIncidencesClick(QObject* sender);
    void miWeekFreeEmployeesClick(QObject* sender);
    void miWeekPlazaslibresClick(QObject* sender);
    void miWeekCountersClick(QObject* sender);
    void miMonthCountersClick(QObject* sender);
    // Planning:
    void Act_PlanesExecute(QObject* sender);
    void Act_MasterPlannExecute(QObject* sender);
    // Presence and imports:
    void miConfiguracionPresenceClick(QObject* sender);
    void miControlPresenceClick(QObject* sender);
    void miBrowserPresencesClick(QObject* sender);
    void miListaRestrasosClick(QObject* sender);
    void mi_IncidencesClick(QObject* sender);
    void miProfesionesClick(QObject* sender);
    void mi_ImportHorariosClick(QObject* sender);
    void mi_ImportCalendariosClick(QObject* sender);
    void mi_ImportClasifPlanifyClick(QObject* sender);
    void miPlazasClick(QObject* sender);
    void MI_ImportWorkersClick(QObject* sender);
    // Administration, archive and help:
    void Act_ConfigExecute(QObject* sender);
    void miConfigBDServerClick(QObject* sender);
    void miConexionBDClick(QObject* sender);
    void miPrinterConfigClick(QObject* sender);
    void miSelIntervaloActClick(QObject* sender);
    void miQueEsClick(QObject* sender);
    void miIndiceClick(QObject* sender);
    void miNavegadoresClick(QObject* sender);
    void miEditoresClick(QObject* sender);
    void miPlanificacionClick(QObject* sender);
    void Acercade1Click(QObject* sender);
    const std::string& HelpFile() const { return m_HelpFile; }
    // The schedules' Gantt window while it lives.
    TGanttViewer* HoursGantt() const;

    TMainMenu* MainMenu = nullptr;
    QToolBar* ToolBar = nullptr;
    QLabel* lbUser = nullptr;
    QLabel* lbViewInterval = nullptr;
    QComboBox* cbStruct = nullptr;
    TPageControl* PageControl = nullptr;
    TStatusBar* StatusBar = nullptr;
    TImageList* ImageList = nullptr;
    // The master plan editor while it lives.
    QPointer<TDockable> m_PlannEditor;
    int Tag = -1;

    // The settings kept in the window's section: the seven menu states.
    static const std::vector<std::string>& MenuStateKeys();
    // How long the program's hints stay shown, in milliseconds.
    static constexpr int kHintHidePause = 15000;
    // Run when the window's close was accepted: the program's entry ends its loop, whatever
    // other window is still open.
    std::function<void()> OnClosed;

protected:
    void InitForm() override;
    void DestroyForm() override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    TAction* iAction(const char* name, const char* caption, int shortCut, const char* hint);
    TMenuItem* iMenu(const char* name, const char* caption);
    TMenuItem* iItem(TMenuItem* menu, TAction* action, bool isDefault = false);
    TMenuItem* iItem(TMenuItem* menu, const char* name, const char* caption, TMenuEvent onClick = nullptr);
    void iSeparator(TMenuItem* menu);
    void iToolButton(TAction* action, int standardIcon);
    void iBuild();
    void iReadMenuStates();
    void iWriteMenuStates();
    // Menus and tool buttons follow their actions' captions and states.
    void iSyncControls();
    // Toggles a menu entry's check mark; answers the new state.
    bool iToggle(const char* item);
    // Closes every registered window and lets the closed ones go at once.
    void iCloseAllWindows();
    // Asks each registered window's own close question; false when one said no.
    bool iCanCloseAll();
    // Disconnects (closes the windows, tears the layers down, closes the session).
    void iDisconnect();
    // Binds the commands to their actions and menu entries.
    void iBindCommands();
    void iOpenGuarded(TAction* action, short cls, const std::function<TDockable*()>& make,
                      const std::string& caption);
    TGanttViewer* iOpenGantt(TAction* action, TBasicClass cls);
    void iWeekReport(const std::function<TListPointsMgr(TPlann*)>& points, const char* title, TTimePointType type,
                     bool completing);
    void iCounterReport(const char* title, TTimesGroup group);
    void iImport(TBasicClass cls, TBasicSubclass subclass);

    std::map<std::string, TAction*> m_Actions;
    std::vector<TAction*> m_ActionOrder;
    std::map<std::string, TMenuItem*> m_Items;
    std::vector<std::pair<TMenuItem*, TAction*>> m_ActionItems;
    std::vector<std::pair<QToolButton*, TAction*>> m_ToolButtons;
    std::string m_HelpFile;
    bool m_Connecting = false;
    bool m_ClosePending = false;
    QPointer<TDockable> m_HoursGantt;
};

extern TMain_Form* Main_Form;
