/*
 * Checks the rules behind the table's value check list, filter editor and column dialog by calling
 * plain functions on rectangles, rows and maps, with no window involved. The editor tests share a
 * fixture table and follow a filter from edited rows through validation to a filter map and back
 * to rows. Rows carry both a shown label and a column index, and several cases make the label
 * differ from the name, or repeat, to prove which of the two is used. In the column dialog the
 * clicks change rows in place, and the final selection is then read from those rows.
 */
#include <gtest/gtest.h>

#include "Rutinasfiltros.h"
#include "Tablafixture.h"

namespace {
// Flattens a rectangle in left, top, right, bottom order so that one comparison covers the four
// sides and a failure prints them all.
std::vector<int> Lados(const TRect& r) {
    return {r.Left, r.Top, r.Right, r.Bottom};
}
} // namespace

// --- Value check list -----------------------------------------------------------------------

TEST(ListaValores, GeometryUnderTheTitleCell) {
    // A 96-pixel title cell, 20 high, at x 40 of a grid whose client area starts at (1, 1).
    const TRect celda{40, 0, 136, 20};
    struct TCaso {
        int items;
        int altoGrid;
        int alto;
        bool integral;
        int mostrado;
    };
    const TCaso casos[] = {
        {2, 400, 32, false, 32},    // two rows of 14 + 2, no whole-row rounding
        {3, 400, 48, true, 48},     // from three entries on
        {30, 300, 268, true, 256},  // cut to 300 - 20 - 12; whole rows shown
        {1, 30, -2, false, -2},     // no room at all: the caller shows nothing
    };
    for (const TCaso& c : casos) {
        // The cell's corner (40, 20) is moved by the client origin (1, 1), giving the list's
        // corner (41, 21). The list is 100 wide for a 96-pixel cell.
        const TGeometriaListaValores g = GeometriaListaValores(celda, 1, 1, c.items, c.altoGrid);
        EXPECT_EQ(g.Lista.Left, 41) << c.items;
        EXPECT_EQ(g.Lista.Top, 21);
        EXPECT_EQ(g.Lista.Right - g.Lista.Left, 100);
        EXPECT_EQ(g.Lista.Bottom - g.Lista.Top, c.alto) << c.items;
        EXPECT_EQ(g.Integral, c.integral);
        // With no room the height is 30 - 20 - 12 = -2, so there is no shown height to check. For
        // 30 entries, 268 holds 16 whole rows of 16 pixels, hence 256.
        if (c.mostrado > 0) {
            EXPECT_EQ(g.AltoMostrado(), c.mostrado) << c.items;
        }
    }
    // Values wider than the cell widen the list, as far as the grid lets them.
    EXPECT_EQ(GeometriaListaValores(celda, 1, 1, 2, 400, 150, 0).Lista.Right, 41 + 150);
    // The last argument caps the widening, and 0 in the case above means no cap. A cap of 50,
    // below the list's normal width, does not shrink it: it stays at 100.
    EXPECT_EQ(GeometriaListaValores(celda, 1, 1, 2, 400, 150, 120).Lista.Right, 41 + 120);
    EXPECT_EQ(GeometriaListaValores(celda, 1, 1, 2, 400, 150, 50).Lista.Right, 41 + 100);
    const TGeometriaListaValores g = GeometriaListaValores(celda, 1, 1, 5, 400);
    // The buttons lie over the title cell, ending at y 21 where the list begins. Each is 32 wide
    // and starts where the previous one ends: 42, 74, 106, 138.
    EXPECT_EQ(Lados(g.Aceptar), (std::vector<int>{42, 2, 74, 21}));
    EXPECT_EQ(Lados(g.Invertir), (std::vector<int>{74, 2, 106, 21}));
    EXPECT_EQ(Lados(g.Cancelar), (std::vector<int>{106, 2, 138, 21}));
}

TEST(ListaValores, IncludeOrExcludeAndTheAcceptedMap) {
    TRelacionAtomica igual, diferente;
    diferente.Relacion = rDiferente;
    // An empty filter counts as including. Otherwise the condition under the first key decides, so
    // "a" settles both mixed cases below whatever "b" says.
    EXPECT_TRUE(IncluirSeleccion({}));
    EXPECT_TRUE(IncluirSeleccion({{"a", igual}, {"b", diferente}}));
    EXPECT_FALSE(IncluirSeleccion({{"a", diferente}, {"b", igual}}));

    EXPECT_TRUE(SeleccionListaValores({{"Norte", 1, false}}).empty());
    // A repeated marked text keeps its first number, so "Norte" gives 1 and not 7. The empty text
    // is a value like the others, and unmarked entries are left out.
    EXPECT_EQ(SeleccionListaValores({{"Norte", 1, true}, {"Sur", 2, false}, {"Norte", 7, true}, {"", 3, true}}),
              (std::map<std::string, int>{{"", 3}, {"Norte", 1}}));
}

// --- Filter editor rules --------------------------------------------------------------------

class FiltrosEditor : public ::testing::Test {
protected:
    void SetUp() override {
        LlenarTabla(tabla, {{"Zona", utString}, {"Horas", utInteger}, {"Alta", utFecha}, {"Ref", utReferenciaObjeto}},
                    {});
        // Only this column has a label unlike its name, so a mix-up between "Horas" and "Horas
        // trabajadas" shows in the tests.
        tabla.GetColumna(1)->SetDisplayLabel("Horas trabajadas");
    }
    TFilaCondicion Fila(const char* columna, int indice, int relacion, const char* d1, const char* d2 = "",
                        int base = 0) {
        // The relation is stored both as text and as number, and the index is taken as given, so a
        // test can build rows that contradict the table.
        return TFilaCondicion{columna, indice, GetRelacionAsString(TRelacion(relacion)), relacion,
                              d1, d2, base ? "Flag interno" : "Contenido", base};
    }
    TTablaPrueba tabla;
};

TEST_F(FiltrosEditor, ChoiceListsSkipReferences) {
    const TListaElecciones columnas = ListaColumnasFiltro(tabla);
    ASSERT_EQ(columnas.size(), 3u);
    EXPECT_EQ(columnas[1].Texto, "Horas trabajadas");
    // Objeto carries the column's index in the table, which the filter rows need because the text
    // is only a label.
    EXPECT_EQ(columnas[1].Objeto, 1);
    const TListaElecciones relaciones = ListaRelacionesFiltro();
    ASSERT_EQ(relaciones.size(), 9u);
    EXPECT_EQ(relaciones[7].Texto, "entre");
    EXPECT_EQ(PosicionEleccion(ListaCompararFiltro(), "Flag interno"), 1);
    EXPECT_EQ(PosicionEleccion(ListaCompararFiltro(), "Otro"), -1);
}

TEST_F(FiltrosEditor, ValidationStopsAtTheFirstFault) {
    struct TCaso {
        TFilaCondicion fila;
        const char* mensaje;
    };
    TFilaCondicion sinOperador = Fila("Zona", 0, 0, "Sur");
    // Only the text is blanked and the number still says rIgual, so the operator is judged by its
    // text. The message then has two spaces where the operator would stand.
    sinOperador.Operador = "";
    TFilaCondicion sinComparar = Fila("Zona", 0, 0, "Sur");
    sinComparar.Comparar = "";
    // Ref is refused although index 3 exists, because references cannot be filtered. With base 1
    // the datum must read as a number even in a text column: "7a" fails and "12" passes. The
    // second datum is checked only for rEntre.
    const TCaso casos[] = {
        {Fila("Zona2", -1, 0, "Sur"), "La columna Zona2 no existe en la tabla!"},
        {Fila("Ref", 3, 0, "1"), "La columna Ref no existe en la tabla!"},
        {sinOperador, "El operador  es desconocido!"},
        {Fila("Zona", 0, 0, ""), "El primer dato a comparar debe existir"},
        {sinComparar, "El flag de comparación es incorrecto."},
        {Fila("Zona", 0, rEntre, "A", ""), "El segundo dato a comparar debe existir"},
        {Fila("Horas trabajadas", 1, 0, "abc"), "El dato abc no es válido para la columna Horas trabajadas"},
        {Fila("Horas trabajadas", 1, rEntre, "1", "x"), "El dato x no es válido para la columna Horas trabajadas"},
        {Fila("Zona", 0, 0, "7a", "", 1), "El dato 7a no es válido para la columna Zona"},
        {Fila("Alta", 2, 0, "31/02/2006"), "El dato 31/02/2006 no es válido para la columna Alta"},
        {Fila("Zona", 0, 0, "Sur"), ""},
        {Fila("Horas trabajadas", 1, rMayor, "8", "texto ignorado"), ""},
        {Fila("Zona", 0, 0, "12", "", 1), ""},
    };
    for (const TCaso& c : casos) EXPECT_EQ(ValidarFilasCondicion({c.fila}, tabla), c.mensaje) << c.fila.Dato1;

    // Rows without a column are skipped; the first faulty row speaks.
    EXPECT_EQ(ValidarFilasCondicion({Fila("", 0, 0, ""), Fila("Zona", 0, 0, ""), Fila("X", -1, 0, "a")}, tabla),
              "El primer dato a comparar debe existir");
}

TEST_F(FiltrosEditor, RowsToFilterAndBack) {
    const TFilasCondicion filas = {Fila("Zona", 0, rIgual, "Sur"),   Fila("", 0, 0, "ignorada"),
                                   Fila("Horas trabajadas", 1, rEntre, "8", "10"),
                                   Fila("Zona", 0, rDiferente, "Sur"), Fila("Zona", 0, rIgual, "5", "", 1)};
    // Conditions are keyed by column name and first datum, so the two "Sur" rows collapse into one
    // while "5" stays apart. The row without a column adds nothing.
    const TFiltros filtros = FiltroDeFilas(filas, tabla);
    ASSERT_EQ(filtros.size(), 2u);
    const TRelacionesAtomicas& zona = filtros.at("Zona");
    ASSERT_EQ(zona.size(), 2u);
    EXPECT_EQ(zona.at("Sur").Relacion, rDiferente); // the later row wins
    EXPECT_EQ(zona.at("5").Base, 1);
    const TRelacionAtomica& horas = filtros.at("Horas").at("8");
    EXPECT_EQ(horas.Relacion, rEntre);
    EXPECT_EQ(horas.Superior, "10");
    EXPECT_EQ(horas.Reservado, 0);

    // Shown again: columns by name, conditions by key; a column the table lacks keeps its name.
    TFiltros conPerdida = filtros;
    conPerdida["Zona2"]["x"] = TRelacionAtomica();
    const TFilasCondicion vuelta = FilasDeFiltro(conPerdida, tabla);
    ASSERT_EQ(vuelta.size(), 4u);
    EXPECT_EQ(vuelta[0], Fila("Horas trabajadas", 1, rEntre, "8", "10"));
    EXPECT_EQ(vuelta[1], Fila("Zona", 0, rIgual, "5", "", 1));
    EXPECT_EQ(vuelta[3].Columna, "Zona2");
    EXPECT_EQ(vuelta[3].IndiceCol, -1);
    EXPECT_EQ(ValidarFilasCondicion(vuelta, tabla), "La columna Zona2 no existe en la tabla!");
    // Converting back silently drops a column with index -1, whereas validation reports it.
    // Validating first is what keeps the condition from vanishing unnoticed.
    EXPECT_EQ(FiltroDeFilas(vuelta, tabla).count("Zona2"), 0u);

    // The mark and the suffix are added without looking for existing ones, so cloning a clone
    // stacks them.
    EXPECT_EQ(NombreClonFiltro("*Ventas (C)"), "**Ventas (C) (C)");
}

// --- Column dialog --------------------------------------------------------------------------

TEST(ColumnasDialogo, ClicksAndTheChosenLayout) {
    TTablaPrueba tabla;
    LlenarTabla(tabla, {{"A", utString}, {"B", utString}, {"R", utReferenciaObjeto}, {"C", utInteger}}, {});
    tabla.GetColumna(1)->SetDisplayLabel("Igual");
    tabla.GetColumna(3)->SetDisplayLabel("Igual");
    tabla.GetColumna(3)->GetProperties().Congelada = true;
    std::vector<TFilaColumna> filas = FilasColumnas(tabla);
    ASSERT_EQ(filas.size(), 3u); // the reference is not listed
    // Row position and column index part ways after the skipped reference: row 2 stands for column
    // 3.
    EXPECT_EQ(filas[2].Indice, 3);
    EXPECT_TRUE(filas[2].Congelada);

    ClickVisible(filas[2]); // hiding unfreezes
    EXPECT_FALSE(filas[2].Visible);
    EXPECT_FALSE(filas[2].Congelada);
    ClickCongelada(filas[2]); // a hidden column cannot be frozen
    EXPECT_FALSE(filas[2].Congelada);
    ClickVisible(filas[2]);
    // Showing the column again did not restore its frozen state; had it done so, this click would
    // unfreeze C and put it among the free ones.
    ClickCongelada(filas[2]);
    ClickCongelada(filas[0]);
    std::vector<std::string> libres, congeladas;
    SeleccionColumnas(filas, tabla, libres, congeladas);
    EXPECT_EQ(congeladas, (Textos{"A", "C"}));
    EXPECT_EQ(libres, (Textos{"B"})); // each row names its own column, whatever its label

    ClickVisible(filas[1]);
    // The lists still hold the previous result, so an empty libres also proves that the call
    // replaces their contents instead of appending.
    SeleccionColumnas(filas, tabla, libres, congeladas);
    EXPECT_TRUE(libres.empty());
}
