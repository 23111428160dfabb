/*
 * Tests the shared grid browser through a small in-memory table, along with the dialog that
 * proposes names for copies. They cover which actions are enabled, which settings are kept, sums,
 * value filters and a load that throws. Make builds the window and normally shows it; showing
 * loads the rows, so a test that must prepare something first asks for it unshown. Answers to
 * boxes and scripts for modal forms are queued on runner before the action that raises them.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest/QTest>

#include <memory>
#include <stdexcept>

#include <QPlainTextEdit>
#include <QSplitter>

#include "Browserfixture.h"
#include "Frmedittoreply.h"
#include "Globalmgr.h"

using namespace browsertest;

namespace {

// A master browser over a table of its own: a text column and, when asked, a number column.
class TSampleBrowser : public TMasterBrowser {
public:
    TSampleBrowser(bool numbers, std::vector<std::pair<std::string, double>> rows)
        : m_Numbers(numbers), m_Rows(std::move(rows)) {}
    void iCreateMainTabla(TStringGrid* grid) override {
        // Read before the base call, because the table exists afterwards either way. Without the
        // early return a repeated call would add the columns a second time.
        const bool fresh = !iGetActiveTable();
        TMasterBrowser::iCreateMainTabla(grid);
        if (!fresh) return;
        // The order matters: iLoadDataTable writes by position, names to column 0 and amounts to
        // column 1.
        iGetActiveTable()->AddColumna("NOMBRE", utString, "Nombre");
        if (m_Numbers) iGetActiveTable()->AddColumna("IMPORTE", utDouble, "Importe");
    }
    void iLoadDataTable(TGridTable* table) override {
        // Thrown before any row is added, so a failing load leaves nothing half filled.
        if (Fails) throw std::runtime_error("sin datos");
        table->AutoControlLinesCount(0);
        for (const auto& [name, amount] : m_Rows) {
            const unsigned row = table->AddFila();
            table->SetDato(row, 0, name);
            // Without the number column the amount is dropped, so text-only tests pass 0 as
            // filler.
            if (m_Numbers) table->SetDato(row, 1, amount);
        }
    }
    bool vPuedeInsertar() override { return true; }
    // Must be set before Show, which is when the rows are loaded.
    bool Fails = false;

private:
    bool m_Numbers;
    std::vector<std::pair<std::string, double>> m_Rows;
};

class MasterBrowserTest : public BrowserTest {
protected:
    // The window stays in the fixture's care through owned; a test may still free it early.
    TSampleBrowser* Make(bool numbers, std::vector<std::pair<std::string, double>> rows, bool show = true) {
        auto* browser = TForm::Create<TSampleBrowser>(numbers, std::move(rows));
        browser->resize(900, 400);
        owned.emplace_back(browser);
        if (show) browser->Show();
        return browser;
    }
    void TearDown() override {
        // A QPointer turns null once its object is destroyed, so a window the test already freed
        // is skipped rather than freed twice.
        for (auto& browser : owned)
            if (browser) browser->Free();
        BrowserTest::TearDown();
    }
    std::vector<QPointer<TSampleBrowser>> owned;
};

TEST_F(MasterBrowserTest, WithoutRowsOnlyInsertIsOffered) {
    TSampleBrowser* browser = Make(false, {});
    EXPECT_TRUE(browser->bGridPanel->isVisible());
    EXPECT_EQ(Status(), "Filas: 0 / 0");
    EXPECT_TRUE(browser->Act_New->Enabled);
    for (TAction* a : {browser->Act_Editar, browser->Act_Replicar, browser->Act_Borrar, browser->Act_CopiarObjeto,
                       browser->Act_Buscar})
        EXPECT_FALSE(a->Enabled) << a->Caption;
    // Never offered, whatever the state.
    for (TAction* a : {browser->Act_Imprimir, browser->Act_EditarFiltro}) EXPECT_FALSE(a->Enabled) << a->Caption;
    EXPECT_FALSE(browser->TB_Graficas->isEnabled());
}

TEST_F(MasterBrowserTest, RememberedSettingsAndTheirAbsence) {
    TSampleBrowser* browser = Make(false, {{"A", 0}}, false);
    EXPECT_EQ(browser->Width(), 900);
    browser->iLoadFormConfig(browser);
    // With nothing stored the panel is 600 wide; the later checks compare against this value.
    EXPECT_EQ(browser->EditPanelWidth(), 600);
    const std::string section = browser->iGetConfigSection();
    EXPECT_EQ(section, "TSampleBrowser_bMainGrid");

    // Not remembering: no other key is read or written, and the table keeps no settings.
    std::unique_ptr<TIniFile> ini = GlobalMgr->GetConfigINI();
    // With this flag false the next two values must be ignored. Both differ from what the window
    // shows by itself (lines off, 600 wide), so reading either would be noticed.
    ini->WriteBool(section, "Act_MemorizarInterfaz", false);
    ini->WriteBool(section, "Act_VerLineasH", true);
    ini->WriteInteger(section, "bEditPanel", 420);
    browser->iLoadFormConfig(browser);
    EXPECT_FALSE(browser->Act_VerLineasH->Checked);
    EXPECT_EQ(browser->EditPanelWidth(), 600);
    browser->Show();
    browser->Free();
    // Showing and freeing the window must not save over the values written by hand; the fallbacks
    // -1 and false would reveal a lost key.
    EXPECT_EQ(ini->ReadInteger(section, "bEditPanel", -1), 420);
    EXPECT_TRUE(ini->ReadBool(section, "Act_VerLineasH", false));
    // Exactly the three keys written above; a fourth would mean the window had stored something.
    EXPECT_EQ(ini->ReadSection(section).size(), 3u);
}

// Two separate conditions: a sort order enables Act_Sumas, but a numeric column is needed for it
// to stay checked. This table has only text, so running it ends in a message.
TEST_F(MasterBrowserTest, SumsNeedASortAndNumbers) {
    TSampleBrowser* texts = Make(false, {{"A", 0}, {"B", 0}});
    EXPECT_FALSE(texts->Act_Sumas->Enabled);
    texts->iGetActiveTable()->AddOrden({"NOMBRE"});
    texts->iGetActiveTable()->GridRefresh(true);
    EXPECT_TRUE(texts->Act_Sumas->Enabled);
    runner.Box(IDOK);
    texts->Act_Sumas->Execute();
    EXPECT_FALSE(texts->Act_Sumas->Checked);
    ASSERT_FALSE(runner.Boxes().empty());
    EXPECT_EQ(runner.Boxes().back().Text,
              "Las sumas no fueron activadas.\r\nPosiblemente no haya columnas numéricas en la tabla.");
}

TEST_F(MasterBrowserTest, SumAndCountsOfTheSelection) {
    TSampleBrowser* browser = Make(true, {{"A", 1000}, {"A", 234.5}, {"B", 0}});
    // Left, top, right, bottom: column 1, grid rows 1 to 3. Grid row 0 holds the titles, so these
    // are the three loaded rows, and 1000 + 234.5 + 0 gives 1234.50.
    browser->bMainGrid->SetSelection(TGridRect{1, 1, 1, 3});
    browser->bMainGrid->SetCol(1);
    runner.Box(IDOK);
    browser->Act_SumaSelected->Execute();
    ASSERT_EQ(runner.Boxes().size(), 1u);
    EXPECT_EQ(runner.Boxes()[0].Text, "Total : 1234.50");
    EXPECT_EQ(runner.Boxes()[0].Title, "Suma");

    browser->bMainGrid->SetSelection(TGridRect{0, 1, 0, 3});
    browser->bMainGrid->SetCol(0);
    runner.Box(IDOK);
    browser->Act_SumaSelectedFiles->Execute();
    ASSERT_EQ(runner.Boxes().size(), 2u);
    // Counts each distinct text in the selection, not the amounts: "A" twice and "B" once.
    EXPECT_EQ(runner.Boxes()[1].Text, "Suma:\nA:\t2\nB:\t1\n");
    EXPECT_EQ(runner.Boxes()[1].Title, "Suma");
}

TEST_F(MasterBrowserTest, ValueFiltersKeepOrDropTheCurrentValue) {
    TSampleBrowser* browser = Make(false, {{"A", 0}, {"B", 0}, {"A", 0}});
    TGridTable* table = browser->iGetActiveTable();
    browser->bMainGrid->SetCol(0);
    browser->bMainGrid->SetRow(1);
    browser->Act_MostrarValores->Execute();
    EXPECT_EQ(table->GetNumFilasVisibles(), 2u);
    browser->Act_FiltrosActivos->Execute();
    EXPECT_EQ(table->GetNumFilasVisibles(), 3u);
    // Placed again on an "A" row, so the next filter works on that value wherever the previous
    // steps left the cursor.
    browser->bMainGrid->SetRow(1);
    browser->Act_NoMostrarValores->Execute();
    EXPECT_EQ(table->GetNumFilasVisibles(), 1u);
    // "B" was loaded second but is read at row 0, so the row index here follows the filtered rows.
    EXPECT_EQ(table->GetDato(0, 0), "B");
}

TEST_F(MasterBrowserTest, AFailingLoadIsReportedAndTheWindowStaysUsable) {
    TSampleBrowser* browser = Make(false, {}, false);
    browser->Fails = true;
    browser->Show();
    const std::string shown = MessagesMgr->PopMessages();
    EXPECT_NE(shown.find("EXP - Ocurrió una excepción durante la construcción de la tabla\r\nsin datos"),
              std::string::npos)
        << shown;
    // Differs from an empty but successful load, where the panel is visible.
    EXPECT_FALSE(browser->bGridPanel->isVisible());
    EXPECT_TRUE(browser->isEnabled());
}

TEST_F(MasterBrowserTest, ReplicationDialogProposesASeriesAndReturnsTheEditedList) {
    std::vector<std::string> names{"antes"};
    runner.Form([](TForm& form) {
        auto& dialog = static_cast<TEditToReply&>(form);
        EXPECT_EQ(dialog.Caption(), " Replicar Plaza");
        EXPECT_EQ(FromQ(dialog.Memo1->toPlainText()), "ABC_1");
        dialog.Edit1->setValue(3);
        EXPECT_EQ(FromQ(dialog.Edit4->text()), "3");
        EXPECT_EQ(FromQ(dialog.Memo1->toPlainText()), "ABC_1\nABC_2\nABC_3");
        // The list follows the base name as it is typed.
        dialog.Edit2->selectAll();
        QTest::keyClicks(dialog.Edit2, "XY");
        EXPECT_EQ(FromQ(dialog.Memo1->toPlainText()), "XY_1\nXY_2\nXY_3");
        // The empty line and the final line break must not become names, so only two come back,
        // and they replace "antes".
        dialog.Memo1->setPlainText("XY_1\n\nmío\n");
        dialog.BitBtn3->click();
    });
    EXPECT_TRUE(TEditToReply::GetParamsToReply(" Replicar Plaza", "ABC", names));
    EXPECT_EQ(names, (std::vector<std::string>{"XY_1", "mío"}));

    runner.Form([](TForm& form) { static_cast<TEditToReply&>(form).BitBtn4->click(); });
    EXPECT_FALSE(TEditToReply::GetParamsToReply(" Replicar Plaza", "ABC", names));
    // Cancelling leaves the caller's list as the accepted run left it.
    EXPECT_EQ(names, (std::vector<std::string>{"XY_1", "mío"}));
}

} // namespace
