#pragma once
// Work that waits on the system (the disk, a lock, a copy) run on a thread of
// its own while the window answers: the main thread handles its events in a
// loop of its own, which a queued call from the work's thread ends as the
// work ends. The work touches nothing the window uses.

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <exception>
#include <functional>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>

namespace EventsMeanwhile {

// Runs work on a thread of its own; the events go through until it is done.
// afterEvents, when given, runs on this thread each time the events that
// came have been handled: where a stop pressed meanwhile is read, and the
// work told through a call that may come from any thread.
void run(const std::function<void()> &work, const std::function<void()> &afterEvents = {});

}  // namespace EventsMeanwhile

template <typename Work>
auto withEventsMeanwhile(Work work, const std::function<void()> &afterEvents = {})
{
    using Result = std::invoke_result_t<Work &>;
    if constexpr (std::is_void_v<Result>) {
        EventsMeanwhile::run(work, afterEvents);
    } else {
        std::optional<Result> result;
        EventsMeanwhile::run([&] { result.emplace(work()); }, afterEvents);
        return std::move(*result);
    }
}
