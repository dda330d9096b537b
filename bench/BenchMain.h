#pragma once
// What every benchmark program of this folder does around its benchmarks:
// wall time of a step, and a main that runs them in an application object
// (a core one, or a widget one drawn offscreen when no display is set) and
// then prints the program's own summary (the ratios).

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <functional>
#include <type_traits>

inline double secondsSince(const std::chrono::steady_clock::time_point &from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

template <typename Application = QCoreApplication>
int runBenchmarks(int argc, char **argv, const std::function<void()> &afterRun = {})
{
    if constexpr (!std::is_same_v<Application, QCoreApplication>) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (afterRun)
        afterRun();
    return 0;
}
