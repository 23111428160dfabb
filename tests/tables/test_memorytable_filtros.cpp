#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Rutinastable.h"
#include "Sysutils.h"
#include "Tablafixture.h"

namespace {

// Rows r1.. with a zone (text) and an amount (integer).
void TablaZonas(TMemoryTable& t) {
    LlenarTabla(t, {{"Id", utString}, {"Zona", utString}, {"Importe", utInteger}},
                {{"r1", "A", "9"}, {"r2", "B", "10"}, {"r3", "C", "11"}, {"r4", "D", "~"}, {"r5", "~", "5"}});
}

Textos Visibles(const TMemoryTable& t) { return Columna(t, 0); }

int cursorOcupado = 0;
void MarcarCursor(bool ocupado) { cursorOcupado += ocupado ? 1 : -1; }

} // namespace

TEST(MemoryTableFiltros, AlternativesAndDifferentConjunctions) {
    TMemoryTable t;
    TablaZonas(t);
    ASSERT_TRUE(t.AddToFiltro("Zona", "A", rIgual, true));
    ASSERT_TRUE(t.AddToFiltro("Zona", "B", rIgual, false));
    t.iAplicarFiltro();
    EXPECT_EQ(Visibles(t), (Textos{"r1", "r2"}));
    EXPECT_EQ(Columna(t, 0, false), (Textos{"r1", "r2", "r3", "r4", "r5"})); // hidden rows follow in order
    // Once a column has "diferente", its result is the conjunction of those relations.
    t.AddToFiltro("Zona", "C", rDiferente, false);
    t.iAplicarFiltro();
    EXPECT_EQ(Visibles(t), (Textos{"r1", "r2", "r4", "r5"}));
    t.AddToFiltro("Zona", "D", rDiferente, false);
    t.iAplicarFiltro();
    EXPECT_EQ(Visibles(t), (Textos{"r1", "r2", "r5"}));

    // Columns are combined with "and".
    t.AddToFiltro("Importe", "10", rMenor, false);
    t.iAplicarFiltro();
    EXPECT_EQ(Visibles(t), (Textos{"r1", "r5"}));
}

TEST(MemoryTableFiltros, RelationsOnValues) {
    struct TCaso {
        const char* columna;
        const char* texto;
        TRelacion relacion;
        const char* superior;
        Textos visibles;
    };
    const TCaso casos[] = {
        {"Importe", "10", rMayor, "", {"r3"}},                 // 9 < 10 as numbers
        {"Zona", "B", rMayorIgual, "", {"r2", "r3", "r4"}},
        {"Importe", "10", rMenorIgual, "", {"r1", "r2", "r4", "r5"}}, // no value ranks below every value
        {"Importe", "9", rEntre, "10", {"r1", "r2"}},
        {"Zona", "", rContiene, "", {}},                       // an empty text never occurs
        {"Id", "r", rContiene, "", {"r1", "r2", "r3", "r4", "r5"}},
        {"Id", "R", rContiene, "", {}},                        // case-sensitive
        {"Importe", "1", rContiene, "", {"r2", "r3"}},
        {"Zona", "A", rUnico, "", {"r1", "r2", "r3", "r4", "r5"}}, // selects the unique filter
    };
    for (const auto& caso : casos) {
        TMemoryTable t;
        TablaZonas(t);
        TRelacionAtomica r;
        r.Relacion = caso.relacion;
        r.Superior = caso.superior;
        ASSERT_TRUE(t.AddToFiltro(caso.columna, caso.texto, r, true));
        t.iAplicarFiltro();
        EXPECT_EQ(Visibles(t), caso.visibles) << caso.columna << " " << GetRelacionAsString(caso.relacion) << " "
                                             << caso.texto;
    }

    // The same comparison as text: "9" > "10" byte-wise.
    TMemoryTable texto;
    LlenarTabla(texto, {{"Id", utString}, {"N", utString}}, {{"r1", "9"}, {"r2", "10"}});
    texto.AddToFiltro("N", "10", rMayor, true);
    texto.iAplicarFiltro();
    EXPECT_EQ(Columna(texto, 0), (Textos{"r1"}));
}

// A cell without a value is no match for a value, and an empty text stands for "no value".
TEST(MemoryTableFiltros, CellsWithoutValue) {
    TMemoryTable t;
    TablaZonas(t);
    t.AddToFiltro("Zona", "A", rIgual, true);
    t.iAplicarFiltro();
    EXPECT_EQ(Visibles(t), (Textos{"r1"}));
    t.AddToFiltro("Zona", "A", rDiferente, true);
    t.iAplicarFiltro();
    EXPECT_EQ(Visibles(t), (Textos{"r2", "r3", "r4", "r5"}));

    // The value list's empty entry on a number column: no conversion error.
    t.AddToFiltro("Importe", "", rIgual, true);
    ASSERT_NO_THROW(t.iAplicarFiltro());
    EXPECT_EQ(Visibles(t), (Textos{"r4"}));
    t.AddToFiltro("Importe", "", rDiferente, true);
    t.iAplicarFiltro();
    EXPECT_EQ(Visibles(t), (Textos{"r2", "r3", "r5", "r1"}));

    // Rows that show an empty text, with a value or without.
    TMemoryTable d;
    LlenarTabla(d, {{"Id", utString}, {"Dur", utDuracion}}, {{"r1", "0"}, {"r2", "~"}, {"r3", "60"}});
    d.AddToFiltro("Dur", "", rIgual, true);
    d.iAplicarFiltro();
    EXPECT_EQ(Columna(d, 0), (Textos{"r1", "r2"}));
}

TEST(MemoryTableFiltros, TagRelations) {
    TMemoryTable t;
    LlenarTabla(t, {{"Id", utString}, {"Dia", utFecha}}, {{"r1", "01/01/2024"}, {"r2", "02/01/2024"}, {"r3", "~"}});
    t.SetTag(0, 1, 5);
    t.SetTag(1, 1, 8);
    TRelacionAtomica tag;
    tag.Base = 1;
    tag.Relacion = rEntre;
    tag.Superior = "6";
    t.AddToFiltro("Dia", "5", tag, true); // "5" is no date: read as an integer only
    t.iAplicarFiltro();
    EXPECT_EQ(Columna(t, 0), (Textos{"r1"}));
    tag.Relacion = rMenor;
    t.AddToFiltro("Dia", "0", tag, true);
    t.iAplicarFiltro();
    EXPECT_EQ(Columna(t, 0), (Textos{"r3"})); // the null tag -32768
    tag.Relacion = rContiene;
    t.AddToFiltro("Dia", "5", tag, true);
    t.iAplicarFiltro();
    EXPECT_EQ(Columna(t, 0), Textos{}); // no result on the only relation: every cell fails
    tag.Relacion = rIgual;
    t.AddToFiltro("Dia", "cinco", tag, true);
    EXPECT_THROW(t.iAplicarFiltro(), EConvertError);
}

TEST(MemoryTableFiltros, UnreadableTextLeavesTheTableAsItWas) {
    TMemoryTable t;
    TablaZonas(t);
    t.AddOrden({"Importe"});
    t.AddToFiltro("Zona", "D", rDiferente, true);
    t.iAplicarFiltro();
    ASSERT_TRUE(t.iActivaSumasIntermedias());
    const unsigned visibles = t.GetNumFilasVisibles(), filas = t.GetNumFilas();
    const Textos antes = Columna(t, 0, false);

    cursorOcupado = 0;
    SetBusyCursorHook(MarcarCursor);
    t.AddToFiltro("Importe", "diez", rMenor, false);
    try {
        t.iAplicarFiltro();
        ADD_FAILURE() << "se esperaba un error de conversión";
    } catch (const EConvertError& e) {
        EXPECT_NE(std::string(e.what()).find("Importe"), std::string::npos);
    }
    SetBusyCursorHook(nullptr);
    EXPECT_EQ(cursorOcupado, 0);
    EXPECT_EQ(t.GetNumFilasVisibles(), visibles);
    EXPECT_EQ(t.GetNumFilas(), filas);
    EXPECT_EQ(Columna(t, 0, false), antes);
    EXPECT_TRUE(t.GetSumasActivadas());
}

// Keys of the unique filter are compared column by column: (ab, c) and (a, bc) are two rows.
TEST(MemoryTableFiltros, UniqueFilter) {
    TMemoryTable t;
    LlenarTabla(t, {{"Id", utString}, {"X", utString}, {"Y", utString}},
                {{"r1", "ab", "c"}, {"r2", "a", "bc"}, {"r3", "ab", "c"}, {"r4", "a", "bc"}, {"r5", "z", "~"}});
    TRelacionAtomica unico;
    unico.Relacion = rUnico;
    t.AddToFiltro("X", "", unico, true);
    t.AddToFiltro("Y", "zz", rIgual, false); // applied as unique: the relations are not looked at
    TFiltrosAplicados historia;
    int actual;
    t.GetFiltros(historia, actual);
    historia[actual].Filtros["Zborrada"]; // a column the table does not have: left out of the key
    t.SetFiltros(historia, actual);
    t.iAplicarFiltro();
    EXPECT_EQ(Columna(t, 0), (Textos{"r1", "r2", "r5"}));
    EXPECT_EQ(Columna(t, 0, false), (Textos{"r1", "r2", "r5", "r3", "r4"}));

    TMemoryTable vacia;
    LlenarTabla(vacia, {{"X", utString}}, {});
    vacia.AddToFiltro("X", "", unico, true);
    vacia.iAplicarFiltro();
    EXPECT_EQ(vacia.GetNumFilasVisibles(), 0u);
}

TEST(MemoryTableFiltros, ColumnsWithoutRelationsOrMissing) {
    TMemoryTable t;
    TablaZonas(t);
    // First column (by name) without relations: the relation filter; it passes every row.
    TFiltrosAplicados historia = {TFiltroAplicado("F", {{"Id", {}}, {"Zona", {{"B", TRelacionAtomica()}}}})};
    t.SetFiltros(historia, 0);
    t.iAplicarFiltro();
    EXPECT_EQ(Visibles(t), (Textos{"r2"}));
    // A column the table does not have passes every row.
    historia = {TFiltroAplicado("F", {{"Borrada", {{"x", TRelacionAtomica()}}}, {"Zona", {{"C", TRelacionAtomica()}}}})};
    t.SetFiltros(historia, 0);
    t.iAplicarFiltro();
    EXPECT_EQ(Visibles(t), (Textos{"r3"}));
    // A filter without columns shows every row and sorts them again.
    t.AddOrden({"Id"});
    t.SetDescendente(true);
    t.SetFiltros({TFiltroAplicado()}, 0);
    t.iAplicarFiltro();
    EXPECT_EQ(Visibles(t), (Textos{"r5", "r4", "r3", "r2", "r1"}));
    // An index beyond the history stands for the last filter.
    t.SetFiltros(historia, 9);
    t.iAplicarFiltro();
    EXPECT_TRUE(t.GetFiltrada("Zona"));
    EXPECT_EQ(Visibles(t), (Textos{"r3"}));
    t.DesactivarFiltros();
    EXPECT_FALSE(t.GetFiltrada());
    EXPECT_EQ(t.GetNumFilasVisibles(), 5u);
    EXPECT_EQ(t.GetDato(0, 0), "r3"); // rows keep their order until the next sort
}

TEST(MemoryTableFiltros, WorkingCopiesAndHistory) {
    TMemoryTable t;
    TablaZonas(t);
    int actual = 0;
    EXPECT_EQ(t.GetListaFiltros(actual), "");
    EXPECT_EQ(actual, -1);
    EXPECT_FALSE(t.AddToFiltro("Nada", "A", rIgual, true)); // nothing is left behind
    EXPECT_FALSE(t.AddToFiltro("Nada", "A", TRelacionAtomica(), true));
    EXPECT_TRUE(t.GetHistoriaFiltros().empty());
    EXPECT_FALSE(t.DeleteFiltro("Zona"));

    t.AddToFiltro("Zona", "A", rIgual, true);
    t.SetFiltros({TFiltroAplicado("Ventas", t.GetHistoriaFiltros()[0].Filtros)}, 0);
    t.AddToFiltro("Zona", "B", rIgual, false);
    EXPECT_EQ(t.GetListaFiltros(actual), "Ventas\n*Ventas\n");
    EXPECT_EQ(actual, 1);
    EXPECT_EQ(t.GetHistoriaFiltros()[0].Filtros.at("Zona").size(), 1u); // the named filter is unchanged
    t.AddToFiltro("Zona", "C", rIgual, false);                           // the copy changes in place
    EXPECT_EQ(t.GetHistoriaFiltros().size(), 2u);
    EXPECT_EQ(t.GetHistoriaFiltros()[1].Filtros.at("Zona").size(), 3u);
    // Same comparison text: the relation is replaced.
    t.AddToFiltro("Zona", "C", rMenor, false);
    EXPECT_EQ(t.GetHistoriaFiltros()[1].Filtros.at("Zona").at("C").Relacion, rMenor);
    EXPECT_FALSE(t.AddToFiltro("Nada", "x", rIgual, false));
    EXPECT_EQ(t.GetHistoriaFiltros().size(), 2u);

    t.iEliminarFiltros("");
    EXPECT_EQ(t.GetHistoriaFiltros().size(), 2u);
    t.iEliminarFiltros("*");
    EXPECT_EQ(t.GetListaFiltros(actual), "Ventas\n");
    EXPECT_EQ(actual, 0);

    EXPECT_TRUE(t.DeleteFiltro("Zona"));
    EXPECT_TRUE(t.DeleteFiltro("Importe")); // no entry: still true
    EXPECT_FALSE(t.DeleteFiltro("Nada"));
    EXPECT_EQ(t.GetHistoriaFiltros()[0].Nombre, "Ventas");
    EXPECT_TRUE(t.GetHistoriaFiltros()[0].Filtros.empty());

    t.AddToFiltro("Zona", "A", rIgual, true);
    t.DesactivarFiltros();
    t.iEliminarFiltros("Zona"); // no current filter: the last one left becomes current
    EXPECT_EQ(t.GetIndiceFiltro(), 0);
    t.EliminarFiltros();
    EXPECT_TRUE(t.GetHistoriaFiltros().empty());
    EXPECT_EQ(t.GetIndiceFiltro(), -1);
}

TEST(MemoryTableFiltros, CellEvaluationAlone) {
    TRelacionesAtomicas relaciones;
    TCelda celda(utDouble);
    celda.Set(5.0);
    EXPECT_TRUE(TMemoryTable().iCumpleFiltros(relaciones, &celda)); // no relations: passes
    TRelacionAtomica r;
    r.Relacion = rIgual;
    relaciones["-5"] = r;
    EXPECT_FALSE(TMemoryTable().iCumpleFiltros(relaciones, &celda)); // opposite signs never equal
    relaciones["5.0004"] = r;
    EXPECT_TRUE(TMemoryTable().iCumpleFiltros(relaciones, &celda));
    r.Base = 3;
    relaciones.clear();
    relaciones["5"] = r;
    EXPECT_FALSE(TMemoryTable().iCumpleFiltros(relaciones, &celda)); // no result: fails
}

// Every value relation gives what the cells' own comparisons say, for each kind of value, cells
// without a value (of two tags), nearly equal doubles, short and long texts, texts that never
// compare, and sum totals.
TEST(MemoryTableFiltros, ValueRelationsFollowTheCellComparisons) {
    struct TTipoCaso {
        TEnumUserTypes tipo;
        std::vector<std::string> valores;   // comparison texts and cell values
    };
    const TTipoCaso tipos[] = {
        {utInteger, {"-7", "0", "5", "2147483647"}},
        {utShort, {"-3", "0", "12"}},
        {utReferencia, {"-9000000000", "1", "9000000000"}},
        {utDouble, {"-5", "5", "5.0004", "10.25"}},
        {utMoneda, {"0", "1,234.50 €", "1234.5"}},
        {utFechaHora, {"01/01/2020 10:00", "02/01/2020 00:00"}},
        {utString, {"", "A", "AB", "un texto largo", "un texto más largo"}},
        {utStringMemo, {"A", "B"}},   // never equal, less or greater
    };
    const TRelacion relaciones[] = {rIgual, rDiferente, rMenor, rMenorIgual, rMayor, rMayorIgual, rEntre};
    for (const TTipoCaso& caso : tipos) {
        std::vector<std::unique_ptr<TCelda>> celdas;
        for (const std::string& v : caso.valores) {
            celdas.push_back(std::make_unique<TCelda>(caso.tipo));
            ASSERT_TRUE(celdas.back()->Set(v)) << v;
        }
        celdas.push_back(std::make_unique<TCelda>(caso.tipo));   // no value
        celdas.push_back(std::make_unique<TCelda>(caso.tipo));
        celdas.back()->SetTag(TCelda::TagNulo - 5);
        celdas.push_back(std::make_unique<TCelda>(caso.tipo));
        celdas.back()->SetTotal(5);
        for (const std::string& texto : caso.valores) {
            if (texto.empty()) continue;   // an empty text is "no value", decided by the text
            TCelda inferior(caso.tipo);
            inferior.Set(texto);
            for (const std::string& arriba : caso.valores) {
                TCelda superior(caso.tipo);
                if (!arriba.empty()) superior.Set(arriba);
                for (const TRelacion relacion : relaciones) {
                    TRelacionAtomica r;
                    r.Relacion = relacion;
                    r.Superior = arriba;
                    const TRelacionesAtomicas filtro{{texto, r}};
                    for (const auto& celda : celdas) {
                        const TCelda& c = *celda;
                        bool esperado = false;
                        switch (relacion) {
                        case rIgual: esperado = c == inferior; break;
                        case rDiferente: esperado = !(c == inferior); break;
                        case rMenor: esperado = c < inferior; break;
                        case rMenorIgual: esperado = !(c > inferior); break;
                        case rMayor: esperado = c > inferior; break;
                        case rMayorIgual: esperado = !(c < inferior); break;
                        default: esperado = !(c < inferior) && !(c > superior); break;
                        }
                        EXPECT_EQ(TMemoryTable().iCumpleFiltros(filtro, &c), esperado)
                            << GetUserTypesAsStr(caso.tipo) << " '" << c.AsString() << "' (tag " << c.GetTag() << ") "
                            << GetRelacionAsString(relacion) << " " << texto << " / " << arriba;
                    }
                }
            }
        }
    }
}
