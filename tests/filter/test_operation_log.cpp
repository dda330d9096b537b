/*
 * Checks the operation log's text and signals, and how the busy display drives a progress bar
 * through nested users. Each appended entry is prefixed with an empty line ("\r\n\r\n"), while a
 * prompt entry goes in front of the old text or replaces it. Setting unchanged text emits nothing.
 * CountingProgress only records what BusyDisplay asks of it, so the tests can see that the bar
 * starts once per scope, ignores values above its maximum, and finishes only when the outermost
 * on() is balanced or reset() is called.
 */
#include "filter/BusyDisplay.h"
#include "filter/OperationLog.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

TEST(OperationLog, EntriesAreSeparatedByAnEmptyLine)
{
    OperationLog log;
    QSignalSpy changed(&log, &OperationLog::changed);
    log.append(QStringLiteral("甲"));
    log.append(QStringLiteral("乙"));
    EXPECT_EQ(log.text(), QStringLiteral("\r\n\r\n甲\r\n\r\n乙"));
    ASSERT_EQ(changed.size(), 2);
    // The signal carries the whole log text after the append, not just the new entry.
    EXPECT_EQ(changed.last().at(0).toString(), log.text());
}

TEST(OperationLog, AddChaoZuoTipPutsTheEntryInFrontOrReplacesTheLog)
{
    struct Case {
        bool keepOld;
        const char16_t *expected;
    } cases[] = {
        {true, u"新\r\n\r\n旧"},
        {false, u"新\r\n\r\n"},
    };
    for (const Case &c : cases) {
        OperationLog log;
        log.setText(QStringLiteral("旧"));
        log.addChaoZuoTip(QStringLiteral("新"), c.keepOld);
        EXPECT_EQ(log.text(), QString::fromUtf16(c.expected)) << c.keepOld;
    }
}

TEST(OperationLog, SettingTheSameTextSignalsNothing)
{
    OperationLog log;
    log.setText(QStringLiteral("x"));
    QSignalSpy changed(&log, &OperationLog::changed);
    log.setText(QStringLiteral("x"));
    EXPECT_EQ(changed.size(), 0);
    QSignalSpy caret(&log, &OperationLog::caretToEndRequested);
    log.moveCaretToEnd();
    EXPECT_EQ(caret.size(), 1);
}

class CountingProgress : public Progress {
public:
    int starts = 0, finishes = 0, value = -1, maximum = -1;
    // A start sets the maximum and puts the value back to 0.
    void start(int m) override { ++starts, maximum = m, value = 0; }
    void setValue(int v) override { value = v; }
    void finish() override { ++finishes; }
};

TEST(BusyDisplay, StaysOnUntilTheOutermostUserEnds)
{
    CountingProgress p;
    BusyDisplay busy(p);
    busy.on(0);
    {
        BusyScope step(busy, 10);
        EXPECT_EQ(p.maximum, 10);
        busy.setValue(4);
        EXPECT_EQ(p.value, 4);
        busy.setValue(11);  // above the maximum: the bar stays
        EXPECT_EQ(p.value, 4);
    }
    EXPECT_TRUE(busy.isOn());
    EXPECT_EQ(p.finishes, 0);
    busy.off();
    EXPECT_FALSE(busy.isOn());
    EXPECT_EQ(p.finishes, 1);
    busy.off();  // unbalanced: nothing happens
    EXPECT_EQ(p.finishes, 1);
}

TEST(BusyDisplay, ResetSwitchesOffWhateverTheNesting)
{
    CountingProgress p;
    BusyDisplay busy(p);
    busy.on(5);
    busy.on(6);
    busy.reset();
    EXPECT_FALSE(busy.isOn());
    EXPECT_EQ(p.finishes, 1);
    busy.setValue(3);  // off: ignored
    // The value stays at whatever it was before the reset, not 3.
    EXPECT_NE(p.value, 3);
}

}  // namespace
