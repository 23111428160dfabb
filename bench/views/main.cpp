// Ostrevo's benchmarks: the forms need an application object (offscreen), then Google Benchmark.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "Guisupport.h"

int main(int argc, char** argv) {
    SetupGuiPlatform();
    QApplication app(argc, argv);
    SetupGuiLook();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
