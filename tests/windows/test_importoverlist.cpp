// An import run from the main window's menu while a list of the class it imports is open: the
// list takes in what is imported and so rebuilds the menu bar while the import window is up, in
// its own event loop. The menu the import was chosen in stays until the command has returned,
// the window closes by its title bar or by "Archivo > Cerrar", and the bar answers afterwards.
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QtTest/QTest>

#include "Menumouse.h"
#include "Plannertest.h"

namespace {

struct TImportCase {
    const char* Name;
    const char* List;  // the main window's action of the list
    const char* Item;  // the entry of "Integración"
    const char* Entry; // its caption
    const char* First; // the first file imported, whose columns are mapped
    std::vector<std::string> Mapped;
    bool ByCerrar; // closed by "Archivo > Cerrar", else by its title bar
};

void PrintTo(const TImportCase& c, std::ostream* os) {
    *os << c.Name;
}

const TImportCase ImportCases[] = {
    {"PostsClosedByTheTitleBar", "Act_Posts", "miPlazas", "Plazas",
     "CODEX\tDESCRIPTION\tPROFESSIONS\nK1\tUno\tAdmin\nK2\tDos\tAdmin\n", {"CODEX", "DESCRIPTION", "PROFESSIONS"},
     false},
    {"SchedulesClosedByArchivoCerrar", "Act_Schedules", "mi_ImportHorarios", "Horarios de trabajo",
     "CODEX\tDESCRIPTION\nK1\tUno\nK2\tDos\n", {"CODEX", "DESCRIPTION"}, true},
};

class ImportOverListTest : public PlannerTest, public ::testing::WithParamInterface<TImportCase> {
protected:
    // The descriptions the list shows of K1 and K2.
    static std::vector<std::string> Descriptions(TMasterBrowser* list) {
        std::vector<std::string> shown;
        TGridTable* table = list->iGetActiveTable();
        const int code = table ? table->GetIndiceCol("CODEX") : -1;
        const int description = table ? table->GetIndiceCol("DESCRIPTION") : -1;
        if (code < 0 || description < 0) return shown;
        for (const char* wanted : {"K1", "K2"})
            for (unsigned row = 0; row < table->GetNumFilasVisibles(); ++row)
                if (table->GetDato(row, unsigned(code)) == wanted)
                    shown.push_back(table->GetDato(row, unsigned(description)));
        return shown;
    }
};

TEST_P(ImportOverListTest, TheMenuTheImportWasChosenInStaysUntilItReturnsAndTheBarAnswersAfter) {
    const TImportCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartOnScreen());
    TMasterBrowser* list = Browse(c.List);
    ASSERT_NE(list, nullptr);
    // A first import maps the file's columns and fills the list; a row of it is chosen.
    const std::string first = workDir.File("primero.txt");
    std::ofstream(first) << c.First;
    const std::string told = ImportThroughTheWindow(first, c.Mapped, nullptr, c.Item);
    ASSERT_TRUE(Lists(list, "K1")) << ::testing::PrintToString(Codes(list)) << told << MessagesMgr->PopMessages();
    list->bMainGrid->SetRow(1);
    MessagesMgr->PopMessages();

    // "Integración" and the entry chosen with the mouse; "Archivo...", "Importar", and the
    // window closed, its event loop running in between.
    const std::string file = workDir.File("importar.txt");
    std::ofstream(file) << "CODEX\tDESCRIPTION\nK1\tPrimera\nK2\tSegunda\n";
    QMenuBar* bar = Form->MainMenu->MenuBar();
    QPointer<QMenu> chosenIn = OpenMenu(bar, "&Integración");
    ASSERT_NE(chosenIn, nullptr);
    bool stood = false;
    runner.Form([&](TForm& form) {
        auto& window = dynamic_cast<TImportBrowser&>(form);
        runner.File(file);
        QTest::mouseClick(window.tbSelFile, Qt::LeftButton);
        ASSERT_TRUE(window.tbImportar->isEnabled());
        QTest::mouseClick(window.tbImportar, Qt::LeftButton);
        ModalLoopPass();
        stood = !chosenIn.isNull();
        if (c.ByCerrar) {
            QMenu* archivo = OpenMenu(window.MainMenu->MenuBar(), "&Archivo");
            ASSERT_NE(archivo, nullptr);
            ClickEntry(archivo, "&Cerrar");
        } else {
            window.close();
        }
        EXPECT_EQ(window.ModalResult(), mrCancel);
        ModalLoopPass();
    });
    ClickEntry(chosenIn, c.Entry);
    ASSERT_EQ(runner.Forms().back(), "TImportBrowser");
    EXPECT_TRUE(stood) << "the menu the import was chosen in was deleted while the import ran";

    // The list took in the import, which rebuilt the bar; once back in the event loop the menu
    // put aside goes.
    ModalLoopPass();
    EXPECT_TRUE(chosenIn.isNull()) << "the menu put aside stays";
    EXPECT_EQ(Descriptions(list), (std::vector<std::string>{"Primera", "Segunda"}));
    EXPECT_EQ(Form->MainMenu->Merged(), list->Menu());

    // The bar answers: "Listados > Calendarios" opens its list.
    QMenu* listados = OpenMenu(bar, "&Listados");
    ASSERT_NE(listados, nullptr);
    ClickEntry(listados, "Ca&lendarios");
    EXPECT_EQ(FromQ(Form->PageControl->tabText(Form->PageControl->currentIndex()).trimmed()), "Calendarios");
    MessagesMgr->PopMessages();
}

INSTANTIATE_TEST_SUITE_P(Lists, ImportOverListTest, ::testing::ValuesIn(ImportCases),
                         [](const ::testing::TestParamInfo<TImportCase>& info) { return info.param.Name; });

} // namespace
