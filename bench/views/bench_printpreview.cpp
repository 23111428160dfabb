// The printing of a grid table and the opening of its preview, each beside a baseline in the
// same run:
//   - printing 5,000 rows of 12 columns to a 300-dpi PDF, beside bare QPainter calls drawing
//     the same texts, cell rectangles and lines on a QPdfWriter (goal: at most 2 times);
//   - opening the preview (window, layout, first page) on 1,000,000 rows, beside 1,000 rows
//     (goal: at most 1.5 times; the page cuts must not cost per row).
// Each benchmark reports its own time; the counters give the baseline's time (base_ms) and the
// ratio own / baseline.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "Dialogrunner.h"
#include "Fprintpreview.h"
#include "Gridtable.h"
#include "Printers.h"
#include "Testsupport.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace bench_printpreview {

namespace {

using TClock = std::chrono::steady_clock;

double Seconds(TClock::time_point from) {
    return std::chrono::duration<double>(TClock::now() - from).count();
}

void Report(benchmark::State& state, const char* nombre, double propio, double base) {
    const double n = static_cast<double>(state.iterations());
    state.counters["base_ms"] = benchmark::Counter(base * 1000.0 / n);
    state.counters["ratio"] = benchmark::Counter(base > 0 ? propio / base : 0.0);
    std::printf("%s: %.1f ms, baseline %.1f ms, ratio %.2f\n", nombre, propio * 1000.0 / n, base * 1000.0 / n,
                base > 0 ? propio / base : 0.0);
}

// A window with a grid table of `filas` rows and `columnas` text columns.
struct TMesa {
    TMesa(unsigned filas, unsigned columnas) {
        ventana = std::make_unique<QWidget>();
        ventana->resize(800, 600);
        grid = new TStringGrid(ventana.get());
        grid->SetName("GridBench");
        tabla = std::make_unique<TGridTable>(grid, "", "");
        for (unsigned c = 0; c < columnas; ++c) tabla->AddColumna("c" + std::to_string(c), utString);
        for (unsigned r = 0; r < filas; ++r) {
            const unsigned f = tabla->AddFila();
            for (unsigned c = 0; c < columnas; ++c) tabla->SetDato(f, c, "r" + std::to_string(r) + "c" + std::to_string(c));
        }
        for (unsigned c = 0; c < columnas; ++c) tabla->GetColumna(c)->GetProperties().Ancho = 60;
        tabla->GridRefresh(false);
    }
    ~TMesa() {
        tabla.reset();
        ventana.reset();
    }
    std::unique_ptr<QWidget> ventana;
    TStringGrid* grid;
    std::unique_ptr<TGridTable> tabla;
};

// The same cells drawn by hand: per page 50 rows of 12 cells, each a filled text rectangle, its
// clipped text and four lines.
void Base(TGridTable& t, const std::string& fichero) {
    QPdfWriter pdf(QString::fromStdString(fichero));
    pdf.setResolution(300);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    QPainter p(&pdf);
    p.setFont(QFont("DejaVu Sans", 8));
    const unsigned filas = t.GetNumFilasVisibles(), columnas = unsigned(t.GetNumColsVisibles());
    const int alto = 75, ancho = 185;
    for (unsigned r = 0; r < filas; ++r) {
        const unsigned enPagina = r % 50;
        if (r > 0 && enPagina == 0) pdf.newPage();
        for (unsigned c = 0; c < columnas; ++c) {
            const QRect celda(90 + int(c) * ancho, 150 + int(enPagina) * alto, ancho, alto);
            p.setPen(QPen(Qt::black, 3));
            p.drawLine(celda.topLeft(), celda.bottomLeft());
            p.drawLine(celda.topRight(), celda.bottomRight());
            p.drawLine(celda.topLeft(), celda.topRight());
            p.drawLine(celda.bottomLeft(), celda.bottomRight());
            const QRect texto = celda.adjusted(3, 3, -3, -3);
            p.fillRect(texto, Qt::white);
            p.save();
            p.setClipRect(texto);
            p.drawText(texto.left() + 4, texto.top() + 50, QString::fromStdString(t.GetDato(r, c)));
            p.restore();
        }
    }
}

void BM_ImprimirPdf(benchmark::State& state) {
    ScopedWorkDir dir;
    TScriptedRunner runner;
    SetDialogRunner(&runner);
    SetPrinter(nullptr);
    TMesa mesa(5000, 12);
    double propio = 0, base = 0;
    for (auto _ : state) {
        auto* vista = TForm::Create<TPrintPreview>(mesa.grid);
        vista->Inicializa(mesa.tabla.get());
        auto inicio = TClock::now();
        vista->Imprime();
        propio += Seconds(inicio);
        vista->Free();
        inicio = TClock::now();
        Base(*mesa.tabla, std::filesystem::path(PdfPathForTitle("base")).string());
        base += Seconds(inicio);
    }
    Report(state, "imprimir 5000 x 12 en PDF", propio, base);
    SetPrinter(nullptr);
    SetDialogRunner(nullptr);
}
BENCHMARK(BM_ImprimirPdf)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_AbrirVista(benchmark::State& state) {
    ScopedWorkDir dir;
    TMesa grande(1000000, 3), pequena(1000, 3);
    auto abrir = [](TMesa& m) {
        auto* vista = TForm::Create<TPrintPreview>(m.grid);
        vista->Inicializa(m.tabla.get());
        vista->Free();
    };
    double propio = 0, base = 0;
    for (auto _ : state) {
        auto inicio = TClock::now();
        abrir(grande);
        propio += Seconds(inicio);
        inicio = TClock::now();
        abrir(pequena);
        base += Seconds(inicio);
    }
    Report(state, "vista de 1000000 filas / 1000 filas", propio, base);
}
BENCHMARK(BM_AbrirVista)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

}  // namespace bench_printpreview
