// The base window of the system: its texts are translated when it is built; it keeps its place
// in a settings section of its own; it writes into the one status bar the main window owns and
// drives the progress bar laid over it; and it can be embedded into another control.
// The auxiliary and status panels of a bar belong to the window in use: a window on screen that
// sets them takes both (the one it does not set shows empty); a window off screen only keeps what
// it set, and shows it when it comes on screen; a window that leaves the screen gives the panels
// back to the window that had them before, when it is still on screen, or leaves them empty.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QPointer>

#include "Comctrls.h"
#include "Forms.h"
#include "Inifile.h"

class TBasicForm : public TForm {
    Q_OBJECT
public:
    explicit TBasicForm(QWidget* owner = nullptr);
    ~TBasicForm() override;

    // The status bar all windows write in and the progress bar laid over it. Set by the main
    // window (an editor window puts its own bar here while it lives); they clear themselves
    // when their control dies, and every status operation then does nothing.
    static inline QPointer<TStatusBar> m_StatusBar;
    static inline QPointer<TProgressBar> m_Progress;

    // A new INI object on the settings file.
    virtual std::unique_ptr<TIniFile> iGetINiFile();
    // The window's settings section: its run-time class name.
    virtual std::string iGetConfigSection();
    // Restores the place kept in the section when "RememberConfig" is set. Subclasses call it
    // at the end of their initialisation.
    virtual void iLoadFormConfig(QObject* sender = nullptr);
    // Saves the place when "RememberConfig" is set, unless the window is embedded.
    // Subclasses call it from their destroy chain.
    virtual void iSaveFormConfig(QObject* sender = nullptr);

    // The application's hint handler: panel 0 shows the long part of the current hint.
    void ShowHint(QObject* sender);
    void iShowMessage(const std::string& text);
    void iShowWarning(const std::string& text);
    void iShowAuxMessage(const std::string& text);
    void iShowStatus(const std::string& text);

    void iActivaProgressBar();
    void iDesactivaProgressBar();
    // Sets the position and lets the program process pending window messages.
    void iNotificaProgreso(const short& position);

    // Embeds the window into the site: docks it into a page control or a dock panel, or makes
    // it a child filling any other control. An embedded window never saves its place.
    void bManualDock(QWidget* site);

    void SetPendingRefresh(bool pending) { m_bPendingRefresh = pending; }
    bool IsPendingRefresh() const { return m_bPendingRefresh; }
    bool IsDocked() const { return m_bDocked; }

protected:
    void InitForm() override;
    // Makes the window a borderless child filling `parent`.
    void iEmbedInto(QWidget* parent);

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    bool m_bDocked = false;
    bool m_bPendingRefresh = false;

private:
    void iShowPanel(int panel, const std::string& text, bool repaint);
    // The auxiliary and status panels of `bar` show this window's.
    void iTakePanels(TStatusBar* bar);
    // Off screen or gone: the panels go back to the window in use before (or are emptied).
    void iLeavePanels();
    bool iHasPanels() const { return m_Panels[1] || m_Panels[2]; }
    // What the window shows in a panel: what it set, else what the window it lies in set.
    std::string iPanelText(int panel) const;
    // The window whose panels `bar` shows (none for no bar).
    static TBasicForm* iPanelsUser(const TStatusBar* bar);

    // What the window set in the auxiliary (1) and status (2) panels.
    std::array<std::optional<std::string>, 3> m_Panels;
    // The bar they were last shown in.
    QPointer<TStatusBar> m_PanelsBar;
    // The windows that showed their panels, the latest last; a bar's panels are those of the
    // latest one that showed them there.
    static inline std::vector<QPointer<TBasicForm>> s_PanelUsers;
};
