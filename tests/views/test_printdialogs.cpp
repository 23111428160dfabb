/*
 * Tests two dialogs that work on a grid table: the one that picks a chart's X and Y columns, and
 * the one that edits the print options stored in the table's configuration. Each fixture builds on
 * GridTableTest and fills a small table with Crear. A test either creates the dialog itself or
 * hands runner.Form a lambda and then makes the call that opens the dialog; the lambda checks and
 * answers it, so it has to be registered before that call. The outcome is read from the returned
 * flag, the output vectors or the stored integers.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

#include "Configmgr.h"
#include "Fprintsetup.h"
#include "Fselectcols.h"
#include "Gridfixture.h"
#include "Layoutcheck.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace test_printdialogs {

namespace {

// Keeps the row order, so comparing two results checks the order of the captions as well as their
// presence.
std::vector<std::string> Textos(const QListWidget* lista) {
    std::vector<std::string> out;
    for (int i = 0; i < lista->count(); ++i) out.push_back(FromQ(lista->item(i)->text()));
    return out;
}

// fila is a row of the list, not a column of the table: with the table of ChartColumns, row 1 is
// Coste, which is column 3. The row must exist, because item() gives null outside the list.
void Marcar(QListWidget* lista, int fila, bool marcada) {
    lista->item(fila)->setCheckState(marcada ? Qt::Checked : Qt::Unchecked);
}

} // namespace

// --- Chart column choice -----------------------------------------------------------------

class ChartColumns : public GridTableTest {
protected:
    // Id (text), Horas (integer), Zona (text), Coste (double), Fecha (date-time), Extra (hidden integer).
    TGridTable& Tabla() {
        TGridTable& t = Crear({{"Id", utString}, {"Horas", utInteger}, {"Zona", utString}, {"Coste", utDouble},
                               {"Fecha", utFechaHora}, {"Extra", utInteger}},
                              {{"a", "1", "N", "2.5", "01/01/2006", "3"}, {"b", "2", "S", "3", "02/01/2006", "4"}});
        // The label differs from the column's name, so the list test can tell which of the two is
        // shown.
        t.GetColumna(1)->SetDisplayLabel("Horas trabajadas");
        // Extra is an integer column like Horas, so only its being hidden can keep it out of the
        // lists.
        t.OcultarColumna("Extra");
        t.GridRefresh(false);
        return t;
    }
};

TEST_F(ChartColumns, ListsTheNumericShownColumnsWithTheSelectionTickedInX) {
    TGridTable& t = Tabla();
    // The selection spans columns 1 to 3 and so takes in Zona, a text column the lists leave out.
    // That is why X starts with 1 and 3 ticked, while Fecha, outside the selection, is listed but
    // unticked.
    grid->SetSelection(TGridRect{1, 1, 3, 1}); // Horas .. Coste
    // Built but not run modally, so no runner is involved and the test has to free it at the end.
    auto* d = TForm::Create<TSelectCols>(grid, &t);
    EXPECT_EQ(d->Caption(), "Columnas a graficar");
    EXPECT_EQ(Textos(d->CLB_ColumnasX), (std::vector<std::string>{"Horas trabajadas", "Coste", "Fecha"}));
    EXPECT_EQ(Textos(d->CLB_ColumnasY), Textos(d->CLB_ColumnasX));
    EXPECT_EQ(TSelectCols::Marcadas(d->CLB_ColumnasX), (std::vector<unsigned>{1, 3}));
    EXPECT_TRUE(TSelectCols::Marcadas(d->CLB_ColumnasY).empty());
    // Enabled by the X ticks alone at first; then both lists count.
    EXPECT_TRUE(d->But_Aceptar->isEnabled());
    // Horas goes, leaving Coste in X and nothing in Y, so OK turns off. Ticking Fecha in Y turns
    // it on again, and unticking Coste then empties X and turns it off once more.
    Marcar(d->CLB_ColumnasX, 0, false);
    EXPECT_FALSE(d->But_Aceptar->isEnabled());
    Marcar(d->CLB_ColumnasY, 2, true);
    EXPECT_TRUE(d->But_Aceptar->isEnabled());
    Marcar(d->CLB_ColumnasX, 1, false);
    EXPECT_FALSE(d->But_Aceptar->isEnabled());
    d->Free();
}

TEST_F(ChartColumns, AnswersTheTickedIndicesOnlyAfterOkWithBothLists) {
    TGridTable& t = Tabla();
    // x and y are list rows to tick, whereas the answer holds table columns: rows 2 and 0 of X
    // come back as columns 1 and 4, and row 1 of Y as column 3.
    struct Caso {
        const char* nombre;
        std::vector<int> x, y;
        bool aceptar;
        bool esperado;
    };
    for (const Caso& c : {Caso{"OK with both", {2, 0}, {1}, true, true}, Caso{"OK without Y", {0}, {}, true, false},
                          Caso{"cancelled", {0}, {1}, false, false}}) {
        runner.Form([&c](TForm& f) {
            auto& d = dynamic_cast<TSelectCols&>(f);
            for (int i : c.x) Marcar(d.CLB_ColumnasX, i, true);
            for (int i : c.y) Marcar(d.CLB_ColumnasY, i, true);
            // Setting the result directly gets past the disabled button, so "OK without Y" checks
            // that the function itself refuses an empty list.
            if (c.aceptar) d.SetModalResult(mrOk);
            else d.But_Cancelar->click();
        });
        // 99 is no column of this table; an accepted answer must replace it, not be appended to
        // it.
        std::vector<unsigned> x{99}, y{99};
        EXPECT_EQ(SeleccionarColumnasGrafica(&t, x, y), c.esperado) << c.nombre;
        if (c.esperado) {
            EXPECT_EQ(x, (std::vector<unsigned>{1, 4})) << c.nombre; // list order
            EXPECT_EQ(y, std::vector<unsigned>{3}) << c.nombre;
        }
    }
}

// The dialog opens with the keyboard in the X list, on its first column, which space ticks and
// unticks; Escape cancels from either list.
TEST_F(ChartColumns, TheKeyboardStartsInTheXListAndEscapeCancels) {
    TGridTable& t = Tabla();
    bool keyboard = false;
    std::vector<unsigned> spaced, again;
    runner.Form([&](TForm& f) {
        auto& d = dynamic_cast<TSelectCols&>(f);
        f.activateWindow();
        // Activation may arrive later through the event loop, so this processes events until the
        // list has the focus, for two seconds at most.
        keyboard = QTest::qWaitFor([&d] { return QApplication::focusWidget() == d.CLB_ColumnasX; }, 2000);
        // A failed ASSERT leaves only the lambda, not the test, which is why keyboard is checked
        // again after the call.
        ASSERT_TRUE(keyboard);
        const std::vector<unsigned> before = TSelectCols::Marcadas(d.CLB_ColumnasX);
        // With a null widget QTest sends the key to whatever has the focus, so this also proves
        // where a user's typing would go.
        QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Space);
        spaced = TSelectCols::Marcadas(d.CLB_ColumnasX);
        QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Space);
        again = TSelectCols::Marcadas(d.CLB_ColumnasX);
        EXPECT_NE(spaced, before);
        EXPECT_EQ(again, before);
        d.CLB_ColumnasY->setFocus();
        QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Escape);
    });
    std::vector<unsigned> x, y;
    EXPECT_FALSE(SeleccionarColumnasGrafica(&t, x, y));
    EXPECT_TRUE(keyboard);
    EXPECT_EQ(runner.Forms(), std::vector<std::string>{"TSelectCols"});
}

TEST_F(ChartColumns, NoNumericColumnGivesEmptyListsAndFalse) {
    TGridTable& t = Crear({{"Id", utString}, {"Zona", utString}}, {{"a", "N"}});
    runner.Form([](TForm& f) {
        auto& d = dynamic_cast<TSelectCols&>(f);
        EXPECT_EQ(d.CLB_ColumnasX->count(), 0);
        EXPECT_EQ(d.CLB_ColumnasY->count(), 0);
        EXPECT_FALSE(d.But_Aceptar->isEnabled());
        // OK is forced although its button is disabled, so the false answer has to come from the
        // empty lists.
        d.SetModalResult(mrOk);
    });
    std::vector<unsigned> x, y;
    EXPECT_FALSE(SeleccionarColumnasGrafica(&t, x, y));
}

// --- Print options -------------------------------------------------------------------------

class PrintOptions : public GridTableTest {
protected:
    TConfigMgr& Config() { return *tabla->GetGestorConfiguracion(); }
    // Reads the key with an unlikely default and takes getting that default back as absence; a key
    // that really held -12345 would count as missing.
    bool Existe(const std::string& clave) { return Config().IntegerFromINI(clave, -12345) != -12345; }
    static constexpr const char* Claves[] = {"MostrarTitulo",     "MostrarPiePagina", "ImprimirNumeroPagina",
                                             "LineasVerticales",  "LineasHorizontales", "OrientacionPage",
                                             "AlineacionPage",    "ColumnasSobrantes",  "MargenVertical",
                                             "MargenHorizontal"};
};

TEST_F(PrintOptions, AnEmptySectionShowsTheDefaultsAndSavingWritesAllTenKeys) {
    Crear({{"a", utString}}, {{"x"}});
    runner.Form([](TForm& f) {
        auto& d = dynamic_cast<TPrintSetup&>(f);
        EXPECT_EQ(d.Caption(), "Configuración de la impresión");
        for (QCheckBox* c : {d.CB_Titulo, d.CB_PiePagina, d.CB_Numeracion, d.CB_Verticales, d.CB_Horizontales})
            EXPECT_TRUE(c->isChecked()) << FromQ(c->text());
        EXPECT_EQ(d.RG_Orientacion->ItemIndex(), 0);
        EXPECT_EQ(d.RG_Alignment->ItemIndex(), 0);
        EXPECT_EQ(d.RG_Columnas->ItemIndex(), 2);
        EXPECT_FALSE(d.RG_Columnas->isEnabled());
        EXPECT_EQ(d.UD_Vertical->value(), 15);
        EXPECT_EQ(d.UD_Horizontal->value(), 15);
        // The cancelled round comes first, while the section is still empty, to show that merely
        // opening the dialog writes no key.
        d.But_Cancelar->click();
    });
    EXPECT_FALSE(Config().PrintSetup(tabla.get()));
    for (const char* k : Claves) EXPECT_FALSE(Existe(k)) << k;

    // Nothing is changed before saving, so the stored values are the defaults seen above,
    // including index 2 from the disabled column group.
    runner.Form([](TForm& f) { dynamic_cast<TPrintSetup&>(f).But_Grabar->click(); });
    EXPECT_TRUE(Config().PrintSetup(tabla.get()));
    for (const char* k : Claves) EXPECT_TRUE(Existe(k)) << k;
    EXPECT_EQ(Config().IntegerFromINI("MostrarTitulo", 0), 1);
    EXPECT_EQ(Config().IntegerFromINI("ColumnasSobrantes", 0), 2);
    EXPECT_EQ(Config().IntegerFromINI("MargenVertical", 0), 15);
}

// In the test font and in a larger one (as another desktop's font may be), the dialog takes the
// size its controls need, keeps it, and shows every control whole.
TEST_F(PrintOptions, TheDialogFitsItsControlsInAnyFont) {
    Crear({{"a", utString}}, {{"x"}});
    // The application font is shared by the whole process, so it is put back at the end for the
    // tests that follow.
    const QFont testFont = QApplication::font();
    for (int pixels : {12, 17}) {
        QFont font = testFont;
        font.setPixelSize(pixels);
        QApplication::setFont(font);
        runner.Form([pixels](TForm& f) {
            auto& d = dynamic_cast<TPrintSetup&>(f);
            d.show();
            QCoreApplication::processEvents();
            // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
            EXPECT_EQ(d.minimumSize(), d.maximumSize()) << pixels;
            EXPECT_EQ(LayoutFaults(&d), std::vector<std::string>{}) << pixels;
            for (QWidget* w : d.findChildren<QWidget*>()) {
                // Only buttons, spin boxes and labels that show in the dialog are measured; the
                // height of each must reach its own minimum hint.
                if (!w->isVisibleTo(&d) || !(qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                                             qobject_cast<QLabel*>(w)))
                    continue;
                EXPECT_GE(w->height(), w->minimumSizeHint().height()) << FromQ(w->objectName()) << " " << pixels;
            }
            d.But_Cancelar->click();
        });
        EXPECT_FALSE(Config().PrintSetup(tabla.get()));
    }
    QApplication::setFont(testFont);
}

TEST_F(PrintOptions, StoredValuesRoundTrip) {
    Crear({{"a", utString}}, {{"x"}});
    // Any non-zero value ticks; margins beyond the up-downs' range are brought into it.
    const std::pair<const char*, int> guardadas[] = {{"MostrarTitulo", 0},     {"MostrarPiePagina", 7},
                                                     {"ImprimirNumeroPagina", -1}, {"LineasVerticales", 0},
                                                     {"OrientacionPage", 1},   {"AlineacionPage", 2},
                                                     {"MargenVertical", 40},   {"MargenHorizontal", 500}};
    // LineasHorizontales and ColumnasSobrantes are left unset, so the dialog has to fill them from
    // its defaults.
    for (const auto& [k, v] : guardadas) Config().IntegerToINI(k, v);
    runner.Form([](TForm& f) {
        auto& d = dynamic_cast<TPrintSetup&>(f);
        EXPECT_FALSE(d.CB_Titulo->isChecked());
        EXPECT_TRUE(d.CB_PiePagina->isChecked());
        EXPECT_TRUE(d.CB_Numeracion->isChecked());
        EXPECT_FALSE(d.CB_Verticales->isChecked());
        EXPECT_EQ(d.RG_Orientacion->ItemIndex(), 1);
        EXPECT_EQ(d.RG_Alignment->ItemIndex(), 2);
        EXPECT_EQ(d.UD_Vertical->value(), 40);
        EXPECT_EQ(d.UD_Horizontal->value(), 100);
        d.CB_Horizontales->setChecked(false);
        d.RG_Alignment->SetItemIndex(1);
        d.But_Grabar->click();
    });
    EXPECT_TRUE(Config().PrintSetup(tabla.get()));
    // Ticks are written back as 1 whatever was read, so 7 and -1 both become 1. The margin of 500
    // is saved as the 100 it was shown as, and 40 is kept.
    const std::pair<const char*, int> esperadas[] = {{"MostrarTitulo", 0},     {"MostrarPiePagina", 1},
                                                     {"ImprimirNumeroPagina", 1}, {"LineasVerticales", 0},
                                                     {"LineasHorizontales", 0}, {"OrientacionPage", 1},
                                                     {"AlineacionPage", 1},    {"MargenVertical", 40},
                                                     {"MargenHorizontal", 100}};
    // The default of -1 differs from every expected value, so a key that was not written fails
    // too.
    for (const auto& [k, v] : esperadas) EXPECT_EQ(Config().IntegerFromINI(k, -1), v) << k;
}

}  // namespace test_printdialogs
