// The base of every object editor of VardexApp: a dockable window that shows one object, switches
// between viewing and editing, tracks whether the user changed something, checks and saves the
// data and asks before changes are lost. It holds no object itself: every step that touches the
// edited data is a hook the concrete editor overrides; the base decides when they run, which
// commands are enabled, what the caption says and how closing, cancelling and saving interact
// with docking.
//
// Build it with TForm::Create<F>(owner): the base shows its data (iShowData) from the
// initialisation chain, so the concrete editor's override runs.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QPointer>

#include "Frmdockable.h"

class QAction;
class QLabel;
class QSplitter;
class QToolBar;
class QToolButton;

// The mode of an editor: 0 to 2 only show the object (1 a historic version, 2 a consultation),
// 3 edits a new object, 4 edits an existing one.
using TEditType = uint8_t;

class TBasicEditor : public TDockable {
    Q_OBJECT
public:
    explicit TBasicEditor(QWidget* owner = nullptr);
    ~TBasicEditor() override;

    // Whether the pointer is an editor that lives and was not given up by its own closing (a
    // floating editor that closed is deleted from the event loop; its creator must not free it).
    static bool IsLiving(const void* editor);

    // Settings: the place (only while floating), the width of the edit panel and the height of
    // the top panel (always). The concrete editor calls them.
    void iLoadFormConfig(QObject* sender = nullptr) override;
    void iSaveFormConfig(QObject* sender = nullptr) override;
    void MyManualDock(QWidget* site, bool visible = true) override;
    // An editor embedded in another window (a browser's side viewer) leaves the shared status
    // bar to the windows around it (and keeps its menu to itself, KeepMenuToItself).
    void LeaveSharedStatusBar() { iReleaseStatusBar(); }
    TModalResult ShowModal() override;

    // The hooks of the edit cycle.
    virtual bool iCanModify() { return true; }
    virtual void iUpDateCaption();
    virtual void iSetButtonsActivity(bool active);
    virtual void iShowData();
    virtual bool iPrepareData() { return true; }
    virtual void iUnprepareData() {}
    virtual void iRefreshControls() {}
    virtual void iRefreshObject() {}
    virtual void iGetHistoric(short step) { (void)step; }
    virtual void evSetActivityPerfiles(bool active) { (void)active; }
    virtual bool iIsEditable(QWidget* control) {
        (void)control;
        return true;
    }
    virtual void iSetControlsActivity(bool active) { (void)active; }
    virtual void iCancelEdit();
    virtual void evChanged(QObject* sender);
    // Writes the edited data back; the base cannot, so a save through it always fails.
    virtual bool iActualizeData() { return false; }
    virtual bool iControlData(bool showAll) {
        (void)showAll;
        return true;
    }
    // Asks whether to save: IDYES, IDNO or IDCANCEL.
    virtual int iQuiereGrabarCambios();
    // Checks, then writes the data under the hourglass; a write that throws is a failed save.
    virtual bool iGrabar();
    // Takes what is typed and not taken yet, as every command takes it before it runs: the cell
    // being edited of any of the editor's grids (its rows, an employee's contract rows), a date, a
    // code; then the controls that write when they are left (iFlushPending). False when a value
    // is refused: its field told why and stays open on it, with the keyboard.
    bool iTakeTyped();
    // Every way of saving comes here ("Grabar", "Sí" to the question on closing, whichever way the
    // editor is closed): what is typed is taken first, and refused, nothing is saved; a save that
    // fails tells its reasons over the editor (iShowSaveFailure). False when nothing was saved:
    // the editor stays open.
    bool iSave();
    // After a failed save: its reasons (the messages it collected) are told in a box over the
    // editor, which stays open with what was typed to be mended.
    void iShowSaveFailure();
    // Enters a mode (see TEditType).
    virtual void Edit(TEditType type);
    // Writes a value still held by a control that has not been left (saving and checking run it
    // first through iTakeTyped, since the tool bar and the shortcuts take no focus).
    virtual void iFlushPending() {}
    // Leaves the cell being edited, dropping what it holds (Escape while editing).
    virtual void iLeaveCell() {}

    // Status texts in the editor's own bar.
    void eSetHintMessage(const std::string& text);
    void eSetWarningMessage(const std::string& text);

    // Closes as the editor's close rules say (the window's own close command comes here too):
    // with changes pending it asks whether to save them first.
    void Close();
    // With changes, asks whether to save them: yes saves (a failed save keeps the editor open),
    // no drops them, cancel keeps the editor open.
    bool CloseQuery() override;
    // The close handler run after the editor's own close handling (unless docked).
    std::function<void(QObject* sender, TCloseAction& action)> OnAfterClose;

    // The commands.
    void But_EditarClick(QObject* sender = nullptr);
    void But_GrabarClick(QObject* sender = nullptr);
    void But_CancelClick(QObject* sender = nullptr);
    void But_CerrarClick(QObject* sender = nullptr);
    void Act_RefreshExecute(QObject* sender = nullptr);
    void Act_ControlExecute(QObject* sender = nullptr);
    void tbHelpClick(QObject* sender = nullptr);
    void miVersionesAntClick(QObject* sender = nullptr);
    void miVersionesPostClick(QObject* sender = nullptr);
    void FormClose(QObject* sender, TCloseAction& action);

    bool IsModified() const { return m_bModified; }
    bool IsEditing() const { return m_bEditing; }
    TEditType EditType() const { return m_EditType; }
    bool IsDockedEditor() const { return DockSite() != nullptr; }
    // Shows the right panel (with the top panel) beside the edit panel.
    void ShowRightPanel(bool visible);
    int EditPanelWidth() const { return m_EditPanelWidth; }
    int TopPanelHeight() const { return m_TopPanelHeight; }
    void SetEditPanelWidth(int width);
    void SetTopPanelHeight(int height);
    // The tool bar's buttons follow their actions' state (the hooks change the actions).
    void iSyncButtons();
    // Shows or hides a tool bar button.
    void SetButtonVisible(QToolButton* button, bool visible);
    bool ButtonVisible(QToolButton* button) const;

    QLabel* eLabelTitulo = nullptr;
    TPanel* eMainPanel = nullptr;
    QSplitter* Splitter = nullptr;
    TPanel* eEditPanel = nullptr;
    TPanel* RightPanel = nullptr;
    TPanel* TopPanel = nullptr;
    QSplitter* Splitter2 = nullptr;
    TPanel* bottomPanel = nullptr;
    TPanel* PanelButtons = nullptr;
    QToolBar* eToolBar = nullptr;
    QToolButton* But_Editar = nullptr;
    QToolButton* But_Grabar = nullptr;
    QToolButton* butControlar = nullptr;
    QToolButton* tbHelp = nullptr;
    QToolButton* But_Cancel = nullptr;
    QToolButton* But_Cerrar = nullptr;
    TStatusBar* eStatusBar = nullptr;
    TImageList* eImageList = nullptr;
    TMainMenu* MenuEdicion = nullptr;
    TMenuItem* miOpciones = nullptr;
    TMenuItem* miVersionesAnt = nullptr;
    TMenuItem* miVersionesPost = nullptr;
    TMenuItem* miVersionesDivider = nullptr;
    TMenuItem* miVer = nullptr;
    TAction* Act_Editar = nullptr;
    TAction* Act_Grabar = nullptr;
    TAction* Act_Refresh = nullptr;
    TAction* Act_Cancelar = nullptr;
    TAction* Act_ShowIncidences = nullptr;
    TAction* Act_Control = nullptr;

protected:
    void InitForm() override;
    void DestroyForm() override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    bool m_bModified = false;
    bool m_bEditing = false;
    TEditType m_EditType = 0;

private:
    TAction* iAction(const char* name, const char* caption, int shortCut, const char* hint,
                     std::function<void(QObject*)> run);
    QToolButton* iButton(const char* name, TAction* action, int icon, const char* hint);
    void iSetCancelState();
    void iFollowGrabar();
    void iReleaseStatusBar();

    int m_EditPanelWidth = 200;
    int m_TopPanelHeight = 180;
    bool m_bFreedByClose = false;
    std::vector<std::pair<QToolButton*, TAction*>> m_Buttons;
    std::map<QToolButton*, QAction*> m_ButtonItems;
};
