// The quick condition setup: its rows, the range texts, their parser and the submit.

#include "ConditionRows.h"
#include "ConditionsFixture.h"
#include "ScriptedPrompter.h"
#include "conditions/QuickSetup.h"

namespace {

using Ranges = std::vector<IdRange>;

// The parser replaces full-width brackets and dashes, other dash forms and the full-width comma
// with ASCII, and trims outer blanks. It drops commas and empty pieces and closes a missing
// bracket at either end. Blanks inside a piece are kept for legalText to reject.
TEST(QuickSetupParser, Normalise)
{
    const std::vector<std::pair<QString, QString>> cases = {
        {"20-39", "[20-39]"},
        {"【20－39】", "[20-39]"},
        {"[20—39]", "[20-39]"},
        {"  [19-40]  ", "[19-40]"},
        {"[1,2]", "[12]"},  // commas are removed, not separators
        {"[20-39],[41-44]，[46-60]", "[20-39][41-44][46-60]"},
        {"", "[]"},
        {"[]", "[]"},
        {"[1],[],[3]", "[1][3]"},
        {"5]", "[5]"},
        {"[5", "[5]"},
        {"[1 2]", "[1 2]"},
    };
    for (const auto &[typed, normal] : cases)
        EXPECT_EQ(QuickSetup::normalise(typed), normal) << typed.toStdString();
}

TEST(QuickSetupParser, OnlyDigitsBracketsAndDashesAreLegal)
{
    // Only ASCII digits, square brackets and '-' are legal. "[-5]" passes because a dash may stand
    // anywhere, while a blank, a full-width digit, '.', '+' or a letter fails.
    const std::vector<std::pair<QString, bool>> cases = {
        {"[20-39][41-44]", true}, {"[]", true},     {"[1 2]", false}, {"[１２]", false},
        {"[a]", false},           {"[1.5]", false}, {"[+3]", false},  {"[-5]", true},
    };
    for (const auto &[text, legal] : cases)
        EXPECT_EQ(QuickSetup::legalText(text), legal) << text.toStdString();
}

TEST(QuickSetupParser, LeadingNumbersSaturate)
{
    // One leading '-' is skipped and digits are read up to the first other character, capped at
    // 2147483647. "2147483648" gives the cap, and "--5" gives 0 because the second dash ends the
    // digits.
    const std::vector<std::pair<QString, qint64>> cases = {
        {"12", 12},         {"12abc", 12},         {"-5", 5},       {"--5", 0},
        {"", 0},            {"x7", 0},             {"007", 7},      {"2147483647", 2147483647},
        {"2147483648", 2147483647}, {"99999999999999999999999", 2147483647},
    };
    for (const auto &[text, n] : cases)
        EXPECT_EQ(QuickSetup::leadingNumber(text), n) << text.toStdString();
}

TEST(QuickSetupParser, PiecesBecomeIdRangesWithinTheRow)
{
    // The 和值 row: value v at 1000 + v, values up to 65.
    const std::vector<std::pair<QString, Ranges>> cases = {
        {"[8]", {{1008, 1008}}},
        {"[20-39][41-44][46-60]", {{1020, 1039}, {1041, 1044}, {1046, 1060}}},
        {"[1][2][3][4][5]", {{1001, 1001}, {1002, 1002}, {1003, 1003}, {1004, 1004}, {1005, 1005}}},
        {"[0]", {{1000, 1000}}},
        {"[65]", {{1065, 1065}}},
        {"[66]", {}},                      // beyond the row: ignored
        {"[0-99]", {{1000, 1065}}},        // cut at the row's end
        {"[5-3]", {}},                     // reversed
        {"[-5]", {{1000, 1005}}},
        {"[5-]", {}},
        {"[1--5]", {{1001, 1005}}},
        {"[1-5-9]", {{1001, 1005}}},
        {"[]", {}},                        // empty pieces set nothing
        {"[5]]", {{1005, 1005}}},
        {"]", {}},
        {"[3", {}},                        // no closing bracket, no piece
        {"[99999999999999999999]", {}},    // saturates beyond the row
        {"[3-99999999999999999999]", {{1003, 1065}}},
        {"[2147483647-2147483647]", {}},
    };
    // Each piece [a-b] becomes first+a..first+b cut at last, and a missing start reads as 0. A
    // missing end drops the piece, and numbers after a second dash are ignored. A reversed piece
    // or one wholly beyond the row gives nothing, while "[0-99]" with last 1065 becomes
    // 1000..1065.
    for (const auto &[text, ranges] : cases)
        EXPECT_EQ(QuickSetup::parse(text, 1000, 1065), ranges) << text.toStdString();
    // A large number added to a high first ID does not wrap round.
    EXPECT_EQ(QuickSetup::parse(QStringLiteral("[2147483647]"), 4180, 4209), Ranges{});
    // Only the end is cut here, so the range starts at value 1, ID 4181.
    EXPECT_EQ(QuickSetup::parse(QStringLiteral("[1-2147483647]"), 4180, 4209), (Ranges{{4181, 4209}}));
}

TEST(QuickSetupParser, RangeTextOfStoredValues)
{
    // The index is the value, and any entry above zero is allowed. Runs print as [a-b] and single
    // values as [a], joined by commas without blanks, so {0,2,0,7} gives "[1],[3]".
    const std::vector<std::pair<std::vector<int>, QString>> cases = {
        {{}, ""},
        {{0, 0, 0}, ""},
        {{1, 1, 1, 1, 1, 1}, "[0-5]"},
        {{0, 1, 1, 1, 1, 1, 0, 0, 1}, "[1-5],[8]"},
        {{1}, "[0]"},
        {{0, 2, 0, 7}, "[1],[3]"},
        {{1, 0, -1, 1}, "[0],[3]"},
    };
    for (const auto &[values, text] : cases)
        EXPECT_EQ(QuickSetup::rangeText(values), text);
}

// ---------------------------------------------------------------------------
// Rows and the submit

class QuickSetupTest : public ConditionsFixture {
protected:
    // Builds one input per row as the dialog opens it: the current range text, the tick from the
    // in-use flag, and changed set to false, so submit treats every row as untouched.
    QList<QuickSetup::Input> unchangedInputs()
    {
        QList<QuickSetup::Input> in;
        for (const QuickSetup::Row &r : rows)
            in << QuickSetup::Input{quick.getQuickSettingRangeText(r), quick.getTiaoJianShiYong(r.condition) == 1, false};
        return in;
    }
    // The allowed values among the rows first..last the table holds.
    QList<int> allowed(int first, int last)
    {
        QList<int> out;
        // Only IDs the table holds are listed, so a gap in a block is never reported as a
        // disallowed value. Each entry is the ID minus first.
        QSqlQuery ids = Sql::exec(Sql::mainDb(), QStringLiteral("SELECT ID FROM 过滤条件 WHERE ID>=? AND ID<=? ORDER BY ID"),
                                  {first, last});
        while (ids.next())
            if (const int id = ids.value(0).toInt(); store.readValue(id) > 0)
                out << id - first;
        return out;
    }
    static QList<int> span(int a, int b)
    {
        QList<int> out;
        for (int v = a; v <= b; ++v)
            out << v;
        return out;
    }

    ScriptedPrompter prompter;
    // The QuickSetup works on the fixture's store. The rows are read once, when the fixture is
    // built, before any test edits the table.
    QuickSetup quick{store};
    QList<QuickSetup::Row> rows = quick.rows();
};

TEST_F(QuickSetupTest, RowsStayInsideTheirConditionsBlocks)
{
    // A row missing its block fails here with the row's name in the trace.
    ASSERT_EQ(rows.size(), 22);
    for (const QuickSetup::Row &r : rows) {
        SCOPED_TRACE(r.name.toStdString());
        const std::optional<IdRange> block = IdMap::blockOfCondition(r.condition);
        ASSERT_TRUE(block);
        EXPECT_TRUE(block->contains(r.first));
        EXPECT_TRUE(block->contains(r.last));
    }
    // Rows 8 and 9 are the two temperature rows. Their ends are cut to 4179 and 4209, the last IDs
    // of the blocks starting at 4160 and 4180, so neither reaches into the other.
    EXPECT_EQ(rows[8].last, 4179);
    EXPECT_EQ(rows[9].last, 4209);
    // Rows as an older database holds them are cut the same way.
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 快速设置 SET 范围max=范围max+1 WHERE 编号 IN (8, 9)"));
    // Even with 范围max one larger in the table, the rows read again keep the same cut ends.
    const QList<QuickSetup::Row> old = quick.rows();
    EXPECT_EQ(old[8].last, 4179);
    EXPECT_EQ(old[9].last, 4209);
}

TEST_F(QuickSetupTest, ShippedRowsShowTheirRanges)
{
    const QStringList texts = {"[19-40]", "[1-45]", "[0-44]", "[0-4]", "[8-33]", "[1-6]", "[5-14]", "[2-10]",
                               "[3-16]",  "[9-25]", "[0-4]",  "[1-5]", "[0-5]", "[0-4]", "[0-5]", "[0-5]",
                               "[0-5]",   "[0-4]",  "[0-4]",  "[0-4]", "[0-4]", "[0]"};
    for (qsizetype i = 0; i < rows.size(); ++i)
        EXPECT_EQ(quick.getQuickSettingRangeText(rows[i]), texts[i]) << i;
    // 温度值5 allowing value 20 would have shown the 温度值10 row's value 0.
    store.writeValue(4180, 1);
    // ID 4180 is the first ID of the 温度值10 block. It shows there as value 0 and is not counted in
    // the 温度值5 row.
    EXPECT_EQ(quick.getQuickSettingRangeText(rows[8]), QStringLiteral("[3-16]"));
    EXPECT_EQ(quick.getQuickSettingRangeText(rows[9]), QStringLiteral("[0],[9-25]"));
}

TEST_F(QuickSetupTest, InUseFlags)
{
    EXPECT_EQ(quick.getTiaoJianShiYong(1), 1);
    // Setting a flag returns true and writes it to the store.
    EXPECT_TRUE(quick.setTiaoJianShiYong(2, 1));
    EXPECT_EQ(store.readUse(2), 1);
    // Condition 48 is refused: the set returns false and the read gives 0.
    EXPECT_FALSE(quick.setTiaoJianShiYong(48, 1));
    EXPECT_EQ(quick.getTiaoJianShiYong(48), 0);
}

TEST_F(QuickSetupTest, MarkIdsSetsARangeOrOneId)
{
    // A last ID at or below zero marks only the one given ID; otherwise the inclusive range gets
    // the value. Clearing 1000..1170 first removes the delivered values, so only the marked ones
    // remain.
    quick.markIds(0, 1000, 1170);
    quick.markIds(1, 1005, -1);
    quick.markIds(1, 1010, 0);
    quick.markIds(1, 1020, 1022);
    EXPECT_EQ(allowed(1000, 1170), (QList<int>{5, 10, 20, 21, 22}));
    // IDs past 4209 are not in the table, so only 4205..4209 are set.
    quick.markIds(1, 4205, 4215);  // IDs without a row are skipped
    EXPECT_EQ(store.readValue(4209), 1);
}

TEST_F(QuickSetupTest, AChangedRowIsWrittenAsTypedTickedOrNot)
{
    QList<QuickSetup::Input> in = unchangedInputs();
    in[0] = {QStringLiteral("[20-39],[41-44],[46-60]"), true, true};
    in[1] = {QStringLiteral("【3－5】"), false, true};          // unticked: replaced too, not added to
    in[2] = {QString(), false, true};                             // unticked and emptied: nothing allowed
    in[6] = {QStringLiteral("[0-99]"), true, true};              // cut at the row's end
    // Submit returns whether it stored everything, and the cleaned text of each row for the boxes.
    const QuickSetup::Result r = quick.submit(rows, in);
    ASSERT_TRUE(r.ok);
    // A successful submit shows exactly one message, an information box.
    EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("条件设置完成！")});
    EXPECT_EQ(prompter.records().first().icon, PromptIcon::Information);
    EXPECT_EQ(allowed(1000, 1065), span(20, 39) + span(41, 44) + span(46, 60));
    EXPECT_EQ(allowed(2000, 2065), span(3, 5));
    EXPECT_EQ(allowed(3000, 3065), QList<int>());
    // The row in slot 6 ends at ID 3314, so "[0-99]" stores values 0..14 only.
    EXPECT_EQ(allowed(3300, 3314), span(0, 14));
    // Values of the block beyond the row are not the row's.
    EXPECT_EQ(r.texts[0], QStringLiteral("[20-39],[41-44],[46-60]"));
    EXPECT_EQ(r.texts[1], QStringLiteral("[3-5]"));
    EXPECT_EQ(r.texts[2], QStringLiteral("[]"));
    // The submit stores no use flag.
    EXPECT_EQ(store.readUse(2), 0);
}

TEST_F(QuickSetupTest, EveryRowWritesOnlyItsOwnRange)
{
    for (const QuickSetup::Row &row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        // Everything outside the row, before.
        std::map<int, int> outside = store.snapshot().values();
        for (int id = row.first; id <= row.last; ++id)
            outside.erase(id);
        QList<QuickSetup::Input> in = unchangedInputs();
        // Value 99 lies beyond every row, so only 0, 2 and 3 are stored. The tick alternates with
        // the row number, so both ticked and unticked rows are tried.
        in[row.number] = {QStringLiteral("[0],[2-3],[99]"), row.number % 2 == 0, true};
        ASSERT_TRUE(quick.submit(rows, in).ok);
        EXPECT_EQ(allowed(row.first, row.last), (QList<int>{0, 2, 3}));
        // Loaded again, the row shows what was written.
        EXPECT_EQ(quick.getQuickSettingRangeText(row), QStringLiteral("[0],[2-3]"));
        std::map<int, int> after = store.snapshot().values();
        for (int id = row.first; id <= row.last; ++id)
            after.erase(id);
        // Apart from the row's own IDs, the whole table must be exactly as before.
        EXPECT_EQ(after, outside);
    }
}

TEST_F(QuickSetupTest, UnchangedRowsWriteNothing)
{
    // The inputs are read before ID 1050 changes, so the text is stale. Because changed is false,
    // submit must not rewrite the row, and the 1050 change survives.
    QList<QuickSetup::Input> in = unchangedInputs();
    // Changed meanwhile by a page of the main window: the unchanged row keeps it.
    store.writeValue(1050, 1);
    const QStringList before = conditionRows(Sql::mainDb());
    ASSERT_TRUE(quick.submit(rows, in).ok);
    EXPECT_EQ(conditionRows(Sql::mainDb()), before);
}

TEST_F(QuickSetupTest, TheTemperatureRowsNoLongerOverlap)
{
    QList<QuickSetup::Input> in = unchangedInputs();
    // 温度值5 "[0-30]" is cut at value 19, ID 4179. For 温度值10, value 30 would be ID 4210, beyond
    // 4209, so only 1..3 remain.
    in[8] = {QStringLiteral("[0-30]"), true, true};
    in[9] = {QStringLiteral("[1-3],[30]"), true, true};
    ASSERT_TRUE(quick.submit(rows, in).ok);
    EXPECT_EQ(allowed(4160, 4179), span(0, 19));
    EXPECT_EQ(allowed(4180, 4209), span(1, 3));

    // The other order of writing gives the same: no row touches the other's IDs.
    in = unchangedInputs();
    // Writing row 9 first in the inputs must not change the outcome, because each row only writes
    // inside its own IDs.
    in[9] = {QStringLiteral("[0]"), true, true};
    in[8] = {QStringLiteral("[4]"), true, true};
    ASSERT_TRUE(quick.submit(rows, in).ok);
    EXPECT_EQ(allowed(4160, 4179), QList<int>{4});
    EXPECT_EQ(allowed(4180, 4209), QList<int>{0});
}

TEST_F(QuickSetupTest, FaultyRowsStopTheWholeSubmitEachWithItsMessage)
{
    QList<QuickSetup::Input> in = unchangedInputs();
    in[0] = {QStringLiteral("[]"), true, true};                 // ticked and empty
    in[1] = {QStringLiteral("[1 2]"), false, true};             // a blank, also on an unticked row
    in[4] = {QStringLiteral("[１２]"), true, true};             // a full-width digit
    in[7] = {QStringLiteral("[2-10]"), true, true};              // a good row is not stored either
    const QStringList before = conditionRows(Sql::mainDb());
    const QuickSetup::Result r = quick.submit(rows, in);
    EXPECT_FALSE(r.ok);
    // There is one critical message per faulty row, in row order. Nothing is stored, not even the
    // good row in slot 7.
    EXPECT_EQ(prompter.messages(),
              (QStringList{"出错！未设置[和值]的范围！(你可以自己设置，也可以点击下面的还原为默认值按钮)",
                           "出错！你设置的[奇数和值]的范围包含非法字符！(只允许‘0123456789[]-’中的字符，如：[1-5]或者[5]是合法的)",
                           "出错！你设置的[尾数和值]的范围包含非法字符！(只允许‘0123456789[]-’中的字符，如：[1-5]或者[5]是合法的)"}));
    for (const PromptRecord &m : prompter.records()) {
        EXPECT_EQ(m.icon, PromptIcon::Critical);
        EXPECT_TRUE(m.title.isEmpty());
    }
    EXPECT_EQ(conditionRows(Sql::mainDb()), before);
    // The boxes show the cleaned texts.
    EXPECT_EQ(r.texts[0], QStringLiteral("[]"));
    EXPECT_EQ(r.texts[1], QStringLiteral("[1 2]"));
}

TEST_F(QuickSetupTest, AnUnchangedTickedRowWithoutValuesIsStillReported)
{
    // The block from 3600 is zeroed, so the ticked AC值 row has no allowed value. Submit checks
    // this even though the row is unchanged.
    store.setTiaoJianValues(3600, 3610, 0);  // AC值 in use, nothing allowed
    const QuickSetup::Result r = quick.submit(rows, unchangedInputs());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(prompter.messages(),
              QStringList{"出错！未设置[AC值]的范围！(你可以自己设置，也可以点击下面的还原为默认值按钮)"});
}

TEST_F(QuickSetupTest, AWriteThatFailsLeavesTheStoreAsItWas)
{
    QList<QuickSetup::Input> in = unchangedInputs();
    in[0] = {QStringLiteral("[25]"), true, true};
    in[5] = {QStringLiteral("[3]"), true, true};
    // The trigger aborts the update of ID 3603. The earlier write to row 0 must be undone too, so
    // the table equals its earlier rows and the only message carries the database error.
    Sql::exec(Sql::mainDb(), QStringLiteral("CREATE TRIGGER no_ac BEFORE UPDATE ON 过滤条件 WHEN NEW.ID=3603 "
                                            "BEGIN SELECT RAISE(ABORT, '磁盘已满'); END"));
    const QStringList before = conditionRows(Sql::mainDb());
    EXPECT_FALSE(quick.submit(rows, in).ok);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.lastMessage().contains(QStringLiteral("磁盘已满")));
    EXPECT_FALSE(prompter.messages().contains(QStringLiteral("条件设置完成！")));
    EXPECT_EQ(conditionRows(Sql::mainDb()), before);
}

}  // namespace
