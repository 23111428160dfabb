// The grid's value check list and memo pages, the filter editor and the column dialog, driven
// through their controls.
#include <gtest/gtest.h>

#include <functional>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include "Fgraphicscontainer.h"
#include "Fpropertiesdlg.h"
#include "Frmfiltros.h"
#include "Gridfixture.h"

namespace {
using Textos = std::vector<std::string>;
} // namespace

// --- Value check list and memo pages --------------------------------------------------------

class HostForm : public GridTableTest {
protected:
    // Zone values Este, Norte, Sur; the zone's title cell 96 pixels wide.
    TGridTable& Zonas(int filasExtra = 0) {
        TGridTable& t = Crear({{"Codigo", utString}, {"Nombre", utString}, {"Zona", utString}}, {});
        const char* zonas[] = {"Norte", "Sur", "Norte", "Este"};
        // The first four rows hold three distinct zones, since Norte comes twice. Each extra row
        // brings a value of its own ("Zona 4", "Zona 5", ...), so `filasExtra` is also the number
        // of entries added to the check list: 60 extra rows make 63 entries.
        for (int i = 0; i < 4 + filasExtra; ++i) {
            const unsigned r = t.AddFila();
            t.SetDato(r, 0, "E" + std::to_string(i));
            t.SetDato(r, 2, i < 4 ? std::string(zonas[i]) : "Zona " + std::to_string(i));
        }
        t.GridRefresh(false);
        grid->SetColWidths(2, 96);
        t.ActivaListaValores(2, false);
        host = t.GetContenedor();
        // Counts the events and keeps just the last one's column and values, so a test can tell an
        // event with an empty map from no event at all. The handler captures `this` and writes to
        // the fixture's fields.
        host->OnChangeFiltro = [this](QObject*, int col, const std::map<std::string, int>& v, bool) {
            ++eventos;
            columna = col;
            recibidos = v;
        };
        return t;
    }
    // A right click on the title cell of the zone column opens the list. The ASSERT leaves this
    // helper alone when it fails; the calling test runs on.
    void Abrir() {
        Click(2, 0, Qt::RightButton);
        ASSERT_TRUE(host->ListaValoresAbierta());
    }
    TGraphicContainer* host = nullptr;
    int eventos = 0;
    int columna = -1;
    std::map<std::string, int> recibidos;
};

TEST_F(HostForm, CheckListGeometryDrawsEveryRowItComputes) {
    Zonas();
    Abrir();
    const TRect celda = grid->CellRect(2, 0);
    const QPoint origen = grid->ClientOrigin();
    // The list is 4 pixels wider than its 96-pixel column, and its height is one 16-pixel row for
    // each distinct value: Norte, in two rows of the table, counts once, giving 3 * 16 = 48.
    EXPECT_EQ(host->CLBTmp->width(), 100);
    EXPECT_EQ(host->CLBTmp->height(), 3 * 16);
    EXPECT_EQ(host->CLBTmp->pos(), origen + QPoint(celda.Left, celda.Bottom));
    EXPECT_TRUE(host->GetGeometriaLista().Integral);
    // Each row takes the 16 pixels counted for it: the last one ends where the list ends.
    QListWidget* lista = host->CLBTmp;
    // QRect::bottom() is the last row of pixels inside the rectangle, hence the + 1 to compare it
    // with a height. The next check shows that no frame takes height away from the viewport.
    EXPECT_EQ(lista->visualItemRect(lista->item(2)).bottom() + 1, lista->viewport()->height());
    EXPECT_EQ(lista->viewport()->height(), lista->height());
    // Three 32-pixel buttons side by side, starting one pixel inside the title cell: 1, 1 + 32 =
    // 33, 33 + 32 = 65.
    const int xs[] = {1, 33, 65};
    int i = 0;
    for (QToolButton* b : {host->ButAceptarFiltro, host->ButInvertirFiltro, host->ButCancelarFiltro}) {
        EXPECT_EQ(b->width(), 32);
        EXPECT_EQ(b->x(), origen.x() + celda.Left + xs[i++]);
        EXPECT_EQ(b->y(), origen.y() + celda.Top + 1);
        // One pixel lower than the cell's top and one pixel shorter than the cell, so the buttons
        // end exactly where the list begins.
        EXPECT_EQ(b->height(), celda.Bottom - celda.Top - 1);
        EXPECT_EQ(b->focusProxy(), host->CLBTmp); // a press keeps the focus in the list
    }
    // A border and a shadow stand out from the next column's cells.
    const QImage foto = grid->grab().toImage();
    // right() and bottom() are the last pixels inside the rectangle, so + 2 reads the second pixel
    // outside it, where the shadow is expected, while left() - 1 reads the border touching the
    // list. qGray runs from 0 for black to 255 for white: the border has to be clearly dark, the
    // shadow just darker than near white.
    const QRect r = lista->geometry();
    EXPECT_LT(qGray(foto.pixel(r.left() - 1, r.center().y())), 140);
    EXPECT_LT(qGray(foto.pixel(r.right() + 2, r.center().y())), 235);
    EXPECT_LT(qGray(foto.pixel(r.center().x(), r.bottom() + 2)), 235);

    host->ButCancelarFiltro->click();
    EXPECT_EQ(eventos, 0);
}

TEST_F(HostForm, ALongListIsCutToTheRoomUnderTheTitle) {
    Zonas(60);
    Abrir();
    const TRect celda = grid->CellRect(2, 0);
    // The room is the grid's height less the title cell and a 12-pixel margin. The 63 values would
    // need 63 * 16 = 1008 pixels.
    const int alto = grid->height() - (celda.Bottom - celda.Top) - 12;
    EXPECT_EQ(host->GetGeometriaLista().Lista.Bottom - host->GetGeometriaLista().Lista.Top, alto);
    // The computed rectangle keeps the full room, but the control is rounded down to whole rows: a
    // room of 250 pixels would give a list of 240, that is 15 rows.
    EXPECT_EQ(host->CLBTmp->height(), alto - alto % 16);
    EXPECT_EQ(host->CLBTmp->width(), 100);
}

TEST_F(HostForm, AcceptingRaisesTheTickedValuesAndOnlyAnotherControlClosesTheList) {
    Zonas();
    // A second focusable control in the same window, for the focus to move to at the end. The
    // window has to be active first, because Qt gives a widget the keyboard focus, and sends its
    // focus events, only in the active window.
    auto* otro = new QLineEdit(ventana);
    otro->show();
    ventana->activateWindow();
    QApplication::setActiveWindow(ventana);
    QApplication::processEvents();

    Abrir();
    host->ButAceptarFiltro->click(); // nothing ticked: an empty map
    EXPECT_EQ(eventos, 1);
    EXPECT_EQ(columna, 2);
    EXPECT_TRUE(recibidos.empty());

    Abrir();
    // The entries are sorted, so item 1 is Norte. The tick serves to show that the later steps
    // replace it: selecting all ticks the three, inverting clears the three, and ticking item 2
    // leaves Sur as the one value raised.
    host->CLBTmp->item(1)->setCheckState(Qt::Checked);
    // Its own menu leaves it open.
    host->PopupSel->Popup(10, 10);
    QApplication::processEvents();
    EXPECT_TRUE(host->ListaValoresAbierta());
    // The menu is closed by hand if it is still up, so that it does not hold the mouse and
    // keyboard while the list is worked on.
    if (host->PopupSel->Shown()) host->PopupSel->Shown()->close();
    host->Ppm_SeleccionarTodoClick(host->Ppm_SeleccionarTodo);
    host->ButInvertirFiltroClick(host->ButInvertirFiltro);
    host->CLBTmp->item(2)->setCheckState(Qt::Checked);
    host->ButAceptarFiltro->click();
    EXPECT_EQ(eventos, 2);
    EXPECT_EQ(recibidos.size(), 1u);
    EXPECT_TRUE(recibidos.count("Sur"));

    // Focus moving to another control of the window closes it without an event.
    Abrir();
    // The list must own the focus before it can lose it. The event loop runs after each move so
    // that whatever the focus change posts is done before the checks.
    host->CLBTmp->setFocus();
    QApplication::processEvents();
    otro->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(host->ListaValoresAbierta());
    EXPECT_FALSE(host->CLBTmp->isVisible());
    EXPECT_EQ(eventos, 2);
}

// The list's buttons pressed and released through the application, as the mouse gives them (the
// press moves the focus), and Enter and Escape typed into the list, in a window whose own default
// and cancel buttons answer those keys: each acts on the list alone.
TEST_F(HostForm, PressedButtonsAndKeysActOnTheListAloneNotOnTheWindow) {
    Zonas();
    auto* aceptar = new QPushButton("Aceptar", ventana);
    auto* cancelar = new QPushButton("Cancelar", ventana);
    int ventanaAceptada = 0, ventanaCancelada = 0;
    QObject::connect(aceptar, &QPushButton::clicked, [&] { ++ventanaAceptada; });
    QObject::connect(cancelar, &QPushButton::clicked, [&] { ++ventanaCancelada; });
    ventana->SetDefaultButton(aceptar);
    ventana->SetCancelButton(cancelar);
    aceptar->show();
    cancelar->show();
    ventana->activateWindow();
    QApplication::setActiveWindow(ventana);
    QApplication::processEvents();

    // Events are processed after each press and key, so a close or a focus change that is posted
    // rather than done at once has happened when the case is checked.
    auto pulsar = [](QWidget* w) {
        QTest::mouseClick(w, Qt::LeftButton);
        QApplication::processEvents();
    };
    auto tecla = [](Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(static_cast<QWidget*>(nullptr), k, mods); // to whatever has the focus
        QApplication::processEvents();
    };
    // One way of closing the open list and what must come of it. `valores` is written in
    // alphabetical order, because it is compared with the keys of a std::map.
    struct Caso {
        const char* nombre;
        std::function<void()> cerrar;
        bool aplicada;
        Textos valores; // the ticked values raised
    };
    // Each case starts with Norte alone ticked. Inverting therefore leaves Este and Sur, and the
    // two cancelling cases expect no values because no event comes.
    const Caso casos[] = {
        {"✔", [&] { pulsar(host->ButAceptarFiltro); }, true, {"Norte"}},
        {"⇄ then ✔",
         [&] {
             pulsar(host->ButInvertirFiltro);
             EXPECT_TRUE(host->ListaValoresAbierta());
             EXPECT_EQ(QApplication::focusWidget(), host->CLBTmp);
             pulsar(host->ButAceptarFiltro);
         },
         true,
         {"Este", "Sur"}},
        {"✘", [&] { pulsar(host->ButCancelarFiltro); }, false, {}},
        {"Enter", [&] { tecla(Qt::Key_Return); }, true, {"Norte"}},
        {"Enter of the keypad", [&] { tecla(Qt::Key_Enter, Qt::KeypadModifier); }, true, {"Norte"}},
        {"Escape", [&] { tecla(Qt::Key_Escape); }, false, {}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // The counter runs on through the cases, so each one compares the difference. The map is
        // emptied because a cancelled case raises nothing and would otherwise show the values of
        // the case before it.
        const int antes = eventos;
        recibidos.clear();
        Abrir();
        // Opening the list must give it the focus by itself: the key cases send their key to
        // whatever widget has it.
        ASSERT_EQ(QApplication::focusWidget(), host->CLBTmp);
        host->CLBTmp->item(1)->setCheckState(Qt::Checked); // Norte
        caso.cerrar();
        EXPECT_FALSE(host->ListaValoresAbierta());
        EXPECT_EQ(eventos - antes, caso.aplicada ? 1 : 0);
        Textos valores;
        for (const auto& [texto, numero] : recibidos)
            valores.push_back(texto);
        EXPECT_EQ(valores, caso.valores);
        // These two counters are never reset, so a key or a press that reached the window's
        // buttons in one case fails the later cases as well.
        EXPECT_EQ(ventanaAceptada, 0);
        EXPECT_EQ(ventanaCancelada, 0);
        EXPECT_EQ(QApplication::focusWidget(), grid);
    }
}

TEST_F(HostForm, MemoPagesAreOneThirdOfTheGridWithoutThem) {
    TGridTable& t = Zonas();
    // The layout makes the grid and the pages share the window's height. The height is read before
    // the first page exists, as the pages' third is taken from the grid without them.
    ventana->setLayout(new QVBoxLayout);
    ventana->layout()->addWidget(grid);
    QApplication::processEvents();
    const int sinPaginas = grid->height();
    EXPECT_EQ(host->AddMemo(grid, "Notas"), 0);
    EXPECT_EQ(host->AddMemo(grid, "Obs"), 1);
    // A memo column added through the table makes a page after the two added by hand, at index 2.
    // It does not become the current page, and it starts disabled.
    t.AddColumnaMemo("Mas", "Más notas", "");
    QApplication::processEvents();
    EXPECT_EQ(host->PagesMemo->count(), 3);
    EXPECT_EQ(host->PagesMemo->currentIndex(), 0);
    EXPECT_EQ(host->PagesMemo->height(), sinPaginas / 3);
    EXPECT_FALSE(host->PagesMemo->widget(2)->isEnabled());
}

TEST_F(HostForm, ToolbarButtonsRaiseTheirKindAndParameter) {
    Zonas();
    // This local vector hides the fixture's counter of the same name; the lambda below fills the
    // vector.
    std::vector<std::pair<int, int>> eventos;
    host->OnEventos = [&](int tipo, int parametro) { eventos.emplace_back(tipo, parametro); };
    host->ActivaNavegacionSumas(true);
    for (QToolButton* b : {host->TB_Insertar, host->TB_Editar, host->TB_Grabar, host->TB_Cancelar, host->TB_Borrar,
                           host->TB_Refrescar, host->tbFirstMedium, host->tbPriorMedium, host->tbNextMedium,
                           host->tbLastMedium, host->But_EditFiltro})
        b->click();
    // Eleven buttons are clicked and nine pairs expected, in click order, so two of the buttons
    // raise nothing in this state. QAbstractButton::click() does nothing on a disabled button.
    EXPECT_EQ(eventos, (std::vector<std::pair<int, int>>{
                           {0, 0}, {1, 0}, {4, 0}, {2, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 0}, {5, 0}}));
}

// --- Filter editor --------------------------------------------------------------------------

class FilterEditor : public GridTableTest {
protected:
    TGridTable& Tabla() {
        return Crear({{"Zona", utString}, {"Horas", utInteger}}, {{"Norte", "8"}, {"Sur", "6"}, {"Este", "9"}});
    }
    // Shown with show(), not run modally, so control returns to the test, which then drives the
    // dialog and reads ModalResult. `dlg` is overwritten: a test that opens a second dialog must
    // call Free on the first one before.
    TDlgFiltros* Abrir() {
        dlg = TForm::Create<TDlgFiltros>(grid, tabla.get());
        dlg->show();
        QApplication::processEvents();
        return dlg;
    }
    // The dialog was given the table's pointer and the grid as owner, so it goes before the base
    // fixture takes its own things down.
    void TearDown() override {
        if (dlg) dlg->Free();
        GridTableTest::TearDown();
    }
    // Chooses from a cell's drop-down list, or types into its edit box, as a second click on the
    // cell opens them.
    void Elegir(int col, int row, const char* texto) {
        // The first call selects the cell and the second opens its editor. Which editor is then
        // visible depends on the cell, and the Exit handlers are called directly, in place of the
        // editor losing the focus, to put the value into the grid.
        dlg->GridSelectCell(col, row);
        dlg->GridSelectCell(col, row);
        if (dlg->CBEditor->isVisible()) {
            dlg->CBEditor->setCurrentIndex(dlg->CBEditor->findText(ToQ(texto)));
            dlg->CBEditorExit();
        } else {
            ASSERT_TRUE(dlg->bEdit->isVisible()) << col;
            dlg->bEdit->setText(ToQ(texto));
            dlg->bEditExit();
        }
    }
    // Fills one condition from left to right: column, operator, first and second value. The
    // operator goes before the values because changing it can empty "Dato 2".
    void Condicion(int row, const char* col, const char* op, const char* d1, const char* d2 = nullptr) {
        Elegir(0, row, col);
        Elegir(1, row, op);
        Elegir(2, row, d1);
        if (d2) Elegir(3, row, d2);
    }
    Textos Combo() const {
        Textos out;
        for (int i = 0; i < dlg->CB_Historia->count(); ++i) out.push_back(FromQ(dlg->CB_Historia->itemText(i)));
        return out;
    }
    static Textos Nombres(const TFiltrosAplicados& h) {
        Textos out;
        for (const TFiltroAplicado& f : h) out.push_back(f.Nombre);
        return out;
    }
    // A filter maps column to value to relation. A default TRelacionAtomica is shown by the dialog
    // as "igual a", so this one reads: Zona igual a Sur.
    TFiltros Ventas() const { return TFiltros{{"Zona", {{"Sur", TRelacionAtomica()}}}}; }
    TDlgFiltros* dlg = nullptr;
};

TEST_F(FilterEditor, NoFiltersOpensOnThePlaceholderWhichAceptarStores) {
    TGridTable& t = Tabla();
    Abrir();
    EXPECT_EQ(dlg->Caption(), "Selección de filtros");
    EXPECT_EQ(Combo(), (Textos{"Filtro vacío"}));
    // The title row plus one blank condition row.
    EXPECT_EQ(dlg->Grid->RowCount(), 2);
    EXPECT_EQ(dlg->Grid->Cells(2, 0), "Dato 1");
    EXPECT_FALSE(dlg->GetModificado());

    Condicion(1, "Horas", "entre", "5", "8");
    EXPECT_EQ(dlg->Grid->Cells(4, 1), "Contenido");
    Elegir(1, 1, "mayor que"); // leaving "entre" empties "Dato 2"
    EXPECT_EQ(dlg->Grid->Cells(3, 1), "");
    EXPECT_TRUE(dlg->GetModificado());
    dlg->But_Aceptar->click();
    EXPECT_EQ(dlg->ModalResult(), mrOk);
    ASSERT_EQ(Nombres(t.GetHistoriaFiltros()), (Textos{"Filtro vacío"}));
    EXPECT_EQ(t.GetIndiceFiltro(), 0);
    // The value is the key and the operator its relation: "entre 5 and 8" changed to "mayor que"
    // keeps 5 as the key and stores rMayor.
    EXPECT_EQ(t.GetHistoriaFiltros()[0].Filtros.at("Horas").at("5").Relacion, rMayor);
}

TEST_F(FilterEditor, BadRowsGetTheirMessageAndLoseNothing) {
    TGridTable& t = Tabla();
    t.SetFiltros({TFiltroAplicado("Viejo", TFiltros{{"Zona2", {{"x", TRelacionAtomica()}}}})}, 0);
    Abrir();
    EXPECT_EQ(dlg->Grid->Cells(0, 1), "Zona2"); // the stored name of a column the table lacks
    // `preparar` edits the rows left by the case before, so the order of the cases matters: each
    // one mends the last fault and brings in the next.
    struct TCaso {
        std::function<void()> preparar;
        const char* mensaje;
    };
    const TCaso casos[] = {
        {[] {}, "La columna Zona2 no existe en la tabla!"},
        {[this] {
             Elegir(0, 1, "Zona");
             dlg->AnadirCondicionClick();
             Elegir(0, 2, "Horas");
         },
         "El operador  es desconocido!"},
        {[this] {
             Elegir(1, 2, "igual a");
             Elegir(2, 2, "abc");
         },
         "El dato abc no es válido para la columna Horas"},
        {[this] { Elegir(2, 2, ""); }, "El primer dato a comparar debe existir"},
        {[this] {
             Elegir(2, 2, "1");
             Elegir(1, 2, "entre");
         },
         "El segundo dato a comparar debe existir"},
    };
    for (const TCaso& c : casos) {
        c.preparar();
        // The answer is queued before the click, since the message box is raised inside it.
        runner.Box(IDOK);
        dlg->But_Aceptar->click();
        ASSERT_FALSE(runner.Boxes().empty());
        EXPECT_EQ(runner.Boxes().back().Text, c.mensaje);
        // The low byte of the flags holds the button set and the icon. MB_OK is 0, so this asks
        // for the OK button alone and no icon.
        EXPECT_EQ(runner.Boxes().back().Flags & 0xFF, MB_OK);
        EXPECT_EQ(dlg->ModalResult(), mrNone);
        EXPECT_EQ(Nombres(t.GetHistoriaFiltros()), (Textos{"Viejo"}));
        EXPECT_EQ(t.GetHistoriaFiltros()[0].Filtros.count("Zona2"), 1u);
    }
    // Insertar and Clonar check the rows too.
    runner.Box(IDOK);
    // The last case leaves row 2 with "entre" and no second value, so Insertar is refused and the
    // combo keeps its one entry.
    dlg->But_InsertarClick();
    EXPECT_EQ(Combo(), (Textos{"Viejo"}));
}

TEST_F(FilterEditor, TheLaterOfTwoRowsOnOneValueWinsAndAceptarHandsTheHistoryOver) {
    TGridTable& t = Tabla();
    t.SetFiltros({TFiltroAplicado("Primero", TFiltros{}), TFiltroAplicado("Ventas", Ventas())}, 0);
    Abrir();
    EXPECT_EQ(dlg->CB_Historia->currentIndex(), 0);
    // Choosing "Ventas" from the list shows it (nothing edited: no question).
    dlg->CB_Historia->setCurrentIndex(1);
    dlg->CB_HistoriaDropDown();
    dlg->CB_HistoriaChange();
    EXPECT_EQ(dlg->Grid->Cells(1, 1), "igual a");
    dlg->AnadirCondicionClick();
    EXPECT_EQ(dlg->Grid->Row(), 2);
    Condicion(2, "Zona", "diferente", "Sur");
    dlg->DuplicarCondicionClick();
    EXPECT_EQ(dlg->Grid->RowCount(), 4);
    EXPECT_EQ(dlg->Grid->Cells(1, 3), "diferente");
    dlg->EliminarCondicionClick();
    EXPECT_EQ(dlg->Grid->RowCount(), 3);
    dlg->But_Aceptar->click();
    EXPECT_EQ(Nombres(t.GetHistoriaFiltros()), (Textos{"Primero", "Ventas"}));
    EXPECT_EQ(t.GetIndiceFiltro(), 1);
    // Both remaining rows have the same keys, Zona and Sur, so the stored map can hold one of
    // them: row 1 says "igual a", row 2 "diferente", and row 2 is the one kept.
    EXPECT_EQ(t.GetHistoriaFiltros()[1].Filtros.at("Zona").at("Sur").Relacion, rDiferente);
}

TEST_F(FilterEditor, InsertCloneDeleteAndTheirQuestions) {
    TGridTable& t = Tabla();
    t.SetFiltros({TFiltroAplicado("*Ventas (C)", Ventas())}, 0);
    Abrir();
    dlg->But_ClonarClick();
    // A clone's name is the old one with an asterisk before and " (C)" after, even when the name
    // already has them. The clone goes to the end and becomes the filter shown.
    EXPECT_EQ(Combo(), (Textos{"*Ventas (C)", "**Ventas (C) (C)"}));
    EXPECT_EQ(dlg->CB_Historia->currentIndex(), 1);
    EXPECT_EQ(Nombres(dlg->GetHistoria()), Combo());
    EXPECT_EQ(dlg->Grid->Cells(2, 1), "Sur");

    dlg->But_InsertarClick();
    EXPECT_EQ(Combo().back(), "Filtro vacío");
    EXPECT_EQ(dlg->Grid->Cells(0, 1), "");

    // Deleting asks first: Cancel keeps everything.
    runner.Box(IDCANCEL);
    dlg->But_EliminarClick();
    EXPECT_EQ(Combo().size(), 3u);
    // Copied, not referenced, as later boxes are added to the same list.
    const TBoxRequest pregunta = runner.Boxes().back();
    EXPECT_EQ(pregunta.Title, "Eliminar filtro");
    EXPECT_EQ(pregunta.Text, "¿De verdad desea eliminar el filtro seleccionado?");
    EXPECT_EQ(pregunta.Flags, MB_OKCANCEL | MB_ICONQUESTION);
    // Three filters and three confirmed deletions: removing the last one leaves a fresh "Filtro
    // vacío" in its place, so the dialog always ends up with a filter to show.
    for (int i = 0; i < 3; ++i) {
        runner.Box(IDOK);
        dlg->But_EliminarClick();
    }
    EXPECT_EQ(Combo(), (Textos{"Filtro vacío"}));
    EXPECT_EQ(Nombres(dlg->GetHistoria()), (Textos{"Filtro vacío"}));
    EXPECT_TRUE(dlg->CB_Historia->isEnabled());
    EXPECT_TRUE(dlg->But_Eliminar->isEnabled());

    // A name no filter has: nothing removed.
    dlg->CB_Historia->setEditText("Ninguno");
    runner.Box(IDOK);
    dlg->But_EliminarClick();
    EXPECT_EQ(dlg->GetHistoria().size(), 1u);

    // Cancelar after an edit: the table keeps its history.
    Elegir(2, 1, "Norte");
    dlg->But_Can->click();
    EXPECT_EQ(dlg->ModalResult(), mrCancel);
    EXPECT_TRUE(dlg->GetModificado()); // the grid table re-applies its own filter
    // The clones, insertions and deletions above were made on the dialog's own history, which
    // reaches the table through Aceptar.
    EXPECT_EQ(Nombres(t.GetHistoriaFiltros()), (Textos{"*Ventas (C)"}));
}

TEST_F(FilterEditor, ChangingFilterAfterEditsAsksAndCancelKeepsGridAndCombo) {
    TGridTable& t = Tabla();
    t.SetFiltros({TFiltroAplicado("Ventas", Ventas()), TFiltroAplicado("Horas", TFiltros{{"Horas", {{"8", {}}}}})}, 0);
    Abrir();
    Elegir(2, 1, "Norte");
    // Setting the index from code is followed by the drop-down and change handlers called by hand,
    // as when a user picks an entry from the list.
    auto elegir = [this](int i) {
        dlg->CB_Historia->setCurrentIndex(i);
        dlg->CB_HistoriaDropDown();
        dlg->CB_HistoriaChange();
    };
    runner.Box(IDCANCEL);
    elegir(1);
    EXPECT_EQ(runner.Boxes().back().Title, "Cambios en el filtros actual");
    EXPECT_EQ(runner.Boxes().back().Text, "Con el cambio de filtro perderá los cambios realizados. ¿Desea continuar?");
    // 0x21 is MB_OKCANCEL (0x01) with MB_ICONQUESTION (0x20).
    EXPECT_EQ(runner.Boxes().back().Flags, 0x21u);
    EXPECT_EQ(dlg->Grid->Cells(2, 1), "Norte");
    EXPECT_EQ(dlg->CB_Historia->currentText(), "Ventas"); // the combo names the filter shown
    dlg->But_Aceptar->click();
    EXPECT_EQ(t.GetHistoriaFiltros()[0].Filtros.at("Zona").count("Norte"), 1u);
    EXPECT_EQ(t.GetHistoriaFiltros()[1].Filtros.count("Horas"), 1u); // the other is untouched

    dlg->Free();
    Abrir();
    Elegir(2, 1, "Este");
    runner.Box(IDOK);
    elegir(1);
    EXPECT_EQ(dlg->Grid->Cells(0, 1), "Horas");
    EXPECT_FALSE(dlg->GetModificado());
}

TEST_F(FilterEditor, RenamingAndTwoFiltersOfOneName) {
    TGridTable& t = Tabla();
    t.SetFiltros({TFiltroAplicado("Filtro vacío", Ventas())}, 0);
    Abrir();
    // Insertar over "Filtro vacío" adds a second one of that name; Aceptar stores into the one shown.
    dlg->But_InsertarClick();
    Condicion(1, "Horas", "igual a", "9");
    dlg->But_Aceptar->click();
    ASSERT_EQ(t.GetHistoriaFiltros().size(), 2u);
    // Names need not be unique, so the edited rows must be stored by position: the first "Filtro
    // vacío" keeps Ventas and the second, at index 1, gets Horas.
    EXPECT_EQ(t.GetHistoriaFiltros()[0].Filtros, Ventas());
    EXPECT_EQ(t.GetIndiceFiltro(), 1);
    EXPECT_EQ(t.GetHistoriaFiltros()[1].Filtros.count("Horas"), 1u);

    // Typing a new name and leaving the combo renames the filter shown.
    dlg->Free();
    Abrir();
    // The reopened dialog shows the filter at the table's current index, 1, so the second of the
    // two equal names is the one renamed. The new text matches no entry, and leaving the combo
    // applies it.
    dlg->CB_Historia->setEditText("Horas 9");
    dlg->CB_HistoriaChange();
    dlg->CB_HistoriaExit();
    EXPECT_EQ(Combo(), (Textos{"Filtro vacío", "Horas 9"}));
    EXPECT_EQ(Nombres(dlg->GetHistoria()), Combo());
}

// --- Column dialog --------------------------------------------------------------------------

class ColumnDialog : public GridTableTest {};

TEST_F(ColumnDialog, RowsClicksDragsAndTheLayoutAfterOk) {
    TGridTable& t = Crear({{"Codigo", utString}, {"Nombre", utString}, {"Ref", utReferenciaObjeto},
                           {"Zona", utString}, {"Horas", utInteger}},
                          {{"E1", "Ana", "~", "Sur", "8"}});
    // With equal labels, the dialog's rows can be told apart only by the column they stand for,
    // which the later clicks and the final layout depend on.
    t.GetColumna(4)->SetDisplayLabel("Zona"); // two columns of one label
    std::vector<std::pair<int, int>> movidas;
    // The lambda runs later, when ConfigurarColumnas opens the dialog. A failed ASSERT inside it
    // leaves the lambda, not the test.
    runner.Form([&](TForm& f) {
        auto& d = dynamic_cast<TPropertiesDlg&>(f);
        EXPECT_EQ(d.Caption(), "Propiedades de las columnas");
        ASSERT_EQ(d.Grid->RowCount(), 5); // the reference is not listed
        EXPECT_EQ(d.Grid->Cells(1, 3), "Zona");
        EXPECT_EQ(d.Grid->Cells(2, 1), std::to_string(t.GetColumna(0)->GetProperties().Ancho));
        EXPECT_EQ(d.Grid->editTriggers(), QAbstractItemView::NoEditTriggers);
        d.Grid->OnRowMoved = [&](QObject*, int from, int to) { movidas.emplace_back(from, to); };
        ClickEn(d.Grid, CentroEn(d.Grid, 4, 2)); // Nombre frozen
        ClickEn(d.Grid, CentroEn(d.Grid, 3, 2)); // ... then hidden: no longer frozen
        EXPECT_EQ(d.Grid->Objects(4, 2), 0);
        ClickEn(d.Grid, CentroEn(d.Grid, 4, 2)); // a hidden column cannot be frozen
        EXPECT_EQ(d.Grid->Objects(4, 2), 0);
        ClickEn(d.Grid, CentroEn(d.Grid, 4, 4)); // the later "Zona" (Horas) frozen
        // The rows start as Codigo, Nombre, Zona, Horas. Moving row 4 to 1 gives Horas, Codigo,
        // Nombre, Zona, so Codigo is now row 2; moving that to 4 gives Horas, Nombre, Zona,
        // Codigo.
        ArrastrarEn(d.Grid, CentroEn(d.Grid, 0, 4), CentroEn(d.Grid, 0, 1)); // ... dragged to the top
        ArrastrarEn(d.Grid, CentroEn(d.Grid, 0, 2), CentroEn(d.Grid, 0, 4)); // Codigo to the bottom
        EXPECT_EQ(d.Grid->Cells(1, 4), "Codigo");
        // The row's object is the index its column had in the table when the dialog opened: 4 is
        // Horas.
        EXPECT_EQ(d.Grid->Objects(1, 1), 4);
        d.But_Aceptar->click();
    });
    t.ConfigurarColumnas();
    EXPECT_EQ(movidas, (std::vector<std::pair<int, int>>{{4, 1}, {2, 4}}));
    // Of the five columns, Ref and the hidden Nombre are left out; the other three take the order
    // of the dialog's rows.
    EXPECT_EQ(t.GetNumColsVisibles(), 3);
    EXPECT_EQ(t.GetNombreCol(0), "Horas");
    EXPECT_TRUE(t.GetColumna(0)->GetProperties().Congelada);
    EXPECT_EQ(t.GetNombreCol(1), "Zona");
    EXPECT_EQ(t.GetNombreCol(2), "Codigo");
    EXPECT_EQ(grid->FixedCols(), 1);
    EXPECT_FALSE(t.GetColumna(unsigned(t.GetIndiceCol("Ref")))->GetProperties().Visible);
    EXPECT_FALSE(t.GetColumna(unsigned(t.GetIndiceCol("Nombre")))->GetProperties().Visible);

    // Every shown column frozen.
    runner.Form([](TForm& f) {
        auto& d = dynamic_cast<TPropertiesDlg&>(f);
        // A click toggles the flag, so the loop skips the row already frozen, Horas, which it
        // would thaw, and the hidden Nombre. Zona and Codigo are clicked, which makes the three
        // shown columns fixed.
        for (int r = 1; r < d.Grid->RowCount(); ++r)
            if (d.Grid->Objects(3, r) == 1 && d.Grid->Objects(4, r) == 0) d.GridClick(4, r);
        d.But_Aceptar->click();
    });
    t.ConfigurarColumnas();
    EXPECT_EQ(t.GetNumColsVisibles(), 3);
    EXPECT_EQ(grid->FixedCols(), 3);
}
