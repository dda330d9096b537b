#pragma once
// The main() of a benchmark program: a core application (or the one given)
// around the benchmarks, then report() prints the ratios the benchmarks kept.

#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <functional>

class QApplication;

template <typename Application = QCoreApplication>
int runBenchmarks(int argc, char **argv, const std::function<void()> &report)
{
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    report();
    return 0;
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
