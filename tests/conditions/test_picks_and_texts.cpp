// The picks (counts, select-all and clear, the number-button rule), the pick
// tip with its combination total, and the value-range text.

#include "ConditionsFixture.h"

#include "ScriptedPrompter.h"
#include "store/TextHelpers.h"
#include "ConditionRows.h"

#include <optional>

namespace {

// Expected tips are compared with Windows line ends, so every gap in the tip is built from this
// pair and not from a bare "\n".
const QString CRLF = QStringLiteral("\r\n");

// The pick tip exactly as the number-pick tab shows it.
QString expectedTip(const QString &tuo, const QString &dan, const QString &total)
{
    // Three line breaks come first and four separate each line. The total ends with two spaces and
    // the unit. The caller passes the three counts already in full-width digits.
    return CRLF + CRLF + CRLF + QStringLiteral("已选“拖码”个数： ") + tuo + CRLF + CRLF + CRLF + CRLF +
           QStringLiteral("已选“胆码”个数： ") + dan + CRLF + CRLF + CRLF + CRLF +
           QStringLiteral("过滤缩水前全部号码组合： ") + total + QStringLiteral("  注");
}

// The prompter member gives the store its queued answers to any question and records each message,
// title, icon and button set for the checks.
class PicksTest : public ConditionsFixture {
protected:
    ScriptedPrompter prompter;
    // Keeps only IDs up to 11 from pickStates, so rows 12..39, ID 40 and the back zone never enter
    // a comparison of the front picks.
    std::map<int, int> front()
    {
        std::map<int, int> out;
        for (const auto &[id, v] : store.pickStates())
            if (id <= 11)
                out[id] = v;
        return out;
    }
};

// ---------------------------------------------------------------------------
// Pick tip and combination total

struct TipCase {
    const char *what;
    // Read only when delivered is false.
    std::map<int, int> front;  // number -> state, the others unpicked
    bool delivered;            // instead: numbers 1-11 all drag numbers, as delivered
    std::map<int, int> other;  // further rows (ID 40, back zone)
    // These are the expected drag and bank counts, as read back from the store after the case is
    // set up.
    int tuo, dan;
    // This is the expected combination total. The delivered eleven drag numbers give 462, the
    // number of ways to choose five of eleven.
    qint64 total;
};

TEST_F(PicksTest, PickTipCountsAndTotal)
{
    // The totals follow choose(drag, 5 - bank). Six drag and two bank give choose(6,3)=20, and
    // three drag with two bank give 1. Two drag with two bank give 0, because three drag numbers
    // are needed. Five banks with two drag give choose(2,0)=1, and six banks already exceed five,
    // so they give 0.
    const std::vector<TipCase> cases = {
        {"all eleven drag numbers (delivered)", {}, true, {}, 11, 0, 462},
        {"six drag, two bank", {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 2}, {8, 2}}, false, {}, 6, 2, 20},
        {"three drag, two bank", {{1, 1}, {2, 1}, {3, 1}, {7, 2}, {8, 2}}, false, {}, 3, 2, 1},
        {"two drag, two bank: too few", {{1, 1}, {2, 1}, {7, 2}, {8, 2}}, false, {}, 2, 2, 0},
        {"four drag: too few", {{1, 1}, {2, 1}, {3, 1}, {4, 1}}, false, {}, 4, 0, 0},
        {"five drag", {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}, false, {}, 5, 0, 1},
        {"nothing picked", {}, false, {}, 0, 0, 0},
        {"five bank numbers are one combination", {{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 1}, {7, 1}}, false, {}, 2, 5, 1},
        {"six bank numbers fit no combination", {{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 1}, {8, 1}}, false, {},
         2, 6, 0},
        {"six bank numbers alone", {{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}}, false, {}, 0, 6, 0},
        {"back-zone picks and ID 40 do not count", {}, true, {{40, 1}, {101, 1}, {103, 2}, {104, 2}}, 11, 0, 462},
        // A set from elsewhere may hold picks past the game's numbers: the
        // expansion reads only 1..11, so they count for nothing here either.
        {"ID 39 counts for nothing", {{1, 1}, {2, 1}, {3, 1}, {4, 1}}, false, {{39, 1}}, 4, 0, 0},
        {"banks among IDs 12..39 count for nothing", {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 2}}, false,
         {{12, 2}, {20, 2}, {39, 2}}, 4, 1, 1},
    };
    for (const TipCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with IDs 1..200 all zero, so no pick leaks from one case into the next.
        ASSERT_NO_FATAL_FAILURE(store.setTiaoJianValues(1, 200, 0));
        if (c.delivered)
            store.setTiaoJianValues(1, 11, 1);
        else
            ASSERT_NO_FATAL_FAILURE(setFrontPicks(c.front));
        // The extra rows are written after the front picks, so setFrontPicks cannot overwrite
        // them.
        for (const auto &[id, v] : c.other)
            ASSERT_TRUE(store.writeValue(id, v));

        // Showing the tip also stores the combination total in state.ZuHeZongShu, which the check
        // on total reads.
        const QString text = store.showChoseNumberTip();

        // State 1 over IDs 1..11 counts the drag numbers. Drag picks at ID 39 or 40 lie outside
        // this count.
        EXPECT_EQ(storedPicks(store.db(), 1, 1, 11), c.tuo);
        EXPECT_EQ(store.countQianQuDanMa(), c.dan);
        EXPECT_EQ(state.ZuHeZongShu, c.total);
        const auto fw = [](qint64 n) { return TextHelpers::toFullWidthDigits(QString::number(n)); };
        // The counts are turned into full-width digits the way the tip writes them; 462 becomes
        // ４６２.
        EXPECT_EQ(text.toStdString(), expectedTip(fw(c.tuo), fw(c.dan), fw(c.total)).toStdString());
    }
}

TEST_F(PicksTest, PickTipOfTheDeliveredPicksWordForWord)
{
    // Nothing is set up here. The fixture's delivered picks are eleven drag numbers and no bank,
    // so the tip must read 11, 0 and 462 word for word.
    const QString tip = store.showChoseNumberTip();
    EXPECT_EQ(tip.toStdString(),
              "\r\n\r\n\r\n已选“拖码”个数： １１\r\n\r\n\r\n\r\n已选“胆码”个数： ０\r\n\r\n\r\n\r\n"
              "过滤缩水前全部号码组合： ４６２  注");
}

// ---------------------------------------------------------------------------
// Select all, clear, counts

TEST_F(PicksTest, SelectAllAndClear)
{
    // The banks at 3 and 5 and the extra rows at 12 and 40 show how far select-all and clear each
    // reach.
    setFrontPicks({{3, 2}, {5, 2}, {8, 1}});
    store.writeValue(12, 2);
    store.writeValue(40, 1);

    // Select-all turns every number 1..11 into a drag number, and the banks 3 and 5 become state
    // 1.
    store.selectAllQianQu();
    EXPECT_EQ(front(), (std::map<int, int>{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1},
                                           {10, 1}, {11, 1}}));
    EXPECT_EQ(store.readValue(12), 2) << "only IDs up to 11";

    // Clearing reaches IDs 1..39, wider than select-all, so the bank at 12 goes too. ID 40 and the
    // back zone from 101 keep their values.
    store.clearQianQuPick();
    for (int id = 1; id <= 39; ++id)
        EXPECT_EQ(store.readValue(id), 0) << id;
    EXPECT_EQ(store.readValue(40), 1) << "ID 40 keeps its value";
    EXPECT_EQ(store.readValue(102), 1) << "the back zone is not touched";

    // With the back zone all banks and the front all drag, clearHouQuPick must zero 101..116 and
    // leave the eleven front drag numbers alone.
    store.setTiaoJianValues(101, 116, 2);
    store.selectAllQianQu();
    store.clearHouQuPick();
    for (int id = 101; id <= 116; ++id)
        EXPECT_EQ(store.readValue(id), 0) << id;
    EXPECT_EQ(storedPicks(store.db(), 1, 1, 11), 11);
}

TEST_F(PicksTest, CountsSeeOnlyTheirRanges)
{
    // Everything is zeroed first, so each count below sees only the rows written next.
    store.setTiaoJianValues(1, 200, 0);
    // IDs 39 and 40 lie outside 1..11, and ID 116 lies outside 101..111, so each count below finds
    // one row of its own and nothing more.
    for (const auto &[id, v] : std::map<int, int>{{1, 1}, {39, 1}, {40, 1}, {2, 2}, {101, 1}, {111, 2}, {112, 2}, {116, 1}})
        store.writeValue(id, v);
    EXPECT_EQ(storedPicks(store.db(), 1, 1, 11), 1) << "ID 39 is no number of the game";
    EXPECT_EQ(store.countQianQuDanMa(), 1);
    EXPECT_EQ(storedPicks(store.db(), 1, 101, 111), 1);
    EXPECT_EQ(storedPicks(store.db(), 2, 101, 111), 1);
    const std::map<int, int> states = store.pickStates();
    // pickStates returns 56 entries here, and its entry for 112 shows it reaches past the counted
    // range 101..111.
    EXPECT_EQ(states.size(), 56u);
    EXPECT_EQ(states.at(112), 2);
}

// ---------------------------------------------------------------------------
// The number-button rule

const QString Q1 = QStringLiteral("之前已经被设为胆码，现在要把它改为拖码吗？");
// The question shown when a drag number is clicked in bank mode. As with Q1, it follows "号码：" and
// the number in full-width digits.
const QString Q2 = QStringLiteral("之前已经被设为拖码，现在要把它改为胆码吗？");
// This message is shown whenever a click would leave more than four bank numbers among 1..11.
const QString LIMIT = QStringLiteral("“胆码”最多只设 ４ 个.");

struct ClickCase {
    const char *what;
    std::map<int, int> front;
    int number;
    PickMode mode;
    // These answers are queued in order, one for each Yes/No question the click asks.
    std::vector<PromptAnswer> answers;
    // The state the click must return, which is also the state then stored for that number.
    int expected;
    // Every message shown, in order, including the limit box.
    QStringList messages;
};

TEST_F(PicksTest, NumberButtonRule)
{
    const auto Y = PromptAnswer::Yes, N = PromptAnswer::No;
    // Four banks fill the limit. Banking drag number 9 is asked about first, and after Yes the
    // click is still refused, so 9 stays drag.
    const std::map<int, int> fourBanks = {{1, 2}, {2, 2}, {3, 2}, {4, 2}, {9, 1}};
    // Five stored banks already pass the limit, as a set from elsewhere may hold. A click that
    // keeps a bank still shows LIMIT, while clearing a bank does not.
    const std::map<int, int> fiveBanks = {{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {9, 1}};
    // For an unknown stored state such as 3, the click treats the state as neither unpicked nor
    // the mode's own state. It asks the question, Yes sets the mode's state, and No keeps the 3.
    const std::vector<ClickCase> cases = {
        {"drag mode picks an unpicked number", {}, 5, PickMode::Drag, {}, 1, {}},
        {"drag mode clears a drag number", {{5, 1}}, 5, PickMode::Drag, {}, 0, {}},
        {"drag mode asks before a bank becomes drag: No", {{5, 2}}, 5, PickMode::Drag, {N}, 2,
         {QStringLiteral("号码：０５") + Q1}},
        {"drag mode asks before a bank becomes drag: Yes", {{5, 2}}, 5, PickMode::Drag, {Y}, 1,
         {QStringLiteral("号码：０５") + Q1}},
        {"bank mode banks an unpicked number", {}, 10, PickMode::Bank, {}, 2, {}},
        {"bank mode clears a bank number", {{10, 2}}, 10, PickMode::Bank, {}, 0, {}},
        {"bank mode asks before a drag becomes bank: Yes", {{10, 1}}, 10, PickMode::Bank, {Y}, 2,
         {QStringLiteral("号码：１０") + Q2}},
        {"bank mode asks before a drag becomes bank: No", {{10, 1}}, 10, PickMode::Bank, {N}, 1,
         {QStringLiteral("号码：１０") + Q2}},
        {"a fifth bank number is refused after the question", fourBanks, 9, PickMode::Bank, {Y}, 1,
         {QStringLiteral("号码：０９") + Q2, LIMIT}},
        {"a fifth bank number is refused on an unpicked number", fourBanks, 11, PickMode::Bank, {}, 0, {LIMIT}},
        {"a fourth bank is allowed", {{1, 2}, {2, 2}, {3, 2}}, 11, PickMode::Bank, {}, 2, {}},
        {"banks among IDs 12..39 (a set from elsewhere) do not fill the limit",
         {{1, 2}, {12, 2}, {20, 2}, {39, 2}}, 11, PickMode::Bank, {}, 2, {}},
        {"banks among IDs 12..39 leave room for three more", {{1, 2}, {2, 2}, {12, 2}, {20, 2}, {39, 2}}, 10,
         PickMode::Bank, {}, 2, {}},
        {"with five banks a click that keeps a bank shows the limit", fiveBanks, 5, PickMode::Drag, {N}, 2,
         {QStringLiteral("号码：０５") + Q1, LIMIT}},
        {"with five banks a bank can still be cleared", fiveBanks, 5, PickMode::Bank, {}, 0, {}},
        {"an unknown stored state is asked about", {{7, 3}}, 7, PickMode::Drag, {Y}, 1,
         {QStringLiteral("号码：０７") + Q1}},
        {"an unknown stored state kept on No", {{7, 3}}, 7, PickMode::Bank, {N}, 3,
         {QStringLiteral("号码：０７") + Q2}},
    };
    for (const ClickCase &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(setFrontPicks(c.front));
        prompter.clear();
        // The value -1 is no total a count can give. The comparison after the tip therefore proves
        // that the click itself wrote the total.
        state.ZuHeZongShu = -1;
        for (PromptAnswer a : c.answers)
            prompter.answerMessage(a);
        // The expected front is the current picks with only the clicked number changed, so any
        // other write fails the check.
        std::map<int, int> expectedFront = front();
        expectedFront[c.number] = c.expected;

        EXPECT_EQ(store.cmm_C7_Click(c.number, c.mode, caption), c.expected);

        EXPECT_EQ(front(), expectedFront);
        EXPECT_EQ(prompter.messages(), c.messages);
        // The limit box is an information box titled with the caption passed to the click. Each
        // question is a Yes/No box with an empty title.
        for (const PromptRecord &r : prompter.records()) {
            if (r.text == LIMIT) {
                EXPECT_EQ(r.icon, PromptIcon::Information);
                EXPECT_EQ(r.title, caption);
            } else {
                EXPECT_EQ(r.buttons, PromptButtons::YesNo);
                EXPECT_EQ(r.title, QString());
            }
        }
        // The combinations are counted again at every click, for the tip the page shows.
        const qint64 counted = state.ZuHeZongShu;
        // Recounting through the tip must give the total the click left behind, so the two paths
        // agree.
        store.showChoseNumberTip();
        EXPECT_EQ(counted, state.ZuHeZongShu);
    }
}

TEST_F(PicksTest, BankLimitTitleFallsBackToTheBaseCaption)
{
    // No caption is passed to this click, so the limit box must take its title from
    // state.BaseCaption.
    state.BaseCaption = QStringLiteral("11选5");
    // Four banks fill the limit, so banking 6 shows exactly one message, the limit box.
    setFrontPicks({{1, 2}, {2, 2}, {3, 2}, {4, 2}});
    store.cmm_C7_Click(6, PickMode::Bank);
    ASSERT_EQ(prompter.records().size(), 1);
    EXPECT_EQ(prompter.records().first().title, QStringLiteral("11选5"));
}

TEST_F(PicksTest, TwoBackZoneBanksKeepOnlyBankNumbersThere)
{
    store.setTiaoJianValues(101, 116, 0);
    for (const auto &[id, v] : std::map<int, int>{{101, 2}, {103, 2}, {104, 1}, {105, 1}, {112, 1}, {116, 1}})
        store.writeValue(id, v);
    // A front click with banks at 101 and 103 clears every other back-zone pick, drag ones
    // included, and the two banks stay.
    store.cmm_C7_Click(5, PickMode::Drag);
    std::map<int, int> back;
    for (const auto &[id, v] : store.pickStates())
        if (id > 100)
            back[id] = v;
    std::map<int, int> expected;
    for (int id = 101; id <= 116; ++id)
        expected[id] = id == 101 || id == 103 ? 2 : 0;
    EXPECT_EQ(back, expected);
}

TEST_F(PicksTest, ClickOnARowThatIsNoPickChangesNothing)
{
    // The snapshot is taken first, so any write made by a failing click shows up in the
    // comparison.
    const ConditionSnapshot before = store.snapshot();
    // None of these IDs is a pick row. Each click must throw AppError without writing anything or
    // showing any prompt.
    for (int n : {0, 41, 100, 117, 1000})
        EXPECT_THROW(store.cmm_C7_Click(n, PickMode::Drag), AppError) << n;
    EXPECT_EQ(store.snapshot(), before);
    EXPECT_TRUE(prompter.records().isEmpty());
}

// ---------------------------------------------------------------------------
// Value-range text

struct RangeCase {
    const char *what;
    // Selects the ID block through the blocks map in the test.
    int kind;
    std::optional<std::map<int, int>> values;  // by value; nullopt keeps the delivered block
    // The expected text in full-width digits, with runs joined by " , ", or empty when no value is
    // allowed.
    const char *expected;
};

// Expands inclusive runs into value-to-1 entries; {{0,4},{6,7}} gives 0..4 and 6..7. An empty list
// or a reversed run adds nothing.
std::map<int, int> allowed(std::initializer_list<std::pair<int, int>> runs)
{
    std::map<int, int> out;
    for (const auto &[a, b] : runs)
        for (int v = a; v <= b; ++v)
            out[v] = 1;
    return out;
}

TEST_F(PicksTest, ValueRangeText)
{
    // Value v sits at ID first+v. Consecutive positive values print as [a-b] and a lone value as
    // [a]; {15,17,19,20} gives [１５] , [１７] , [１９-２０].
    const std::vector<RangeCase> cases = {
        {"和值 as delivered", 1, std::nullopt, "[１９-４０]"},
        {"奇数和值 as delivered", 2, std::nullopt, "[１-４５]"},
        {"偶数和值 as delivered", 3, std::nullopt, "[０-４４]"},
        {"跨度 as delivered", 4, std::nullopt, "[５-１４]"},
        {"最大间距 as delivered", 5, std::nullopt, "[２-１０]"},
        {"头数和值 as delivered", 22, std::nullopt, "[０-４]"},
        {"尾数和值 as delivered", 23, std::nullopt, "[８-３３]"},
        {"温度值5 as delivered", 24, std::nullopt, "[３-１６]"},
        {"温度值10 as delivered", 25, std::nullopt, "[９-２５]"},
        {"two runs", 4, allowed({{0, 4}, {6, 7}}), "[０-４] , [６-７]"},
        {"one value", 4, allowed({{5, 5}}), "[５]"},
        {"every value of the block", 4, allowed({{0, 40}}), "[０-４０]"},
        {"nothing allowed", 5, allowed({}), ""},
        {"a run to the last row", 5, allowed({{38, 40}}), "[３８-４０]"},
        {"first and last value alone", 5, allowed({{0, 0}, {40, 40}}), "[０] , [４０]"},
        {"single values and a run", 1, allowed({{15, 15}, {17, 17}, {19, 20}}), "[１５] , [１７] , [１９-２０]"},
        {"any positive VALUE allows, zero and below do not", 24, std::map<int, int>{{3, 2}, {4, -1}, {5, 1}, {19, 1}},
         "[３] , [５] , [１９]"},
    };
    // The ID block of each kind, with value v at first+v; 跨度 value 5 lies at 3305.
    const std::map<int, IdRange> blocks = {{1, {1000, 1170}}, {2, {2000, 2170}}, {3, {3000, 3170}}, {4, {3300, 3340}},
                                           {5, {3400, 3440}}, {22, {4080, 4099}}, {23, {4100, 4159}},
                                           {24, {4160, 4179}}, {25, {4180, 4209}}};
    for (const RangeCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Only cases with values rewrite their block. The delivered cases come first, so no
        // rewrite has reached them yet.
        if (c.values) {
            const IdRange b = blocks.at(c.kind);
            ASSERT_NO_FATAL_FAILURE(setBlock(b.first, b.last, *c.values));
        }
        // Unrecognised kinds give an empty QString.
        EXPECT_EQ(store.getValueRangeText(c.kind).toStdString(), c.expected);
    }
}

TEST_F(PicksTest, KindsWithoutABlockGiveNoText)
{
    // Even with every value of every block allowed.
    store.setTiaoJianValues(1000, 4599, 1);
    // None of these kinds has a block, so each gives an empty text even though every row from 1000
    // to 4599 allows its value.
    for (int kind : {-3, 0, 6, 9, 21, 26, 37, 50, 51, 100})
        EXPECT_EQ(store.getValueRangeText(kind), QString()) << kind;
    // Kind 22, next to 21, does have a block, and its twenty rows 4080..4099 all allowed show as
    // [０-１９].
    EXPECT_EQ(store.getValueRangeText(21 + 1), QStringLiteral("[０-１９]"));
}

}  // namespace
