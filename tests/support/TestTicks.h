#pragma once
// Clocks for the pace of long runs (Seams::ticks()), so that tests count
// instead of waiting: one the test moves by hand, one that moves a
// millisecond each time it is read. Each installs itself as the program's
// clock for its lifetime.

#include "store/Seams.h"

struct InstalledTicks : Ticks {
    InstalledTicks() { Seams::setTicks(this); }
    ~InstalledTicks() override { Seams::setTicks(nullptr); }
    InstalledTicks(const InstalledTicks &) = delete;
    InstalledTicks &operator=(const InstalledTicks &) = delete;
};

struct HandTicks : InstalledTicks {
    qint64 now = 1000;
    qint64 ms() const override { return now; }
};

struct CountingTicks : InstalledTicks {
    mutable qint64 now = 0;
    qint64 ms() const override { return ++now; }
};
