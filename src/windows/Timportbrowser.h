// The modal import window: the user picks a tab-separated text or an XML file, sees it as a grid,
// maps its columns onto the writable properties of a class (TConfigImport) and imports its rows
// as objects through the class's client manager. The window keeps the last file, its place and
// its grid's settings in the class's section of the import settings file; while it is open the
// status texts of other code appear in its own status bar.
#pragma once

#include <memory>
#include <string>

#include <QPointer>

#include "Basicdefines.h"
#include "Comctrls.h"
#include "Frmbasic.h"
#include "Gridtable.h"

class QComboBox;
class QLabel;
class QToolBar;
class QToolButton;
class TMainMenu;
class TMenuItem;

class TImportBrowser : public TBasicForm {
    Q_OBJECT
public:
    TImportBrowser(QWidget* owner, TBasicClass cls);

    // Builds the window for the class, shows it modally and destroys it.
    static void Execute(QWidget* owner, TBasicClass cls, TBasicSubclass subclass);

    std::unique_ptr<TIniFile> iGetINiFile() override;
    std::string iGetConfigSection() override;

    void SetSubclass(TBasicSubclass subclass) { m_Subclass = subclass; }
    TBasicSubclass Subclass() const { return m_Subclass; }
    TBasicClass Class() const { return m_Class; }
    TGridTable* Table() const { return m_Table.get(); }
    // The file shown ("<N/A>" when none).
    std::string ShownFile() const;

    void FormActivate();
    void FormResize();
    void tbConfigClick();
    void tbSelFileClick();
    void miRefreshClick();
    void tbImportarClick();
    void MI_CerrarClick();
    void iImportFile(const std::string& file);
    void bActivaProgressBar(unsigned total, bool flag);
    void bNotificaProgreso(const unsigned& position);
    void bDesactivaProgressBar();
    void evChangeRowCount(TGridTable* sender, int total, int position);

    QToolBar* ToolBar = nullptr;
    QToolButton* tbConfig = nullptr;
    QComboBox* cbClassList = nullptr;
    QLabel* lbImportFile = nullptr;
    QToolButton* tbSelFile = nullptr;
    QToolButton* tbImportar = nullptr;
    TStringGrid* bImportGrid = nullptr;
    TStatusBar* bStatusBar = nullptr;
    TProgressBar* ProgressBar = nullptr;
    TMainMenu* MainMenu = nullptr;
    TMenuItem *mi_Config = nullptr, *mi_SelFile = nullptr, *miRefresh = nullptr, *mi_Import = nullptr,
              *MI_Cerrar = nullptr;

protected:
    void DestroyForm() override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void iSetFile(const std::string& file);
    // The import and configuration commands as the shown file and the class allow.
    void iEnableCommands();

    TBasicClass m_Class;
    TBasicSubclass m_Subclass = bsGenerico;
    std::unique_ptr<TGridTable> m_Table;
    std::string m_File;
    bool m_Loaded = false; // the shown file is what the grid holds
    double m_Factor = 0.0;
    QPointer<TStatusBar> m_OldStatusBar;
};

// Fills the window services' import and list entries.
void InstallImportWindows();
