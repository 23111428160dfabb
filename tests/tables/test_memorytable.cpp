/*
 * Checks that an in-memory table keeps its columns, rows and visible counts in step while they are
 * added, moved, deleted and filtered. A row holds one cell per column, so a column change must
 * reach the rows already there. The visible rows are the first ones of the row vector, as many as
 * m_NumFilasVisibles says, and m_FiltroActual at -1 means no filter. Later tests cover hyperlinks,
 * column maps and the storage of large tables.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Tablafixture.h"

TEST(MemoryTable, AddingColumnsGivesEveryRowANullCell) {
    TMemoryTable t;
    t.AddColumna("Nombre", utString);
    for (int i = 0; i < 3; ++i) t.SetDato(t.AddFila(), 0, "x");
    // An empty label falls back to the column name, and the call returns the index of the new
    // column.
    EXPECT_EQ(t.AddColumna("Horas", utDouble, "", "Horas trabajadas"), 1);
    EXPECT_EQ(t.GetNumColsVisibles(), 2);
    EXPECT_EQ(t.GetAncho(1), 55);
    EXPECT_EQ(t.GetDisplayLabel(1), "Horas");
    EXPECT_EQ(t.GetDescripcion(1), "Horas trabajadas");
    EXPECT_EQ(t.GetColumna(0)->GetProperties().Alineacion, 0);
    EXPECT_EQ(t.GetColumna(1)->GetProperties().Alineacion, 1);
    for (unsigned r = 0; r < 3; ++r) {
        EXPECT_EQ(t.GetCelda(r, 1)->GetTipo(), utDouble);
        EXPECT_FALSE(t.GetCelda(r, 1)->TieneValor());
    }
    t.AddColumna("Ref", utReferenciaObjeto, "Referencia");
    EXPECT_EQ(t.GetNumColsVisibles(), 2); // type 16 is never shown
    EXPECT_EQ(t.GetDisplayLabel(2), "Referencia");

    // Names are found without regard to case, also outside ASCII: AÑO finds Año. The -1 given for
    // an unknown name is itself refused by iIndiceColOk.
    t.AddColumna("Año", utInteger);
    EXPECT_EQ(t.GetIndiceCol("AÑO"), 3);
    EXPECT_EQ(t.GetIndiceCol("NOMBRE"), 0);
    EXPECT_EQ(t.GetIndiceCol("Otro"), -1);
    EXPECT_TRUE(t.iIndiceColOk(3));
    EXPECT_FALSE(t.iIndiceColOk(4));
    EXPECT_FALSE(t.iIndiceColOk(-1));
}

TEST(MemoryTable, MovingAColumnMovesEveryRowsCells) {
    TMemoryTable t;
    LlenarTabla(t, {{"A", utString}, {"B", utInteger}, {"C", utDouble}}, {{"a1", "1", "1.5"}, {"a2", "2", "2.5"}});
    // The second argument is the final place of the column: A, B, C becomes B, C, A, and the
    // opposite move restores the order.
    t.MoveCol(0, 2);
    EXPECT_EQ(t.GetNombreCol(0), "B");
    EXPECT_EQ(t.GetNombreCol(1), "C");
    EXPECT_EQ(t.GetNombreCol(2), "A");
    EXPECT_EQ(t.GetFilaAsString(1), "2\n2.50\na2");
    t.MoveCol(2, 0);
    EXPECT_EQ(t.GetFilaAsString(0), "a1\n1\n1.50");
    EXPECT_EQ(t.GetColumnaAsString(2), "1.50\n2.50");
}

TEST(MemoryTable, DeletingColumns) {
    TMemoryTable t;
    LlenarTabla(t, {{"A", utString}, {"B", utInteger}, {"C", utDouble}, {"D", utString}},
                {{"a", "1", "1.5", "d"}, {"b", "2", "2.5", "e"}});
    // Both ends of the range are deleted, so 1 to 2 removes B and C, and the result is the number
    // of columns removed.
    EXPECT_EQ(t.DelColumnas(1, 2), 2u);
    EXPECT_EQ(t.GetNumCols(), 2u);
    EXPECT_EQ(t.GetNumColsVisibles(), 2);
    EXPECT_EQ(t.GetFilaAsString(1), "b\ne");
    EXPECT_EQ(t.DelColumna("d"), 1u);
    EXPECT_EQ(t.DelColumna("d"), 0u);
    EXPECT_EQ(t.DelColumnas(3, 5), 0u); // outside the columns: nothing
    EXPECT_EQ(t.GetNumCols(), 1u);

    // Hidden references after the shown columns: the count stays within the shown ones.
    TMemoryTable r;
    r.AddColumna("A", utString);
    r.AddColumna("B", utString);
    r.AddColumna("RefA", utReferenciaObjeto);
    r.AddColumna("RefB", utReferenciaObjeto);
    ASSERT_EQ(r.GetNumColsVisibles(), 2);
    // Deleting both shown columns takes the count from 2 to 0, so the reference columns do not
    // slide into view. An explicit request can count them in, cut to the number of columns: 9
    // becomes 2.
    r.DelColumnas(0, 1);
    EXPECT_EQ(r.GetNumColsVisibles(), 0);
    r.SetNumColsVisibles(9);
    EXPECT_EQ(r.GetNumColsVisibles(), 2);
}

TEST(MemoryTable, RowsAddedBehindAFilter) {
    TTablaPrueba t;
    LlenarTabla(t, {{"A", utInteger}}, {{"1"}, {"2"}, {"3"}});
    EXPECT_EQ(t.GetNumFilasVisibles(), 3u);
    t.m_FiltroActual = 0; // as if a filter had shown the first two rows
    t.DelFilas(2, 2);
    // AddFila puts the row at the end, outside the visible run, while AddFilaVisible inserts at
    // the end of that run: index 2, which moves the 9 to index 3. Without a filter it adds at the
    // very end, and all five rows count as visible.
    t.SetDato(t.AddFila(), 0, 9);
    ASSERT_EQ(t.GetNumFilas(), 3u);
    EXPECT_EQ(t.GetNumFilasVisibles(), 2u); // hidden until the filter is applied again
    EXPECT_EQ(t.AddFilaVisible(), 2u);
    EXPECT_EQ(t.GetNumFilasVisibles(), 3u);
    EXPECT_EQ(Columna(t, 0, false), (Textos{"1", "2", "", "9"}));
    t.m_FiltroActual = -1;
    EXPECT_EQ(t.AddFilaVisible(), 4u);
    EXPECT_EQ(t.GetNumFilasVisibles(), 5u);
}

TEST(MemoryTable, DeletingShownRowsKeepsHiddenRowsHidden) {
    TTablaPrueba t;
    LlenarTabla(t, {{"A", utInteger}}, {{"1"}, {"2"}, {"3"}, {"4"}, {"5"}, {"6"}});
    t.m_FiltroActual = 0;
    t.m_NumFilasVisibles = 4; // 1..4 shown, 5 and 6 hidden
    // Rows 2 to 4 hold 3, 4 and 5. Only the two below the visible count of 4 lower it, to 2, and
    // the 6 stays hidden at index 2.
    t.DelFilas(2, 4);         // two shown rows and one hidden
    EXPECT_EQ(t.GetNumFilas(), 3u);
    EXPECT_EQ(t.GetNumFilasVisibles(), 2u);
    EXPECT_EQ(Columna(t, 0), (Textos{"1", "2"}));
    t.DelFilas(1, 0); // an empty range changes nothing
    t.DelFilas(2, 9); // clamped to the rows: deletes the hidden row only
    EXPECT_EQ(t.GetNumFilas(), 2u);
    EXPECT_EQ(t.GetNumFilasVisibles(), 2u);
    t.DelFilas(0, 1);
    EXPECT_EQ(t.GetNumFilas(), 0u);
    EXPECT_EQ(t.GetNumFilasVisibles(), 0u);
}

TEST(MemoryTable, LineCountControl) {
    TTablaPrueba t;
    t.AddColumna("A", utInteger);
    t.m_FiltroActual = 0;
    t.AutoControlLinesCount(5);
    EXPECT_EQ(t.GetNumFilas(), 5u);
    EXPECT_EQ(t.GetNumFilasVisibles(), 5u); // all rows shown, whatever the filter
    t.SetDato(1, 0, 7);
    // Shrinking drops rows from the end, so the 7 in row 1 survives; at 0 no row is left and
    // GetFila gives null.
    t.AutoControlLinesCount(2);
    EXPECT_EQ(Columna(t, 0), (Textos{"", "7"}));
    t.AutoControlLinesCount(0);
    EXPECT_EQ(t.GetNumFilas(), 0u);
    EXPECT_EQ(t.GetFila(0), nullptr);
}

TEST(MemoryTable, RowAccess) {
    TMemoryTable t;
    LlenarTabla(t, {{"A", utString}, {"B", utString}, {"C", utString}}, {{"a", "b", "c"}, {"d", "~", "f"}});
    EXPECT_EQ(t.GetFilaAsString(0), "a\nb\nc");
    EXPECT_EQ(t.GetFilaAsString(1), "d\n\nf");
    EXPECT_EQ(t.GetColumnaAsString(1), "b\n");
    t.SetTag(1, 1, 44);
    EXPECT_EQ(t.GetTag(1, 1), 44);
    t.SetImageIndex(1, 1, 2);
    EXPECT_EQ(t.GetCelda(1, 1)->GetImageIndex(), 2);
    // The argument is the index of a last row: -1 gives the position before that of row 0, and 7
    // is clamped to row 1, the last one here.
    EXPECT_TRUE(t.iGetLastIterator(0) == t.iGetLastIterator(-1) + 1);
    EXPECT_TRUE(t.iGetLastIterator(1) == t.iGetLastIterator(7));
    TFilaDatos filas;
    t.GetFilas(filas, false);
    ASSERT_EQ(filas.size(), 2u);
    EXPECT_EQ(filas[1], t.GetFila(1));

    bool llamado = false;
    t.SetHyperlink(2, [&](TMemoryTable* sender, TCelda* celda, int col, int fila) {
        llamado = sender == &t && celda->AsString() == "f" && col == 2 && fila == 1;
    });
    EXPECT_TRUE(t.GetIsHyperlink(2));
    EXPECT_FALSE(t.iHayHyperenlace(0));
    EXPECT_FALSE(t.iHayHyperenlace(5));
    t.iGetHyperenlace(2)(&t, t.GetCelda(1, 2), 2, 1);
    EXPECT_TRUE(llamado);
}

TEST(MemoryTable, ColumnMaps) {
    TMemoryTable t;
    t.AddColumna("Nombre", utString, "Nombre completo");
    t.AddColumna("Horas", utDouble);
    const TMapColumnas base = t.GetMapCols();
    ASSERT_EQ(base.size(), 2u);
    EXPECT_EQ(base[1].Columna, "Horas");
    EXPECT_EQ(base[1].Exportado, "");
    EXPECT_EQ(base[0].Descripcion, "Nombre completo");
    EXPECT_EQ(base[1].Tipo, utDouble);
    EXPECT_EQ(base[1].Indice, 1);
    EXPECT_FALSE(base[0].EsTag);

    TMapColumnas vacio;
    t.RefreshMapCols(vacio);
    ASSERT_EQ(vacio.size(), 2u);
    EXPECT_EQ(vacio[0].Columna, "Nombre");
    EXPECT_EQ(vacio[1].Indice, 1);

    // Refreshing keeps the order and export names of entries whose column exists, updates their
    // index, drops the others and appends missing columns. Borrada goes and Nombre follows Horas,
    // so the place in the map and Indice differ.
    TMapColumnas map = {TMapColumna("Horas", "HOURS"), TMapColumna("Borrada", "GONE")};
    t.RefreshMapCols(map);
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map[0].Exportado, "HOURS");
    EXPECT_EQ(map[0].Indice, 1);
    EXPECT_EQ(map[1].Columna, "Nombre");
    EXPECT_EQ(map[1].Indice, 0);
}

// A large table lays most of its rows in its row store: their cells survive new, moved and
// deleted columns, deleted rows and new rows, and rows handed out by a store outlive it.
TEST(MemoryTable, LargeTablesKeepTheirRowsWhole) {
    TMemoryTable t;
    t.AddColumna("N", utInteger);
    t.AddColumna("T", utString);
    constexpr unsigned Filas = 30000;
    for (unsigned i = 0; i < Filas; ++i) {
        const unsigned r = t.AddFila();
        t.SetDato(r, 0, int(i));
        t.SetDato(r, 1, "texto largo número " + std::to_string(i));
    }
    t.AddColumna("D", utDouble);   // every row's cells move to a block of their own
    t.SetDato(Filas - 1, 2, 2.5);
    t.MoveCol(2, 0);
    // Both ends included, this deletes 20000 rows, so old row 25000 becomes row 5000 and old row
    // 29999 becomes 9999. The columns are D, N, T until D is deleted below, so the text is written
    // to column 2 and later read from column 1.
    t.DelFilas(5000, 24999);
    ASSERT_EQ(t.GetNumFilas(), Filas - 20000);
    for (int i = 0; i < 100; ++i) t.SetDato(t.AddFila(), 2, "nueva");
    EXPECT_EQ(t.GetDato(Filas - 20000 - 1, 0), "2.50");
    t.DelColumnas(0, 0);
    EXPECT_EQ(t.GetDato(4999, 0), "4999");
    EXPECT_EQ(t.GetDato(5000, 1), "texto largo número 25000");
    EXPECT_EQ(t.GetDato(Filas - 20000 - 1, 0), "29999");
    EXPECT_EQ(t.GetDato(t.GetNumFilas() - 1, 1), "nueva");

    // Declared outside the block so that the rows outlive the store they were made in. The text
    // set inside the block must still read the same afterwards, and the rows must still be
    // destroyed without the store.
    std::vector<std::unique_ptr<TFila>> sueltas;
    {
        TAlmacenFilas almacen;
        TColumnas columnas{t.GetColumna(0), t.GetColumna(1)};
        for (int i = 0; i < 20000; ++i) sueltas.emplace_back(TFila::Crear(columnas, &almacen));
        sueltas.back()->GetCelda(1)->Set(std::string("después del almacén"));
    }
    EXPECT_EQ(sueltas.back()->GetCelda(1)->AsString(), "después del almacén");
    sueltas.clear();
}
