#pragma once
// Work that waits on the system (the disk, a lock, a copy) run on a thread of
// its own while the window answers: the main thread handles its events in a
// loop of its own, which also watches a wake-up counter of the system (an
// eventfd) that the work's thread rings as the work ends; nothing of Qt's
// passes between the threads. The work touches nothing the window uses.

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

// A thread that runs the works handed to it one after the other, in the
// order they came: what lives on it (a database connection) is used by its
// works alone. It ends once the last work handed to it is over.
class WorkThread {
public:
    WorkThread();
    // Waits for the works handed to it.
    ~WorkThread();
    WorkThread(const WorkThread &) = delete;
    WorkThread &operator=(const WorkThread &) = delete;

    void post(std::function<void()> work);
    // True on the thread itself.
    bool isCurrent() const;

private:
    struct Queue;
    std::shared_ptr<Queue> m_queue;
};

// Work under way on a thread of its own, from its making.
class WorkBeside {
public:
    explicit WorkBeside(std::function<void()> work);
    // The work runs on thread, after the works handed to it before.
    WorkBeside(WorkThread &thread, std::function<void()> work);
    // Waits for the work (without the events) unless it was waited for.
    ~WorkBeside();
    WorkBeside(const WorkBeside &) = delete;
    WorkBeside &operator=(const WorkBeside &) = delete;

    // Lets the events through until the work is done: true, and what the
    // work threw is thrown here. When leave is given it runs on this thread
    // each time the events that came have been handled; once it says true
    // the wait ends there, false, and the work goes on by itself.
    bool waitWithEvents(const std::function<bool()> &leave = {});
    // Waits for the work without letting the events through, on any thread
    // (once); what it threw stays untold.
    void join();
    bool done() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

// Runs work on a thread of its own; the events go through until it is done.
template <typename Work>
auto withEventsMeanwhile(Work work)
{
    using Result = std::invoke_result_t<Work &>;
    if constexpr (std::is_void_v<Result>) {
        WorkBeside(std::move(work)).waitWithEvents();
    } else {
        std::optional<Result> result;
        WorkBeside([&] { result.emplace(work()); }).waitWithEvents();
        return std::move(*result);
    }
}
