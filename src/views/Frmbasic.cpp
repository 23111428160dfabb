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
    SetLeft(ini->ReadInteger(section, kLeft, Left()));
    SetTop(ini->ReadInteger(section, kTop, Top()));
    SetWidth(ini->ReadInteger(section, kWidth, Width()));
    SetHeight(ini->ReadInteger(section, kHeight, Height()));
    if (Left() < 0 || Left() > Screen->Width()) SetLeft(0);
    if (Top() < 0 || Top() > Screen->Height()) SetTop(0);
    SetPlaceRestored();
}

void TBasicForm::iSaveFormConfig(QObject*) {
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

void TBasicForm::iShowPanel(int panel, const std::string& text, bool repaint) {
    TStatusBar* bar = m_StatusBar;
    if (!bar || bar->PanelCount() <= panel) return;
    bar->SetPanelText(panel, " " + text);
    if (repaint) bar->Repaint();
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
