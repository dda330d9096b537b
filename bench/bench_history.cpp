// The history page's two heavy paths:
//  - importing a 100,000-line GBK draw file (read, parse, store, whole-history
//    indicator pass) against a bare SQLite transaction that writes the same
//    finished rows with one prepared INSERT; the ratio counter is import / bare;
//  - opening "显示全部" over 300,000 draws and scrolling the grid to its end,
//    with the rows the model holds and the growth of the process's memory.
#include "BenchRatio.h"
#include "SyntheticHistoryDb.h"

#include "indicators/HistoryIndicatorPass.h"
#include "store/AppPaths.h"
#include "store/AppState.h"
#include "store/DrawTextFormat.h"
#include "store/Gbk.h"
#include "store/HistoryTableModel.h"
#include "store/HistoryTextFiles.h"
#include "store/HistoryView.h"
#include "store/MainServices.h"
#include "store/Sql.h"
#include "store/WorkingDatabase.h"
#include "store/ui/HistoryGrid.h"
#include "store/ui/HistoryPage.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QFile>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

namespace {

// Services with the real indicator pass.
struct PassServices : MainServices {
    void calc_HistoryZhiBiao(qint32 from, qint32 to, bool showProgress) override
    {
        HistoryIndicatorPass(*this).calc_HistoryZhiBiao(from, to, showProgress);
    }
    void recomputeAfterChange(qint32 issue) override { HistoryIndicatorPass(*this).recomputeAfterChange(issue); }
};

long residentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

// Every column of every stored row, to write back bare.
std::vector<std::vector<QVariant>> readAllRows()
{
    std::vector<std::vector<QVariant>> rows;
    QSqlQuery q = Sql::exec(Sql::mainDb(), QStringLiteral("SELECT * FROM 历史记录 ORDER BY 期号"));
    while (q.next()) {
        std::vector<QVariant> r(50);
        for (int c = 0; c < 50; ++c)
            r[size_t(c)] = q.value(c);
        rows.push_back(std::move(r));
    }
    return rows;
}

void bareInsert(const std::vector<std::vector<QVariant>> &rows, const std::vector<QByteArray> &texts)
{
    std::string sql = "INSERT INTO 历史记录 VALUES (?";
    for (int c = 1; c < 50; ++c)
        sql += ",?";
    sql += ")";
    sqlite3 *db = sqliteHandle();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    size_t t = 0;
    for (const auto &r : rows) {
        for (int c = 0; c < 50; ++c) {
            const QVariant &v = r[size_t(c)];
            if (v.isNull())
                sqlite3_bind_null(st, c + 1);
            else if (v.typeId() == QMetaType::QString)
                sqlite3_bind_text(st, c + 1, texts[t].constData(), int(texts[t].size()), SQLITE_STATIC), ++t;
            else
                sqlite3_bind_int64(st, c + 1, v.toLongLong());
        }
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

void clearHistory() { Sql::exec(Sql::mainDb(), QStringLiteral("DELETE FROM 历史记录")); }

void BM_ImportDrawFileVsBareInsert(benchmark::State &state)
{
    const std::size_t count = std::size_t(state.range(0));
    BenchWorkingCopy work;
    const QString file = work.dir.filePath(QStringLiteral("draws.txt"));
    {
        QString text;
        for (const SyntheticDraw &d : makeSyntheticHistory(count))
            text += DrawTextFormat::exportLine(d.issue, d.numbers) + QStringLiteral("\r\n");
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(Gbk::encode(text));
    }
    PassServices services;
    HistoryView view;
    Progress progress;
    HistoryTextFiles files(work.paths, services, view, progress);

    // The finished rows, once, for the bare write.
    files.importHistoryText(file, false);
    const auto rows = readAllRows();
    std::vector<QByteArray> texts;
    for (const auto &r : rows)
        for (const QVariant &v : r)
            if (!v.isNull() && v.typeId() == QMetaType::QString)
                texts.push_back(v.toString().toUtf8());

    double importTotal = 0, bareTotal = 0;
    for (auto _ : state) {
        clearHistory();
        auto t0 = std::chrono::steady_clock::now();
        bareInsert(rows, texts);
        const double bare = secondsSince(t0);
        clearHistory();
        t0 = std::chrono::steady_clock::now();
        files.importHistoryText(file, false);
        const double import = secondsSince(t0);
        state.SetIterationTime(import);
        importTotal += import;
        bareTotal += bare;
    }
    if (files.lastImportStored() != int(count))
        state.SkipWithError("not every line was stored");
    const double n = double(state.iterations());
    state.counters["import_ms"] = 1000 * importTotal / n;
    state.counters["bare_ms"] = 1000 * bareTotal / n;
    state.counters["ratio"] = importTotal / bareTotal;
}

void BM_ShowAllAndScrollToEnd(benchmark::State &state)
{
    const std::size_t count = std::size_t(state.range(0));
    BenchWorkingCopy work;
    {
        storeSyntheticDraws(Sql::mainDb(), makeSyntheticHistory(count));
        HistoryIndicatorPass().calcWholeHistory(false);
    }
    AppState appState;
    appState.paths = work.paths;
    PassServices services;
    long growthKiB = 0;
    int heldRows = 0;
    int shownRows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto page = std::make_unique<HistoryPage>(appState, services);
        page->resize(1180, 700);
        page->show();
        page->setupHistoryGrid();  // latest 100, as at start
        QApplication::processEvents();
        const long before = residentKiB();
        state.ResumeTiming();

        page->selectHistoryMode(1);
        QApplication::processEvents();
        QTableView *right = page->TDBGridHistory()->rightView();
        right->scrollToBottom();
        page->repaint();
        QApplication::processEvents();

        state.PauseTiming();
        growthKiB = residentKiB() - before;
        heldRows = page->historyModel().cachedRows();
        shownRows = page->historyModel().rowCount();
        const bool atEnd = right->verticalScrollBar()->value() == right->verticalScrollBar()->maximum() &&
                           page->TDBGridHistory()->leftView()->verticalScrollBar()->value() ==
                               right->verticalScrollBar()->maximum();
        page.reset();
        if (!atEnd) {
            state.SkipWithError("the grid did not reach its end");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["rows"] = shownRows;
    state.counters["rows_held"] = heldRows;
    state.counters["rss_growth_KiB"] = double(growthKiB);
}

}  // namespace

BENCHMARK(BM_ImportDrawFileVsBareInsert)->Arg(100000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowAllAndScrollToEnd)->Arg(300000)->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
