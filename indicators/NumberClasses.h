#pragma once
// The number classes of 号码特性 as bit masks (bit n for number n): big and
// small, low and high tail, the four zones, the first ten custom groups and the
// tail and head classes. Read once per run, so the counts follow what the user
// set at that moment.

#include "indicators/DrawIndicators.h"

#include <QSqlDatabase>

#include <array>

class NumberClasses {
public:
    NumberMask big = 0;
    NumberMask small = 0;      // has a row and is not big
    NumberMask lowTail = 0;
    NumberMask highTail = 0;   // has a row and is not low tail
    std::array<NumberMask, 4> zones{};
    std::array<NumberMask, 10> groups{};
    std::array<NumberMask, 10> tails{};
    std::array<NumberMask, 10> heads{};

    // Reads every class from 号码特性. A number without a row is in no class,
    // not even small or high tail. A 号码 outside 1..11 throws AppError.
    static NumberClasses load(const QSqlDatabase &db);
    // Only the zones, for the recount after the zone division changed.
    static std::array<NumberMask, 4> loadZones(const QSqlDatabase &db);
};
