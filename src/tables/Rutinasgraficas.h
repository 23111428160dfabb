// What the discretisation dialog and the chart window compute, apart from their windows: the
// interval rows of a numeric or date column and their reading back, the limit checks, the
// labels of the classes of a frequency chart, and the chart's data (series in slots, their
// points, the axis ranges, the zoom rectangle, the bar width and the value table).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Datetime.h"
#include "Graphics.h"
#include "Tablestypes.h"

// ---------------------------------------------------------------------------------------------
// Discretisation

// How a column is cut: numbers in equal steps, dates in days, weeks or months, or not at all.
enum TTipoIntervalos : uint8_t { tiNumerico = 0, tiFechas = 1, tiNinguno = 2 };
enum TAgrupacionFechas : uint8_t { agDias = 0, agSemanas = 1, agMeses = 2 };

// The kind of a column: date-time columns (type 7) by dates, other numeric types by numbers.
TTipoIntervalos TipoIntervalos(TEnumUserTypes tipo, bool numerica);

// One row of the dialog's grid: the texts of the lower and upper bound.
struct TFilaIntervalo {
    std::string Desde;
    std::string Hasta;
    bool operator==(const TFilaIntervalo&) const = default;
};
using TFilasIntervalo = std::vector<TFilaIntervalo>;

// A number as the dialog writes it: fixed, 14 significant digits, `decimales` decimals.
std::string TextoNumero(double valor, int decimales);
// The measured extremes of a column as the limits start: a range without values (the search's
// starting sentinels, or no rows at all) reads as 0 and 0.
void LimitesMedidos(bool medido, double& minimo, double& maximo);

// n + 2 rows: below the minimum, n steps of (max - min) / n, above the maximum.
TFilasIntervalo IntervalosNumericos(double minimo, double maximo, int n, int decimales);
// The start aligned to its group: the day itself, the Monday of its week, or the first day of
// the month before.
TDateTime InicioAlineado(TDateTime inicio, TAgrupacionFechas agrupacion);
// 01/01/1990 up to the aligned start, then one row per step while below the end, and a last row
// up to 31/12/2100 when a step lands on the end exactly.
TFilasIntervalo IntervalosFechas(TDateTime inicio, TDateTime fin, TAgrupacionFechas agrupacion);
// The number of rows IntervalosFechas gives, counted without building them.
size_t ContarIntervalosFechas(TDateTime inicio, TDateTime fin, TAgrupacionFechas agrupacion);
// The most date rows the dialog builds; a grouping that gives more is refused before building.
constexpr size_t MaxIntervalosFechas = 5000;
// The message refusing `filas` date rows, or "" when they are within the limit.
std::string RechazoIntervalosFechas(size_t filas);
// The intervals of the rows, each text read back as the grid shows it (unreadable: 0). Numbers:
// the first from -999999999999, the last up to 999999999999; dates: every row; none: nothing.
TIntervalosCalculados LeerIntervalos(const TFilasIntervalo& filas, TTipoIntervalos tipo);

// Reads the two limit texts as numbers or date-times; when either cannot be read both are 0.
void LeerLimites(const std::string& minimo, const std::string& maximo, TTipoIntervalos tipo, double& min,
                 double& max);
// The message refusing a limit just edited, or "" when it stands. `columnaMin` and `columnaMax`
// are the column's measured extremes.
std::string RechazoMinimo(double nuevoMin, double nuevoMax, double columnaMax);
std::string RechazoMaximo(double nuevoMin, double nuevoMax, double columnaMin);

// ---------------------------------------------------------------------------------------------
// Chart data

enum TTipoSerie : uint8_t { tsLinea = 0, tsBarra = 1, tsPunto = 2 };

struct TPuntoSerie {
    double X = 0;
    double Y = 0;
    std::string Etiqueta;   // the X label of a point keyed by a text
    TColor Color = 0;
};

// One series: its kind, looks and points.
struct TSerieGrafica {
    TTipoSerie Tipo = tsLinea;
    std::string Titulo;
    TColor Color = 0;
    int Tag = 0;
    bool FechaX = false;     // X values are date-times
    bool FechaY = false;
    bool Escalera = false;   // a line drawn as stairs
    bool Marcas = false;     // each point's value written at it
    bool Activa = true;
    int AnchoBarra = 3;
    std::string TituloEjeX;  // the horizontal axis title the series was charted with
    std::vector<TPuntoSerie> Puntos;

    // A point keyed by a text: a text read as a number is the point's X, and so is a date in a
    // series of dates (labelled with its text); any other text labels a point appended after
    // the last one (at X = the number of points).
    void AddPoint(const std::string& texto, double y);
    // The points in the order of their X values (points of one X keep their order): a line is
    // drawn from left to right.
    void OrdenarPorX();
    // The X value as the axis writes it: a date (a time of day under one day) or a number.
    std::string XValueToText(double x) const;
    // The Y value as the value table writes it: a date, with its time when it has one, in a
    // series of dates; else a number with 2 decimals.
    std::string YValueToText(double y) const;
    bool Extremos(double& minX, double& maxX, double& minY, double& maxY) const;
};

// A date-time value as a text: "dd/mm/yyyy", then " hh:nn" when it falls within a day; a time of
// day alone (under one day) as "hh:nn"; a value no date stands for, as a number.
std::string TextoFechaSerie(double valor);
// A bound of a class: a date (a time of day, "hh:nn", under one day) or a number with 2 decimals.
std::string TextoLimiteClase(double valor, bool fecha);
// The label of class i of n: " < upper" for the first, " >= lower" for the last, else
// "[lower : upper>".
std::string EtiquetaClase(const IntervalosCalculados& clase, size_t i, size_t n, bool fecha);
// The label of an empty key.
constexpr const char* kClaveVacia = "<->";
// Every how many points a key labels the horizontal axis: the labels stand upright side by side,
// each a line of text `alto` high plus the chart's margins, within the plot's width `ancho`, and never more than
// 60 of them; the first point always has its label.
size_t PasoEtiquetas(size_t puntos, double ancho, double alto);

// The axis ranges asked by the three axis buttons (mode 0 vertical, 1 horizontal, other both with
// a 10 % margin); unset when the axis stays as it is. Without series nothing changes.
struct TRangosEjes {
    std::optional<std::pair<double, double>> X;
    std::optional<std::pair<double, double>> Y;
};
TRangosEjes SetSeriesAxis(const std::vector<const TSerieGrafica*>& series, int modo);

// The labels of an axis over [min, max]: about `marcas` round values (whole days, weeks or months,
// or hours, for dates), each with its text. Dates are written as dates (a time of day under one
// day as "hh:nn"); numbers as numbers. An empty or unreadable range has none.
std::vector<std::pair<double, std::string>> MarcasEje(double min, double max, bool fecha, int marcas = 8);

// The rectangle a zoom of `p` percent (negative: out) shows of the plot.
TRect ZoomRect(const TRect& plot, int p);
// The width of each bar: plot width / (axis span + 1) / bar series, between 3 and 30 pixels.
int AnchoBarras(int anchoPlot, double ejeMin, double ejeMax, int series);

// The value table of a series: the titles, then each point's X text and Y value.
std::vector<std::pair<std::string, std::string>> TablaValores(const TSerieGrafica& serie);

// The series of a chart window in slots: a deleted series leaves its slot empty, so each live
// series keeps its index; its menu entry carries index + 1 as tag and is named "Serie_" and the
// number of slots when it was made.
class TModeloGrafica {
public:
    // Adds the series in a new slot; answers its index.
    int Add(std::unique_ptr<TSerieGrafica> serie);
    // Empties slot i; false (nothing done) for an index without a series.
    bool Delete(int i);
    TSerieGrafica* Serie(int i) const;
    int Slots() const { return int(m_Slots.size()); }
    int Vivas() const;
    // The first live series' index, or -1.
    int Primera() const;
    std::vector<const TSerieGrafica*> Series() const;
    // The name of the menu entry of the series made last.
    std::string NombreEntrada() const { return "Serie_" + std::to_string(m_Slots.size()); }
    // A colour no live series uses.
    TColor ColorLibre() const;
    // The active bar series with points.
    int BarrasActivas() const;

private:
    std::vector<std::unique_ptr<TSerieGrafica>> m_Slots;
};

// ---------------------------------------------------------------------------------------------
// Search window

struct TColumnaBusqueda {
    std::string Etiqueta;
    int Indice = 0;
};
// The columns offered: indexes 0 to visible count - 1, references (type 16) skipped.
class TMemoryTable;
std::vector<TColumnaBusqueda> ColumnasBusqueda(const TMemoryTable& tabla);
// The item to start on: the given position, else the item of the label, else the first; -1
// for an empty list.
int ItemInicialBusqueda(const std::vector<TColumnaBusqueda>& lista, int posicion, const std::string& etiqueta);
