// Clearing and importing through the history page: the file is chosen before
// the question about the stored draws, the clear and the import are one batch,
// and anything but a finished import leaves the history exactly as it was. A
// clear that fails (a full disk) says so.
#include "FullDisk.h"
#include "HistoryPageFixture.h"
#include "ReadingOffset.h"
#include "indicators/HistoryIndicatorPass.h"
#include "store/ChosenFile.h"
#include "store/HistoryTextFiles.h"
#include "widgets/BarProgress.h"

#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace {

// The disk comes before the connection, which opens on it.
struct DiskFirst {
    FullDisk disk;
};

class ClearAndImport : public DiskFirst, public HistoryPageFixture {
protected:
    void SetUp() override
    {
        HistoryPageFixture::SetUp();
        for (int i = 0; i < 3; ++i)
            TestEnv::insertDraw(11031501 + i, 1 + i, 4, 6, 9, 11, QStringLiteral("2020-01-01"));
        openPage();
    }
    void TearDown() override
    {
        HistoryPageFixture::TearDown();
        disk.free();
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
        // The file is read before the question: what cannot be imported is
        // said without it.
        {"a file without one draw line", noDraws, {},
         {QStringLiteral("导入失败，没有导入任何数据！\r\n") + HistoryTextFiles::noDrawLineText()}},
        {"a file that is not there", env.root() + QStringLiteral("/gone.txt"), {},
         {ChosenFile::cannotReadText(env.root() + QStringLiteral("/gone.txt"), QStringLiteral("文件不存在"))}},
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

// The question left without a button (Escape, its close box): both buttons
// import, and the import would replace a stored draw, so nothing is
// imported and the history stays as it was.
TEST_F(ClearAndImport, AQuestionLeftUnansweredImportsNothing)
{
    const QStringList before = storedRows();
    const QString draws = file("draws.txt", "11031520 01 02 03 04 05\r\n11031501 11 09 06 05 02\r\n");
    ask.answerFile(draws);
    ask.answerMessage(PromptAnswer::Unanswered);
    page->newBtnHistory_Click(99);
    EXPECT_EQ(ask.messages(), QStringList{kClearQuestion});
    EXPECT_EQ(storedRows(), before);
    EXPECT_TRUE(services.passes.isEmpty());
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


TEST_F(ClearAndImport, AFileThatCannotBeReadIsRefusedBeforeTheQuestion)
{
    const QStringList before = storedRows();
    const QString folder = env.root() + QStringLiteral("/draws-folder.txt");
    QDir().mkpath(folder);
    const QString fifo = env.root() + QStringLiteral("/fifo.txt");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = env.root() + QStringLiteral("/zero.txt");
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    // 2 GB of nothing: a hole, no disk taken, more than any history.
    const QString sparse = env.root() + QStringLiteral("/sparse.txt");
    {
        QFile f(sparse);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(qint64(2) << 30));
    }
    const struct Case {
        const char *what;
        QString path;
        QString why;
    } cases[] = {
        {"a folder", folder, QStringLiteral("这是一个文件夹，不是文件")},
        {"/dev/null", QStringLiteral("/dev/null"), QStringLiteral("这是一个设备，不是普通文件")},
        {"a FIFO without a writer", fifo, QStringLiteral("这是一个管道，不是普通文件")},
        {"a link to /dev/zero", zero, QStringLiteral("这是一个设备，不是普通文件")},
        {"a 2 GB sparse file", sparse, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ask.clear();
        ask.answerFile(c.path);
        page->newBtnHistory_Click(99);
        ASSERT_EQ(ask.messages().size(), 1) << ask.messages().join(QStringLiteral(" / ")).toStdString();
        const QString said = ask.messages()[0];
        if (!c.why.isEmpty()) {
            EXPECT_EQ(said, ChosenFile::cannotReadText(c.path, c.why));
        } else {
            EXPECT_TRUE(said.startsWith(ChosenFile::cannotReadText(c.path, QStringLiteral("文件太大")).chopped(1)))
                << said.toStdString();
        }
        EXPECT_EQ(ask.records().last().icon, PromptIcon::Critical);
        EXPECT_FALSE(said.contains(QStringLiteral("格式"))) << "not a format error";
        EXPECT_EQ(storedRows(), before);
        EXPECT_TRUE(services.passes.isEmpty());
    }
}

// Draws of the import (issues from 12000001 on) the connection holds: those
// of the batch so far while it runs.
int importedSoFar()
{
    return Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT count(*) FROM 历史记录 WHERE 期号>12000000")).toInt();
}

// Presses the stop button of the import's progress frame once the import's
// batch holds a number of draws, as a player's click comes in between the
// lines; counts the event turns after the press.
struct StopAtLine : EventPump {
    QPushButton *stop;
    int rows;
    bool pressed = false;
    int turnsAfter = 0;
    StopAtLine(QPushButton *button, int stored) : stop(button), rows(stored) {}
    void pump() override
    {
        if (pressed) {
            ++turnsAfter;
            return;
        }
        if (importedSoFar() >= rows) {
            EXPECT_TRUE(stop->isVisibleTo(stop->window())) << "the stop button is shown";
            EXPECT_TRUE(stop->isEnabled());
            stop->click();
            pressed = true;
        }
    }
    void pumpNow() override { pump(); }
};

// Ends the session at the first event turn at which `when` holds, as the main
// window does when the session ends during an operation (the session's state
// says it is ending, the stop request set); counts the event turns after it.
struct SessionEndAt : EventPump {
    AppState &state;
    std::function<bool()> when;
    bool ended = false;
    int turnsAfter = 0;
    SessionEndAt(AppState &s, std::function<bool()> w) : state(s), when(std::move(w)) {}
    void pump() override
    {
        if (ended) {
            ++turnsAfter;
            return;
        }
        if (when()) {
            state.SessionEnding = true;
            state.UserStop = true;
            ended = true;
        }
    }
    void pumpNow() override { pump(); }
};

TEST_F(ClearAndImport, AStopMidImportKeepsNothingAndSaysSo)
{
    const QString draws = file("draws.txt", drawLines(3000, 12000000, "01 03 05 07", 9, 3));
    const QStringList before = storedRows();
    for (const bool clearFirst : {false, true}) {
        SCOPED_TRACE(clearFirst ? "with the clear" : "added to the history");
        ask.clear();
        ask.answerFile(draws);
        ask.answerMessage(clearFirst ? PromptAnswer::Yes : PromptAnswer::No);
        StopAtLine stopper(page->CmmDaoruStop(), 1500);
        Seams::setEvents(&stopper);
        page->newBtnHistory_Click(99);
        Seams::setEvents(nullptr);
        EXPECT_TRUE(stopper.pressed);
        EXPECT_EQ(stopper.turnsAfter, 0) << "the import ended at the stop";
        EXPECT_EQ(ask.messages(), (QStringList{kClearQuestion, HistoryTextFiles::stoppedText() +
                                                                   (clearFirst ? QStringLiteral("原有的历史数据没有改变。")
                                                                               : QString())}));
        EXPECT_EQ(storedRows(), before);
        EXPECT_TRUE(services.passes.isEmpty());
        EXPECT_FALSE(state.UserStop) << "the request ends with the import";
        EXPECT_TRUE(page->newBtnHistory(99)->isEnabled());
    }
    // The next import runs to its end.
    ask.clear();
    ask.answerFile(draws);
    ask.answerMessage(PromptAnswer::No);
    page->newBtnHistory_Click(99);
    EXPECT_EQ(ask.messages().last(), QStringLiteral("导入完成!共导入 3000 期开奖数据。"));
}

TEST_F(ClearAndImport, ASessionEndStopsTheImportWithoutABox)
{
    QByteArray text;
    for (int i = 1; i <= 3000; ++i)
        text += QByteArray::number(12000000 + i) + " 01 03 05 07 11\r\n";
    const QString draws = file("draws.txt", text);
    const QStringList before = storedRows();
    SessionEndAt sessionEnd(state, [] { return importedSoFar() >= 1000; });
    ask.answerFile(draws);
    ask.answerMessage(PromptAnswer::Yes);
    Seams::setEvents(&sessionEnd);
    page->newBtnHistory_Click(99);
    Seams::setEvents(nullptr);
    EXPECT_TRUE(sessionEnd.ended);
    EXPECT_EQ(sessionEnd.turnsAfter, 0) << "the import ended at the session's end";
    EXPECT_EQ(ask.messages(), QStringList{kClearQuestion}) << "no box after the session end";
    EXPECT_EQ(storedRows(), before);
    EXPECT_TRUE(services.passes.isEmpty());
    EXPECT_TRUE(state.UserStop) << "the exit that follows still sees the request";
    state.UserStop = false;
}

// A session end while a large file is checked, before anything is asked:
// the check ends at once, and nothing is asked, said or changed.
TEST_F(ClearAndImport, ASessionEndDuringTheFileCheckAsksNothing)
{
    const QString sparse = env.root() + QStringLiteral("/sparse.txt");
    {
        QFile f(sparse);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(qint64(32) << 20));
    }
    const QStringList before = storedRows();
    SessionEndAt sessionEnd(state, [&] { return readingFile(sparse); });
    ask.answerFile(sparse);
    ask.answerMessage(PromptAnswer::Yes);
    Seams::setEvents(&sessionEnd);
    page->newBtnHistory_Click(99);
    Seams::setEvents(nullptr);
    EXPECT_TRUE(sessionEnd.ended) << "the session ended while the file was read";
    EXPECT_EQ(sessionEnd.turnsAfter, 0) << "the check ended at the session's end";
    EXPECT_EQ(ask.messages(), QStringList()) << "nothing asked or said after the file";
    EXPECT_EQ(storedRows(), before);
    EXPECT_FALSE(page->FrameJindu()->isVisible());
    EXPECT_TRUE(services.passes.isEmpty());
    state.UserStop = false;
}

// The import's indicator pass runs its bar on the page while the counter
// frame still stands: the frame and its stop button stay in sight beside the
// bar, a click on 停止 in the middle of the pass lands on the button, the pass
// ends at it, and the import keeps nothing and says it stopped.
TEST_F(ClearAndImport, TheStopStaysInSightAndLiveThroughTheIndicatorPass)
{
    struct BarServices : RecordingWindow {
        std::unique_ptr<BarProgress> bar;
        Progress &historyProgress() override { return *bar; }
        Outcome calcImportedHistory(qint32 toIssue, bool showProgress) override
        {
            return HistoryIndicatorPass(historyProgress()).calcImportedHistory(toIssue, showProgress);
        }
    } barServices;
    page = std::make_unique<HistoryPage>(state, barServices, barServices);
    const auto pageGoesFirst = qScopeGuard([&] { page.reset(); });
    page->resize(1180, 560);
    page->show();
    QProgressBar *bar = page->ProgressBar_TuBiao();
    // Every display reads the one stop request.
    barServices.bar = std::make_unique<BarProgress>(*bar, [](const QString &) {}, &state.UserStop);
    const QPoint barHome = bar->pos();
    const QString draws = file("draws.txt", drawLines(3000, 12000000, "01 03 05 07", 9, 3));
    const QStringList before = storedRows();

    struct ClickInThePass : EventPump {
        HistoryPage &page;
        int pumps = 0;
        int clickedAt = 0;
        explicit ClickInThePass(HistoryPage &p) : page(p) {}
        void pump() override
        {
            ++pumps;
            // Some rows into the pass: a hundred of the new draws have their indicators.
            if (clickedAt > 0 || !page.ProgressBar_TuBiao()->isVisible() ||
                Sql::scalar(Sql::mainDb(),
                            QStringLiteral("SELECT count(*) FROM 历史记录 WHERE 期号>12000000 AND 和值 IS NOT NULL"))
                        .toInt() < 100)
                return;
            QProgressBar *bar = page.ProgressBar_TuBiao();
            QPushButton *stop = page.CmmDaoruStop();
            EXPECT_TRUE(stop->isVisible());
            EXPECT_TRUE(stop->isEnabled());
            EXPECT_FALSE(bar->geometry().intersects(page.FrameJindu()->geometry()));
            // The player clicks where the button is seen.
            const QPoint centre = stop->mapTo(&page, stop->rect().center());
            QWidget *there = page.childAt(centre);
            EXPECT_EQ(there, stop) << "nothing lies over the stop button";
            QTest::mouseClick(there, Qt::LeftButton, {}, there->mapFrom(&page, centre));
            clickedAt = pumps;
        }
        void pumpNow() override { pump(); }
    } player(*page);
    ask.answerFile(draws);
    ask.answerMessage(PromptAnswer::No);
    Seams::setEvents(&player);
    page->newBtnHistory_Click(99);
    Seams::setEvents(nullptr);
    ASSERT_GT(player.clickedAt, 0) << "the pass ran";
    EXPECT_EQ(player.pumps, player.clickedAt) << "the pass ended at the click";
    EXPECT_EQ(ask.messages(), (QStringList{kClearQuestion, HistoryTextFiles::stoppedText()}));
    EXPECT_EQ(storedRows(), before);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(page->FrameJindu()->isVisible());
    EXPECT_EQ(bar->pos(), barHome) << "the bar is back in its place";
}

}  // namespace
