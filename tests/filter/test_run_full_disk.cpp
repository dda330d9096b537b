// A filter run whose outcome meets a full disk: nothing of it is kept, the
// box says why, and the operation log says, as after a stop, that the list
// is as it was.
#include "FilterFixture.h"

#include "FullDisk.h"

namespace {

// The full disk is installed before the fixture opens its database on it.
struct DiskFirst {
    FullDisk disk;
};

class RunOnFullDisk : public DiskFirst, public FilterFixture {};

TEST_F(RunOnFullDisk, AWriteBackThatFailsSaysInTheLogThatTheListIsAsItWas)
{
    const std::vector<Combo> all = allCombos();
    storeRows(all);
    // The sum keeps only part of the list: the run has rows to write.
    use(1), allowRange(1, 15, 30);
    const QString before =
        Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT group_concat(ID||','||过滤标记||','||缩水标记, ';') FROM 日志表"))
            .toString();
    log.setText(QString());
    disk.fillForGood();
    const Outcome outcome = run.runGuoLuShuoSui(kIssue);
    disk.free();
    EXPECT_TRUE(outcome.isFailed());
    EXPECT_GT(disk.takeFailedWrites(), 0) << "the disk was never full";

    ASSERT_EQ(prompter.messages().size(), 1) << prompter.messages().join(QStringLiteral(" / ")).toStdString();
    EXPECT_TRUE(prompter.messages()[0].contains(QStringLiteral("磁盘空间不足")))
        << prompter.messages()[0].toStdString();
    EXPECT_TRUE(log.text().endsWith(QStringLiteral("\r\n\r\n过滤缩水失败,表格未改动,当前记录余：") +
                                    fw(qint64(all.size())) + QStringLiteral(" 注")))
        << log.text().right(80).toStdString();
    EXPECT_FALSE(log.text().contains(QStringLiteral("全部过滤缩水完成")));
    EXPECT_EQ(rowCount(), int(all.size()));
    EXPECT_EQ(Sql::scalar(Sql::mainDb(),
                          QStringLiteral("SELECT group_concat(ID||','||过滤标记||','||缩水标记, ';') FROM 日志表"))
                  .toString(),
              before);
    EXPECT_FALSE(state.UserStop);
}

}  // namespace
