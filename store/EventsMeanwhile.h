#pragma once
// Work that waits on the system (the disk, a lock, a copy) run on a thread of
// its own while the window answers: the events go through, at their usual
// pace, until it is done. The work touches nothing the window uses.

#include "store/Seams.h"

#include <chrono>
#include <future>
#include <utility>

template <typename Work>
auto withEventsMeanwhile(Work work)
{
    auto done = std::async(std::launch::async, std::move(work));
    while (done.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready)
        Seams::events().pump();
    return done.get();
}
