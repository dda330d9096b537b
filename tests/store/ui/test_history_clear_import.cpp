// Clearing and importing through the history page: the file is chosen before
// the question about the stored draws, the clear and the import are one batch,
// and anything but a finished import leaves the history exactly as it was. A
// clear that fails (a full disk) says so.
#include "FullDisk.h"
#include "Recorders.h"
#include "ScriptedPrompter.h"
#include "TestEnv.h"
#include "store/AppState.h"
#include "store/HistoryTextFiles.h"
#include "store/Seams.h"
#include "store/Sql.h"
#include "store/ui/HistoryPage.h"

#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kClearQuestion = QStringLiteral("原有的历史数据是否要清空？");

// Every column of every stored draw.
QStringList storedRows()
{
    QStringList rows;
    QSqlQuery q = Sql::exec(Sql::mainDb(), QStringLiteral("SELECT * FROM 历史记录 ORDER BY 期号"));
    while (q.next()) {
        QStringList cells;
        for (int c = 0; c < q.record().count(); ++c)
            cells << q.value(c).toString();
        rows << cells.join(u'|');
    }
    return rows;
}

class ClearAndImport : public ::testing::Test {
protected:
    FullDisk disk;  // before the connection, which opens on it
    TestEnv env;
    ScriptedPrompter ask;
    FixedClock clock{QDateTime(QDate(2026, 3, 1), QTime(10, 0))};
    RecordingServices services;
    AppState state;
    std::unique_ptr<HistoryPage> page;

    void SetUp() override
    {
        Seams::setClock(&clock);
        TestEnv::clearHistory();
        for (int i = 0; i < 3; ++i)
            TestEnv::insertDraw(11031501 + i, 1 + i, 4, 6, 9, 11, QStringLiteral("2020-01-01"));
        state.paths = env.paths();
        page = std::make_unique<HistoryPage>(state, services);
        page->resize(1180, 560);
    }
    void TearDown() override
    {
        page.reset();
        disk.free();
        Seams::setClock(nullptr);
    }
    QString file(const char *name, const QByteArray &text) const
    {
        const QString path = env.root() + QLatin1Char('/') + QLatin1String(name);
        writeFileBytes(path, text);
        return path;
    }
};

TEST_F(ClearAndImport, TheFileComesFirstAndOnlyAFinishedImportClearsTheHistory)
{
    const QStringList before = storedRows();
    ASSERT_EQ(before.size(), 3);
    const QString noDraws = file("notes.txt", "这里没有开奖数据 12345\r\nthe draws are elsewhere\r\n");
    const QString draws = file("draws.txt", "11031520 01 02 03 04 05\r\n11031521 11 09 06 05 02\r\n");
    const QString failed = QStringLiteral("导入失败，没有导入任何数据！原有的历史数据没有改变。\r\n");
    const struct Case {
        const char *what;
        QString path;  // "" cancels the dialog
        std::function<void()> arrange;
        QStringList messages;
    } cases[] = {
        {"dialog cancelled: no question, nothing cleared", QString(), {}, {}},
        {"a file without one draw line", noDraws, {},
         {kClearQuestion, failed + HistoryTextFiles::noDrawLineText()}},
        {"a file that is not there", env.root() + QStringLiteral("/gone.txt"), {},
         {kClearQuestion, QStringLiteral("无法打开文件，没有导入任何数据！\r\n") + env.root() + QStringLiteral("/gone.txt")}},
        {"a full disk", draws, [&] { disk.fill(); },
         {kClearQuestion, failed + QStringLiteral("数据库写入失败（磁盘空间不足或读写出错），这一批数据已全部撤销！")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ask.clear();
        ask.answerFile(c.path);
        // Clear the stored draws (unasked, a question would get Yes too).
        if (!c.path.isEmpty())
            ask.answerMessage(PromptAnswer::Yes);
        if (c.arrange)
            c.arrange();
        // A failure is said once the batch is undone, not while it holds the database.
        QStringList seenWithTheMessage;
        ask.onMessage = [&](const PromptRecord &r) {
            if (r.text.startsWith(QStringLiteral("导入失败")))
                seenWithTheMessage = storedRows();
        };
        page->newBtnHistory_Click(99);
        ask.onMessage = nullptr;
        disk.free();
        if (c.messages.size() > 1 && c.messages.last().startsWith(QStringLiteral("导入失败"))) {
            EXPECT_EQ(seenWithTheMessage, before);
        }
        EXPECT_EQ(ask.messages(), c.messages) << ask.messages().join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(storedRows(), before);
        EXPECT_TRUE(services.passes.isEmpty());
        ASSERT_FALSE(ask.records().isEmpty());
        EXPECT_EQ(ask.records()[0].kind, PromptRecord::FileDialog) << "the file is chosen first";
    }

    // A finished import with the clear: only the file's draws stay.
    ask.clear();
    ask.answerFile(draws);
    ask.answerMessage(PromptAnswer::Yes);
    page->newBtnHistory_Click(99);
    EXPECT_EQ(ask.messages(), (QStringList{kClearQuestion, QStringLiteral("导入完成!共导入 2 期开奖数据。")}));
    const QStringList after = storedRows();
    ASSERT_EQ(after.size(), 2);
    EXPECT_TRUE(after[0].startsWith(QStringLiteral("11031520|2026-03-01|1|2|3|4|5|"))) << after[0].toStdString();
    EXPECT_TRUE(after[1].startsWith(QStringLiteral("11031521|2026-03-01|2|5|6|9|11|"))) << after[1].toStdString();
}

TEST_F(ClearAndImport, AClearThatFailsSaysSoAndKeepsTheHistory)
{
    const QStringList before = storedRows();
    ask.answerMessage(PromptAnswer::Yes);
    disk.fill();
    page->newBtnHistory_Click(3);
    disk.free();
    EXPECT_GT(disk.takeFailedWrites(), 0) << "the disk was never full";
    ASSERT_EQ(ask.messages().size(), 2);
    EXPECT_EQ(ask.messages()[0], QStringLiteral("确定要清空所有的历史记录吗？"));
    EXPECT_EQ(ask.messages()[1], QStringLiteral("清空失败，原有的历史数据没有改变！\r\n磁盘空间不足，数据无法写入！"));
    EXPECT_EQ(ask.records()[1].icon, PromptIcon::Critical);
    EXPECT_EQ(storedRows(), before);
    EXPECT_TRUE(page->newBtnHistory(3)->isEnabled()) << "the buttons come back on";

    // With room on the disk the same clear empties the history.
    ask.clear();
    ask.answerMessage(PromptAnswer::Yes);
    page->newBtnHistory_Click(3);
    EXPECT_EQ(ask.messages(), QStringList{QStringLiteral("确定要清空所有的历史记录吗？")});
    EXPECT_TRUE(storedRows().isEmpty());
}

}  // namespace
