#pragma once
// The main() of a benchmark program: a core application (or the one given)
// around the benchmarks, then report() prints the ratios the benchmarks kept.
// The program exits with 1 when a benchmark ended with an error (a check of
// its outcome failed), after the report.

#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <functional>
#include <memory>
#include <vector>

class QApplication;

// The display the flags choose (--benchmark_format), which also notes
// whether a run ended with an error.
class ErrorNotingReporter : public benchmark::BenchmarkReporter {
public:
    ErrorNotingReporter() : m_display(benchmark::CreateDefaultDisplayReporter()) {}
    bool ReportContext(const Context &context) override { return m_display->ReportContext(context); }
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            m_failed = m_failed || run.error_occurred;
        m_display->ReportRuns(runs);
    }
    void Finalize() override { m_display->Finalize(); }
    bool failed() const { return m_failed; }

private:
    std::unique_ptr<benchmark::BenchmarkReporter> m_display;
    bool m_failed = false;
};

template <typename Application = QCoreApplication>
int runBenchmarks(int argc, char **argv, const std::function<void()> &report)
{
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ErrorNotingReporter display;
    benchmark::RunSpecifiedBenchmarks(&display);
    benchmark::Shutdown();
    report();
    return display.failed() ? 1 : 0;
}

// The same for a program of windows: a QApplication (its header included by
// the program), offscreen unless QT_QPA_PLATFORM says otherwise; release()
// lets go of what the benchmarks kept (a history, a window) while the
// application is still there, then report() prints.
template <typename Application = QApplication>
int runWindowBenchmarks(int argc, char **argv, const std::function<void()> &release = {},
                        const std::function<void()> &report = printBenchRatios)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return runBenchmarks<Application>(argc, argv, [&] {
        if (release)
            release();
        report();
    });
}
