// The start of every benchmark program: Google Benchmark's run with its usual output (the
// console, or what --benchmark_format and --benchmark_out ask for), and an exit status other
// than 0 when any benchmark ended with an error, so that a whole run shows it. The programs
// built with VARDEX_BENCH_GUI (forms and windows) first make the application object, offscreen.
#include <benchmark/benchmark.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#ifdef VARDEX_BENCH_GUI
#include <QApplication>

#include "Guisupport.h"
#endif

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace bench_main {

namespace {

// Hands every report on to the reporter the flags choose, and keeps the names of the
// benchmarks whose run reported an error.
class TErrorWatch : public benchmark::BenchmarkReporter {
public:
    TErrorWatch() : m_Shown(benchmark::CreateDefaultDisplayReporter()) {}

    bool ReportContext(const Context& context) override { return m_Shown->ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.error_occurred) m_Failed.push_back(run.benchmark_name());
        m_Shown->ReportRuns(runs);
    }
    void Finalize() override { m_Shown->Finalize(); }

    const std::vector<std::string>& Failed() const { return m_Failed; }

private:
    std::unique_ptr<benchmark::BenchmarkReporter> m_Shown;
    std::vector<std::string> m_Failed;
};

int Run(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TErrorWatch watch;
    benchmark::RunSpecifiedBenchmarks(&watch);
    benchmark::Shutdown();
    if (watch.Failed().empty()) return 0;
    // On the error stream, so that output asked for on the console (JSON, CSV) stays whole.
    std::cout.flush();
    std::cerr << watch.Failed().size() << " benchmark run(s) reported an error:";
    for (const std::string& name : watch.Failed()) std::cerr << ' ' << name;
    std::cerr << std::endl;
    return 1;
}

}  // namespace

}  // namespace bench_main

int main(int argc, char** argv) {
#ifdef VARDEX_BENCH_GUI
    SetupGuiPlatform();
    QApplication app(argc, argv);
    SetupGuiLook();
#endif
    return bench_main::Run(argc, argv);
}
