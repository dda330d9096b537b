#pragma once
// The main() of a benchmark program: a core application (or the one given)
// around the benchmarks, then report() prints the ratios the benchmarks kept.

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <functional>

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
