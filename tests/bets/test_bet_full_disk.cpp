// The long bet operations on a full disk: keeping the best, the check and
// the deletion of the whole list keep nothing of their write, the box says
// why, and the log's last entry says that the operation failed and how many
// rows the list still holds, as the filter run's does.
#include "BetWorkflowFixture.h"

#include "FullDisk.h"

namespace {

// The full disk is installed before the fixture opens its database on it.
struct DiskFirst {
    FullDisk disk;
};

class BetsOnFullDisk : public DiskFirst, public BetWorkflowTest {
protected:
    // n rows of the issue, 序号 1..n, written by SQLite itself.
    static void storeBets(int n)
    {
        Sql::exec(Sql::mainDb(),
                  QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM k WHERE i<?) "
                                 "INSERT INTO 日志表 (ID,序号,期号,号码1,号码2,号码3,号码4,号码5,买中个数,过滤标记,缩水标记,"
                                 "精选标记,临时数据) SELECT i, i, ?, 1+i%7, 2+i%7, 3+i%7, 4+i%7, 5+i%7, 0, 0, 0, 0, 0 FROM k"),
                  {n, kIssue});
        DataChanges::working().betListWritten();
    }
    // Every stored value of every row, in ID order.
    static QString digest()
    {
        return Sql::scalar(Sql::mainDb(),
                           QStringLiteral("SELECT group_concat(r, ';') FROM (SELECT quote(ID)||','||quote(序号)||','||"
                                          "quote(期号)||','||quote(号码1)||','||quote(号码5)||','||quote(买中个数)||','||"
                                          "quote(临时数据) AS r FROM 日志表 ORDER BY ID)"))
            .toString();
    }
};

TEST_F(BetsOnFullDisk, AFailedWriteSaysInTheLogThatTheListIsAsItWas)
{
    const struct Case {
        const char *what;
        int button;
        std::function<void(ScriptedPrompter &)> answer;
        QString entry;
    } cases[] = {
        {"keeping the best", 2,
         [](ScriptedPrompter &ask) {
             ask.answerInput(QString::number(kIssue));
             ask.answerInput(QStringLiteral("1"));
         },
         QStringLiteral("[ 号码分析 ] 精选号码失败,表格未改动,当前记录余：")},
        {"the check against the draw", 6, [](ScriptedPrompter &ask) { ask.answerInput(QString::number(kIssue)); },
         QStringLiteral("开奖核对失败,表格未改动,当前记录余：")},
        {"the deletion of the whole list", 5, [](ScriptedPrompter &ask) { ask.answerMessage(PromptAnswer::Ok); },
         QStringLiteral("删除记录失败,表格未改动,当前记录余：")},
    };
    TestEnv::insertDraw(kIssue, 1, 2, 3, 4, 5);
    // A short list is written through the main connection, a long one on a
    // connection of its own.
    for (const int n : {3, 5000}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.what) + " of " + std::to_string(n));
            Sql::exec(Sql::mainDb(), QStringLiteral("DELETE FROM 日志表"));
            storeBets(n);
            m_log.setText(QStringLiteral("日志"));
            m_ask.clear();
            const QString before = digest();
            c.answer(m_ask);
            disk.fillForGood();
            click(c.button);
            disk.free();
            EXPECT_GT(disk.takeFailedWrites(), 0) << "the disk was never full";

            ASSERT_FALSE(m_ask.messages().isEmpty());
            EXPECT_TRUE(m_ask.lastMessage().contains(QStringLiteral("磁盘空间不足"))) << m_ask.lastMessage().toStdString();
            EXPECT_TRUE(m_log.text().endsWith(QStringLiteral("\r\n\r\n") + c.entry +
                                              TextHelpers::toFullWidthDigits(n) + QStringLiteral(" 注")))
                << m_log.text().right(80).toStdString();
            EXPECT_EQ(digest(), before);
            EXPECT_FALSE(m_view.stopBar.shown);
            EXPECT_TRUE(m_view.buttonsEnabled);
            EXPECT_FALSE(m_state.UserStop);
        }
    }
}

}  // namespace
