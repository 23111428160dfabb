/*
 * Checks how TMemoryTable sorts its rows and keeps its history of orders. The sorting tests fill a
 * table, define the keys with AddOrden, set the direction, call iAplicarOrden and read the rows
 * back. A new order becomes the current one and starts out descending, so SetDescendente(false)
 * has to come after AddOrden. Other tests follow the current index while orders are added,
 * extended and removed, and the last one compares large sorts with std::stable_sort.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Rutinastable.h"
#include "Tablafixture.h"

namespace {

// Rows named r1.. with a key column K (integer) and a second key L (text).
void TablaClaves(TMemoryTable& t, std::initializer_list<std::vector<std::string>> filas) {
    // A row may give fewer texts than there are columns, and "~" stands for a cell without a
    // value.
    LlenarTabla(t, {{"Id", utString}, {"K", utInteger}, {"L", utString}}, filas);
}

// Slot 1 counts calls with true, slot 0 calls with false. The counters are shared state, so a test
// zeroes them before it installs the hook.
int llamadasCursor[2];
void ContarCursor(bool ocupado) { ++llamadasCursor[ocupado ? 1 : 0]; }

} // namespace

// A cell without a value ranks below every number, so r2 comes first ascending and last
// descending. The sort image belongs to the key column only.
TEST(MemoryTableOrden, NullsFirstAndDirections) {
    TMemoryTable t;
    TablaClaves(t, {{"r1", "3"}, {"r2", "~"}, {"r3", "1"}});
    t.AddOrden({"K"});
    t.SetDescendente(false);
    ASSERT_TRUE(t.iAplicarOrden());
    EXPECT_EQ(Columna(t, 0), (Textos{"r2", "r3", "r1"}));
    t.SetDescendente(true);
    ASSERT_TRUE(t.iAplicarOrden());
    EXPECT_EQ(Columna(t, 0), (Textos{"r1", "r3", "r2"}));
    EXPECT_EQ(t.GetColumna(1)->GetImagenB(), ImagenDescendente);
    EXPECT_EQ(t.GetColumna(0)->GetImagenB(), ImagenNinguna);
}

// Descending is the ascending result read backwards, not a stable sort with the comparison turned
// round: three equal keys come out as r3, r2, r1.
TEST(MemoryTableOrden, EqualKeysStayInOrderAscendingAndReverseDescending) {
    TMemoryTable t;
    TablaClaves(t, {{"r1", "5"}, {"r2", "5"}, {"r3", "5"}});
    t.AddOrden({"K"});
    t.SetDescendente(false);
    t.iAplicarOrden();
    EXPECT_EQ(Columna(t, 0), (Textos{"r1", "r2", "r3"}));
    t.SetDescendente(true);
    t.iAplicarOrden();
    EXPECT_EQ(Columna(t, 0), (Textos{"r3", "r2", "r1"}));
}

TEST(MemoryTableOrden, TwoKeysAndSignedDoubles) {
    TMemoryTable t;
    // K decides and L only breaks ties: (1,a), (1,z), (2,a), (2,b) gives r4, r2, r3, r1.
    TablaClaves(t, {{"r1", "2", "b"}, {"r2", "1", "z"}, {"r3", "2", "a"}, {"r4", "1", "a"}});
    t.AddOrden({"K", "L"});
    t.SetDescendente(false);
    t.iAplicarOrden();
    EXPECT_EQ(Columna(t, 0), (Textos{"r4", "r2", "r3", "r1"}));
    EXPECT_EQ(t.GetHistoriaOrdenes()[0].Descripcion, "K,L");

    TMemoryTable d;
    // If the sign were ignored all four keys would tie and the rows would stay a, b, c, d.
    LlenarTabla(d, {{"Id", utString}, {"V", utDouble}}, {{"a", "5"}, {"b", "-5"}, {"c", "5"}, {"d", "-5"}});
    d.AddOrden({"V"});
    d.SetDescendente(false);
    d.iAplicarOrden();
    EXPECT_EQ(Columna(d, 0), (Textos{"b", "d", "a", "c"})); // 5 and -5 are two keys
}

TEST(MemoryTableOrden, HiddenRowsNeverMove) {
    TTablaPrueba t;
    TablaClaves(t, {{"r1", "3"}, {"r2", "1"}, {"r3", "2"}, {"h1", "0"}, {"h2", "-1"}});
    // Setting the fields by hand hides the last two rows without running a filter. Their keys, 0
    // and -1, are the lowest, so they would come first if the sort touched them.
    t.m_FiltroActual = 0;
    t.m_NumFilasVisibles = 3;
    t.AddOrden({"K"});
    t.SetDescendente(false);
    t.iAplicarOrden();
    EXPECT_EQ(Columna(t, 0, false), (Textos{"r2", "r3", "r1", "h1", "h2"}));
}

// Tolerant comparisons are not a strict weak order: a chain of values each within 0.0001 of the
// next. The sort must keep every row and stay in its range (checked by the sanitizer build).
TEST(MemoryTableOrden, ChainsOfNearlyEqualDoubles) {
    TMemoryTable t;
    t.AddColumna("V", utDouble);
    t.AddColumna("Id", utInteger);
    const int n = 3000;
    for (int i = 0; i < n; ++i) {
        const unsigned r = t.AddFila();
        // 7919 and 3000 share no factor, so the product modulo n takes each value from 0 to 2999
        // once, in scattered order. Neighbouring values are 0.009 apart, from 100 up to 126.991.
        t.SetDato(r, 0, 100.0 * (1.0 + 0.00009 * ((i * 7919) % n)));
        t.SetDato(r, 1, i);
    }
    t.AddOrden({"V"});
    for (bool desc : {false, true}) {
        t.SetDescendente(desc);
        ASSERT_TRUE(t.iAplicarOrden());
        std::vector<int> ids;
        for (unsigned r = 0; r < t.GetNumFilas(); ++r) ids.push_back(std::stoi(t.GetDato(r, 1)));
        // Once sorted, the ids must be exactly 0 to n-1, which shows that no row was lost or
        // doubled.
        std::sort(ids.begin(), ids.end());
        for (int i = 0; i < n; ++i) ASSERT_EQ(ids[i], i);
        // Far-apart values still come out in order.
        EXPECT_LT(t.GetCelda(desc ? n - 1 : 0, 0)->AsDouble(), 100.5);
        // The bound leaves about 110 steps of 0.009 below the maximum, because near ties may end
        // up slightly out of place.
        EXPECT_GT(t.GetCelda(desc ? 0 : n - 1, 0)->AsDouble(), 126.0);
    }
}

TEST(MemoryTableOrden, KeysOfDeletedColumnsTakeNoPart) {
    TMemoryTable t;
    TablaClaves(t, {{"r1", "1", "b"}, {"r2", "2", "a"}});
    t.AddOrden({"K", "L"});
    t.SetDescendente(false);
    // The order still names K, which would put r1 first. With L alone, "a" puts r2 first, and L
    // has moved up to column 1.
    t.DelColumna("K");
    ASSERT_TRUE(t.iAplicarOrden());
    EXPECT_EQ(Columna(t, 0), (Textos{"r2", "r1"}));
    EXPECT_EQ(t.GetColumna(1)->GetImagenB(), ImagenAscendente);
}

TEST(MemoryTableOrden, BuildingOrders) {
    TMemoryTable t;
    TablaClaves(t, {{"r1", "1", "a"}});
    // X is not a column of the table, so it is dropped from both the keys and the generated name.
    t.SetOrden({"X", "L"});
    ASSERT_EQ(t.GetHistoriaOrdenes().size(), 1u);
    // This refers to the entry inside the history, so the AddToOrden calls below show through it.
    const TOrdenAtomico& o = t.GetHistoriaOrdenes()[0];
    EXPECT_EQ(o.Columnas, (Textos{"L"}));
    EXPECT_EQ(o.Nombre, "_L");
    EXPECT_TRUE(o.Descendente);
    EXPECT_EQ(t.GetIndiceOrden(), 0);

    EXPECT_FALSE(t.AddToOrden("X"));
    EXPECT_TRUE(t.AddToOrden("K"));
    EXPECT_TRUE(t.AddToOrden("K"));
    EXPECT_EQ(o.Columnas, (Textos{"L", "K"}));
    // Adding a key that is already there returns true and leaves the columns alone, but the
    // description still grows.
    EXPECT_EQ(o.Descripcion, ",K,K");
    EXPECT_TRUE(t.GetOrdenada("K"));
    EXPECT_FALSE(t.GetOrdenada("k")); // exact names

    TMemoryTable vacia;
    TablaClaves(vacia, {});
    EXPECT_TRUE(vacia.GetDescendente());
    EXPECT_FALSE(vacia.GetOrdenada());
    // With no current order, AddToOrden creates one, named without the leading underscore that
    // SetOrden gives.
    EXPECT_TRUE(vacia.AddToOrden("Id"));
    EXPECT_EQ(vacia.GetHistoriaOrdenes()[0].Nombre, "Id");
    EXPECT_FALSE(vacia.iAplicarOrden()); // no visible rows
    EXPECT_EQ(vacia.GetColumna(0)->GetImagenB(), ImagenNinguna);
}

// Title clicks make equal orders (equality ignores names): Ctrl+click must extend the one shown.
TEST(MemoryTableOrden, AddToOrdenChangesTheCurrentOrder) {
    TMemoryTable t;
    TablaClaves(t, {{"r1", "1", "b"}, {"r2", "1", "a"}});
    t.AddOrden({"K"});
    t.AddOrden({"K"});
    ASSERT_EQ(t.GetIndiceOrden(), 1);
    t.SetNameOrden("Segunda");
    t.SetDescendente(false);
    t.AddOrden({"K"});
    t.SetDescendente(false);
    // Entries 1 and 2 now have the same key and direction, so a search by equality would stop at
    // entry 1 and extend the wrong order.
    ASSERT_TRUE(t.AddToOrden("L"));
    EXPECT_EQ(t.GetHistoriaOrdenes()[1].Columnas, (Textos{"K"}));
    EXPECT_EQ(t.GetHistoriaOrdenes()[2].Columnas, (Textos{"K", "L"}));
    t.iAplicarOrden();
    EXPECT_EQ(Columna(t, 0), (Textos{"r2", "r1"}));
}

// A current index beyond the history (a settings file can hold one) stands for the last order.
TEST(MemoryTableOrden, IndexBeyondTheHistoryIsTheLastOrder) {
    TMemoryTable t;
    TablaClaves(t, {{"r1", "1", "b"}, {"r2", "2", "a"}});
    t.AddOrden({"K"});
    t.AddOrden({"L"});
    t.SetIndiceOrden(7);
    EXPECT_TRUE(t.GetOrdenada());
    EXPECT_TRUE(t.GetOrdenada("L"));
    t.SetNameOrden("Última");
    t.SetDescripcionOrden("desc");
    t.SetDescendente(false);
    EXPECT_FALSE(t.GetDescendente());
    EXPECT_TRUE(t.AddToOrden("Id"));
    const TOrdenAtomico& ultima = t.GetHistoriaOrdenes()[1];
    EXPECT_EQ(ultima.Nombre, "Última");
    EXPECT_EQ(ultima.Columnas, (Textos{"L", "Id"}));
    ASSERT_TRUE(t.iAplicarOrden());
    // After the sort the index is the real position, no longer 7.
    EXPECT_EQ(t.GetIndiceOrden(), 1);
    EXPECT_EQ(Columna(t, 0), (Textos{"r2", "r1"}));
    int actual = 0;
    EXPECT_EQ(t.iGetListaOrdenes(actual), "_K\nÚltima\n");
    EXPECT_EQ(actual, 1);
}

TEST(MemoryTableOrden, RemovingOrders) {
    TMemoryTable t;
    TablaClaves(t, {{"r1", "1", "b"}});
    t.AddOrden({"K"});
    t.AddOrden({"L"});
    t.SetNameOrden("Mía");
    t.AddOrden({"Id"});
    t.SetIndiceOrden(1);
    t.iEliminarOrdenes("");
    EXPECT_EQ(t.GetHistoriaOrdenes().size(), 3u);
    // Takes out "_K" and "_Id", which kept their generated names. "Mía" moves from index 1 to 0
    // and stays current.
    t.iEliminarOrdenes("_");
    ASSERT_EQ(t.GetHistoriaOrdenes().size(), 1u);
    EXPECT_EQ(t.GetIndiceOrden(), 0); // follows the current order
    t.AddOrden({"K"});
    t.iEliminarOrdenes("_"); // removes the current order
    EXPECT_EQ(t.GetIndiceOrden(), -1);
    t.SetIndiceOrden(0);
    TOrdenAtomico copia = t.GetHistoriaOrdenes()[0];
    copia.Nombre = "otro nombre";
    // The order is matched by its content, so the changed name does not prevent the removal.
    t.iEliminarOrden(copia);
    EXPECT_TRUE(t.GetHistoriaOrdenes().empty());

    t.AddOrden({"K"});
    t.iAplicarOrden();
    EXPECT_EQ(t.GetColumna(1)->GetImagenB(), ImagenDescendente);
    // Deactivating clears the image and the current order but keeps the history; EliminarOrdenes
    // empties it.
    t.DesactivarOrdenes();
    EXPECT_EQ(t.GetColumna(1)->GetImagenB(), ImagenNinguna);
    EXPECT_FALSE(t.GetOrdenada());
    EXPECT_EQ(t.GetHistoriaOrdenes().size(), 1u);
    t.EliminarOrdenes();
    EXPECT_TRUE(t.GetHistoriaOrdenes().empty());
}

TEST(MemoryTableOrden, BusyCursorShownOncePerSort) {
    TMemoryTable t;
    TablaClaves(t, {{"r1", "1"}, {"r2", "2"}});
    t.AddOrden({"K"});
    llamadasCursor[0] = llamadasCursor[1] = 0;
    SetBusyCursorHook(ContarCursor);
    t.iAplicarOrden();
    {
        // The outer object already shows the cursor, so the sort inside makes no further hook
        // calls. The block ends before the hook is removed, so that the closing call is counted
        // too.
        TBusyCursor fuera;
        t.iAplicarOrden();
    }
    SetBusyCursorHook(nullptr);
    EXPECT_EQ(llamadasCursor[1], 2);
    EXPECT_EQ(llamadasCursor[0], 2);
}

// Large tables sorted by integer keys, including nulls of several tags, negative values, many
// equal keys and two keys, come out as a stable sort by the cells' own comparison gives them.
TEST(MemoryTableOrden, LargeIntegerSortsMatchTheCellComparison) {
    TTablaPrueba t;
    t.AddColumna("Id", utInteger);
    t.AddColumna("K", utInteger);
    t.AddColumna("S", utShort);
    t.AddColumna("R", utReferencia);
    t.AddColumna("N", utReferencia);
    t.AddColumna("C", utInteger);   // one value in every row
    uint32_t s = 12345;
    // A fixed seed and wrapping unsigned arithmetic give the same data on every run.
    auto next = [&s] { return s = s * 1103515245u + 12345u, (s >> 8); };
    constexpr unsigned Filas = 3000;
    for (unsigned i = 0; i < Filas; ++i) {
        const unsigned r = t.AddFila();
        t.GetCelda(r, 0)->Set(int(i));
        // One row in 40 on average gets no value. The others get 1 to 39 or a negative down to
        // -1,950,000,000, which still fits an int.
        const unsigned k = next() % 40;
        if (k == 0) t.GetCelda(r, 1)->SetTag(TCelda::TagNulo - int(next() % 3)); // nulls of three tags
        else t.GetCelda(r, 1)->Set(int(next() % 2 ? k : -int(k) * 50000000));
        if (next() % 25) t.GetCelda(r, 2)->Set(int(next() % 7) - 3);
        // The values are multiples of 2^40 on both sides of zero, so their low 32 bits are all
        // zero and a key cut to 32 bits would make every row equal.
        t.GetCelda(r, 3)->Set(int64_t(next() % 1000) * (int64_t(1) << 40) - (int64_t(1) << 49));
        if (next() % 50) t.GetCelda(r, 4)->Set(int64_t(next() % 9));   // a 64-bit key with nulls
        t.GetCelda(r, 5)->Set(7);
    }
    // Copies the row pointers, not the rows. Each run restarts from this order, because ties
    // depend on it.
    const TFilaDatos inicial = t.m_Filas;
    for (const std::vector<std::string>& claves :
         {std::vector<std::string>{"K"}, {"S"}, {"K", "S"}, {"S", "K"}, {"R"}, {"N"}, {"R", "N"}, {"C"}, {"C", "S"}}) {
        std::vector<int> indices;
        for (const std::string& c : claves) indices.push_back(t.GetIndiceCol(c));
        TFilaDatos esperado = inicial;
        // The first key that differs decides; a result that is neither less nor greater passes on
        // to the next key.
        std::stable_sort(esperado.begin(), esperado.end(), [&](const TFila* a, const TFila* b) {
            for (int c : indices) {
                const TComparacion r = TCelda::Comparar(*a->GetCelda(unsigned(c)), *b->GetCelda(unsigned(c)));
                if (r == cMenor) return true;
                if (r == cMayor) return false;
            }
            return false;
        });
        for (const bool descendente : {false, true}) {
            t.m_Filas = inicial;
            t.AddOrden(claves);
            t.SetDescendente(descendente);
            ASSERT_TRUE(t.iAplicarOrden());
            TFilaDatos e = esperado;
            if (descendente) std::reverse(e.begin(), e.end());
            // Compares pointers, so the order among equal keys must match as well.
            EXPECT_TRUE(t.m_Filas == e) << claves[0] << (claves.size() > 1 ? "," + claves[1] : "") << " "
                                        << descendente;
        }
    }
    // Puts back the full set of row pointers before the table is destroyed, whatever the last sort
    // left.
    t.m_Filas = inicial;
}
