// The stored ball colours: the delivered ones, a short or broken table at
// start-up, and a colour chosen for a number.

#include "charts/BallColors.h"
#include "store/AppState.h"
#include "store/Sql.h"

#include "TestEnv.h"

#include <gtest/gtest.h>

namespace {

class BallColoursTest : public ::testing::Test {
protected:
    TestEnv env;
    AppState state;
    // Reads 基本号 straight from the table, bypassing AppState, for the row whose 号码 is number.
    static int stored(int number)
    {
        return Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT 基本号 FROM BallColor WHERE 号码=?"), {number}).toInt();
    }
};

TEST_F(BallColoursTest, DeliveredColours)
{
    // Filling with -1 shows which slots the load leaves unset; index 0 stays -1 because numbers
    // start at 1.
    state.BallColorSet.fill(-1);
    BallColors::loadBallColor(state);
    using namespace BallColors;
    const std::array<int, 12> expected = {-1, Red, Purple, Red, Purple, Red, Blue, Green, Blue, Green, Blue, Green};
    for (int n = 1; n <= 11; ++n)
        EXPECT_EQ(state.BallColorSet[size_t(n)], expected[size_t(n)]) << n;
    // The run starts with the delivered colours too.
    EXPECT_EQ(AppState().BallColorSet, BallColors::kDelivered);
}

TEST_F(BallColoursTest, RowsServeTheNumbersInTheirOrder)
{
    // Without a row for 3, the fourth row (号码 4) serves number 3.
    Sql::exec(Sql::mainDb(), QStringLiteral("DELETE FROM BallColor WHERE 号码=3"));
    // With row 3 deleted, rows are taken in 号码 order, so the value 3 written to row 4 lands in
    // slot 3 and reads as Grey, and slot 11 comes from row 12.
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE BallColor SET 基本号=3 WHERE 号码=4"));
    const BallColors::Sets sets = BallColors::readBallColors();
    EXPECT_EQ(sets[3], BallColors::Grey);
    EXPECT_EQ(sets[11], BallColors::Red);  // 号码 12
}

TEST_F(BallColoursTest, ATableTooShortOrBrokenStopsTheLoad)
{
    // This leaves ten rows. The load throws ShortTable with the start-up message and keeps the
    // delivered colours in state.
    Sql::exec(Sql::mainDb(), QStringLiteral("DELETE FROM BallColor WHERE 号码>10"));
    try {
        BallColors::loadBallColor(state);
        FAIL() << "ten rows loaded";
    } catch (const BallColors::ShortTable &e) {
        EXPECT_EQ(e.text(), QStringLiteral("程序初始化出错,即将退出。。。"));
    }
    EXPECT_EQ(state.BallColorSet, BallColors::kDelivered);

    // An eleventh row whose set is 5, an unknown set, still fails the load, and so does a NULL
    // set.
    Sql::exec(Sql::mainDb(), QStringLiteral("INSERT INTO BallColor VALUES (11, 5, 4)"));
    EXPECT_THROW(BallColors::loadBallColor(state), AppError);
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE BallColor SET 基本号=NULL WHERE 号码=11"));
    EXPECT_THROW(BallColors::loadBallColor(state), AppError);
}

TEST_F(BallColoursTest, AChosenColourIsStoredAndTaken)
{
    struct Case {
        const char *what;
        int number, set;
        bool changes;
    };
    for (const Case &c : std::vector<Case>{{"green for 2", 2, BallColors::Green, true},
                                           {"purple for 11", 11, BallColors::Purple, true},
                                           {"grey for 1", 1, BallColors::Grey, true},
                                           {"number 0", 0, BallColors::Green, false},
                                           {"number 12", 12, BallColors::Green, false}}) {
        SCOPED_TRACE(c.what);
        // Only numbers 1 to 37 are read before the call; for number 12 the stored value is then
        // checked to be unchanged, while number 0 is skipped.
        const int before = c.number >= 1 && c.number <= 37 ? stored(c.number) : -1;
        // Returns true only when the colour was stored; numbers 0 and 12 return false.
        EXPECT_EQ(BallColors::setBallColor(state, c.number, c.set), c.changes);
        if (c.changes) {
            EXPECT_EQ(stored(c.number), c.set);
            EXPECT_EQ(state.BallColorSet[size_t(c.number)], c.set);
        } else if (before >= 0) {
            EXPECT_EQ(stored(c.number), before);
        }
    }
    // Stored for the next start.
    AppState next;
    // A fresh AppState loaded from the table sees green for 2, which shows the change reached the
    // database.
    BallColors::loadBallColor(next);
    EXPECT_EQ(next.BallColorSet[2], BallColors::Green);
}

TEST_F(BallColoursTest, ANumberWithoutItsRowOrAnUnknownSetChangesNothing)
{
    Sql::exec(Sql::mainDb(), QStringLiteral("DELETE FROM BallColor WHERE 号码=5"));
    // Without its row, number 5 throws and keeps its delivered Red in state.
    EXPECT_THROW(BallColors::setBallColor(state, 5, BallColors::Blue), AppError);
    EXPECT_EQ(state.BallColorSet[5], BallColors::Red);
    // Set 5 is unknown: the call throws, and both state and table keep Blue for 6.
    EXPECT_THROW(BallColors::setBallColor(state, 6, 5), AppError);
    EXPECT_EQ(state.BallColorSet[6], BallColors::Blue);
    EXPECT_EQ(stored(6), BallColors::Blue);
}

}  // namespace
