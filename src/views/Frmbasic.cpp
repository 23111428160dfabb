/*
 * Keeps a window's place in an INI section and settles which window writes in the status bar.
 * Panel 0 is written straight through by any window, while the texts of panels 1 and 2 are stored
 * per window. s_PanelUsers, shared by all windows, orders the takers from oldest to latest:
 * showing a window that has set such a text moves it to the end, and hiding or destroying it
 * removes it. The rest drives the shared progress bar and embeds the window into a site.
 */
#include "Frmbasic.h"

#include "Globalmgr.h"
#include "Messagepump.h"
#include "Translate.h"

namespace {
const char* const kRemember = "RememberConfig";
const char* const kLeft = "WorkingArea_Left";
const char* const kTop = "WorkingArea_Top";
// These two keys hold the width and the height.
const char* const kWidth = "WorkingArea_Right";
const char* const kHeight = "WorkingArea_Bottom";
} // namespace

TBasicForm::TBasicForm(QWidget* owner) : TForm(owner) {}

TBasicForm::~TBasicForm() {
    // The base destructors can no longer reach this class's hideEvent, so the panels are given
    // back here. After an earlier hide the call finds no entry of this window and leaves the bar
    // alone.
    iLeavePanels();
}

void TBasicForm::InitForm() {
    TForm::InitForm();
    Transport::TranslateForm(this);
}

std::unique_ptr<TIniFile> TBasicForm::iGetINiFile() {
    return GlobalMgr->GetConfigINI();
}

std::string TBasicForm::iGetConfigSection() {
    return ClassName();
}

void TBasicForm::iLoadFormConfig(QObject*) {
    std::unique_ptr<TIniFile> ini = iGetINiFile();
    std::string section = iGetConfigSection();
    if (!ini->SectionExists(section) || !ini->ReadBool(section, kRemember, false)) return;
    if (Position() == poScreenCenter || Position() == poDesktopCenter) return;
    // A section that remembers no place yet (the import's settings, written before the window was
    // ever closed) leaves the window to be placed as a new one.
    if (!ini->ValueExists(section, kLeft)) return;
    // The present value is the default of each read, so a key missing from the section leaves that
    // measure as it is.
    SetLeft(ini->ReadInteger(section, kLeft, Left()));
    SetTop(ini->ReadInteger(section, kTop, Top()));
    SetWidth(ini->ReadInteger(section, kWidth, Width()));
    SetHeight(ini->ReadInteger(section, kHeight, Height()));
    // A corner outside the screen goes back to the edge: on a screen 1920 wide, a stored Left of
    // 2500 or -8 becomes 0.
    if (Left() < 0 || Left() > Screen->Width()) SetLeft(0);
    if (Top() < 0 || Top() > Screen->Height()) SetTop(0);
    SetPlaceRestored();
}

void TBasicForm::iSaveFormConfig(QObject*) {
    // An embedded window is sized by its site; saving that would overwrite the place remembered
    // from when it stood alone.
    if (m_bDocked) return;
    std::unique_ptr<TIniFile> ini = iGetINiFile();
    std::string section = iGetConfigSection();
    if (!ini->ReadBool(section, kRemember, false)) return;
    TIniFile::TBatch batch(*ini);
    ini->WriteInteger(section, kLeft, Left());
    ini->WriteInteger(section, kTop, Top());
    ini->WriteInteger(section, kWidth, Width());
    ini->WriteInteger(section, kHeight, Height());
    batch.End();
}

namespace {
void PutPanel(TStatusBar* bar, int panel, const std::string& text) {
    // A bar with too few panels is left as it is: panel 2 needs a count of at least 3.
    if (bar && bar->PanelCount() > panel) bar->SetPanelText(panel, " " + text);
}
} // namespace

TBasicForm* TBasicForm::iPanelsUser(const TStatusBar* bar) {
    // Searching from the latest taker back makes the first match the window in use. Entries whose
    // window has died read as null and are passed over.
    for (auto user = s_PanelUsers.rbegin(); bar && user != s_PanelUsers.rend(); ++user)
        if (*user && (*user)->m_PanelsBar == bar) return user->data();
    return nullptr;
}

void TBasicForm::iShowPanel(int panel, const std::string& text, bool repaint) {
    if (panel == 0) { // the messages and hints of any window
        PutPanel(m_StatusBar, panel, text);
        if (repaint && m_StatusBar) m_StatusBar->Repaint();
        return;
    }
    // Stored even when nothing is drawn, since iPanelText reads it when the window is shown or
    // gets the bar back.
    m_Panels[size_t(panel)] = text;
    if (!isVisible()) return; // shown when the window comes on screen
    // The window in use keeps writing into the bar it took (an editor's own bar may be the shared
    // one meanwhile); any other takes the shared bar.
    const bool inUse = iPanelsUser(m_PanelsBar) == this;
    TStatusBar* bar = inUse ? m_PanelsBar.data() : m_StatusBar.data();
    if (!bar) return;
    // The window in use rewrites just the changed panel. Another one must take both, or the bar
    // would mix its text with the former user's.
    if (inUse)
        PutPanel(bar, panel, text);
    else
        iTakePanels(bar);
    if (repaint) bar->Repaint();
}

void TBasicForm::iTakePanels(TStatusBar* bar) {
    if (!bar) return;
    // Removing the window's own entry first keeps it in the list once: with A, B in the list, a
    // call from A leaves B, A.
    std::erase_if(s_PanelUsers, [this](const QPointer<TBasicForm>& user) { return !user || user == this; });
    s_PanelUsers.emplace_back(this);
    m_PanelsBar = bar;
    for (int panel : {1, 2})
        PutPanel(bar, panel, iPanelText(panel));
}

// The nearest form that set the panel wins, and the walk ends at the first top-level window. A
// text set to empty still counts as set, so it hides the host's.
std::string TBasicForm::iPanelText(int panel) const {
    // A window inside another (a viewer in a browser) shares the panels its host sets.
    for (const QWidget* w = this; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (auto* form = qobject_cast<const TBasicForm*>(w); form && form->m_Panels[size_t(panel)])
            return *form->m_Panels[size_t(panel)];
    return {};
}

void TBasicForm::iLeavePanels() {
    TStatusBar* bar = m_PanelsBar;
    // Must be asked before the erase, which removes the entry the answer depends on.
    const bool inUse = iPanelsUser(bar) == this;
    std::erase_if(s_PanelUsers, [this](const QPointer<TBasicForm>& user) { return !user || user == this; });
    if (!inUse) return;
    // The window in use before, still on screen, shows its own again.
    TBasicForm* before = nullptr;
    // The erase has dropped the null entries, so those left can be dereferenced.
    for (auto user = s_PanelUsers.rbegin(); user != s_PanelUsers.rend() && !before; ++user)
        if ((*user)->m_PanelsBar == bar && (*user)->isVisible()) before = user->data();
    if (before)
        before->iTakePanels(bar);
    else
        for (int panel : {1, 2})
            PutPanel(bar, panel, "");
}

void TBasicForm::showEvent(QShowEvent* event) {
    TForm::showEvent(event);
    // A window that has set neither panel does not take the bar from its current user.
    if (iHasPanels()) iTakePanels(m_StatusBar);
}

void TBasicForm::hideEvent(QHideEvent* event) {
    iLeavePanels();
    TForm::hideEvent(event);
}

void TBasicForm::ShowHint(QObject*) {
    iShowPanel(0, GetLongHint(Application->Hint()), false);
}

void TBasicForm::iShowMessage(const std::string& text) {
    iShowPanel(0, text, true);
}

void TBasicForm::iShowWarning(const std::string& text) {
    Application->Beep();
    iShowPanel(0, text, true);
}

void TBasicForm::iShowAuxMessage(const std::string& text) {
    iShowPanel(1, text, true);
}

void TBasicForm::iShowStatus(const std::string& text) {
    iShowPanel(2, text, true);
}

void TBasicForm::iActivaProgressBar() {
    TStatusBar* bar = m_StatusBar;
    TProgressBar* progress = m_Progress;
    if (bar && progress && bar->PanelCount() >= 2) {
        // The progress bar is laid over panel 1: with panel widths 100 and 200 and a bar 20 high,
        // it starts at x 103, y 3 and is 197 wide and 16 high.
        progress->setGeometry(bar->Panels[0].Width + 3, 3, bar->Panels[1].Width - 3, bar->height() - 4);
        progress->SetPosition(0);
        progress->setVisible(true);
    }
    Screen->SetCursor(crAppStart);
}

void TBasicForm::iDesactivaProgressBar() {
    if (TProgressBar* progress = m_Progress) {
        progress->setVisible(false);
        progress->SetPosition(0);
    }
    Screen->SetCursor(crDefault);
}

void TBasicForm::iNotificaProgreso(const short& position) {
    if (TProgressBar* progress = m_Progress) progress->SetPosition(position);
    // A window released meanwhile is deleted only after the report.
    TNoDeleteScope noDelete;
    ProcessMessages();
}

void TBasicForm::iEmbedInto(QWidget* parent) {
    setParent(parent);
    SetBorderStyle(bsNone);
    SetConstraints(0, 0);
    SetAlign(alClient);
    SetLeft(0);
    SetTop(0);
}

void TBasicForm::bManualDock(QWidget* site) {
    auto* panel = qobject_cast<TPanel*>(site);
    // A TPanel is docked into only when its DockSite flag is set; without it the window becomes a
    // plain child, as in any other control.
    bool dockSite = qobject_cast<TPageControl*>(site) || (panel && panel->DockSite);
    if (dockSite) {
        SetDragKind(dkDock);
        SetPosition(poDesigned);
        ManualDock(site, nullptr, alClient);
    } else if (site) {
        iEmbedInto(site);
    }
    setVisible(true);
    m_bDocked = true;
}
