/*
 * Computes what a chart needs before anything is drawn: class intervals, the points and texts of
 * series, axis ranges and marks, and the columns a search can use. Intervals are first made as
 * rows of text, which LeerIntervalos turns back into numbers, so the classes take the bounds as
 * shown, rounding included. Dates are handled as doubles counted in days, and the date rows and
 * their count rest on the same helpers so that they agree. TModeloGrafica owns the series in slots
 * whose numbers survive the deletion of others, and hands out the live ones in the form
 * SetSeriesAxis takes.
 */
#include "Rutinasgraficas.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "Memorytable.h"
#include "Sysutils.h"
#include "Translate.h"

using Transport::Translate;

namespace {

TDateTime FechaInicial() {
    return EncodeDate(1990, 1, 1);
}

TDateTime FechaFinal() {
    return EncodeDate(2100, 12, 31);
}

// A bound read back from the grid; unreadable texts (the open ends among them) read as 0.
double LeerNumero(const std::string& texto) {
    double v = 0;
    return TryStrToFloat(texto, v) ? v : 0.0;
}

double LeerFecha(const std::string& texto) {
    TDateTime v;
    return TryStrToDateTime(texto, v) ? v.Val() : 0.0;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Discretisation

TTipoIntervalos TipoIntervalos(TEnumUserTypes tipo, bool numerica) {
    // A column not marked numeric gets no intervals, even one of type utFechaHora.
    if (!numerica) return tiNinguno;
    return tipo == utFechaHora ? tiFechas : tiNumerico;
}

std::string TextoNumero(double valor, int decimales) {
    return FloatToStrF(valor, TFloatFormat::ffFixed, 14, decimales);
}

void LimitesMedidos(bool medido, double& minimo, double& maximo) {
    // isfinite also refuses a NaN. The tests against IntervaloInfinito catch a pair that lies
    // wholly at or beyond either infinite end, and such a pair becomes 0 and 0 like an inverted
    // one.
    if (!medido || !std::isfinite(minimo) || !std::isfinite(maximo) || minimo >= IntervaloInfinito ||
        maximo <= -IntervaloInfinito || minimo > maximo) {
        minimo = 0;
        maximo = 0;
    }
}

// Gives n + 2 rows, an open one on each side of n equal ones. From 0 to 10 with n = 4 the width is
// 2.5, so the bounds are 0, 2.5, 5, 7.5 and 10. With 0 decimals the texts lose the halves, and
// LeerIntervalos then reads the rounded bounds. Equal limits give n rows of no width.
TFilasIntervalo IntervalosNumericos(double minimo, double maximo, int n, int decimales) {
    TFilasIntervalo filas;
    if (n < 1) return filas;
    const double ancho = (maximo - minimo) / n;
    filas.push_back({Translate("-infinito"), TextoNumero(minimo, decimales)});
    double cursor = minimo;
    for (int i = 1; i <= n; ++i) {
        filas.push_back({TextoNumero(cursor, decimales), TextoNumero(cursor + ancho, decimales)});
        cursor += ancho;
    }
    filas.push_back({TextoNumero(maximo, decimales), Translate("+infinito")});
    return filas;
}

TDateTime InicioAlineado(TDateTime inicio, TAgrupacionFechas agrupacion) {
    switch (agrupacion) {
    // DayOfTheWeek counts Monday as 1, so a Wednesday (3) goes back 2 days to its Monday. The time
    // of day stays in the value.
    case agSemanas: return TDateTime(inicio.Val() - DayOfTheWeek(inicio) + 1);
    // Months begin one whole month early: 15/03/2024 gives 01/02/2024.
    case agMeses: return IncMonth(StartOfTheMonth(inicio), -1);
    default: return inicio;
    }
}

namespace {

// Dates before the calendar's first day or past its last cannot be stepped through.
bool Recorrible(TDateTime desde, TDateTime fin) {
    // A NaN fails both comparisons, so it is refused here before Pasos could loop or convert it.
    return desde.Val() > -693594.0 && fin.Val() < 2958466.0;
}

// Step k from the aligned start: k days, k weeks or k months on.
TDateTime Paso(TDateTime desde, TAgrupacionFechas agrupacion, int64_t k) {
    // Each step is counted from the start and not from the step before, so Pasos can test any k by
    // itself.
    if (agrupacion == agMeses) return IncMonth(desde, int(k));
    return TDateTime(desde.Val() + double(k) * (agrupacion == agSemanas ? 7 : 1));
}

// The steps from the aligned start while below the end: the least k whose step reaches it.
int64_t Pasos(TDateTime desde, TDateTime fin, TAgrupacionFechas agrupacion) {
    if (!(desde.Val() < fin.Val())) return 0;
    int64_t k;
    if (agrupacion == agMeses) {
        unsigned short ya, ma, da, yb, mb, db;
        DecodeDate(desde, ya, ma, da);
        DecodeDate(fin, yb, mb, db);
        k = (int64_t(yb) - ya) * 12 + (int64_t(mb) - ma);
    } else {
        k = int64_t(std::ceil((fin.Val() - desde.Val()) / (agrupacion == agSemanas ? 7 : 1)));
    }
    // The estimate is then corrected against real steps in both directions. From 01/02/2024 to
    // 15/04/2024 the months differ by 2, but step 2 is 01/04, still below the end, so k becomes 3.
    k = std::max<int64_t>(k, 1);
    while (k > 1 && !(Paso(desde, agrupacion, k - 1).Val() < fin.Val())) --k;
    while (Paso(desde, agrupacion, k).Val() < fin.Val()) ++k;
    return k;
}

} // namespace

namespace {

// The open rows below and above the stepped ones go from 01/01/1990 up to the aligned start and
// from the end up to 31/12/2100; a start aligned before 1990 (months from January 1990 begin in
// December 1989) or an end after 2100 would turn them round, so they are left out then.
bool FilaInferior(TDateTime desde) {
    return FechaInicial().Val() <= desde.Val();
}

bool FilaSuperior(TDateTime ultimo, TDateTime fin) {
    // The open upper row exists only when the steps land exactly on the end. When the last step
    // passes the end, as weeks often do, its row already covers the end.
    return ultimo.Val() == fin.Val() && ultimo.Val() <= FechaFinal().Val();
}

} // namespace

// Weeks from Wednesday 03/01/2024 to Monday 15/01/2024 start at 01/01/2024 and take 2 steps: the
// open row up to 01/01, then 01/01 to 08/01, 08/01 to 15/01, and the open row from 15/01, 4 in
// all. ContarIntervalosFechas must follow any change made here.
TFilasIntervalo IntervalosFechas(TDateTime inicio, TDateTime fin, TAgrupacionFechas agrupacion) {
    TFilasIntervalo filas;
    const TDateTime desde = InicioAlineado(inicio, agrupacion);
    if (FilaInferior(desde)) filas.push_back({DateToStr(FechaInicial()), DateToStr(desde)});
    if (!Recorrible(desde, fin)) return filas;
    const int64_t pasos = Pasos(desde, fin, agrupacion);
    filas.reserve(size_t(pasos) + 2);
    TDateTime cursor = desde;
    for (int64_t k = 1; k <= pasos; ++k) {
        TFilaIntervalo fila{DateToStr(cursor), {}};
        cursor = Paso(desde, agrupacion, k);
        fila.Hasta = DateToStr(cursor);
        filas.push_back(std::move(fila));
    }
    if (FilaSuperior(cursor, fin)) filas.push_back({DateToStr(cursor), DateToStr(FechaFinal())});
    return filas;
}

// Finds the number of rows without building them, so that RechazoIntervalosFechas can judge a very
// long range cheaply. It repeats the decisions of IntervalosFechas in the same order.
size_t ContarIntervalosFechas(TDateTime inicio, TDateTime fin, TAgrupacionFechas agrupacion) {
    const TDateTime desde = InicioAlineado(inicio, agrupacion);
    const size_t inferior = FilaInferior(desde) ? 1 : 0;
    if (!Recorrible(desde, fin)) return inferior;
    const int64_t pasos = Pasos(desde, fin, agrupacion);
    // With no steps the cursor of IntervalosFechas stays at the aligned start, so the same date is
    // tested here.
    const TDateTime ultimo = pasos > 0 ? Paso(desde, agrupacion, pasos) : desde;
    return inferior + size_t(pasos) + (FilaSuperior(ultimo, fin) ? 1 : 0);
}

std::string RechazoIntervalosFechas(size_t filas) {
    if (filas <= MaxIntervalosFechas) return {};
    return Translate("Salen") + " " + std::to_string(filas) + " " + Translate("intervalos y el máximo es") +
           " " + std::to_string(MaxIntervalosFechas) + ". " +
           Translate("Elija una agrupación más amplia o un intervalo de fechas más corto.");
}

TIntervalosCalculados LeerIntervalos(const TFilasIntervalo& filas, TTipoIntervalos tipo) {
    TIntervalosCalculados out;
    if (tipo == tiNinguno || filas.empty()) return out;
    if (tipo == tiFechas) {
        for (const TFilaIntervalo& f : filas) out.push_back({LeerFecha(f.Desde), LeerFecha(f.Hasta), 0});
        return out;
    }
    // The outer texts of the first and last rows are words such as "-infinito" that do not read as
    // numbers, so the infinite ends are set directly. Only the inner bound of each is read.
    out.push_back({-IntervaloInfinito, LeerNumero(filas.front().Hasta), 0});
    for (size_t i = 1; i + 1 < filas.size(); ++i)
        out.push_back({LeerNumero(filas[i].Desde), LeerNumero(filas[i].Hasta), 0});
    // A single row gives just the lower open class; without this test it would be used twice.
    if (filas.size() > 1) out.push_back({LeerNumero(filas.back().Desde), IntervaloInfinito, 0});
    return out;
}

void LeerLimites(const std::string& minimo, const std::string& maximo, TTipoIntervalos tipo, double& min,
                 double& max) {
    bool ok;
    if (tipo == tiFechas) {
        TDateTime a, b;
        ok = TryStrToDateTime(minimo, a) && TryStrToDateTime(maximo, b);
        min = a.Val();
        max = b.Val();
    } else {
        ok = TryStrToFloat(minimo, min) && TryStrToFloat(maximo, max) && std::isfinite(min) && std::isfinite(max);
    }
    // The second text is not read once the first fails, and a good first value may already be
    // stored, so both are cleared together. The order of the two is not checked here;
    // RechazoMinimo and RechazoMaximo compare them.
    if (!ok) min = max = 0;
}

std::string RechazoMinimo(double nuevoMin, double nuevoMax, double columnaMax) {
    // Equal values pass: with a column maximum of 100 and a new maximum of 50, a minimum of 50 is
    // accepted and 60 is refused.
    if (nuevoMin > columnaMax || nuevoMin > nuevoMax)
        return Translate("El nuevo valor mínimo no debe ser mayor que el máximo");
    return {};
}

std::string RechazoMaximo(double nuevoMin, double nuevoMax, double columnaMin) {
    if (nuevoMax < columnaMin || nuevoMax < nuevoMin)
        return Translate("El nuevo valor máximo no debe ser mayor que el mínimo");
    return {};
}

// ---------------------------------------------------------------------------------------------
// Chart data

namespace {

// The text as a number, as the platform's conversion reads it. Plain decimals ("-12.5") are
// read at once; texts that cannot start a number are refused without building anything.
bool LeerX(const std::string& texto, double& x) {
    const char* p = texto.data();
    const char* fin = p + texto.size();
    bool llano = p != fin;
    // The minus counts only in first place, so "1-2" is not plain.
    for (const char* c = p; c != fin && llano; ++c) llano = (*c >= '0' && *c <= '9') || *c == '.' || (*c == '-' && c == p);
    if (llano) {
        // from_chars ignores the locale, so the point is the decimal sign here whatever the
        // settings. A text such as "1.2.3" stops early, fails the test on resto and goes on to the
        // slower conversion.
        const auto [resto, error] = std::from_chars(p, fin, x, std::chars_format::fixed);
        if (error == std::errc() && resto == fin) return std::isfinite(x);
    }
    const char primero = texto.empty() ? '\0' : texto[0];
    if (!((primero >= '0' && primero <= '9') || primero == '-' || primero == '+' || primero == '.' || primero == ' ' ||
          primero == '\t'))
        return false;
    return TryStrToFloat(texto, x) && std::isfinite(x);
}

} // namespace

void TSerieGrafica::AddPoint(const std::string& texto, double y) {
    double x;
    TDateTime fecha;
    // A number wins over a date even in a date series, and its point keeps no label, so
    // TablaValores makes the text from X. Any other text is placed at the count of points so far:
    // "Norte" added third gets X = 2. Points copy the series colour at this moment.
    if (LeerX(texto, x)) Puntos.push_back({x, y, {}, Color});
    else if (FechaX && TryStrToDateTime(texto, fecha)) Puntos.push_back({fecha.Val(), y, texto, Color});
    else Puntos.push_back({double(Puntos.size()), y, texto, Color});
}

void TSerieGrafica::OrdenarPorX() {
    // Points with equal X keep the order they were added in. A NaN would break this comparison;
    // LeerX lets none through.
    std::stable_sort(Puntos.begin(), Puntos.end(), [](const TPuntoSerie& a, const TPuntoSerie& b) { return a.X < b.X; });
}

std::string TSerieGrafica::XValueToText(double x) const {
    if (FechaX) return TextoFechaSerie(x);
    return FloatToStr(x);
}

std::string TSerieGrafica::YValueToText(double y) const {
    if (FechaY) return TextoFechaSerie(y);
    return FloatToStrF(y, TFloatFormat::ffFixed, 10, 2);
}

bool TSerieGrafica::Extremos(double& minX, double& maxX, double& minY, double& maxY) const {
    // The outputs are left untouched when there are no points, so a caller must test the answer
    // before using them.
    if (Puntos.empty()) return false;
    // Starting from the first point rather than from 0 keeps the range right for values that are
    // all negative.
    minX = maxX = Puntos.front().X;
    minY = maxY = Puntos.front().Y;
    for (const TPuntoSerie& p : Puntos) {
        minX = std::min(minX, p.X);
        maxX = std::max(maxX, p.X);
        minY = std::min(minY, p.Y);
        maxY = std::max(maxY, p.Y);
    }
    return true;
}

std::string TextoFechaSerie(double valor) {
    if (!std::isfinite(valor) || valor <= -693594.0 || valor >= 2958466.0)
        return FloatToStrF(valor, TFloatFormat::ffFixed, 14, 2);
    // The minute the value lies in, as a list shows it: the seconds are dropped, never rounded
    // up into the next minute (or day). A few milliseconds short of a minute count as that
    // minute, so that a time kept as a fraction of a day does not lose one.
    const double minutos =
        valor >= 0 ? std::floor(valor * 1440.0 + 1e-4) / 1440.0 : std::round(valor * 1440.0) / 1440.0;
    // A value in the first day is taken as a bare time: 0.5 gives "12:00", and 0.99999 gives
    // "23:59", not midnight. Later values carry their date, with the time added only when it is
    // not midnight.
    if (minutos >= 0 && minutos < 1) return FormatDateTime("hh:nn", TDateTime(minutos));
    const std::string fecha = DateToStr(TDateTime(minutos));
    if (minutos == std::floor(minutos)) return fecha;
    return fecha + " " + FormatDateTime("hh:nn", TDateTime(minutos));
}

std::string TextoLimiteClase(double valor, bool fecha) {
    if (!fecha) return FloatToStrF(valor, TFloatFormat::ffFixed, 14, 2);
    if (!std::isfinite(valor) || valor <= -693594.0 || valor >= 2958466.0) return FloatToStrF(valor, TFloatFormat::ffFixed, 14, 2);
    if (valor >= 0 && valor < 1) return FormatDateTime("hh:nn", TDateTime(valor));
    // Unlike TextoFechaSerie this drops the time of day, so two bounds within one day read alike.
    return DateToStr(TDateTime(valor));
}

// The bounds 0 and 5 make three classes: below 0, "[" 0 to 5 ">" with 0 included and 5 left out,
// and from 5 upwards. With a single class the first test wins and only its upper bound is shown.
std::string EtiquetaClase(const IntervalosCalculados& clase, size_t i, size_t n, bool fecha) {
    if (i == 0) return " < " + TextoLimiteClase(clase.Superior, fecha);
    if (i + 1 == n) return " >= " + TextoLimiteClase(clase.Inferior, fecha);
    return "[" + TextoLimiteClase(clase.Inferior, fecha) + " : " + TextoLimiteClase(clase.Superior, fecha) + ">";
}

size_t PasoEtiquetas(size_t puntos, double ancho, double alto) {
    // The chart gives each label its share of the width less a margin of 5 pixels on each side.
    const double cada = std::max(1.0, alto) + 12;
    // The comparison with cada comes before the division and cast, so a negative or non-finite
    // width never reaches them and counts as room for one label.
    const size_t caben = std::clamp<size_t>(std::isfinite(ancho) && ancho > cada ? size_t(ancho / cada) : 1, 1, 60);
    // Rounds up so the labels fit: 100 points, a width of 600 and a height of 12 give 24 per
    // label, 25 that fit, and a step of 4. No points still give 1, so the step can be used as a
    // divisor.
    return std::max<size_t>(1, (puntos + caben - 1) / caben);
}

TRangosEjes SetSeriesAxis(const std::vector<const TSerieGrafica*>& series, int modo) {
    TRangosEjes r;
    double minX = 999999, maxX = 0, minY = 999999, maxY = 0;
    bool alguna = false;
    for (const TSerieGrafica* s : series) {
        double a, b, c, d;
        if (!s || !s->Extremos(a, b, c, d)) continue;
        alguna = true;
        minX = std::min(minX, a);
        maxX = std::max(maxX, b);
        minY = std::min(minY, c);
        maxY = std::max(maxY, d);
    }
    if (!alguna) return r;
    // The margin is used only when modo is neither 0 nor 1: X from 0 to 10 and Y from 20 to 40
    // become -1 to 11 and 18 to 42.
    const double mX = (maxX - minX) * 0.1, mY = (maxY - minY) * 0.1;
    if (modo == 0) {
        if (!(minY == 0 && maxY == 0)) r.Y = {minY, maxY};
    } else if (modo == 1) {
        if (!(minX == 0 && maxX == 0)) r.X = {minX, maxX};
    } else {
        // Without a span there is no margin to add, so that axis keeps its initial state in the
        // result instead of a range of no width.
        if (mY != 0) r.Y = {minY - mY, maxY + mY};
        if (mX != 0) r.X = {minX - mX, maxX + mX};
    }
    return r;
}

namespace {

// The first of the steps that is at least `crudo`, else the last.
double PasoRedondo(double crudo, std::initializer_list<double> pasos) {
    // The small tolerance keeps a raw step that exceeds a listed one only by rounding error from
    // jumping to the next.
    for (double p : pasos)
        if (p >= crudo * (1 - 1e-9)) return p;
    return *(pasos.end() - 1);
}

} // namespace

std::vector<std::pair<double, std::string>> MarcasEje(double min, double max, bool fecha, int marcas) {
    std::vector<std::pair<double, std::string>> out;
    const double ancho = max - min;
    // The negated test also refuses a NaN, and a positive span is what the logarithm below needs.
    if (!(ancho > 0) || !std::isfinite(ancho) || marcas < 1) return out;
    const double crudo = ancho / marcas;
    constexpr size_t kTope = 200;
    // Dates outside the calendar fall through to the plain numeric scale, which does not have to
    // format them as dates.
    if (fecha && min > -693594.0 && max < 2958466.0) {
        if (ancho >= 2) {
            if (crudo <= 14) {
                // Whole days; weeks from a Monday.
                const double paso = PasoRedondo(std::max(crudo, 1.0), {1, 2, 7, 14});
                TDateTime t(std::ceil(min));
                // Moves forward to a Monday: a Wednesday (3) adds 5 days and a Monday (1) adds 0.
                if (paso >= 7) t = TDateTime(t.Val() + (8 - DayOfTheWeek(t)) % 7);
                for (; t.Val() <= max && out.size() < kTope; t = TDateTime(t.Val() + paso))
                    out.emplace_back(t.Val(), DateToStr(t));
                return out;
            }
            // Whole months, from a month whose number the step divides.
            const int meses = int(PasoRedondo(crudo / 30.44, {1, 2, 3, 6, 12, 24, 60, 120, 240, 600, 1200, 6000}));
            unsigned short a, m, d;
            DecodeDate(TDateTime(min), a, m, d);
            // Months are counted as one running number so that steps cross years. For 15/02/2024
            // it is 24289; a start after the first of the month moves it to 24290, and with steps
            // of 3 it rounds up to 24291, which is 01/04/2024.
            int indice = a * 12 + (m - 1);
            if (d > 1 || min > std::floor(min)) ++indice;
            indice = (indice + meses - 1) / meses * meses;
            for (; out.size() < kTope; indice += meses) {
                TDateTime t;
                // The loop also ends when the year leaves the range TryEncodeDate accepts.
                if (!TryEncodeDate(indice / 12, indice % 12 + 1, 1, t) || t.Val() > max) break;
                out.emplace_back(t.Val(), DateToStr(t));
            }
            return out;
        }
        // Hours and minutes.
        const double paso = PasoRedondo(crudo, {1 / 1440.0, 5 / 1440.0, 10 / 1440.0, 15 / 1440.0, 30 / 1440.0,
                                                1 / 24.0, 2 / 24.0, 3 / 24.0, 6 / 24.0, 12 / 24.0});
        const bool soloHoras = min >= 0 && max < 1;
        // Marks are whole multiples of the step, so errors do not add up from mark to mark. The
        // tolerances keep a mark that falls on either end of the axis.
        for (double k = std::ceil(min / paso - 1e-9); k * paso <= max + 1e-9 && out.size() < kTope; ++k) {
            const double v = k * paso;
            out.emplace_back(v, FormatDateTime(soloHoras ? "hh:nn" : "dd/mm/yyyy hh:nn", TDateTime(v)));
        }
        return out;
    }
    // Scales the raw step to between 1 and 10, rounds it up to 1, 2, 5 or 10 and scales it back.
    // From 0 to 97 with 6 marks the raw step is about 16.2, which becomes 20 and gives 0, 20, 40,
    // 60 and 80.
    const double magnitud = std::pow(10.0, std::floor(std::log10(crudo)));
    const double paso = PasoRedondo(crudo / magnitud, {1, 2, 5, 10}) * magnitud;
    for (double k = std::ceil(min / paso - 1e-9); k * paso <= max + paso * 1e-9 && out.size() < kTope; ++k) {
        double v = k * paso;
        // ceil of a small negative number is a negative zero, which becomes a plain 0 before it is
        // formatted.
        if (std::fabs(v) < paso * 1e-9) v = 0;
        out.emplace_back(v, FloatToStrF(v, TFloatFormat::ffGeneral, 6, 0));
    }
    return out;
}

TRect ZoomRect(const TRect& plot, int p) {
    const int w = plot.Right - plot.Left, h = plot.Bottom - plot.Top;
    const int w2 = int(w - double(w) * p / 100.0), h2 = int(h - double(h) * p / 100.0);
    // Half of the lost size goes to each side: p = 10 on 200 by 100 moves the sides in by 10 and
    // 5. A negative p makes the rectangle larger.
    const int dx = (w - w2) / 2, dy = (h - h2) / 2;
    return TRect{plot.Left + dx, plot.Top + dy, plot.Right - dx, plot.Bottom - dy};
}

// Shares the plot among the units of the axis and then among the series: 300 pixels, an axis from
// 0 to 9 and 2 series give 300 / 10 / 2 = 15. The result stays between 3 and 30, and a NaN or
// negative width gives 3.
int AnchoBarras(int anchoPlot, double ejeMin, double ejeMax, int series) {
    if (series <= 0) return 3;
    const double ancho = std::trunc(double(anchoPlot) / (ejeMax - ejeMin + 1) / series);
    // Clamped while still a double: a span near -1 or a huge one must not overflow an int.
    if (!(ancho >= 3)) return 3;
    if (ancho > 30) return 30;
    return int(ancho);
}

std::vector<std::pair<std::string, std::string>> TablaValores(const TSerieGrafica& serie) {
    std::vector<std::pair<std::string, std::string>> filas;
    filas.reserve(serie.Puntos.size() + 1);
    filas.emplace_back(serie.TituloEjeX, serie.Titulo);
    for (const TPuntoSerie& p : serie.Puntos)
        filas.emplace_back(p.Etiqueta.empty() ? serie.XValueToText(p.X) : p.Etiqueta,
                           serie.YValueToText(p.Y));
    return filas;
}

int TModeloGrafica::Add(std::unique_ptr<TSerieGrafica> serie) {
    m_Slots.push_back(std::move(serie));
    return int(m_Slots.size()) - 1;
}

bool TModeloGrafica::Delete(int i) {
    if (i < 0 || i >= int(m_Slots.size()) || !m_Slots[size_t(i)]) return false;
    // The slot is emptied, not erased, so the numbers that Add gave for other series stay valid.
    // The series is destroyed here, and pointers from Serie or Series to it end with it.
    m_Slots[size_t(i)].reset();
    return true;
}

// A deleted slot and a number out of range both answer null. The model keeps ownership, and a
// later Add does not move the series itself.
TSerieGrafica* TModeloGrafica::Serie(int i) const {
    return i >= 0 && i < int(m_Slots.size()) ? m_Slots[size_t(i)].get() : nullptr;
}

int TModeloGrafica::Vivas() const {
    return int(std::count_if(m_Slots.begin(), m_Slots.end(), [](const auto& s) { return bool(s); }));
}

int TModeloGrafica::Primera() const {
    for (size_t i = 0; i < m_Slots.size(); ++i)
        if (m_Slots[i]) return int(i);
    return -1;
}

std::vector<const TSerieGrafica*> TModeloGrafica::Series() const {
    std::vector<const TSerieGrafica*> out;
    for (const auto& s : m_Slots)
        if (s) out.push_back(s.get());
    return out;
}

TColor TModeloGrafica::ColorLibre() const {
    static const TColor paleta[] = {0x0000FF, 0x00A000, 0xFFFF00, 0x00FFFF, 0xFF0000, 0x808080, 0xFF00FF,
                                    0x008080, 0x800080, 0x808000, 0x000080, 0x8080FF, 0x40C0FF, 0x004080};
    for (TColor c : paleta)
        if (std::none_of(m_Slots.begin(), m_Slots.end(), [c](const auto& s) { return s && s->Color == c; }))
            return c;
    // With every colour taken they repeat by the number of slots, emptied ones included: 16 slots
    // and 14 colours give index 2. A deleted series frees its colour for the loop above.
    return paleta[m_Slots.size() % std::size(paleta)];
}

int TModeloGrafica::BarrasActivas() const {
    return int(std::count_if(m_Slots.begin(), m_Slots.end(),
                             [](const auto& s) { return s && s->Activa && s->Tipo == tsBarra; }));
}

// ---------------------------------------------------------------------------------------------
// Search window

std::vector<TColumnaBusqueda> ColumnasBusqueda(const TMemoryTable& tabla) {
    std::vector<TColumnaBusqueda> lista;
    // The column index is stored beside the label, since a skipped reference column makes the list
    // position smaller than the index.
    for (int c = 0; c < tabla.GetNumColsVisibles() && c < int(tabla.GetNumCols()); ++c)
        if (tabla.GetTipo(unsigned(c)) != utReferenciaObjeto) lista.push_back({tabla.GetDisplayLabel(unsigned(c)), c});
    return lista;
}

// The position is one in this list, not a column index, and wins while it is in range; the label
// is the fallback, then the first entry. An empty label is not searched for, so it cannot match a
// column without a title.
int ItemInicialBusqueda(const std::vector<TColumnaBusqueda>& lista, int posicion, const std::string& etiqueta) {
    if (lista.empty()) return -1;
    if (posicion >= 0 && posicion < int(lista.size())) return posicion;
    for (size_t i = 0; i < lista.size(); ++i)
        if (!etiqueta.empty() && lista[i].Etiqueta == etiqueta) return int(i);
    return 0;
}
