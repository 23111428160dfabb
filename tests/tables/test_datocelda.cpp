/*
 * Checks how a table cell converts, prints, reads back, compares and totals its value, and how a
 * row holds such cells. The larger tests run from tables of cases: a source goes in through Set,
 * and the result is looked at through AsString, the tag or the operators. Whether a cell is null
 * depends on its tag and not on the value it still stores, and several tests rest on that.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <variant>

#include "Datetime.h"
#include "Datofila.h"
#include "Sysutils.h"
#include "Testsupport.h"

namespace {

using TFuente = std::variant<std::string, int, int64_t, double>;

// One row of the conversion table: a new cell of this type gets the source, and Set must return
// ok. Rows with ok false expect an empty text, because a refused source leaves the new cell null.
struct TCasoConversion {
    TEnumUserTypes tipo;
    TFuente fuente;
    bool ok;
    std::string texto; // AsString(10, 2) after the Set
};

std::string Describir(const TFuente& f) {
    return std::visit(
        [](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            // With a plain if this would not compile: each branch has to exist only for the type
            // it fits. The last one takes what is left, which is double.
            if constexpr (std::is_same_v<V, std::string>) return "texto '" + v + "'";
            else if constexpr (std::is_same_v<V, int>) return "int " + std::to_string(v);
            else if constexpr (std::is_same_v<V, int64_t>) return "int64 " + std::to_string(v);
            else return "double " + std::to_string(v);
        },
        f);
}

} // namespace

// Every type from each source kind: text, int, 64-bit integer and double.
TEST(Celda, ConversionTable) {
    FixedClock reloj(EncodeDate(2024, 6, 1));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Numbers too wide for the type keep their low bits: 70000 - 65536 = 4464 for a short,
    // 3000000000 - 4294967296 = -1294967296 for an integer. Text is stricter for integers, where
    // 5000000000 is refused. Numbers count days from 30/12/1899 in utFecha and utFechaHora, but
    // seconds in utTFecha and utDuracion, so 90000 is 1 d 1 h. The space that ends some duration
    // texts is part of what the cell writes.
    const TCasoConversion casos[] = {
        {utBoolean, std::string("no"), true, "No"},
        {utBoolean, std::string("sí"), true, "Sí"},
        {utBoolean, std::string("x"), true, "Sí"},
        {utBoolean, std::string(""), true, "No"},
        {utBoolean, 0, true, "No"},
        {utBoolean, int64_t(5), true, "Sí"},
        {utBoolean, 0.1, true, "Sí"},

        {utShort, std::string("70000"), true, "4464"}, // low 16 bits
        {utShort, std::string("abc"), false, ""},
        {utShort, 70000, true, "4464"},
        {utShort, int64_t(65537), true, "1"},
        {utShort, 2.9, true, "2"},
        {utShort, -2.9, true, "-2"},
        {utShort, 1e12, true, "4096"}, // 64-bit truncation, then the low bits
        {utShort, nan, true, "0"},

        {utInteger, std::string("12"), true, "12"},
        {utInteger, std::string("1.5"), false, ""},
        {utInteger, std::string("5000000000"), false, ""},
        {utInteger, int64_t(4294967298), true, "2"},
        {utInteger, 3e9, true, "-1294967296"},
        {utInteger, 1e30, true, "-1"}, // saturated to the largest 64-bit value, low 32 bits
        {utLong, -7, true, "-7"},
        {utColor, std::string("255"), true, "255"},

        {utDouble, std::string("1234.5"), true, "1234.50"},
        {utDouble, std::string("1,5"), false, ""},
        {utDouble, 3, true, "3.00"},
        {utDouble, int64_t(-4), true, "-4.00"},
        {utMoneda, 1234.5, true, "1,234.50 €"},
        {utMoneda, std::string("1,234.50 €"), true, "1,234.50 €"},
        {utMoneda, std::string("-1,234,567.00 €"), true, "-1,234,567.00 €"},
        {utMoneda, std::string("1234.5"), true, "1,234.50 €"},
        {utMoneda, std::string("12,34"), false, ""},
        {utMoneda, std::string("1,2345.00 €"), false, ""},

        {utFechaHora, std::string("15/06/2024 10:30"), true, "15/06/2024 10:30"},
        {utFechaHora, std::string("15/06/70"), true, "15/06/2070 00:00"}, // window of the format settings
        {utFechaHora, std::string("31/02/2024"), false, ""},
        {utFechaHora, 45000, true, "15/03/2023 00:00"},
        {utFechaHora, int64_t(0x100000000LL + 45000), true, "15/03/2023 00:00"},
        {utFechaHora, 45000.5, true, "15/03/2023 12:00"},
        {utFecha, std::string("15/06/1970"), true, "15/06/1970"},
        {utFecha, 0.0, true, ""}, // not after 30/12/1899
        {utFecha, std::string(""), true, ""},
        {utHora, std::string("10:30"), true, "10:30"},
        {utHora, 0.0, true, "00:00"},
        {utHora, std::string(""), false, ""},

        {utDuracion, std::string("90"), true, "1 min 30 sec"},
        {utDuracion, std::string("1 d 2 h 30 min "), true, "1 d 2 h 30 min "},
        {utDuracion, std::string("-1 h "), true, "-1 h "},
        {utDuracion, std::string("2 h 2 h"), false, ""},
        {utDuracion, std::string("1 semana"), false, ""},
        {utDuracion, 90000, true, "1 d 1 h "},
        {utDuracion, 59.9, true, "1 min "},

        {utReferencia, std::string("5000000000"), true, "5000000000"},
        {utReferencia, std::string("x"), false, ""},
        {utReferencia, -2.9, true, "-2"},
        {utNodoClasificacion, int64_t(1) << 40, true, "1099511627776"},

        {utTFecha, std::string("3600"), true, "30/12/1899 01:00"},
        {utTFecha, std::string("15/06/2070 10:30"), true, "15/06/2070 10:30"}, // seconds beyond 32 bits
        {utTFecha, std::string("mañana"), false, ""},
        {utTFecha, 86400.0 * 2 + 60, true, "01/01/1900 00:01"},

        {utString, std::string("abc"), true, "abc"},
        {utString, 5, true, "5"},
        {utString, int64_t(-9), true, "-9"},
        {utString, 2.5, true, "2.5000"},
        {utEnumerado, std::string("Rojo"), true, "Rojo"},
        {utListaIDs, std::string("1;2"), true, "1;2"},
    };
    for (const auto& caso : casos) {
        TCelda celda(caso.tipo);
        const bool ok = std::visit([&](const auto& v) { return celda.Set(v); }, caso.fuente);
        SCOPED_TRACE(GetUserTypesAsStr(caso.tipo) + " desde " + Describir(caso.fuente));
        EXPECT_EQ(ok, caso.ok);
        // Checked apart from the text because a cell with a value can print nothing: a date set
        // from 0.0 gives an empty text and still is not null.
        EXPECT_EQ(celda.TieneValor(), caso.ok);
        EXPECT_EQ(celda.GetTag(), caso.ok ? TCelda::TagValor : TCelda::TagNulo);
        EXPECT_EQ(celda.AsString(10, 2), caso.texto);
    }
}

// What a cell writes reads back as the same value: texts written to files and filters made from
// a cell's own text find that cell again.
TEST(Celda, OwnTextReadsBack) {
    FixedClock reloj(EncodeDate(2024, 6, 1));
    struct TCaso {
        TEnumUserTypes tipo;
        double valor;
    };
    // All the values enter as doubles; -9e15 is still exact as one, being below 2^53 in size. The
    // utTFecha case is 86400 * 36000 + 3600 = 3110403600 seconds, above the signed 32-bit limit of
    // 2147483647. The duration 93784 is 1 day, 2 hours, 3 minutes and 4 seconds, so it needs all
    // four units.
    const TCaso casos[] = {
        {utMoneda, 1234567.891},   {utMoneda, -0.5},
        {utMoneda, 25e12},         {utDouble, 12345678901.0},
        {utFechaHora, EncodeDate(1970, 6, 15) + 0.25}, // two-digit years would read as 2070
        {utFecha, EncodeDate(1950, 1, 2)},
        {utTFecha, 86400.0 * 36000 + 3600},           // after 1968: beyond 32-bit seconds
        {utDuracion, 93784},       {utDuracion, -3600},
        {utHora, 0.75},
        {utShort, -32768},         {utReferencia, -9e15},
    };
    for (const auto& caso : casos) {
        TCelda celda(caso.tipo);
        celda.Set(caso.valor);
        const std::string texto = celda.AsString(10, 2);
        SCOPED_TRACE(GetUserTypesAsStr(caso.tipo) + " " + texto);
        TCelda leida(caso.tipo);
        ASSERT_TRUE(leida.Set(texto));
        EXPECT_EQ(leida.AsString(10, 2), texto);
        EXPECT_TRUE(leida == celda);
    }
}

TEST(Celda, NewCellsAreNullWhateverTheirInitialValue) {
    for (int tipo = 0; tipo <= 24; ++tipo) {
        TCelda celda(static_cast<TEnumUserTypes>(tipo));
        EXPECT_EQ(celda.AsString(10, 2), "") << tipo;
        EXPECT_EQ(celda.AsDouble(), 0.0) << tipo;
        EXPECT_EQ(celda.GetImageIndex(), -1);
    }
    TCelda color(utColor);
    // A tag alone makes the cell non-null, without a Set, and uncovers the stored value. As a
    // signed 32-bit number 0x80000005 prints as -2147483643.
    color.SetTag(0); // holds its initial value, the window colour
    EXPECT_EQ(color.AsString(), std::to_string(int32_t(0x80000005u)));
}

TEST(Celda, TagsImagesAndCopies) {
    TCelda celda(utInteger);
    celda.Set(7);
    celda.SetImageIndex(3);
    // Clear marks the cell null but keeps the stored 7, which is how the tag set below can bring
    // it back.
    celda.Clear();
    EXPECT_EQ(celda.AsString(), "");
    celda.SetTag(12); // any tag above -32768 brings the value back
    EXPECT_EQ(celda.AsString(), "7");

    // A copy takes the value and the tag but not the image index, which starts at -1 as in a new
    // cell.
    TCelda copia(celda);
    EXPECT_EQ(copia.GetTag(), 12);
    EXPECT_EQ(copia.GetImageIndex(), -1);
    EXPECT_EQ(copia.AsString(), "7");

    TCelda texto(utString);
    texto.Set(std::string("hola"));
    TCelda copiaTexto(texto);
    texto.Set(std::string("adiós"));
    EXPECT_EQ(copiaTexto.GetTexto(), "hola");

    // This constructor takes type and tag from the model cell and the value from the text. It
    // throws EConvertError on text it cannot read, where Set returns false.
    TCelda desdeTexto(celda, "41");
    EXPECT_EQ(desdeTexto.GetTag(), 12); // the model's tag
    EXPECT_EQ(desdeTexto.AsString(), "41");
    EXPECT_THROW(TCelda(celda, "cuarenta"), EConvertError);

    TCelda mala(utInteger);
    mala.Set(5);
    EXPECT_FALSE(mala.Set(std::string("abc")));
    EXPECT_EQ(mala.AsString(), "5"); // unchanged
}

// The unit of AsDouble depends on the type: seconds for utTFecha, days for utFecha, 1 for a true
// boolean. A string cell accepts any of these texts in Set and throws only here, when the text is
// no number.
TEST(Celda, AsDouble) {
    TCelda texto(utString);
    texto.Set(std::string("2.5"));
    EXPECT_EQ(texto.AsDouble(), 2.5);
    texto.Set(std::string("dos"));
    EXPECT_THROW(texto.AsDouble(), EConvertError);

    TCelda fecha(utTFecha);
    fecha.Set(int64_t(90000));
    EXPECT_EQ(fecha.AsDouble(), 90000.0);
    TCelda dia(utFecha);
    dia.Set(45000);
    EXPECT_EQ(dia.AsDouble(), 45000.0);
    TCelda logico(utBoolean);
    logico.Set(std::string("Sí"));
    EXPECT_EQ(logico.AsDouble(), 1.0);
}

namespace {

TCelda Doble(double v) {
    TCelda c(utDouble);
    c.Set(v);
    return c;
}

} // namespace

TEST(Celda, Comparisons) {
    struct TCaso {
        double a, b;
        TComparacion esperado;
    };
    // Doubles compare with a relative tolerance: -5.0 and -5.0004 differ by 0.00008 of their size
    // and are equal, while 100.0 and 100.02 differ by 0.0002 and are not. Against zero there is no
    // slack, so even 1e-300 is greater.
    const TCaso casos[] = {
        {100.0, 100.005, cIgual}, // relative difference 0.00005
        {100.0, 100.02, cMenor},
        {100.02, 100.0, cMayor},
        {5.0, -5.0, cMayor},      // equal magnitudes, opposite signs
        {-5.0, 5.0, cMenor},
        {-5.0, -5.0004, cIgual},
        {0.0, -0.0, cIgual},
        {0.0, 1e-300, cMenor},
    };
    for (const auto& caso : casos) {
        const TCelda a = Doble(caso.a), b = Doble(caso.b);
        EXPECT_EQ(TCelda::Comparar(a, b), caso.esperado) << caso.a << " " << caso.b;
        EXPECT_EQ(a == b, caso.esperado == cIgual);
        EXPECT_EQ(a < b, caso.esperado == cMenor);
        EXPECT_EQ(a > b, caso.esperado == cMayor);
    }

    const TCelda nula(utDouble);
    EXPECT_TRUE(nula < Doble(-1e300)); // nulls come first
    EXPECT_TRUE(Doble(-1e300) > nula);
    EXPECT_TRUE(nula == TCelda(utDouble));

    // Enumerated cells have neither order nor equality: with the same text in both, all three
    // operators return false, so == cannot be used to look one up.
    TCelda e1(utEnumerado), e2(utEnumerado);
    e1.Set(std::string("Rojo"));
    e2.Set(std::string("Rojo"));
    EXPECT_FALSE(e1 == e2);
    EXPECT_FALSE(e1 < e2);
    EXPECT_FALSE(e1 > e2);

    TCelda mayus(utString), minus(utString);
    mayus.Set(std::string("B"));
    minus.Set(std::string("a"));
    EXPECT_TRUE(mayus < minus); // byte-wise, case-sensitive

    // One hour in about 4.1e9 seconds is a relative difference near 0.0000009, which the tolerance
    // for doubles would take as equal, so dates have to compare without it.
    TCelda f1(utTFecha), f2(utTFecha);
    f1.Set(std::string("01/01/2030 10:00"));
    f2.Set(std::string("01/01/2030 09:00"));
    EXPECT_TRUE(f1 > f2);
}

// The overloaded && is a prefix test and not a logical and, with the cell on the left and the
// probe on the right. 120 and 1234 begin with 12; 21 does not.
TEST(Celda, PrefixMatch) {
    TCelda probe(utInteger);
    probe.Set(12);
    for (int v : {12, 120, 1234}) {
        TCelda c(utInteger);
        c.Set(v);
        EXPECT_TRUE(c && probe) << v;
    }
    TCelda otra(utInteger);
    otra.Set(21);
    EXPECT_FALSE(otra && probe);
    EXPECT_TRUE(Doble(12.5) && Doble(12.0)); // numbers match on their whole part
}

// SetTotal keeps a sum beyond the range of the type, where Set would cut it: 90000 in a short
// would become 90000 - 65536 = 24464. Likewise 1.25 days print as 30:00 and do not wrap to 06:00.
TEST(Celda, TotalsKeepTheWholeSum) {
    TCelda corto(utShort);
    corto.SetTotal(90000);
    EXPECT_EQ(corto.AsString(), "90000");
    EXPECT_EQ(corto.AsDouble(), 90000.0);
    TCelda entero(utInteger);
    entero.SetTotal(3e9);
    EXPECT_EQ(entero.AsString(), "3000000000");
    TCelda hora(utHora);
    hora.SetTotal(1.25);
    EXPECT_EQ(hora.AsString(), "30:00");
    TCelda leida(utHora);
    ASSERT_TRUE(leida.Set(hora.AsString()));
    EXPECT_EQ(leida.AsDouble(), 1.25);
    TCelda doble(utDouble);
    doble.SetTotal(2.5);
    EXPECT_EQ(doble.AsString(), "2.50");
    corto.Set(3); // an ordinary value again
    EXPECT_FALSE(corto.EsTotal());
    EXPECT_EQ(corto.AsString(), "3");
}

TEST(Celda, RowsOfCells) {
    static_assert(sizeof(TCelda) <= 16, "a million rows of ten cells must stay well under 1 GB");
    TColumnas sinColumnas;
    std::unique_ptr<TFila> fila(TFila::Crear(sinColumnas)); // its cells grow a block of their own
    // The temporary cell dies at the end of the statement, so the row must hold a cell of its own
    // and not the pointer it was given.
    fila->AddCelda(std::make_unique<TCelda>(utDouble).get());
    fila->AddCelda(std::make_unique<TCelda>(utString).get());
    fila->GetCelda(0)->Set(12.5);
    fila->GetCelda(1)->Set(std::string("un texto largo"));
    fila->SetTipo(tfSuma);
    // Only the shape is copied: the same number and types of cells, all null, with the row type
    // back at tfDatos although the source is a tfSuma row.
    const std::unique_ptr<TFila> forma(TFila::CrearComo(*fila));
    EXPECT_EQ(forma->GetTipo(), tfDatos);
    ASSERT_EQ(forma->GetNumCeldas(), 2u);
    EXPECT_EQ(forma->GetCelda(0)->GetTipo(), utDouble);
    EXPECT_EQ(forma->GetCelda(1)->GetTipo(), utString);
    EXPECT_FALSE(forma->GetCelda(0)->TieneValor());
    EXPECT_EQ(forma->GetCelda(1)->AsString(), "");

    // The row now has cells 0 to 6. Moving cell 1 to place 6 shifts cells 2 to 6 down by one, so
    // the 7 ends in cell 5. Deleting 0 to 4, both ends included, leaves those last two as cells 0
    // and 1.
    for (int i = 0; i < 5; ++i) fila->AddCelda(std::make_unique<TCelda>(utInteger).get());
    fila->GetCelda(6)->Set(7);
    fila->MoverCelda(1, 6);
    EXPECT_EQ(fila->GetCelda(6)->AsString(), "un texto largo");
    EXPECT_EQ(fila->GetCelda(5)->AsString(), "7");
    fila->BorrarCeldas(0, 4);
    ASSERT_EQ(fila->GetNumCeldas(), 2u);
    EXPECT_EQ(fila->GetCelda(1)->AsString(), "un texto largo");
}
