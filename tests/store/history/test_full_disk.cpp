// A disk that fills up during an import or a download: SQLite rolls the batch
// back by itself, and the message must say what is stored. Nothing of the
// batch may stay, and no draw may be left without its indicators.
#include "DrawImport.h"
#include "FixtureServer.h"
#include "FullDisk.h"
#include "PassServices.h"
#include "ScriptedPrompter.h"
#include "TestEnv.h"
#include "TestTicks.h"
#include "store/Gbk.h"
#include "store/HistoryDownloader.h"
#include "store/HistoryEditor.h"
#include "store/HistoryTextFiles.h"
#include "store/NetworkPageFetcher.h"
#include "store/Seams.h"
#include "store/Sql.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kImportFailed = QStringLiteral("导入失败，没有导入任何数据！");
const QString kDownloadFailed = QStringLiteral("开奖数据保存失败,无法完成更新!");

// Fills the disk at the first event turn at which `when` holds.
struct FillingPump : EventPump {
    FullDisk &disk;
    std::function<bool()> when;
    bool filled = false;
    FillingPump(FullDisk &d, std::function<bool()> w) : disk(d), when(std::move(w)) {}
    void pump() override
    {
        if (!filled && when()) {
            disk.fill();
            filled = true;
        }
    }
    void pumpNow() override {}
};

// The new draws (issues from 12000001 on) the connection holds: those of the
// import's batch while it runs.
int importedSoFar()
{
    return Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT count(*) FROM 历史记录 WHERE 期号>12000000")).toInt();
}

// Services whose pass meets a full disk.
struct FillingPassServices : PassServices {
    FullDisk *disk = nullptr;
    void calc_HistoryZhiBiao(qint32 from, qint32 to, bool showProgress) override
    {
        if (disk)
            disk->fill();
        PassServices::calc_HistoryZhiBiao(from, to, showProgress);
    }
};

QStringList storedIssues()
{
    QStringList out;
    QSqlQuery q = Sql::exec(Sql::mainDb(), QStringLiteral("SELECT 期号 FROM 历史记录 ORDER BY 期号"));
    while (q.next())
        out << q.value(0).toString();
    return out;
}

int drawsWithoutIndicators()
{
    return Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT count(*) FROM 历史记录 WHERE 和值 IS NULL OR 温度值10 IS NULL"))
        .toInt();
}

class FullDiskTest : public ::testing::Test {
protected:
    FullDisk disk;  // before the connection, which opens on it
    TestEnv env;
    ScriptedPrompter ask;
    FixedClock clock{QDateTime(QDate(2026, 3, 1), QTime(10, 0))};
    FillingPassServices services;
    RecordingView view;
    RecordingProgress progress;

    void SetUp() override
    {
        Seams::setClock(&clock);
        TestEnv::clearHistory();
        // One draw of an earlier run, with its indicators.
        TestEnv::insertDraw(11000001, 1, 2, 3, 4, 5);
        PassServices().calc_HistoryZhiBiao(11000001, 11000001, false);
    }
    void TearDown() override
    {
        Seams::setEvents(nullptr);
        Seams::setClock(nullptr);
    }
    // A case starts on a disk with room, with nothing said yet.
    void startCase()
    {
        ask.clear();
        services = FillingPassServices();
        disk.takeFailedWrites();
    }
    // The disk was full, the one message says the batch failed and why, and
    // the history is as before: the earlier draw with its indicators.
    void expectNothingKept(const QString &failure)
    {
        EXPECT_GT(disk.takeFailedWrites(), 0) << "the disk was never full";
        ASSERT_EQ(ask.records().size(), 1);
        EXPECT_EQ(ask.records()[0].icon, PromptIcon::Critical);
        EXPECT_TRUE(ask.lastMessage().startsWith(failure)) << ask.lastMessage().toStdString();
        EXPECT_TRUE(ask.lastMessage().contains(QStringLiteral("磁盘空间不足"))) << ask.lastMessage().toStdString();
        EXPECT_EQ(storedIssues(), QStringList{QStringLiteral("11000001")});
        EXPECT_EQ(drawsWithoutIndicators(), 0);
    }
};

TEST_F(FullDiskTest, AnImportThatMeetsAFullDiskKeepsNothingAndSaysSo)
{
    const QString file = env.root() + QStringLiteral("/draws.txt");
    writeFileBytes(file, drawLines(3000, 12000000, "01 03 05 07", 9, 3));

    FillingPump halfway(disk, [] { return importedSoFar() >= 1500; });
    struct Case {
        const char *what;
        std::function<void()> arrange;
    } cases[] = {
        {"full from the first write", [&] { disk.fill(); }},
        {"full once half the lines are stored", [&] {
             halfway.filled = false;
             Seams::setEvents(&halfway);
         }},
        {"full during the indicator pass", [&] { services.disk = &disk; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        startCase();
        c.arrange();
        HistoryTextFiles files(env.state(), services, view, progress);
        importDrawFile(files, file, true);
        Seams::setEvents(nullptr);
        disk.free();

        expectNothingKept(kImportFailed);
        EXPECT_EQ(Sql::scalar(Sql::mainDb(), QStringLiteral("PRAGMA quick_check")).toString(), QStringLiteral("ok"));
    }

    // With room on the disk the same file is imported whole.
    ask.clear();
    services = FillingPassServices();
    HistoryTextFiles files(env.state(), services, view, progress);
    importDrawFile(files, file, true);
    EXPECT_EQ(ask.messages(), QStringList{QStringLiteral("导入完成!共导入 3000 期开奖数据。")});
    EXPECT_EQ(storedIssues().size(), 3001);
    EXPECT_EQ(drawsWithoutIndicators(), 0);
}

// A progress display whose stop button is pressed at a given value.
struct StoppingProgress : RecordingProgress {
    int stopAt = -1;
    bool stop = false;
    void setValue(int v) override
    {
        RecordingProgress::setValue(v);
        if (v == stopAt)
            stop = true;
    }
    bool stopRequested() const override { return stop; }
};

// Services whose pass is followed by a full disk and the stop request at once.
struct StoppingPassServices : PassServices {
    FullDisk *disk = nullptr;
    StoppingProgress *progress = nullptr;
    bool inPass = false;
    void calc_HistoryZhiBiao(qint32 from, qint32 to, bool showProgress) override
    {
        PassServices::calc_HistoryZhiBiao(from, to, showProgress);
        if (inPass && disk) {
            disk->fill();
            progress->stop = true;
        }
    }
};

// The stop path is a write like the others: a stop that comes while the disk
// is full (the batch's pages already spilled into the database file, so the
// rollback has to write them back) keeps nothing and leaves a sound database.
TEST_F(FullDiskTest, AStopWhileTheDiskIsFullKeepsNothing)
{
    const QString file = env.root() + QStringLiteral("/draws.txt");
    writeFileBytes(file, drawLines(3000, 12000000, "01 03 05 07", 9, 3));
    // A small page cache: the batch spills into the file long before its end.
    Sql::exec(Sql::mainDb(), QStringLiteral("PRAGMA cache_size=20"));

    StoppingProgress stopping;
    StoppingPassServices stoppingServices;
    // The disk fills as the stop is pressed, before the import sees it.
    FillingPump atTheStop(disk, [&stopping] { return stopping.stop; });
    struct Case {
        const char *what;
        std::function<void()> arrange;
    } cases[] = {
        {"stopped after half the lines, the disk full meanwhile",
         [&] {
             atTheStop.filled = false;
             stopping.stopAt = 1500;
             Seams::setEvents(&atTheStop);
         }},
        {"stopped after the indicator pass, the disk full", [&] { stoppingServices.inPass = true; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        startCase();
        stopping = StoppingProgress();
        stoppingServices = StoppingPassServices();
        stoppingServices.disk = &disk;
        stoppingServices.progress = &stopping;
        HistoryTextFiles files(env.state(), stoppingServices, view, stopping);
        // The check first: the stop counts the import's lines.
        const auto checked = files.checkHistoryText(file, true).file;
        ASSERT_TRUE(checked.has_value());
        c.arrange();
        if (stopping.stopAt > 0)
            stoppingServices.disk = nullptr;
        const Outcome outcome = files.importHistoryText(*checked, true, true);
        Seams::setEvents(nullptr);
        disk.free();
        if (stopping.stopAt > 0) {
            EXPECT_TRUE(atTheStop.filled) << "the disk was full when the stop was seen";
        }

        EXPECT_TRUE(outcome.isStopped());
        EXPECT_EQ(ask.messages(),
                  QStringList{HistoryTextFiles::stoppedText() + QStringLiteral("原有的历史数据没有改变。")});
        EXPECT_EQ(storedIssues(), QStringList{QStringLiteral("11000001")});
        EXPECT_EQ(drawsWithoutIndicators(), 0);
        EXPECT_EQ(Sql::scalar(Sql::mainDb(), QStringLiteral("PRAGMA quick_check")).toString(), QStringLiteral("ok"));
    }
    Sql::exec(Sql::mainDb(), QStringLiteral("PRAGMA cache_size=-2000"));
}

TEST_F(FullDiskTest, ATypedDrawThatMeetsAFullDiskIsNotKept)
{
    services.disk = &disk;
    HistoryEditor editor(services, view);
    EXPECT_THROW(editor.saveHistoryRecord(11000002, QDate(2026, 3, 1), {2, 4, 6, 8, 10}, true), DbError);
    disk.free();
    EXPECT_EQ(storedIssues(), QStringList{QStringLiteral("11000001")});
    EXPECT_EQ(drawsWithoutIndicators(), 0);
}

QByteArray fixture(const char *name)
{
    QFile f(QStringLiteral(HISTORY_FIXTURES "/") + QString::fromUtf8(name));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(std::string("missing fixture ") + name);
    return f.readAll();
}

TEST_F(FullDiskTest, ADownloadThatMeetsAFullDiskKeepsNothingAndSaysSo)
{
    FixtureServer server;
    NetworkPageFetcher fetcher;
    HistoryDownloader downloader{fetcher, ResultsSites(env.paths().settingsFile()), env.state(), services, services.historyProgress(), view};
    env.setSetting(QStringLiteral("Results/shandong"), server.base() + QStringLiteral("/?op=dcjb&num=100"));
    downloader.setPageTimeoutMs(1500);
    // The program's clock stands still: a slow machine never ends the wait.
    HandTicks ticks;

    const std::pair<const char *, std::function<void()>> cases[] = {
        {"full from the first write", [&] { disk.fill(); }},
        {"full during the indicator pass", [&] { services.disk = &disk; }},
    };
    for (const auto &[what, arrange] : cases) {
        SCOPED_TRACE(what);
        startCase();
        server.serve({200, "text/html", fixture("results-gbk.html")});
        arrange();
        EXPECT_FALSE(downloader.downloadHistory(QDate(2026, 3, 1), true, kNoEarlierIssue).isDone());
        disk.free();

        expectNothingKept(kDownloadFailed);
    }
}

}  // namespace
