#pragma once
// The wheel's greedy cover in memory: the first undecided combination in
// order is kept and every later undecided one that shares K or more numbers
// with it is removed, until none is undecided; any two kept combinations then
// share fewer than K numbers.

#include "indicators/DrawIndicators.h"

#include <functional>
#include <vector>

namespace Wheel {

enum Decision : signed char { Removed = -1, Undecided = 0, Kept = 1 };

struct Outcome {
    std::vector<Decision> decisions;  // per combination, in the given order
    std::vector<int> keptOrder;       // indexes of the kept ones, in the order kept
};

// combinations in the wheel's order; k the wheel type (3 or 4 reduce).
// afterRow runs after every row looked at and after every kept row, with the
// number kept so far; when it returns true the cover stops there, leaving the
// rest undecided.
Outcome greedyCover(const std::vector<DrawNumbers> &combinations, int k,
                    const std::function<bool(int kept)> &afterRow = {});

}  // namespace Wheel
