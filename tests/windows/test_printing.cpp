// Printing in the program: "Configurar impresora" with its page set-up, and prints that go to PDF
// files when there is no printer.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPageSize>
#include <QPrinterInfo>
#include <QPushButton>
#include <QToolButton>

#include "Encoding.h"
#include "Frmlogs.h"
#include "Frmprinterchoice.h"
#include "Mainformtest.h"
#include "Menus.h"
#include "Printers.h"

class PrintingInProgram : public MainFormTest {
protected:
    void TearDown() override {
        SetPrinterName("");
        SetPageSetup(TPageSetup{});
        SetPrinter(nullptr);
        MainFormTest::TearDown();
    }
};

// "Configurar impresora" offers the page set-up; on OK the page is what the printer prints on,
// and cancelling the printer set-up keeps the page as it was.
TEST_F(PrintingInProgram, ThePrinterSetUpOffersThePageAndPrintsUseIt) {
    Open();
    const TPageSetup a5{QPageSize::A5, 0, 0, true, 10, 10, 10, 10};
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
    // A5 across, less 10 mm on each side, at 300 dpi.
    EXPECT_NEAR(Printer()->PageWidth(), (210 - 20) / 25.4 * 300, 2);
    EXPECT_NEAR(Printer()->PageHeight(), (148 - 20) / 25.4 * 300, 2);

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
