// The main window of VardexApp: the menu bar, the tool bar with the connected user, the view
// year and the structure selector, the page control where every dockable window docks and the
// three-panel status bar. It connects and disconnects, keeps its menu states, and decides after
// every change which commands are available (UpdateState).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Frmbasic.h"
#include "Menus.h"

class QComboBox;
class QLabel;
class QToolBar;
class QToolButton;
class TPlannEditor;

class TMain_Form : public TBasicForm {
    Q_OBJECT
public:
    explicit TMain_Form(QWidget* owner = nullptr);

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

    TMainMenu* MainMenu = nullptr;
    QToolBar* ToolBar = nullptr;
    QLabel* lbUser = nullptr;
    QLabel* lbViewInterval = nullptr;
    QComboBox* cbStruct = nullptr;
    TPageControl* PageControl = nullptr;
    TStatusBar* StatusBar = nullptr;
    TImageList* ImageList = nullptr;
    TPlannEditor* m_PlannEditor = nullptr;
    int Tag = -1;

    // The settings kept in the window's section: the seven menu states.
    static const std::vector<std::string>& MenuStateKeys();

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
    // Disconnects (closes the windows, tears the layers down, closes the session).
    void iDisconnect();

    std::map<std::string, TAction*> m_Actions;
    std::vector<TAction*> m_ActionOrder;
    std::map<std::string, TMenuItem*> m_Items;
    std::vector<std::pair<TMenuItem*, TAction*>> m_ActionItems;
    std::vector<std::pair<QToolButton*, TAction*>> m_ToolButtons;
    std::string m_HelpFile;
    bool m_Connecting = false;
    bool m_ClosePending = false;
};

extern TMain_Form* Main_Form;
