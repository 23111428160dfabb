#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "Sysutils.h"
#include "Tablafixture.h"

namespace {

const double Inf = IntervaloInfinito;

struct TIntervalo {
    double inferior, superior, valor;
};

std::vector<TIntervalo> Intervalos(const TDefCalculoIntervalos& def) {
    std::vector<TIntervalo> out;
    for (const auto& i : def.Intervalos) out.push_back({i.Inferior, i.Superior, i.Valor});
    return out;
}

bool operator==(const TIntervalo& a, const TIntervalo& b) {
    return a.inferior == b.inferior && a.superior == b.superior && a.valor == b.valor;
}

std::ostream& operator<<(std::ostream& os, const TIntervalo& i) {
    return os << "(" << i.inferior << ", " << i.superior << ": " << i.valor << ")";
}

TDefCalculoIntervalos Definicion(unsigned columna, int valor = -1) {
    TDefCalculoIntervalos def;
    def.Columna = columna;
    def.ColumnaValor = valor;
    return def;
}

} // namespace

TEST(MemoryTableValores, SumsExtremesAndKeyedValues) {
    TMemoryTable t;
    LlenarTabla(t, {{"Zona", utString}, {"N", utDouble}, {"Z2", utString}},
                {{"A", "1", "x"}, {"B", "~", "y"}, {"A", "4", "x"}, {"C", "-2", "x"}});
    EXPECT_EQ(t.GetSumaValores(1, 0, 9), 3.0);
    EXPECT_EQ(t.GetSumaValores(1, 1, 2), 4.0);
    EXPECT_EQ(t.GetSumaValores(0, 0, 3), 0.0); // not numeric
    double minimo = 7, maximo = 7;
    EXPECT_FALSE(t.GetMinMax(0, 0, 3, minimo, maximo));
    EXPECT_EQ(minimo, 7.0);
    ASSERT_TRUE(t.GetMinMax(1, 0, 3, minimo, maximo));
    EXPECT_EQ(minimo, -2.0);
    EXPECT_EQ(maximo, 4.0);
    ASSERT_TRUE(t.GetMinMax(1, 1, 1, minimo, maximo)); // no value in the range
    EXPECT_EQ(minimo, Inf);
    EXPECT_EQ(maximo, -Inf);

    EXPECT_EQ(t.GetCountValores({0, 2}, 0, 3), (TMapStringDouble{{"Ax", 2}, {"By", 1}, {"Cx", 1}}));
    EXPECT_EQ(t.GetCountValores({}, 0, 3), (TMapStringDouble{{"", 4}}));
    EXPECT_EQ(t.GetSumaValores(std::vector<unsigned>{0}, 1, 0, 3), (TMapStringDouble{{"A", 5}, {"C", -2}}));
    EXPECT_TRUE(t.GetSumaValores(std::vector<unsigned>{}, 1, 0, 3).empty());
    EXPECT_TRUE(t.GetSumaValores(std::vector<unsigned>{1}, 0, 0, 3).empty());
    const TMultimapStringDouble lista = t.GetListaValores({0}, 1, 0, 3);
    EXPECT_EQ(lista, (TMultimapStringDouble{{"A", 1}, {"A", 4}, {"C", -2}}));
    EXPECT_THROW(t.GetListaValores({0}, 2, 0, 3), EConvertError); // texts that are not numbers
}

// A sum over two rows written as its column writes its values: times as hours and minutes, past a
// day as the column's subtotal rows write them; durations as durations; numbers with 2 decimals.
TEST(MemoryTableValores, ASumIsWrittenAsItsColumnWritesItsValues) {
    struct TCaso {
        TEnumUserTypes Tipo;
        const char *A, *B, *Texto;
    };
    const TCaso casos[] = {
        {utHora, "01:30", "00:45", "02:15"},
        {utHora, "20:00", "05:30", "25:30"},
        {utDuracion, "5400", "2700", "2 h 15 min "},
        {utDuracion, "1 d", "3 h 30 min", "1 d 3 h 30 min "},
        {utDouble, "1000", "234.5", "1234.50"},
        {utInteger, "5", "7", "12.00"},
        {utMoneda, "10", "2.5", "12.50"},
        {utString, "a", "b", "0.00"}, // no sum
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.Texto);
        TMemoryTable t;
        LlenarTabla(t, {{"Zona", utString}, {"V", c.Tipo}}, {{"N", c.A}, {"S", c.B}});
        EXPECT_EQ(t.TextoSumaValores(1, t.GetSumaValores(1, 0, 1)), c.Texto);
    }
    TMemoryTable t;
    EXPECT_EQ(t.TextoSumaValores(3, 0), "0.00"); // no such column
}

TEST(MemoryTableValores, ValueLists) {
    TMemoryTable t;
    LlenarTabla(t, {{"Zona", utString}}, {{"A"}, {"B"}, {"A"}, {"~"}});
    t.ActivaListaValores(0, true);
    EXPECT_EQ(t.GetColumna(0)->GetListaValores(), (TMapStringInteger{{"A", 99997}, {"B", 99998}, {"", 99996}}));
    EXPECT_EQ(t.GetColumna(0)->GetImagenA(), ImagenListaValores);
    t.SetTag(0, 0, 7);
    t.SetTag(2, 0, 9);
    t.ActivaListaValores(0, false);
    EXPECT_EQ(t.GetColumna(0)->GetListaValores(), (TMapStringInteger{{"A", 9}, {"B", -1}, {"", -32768}}));
    t.ActivaListaValores(5, false); // no such column: nothing
}

// A value list activated once takes the rows as they are when it is renewed (as its grid does when
// the list opens): a row added since brings its text, subtotal rows bring none, and a column whose
// list was never activated gets none.
TEST(MemoryTableValores, ARenewedValueListFollowsTheRows) {
    TMemoryTable t;
    LlenarTabla(t, {{"Zona", utString}, {"N", utDouble}}, {{"A", "1"}, {"B", "2"}});
    t.ActivaListaValores(0, true);
    t.SetDato(t.AddFila(), 0, std::string("C"));
    EXPECT_EQ(t.GetColumna(0)->GetListaValores().count("C"), 0u);
    t.AddOrden({"Zona"});
    t.iAplicarOrden();
    ASSERT_TRUE(t.iActivaSumasIntermedias());
    t.RenuevaListaValores(0);
    std::vector<std::string> textos;
    std::set<int> numeros;
    for (const auto& [texto, numero] : t.GetColumna(0)->GetListaValores()) {
        textos.push_back(texto);
        numeros.insert(numero);
    }
    EXPECT_EQ(textos, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(numeros, (std::set<int>{99997, 99998, 99999})); // by the data rows' order
    t.RenuevaListaValores(1);
    EXPECT_TRUE(t.GetColumna(1)->GetListaValores().empty());
    EXPECT_EQ(t.GetColumna(1)->GetImagenA(), ImagenNinguna);
    t.ActivaListaValores(1, false);
    t.SetDato(0, 1, 5.0);
    t.RenuevaListaValores(1);
    EXPECT_TRUE(t.GetColumna(1)->GetListaValores().count("5.00"));
    EXPECT_FALSE(t.GetColumna(1)->GetListaPorOrden());
    t.RenuevaListaValores(7); // no such column: nothing
}

TEST(MemoryTableValores, FindValor) {
    TMemoryTable t;
    LlenarTabla(t, {{"N", utInteger}}, {{"5"}, {"12"}, {"7"}, {"120"}, {"8"}, {"1234"}});
    EXPECT_EQ(t.FindValor(0, 2, 5, "12", false), 3u);
    EXPECT_EQ(t.FindValor(0, 4, 5, "12", false), 5u);
    EXPECT_EQ(t.FindValor(0, 3, 3, "12", true), 3u);
    EXPECT_EQ(t.FindValor(0, 2, 0, "12", true), 1u);
    EXPECT_EQ(t.FindValor(0, 0, 5, "abc", false), TMemoryTable::NoEncontrado); // unreadable: no match
    EXPECT_EQ(t.FindValor(3, 0, 5, "12", false), TMemoryTable::NoEncontrado);
    EXPECT_EQ(t.FindValor(0, 0, 5, "9", false), TMemoryTable::NoEncontrado);

    // Wrapping: from 3 to the last row, the only match is at 1.
    TMemoryTable w;
    LlenarTabla(w, {{"S", utString}}, {{"x"}, {"Ana"}, {"y"}, {"z"}, {"w"}});
    EXPECT_EQ(w.FindValor(0, 3, 4, "An", false), 1u);
    EXPECT_EQ(w.FindValor(0, 0, 0, "w", true), 4u); // backwards wraps from the last visible row
    EXPECT_EQ(w.FindValor(0, 99, 0, "x", true), 0u);
    EXPECT_EQ(w.FindTexto(0, "An"), TMemoryTable::NoEncontrado); // a whole key compares whole texts
    EXPECT_EQ(w.FindTexto(0, "Ana"), 1u);
}

TEST(MemoryTableValores, AutomaticIntervals) {
    TMemoryTable t;
    LlenarTabla(t, {{"V", utDouble}, {"P", utInteger}}, {{"0", "2"}, {"5", "~"}, {"30", "4"}, {"~", "8"}});
    TDefCalculoIntervalos def = Definicion(0);
    t.GetSumaIntervalos(def, 0, 3);
    EXPECT_EQ(def.Paso, 10.0);
    EXPECT_EQ(Intervalos(def), (std::vector<TIntervalo>{
                                   {-Inf, 0, 0}, {0, 10, 2}, {10, 20, 0}, {20, 30, 0}, {30, Inf, 1}}));
    // Weighted by a value column; a weight cell without a value adds 0.
    def = Definicion(0, 1);
    t.GetSumaIntervalos(def, 0, 3);
    EXPECT_EQ(def.Intervalos[1].Valor, 2.0);
    EXPECT_EQ(def.Intervalos[4].Valor, 4.0);
    // Without recalculation the sums add to what the intervals hold.
    def.Recalcular = false;
    t.GetSumaIntervalos(def, 0, 3);
    EXPECT_EQ(def.Intervalos[4].Valor, 8.0);

    TMemoryTable d;
    LlenarTabla(d, {{"V", utDouble}}, {{"0.5"}, {"3.2"}, {"-1"}, {"~"}});
    TDefCalculoIntervalos di = Definicion(0);
    d.GetSumaIntervalos(di, 0, 1);
    EXPECT_EQ(Intervalos(di), (std::vector<TIntervalo>{
                                  {-Inf, 0.5, 0}, {0.5, 1.5, 1}, {1.5, 2.5, 0}, {2.5, 3.5, 1}, {3.5, Inf, 0}}));
    // A range without values: only the two outer intervals.
    d.GetSumaIntervalos(di, 3, 3);
    EXPECT_EQ(Intervalos(di), (std::vector<TIntervalo>{{-Inf, Inf, 0}, {Inf, Inf, 0}}));
    // Values outside every interval given by hand: below all to the first, above to the last.
    di.Recalcular = false;
    di.Intervalos = {{0, 1, 0}, {1, 2, 0}};
    d.GetSumaIntervalos(di, 0, 2);
    EXPECT_EQ(Intervalos(di), (std::vector<TIntervalo>{{0, 1, 2}, {1, 2, 1}})); // 0.5 and -1; 3.2

    TMemoryTable s;
    LlenarTabla(s, {{"S", utString}}, {{"1"}});
    TDefCalculoIntervalos ds = Definicion(0);
    s.GetSumaIntervalos(ds, 0, 0); // not numeric: untouched
    EXPECT_TRUE(ds.Intervalos.empty());
}

TEST(MemoryTableValores, RefusedIntervalDefinitions) {
    TMemoryTable t;
    LlenarTabla(t, {{"V", utDouble}}, {{"1"}});
    struct TCaso {
        double minimo, maximo, paso;
    };
    const TCaso casos[] = {
        {0, 10, 0},
        {0, 10, -1},
        {0, 10, std::numeric_limits<double>::quiet_NaN()},
        {0, 10, std::numeric_limits<double>::infinity()},
        {1e20, 2e20, 1}, // too small to move the cursor
        {0, 1e9, 1},     // a billion intervals
    };
    for (const auto& caso : casos) {
        TDefCalculoIntervalos def = Definicion(0);
        def.RangoAutomatico = false;
        def.Minimo = caso.minimo;
        def.Maximo = caso.maximo;
        def.Paso = caso.paso;
        def.Intervalos = {{1, 2, 3}};
        EXPECT_THROW(t.GetSumaIntervalos(def, 0, 0), Exception) << caso.paso;
        EXPECT_EQ(Intervalos(def), (std::vector<TIntervalo>{{1, 2, 3}}));
        EXPECT_EQ(def.Minimo, caso.minimo);
    }
    // A step of 0 is fine when there is nothing between the extremes.
    TDefCalculoIntervalos plano = Definicion(0);
    plano.RangoAutomatico = false;
    plano.Minimo = plano.Maximo = 5;
    plano.Paso = 0;
    EXPECT_NO_THROW(t.GetSumaIntervalos(plano, 0, 0));
    EXPECT_EQ(plano.Intervalos.size(), 2u);

    // No recalculation and no intervals: nothing to add to.
    TDefCalculoIntervalos vacia = Definicion(0);
    vacia.Recalcular = false;
    t.GetSumaIntervalos(vacia, 0, 0);
    EXPECT_TRUE(vacia.Intervalos.empty());
}
