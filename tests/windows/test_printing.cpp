// Printing in the program as its entry wires it: "Configurar impresora" with its page set-up;
// a browser's print layout and options, whose keys may fail to be written and whose title keeps
// its blanks; prints that go to PDF files when there is no printer.
#include <gtest/gtest.h>

#include <filesystem>

#include <QLabel>
#include <QPrinterInfo>
#include <QPushButton>
#include <QToolButton>

#include "Configmgr.h"
#include "Controlmgrsc.h"
#include "Dockablescontrol.h"
#include "Encoding.h"
#include "Fprintconfig.h"
#include "Fprintsetup.h"
#include "Frmlogs.h"
#include "Frmprinterchoice.h"
#include "Gridtable.h"
#include "Inifile.h"
#include "Menus.h"
#include "Printers.h"
#include "Programtest.h"
#include "Tmasterbrowser.h"

class PrintingInProgram : public InstalledProgramTest {
protected:
    // The printer as the program starts with it, whatever an earlier test printed (a Gantt chart
    // leaves the process-wide printer across the page).
    void SetUp() override {
        InstalledProgramTest::SetUp();
        SetPrinterName("");
        SetPageSetup(TPageSetup{});
        SetPrinter(nullptr);
    }
    void TearDown() override {
        SetPrinterName("");
        SetPageSetup(TPageSetup{});
        SetPrinter(nullptr);
        InstalledProgramTest::TearDown();
    }
    // The professions' browser of the connected program, over the stored professions.
    TGridTable* ProfessionsTable() {
        OpenConnected();
        Act("Act_Professions")->Execute();
        TDockablesRegistry* registry = ControlMgrsC::Dockables();
        auto* browser = registry ? qobject_cast<TMasterBrowser*>(registry->ActiveForm(Act("Act_Professions"), 11, 1))
                                 : nullptr;
        TGridTable* table = browser ? browser->iGetActiveTable() : nullptr;
        if (table && table->GetNumFilasVisibles() > 0 && browser->Act_PrinSetup->Enabled) Browser = browser;
        return Browser ? table : nullptr;
    }
    // "Configuración de la impresión" of the browser will open the print layout editor, acted on
    // by `step`; the entries queued after it answer what the step opens.
    void PrintLayout(std::function<void(TPrintConfig&)> step) {
        runner.Form([step](TForm& f) { step(dynamic_cast<TPrintConfig&>(f)); });
    }

    TMasterBrowser* Browser = nullptr;
};

// "Configurar impresora" offers the page set-up; on OK the page is what the printer prints on,
// and cancelling the printer set-up keeps the page as it was.
TEST_F(PrintingInProgram, ThePrinterSetUpOffersThePageAndPrintsUseIt) {
    Open();
    const TPageSetup a5{"A5", 0, 0, true, 10, 10, 10, 10};
    runner.Form([](TForm& f) {
        auto& d = dynamic_cast<TPrinterChoice&>(f);
        EXPECT_EQ(d.Caption(), "Configurar impresora");
        EXPECT_EQ(FromQ(d.lbPage->text()), "A4, vertical, sin márgenes");
        d.butPagina->click();
        EXPECT_EQ(FromQ(d.lbPage->text()), "A5, horizontal, márgenes de 10 mm");
        d.butAceptar->click();
    });
    runner.PageSetup([&](TPageSetup& page) {
        page = a5;
        return true;
    });
    Form->MenuItem("miPrinterConfig")->Click();
    ASSERT_EQ(runner.PageSetups().size(), 1u);
    EXPECT_EQ(runner.PageSetups()[0], TPageSetup{}); // A4, portrait, the full page at the start
    EXPECT_EQ(PageSetup(), a5);
    EXPECT_EQ(Printer()->Orientation(), poLandscape);
    // A5 across, less 10 mm on each side, at 300 dpi (within half a millimetre: Qt keeps pages
    // and margins in points).
    EXPECT_NEAR(Printer()->PageWidth(), (210 - 20) / 25.4 * 300, 6);
    EXPECT_NEAR(Printer()->PageHeight(), (148 - 20) / 25.4 * 300, 6);

    runner.Form([](TForm& f) {
        auto& d = dynamic_cast<TPrinterChoice&>(f);
        EXPECT_EQ(FromQ(d.lbPage->text()), "A5, horizontal, márgenes de 10 mm");
        d.butPagina->click();
        d.butCancelar->click();
    });
    runner.PageSetup([](TPageSetup& page) {
        page = TPageSetup{};
        return true;
    });
    Form->MenuItem("miPrinterConfig")->Click();
    EXPECT_EQ(PageSetup(), a5);
    EXPECT_EQ(runner.Pending(), 0u);
}

// Margins that together are not smaller than the paper's width or height, in the orientation
// chosen, leave nothing to print on: "Configurar página" says which and shows again with what was
// typed; mended, the page is taken; cancelled, the page stays as it was.
TEST_F(PrintingInProgram, MarginsThatLeaveNoPrintableAreaAreRefusedAndTheSetUpShowsAgain) {
    Open();
    const TPageSetup sinSitio{"A4", 0, 0, false, 200, 290, 200, 0};
    const TPageSetup corregida{"A4", 0, 0, false, 5, 290, 5, 0};
    runner.Form([](TForm& f) {
        auto& d = dynamic_cast<TPrinterChoice&>(f);
        d.butPagina->click();
        EXPECT_EQ(FromQ(d.lbPage->text()), "A4, vertical, márgenes 5 / 290 / 5 / 0 mm");
        d.butAceptar->click();
    });
    runner.PageSetup([&](TPageSetup& page) {
        page = sinSitio;
        return true;
    });
    runner.Box(IDOK);
    runner.PageSetup([&](TPageSetup& page) {
        EXPECT_EQ(page, sinSitio); // what was typed, to be mended
        page = corregida;
        return true;
    });
    Form->MenuItem("miPrinterConfig")->Click();
    ASSERT_EQ(runner.Boxes().size(), 1u);
    EXPECT_EQ(runner.Boxes()[0].Text,
              "Los márgenes izquierdo y derecho (200 + 200 mm) no son menores que el ancho "
              "de la página (210 mm): no queda área imprimible");
    EXPECT_EQ(PageSetup(), corregida);

    // Across, the top and bottom margins meet the paper's height of 210 mm; cancelled then.
    runner.Form([](TForm& f) {
        auto& d = dynamic_cast<TPrinterChoice&>(f);
        d.butPagina->click();
        EXPECT_EQ(FromQ(d.lbPage->text()), "A4, vertical, márgenes 5 / 290 / 5 / 0 mm");
        d.butAceptar->click();
    });
    runner.PageSetup([](TPageSetup& page) {
        page.Landscape = true;
        page.Top = 150;
        page.Bottom = 60;
        return true;
    });
    runner.Box(IDOK);
    runner.PageSetup([](TPageSetup&) { return false; });
    Form->MenuItem("miPrinterConfig")->Click();
    ASSERT_EQ(runner.Boxes().size(), 2u);
    EXPECT_EQ(runner.Boxes()[1].Text,
              "Los márgenes superior e inferior (150 + 60 mm) no son menores que el alto "
              "de la página (210 mm): no queda área imprimible");
    EXPECT_EQ(PageSetup(), corregida);
    EXPECT_EQ(runner.Pending(), 0u);
}

// The printer never works on a page its margins leave nothing of: such a page is not taken, and a
// page that fits one way round but not the other is measured whole and refused when printed across.
TEST_F(PrintingInProgram, ThePrinterNeverPrintsOnAPageItsMarginsLeaveNothingOf) {
    struct Caso {
        TPageSetup Page;
        bool Sitio;
    };
    const Caso casos[] = {
        {{"A4", 0, 0, false, 105, 0, 104.9, 0}, true},
        {{"A4", 0, 0, false, 105, 0, 105, 0}, false},   // exactly the width
        {{"A4", 0, 0, false, 10, 150, 10, 147}, false}, // exactly the height
        {{"A4", 0, 0, false, 150, 10, 100, 10}, false},
        {{"A4", 0, 0, true, 150, 10, 100, 10}, true}, // across: 297 mm wide, 210 high
        {{"A4", 0, 0, true, 10, 150, 10, 60}, false},
        {{"Custom", 100, 50, false, 0, 25, 0, 25}, false},
        {{"Custom", 100, 50, false, 49, 24, 50, 25}, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(PageSetupText(c.Page));
        EXPECT_EQ(PageMarginsRefusal(c.Page).empty(), c.Sitio);
        SetPageSetup(TPageSetup{});
        if (c.Sitio) {
            SetPageSetup(c.Page);
            EXPECT_EQ(PageSetup(), c.Page);
        } else {
            EXPECT_THROW(SetPageSetup(c.Page), EPrinter);
            EXPECT_EQ(PageSetup(), TPageSetup{});
        }
    }
    // Both sides at once: both named.
    EXPECT_EQ(
        PageMarginsRefusal({"A4", 0, 0, false, 200, 290, 200, 10}),
        "Los márgenes izquierdo y derecho (200 + 200 mm) no son menores que el ancho de la página (210 mm)\n"
        "Los márgenes superior e inferior (290 + 10 mm) no son menores que el alto de la página (297 mm): "
        "no queda área imprimible");

    // Standing, 147 + 150 mm leave room on the 297 mm height; across they leave none.
    SetPageSetup({"A4", 0, 0, false, 10, 147, 10, 100});
    Printer()->SetOrientation(poLandscape);
    EXPECT_GT(Printer()->PageWidth(), 0);
    EXPECT_GT(Printer()->PageHeight(), 0);
    Printer()->Title = "Sin sitio";
    EXPECT_THROW(Printer()->BeginDoc(), EPrinter);
    EXPECT_FALSE(Printer()->Printing());
    EXPECT_FALSE(std::filesystem::exists(workDir.File("Sin sitio.pdf")));
}

// With no printer, each job goes to a PDF of its own: an earlier file of the name is never
// written over, and the full path is told in the status bar and in the message list.
TEST_F(PrintingInProgram, WithoutAPrinterEachJobTakesAFreePdfAndSaysWhere) {
    if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "hay una impresora";
    Open();
    ASSERT_NE(LogForm, nullptr);
    LogForm->AddMessage("Primera línea");
    const std::string anterior = workDir.File("Mensajes de la aplicación.pdf");
    WriteFileAtomic(anterior, "anterior");
    LogForm->tbPrint->click();
    LogForm->tbPrint->click();
    EXPECT_EQ(ReadTextFile(anterior), "anterior");
    for (const char* nombre : {"Mensajes de la aplicación (2).pdf", "Mensajes de la aplicación (3).pdf"}) {
        const std::string pdf = workDir.File(nombre);
        EXPECT_EQ(ReadTextFile(pdf).substr(0, 5), "%PDF-") << nombre;
        const std::vector<std::string> lineas = LogLines();
        EXPECT_NE(std::find(lineas.begin(), lineas.end(), "LOG - Impresión guardada en el archivo " + pdf),
                  lineas.end())
            << nombre;
    }
    EXPECT_EQ(Panel(0), " Impresión guardada en el archivo " + workDir.File("Mensajes de la aplicación (3).pdf"));
    EXPECT_EQ(Printer()->OutputFile(), workDir.File("Mensajes de la aplicación (3).pdf"));
}

// The print options of a browser's table close with "&Grabar" only once their keys are written:
// a failed write is shown and the options stay open with what was chosen; written later, they
// close and the choice is in the file.
TEST_F(PrintingInProgram, ABrowsersPrintOptionsStayOpenWhileTheirKeysCannotBeWritten) {
    TGridTable* table = ProfessionsTable();
    ASSERT_NE(table, nullptr);
    const std::string ini = table->GetFileNameINI();
    bool abierta = false;
    PrintLayout([&](TPrintConfig& editor) {
        // The settings file cannot be replaced while a folder stands in its place.
        std::filesystem::remove(ini);
        std::filesystem::create_directory(ini);
        editor.But_Config->click();
    });
    runner.Form([&](TForm& f) {
        auto& d = dynamic_cast<TPrintSetup&>(f);
        d.RG_Orientacion->SetItemIndex(1);
        d.But_Grabar->click();
        abierta = d.ModalResult() == mrNone;
        EXPECT_EQ(d.RG_Orientacion->ItemIndex(), 1);
        std::filesystem::remove(ini); // the folder gone, the file can be written
        d.But_Grabar->click();
        EXPECT_EQ(d.ModalResult(), mrOk);
    });
    runner.Box(IDOK);
    Browser->Act_PrinSetup->Execute();
    EXPECT_TRUE(abierta);
    ASSERT_EQ(runner.Boxes().size(), 1u);
    EXPECT_EQ(runner.Boxes()[0].Title, "Configuración de la impresión");
    EXPECT_NE(runner.Boxes()[0].Text.find("No se ha podido grabar la configuración de la impresión"),
              std::string::npos);
    EXPECT_EQ(runner.Boxes()[0].Flags & 0xF0, MB_ICONSTOP);
    EXPECT_EQ(runner.Pending(), 0u);
    EXPECT_EQ(TIniFile(ini).ReadInteger(table->GetSectionINI(), "OrientacionPage", -1), 1);
}

// A title with blanks at both ends is stored by the print layout and reads back as written in the
// next session; with no printer, two prints of the table each take a PDF of their own, and each
// says where it went.
TEST_F(PrintingInProgram, ABrowsersTitleKeepsItsBlanksAndTwoPrintsKeepTwoFiles) {
    if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "hay una impresora";
    TGridTable* table = ProfessionsTable();
    ASSERT_NE(table, nullptr);
    const std::string titulo = "   Categorías de marzo   ";
    PrintLayout([&](TPrintConfig& editor) {
        editor.MI_Mostrartitulo->Click();
        editor.RE_Titulo->setPlainText(ToQ(titulo));
        editor.But_Grabar->click();
        editor.But_Imprimir->click();
        editor.But_Imprimir->click();
    });
    Browser->Act_PrinSetup->Execute();
    // Named after what the window shows, not after its settings section.
    EXPECT_EQ(table->GetTituloImpresion(), "Profesiones");
    const std::string primero = PdfPathForTitle(table->GetTituloImpresion());
    const std::string segundo = primero.substr(0, primero.size() - 4) + " (2).pdf";
    for (const std::string& pdf : {primero, segundo}) {
        EXPECT_EQ(ReadTextFile(pdf).substr(0, 5), "%PDF-") << pdf;
        const std::vector<std::string> lineas = LogLines();
        EXPECT_NE(std::find(lineas.begin(), lineas.end(), "LOG - Impresión guardada en el archivo " + pdf),
                  lineas.end())
            << pdf;
    }
    EXPECT_EQ(Panel(0), " Impresión guardada en el archivo " + segundo);

    // The next session reads the file again.
    TIniFile(table->GetFileNameINI()).Reload();
    PrintLayout([&](TPrintConfig& editor) { EXPECT_EQ(FromQ(editor.RE_Titulo->toPlainText()), titulo); });
    Browser->Act_PrinSetup->Execute();
    EXPECT_EQ(runner.Pending(), 0u);
}
