// The window answers while a filter run waits for the write of its outcome
// beside it: the write's first deletion on its own connection is held until
// an event of the window has run.
#include "FilterFixture.h"

#include "WindowHold.h"
#include "store/LongWrite.h"

namespace {

using FilterRunWait = FilterFixture;

TEST_F(FilterRunWait, TheWindowAnswersWhileTheOutcomeIsWritten)
{
    // Every combination ten times: a list long enough for a write of its own
    // connection.
    const std::vector<Combo> all = allCombos();
    std::vector<Combo> list;
    while (list.size() <= size_t(LongWrite::kShortListRows))
        list.insert(list.end(), all.begin(), all.end());
    storeRows(list);
    // The sum keeps only part of the list: the run has rows to delete from
    // its first slice on.
    use(1), allowRange(1, 15, 30);

    HeldStatement held("DELETE FROM 日志表 WHERE 期号");
    const Outcome outcome = run.runGuoLuShuoSui(kIssue);
    EXPECT_TRUE(held.letGoByTheWindow());

    EXPECT_TRUE(outcome.isDone());
    const int kept = rowCount();
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, int(list.size()));
    EXPECT_TRUE(log.text().endsWith(QStringLiteral("全部过滤缩水完成,余：") + fw(kept) + QStringLiteral(" 注")))
        << log.text().right(80).toStdString();
}

}  // namespace
