#pragma once
// The colour of every number's ball. BallColor keeps the colour set of each
// number (基本号); AppState::BallColorSet holds them for the run, and every
// ball picture of a number is drawn in the set found there.

#include "store/Errors.h"
#include "store/Sql.h"

#include <array>

struct AppState;

namespace BallColors {

// The colour sets of the ball pictures, by their stored value.
enum Set { Red = 0, Blue = 1, Green = 2, Grey = 3, Purple = 4 };
inline constexpr int kSetCount = 5;
inline bool isSet(int set) { return set >= Red && set <= Purple; }

// Set of the numbers 1..11 (index 0 unused).
using Sets = std::array<int, 12>;
// The delivered colours: 1, 3, 5 red; 2, 4 purple; 6, 8, 10 blue; 7, 9, 11 green.
inline constexpr Sets kDelivered = {Red, Red, Purple, Red, Purple, Red, Blue, Green, Blue, Green, Blue, Green};

// The table holds fewer than the eleven rows of the game's numbers; the
// program cannot start with it.
class ShortTable : public AppError {
public:
    ShortTable() : AppError(QStringLiteral("程序初始化出错,即将退出。。。")) {}
};

// Reads the sets of the numbers 1..11 from the first eleven rows of BallColor
// in 号码 order, the k-th row serving number k. Throws ShortTable for fewer
// than eleven rows, AppError for a set outside 0..4, DbError.
Sets readBallColors(const QSqlDatabase &db = Sql::mainDb());

// At start-up: the stored sets into state.BallColorSet.
void loadBallColor(AppState &state, const QSqlDatabase &db = Sql::mainDb());

// Gives number 1..11 the colour set `set`: stored in its BallColor row, then
// taken into state. Any other number does nothing and returns false. Throws
// AppError when the number has no row (nothing changes) or the set is not one
// of the five, DbError when the write fails.
bool setBallColor(AppState &state, int number, int set, const QSqlDatabase &db = Sql::mainDb());

}  // namespace BallColors
