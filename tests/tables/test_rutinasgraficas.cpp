#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Rutinasgraficas.h"
#include "Tablafixture.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace test_rutinasgraficas {

namespace {
using Filas = TFilasIntervalo;
std::vector<int> Lados(const TRect& r) {
    return {r.Left, r.Top, r.Right, r.Bottom};
}
TDateTime F(int d, int m, int y) {
    return EncodeDate(y, m, d);
}
} // namespace

// --- Discretisation -------------------------------------------------------------------------

TEST(Discretizacion, KindOfEachColumnType) {
    EXPECT_EQ(TipoIntervalos(utFechaHora, true), tiFechas);
    EXPECT_EQ(TipoIntervalos(utInteger, true), tiNumerico);
    EXPECT_EQ(TipoIntervalos(utHora, true), tiNumerico);
    EXPECT_EQ(TipoIntervalos(utString, false), tiNinguno);
}

TEST(Discretizacion, NumericRowsAndTheirReadingBack) {
    const Filas filas = IntervalosNumericos(0, 100, 10, 2);
    ASSERT_EQ(filas.size(), 12u);
    EXPECT_EQ(filas[0], (TFilaIntervalo{"-infinito", "0.00"}));
    EXPECT_EQ(filas[1], (TFilaIntervalo{"0.00", "10.00"}));
    EXPECT_EQ(filas[10], (TFilaIntervalo{"90.00", "100.00"}));
    EXPECT_EQ(filas[11], (TFilaIntervalo{"100.00", "+infinito"}));
    const TIntervalosCalculados iv = LeerIntervalos(filas, tiNumerico);
    ASSERT_EQ(iv.size(), 12u);
    EXPECT_EQ(iv.front().Inferior, -999999999999.0);
    EXPECT_EQ(iv.front().Superior, 0);
    EXPECT_EQ(iv[5].Inferior, 40);
    EXPECT_EQ(iv[5].Superior, 50);
    EXPECT_EQ(iv.back().Inferior, 100);
    EXPECT_EQ(iv.back().Superior, 999999999999.0);

    // Precision 0: the intervals follow the shown texts.
    const Filas enteros = IntervalosNumericos(0, 10, 3, 0);
    EXPECT_EQ(enteros[1], (TFilaIntervalo{"0", "3"}));
    EXPECT_EQ(enteros[2], (TFilaIntervalo{"3", "7"}));
    EXPECT_EQ(LeerIntervalos(enteros, tiNumerico)[2].Superior, 7);

    // Equal extremes: n intervals of width 0 between the open ones.
    const Filas iguales = IntervalosNumericos(5, 5, 3, 1);
    ASSERT_EQ(iguales.size(), 5u);
    EXPECT_EQ(iguales[2], (TFilaIntervalo{"5.0", "5.0"}));
    EXPECT_TRUE(LeerIntervalos(iguales, tiNinguno).empty());
}

TEST(Discretizacion, DateRowsByDaysWeeksAndMonths) {
    const Filas dias = IntervalosFechas(F(5, 3, 2006), F(10, 3, 2006), agDias);
    ASSERT_EQ(dias.size(), 7u);
    EXPECT_EQ(dias[0], (TFilaIntervalo{"01/01/1990", "05/03/2006"}));
    EXPECT_EQ(dias[1], (TFilaIntervalo{"05/03/2006", "06/03/2006"}));
    EXPECT_EQ(dias[5], (TFilaIntervalo{"09/03/2006", "10/03/2006"}));
    EXPECT_EQ(dias[6], (TFilaIntervalo{"10/03/2006", "31/12/2100"}));
    const TIntervalosCalculados iv = LeerIntervalos(dias, tiFechas);
    ASSERT_EQ(iv.size(), 7u);
    EXPECT_EQ(iv[1].Inferior, F(5, 3, 2006).Val());
    EXPECT_EQ(iv[6].Superior, F(31, 12, 2100).Val());

    EXPECT_EQ(InicioAlineado(F(12, 3, 2006), agSemanas).Val(), F(6, 3, 2006).Val()); // a Sunday
    EXPECT_EQ(InicioAlineado(F(6, 3, 2006), agSemanas).Val(), F(6, 3, 2006).Val()); // a Monday stays
    EXPECT_EQ(InicioAlineado(F(15, 3, 2006), agMeses).Val(), F(1, 2, 2006).Val());

    // The last step passing the end adds no row up to 31/12/2100.
    const Filas semanas = IntervalosFechas(F(12, 3, 2006), F(15, 3, 2006), agSemanas);
    ASSERT_EQ(semanas.size(), 3u);
    EXPECT_EQ(semanas[1], (TFilaIntervalo{"06/03/2006", "13/03/2006"}));
    EXPECT_EQ(semanas[2], (TFilaIntervalo{"13/03/2006", "20/03/2006"}));
    const Filas meses = IntervalosFechas(F(15, 3, 2006), F(1, 4, 2006), agMeses);
    ASSERT_EQ(meses.size(), 4u);
    EXPECT_EQ(meses[3], (TFilaIntervalo{"01/04/2006", "31/12/2100"}));
    // Dates the calendar cannot hold give the first row only.
    EXPECT_EQ(IntervalosFechas(F(1, 1, 2000), TDateTime(1e300), agDias).size(), 1u);
}

// Over the whole range the rows run in order, each one on from the last: months from January
// 1990 start in December 1989, with no open row below them turned round.
TEST(Discretizacion, DateRowsOverACenturyRunInOrder) {
    for (const TAgrupacionFechas agrupacion : {agDias, agSemanas, agMeses}) {
        const Filas filas = IntervalosFechas(F(1, 1, 1990), F(31, 12, 2100), agrupacion);
        ASSERT_FALSE(filas.empty());
        const TIntervalosCalculados iv = LeerIntervalos(filas, tiFechas);
        for (size_t i = 0; i < iv.size(); ++i) {
            EXPECT_LE(iv[i].Inferior, iv[i].Superior) << i << ": " << filas[i].Desde << " - " << filas[i].Hasta;
            if (i > 0) {
                EXPECT_EQ(iv[i - 1].Superior, iv[i].Inferior) << i;
            }
        }
        EXPECT_GE(iv.back().Superior, F(31, 12, 2100).Val());
    }
    const Filas meses = IntervalosFechas(F(1, 1, 1990), F(31, 12, 2100), agMeses);
    EXPECT_EQ(meses.front(), (TFilaIntervalo{"01/12/1989", "01/01/1990"}));
    EXPECT_EQ(meses.back(), (TFilaIntervalo{"01/12/2100", "01/01/2101"}));
    // An end past 2100 reached exactly keeps no open row above it either.
    const Filas tarde = IntervalosFechas(F(1, 1, 2101), F(3, 1, 2101), agDias);
    EXPECT_EQ(tarde.back(), (TFilaIntervalo{"02/01/2101", "03/01/2101"}));
}

// Labels of 14-pixel text stand 26 pixels apart at least, 60 at the most, the first point always
// labelled.
TEST(Discretizacion, AxisLabelsStandUprightSideBySide) {
    EXPECT_EQ(PasoEtiquetas(1333, 530, 14), 67u); // 20 labels
    EXPECT_EQ(PasoEtiquetas(1333, 5300, 14), 23u); // no more than 60
    EXPECT_EQ(PasoEtiquetas(10, 530, 14), 1u);
    EXPECT_EQ(PasoEtiquetas(0, 530, 14), 1u);
    EXPECT_EQ(PasoEtiquetas(50, 0, 14), 50u); // a plot not laid out yet: the first label alone
}

// The rows are counted without building them, as many as the building gives; above the limit
// the grouping is refused with the count, before anything is built.
TEST(Discretizacion, DateRowsAreCountedAndTooManyRefusedBeforeBuilding) {
    struct TCaso {
        TDateTime inicio, fin;
        TAgrupacionFechas agrupacion;
    };
    const TCaso casos[] = {
        {F(5, 3, 2006), F(10, 3, 2006), agDias},     {F(12, 3, 2006), F(15, 3, 2006), agSemanas},
        {F(15, 3, 2006), F(1, 4, 2006), agMeses},    {F(31, 1, 2006), F(1, 1, 2007), agMeses},
        {F(1, 1, 2000), F(1, 1, 2000), agDias},      {F(3, 1, 2000), F(1, 1, 2000), agSemanas},
        {TDateTime(F(5, 3, 2006).Val() + 0.25), F(9, 3, 2006), agDias},
        {F(1, 1, 1990), F(31, 12, 2003), agDias},    {F(1, 1, 2000), TDateTime(1e300), agDias},
        {F(1, 1, 1990), F(31, 12, 2100), agMeses},   {F(1, 1, 2101), F(3, 1, 2101), agDias},
        {F(1, 1, 1990), TDateTime(1e300), agMeses},
    };
    for (const TCaso& c : casos)
        EXPECT_EQ(ContarIntervalosFechas(c.inicio, c.fin, c.agrupacion),
                  IntervalosFechas(c.inicio, c.fin, c.agrupacion).size())
            << DateToStr(c.inicio) << " " << DateToStr(c.fin) << " " << int(c.agrupacion);

    // Days over 1990 to 9999: about 2.9 million rows, counted at once and refused.
    const size_t dias = ContarIntervalosFechas(F(1, 1, 1990), F(31, 12, 9999), agDias);
    // The first row and one a day; an end past 31/12/2100 has no open row after it.
    EXPECT_EQ(dias, 1 + size_t(F(31, 12, 9999).Val() - F(1, 1, 1990).Val()));
    EXPECT_EQ(RechazoIntervalosFechas(dias), "Salen " + std::to_string(dias) +
                                                 " intervalos y el máximo es 5000. Elija una agrupación más "
                                                 "amplia o un intervalo de fechas más corto.");
    EXPECT_EQ(RechazoIntervalosFechas(MaxIntervalosFechas), "");
    EXPECT_NE(RechazoIntervalosFechas(MaxIntervalosFechas + 1), "");
}

TEST(Discretizacion, MeasuredLimitsAndLimitChecks) {
    struct TCaso {
        bool medido;
        double min, max, esperadoMin, esperadoMax;
    };
    const TCaso casos[] = {
        {true, 2, 9, 2, 9},
        {true, 999999999999.0, -999999999999.0, 0, 0}, // a range without values
        {false, 3, 4, 0, 0},                           // no rows: nothing was measured
        {true, std::numeric_limits<double>::quiet_NaN(), 4, 0, 0},
    };
    for (const TCaso& c : casos) {
        double a = c.min, b = c.max;
        LimitesMedidos(c.medido, a, b);
        EXPECT_EQ(a, c.esperadoMin);
        EXPECT_EQ(b, c.esperadoMax);
    }

    double a, b;
    LeerLimites("1.5", "4", tiNumerico, a, b);
    EXPECT_EQ(a, 1.5);
    EXPECT_EQ(b, 4);
    LeerLimites("abc", "4", tiNumerico, a, b); // either unreadable: both 0
    EXPECT_EQ(b, 0);
    LeerLimites("01/02/2006", "31/12/2006", tiFechas, a, b);
    EXPECT_EQ(a, F(1, 2, 2006).Val());
    LeerLimites("01/02/2006", "31/02/2006", tiFechas, a, b);
    EXPECT_EQ(a, 0);

    EXPECT_EQ(RechazoMinimo(11, 20, 10), "El nuevo valor mínimo no debe ser mayor que el máximo");
    EXPECT_EQ(RechazoMinimo(5, 4, 10), "El nuevo valor mínimo no debe ser mayor que el máximo");
    EXPECT_EQ(RechazoMinimo(5, 8, 10), "");
    EXPECT_EQ(RechazoMaximo(0, -1, 0), "El nuevo valor máximo no debe ser mayor que el mínimo");
    EXPECT_EQ(RechazoMaximo(5, 4, 0), "El nuevo valor máximo no debe ser mayor que el mínimo");
    EXPECT_EQ(RechazoMaximo(0, 4, 0), "");
}

// --- Chart data ------------------------------------------------------------------------------

TEST(GraficaDatos, PointsKeyedByNumbersOrTexts) {
    TSerieGrafica s;
    s.Color = 0x00FF00;
    s.AddPoint("12.5", 3);
    s.AddPoint("Norte", 4);
    s.AddPoint("<->", 5);
    ASSERT_EQ(s.Puntos.size(), 3u);
    EXPECT_EQ(s.Puntos[0].X, 12.5);
    EXPECT_EQ(s.Puntos[0].Etiqueta, "");
    EXPECT_EQ(s.Puntos[1].X, 1);
    EXPECT_EQ(s.Puntos[1].Etiqueta, "Norte");
    EXPECT_EQ(s.Puntos[2].Color, 0x00FF00u);

    s.TituloEjeX = "Zona";
    s.Titulo = "Horas";
    const auto tabla = TablaValores(s);
    ASSERT_EQ(tabla.size(), 4u); // 3 points, 4 rows
    EXPECT_EQ(tabla[0], (std::pair<std::string, std::string>{"Zona", "Horas"}));
    EXPECT_EQ(tabla[1], (std::pair<std::string, std::string>{"12.5", "3.00"}));
    EXPECT_EQ(tabla[2].first, "Norte");
}

// A series of dates shows its values as dates, with the time when a value has one, in its value
// table and wherever it writes an X value; a series of numbers keeps its numbers.
TEST(GraficaDatos, DatesInTheValueTableShowAsDates) {
    const double dia = F(15, 12, 2026).Val();
    struct Caso {
        double Valor;
        const char* Texto;
    };
    for (const Caso& c : {Caso{dia, "15/12/2026"}, Caso{dia + 0.75, "15/12/2026 18:00"},
                          Caso{dia + 0.75 - 1e-9, "15/12/2026 18:00"}, // a fraction short of the minute
                          Caso{dia + 1 - 1e-9, "16/12/2026"}, Caso{0.3125, "07:30"},
                          // seconds dropped, as the lists show them: never the next minute or day
                          Caso{dia + (21 * 60 + 57) / 1440.0 + 36 / 86400.0, "15/12/2026 21:57"},
                          Caso{dia + 1 - 30 / 86400.0, "15/12/2026 23:59"}}) {
        TSerieGrafica fechas;
        fechas.FechaX = fechas.FechaY = true;
        EXPECT_EQ(fechas.YValueToText(c.Valor), c.Texto) << c.Valor;
        EXPECT_EQ(fechas.XValueToText(c.Valor), c.Texto) << c.Valor;
    }

    TSerieGrafica entregas;
    entregas.FechaY = true;
    entregas.TituloEjeX = "Zona";
    entregas.Titulo = "Entrega";
    entregas.AddPoint("Norte", dia + 0.75);
    entregas.AddPoint("Sur", dia);
    using Fila = std::pair<std::string, std::string>;
    EXPECT_EQ(TablaValores(entregas),
              (std::vector<Fila>{{"Zona", "Entrega"}, {"Norte", "15/12/2026 18:00"}, {"Sur", "15/12/2026"}}));
    TSerieGrafica horas;
    horas.AddPoint("Norte", dia + 0.75);
    EXPECT_EQ(TablaValores(horas)[1].second, "46371.75"); // not a series of dates
}

// A line is drawn in the order of its X values: keys that read as numbers (or, in a series of
// dates, as dates) are placed by value, not by their text.
TEST(GraficaDatos, LinePointsInXOrder) {
    TSerieGrafica numeros;
    for (const char* clave : {"1", "10", "11", "2", "3"}) numeros.AddPoint(clave, 1); // the keys' text order
    numeros.OrdenarPorX();
    std::vector<double> xs;
    for (const TPuntoSerie& p : numeros.Puntos) xs.push_back(p.X);
    EXPECT_EQ(xs, (std::vector<double>{1, 2, 3, 10, 11}));

    TSerieGrafica fechas;
    fechas.FechaX = true;
    fechas.AddPoint("02/01/2006", 1);
    fechas.AddPoint("15/12/2005 08:30", 2);
    fechas.OrdenarPorX();
    ASSERT_EQ(fechas.Puntos.size(), 2u);
    EXPECT_EQ(fechas.Puntos[0].Etiqueta, "15/12/2005 08:30");
    EXPECT_DOUBLE_EQ(fechas.Puntos[0].X, F(15, 12, 2005).Val() + 8.5 / 24);
    EXPECT_EQ(fechas.Puntos[1].X, F(2, 1, 2006).Val());
    // A text that is not a date in a series of dates stays a labelled point.
    fechas.AddPoint("<->", 3);
    EXPECT_EQ(fechas.Puntos[2].X, 2);
}

// Axis marks: round numbers, or dates (days, weeks from a Monday, months, hours) for dates.
TEST(GraficaDatos, AxisMarks) {
    using M = std::vector<std::pair<double, std::string>>;
    EXPECT_EQ(MarcasEje(0, 10, false, 5), (M{{0, "0"}, {2, "2"}, {4, "4"}, {6, "6"}, {8, "8"}, {10, "10"}}));
    EXPECT_EQ(MarcasEje(-0.3, 0.3, false, 3), (M{{-0.2, "-0.2"}, {0, "0"}, {0.2, "0.2"}}));
    EXPECT_TRUE(MarcasEje(5, 5, false).empty());
    EXPECT_TRUE(MarcasEje(0, std::nan(""), true).empty());

    const M dias = MarcasEje(F(1, 3, 2006).Val() - 0.5, F(6, 3, 2006).Val(), true, 8);
    ASSERT_FALSE(dias.empty());
    EXPECT_EQ(dias.front(), (std::pair<double, std::string>{F(1, 3, 2006).Val(), "01/03/2006"}));
    EXPECT_EQ(dias.back().second, "06/03/2006");
    const M semanas = MarcasEje(F(1, 3, 2006).Val(), F(30, 4, 2006).Val(), true, 8);
    EXPECT_EQ(semanas.front().second, "06/03/2006"); // a Monday
    EXPECT_EQ(semanas[1].second, "20/03/2006");
    const M meses = MarcasEje(F(15, 1, 2006).Val(), F(20, 12, 2006).Val(), true, 12);
    EXPECT_EQ(meses.front().second, "01/02/2006");
    EXPECT_EQ(meses[1].second, "01/03/2006");
    const M anos = MarcasEje(F(1, 1, 1990).Val(), F(31, 12, 2100).Val(), true, 8);
    EXPECT_EQ(anos.front().second, "01/01/2000"); // every 20 years
    for (const auto& [v, texto] : anos) EXPECT_EQ(texto.substr(0, 6), "01/01/") << texto;
    EXPECT_EQ(MarcasEje(0.25, 0.5, true, 2), (M{{0.25, "06:00"}, {0.375, "09:00"}, {0.5, "12:00"}}));
    const M horas = MarcasEje(F(1, 3, 2006).Val() + 0.25, F(1, 3, 2006).Val() + 0.5, true, 3);
    EXPECT_EQ(horas.front().second, "01/03/2006 06:00");
}

TEST(GraficaDatos, ClassLabels) {
    const TIntervalosCalculados clases = {{-999999999999.0, 0, 1}, {0, 10, 2}, {10, 999999999999.0, 3}};
    EXPECT_EQ(EtiquetaClase(clases[0], 0, 3, false), " < 0.00");
    EXPECT_EQ(EtiquetaClase(clases[1], 1, 3, false), "[0.00 : 10.00>");
    EXPECT_EQ(EtiquetaClase(clases[2], 2, 3, false), " >= 10.00");
    EXPECT_EQ(EtiquetaClase(clases[0], 0, 1, false), " < 0.00"); // a single class
    const IntervalosCalculados fechas{F(1, 3, 2006).Val(), F(8, 3, 2006).Val(), 0};
    EXPECT_EQ(EtiquetaClase(fechas, 1, 3, true), "[01/03/2006 : 08/03/2006>");
    // Times of day are written as times, not as 30/12/1899.
    const IntervalosCalculados horas{0.25, 0.5, 0};
    EXPECT_EQ(EtiquetaClase(horas, 1, 3, true), "[06:00 : 12:00>");
    EXPECT_EQ(EtiquetaClase(clases[0], 0, 3, true), " < 00:00");
}

TEST(GraficaDatos, AxisRangesZoomAndBarWidth) {
    TSerieGrafica a, b;
    a.Puntos = {{1, 2, {}, 0}, {5, 10, {}, 0}};
    b.Puntos = {{3, 4, {}, 0}, {11, 6, {}, 0}};
    TRangosEjes r = SetSeriesAxis({&a, &b}, 0);
    ASSERT_TRUE(r.Y.has_value());
    EXPECT_FALSE(r.X.has_value());
    EXPECT_EQ(*r.Y, (std::pair<double, double>{2, 10}));
    r = SetSeriesAxis({&a, &b}, 1);
    EXPECT_EQ(*r.X, (std::pair<double, double>{1, 11}));
    r = SetSeriesAxis({&a, &b}, 5);
    EXPECT_EQ(*r.X, (std::pair<double, double>{0, 12}));
    EXPECT_DOUBLE_EQ(r.Y->first, 1.2);

    TSerieGrafica ceros;
    ceros.Puntos = {{4, 0, {}, 0}, {4, 0, {}, 0}};
    r = SetSeriesAxis({&ceros}, 0);
    EXPECT_FALSE(r.Y.has_value()); // all Y at 0: unchanged
    r = SetSeriesAxis({&ceros}, 5);
    EXPECT_FALSE(r.X.has_value()); // all X equal: unchanged
    EXPECT_FALSE(SetSeriesAxis({}, 5).Y.has_value());
    EXPECT_FALSE(SetSeriesAxis({}, 0).Y.has_value()); // without series nothing is set

    EXPECT_EQ(Lados(ZoomRect(TRect{10, 20, 210, 120}, 5)), (std::vector<int>{15, 22, 205, 118}));
    EXPECT_EQ(Lados(ZoomRect(TRect{10, 20, 210, 120}, -5)), (std::vector<int>{5, 18, 215, 122}));

    struct TCaso {
        int ancho;
        double min, max;
        int series, esperado;
    };
    const TCaso casos[] = {
        {600, 0, 9, 2, 30}, {600, 0, 9, 1, 30}, {600, 0, 399, 1, 3}, {600, 0, 59, 1, 10},
        {600, 0, -1, 1, 30}, // no span: the division gives infinity, clamped before it is an int
        {600, 0, 1e300, 1, 3}, {600, 0, std::nan(""), 1, 3}, {600, 0, 9, 0, 3},
    };
    for (const TCaso& c : casos) EXPECT_EQ(AnchoBarras(c.ancho, c.min, c.max, c.series), c.esperado) << c.max;
}

TEST(GraficaDatos, SlotsKeepTheirIndexAndTags) {
    TModeloGrafica m;
    EXPECT_EQ(m.Primera(), -1);
    for (int i = 0; i < 3; ++i) {
        auto s = std::make_unique<TSerieGrafica>();
        s->Color = m.ColorLibre();
        s->Tipo = i == 1 ? tsBarra : tsLinea;
        EXPECT_EQ(m.Add(std::move(s)), i);
        EXPECT_EQ(m.NombreEntrada(), "Serie_" + std::to_string(i + 1));
    }
    EXPECT_NE(m.Serie(0)->Color, m.Serie(1)->Color);
    EXPECT_EQ(m.BarrasActivas(), 1);
    EXPECT_TRUE(m.Delete(1)); // the entry with tag 2
    EXPECT_FALSE(m.Delete(1));
    EXPECT_FALSE(m.Delete(7));
    EXPECT_EQ(m.Serie(1), nullptr);
    EXPECT_EQ(m.Add(std::make_unique<TSerieGrafica>()), 3); // tag 4
    EXPECT_EQ(m.Vivas(), 3);
    EXPECT_EQ(m.Series().size(), 3u);
    m.Delete(0);
    EXPECT_EQ(m.Primera(), 2);
}

// --- Search window ---------------------------------------------------------------------------

TEST(BusquedaColumnas, VisibleIndexesWithoutReferencesAndTheStartingItem) {
    TTablaPrueba t;
    LlenarTabla(t, {{"A", utString}, {"R", utReferenciaObjeto}, {"B", utInteger}, {"Oculta", utString}}, {});
    t.GetColumna(0)->SetDisplayLabel("Igual");
    t.GetColumna(2)->SetDisplayLabel("Igual");
    t.SetNumColsVisibles(3); // "Oculta" is not shown
    const auto lista = ColumnasBusqueda(t);
    ASSERT_EQ(lista.size(), 2u);
    EXPECT_EQ(lista[1].Indice, 2);
    EXPECT_EQ(ItemInicialBusqueda(lista, 1, ""), 1);
    EXPECT_EQ(ItemInicialBusqueda(lista, 5, "Igual"), 0);
    EXPECT_EQ(ItemInicialBusqueda(lista, -1, "Nada"), 0);
    EXPECT_EQ(ItemInicialBusqueda({}, 0, ""), -1);
}

}  // namespace test_rutinasgraficas
