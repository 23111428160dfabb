#include <gtest/gtest.h>

#include "Tablafixture.h"

namespace {

// The kinds of the visible rows: D data, S subtotal, T total.
std::string Tipos(const TMemoryTable& t) {
    std::string s;
    for (unsigned r = 0; r < t.GetNumFilasVisibles(); ++r) s += "DCST"[t.GetFila(r)->GetTipo()];
    return s;
}

void Ordenar(TMemoryTable& t, const std::vector<std::string>& claves) {
    t.AddOrden(claves);
    t.SetDescendente(false);
    t.iAplicarOrden();
}

} // namespace

TEST(MemoryTableSumas, LayoutAfterEachGroup) {
    TMemoryTable t;
    LlenarTabla(t, {{"Zona", utString}, {"N", utDouble}, {"Dia", utFechaHora}},
                {{"A", "1", "01/01/2024"}, {"B", "3", "01/01/2024"}, {"A", "2", "01/01/2024"}});
    Ordenar(t, {"Zona"});
    ASSERT_TRUE(t.iActivaSumasIntermedias());
    EXPECT_TRUE(t.GetSumasActivadas());
    EXPECT_EQ(t.GetNumFilasVisibles(), 6u);
    EXPECT_EQ(Tipos(t), "DDSDST");
    EXPECT_EQ(Columna(t, 0), (Textos{"A", "A", "", "B", "", ""})); // text keys are not summed
    EXPECT_EQ(Columna(t, 1), (Textos{"1.00", "2.00", "3.00", "3.00", "3.00", "6.00"}));
    EXPECT_EQ(Columna(t, 2)[5], ""); // dates are never summed

    ASSERT_TRUE(t.iActivaSumasIntermedias()); // twice is once
    EXPECT_EQ(Tipos(t), "DDSDST");
    EXPECT_EQ(t.GetNumFilas(), 6u);
    t.iDesactivaSumasIntermedias();
    EXPECT_EQ(Tipos(t), "DDD");
    EXPECT_FALSE(t.GetSumasActivadas());
    t.iDesactivaSumasIntermedias(); // nothing to remove
    EXPECT_EQ(t.GetNumFilas(), 3u);
}

TEST(MemoryTableSumas, KeysAndTotals) {
    // An integer key is summed too; totals keep their whole value.
    TMemoryTable t;
    LlenarTabla(t, {{"K", utInteger}, {"Corto", utShort}, {"Horas", utHora}},
                {{"2", "30000", "10:00"}, {"2", "30000", "10:00"}, {"5", "30000", "10:00"}});
    Ordenar(t, {"K"});
    ASSERT_TRUE(t.iActivaSumasIntermedias());
    EXPECT_EQ(Columna(t, 0), (Textos{"2", "2", "4", "5", "5", "9"}));
    EXPECT_EQ(Columna(t, 1)[5], "90000");
    EXPECT_EQ(Columna(t, 2)[2], "20:00");
    EXPECT_EQ(Columna(t, 2)[5], "30:00");
    EXPECT_EQ(t.GetSumaValores(1, 5, 5), 90000.0);

    // Groups are formed by the texts shown: 1.001 and 1.004 are one group.
    TMemoryTable d;
    LlenarTabla(d, {{"V", utDouble}}, {{"1.001"}, {"1.004"}});
    Ordenar(d, {"V"});
    ASSERT_TRUE(d.iActivaSumasIntermedias());
    EXPECT_EQ(Tipos(d), "DDST");

    // Texts are compared column by column: (ab, c) and (a, bc) are two groups.
    TMemoryTable k;
    LlenarTabla(k, {{"X", utString}, {"Y", utString}, {"N", utInteger}}, {{"ab", "c", "1"}, {"a", "bc", "2"}});
    Ordenar(k, {"X", "Y"});
    ASSERT_TRUE(k.iActivaSumasIntermedias());
    EXPECT_EQ(Tipos(k), "DSDST");
    // A key column that is gone is left out of the key.
    TMemoryTable g;
    LlenarTabla(g, {{"X", utString}, {"Y", utString}, {"N", utInteger}}, {{"a", "b", "1"}, {"a", "c", "2"}});
    Ordenar(g, {"X", "Y"});
    g.DelColumna("Y");
    ASSERT_TRUE(g.iActivaSumasIntermedias());
    EXPECT_EQ(Tipos(g), "DDST");
}

TEST(MemoryTableSumas, NoSubtotals) {
    TMemoryTable sinNumeros;
    LlenarTabla(sinNumeros, {{"S", utString}, {"F", utFechaHora}}, {{"a", "01/01/2024"}});
    Ordenar(sinNumeros, {"S"});
    EXPECT_FALSE(sinNumeros.iActivaSumasIntermedias());
    EXPECT_EQ(sinNumeros.GetNumFilas(), 1u);

    TMemoryTable sinOrden;
    LlenarTabla(sinOrden, {{"N", utInteger}}, {{"1"}});
    EXPECT_FALSE(sinOrden.iActivaSumasIntermedias());
    sinOrden.SetOrden({});
    EXPECT_FALSE(sinOrden.iActivaSumasIntermedias()); // an order without keys

    TMemoryTable vacia;
    vacia.AddColumna("N", utInteger);
    vacia.AddOrden({"N"});
    EXPECT_FALSE(vacia.iActivaSumasIntermedias());
    EXPECT_FALSE(vacia.GetSumasActivadas());
}

// Subtotals off, filter, sort, subtotals on: sums cover the rows shown, hidden rows stay behind.
TEST(MemoryTableSumas, RebuiltAfterFilterAndSort) {
    TMemoryTable t;
    LlenarTabla(t, {{"Zona", utString}, {"N", utInteger}},
                {{"A", "1"}, {"B", "2"}, {"A", "3"}, {"C", "4"}, {"B", "5"}});
    Ordenar(t, {"Zona"});
    ASSERT_TRUE(t.iActivaSumasIntermedias());
    t.AddToFiltro("Zona", "C", rDiferente, true);
    t.iAplicarFiltro();
    EXPECT_EQ(Tipos(t), "DDSDDST");
    EXPECT_EQ(Columna(t, 1), (Textos{"1", "3", "4", "2", "5", "7", "11"}));
    EXPECT_EQ(Columna(t, 0, false).back(), "C"); // the hidden row after the total row

    t.SetDescendente(true);
    t.iAplicarOrden();
    EXPECT_EQ(Columna(t, 0), (Textos{"B", "B", "", "A", "A", "", ""}));
    EXPECT_EQ(Columna(t, 1).back(), "11");

    t.DesactivarFiltros();
    t.iAplicarOrden();
    EXPECT_EQ(Tipos(t), "DSDDSDDST"); // C, B B, A A
    EXPECT_EQ(Columna(t, 1).back(), "15");
}

// Deleting rows with subtotals shown: no row is freed twice and the sums follow the rows left.
TEST(MemoryTableSumas, DeletingRowsRebuildsTheSums) {
    TMemoryTable t;
    LlenarTabla(t, {{"Zona", utString}, {"N", utInteger}}, {{"A", "1"}, {"A", "2"}, {"B", "3"}});
    Ordenar(t, {"Zona"});
    ASSERT_TRUE(t.iActivaSumasIntermedias()); // A A S B S T
    t.DelFilas(2, 2);                          // A's subtotal row
    EXPECT_EQ(Tipos(t), "DDSDST");
    EXPECT_EQ(Columna(t, 1), (Textos{"1", "2", "3", "3", "3", "6"}));
    t.DelFilas(0, 0); // a data row
    EXPECT_EQ(Columna(t, 1), (Textos{"2", "2", "3", "3", "5"}));
    t.AutoControlLinesCount(2); // keeps A 2 and its subtotal
    EXPECT_EQ(Tipos(t), "DST");
    EXPECT_EQ(Columna(t, 1), (Textos{"2", "2", "2"}));
    t.DelFilas(0, 0); // the last data row: no subtotals remain
    EXPECT_FALSE(t.GetSumasActivadas());
    EXPECT_EQ(t.GetNumFilas(), 0u);
}

TEST(MemoryTableSumas, DestroyedWhileShown) {
    auto t = std::make_unique<TMemoryTable>();
    LlenarTabla(*t, {{"Zona", utString}, {"N", utInteger}}, {{"A", "1"}, {"B", "2"}});
    Ordenar(*t, {"Zona"});
    ASSERT_TRUE(t->iActivaSumasIntermedias());
    t->AddColumna("Nueva", utDouble); // sum rows get the new cell too
    t->MoveCol(2, 0);
    EXPECT_EQ(t->GetFila(2)->GetNumCeldas(), 3u);
    t.reset(); // the sanitizer build checks that every row is freed once
}
