// The import window over in-memory model managers: opening with the remembered file, choosing a
// file (and one that does not load), the mapping dialog, the runs of a class and of presence
// marks; and the modal lists of presence marks and delays.
#include <gtest/gtest.h>

#include <fstream>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "Browserfixture.h"
#include "Fbrowserpropaux.h"
#include "Importmapping.h"
#include "Maincommands.h"
#include "Menus.h"
#include "Retrasos.h"
#include "Tconfigimport.h"
#include "Timportbrowser.h"

namespace {

using browsertest::BrowserTest;

// Fixture that owns the import window under test through a raw pointer and checks that the script
// of dialogs was used up. Each box, file choice or modal form is queued in the runner before the
// call that opens it, because that call returns only after it has been answered.
class ImportWindowTest : public BrowserTest {
protected:
    void TearDown() override {
        if (window) window->Free();
        // Carries out the pending deferred deletions now, while the managers set up by the base
        // fixture still exist.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A queued answer that nobody asked for means an expected dialog never opened, so it fails
        // the test.
        EXPECT_EQ(runner.Pending(), 0u);
        EXPECT_TRUE(runner.Failures().empty());
        runner.Reset();
        BrowserTest::TearDown();
    }
    std::string WriteFile(const std::string& name, const std::string& text) {
        const std::string path = workDir.File(name);
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the path is handed to the window.
        std::ofstream(path) << text;
        return path;
    }
    // Opens the same settings the window and the mapping dialog use, so a test can prepare what
    // they will read and check what they wrote.
    TIniFile Settings() { return TIniFile(ImportMapping::SettingsPath()); }
    TImportBrowser* Open(TBasicClass cls) {
        // Kept in the member so that TearDown frees it. A test that frees the window itself must
        // set the member to null, or it would be freed twice.
        window = TForm::Create<TImportBrowser>(nullptr, cls);
        window->show();
        return window;
    }
    // Gathers the texts of all boxes since the runner was last reset, not just the newest; after
    // an earlier box, tests look at the last element.
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const TBoxRequest& box : runner.Boxes()) texts.push_back(box.Text);
        return texts;
    }

    TImportBrowser* window = nullptr;
};

TEST_F(ImportWindowTest, OpensOnTheRememberedFileWithTheCommandsTheClassAllows) {
    Model(bcPlaza);
    TImportBrowser* w = Open(bcPlaza);
    EXPECT_EQ(w->Caption(), "Configuración e importación de Plazas");
    ASSERT_EQ(w->cbClassList->count(), 1);
    EXPECT_EQ(w->cbClassList->itemText(0).toStdString(), "Plaza");
    EXPECT_EQ(w->cbClassList->itemData(0).toInt(), 12);
    EXPECT_EQ(w->ShownFile(), "<N/A>");
    // The two commands depend on different things: importing needs a loaded file, configuring
    // works without one.
    EXPECT_FALSE(w->tbImportar->isEnabled());
    EXPECT_TRUE(w->tbConfig->isEnabled());
    EXPECT_TRUE(runner.Boxes().empty()); // "<N/A>" says nothing
    // The default passed is false, so a true can only come from the settings.
    EXPECT_TRUE(Settings().ReadBool("Plaza", "RememberConfig", false));
    // The panels follow the width.
    w->resize(800, 400);
    w->FormResize();
    // At a width of 800 the first panel takes a half, 400, and the second a quarter, 200.
    EXPECT_EQ(w->bStatusBar->Panels[0].Width, 400);
    EXPECT_EQ(w->bStatusBar->Panels[1].Width, 200);

    // Closing remembers the file; the next opening loads it.
    const std::string file = WriteFile("plazas.txt", "CODEX\tDESCRIPTION\nP1\tUno\nP2\tDos\n");
    runner.File(file);
    w->tbSelFileClick();
    ASSERT_EQ(runner.Files().size(), 1u);
    EXPECT_EQ(runner.Files()[0].Title, "Archivo fuente");
    EXPECT_EQ(runner.Files()[0].Filter, "Archivos de texto|*.txt|Archivos en formato XML|*.xml|Todos los archivos|*.*");
    // Closing is what writes the file's path, so the window has to go before the settings are
    // read.
    w->Free();
    window = nullptr;
    EXPECT_EQ(Settings().ReadString("Plaza", "lbImportFile", ""), file);
    TImportBrowser* again = Open(bcPlaza);
    EXPECT_EQ(again->ShownFile(), file);
    // The file has three lines, but the first gives the column names and is not counted as a row.
    EXPECT_EQ(again->Table()->GetNumFilas(), 2u);
    EXPECT_TRUE(again->tbImportar->isEnabled());
}

TEST_F(ImportWindowTest, AMissingRememberedFileAndAClassWithoutManagerAreRefused) {
    // Written before the window opens, since the remembered path is read on opening.
    Settings().WriteString("Calendario", "lbImportFile", workDir.File("ya-no-esta.txt"));
    runner.Box(IDOK);
    TImportBrowser* w = Open(bcCalendario); // no model manager of calendars here
    EXPECT_EQ(BoxTexts(),
              std::vector<std::string>{"El archivo a importar no existe: " + workDir.File("ya-no-esta.txt") +
                                       ". Pulse «Archivo...» para elegir otro."});
    // Import is off because no file was loaded, and configuration is off because the class has no
    // manager; the menu entry follows its button.
    EXPECT_FALSE(w->tbImportar->isEnabled());
    EXPECT_FALSE(w->tbConfig->isEnabled());
    EXPECT_FALSE(w->mi_Config->Enabled);
}

TEST_F(ImportWindowTest, AFileThatDoesNotLoadEmptiesTheGridAndKeepsTheImportOff) {
    Model(bcPlaza);
    TImportBrowser* w = Open(bcPlaza);
    // A good file first, so that the failure below has a row and an enabled command to take away.
    runner.File(WriteFile("plazas.txt", "CODEX\nP1\n"));
    w->tbSelFileClick();
    ASSERT_TRUE(w->tbImportar->isEnabled());
    EXPECT_EQ(Trim(w->bStatusBar->PanelText(0)), "Datos leidos");
    EXPECT_EQ(Trim(w->bStatusBar->PanelText(2)), "Filas: 1");

    // The content has the same form as the file that loaded; what differs is the .csv extension.
    runner.File(WriteFile("plazas.csv", "CODEX\nP9\n"));
    runner.Box(IDOK);
    w->tbSelFileClick();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"No se pudo leer el archivo a importar"});
    EXPECT_EQ(w->Table()->GetNumFilas(), 0u);
    EXPECT_FALSE(w->tbImportar->isEnabled());
    EXPECT_FALSE(w->mi_Import->Enabled);

    // Cancelling the choice leaves everything as it was.
    runner.File("");
    w->tbSelFileClick();
    // An empty choice stands for cancelling. The path shown is still that of the file that failed,
    // not the earlier good one.
    EXPECT_EQ(w->ShownFile(), workDir.File("plazas.csv"));

    // A table file with a value its column cannot hold: the box tells its line and column, once.
    MessagesMgr->PopMessages();
    // The value 70000 sits on the third line of the file, after the opening tags and the record
    // that declares the columns, and exceeds 32767. Hence "Línea 3" and the range in the message.
    runner.File(WriteFile("plazas.xml",
                          "<DATAPACKET><ROWDATA>\n"
                          "<RECORD COLNAME0=\"CODEX\" COLTYPE0=\"14\" COLNAME1=\"DIAS\" COLTYPE1=\"1\"/>\n"
                          "<RECORD CODEX=\"P1\" DIAS=\"70000\"/>\n</ROWDATA></DATAPACKET>"));
    runner.Box(IDOK);
    w->tbSelFileClick();
    EXPECT_EQ(BoxTexts().back(),
              "No se pudo leer el archivo a importar:\nLínea 3: El valor de \"DIAS\" debe ser un "
              "número entero sin letras ni decimales, entre -32768 y 32767.");
    EXPECT_EQ(w->Table()->GetNumFilas(), 0u);
    EXPECT_FALSE(w->tbImportar->isEnabled());
    // The reason was already told in the box; left here as well, it would be shown a second time.
    EXPECT_EQ(MessagesMgr->PopMessages(), "");
}

TEST_F(ImportWindowTest, ImportsOnlyOnceConfiguredThroughTheMappingDialog) {
    clienttest::TMemModelMgr& posts = Model(bcPlaza);
    // The result the in-memory manager gives for an import, set to match the two records of the
    // file.
    posts.ImportResult = 2;
    Add(bcPlaza, 1, "P0"); // files the class's properties
    TImportBrowser* w = Open(bcPlaza);
    w->SetSubclass(bsGenerico);
    runner.File(WriteFile("plazas.txt", "Cod\tNombre\nP1\tUno\nP2\tDos\n"));
    w->tbSelFileClick();

    // Nothing to import with is told, naming what to press.
    const std::string configure =
        "Pulse «Configurar», asigne a las propiedades sus columnas del archivo («<» o "
        "«<<») y pulse «Aceptar».";
    runner.Box(IDOK);
    w->tbImportarClick();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"La importación no ha sido configurada. " + configure});
    EXPECT_TRUE(posts.Imports.empty());

    // The dialog: never configured, empty columns; the file's columns on offer; cancel writes
    // nothing, OK writes the mapping.
    std::string firstProperty;
    // Cells takes the column first and then the row. Row 0 of the grid is its heading, so the
    // file's columns start at row 1; in the property list, column 1 holds the file column assigned
    // to each property.
    runner.Form([&](TForm& form) {
        auto& dialog = dynamic_cast<TConfigImport&>(form);
        EXPECT_EQ(dialog.lbTitulo->text().toStdString(), " Plazas");
        EXPECT_EQ(dialog.GridValues->Cells(0, 0), "Columnas");
        EXPECT_EQ(dialog.GridValues->Cells(0, 1), "Cod");
        EXPECT_EQ(dialog.GridValues->Cells(0, 2), "Nombre");
        EXPECT_EQ(dialog.vlParValues->Cells(1, 1), "");
        // Assigns by position: the first property gets the first column, "Cod". Cancelling after a
        // real change shows that the change is dropped.
        dialog.butAllToLefClick();
        EXPECT_EQ(dialog.vlParValues->Cells(1, 1), "Cod");
        dialog.butCancelar->click();
    });
    w->tbConfigClick();
    // Tests that the key is absent, not that it is false: a cancelled dialog must not write it at
    // all.
    EXPECT_FALSE(Settings().ValueExists("Plaza", "WASCONFIGURED"));

    // Configured with no column for any property: nothing is imported, and that is told.
    for (AutomaticPropertyBase* p : TAutomaticObject::GetWriteProperties(bcPlaza))
        Settings().WriteString("Plaza", "imp" + p->m_Name, "");
    // Marked as configured while every property's column is empty. This gets past the first
    // refusal and reaches the second, which has its own text.
    Settings().WriteBool("Plaza", "WASCONFIGURED", true);
    runner.Box(IDOK);
    w->tbImportarClick();
    EXPECT_EQ(BoxTexts().back(),
              "Ninguna propiedad tiene asignada una columna del archivo: no se ha importado nada. " +
                  configure);
    EXPECT_TRUE(posts.Imports.empty());

    runner.Form([&](TForm& form) {
        auto& dialog = dynamic_cast<TConfigImport&>(form);
        dialog.butAllToLefClick(); // the first two properties take "Cod" and "Nombre"
        // Stops this script before the first row is read from an empty mapping.
        ASSERT_FALSE(dialog.Mapping().Rows().empty());
        // The order of the properties belongs to the class, so the name is taken from the dialog
        // and looked for later in what was imported.
        firstProperty = dialog.Mapping().Rows()[0].Property;
        dialog.butAceptar->click();
    });
    w->tbConfigClick();
    EXPECT_TRUE(Settings().ReadBool("Plaza", "WASCONFIGURED", false));
    EXPECT_EQ(Settings().ReadString("Plaza", "ImportedColumns", ""), "Cod,Nombre");

    w->tbImportarClick();
    ASSERT_EQ(posts.Imports.size(), 1u);
    // "P2" stands under "Cod" in the second record. Finding it under the first property's name
    // shows that the mapping was applied and that the import went past the first record.
    EXPECT_NE(posts.Imports[0].find(firstProperty + "=\"P2\""), std::string::npos) << posts.Imports[0];
    EXPECT_NE(posts.Imports[0].find("/2/0"), std::string::npos); // two records, the window's subclass
    EXPECT_EQ(Trim(w->bStatusBar->PanelText(2)), "Filas: 2");
}

TEST_F(ImportWindowTest, PresenceMarksImportEveryColumnThroughThePlansWithoutConfiguration) {
    // Only the plans get a manager here, and it is the one that must receive the marks, though the
    // window is opened for the presence class.
    clienttest::TMemModelMgr& plans = Model(bcPlan);
    plans.ImportResult = 1;
    TImportBrowser* w = Open(bcPresencia);
    EXPECT_FALSE(w->tbConfig->isEnabled());
    runner.File(WriteFile("marcas.txt", "CODE_EMPLOYEE\tTIME_CTRL\nE1\t01/02/2024 08:00\n"));
    w->tbSelFileClick();
    // Enabled as soon as the file is loaded, even though this class cannot be configured; no
    // mapping is asked for.
    ASSERT_TRUE(w->tbImportar->isEnabled());
    w->tbImportarClick();
    ASSERT_EQ(plans.Imports.size(), 1u);
    // With no mapping, the column heading of the file is itself the name sent with the value.
    EXPECT_NE(plans.Imports[0].find("CODE_EMPLOYEE=\"E1\""), std::string::npos) << plans.Imports[0];
    EXPECT_NE(plans.Imports[0].find("/1/4"), std::string::npos);
}

TEST_F(ImportWindowTest, ExecuteShowsTheSubclassOnceActivated) {
    Model(bcObjetoAuxiliar);
    runner.Form([](TForm& form) { EXPECT_EQ(form.Caption(), "Configuración e importación de Profesiones"); });
    // Shows the window modally and returns once the script above has looked at it. The caption
    // must name the subclass, which is known only through the last argument.
    TImportBrowser::Execute(nullptr, bcObjetoAuxiliar, bsProfesiones);
    EXPECT_EQ(runner.Forms(), std::vector<std::string>{"TImportBrowser"});
}

TEST_F(ImportWindowTest, TheDelayListOffersTheHandlersCommandAndAlwaysRemembersItsPlace) {
    int calls = 0;
    runner.Form([&](TForm& form) {
        auto& list = dynamic_cast<TBrowserPropaux&>(form);
        EXPECT_EQ(list.Caption(), " Listado de Retrasos");
        EXPECT_EQ(list.bLabelTitulo->text().toStdString(), " Retrasos");
        // Adding is allowed because a handler is passed below; the presence list, opened without
        // one, refuses it.
        EXPECT_TRUE(list.vPuedeInsertar());
        EXPECT_TRUE(list.Act_New->Enabled);
        // The columns of the delays' listed properties.
        EXPECT_GE(list.iGetActiveTable()->GetIndiceCol("DESCRIPTION"), 0);
        EXPECT_GE(list.iGetActiveTable()->GetIndiceCol("INICIO"), 0);
        const unsigned rows = list.iGetActiveTable()->GetNumFilas();
        list.vAddLine(nullptr); // the handler answers false: nothing reloaded
        EXPECT_EQ(list.iGetActiveTable()->GetNumFilas(), rows);
    });
    // The handler behind the list's add command. It gets no employee here, and its false answer
    // tells the list that nothing was added.
    ExecuteBrowserRetrasos(nullptr, [&calls](TBasicObject* employee, void*) {
        EXPECT_EQ(employee, nullptr);
        ++calls;
        return false;
    });
    // The single call comes from vAddLine in the script; opening and closing the list must not run
    // the handler.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(GlobalMgr->GetConfigValue("TBrowserPropaux_Retraso", "RememberConfig", ""), "1");

    runner.Form([](TForm& form) {
        auto& list = dynamic_cast<TBrowserPropaux&>(form);
        EXPECT_FALSE(list.vPuedeInsertar());
        EXPECT_FALSE(list.Act_New->Enabled);
        // The section name carries the class, so marks and delays remember their settings apart
        // even though they share one window type.
        EXPECT_EQ(list.iGetConfigSection(), "TBrowserPropaux_Presencia");
    });
    ExecuteBrowserPresences(nullptr);

    // Built without a list: an empty grid.
    auto* bare = TForm::Create<TBrowserPropaux>(nullptr);
    runner.Form([](TForm& form) {
        auto& list = dynamic_cast<TBrowserPropaux&>(form);
        EXPECT_EQ(list.List(), nullptr);
        EXPECT_EQ(list.iGetActiveTable()->GetNumFilas(), 0u);
    });
    bare->ShowModal();
    // The modal loop ending does not destroy the window; whoever created it frees it.
    bare->Free();
    MessagesMgr->PopMessages(); // no tables of marks or delays here
}

TEST_F(ImportWindowTest, TheWindowServicesOpenTheseWindows) {
    // Has to come first: the entries of WindowServices called below are reached through this
    // installation.
    InstallImportWindows();
    runner.Form([](TForm& form) { EXPECT_EQ(form.ClassName(), "TImportBrowser"); });
    WindowServices.Import(nullptr, bcPlaza, bsGenerico);
    runner.Form([](TForm& form) { EXPECT_EQ(form.ClassName(), "TBrowserPropaux"); });
    WindowServices.PresenceList(nullptr);
    EXPECT_EQ(runner.Forms().size(), 2u);

    // The main window's commands: the delay list offers the routine given for it.
    ASSERT_TRUE(MainCommands.ImportBrowser && MainCommands.BrowserPresences && MainCommands.BrowserRetrasos);
    // The main window's command takes no handler of its own, so the routine is set beforehand.
    // With one in place, the list's New command must be enabled.
    SetMainDelayAdder([](TBasicObject*, void*) { return true; });
    runner.Form([](TForm& form) { EXPECT_TRUE(dynamic_cast<TBrowserPropaux&>(form).Act_New->Enabled); });
    MainCommands.BrowserRetrasos(nullptr);
    // The routine and the command table are global, so both are emptied to keep them from reaching
    // the next test.
    SetMainDelayAdder(nullptr);
    MainCommands.Clear();
    MessagesMgr->PopMessages();
}

} // namespace
