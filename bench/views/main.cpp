// Ostrevo's benchmarks: an application object on the offscreen platform, with the look the
// GUI tests use, then Google Benchmark.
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
