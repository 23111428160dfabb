/*
 * Loads a chosen text or XML file into a grid table and hands that table to
 * ImportMapping::RunImport. A file name, from the settings or the file dialog, goes through
 * iSetFile to the label and the commands, then through iImportFile into m_Table; only a successful
 * load makes m_Loaded true, which iEnableCommands needs before importing is allowed. Loading and
 * importing report through evChangeRowCount to one progress bar laid over the status bar. The
 * constructor swaps m_StatusBar and DestroyForm puts it back, so the two must stay paired.
 */
#include "Timportbrowser.h"

#include <exception>

#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "Basicobjectmgr.h"
#include "Dialogrunner.h"
#include "Encoding.h"
#include "Fbrowserpropaux.h"
#include "Formparts.h"
#include "Globalmgr.h"
#include "Importmapping.h"
#include "Maincommands.h"
#include "Menus.h"
#include "Messagesmgr.h"
#include "Rutinasmsg.h"
#include "Tablefiles.h"
#include "Tcursorsmgr.h"
#include "Tconfigimport.h"
#include "Translate.h"
#include "Windowservices.h"

using Transport::Translate;

namespace {

// Stands for no chosen file in m_File, on the label and in the settings. The code compares against
// this exact text, so changing it would make values already saved look like file names.
const char* const NoFile = "<N/A>";


// Keeps the last slash, so the length of the result is also where the bare name starts:
// "/data/in/a.txt" gives "/data/in/", and "a.txt" gives an empty string. tbSelFileClick cuts the
// name off at that length.
std::string Folder(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string Trimmed(std::string text) {
    while (!text.empty() && text.front() == ' ') text.erase(text.begin());
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

} // namespace

// The order matters: buttons and menu items must exist before iSetFile, which enables or disables
// them, and the table, progress bar and status bar must be in place before iImportFile at the end,
// which fills and writes to them.
TImportBrowser::TImportBrowser(QWidget* owner, TBasicClass cls) : TBasicForm(owner), m_Class(cls) {
    SetName("ImportBrowser");
    SetConstraints(550, 300);
    SetCaption(Translate("Configuración e importación de") + " " + GetClassAsStringToShowP(cls));

    MainMenu = new TMainMenu(this);
    MainMenu->setObjectName("MainMenu");
    auto* file = new TMenuItem(MainMenu);
    file->setObjectName("mi_Archivo");
    file->Caption = "&Archivo";
    MainMenu->Items()->Add(file);
    mi_Config = NewMenuItem(file, "mi_Config", "&Configurar", [this] { tbConfigClick(); });
    mi_SelFile = NewMenuItem(file, "mi_SelFile", "&Seleccionar archivo", [this] { tbSelFileClick(); });
    miRefresh = NewMenuItem(file, "miRefresh", "Refrescar tabla", [this] { miRefreshClick(); });
    miRefresh->ShortCut = Qt::Key_F5;
    mi_Import = NewMenuItem(file, "mi_Import", "&Importar", [this] { tbImportarClick(); });
    mi_Import->ShortCut = (Qt::CTRL | Qt::Key_I).toCombined();
    mi_Import->Default = true;
    NewMenuItem(file, "N1", "-", nullptr);
    MI_Cerrar = NewMenuItem(file, "MI_Cerrar", "&Cerrar", [this] { MI_CerrarClick(); });
    MI_Cerrar->ShortCut = (Qt::ALT | Qt::Key_F4).toCombined();
    auto* bar = new QMenuBar(this);
    MainMenu->SetMenuBar(bar);

    ToolBar = new QToolBar(this);
    ToolBar->setObjectName("ToolBar");
    tbConfig = NewToolButton(ToolBar, "tbConfig", "Configurar", "Permite configurar las variables de importación");
    cbClassList = new QComboBox(ToolBar);
    cbClassList->setObjectName("cbClassList");
    cbClassList->setToolTip("Indica el tipo de datos a importar");
    cbClassList->setMinimumWidth(140);
    ToolBar->addWidget(cbClassList);
    lbImportFile = new QLabel(" <N/A> ", ToolBar);
    lbImportFile->setObjectName("lbImportFile");
    lbImportFile->setToolTip("Indica el archivo del que se leerán los datos");
    lbImportFile->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    ToolBar->addWidget(lbImportFile);
    tbSelFile = NewToolButton(ToolBar, "tbSelFile", "Archivo...", "Permite seleccionar el archivo del cuál se importarán los datos");
    tbImportar = NewToolButton(ToolBar, "tbImportar", "Importar", "Ejecuta el proceso de importación");

    bImportGrid = new TStringGrid(this);
    bImportGrid->SetName("bImportGrid");
    bImportGrid->SetFixedCols(0);
    bImportGrid->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goColSizing);
    bImportGrid->setStyleSheet("QTableView { background: #F0FBFF; } QHeaderView::section { background: #C0DCC0; }");

    bStatusBar = new TStatusBar(this);
    bStatusBar->setObjectName("bStatusBar");
    bStatusBar->SetPanels({450, 50, 50});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(bar);
    layout->addWidget(ToolBar);
    layout->addWidget(bImportGrid, 1);
    layout->addWidget(bStatusBar);
    resize(760, 440);

    connect(tbConfig, &QToolButton::clicked, this, [this] { Guard([this] { tbConfigClick(); }); });
    connect(tbSelFile, &QToolButton::clicked, this, [this] { Guard([this] { tbSelFileClick(); }); });
    connect(tbImportar, &QToolButton::clicked, this, [this] { Guard([this] { tbImportarClick(); }); });

    // The class list holds the one class imported.
    cbClassList->clear();
    cbClassList->addItem(ToQ(GetClassAsStringToShow(cls)), int(cls));
    cbClassList->setCurrentIndex(0);

    m_Table = std::make_unique<TGridTable>(bImportGrid, ImportMapping::SettingsPath(), iGetConfigSection());
    {
        std::unique_ptr<TIniFile> ini = iGetINiFile();
        // A section without a saved file reads as NoFile, so the window opens with nothing chosen.
        m_File = ini->ReadString(iGetConfigSection(), "lbImportFile", NoFile);
        iSetFile(m_File);
        ini->WriteBool(iGetConfigSection(), "RememberConfig", true);
    }

    ProgressBar = new TProgressBar(bStatusBar);
    ProgressBar->setObjectName("ProgressBar");
    ProgressBar->Smooth = true;
    ProgressBar->Step = 10;
    ProgressBar->setTextVisible(false);
    ProgressBar->hide();

    iLoadFormConfig();
    // The previous bar is held in a QPointer, which turns null if that bar is destroyed while this
    // window is open, so DestroyForm cannot restore a dangling pointer. The swap comes before
    // iImportFile so that the first load's messages land here.
    m_OldStatusBar = m_StatusBar;
    m_StatusBar = bStatusBar;
    iImportFile(m_File);
}

// If Create throws, window stays null and there is nothing to free; if something throws later, the
// window is still freed below. SetSubclass must come before ShowModal, because FormActivate reads
// the subclass for the caption.
void TImportBrowser::Execute(QWidget* owner, TBasicClass cls, TBasicSubclass subclass) {
    TImportBrowser* window = nullptr;
    try {
        window = TForm::Create<TImportBrowser>(owner, cls);
        window->SetSubclass(subclass);
        window->ShowModal();
    } catch (const std::exception& e) {
        if (MessagesMgr) MessagesMgr->PushException(std::string("EXP - TImportBrowser::Execute()\r\n") + e.what());
    }
    if (window) window->Free();
}

std::unique_ptr<TIniFile> TImportBrowser::iGetINiFile() {
    return std::make_unique<TIniFile>(ImportMapping::SettingsPath());
}

std::string TImportBrowser::iGetConfigSection() {
    return ImportMapping::Section(m_Class);
}

std::string TImportBrowser::ShownFile() const {
    return Trimmed(FromQ(lbImportFile->text()));
}

// Leaves m_Loaded as it is, so a caller that changes the file has to clear it first; otherwise
// iEnableCommands could allow importing the old rows under the new name.
void TImportBrowser::iSetFile(const std::string& file) {
    m_File = file.empty() ? std::string(NoFile) : file;
    lbImportFile->setText(ToQ(" " + m_File + " "));
    iEnableCommands();
}

void TImportBrowser::iEnableCommands() {
    // bcPresencia can be imported without an object manager but never configured; other classes
    // need a manager for both. Importing also needs an existing file whose rows are in the grid.
    const bool hasManager = m_Class == bcPresencia || TBasicObjectMgr::GetMgr(m_Class) != nullptr;
    const bool import = m_File != NoFile && FileExists(m_File) && hasManager && m_Loaded;
    tbImportar->setEnabled(import);
    mi_Import->Enabled = import;
    const bool config = m_Class != bcPresencia && TBasicObjectMgr::GetMgr(m_Class) != nullptr;
    tbConfig->setEnabled(config);
    mi_Config->Enabled = config;
}

void TImportBrowser::showEvent(QShowEvent* event) {
    TBasicForm::showEvent(event);
    Guard([this] {
        FormActivate();
        FormResize();
    });
}

void TImportBrowser::resizeEvent(QResizeEvent* event) {
    TBasicForm::resizeEvent(event);
    Guard([this] { FormResize(); });
}

void TImportBrowser::FormActivate() {
    const std::string shown =
        m_Subclass == bsGenerico ? GetClassAsStringToShowP(m_Class) : GetSubclassAsStringP(m_Subclass);
    SetCaption(Translate("Configuración e importación de") + " " + shown);
}

// These widths also decide where the progress bar goes, since it covers the second panel: a window
// 760 wide gets panels of 380 and 190.
void TImportBrowser::FormResize() {
    if (!bStatusBar || bStatusBar->Panels.size() < 3) return;
    bStatusBar->Panels[0].Width = Width() / 2;
    bStatusBar->Panels[1].Width = Width() / 4;
    bStatusBar->update();
}

void TImportBrowser::iImportFile(const std::string& file) {
    if (file == NoFile || file.empty()) {
        // Nothing chosen yet: what to choose.
        iShowMessage(Translate("Elija el archivo: texto separado por tabuladores o XML"));
        return;
    }
    if (!FileExists(file)) {
        StopMsg(Translate("El archivo a importar no existe") + ": " + file + ". " +
                Translate("Pulse «Archivo...» para elegir otro."));
        return;
    }
    bool loaded = false;
    {
        TCursorsMgr cursor(crHourGlass);
        iShowMessage(Translate("Cargando datos en la tabla"));
        // The callback is attached for this load alone and taken off right after it, so later row
        // changes, such as emptying the grid when the load fails, do not bring the progress bar
        // back.
        m_Table->CaptureOnChangeRowCount(
            [this](TGridTable* sender, int total, int position) { evChangeRowCount(sender, total, position); });
        loaded = m_Table->LoadFromFile(file);
        m_Table->CaptureOnChangeRowCount(nullptr);
        bDesactivaProgressBar();
        if (!loaded) {
            // Nothing of another file may stay in the grid under this file's name.
            TablaFicheros::Vaciar(*m_Table);
            m_Table->GridRefresh(false);
        }
    }
    m_Loaded = loaded;
    iEnableCommands();
    if (!loaded) {
        iShowMessage("");
        iShowStatus("");
        // Why, told here once: the line and column of a value the file's column cannot hold...
        std::string why;
        const std::string head = TablaFicheros::AvisoDeFichero(file) + ": ";
        if (MessagesMgr)
            for (const std::string& told : MessagesMgr->TakeMessages(head))
                why += "\n" + told.substr(head.size());
        StopMsg(Translate("No se pudo leer el archivo a importar") + (why.empty() ? "" : ":" + why));
        return;
    }
    iShowMessage(Translate("Datos leidos"));
    iShowStatus("Filas: " + std::to_string(m_Table->GetNumFilas()));
}

// The first report of a run shows the bar and fixes the scale from its total; later ones just move
// it. isHidden is asked, not isVisible, because the constructor's load runs before the window is
// shown, when isVisible would be false at each report. Negative numbers become zero, since
// converting them to unsigned would make them huge.
void TImportBrowser::evChangeRowCount(TGridTable*, int total, int position) {
    if (ProgressBar->isHidden()) bActivaProgressBar(unsigned(std::max(total, 0)), true);
    bNotificaProgreso(unsigned(std::max(position, 0)));
}

// Adding one keeps a total of zero from dividing by zero: a total of 99 gives a factor of 1, a
// total of 0 gives 100.
void TImportBrowser::bActivaProgressBar(unsigned total, bool) {
    m_Factor = 100.0 / (double(total) + 1.0);
    const int left = bStatusBar->Panels.empty() ? 0 : bStatusBar->Panels[0].Width;
    const int width = bStatusBar->Panels.size() > 1 ? bStatusBar->Panels[1].Width : 50;
    ProgressBar->setGeometry(left, 2, width, std::max(bStatusBar->height() - 2, 1));
    ProgressBar->SetPosition(0);
    ProgressBar->show();
    Screen->SetCursor(crAppStart);
}

// With a total of 199 the factor is 0.5, so position 100 shows 50. The cap covers positions beyond
// the announced total.
void TImportBrowser::bNotificaProgreso(const unsigned& position) {
    ProgressBar->SetPosition(std::min(100, int(double(position) * m_Factor)));
}

// Hiding the bar is also what makes the next evChangeRowCount start afresh with its own total, so
// a load or an import has to end here.
void TImportBrowser::bDesactivaProgressBar() {
    ProgressBar->SetPosition(0);
    ProgressBar->hide();
    Screen->SetCursor(crDefault);
}

void TImportBrowser::tbSelFileClick() {
    TFileRequest request;
    request.Title = "Archivo fuente";
    request.DefaultExt = "*.xml";
    request.Filter = "Archivos de texto|*.txt|Archivos en formato XML|*.xml|Todos los archivos|*.*";
    if (m_File != NoFile) {
        request.InitialDir = Folder(m_File);
        request.FileName = m_File.substr(request.InitialDir.size());
    } else {
        request.InitialDir = TGlobalMgr::GetWorkingDir();
    }
    std::string chosen;
    if (!GetDialogRunner().RunFile(request, chosen) || chosen.empty()) return;
    // Cleared before iSetFile so that importing goes off at once; it comes back only when
    // iImportFile has loaded the new file.
    m_Loaded = false;
    iSetFile(chosen);
    iImportFile(chosen);
}

void TImportBrowser::miRefreshClick() {
    iImportFile(m_File);
}

void TImportBrowser::tbConfigClick() {
    if (!TBasicObjectMgr::GetMgr(m_Class)) return;
    TConfigImport* dialog = nullptr;
    try {
        dialog = TForm::Create<TConfigImport>(this, m_Class);
        // The dialog gets the column names of the loaded table before it is shown; a table without
        // columns leaves its list empty.
        for (unsigned c = 0; c < m_Table->GetNumCols(); ++c) dialog->FileColumns.push_back(m_Table->GetNombreCol(c));
        dialog->ShowModal();
    } catch (const std::exception& e) {
        if (MessagesMgr) MessagesMgr->PushException(std::string("EXP - TImportBrowser::tbConfigClick()\r\n") + e.what());
    }
    if (dialog) dialog->Free();
}

void TImportBrowser::tbImportarClick() {
    std::unique_ptr<TIniFile> ini = iGetINiFile();
    ImportMapping::TImportHooks hooks;
    hooks.Status = [this](const std::string& text) { iShowMessage(text); };
    hooks.Progress = [this](int total, int position) { evChangeRowCount(m_Table.get(), total, position); };
    ImportMapping::TImportRun run;
    {
        TCursorsMgr cursor(crHourGlass);
        run = ImportMapping::RunImport(*ini, m_Class, m_Subclass, *m_Table, hooks);
    }
    // Put away before the outcome is examined, so that each of the returns below leaves the bar
    // hidden and the cursor restored.
    bDesactivaProgressBar();
    // What to press to map the file's columns, when there is nothing to import with.
    const std::string configure =
        Translate("Pulse «Configurar», asigne a las propiedades sus columnas del archivo "
                  "(«<» o «<<») y pulse «Aceptar».");
    if (run.Outcome == ImportMapping::TImportOutcome::NotConfigured) {
        iShowMessage("");
        StopMsg(Translate("La importación no ha sido configurada.") + " " + configure);
        return;
    }
    if (run.Outcome == ImportMapping::TImportOutcome::NothingMapped) {
        // Nothing imported is never left unsaid.
        iShowMessage("");
        StopMsg(
            Translate("Ninguna propiedad tiene asignada una columna del archivo: no se ha importado nada.") +
            " " + configure);
        return;
    }
    iShowStatus("Filas: " + std::to_string(m_Table->GetNumFilasVisibles()));
    iShowMessage(Translate("Obteniendo datos del reporte"));
    if (MessagesMgr) MessagesMgr->ShowMessages(true);
    iShowMessage("");
}

void TImportBrowser::MI_CerrarClick() {
    Close();
}

// A failure to save the file name is reported but does not stop the closing. The table works on
// bImportGrid, so it goes before the base class takes the form apart.
void TImportBrowser::DestroyForm() {
    try {
        std::unique_ptr<TIniFile> ini = iGetINiFile();
        ini->WriteString(iGetConfigSection(), "lbImportFile", m_File);
    } catch (const std::exception& e) {
        if (MessagesMgr) MessagesMgr->PushException(std::string("EXP - ") + e.what());
    }
    {
        TCursorsMgr cursor(crHourGlass);
        m_Table.reset();
    }
    iSaveFormConfig();
    m_StatusBar = m_OldStatusBar;
    TBasicForm::DestroyForm();
}

namespace {

// The routine that adds a delay from the main window's list of delays (the employees' delay
// dialog, when its unit provides it).
TBrowserPropaux::TAddHandler& DelayAdder() {
    static TBrowserPropaux::TAddHandler adder;
    return adder;
}

} // namespace

void SetMainDelayAdder(TBrowserPropaux::TAddHandler adder) {
    DelayAdder() = std::move(adder);
}

// The owner arrives in WindowServices as a TWindowRef and is cast back, so callers must pass a
// real QWidget there; MainCommands takes the widget directly.
void InstallImportWindows() {
    WindowServices.OnImport = [](TWindowRef owner, TBasicClass cls, TBasicSubclass subclass) {
        TImportBrowser::Execute(static_cast<QWidget*>(owner), cls, subclass);
    };
    WindowServices.OnPresenceList = [](TWindowRef owner) { ExecuteBrowserPresences(static_cast<QWidget*>(owner)); };
    WindowServices.OnDelayList = [](TWindowRef owner, TWindowServices::TAddDelayHandler handler) {
        ExecuteBrowserRetrasos(static_cast<QWidget*>(owner), std::move(handler));
    };
    MainCommands.ImportBrowser = [](QWidget* owner, TBasicClass cls, TBasicSubclass subclass) {
        TImportBrowser::Execute(owner, cls, subclass);
    };
    MainCommands.BrowserPresences = [](QWidget* owner) { ExecuteBrowserPresences(owner); };
    // DelayAdder is read when the list is opened, not now, so SetMainDelayAdder may be called
    // before or after this function.
    MainCommands.BrowserRetrasos = [](QWidget* owner) { ExecuteBrowserRetrasos(owner, DelayAdder()); };
}
