// Draw text export and import: GBK files with CR LF, byte for byte; the file
// check and the indicator pass of an import, both of which a stop ends.
#include "DrawImport.h"
#include "PassServices.h"
#include "Recorders.h"
#include "ScriptedPrompter.h"
#include "TestEnv.h"
#include "TestTicks.h"
#include "store/AppState.h"
#include "store/ChosenFile.h"
#include "store/Gbk.h"
#include "store/HistoryTextFiles.h"
#include "store/IssueQueries.h"
#include "store/Seams.h"
#include "store/Sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QStringEncoder>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QStringList storedLines()
{
    QStringList out;
    QSqlQuery q = Sql::exec(Sql::mainDb(),
                            QStringLiteral("SELECT 期号,号码1,号码2,号码3,号码4,号码5,开奖日期 FROM 历史记录 ORDER BY 期号"));
    while (q.next())
        out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                   .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                        q.value(4).toString(), q.value(5).toString(), q.value(6).toString());
    return out;
}

class TextFilesTest : public ::testing::Test {
protected:
    TestEnv env;
    ScriptedPrompter ask;
    FixedClock clock{QDateTime(QDate(2026, 3, 1), QTime(10, 0))};
    AppState &state = env.state();
    RecordingServices services;
    RecordingView view;
    RecordingProgress progress;
    HistoryTextFiles files{state, services, view, progress};

    void SetUp() override
    {
        Seams::setClock(&clock);
        TestEnv::clearHistory();
    }
    void TearDown() override { Seams::setClock(nullptr); }
    QString importFile(const QByteArray &bytes)
    {
        const QString path = env.root() + QStringLiteral("/import.txt");
        writeFileBytes(path, bytes);
        return path;
    }
};

TEST_F(TextFilesTest, ExportWritesGbkLinesWithCrLf)
{
    TestEnv::insertDraw(11031510, 2, 5, 6, 9, 11);
    TestEnv::insertDraw(11031509, 1, 2, 3, 4, 5);
    EXPECT_EQ(files.exportHistoryText(HistoryTextFiles::exportFileName()), 2);
    const QString path = env.paths().dataDir() + QStringLiteral("/daocuTemp.txt");
    EXPECT_EQ(files.exportPath(HistoryTextFiles::exportFileName()), path);
    EXPECT_EQ(readFileBytes(path), QByteArray("11031509 01 02 03 04 05\r\n11031510 02 05 06 09 11\r\n"));
    EXPECT_EQ(progress.starts, QList<int>{2});
    EXPECT_EQ(progress.lastValue, 2);
    EXPECT_EQ(progress.finishes, 1);

    TestEnv::clearHistory();
    EXPECT_EQ(files.exportHistoryText(HistoryTextFiles::exportFileName()), 0);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(readFileBytes(path), QByteArray()) << "an empty history rewrites the file empty";
    EXPECT_TRUE(ask.records().isEmpty());
}

TEST_F(TextFilesTest, ExportThatCannotBeWrittenSaysSo)
{
    TestEnv::insertDraw(11031510, 2, 5, 6, 9, 11);
    EXPECT_EQ(files.exportHistoryText(QStringLiteral("no-such-folder/daocuTemp.txt")), 0);
    ASSERT_EQ(ask.records().size(), 1);
    EXPECT_EQ(ask.records()[0].icon, PromptIcon::Critical);
    EXPECT_TRUE(ask.lastMessage().startsWith(QStringLiteral("无法写入文件：")));
    EXPECT_TRUE(ask.lastMessage().contains(QStringLiteral("no-such-folder/daocuTemp.txt")));
}

TEST_F(TextFilesTest, ImportReadsEveryUsableLine)
{
    TestEnv::insertDraw(11031501, 1, 2, 3, 4, 6, QStringLiteral("2020-01-01"));
    const QString text = QStringLiteral(
        "11031501 02 03 04 05 06\r\n"       // replaces the stored draw
        "11031510，2，5，6，9，11\r\n"
        "11031511 11 09 06 05 02\n"          // LF only
        "11031512 01 02 03 04 04\r"          // lone CR; repeated number
        "11031513-01-02-03-04-12\r\n"
        "1103151 12\r\n"                     // ten characters
        "\r\n"
        "99999999999 01 02 03 04 05\r\n"     // issue out of range: never the previous line's
        "11031514 01 02 03\r\n"              // three numbers only
        "开奖号码 01 02 03 04 05\r\n"
        "11031515 7 8 9 10 11");
    const QString path = importFile(Gbk::encode(text));
    importDrawFile(files, path, true);

    EXPECT_EQ(storedLines(), (QStringList{QStringLiteral("11031501 2 3 4 5 6 2026-03-01"),
                                          QStringLiteral("11031510 2 5 6 9 11 2026-03-01"),
                                          QStringLiteral("11031511 2 5 6 9 11 2026-03-01"),
                                          QStringLiteral("11031515 7 8 9 10 11 2026-03-01")}));
    EXPECT_EQ(files.lastImportLines(), 11);
    EXPECT_EQ(files.lastImportStored(), 4);
    EXPECT_EQ(progress.starts, QList<int>{11});
    EXPECT_EQ(progress.lastValue, 9) << "short lines do not move the counter";
    ASSERT_EQ(services.passes.size(), 1);
    EXPECT_EQ(services.passes[0], std::make_tuple(1, 11031516, true));
    EXPECT_EQ(view.reopened, 1);
    ASSERT_EQ(ask.records().size(), 1);
    EXPECT_EQ(ask.lastMessage(), QStringLiteral("导入完成!共导入 4 期开奖数据。"));
    EXPECT_EQ(ask.records()[0].icon, PromptIcon::Information);
}

TEST_F(TextFilesTest, IssuesWhoseComingIssueWouldOverflowAreRefusedWithAMessage)
{
    struct Case {
        const char *what;
        const char *text;
        QStringList stored;
        QString message;
        PromptIcon icon;
    } cases[] = {
        {"beside good lines", "2147483646 01 02 03 04 05\r\n2147483647 01 02 03 04 05\r\n",
         {QStringLiteral("2147483646 1 2 3 4 5 2026-03-01")},
         QStringLiteral("导入完成!共导入 1 期开奖数据。\r\n有1行的期号超出范围（1至2147483646），没有导入。"),
         PromptIcon::Information},
        {"alone", "2147483647 01 02 03 04 05\r\n4294967296 01 02 03 04 05\r\n", {},
         QStringLiteral("导入失败，没有导入任何数据！\r\n有2行的期号超出范围（1至2147483646），没有导入。"), PromptIcon::Critical},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TestEnv::clearHistory();
        ask.clear();
        importDrawFile(files, importFile(c.text), true);
        EXPECT_EQ(storedLines(), c.stored);
        EXPECT_EQ(ask.messages(), QStringList{c.message});
        EXPECT_EQ(ask.records().last().icon, c.icon);
        // No coming issue turns negative.
        EXPECT_GE(IssueQueries().getUpcomingQiHao(), 0);
    }
}

TEST_F(TextFilesTest, ExportThenImportRestoresTheHistory)
{
    for (int i = 0; i < 30; ++i)
        TestEnv::insertDraw(17080601 + i, 1 + i % 3, 4, 6 + i % 2, 9, 11, QStringLiteral("2017-08-06"));
    const QStringList before = storedLines();
    ASSERT_EQ(files.exportHistoryText(HistoryTextFiles::exportFileName()), 30);
    TestEnv::clearHistory();
    importDrawFile(files, files.exportPath(HistoryTextFiles::exportFileName()), false);
    EXPECT_TRUE(ask.records().isEmpty());
    QStringList after = storedLines();
    ASSERT_EQ(after.size(), 30);
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(after[i].left(after[i].size() - 10), before[i].left(before[i].size() - 10));
        EXPECT_TRUE(after[i].endsWith(QStringLiteral("2026-03-01"))) << "the import day becomes the draw date";
    }
}

// A file saved as "Unicode" (UTF-16 behind its mark) or as UTF-8 reads as
// the same draws as the GBK file, ten-digit issues whole.
TEST_F(TextFilesTest, UnicodeFilesReadAsTheirDraws)
{
    const QString text = QStringLiteral("期号 开奖号码\r\n2026121240 01 02 03 04 05\r\n2026121241 07 08 09 10 11\r\n");
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"UTF-16 LE", QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom)(text)},
        {"UTF-16 BE", QStringEncoder(QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom)(text)},
        {"UTF-8 with mark", QStringEncoder(QStringConverter::Utf8, QStringConverter::Flag::WriteBom)(text)},
        {"GBK", Gbk::encode(text)},
    };
    for (const auto &c : cases) {
        TestEnv::clearHistory();
        importDrawFile(files, importFile(c.bytes), false);
        EXPECT_EQ(storedLines(), (QStringList{"2026121240 1 2 3 4 5 2026-03-01", "2026121241 7 8 9 10 11 2026-03-01"}))
            << c.name;
    }
}

TEST_F(TextFilesTest, AFileWithoutADrawLineSaysThatNothingWasImportedAndWhy)
{
    TestEnv::insertDraw(11031501, 1, 2, 3, 4, 6, QStringLiteral("2020-01-01"));
    importDrawFile(files,
                   importFile(Gbk::encode(QStringLiteral("开奖号码 一 二 三 四 五\r\n11031510 01 02 03\r\n"
                                                         "11031511 01 01 02 03 04\r\n"))),
                   true);
    EXPECT_EQ(ask.messages(),
              QStringList{QStringLiteral("导入失败，没有导入任何数据！\r\n") + HistoryTextFiles::noDrawLineText()});
    EXPECT_EQ(ask.records()[0].icon, PromptIcon::Critical);
    EXPECT_TRUE(services.passes.isEmpty());
    EXPECT_EQ(view.reopened, 0);
    EXPECT_EQ(storedLines(), QStringList{QStringLiteral("11031501 1 2 3 4 6 2020-01-01")});
}

TEST_F(TextFilesTest, EmptyAndMissingFiles)
{
    importDrawFile(files, importFile(QByteArray()), true);
    ASSERT_EQ(ask.records().size(), 1);
    EXPECT_EQ(ask.lastMessage(), QStringLiteral("没有数据，无法导入！"));
    EXPECT_EQ(ask.records()[0].icon, PromptIcon::None);

    ask.clear();
    const QString missing = env.root() + QStringLiteral("/missing.txt");
    importDrawFile(files, missing, true);
    ASSERT_EQ(ask.records().size(), 1);
    EXPECT_EQ(ask.records()[0].icon, PromptIcon::Critical);
    EXPECT_TRUE(ask.lastMessage().contains(missing));

    EXPECT_TRUE(services.passes.isEmpty()) << "no pass without data";
    EXPECT_EQ(view.reopened, 0);
    EXPECT_TRUE(storedLines().isEmpty());
}

TEST_F(TextFilesTest, FailedStoresAreReportedNotFinished)
{
    // Every store refused; or every store done but the batch refused at its commit
    // (a deferred foreign key that the trigger breaks).
    Sql::exec(Sql::mainDb(), QStringLiteral("CREATE TABLE guard (x INTEGER REFERENCES 彩票类型(序号) DEFERRABLE INITIALLY DEFERRED)"));
    struct Case {
        const char *what;
        const char *trigger;
        bool foreignKeys;
    } cases[] = {
        {"every store refused", "CREATE TEMP TRIGGER spoil BEFORE INSERT ON 历史记录 BEGIN SELECT RAISE(ABORT, 'disk refused'); END",
         false},
        {"batch refused at commit", "CREATE TEMP TRIGGER spoil AFTER INSERT ON 历史记录 BEGIN INSERT INTO guard VALUES (999); END",
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TestEnv::clearHistory();
        TestEnv::insertDraw(11031501, 1, 2, 3, 4, 6, QStringLiteral("2020-01-01"));
        ask.clear();
        services = RecordingServices();
        Sql::exec(Sql::mainDb(), QStringLiteral("PRAGMA foreign_keys=%1").arg(c.foreignKeys ? 1 : 0));
        Sql::exec(Sql::mainDb(), QString::fromUtf8(c.trigger));
        importDrawFile(files, importFile("11031502 02 03 04 05 06\r\n11031503 02 03 04 05 07\r\n"), true);
        Sql::exec(Sql::mainDb(), QStringLiteral("DROP TRIGGER spoil"));
        Sql::exec(Sql::mainDb(), QStringLiteral("PRAGMA foreign_keys=0"));

        EXPECT_EQ(storedLines(), QStringList{QStringLiteral("11031501 1 2 3 4 6 2020-01-01")});
        EXPECT_TRUE(services.passes.isEmpty());
        ASSERT_EQ(ask.records().size(), 1);
        EXPECT_EQ(ask.records()[0].icon, PromptIcon::Critical);
        EXPECT_TRUE(ask.lastMessage().startsWith(QStringLiteral("导入失败，没有导入任何数据！"))) << ask.lastMessage().toStdString();
    }
}

// A progress display whose stop a test asks for; displays may share one
// stop request, as the program's do.
struct StoppableProgress : RecordingProgress {
    bool own = false;
    bool *stop = &own;
    bool stopRequested() const override { return *stop; }
};

// Lets events through by counting them, and runs a hook at each.
struct CountedPump : EventPump {
    int pumps = 0;
    std::function<void(int)> at;
    CountedPump() { Seams::setEvents(this); }
    ~CountedPump() override { Seams::setEvents(nullptr); }
    void pump() override
    {
        ++pumps;
        if (at)
            at(pumps);
    }
    void pumpNow() override { pump(); }
};

// A file far larger than a usual one: its check shows the progress display
// with its stop once it has taken a short while, lets events through as it
// reads, and a stop (the button or the session's end) ends it at once, with
// nothing said and nothing stored. Without a stop it ends in its message,
// the display gone first.
TEST_F(TextFilesTest, TheCheckOfALargeFileShowsItsStopAndEndsAtIt)
{
    TestEnv::insertDraw(11031501, 1, 2, 3, 4, 6, QStringLiteral("2020-01-01"));
    const QStringList before = storedLines();
    // 48 MB without a break (sparse, read as zeros); 6 MB of lines that hold no draw.
    const QString sparse = env.root() + QStringLiteral("/sparse.txt");
    {
        QFile f(sparse);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(qint64(48) << 20));
    }
    const QString notes = env.root() + QStringLiteral("/notes.txt");
    writeFileBytes(notes, Gbk::encode(QStringLiteral("开奖号码见网页 2026-03-01 第十期\r\n")).repeated(180000));
    const qint64 chunks = (qint64(48) << 20) / 65536;
    const struct Case {
        const char *what;
        QString path;
        int stopAt;  // 0: no stop
    } cases[] = {
        {"stopped while the file is counted", sparse, 20},
        {"stopped while the file is read for its first draw", sparse, int(chunks) + 20},
        {"stopped while the lines are read for their first draw", notes, 150},
        {"not stopped", notes, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ask.clear();
        HandTicks ticks;
        StoppableProgress display;
        HistoryTextFiles checked{state, services, view, display};
        CountedPump pump;
        pump.at = [&](int n) {
            // Events go through: the display is shown after a short while.
            if (n == 5)
                ticks.now += 1000;
            if (n == c.stopAt)
                *display.stop = true;
        };
        bool shownAtTheMessage = true;
        ask.onMessage = [&](const PromptRecord &) { shownAtTheMessage = display.visible; };
        const HistoryTextFiles::Checked result = checked.checkHistoryText(c.path, true);
        const auto &file = result.file;
        ask.onMessage = nullptr;
        EXPECT_FALSE(file.has_value());
        const qint64 size = QFileInfo(c.path).size();
        EXPECT_EQ(display.starts, QList<int>{int(2 * size)}) << "shown once, for both looks";
        EXPECT_EQ(display.finishes, 1);
        if (c.stopAt > 0) {
            EXPECT_EQ(pump.pumps, c.stopAt) << "ended at the stop";
            EXPECT_TRUE(ask.records().isEmpty()) << ask.messages().join(u'|').toStdString();
            EXPECT_TRUE(result.outcome.isStopped());
        } else {
            EXPECT_GE(pump.pumps, 2 * size / 65536) << "events went through all along";
            EXPECT_EQ(ask.messages(),
                      QStringList{QStringLiteral("导入失败，没有导入任何数据！\r\n") + HistoryTextFiles::noDrawLineText()});
            EXPECT_FALSE(shownAtTheMessage) << "the display goes before the message";
        }
        EXPECT_EQ(storedLines(), before);
        EXPECT_TRUE(services.passes.isEmpty());
    }
}

// A usual file is checked before its display could be seen.
TEST_F(TextFilesTest, TheCheckOfAUsualFileShowsNoDisplay)
{
    HandTicks ticks;
    const auto file = files.checkHistoryText(importFile(drawLines(3000, 12000000, "01 03 05 07", 9, 2)), true).file;
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->survey.lines, 3000);
    EXPECT_TRUE(progress.starts.isEmpty());
    EXPECT_TRUE(ask.records().isEmpty());
}

// The indicator pass of an import reads the stop as it lets events through:
// a stop in the middle of it ends the pass there, and the import keeps
// nothing and says so (or, at the session's end, says nothing).
TEST_F(TextFilesTest, AStopDuringTheIndicatorPassEndsTheImportThere)
{
    struct ImportPassServices : PassServices {
        // The history's display, its stop the import's own.
        StoppableProgress bar;
        explicit ImportPassServices(bool *stop)
        {
            bar.stop = stop;
            bar.texts = &statusTexts;
        }
        Progress &historyProgress() override { return bar; }
        Outcome calcImportedHistory(qint32 toIssue, bool showProgress) override
        {
            return HistoryIndicatorPass(historyProgress()).calcImportedHistory(toIssue, showProgress);
        }
    };
    TestEnv::insertDraw(11031501, 1, 2, 3, 4, 6, QStringLiteral("2020-01-01"));
    const QStringList before = storedLines();
    const QString path = importFile(drawLines(4000, 12000000, "01 03 05 07", 9, 2));
    for (const bool sessionEnd : {false, true}) {
        SCOPED_TRACE(sessionEnd ? "the session's end" : "the stop button");
        ask.clear();
        state.SessionEnding = false;
        StoppableProgress lines;
        ImportPassServices passServices(lines.stop);
        HistoryTextFiles importer{state, passServices, view, lines};
        const auto checked = importer.checkHistoryText(path, true).file;
        ASSERT_TRUE(checked.has_value());
        CountedPump pump;
        int stopAt = 0;
        pump.at = [&](int n) {
            // Some rows into the pass: its bar is up and its status text runs.
            if (stopAt == 0 && passServices.bar.visible && n > 4000 + 40) {
                stopAt = n;
                *lines.stop = true;
                state.SessionEnding = sessionEnd;
            }
        };
        const Outcome outcome = importer.importHistoryText(*checked, true);
        ASSERT_GT(stopAt, 0) << "the pass ran";
        EXPECT_EQ(pump.pumps, stopAt) << "the pass ended at the stop";
        EXPECT_TRUE(outcome.isStopped());
        EXPECT_EQ(ask.messages(), sessionEnd ? QStringList() : QStringList{HistoryTextFiles::stoppedText()});
        EXPECT_EQ(storedLines(), before);
        EXPECT_FALSE(passServices.bar.visible) << "the pass's bar is gone";
        EXPECT_EQ(passServices.status(), QString()) << "and its status text";
    }
}

// The pass's stop is the import's, whichever display it was asked on: the
// import keeps nothing and says it stopped, rather than keeping draws whose
// indicators the pass gave up.
TEST_F(TextFilesTest, AStopSeenOnlyByTheIndicatorPassStopsTheImport)
{
    struct OwnStopPasses : PassServices {
        StoppableProgress bar;
        Progress &historyProgress() override { return bar; }
        Outcome calcImportedHistory(qint32 toIssue, bool showProgress) override
        {
            return HistoryIndicatorPass(historyProgress()).calcImportedHistory(toIssue, showProgress);
        }
    } passes;
    TestEnv::insertDraw(11031501, 1, 2, 3, 4, 6, QStringLiteral("2020-01-01"));
    const QStringList before = storedLines();
    const QString path = importFile(drawLines(4000, 12000000, "01 03 05 07", 9, 2));
    StoppableProgress lines;
    HistoryTextFiles importer{state, passes, view, lines};
    const auto checked = importer.checkHistoryText(path, true).file;
    ASSERT_TRUE(checked.has_value());
    CountedPump pump;
    pump.at = [&](int n) {
        // Some rows into the pass, on its own display only.
        if (passes.bar.visible && n > 4000 + 40)
            passes.bar.own = true;
    };
    const Outcome outcome = importer.importHistoryText(*checked, true);
    ASSERT_TRUE(passes.bar.own) << "the pass ran";
    EXPECT_FALSE(*lines.stop) << "the import's own display was never stopped";
    EXPECT_TRUE(outcome.isStopped());
    EXPECT_EQ(ask.messages(), QStringList{HistoryTextFiles::stoppedText()});
    EXPECT_EQ(storedLines(), before);
    EXPECT_EQ(view.reopened, 0);
}

// The check and the import look at the file after every chunk they read: a
// file changed between two chunks ends the reading at the next look, with
// nothing stored and what changed said, rather than read on to its end
// first. A change whose traces are gone by the end (the file written over in
// place, its time of change put back) is seen there only.
TEST_F(TextFilesTest, AFileChangedBetweenTwoChunksEndsTheReadingThere)
{
    TestEnv::insertDraw(11031501, 1, 2, 3, 4, 6, QStringLiteral("2020-01-01"));
    const QStringList before = storedLines();
    constexpr qint64 kChunk = 64 * 1024;
    // 500,000 bytes: eight chunks.
    const QByteArray draws = drawLines(20000, 12000000, "01 03 05 07", 9, 3);
    const QByteArray otherDraws = drawLines(20000, 13000000, "02 04 06 08", 9, 3);
    ASSERT_EQ(draws.size(), 500000);
    ASSERT_EQ(otherDraws.size(), draws.size());
    const QString path = env.root() + QStringLiteral("/import.txt");
    const QByteArray native = QFile::encodeName(path);
    // Last written long ago, so that a write shows in its time of change.
    const struct timespec longAgo[2] = {{1577836800, 0}, {1577836800, 0}};  // 2020-01-01
    const auto putTimeBack = [&] { ASSERT_EQ(::utimensat(AT_FDCWD, native.constData(), longAgo, 0), 0); };
    const auto grow = [&] {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::Append));
        ASSERT_EQ(f.write("13000001 02 04 06 08 10\r\n"), 25);
    };
    const QString again = QStringLiteral("，请在文件不再变动后重新导入");
    const QString grown = QStringLiteral("文件在读取期间被改动了（大小由 500,000 字节变为 500,025 字节）") + again;
    const struct Case {
        const char *what;
        bool duringCheck;  // else during the import, after the check
        std::function<void()> change;      // right after the second chunk is read
        std::function<void()> afterwards;  // after the third, when it is read
        QString why;
        // A change of the time alone is said at the look after the one that
        // saw it (a growing file's time changes a moment before its size).
        int chunksRead = 2;
    } cases[] = {
        {"grown while the import reads it", false, grow, {}, grown},
        {"cut while the import reads it", false,
         [&] { ASSERT_EQ(::truncate(native.constData(), 200000), 0); }, {},
         QStringLiteral("文件在读取期间被改动了（大小由 500,000 字节变为 200,000 字节）") + again},
        {"written over with other draws while the import reads it, its time then put back", false,
         [&] {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             ASSERT_EQ(f.write(otherDraws), otherDraws.size());
         },
         putTimeBack, QStringLiteral("文件在读取期间被改动了（修改时间变了）") + again, 3},
        {"another file of as many lines put in its place while the import reads it", false,
         [&] {
             writeFileBytes(path + QStringLiteral(".new"), otherDraws);
             ASSERT_EQ(::rename(QFile::encodeName(path + QStringLiteral(".new")).constData(), native.constData()), 0);
         },
         {}, QStringLiteral("文件在读取期间被另一个文件替换了") + again},
        {"grown while the check reads it", true, grow, {}, grown},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeFileBytes(path, draws);
        putTimeBack();
        ask.clear();
        bool watching = false;
        bool changed = false;
        qint64 furthest = 0;
        ChosenFile::setChunkWatch([&](const QString &file, qint64 bytesRead) {
            if (!watching || file != path)
                return;
            furthest = std::max(furthest, bytesRead);
            if (bytesRead == 2 * kChunk && !changed) {
                changed = true;
                c.change();
            } else if (bytesRead == 3 * kChunk && changed && c.afterwards) {
                c.afterwards();
            }
        });
        const auto unwatch = qScopeGuard([] { ChosenFile::setChunkWatch(nullptr); });
        watching = c.duringCheck;
        const HistoryTextFiles::Checked checked = files.checkHistoryText(path, true);
        if (!c.duringCheck) {
            ASSERT_TRUE(checked.file.has_value());
            watching = true;
            files.importHistoryText(*checked.file, true);
        }
        ASSERT_TRUE(changed);
        EXPECT_EQ(furthest, c.chunksRead * kChunk) << "read on past the chunk after which it was seen changed";
        const QString said = c.duringCheck
                                 ? ChosenFile::cannotReadText(path, c.why)
                                 : QStringLiteral("导入失败，没有导入任何数据！\r\n无法读取文件：%1\r\n原因：%2。").arg(path, c.why);
        EXPECT_EQ(ask.messages(), QStringList{said});
        EXPECT_EQ(storedLines(), before);
        EXPECT_TRUE(services.passes.isEmpty());
    }
}

}  // namespace
