// The history page's heavy paths, each against its floor in the same run:
//  - importing a 100,000-line GBK draw file (read, parse, store, whole-history
//    indicator pass) against a bare SQLite transaction that inserts the same
//    finished rows with one prepared INSERT and values bound as the types
//    they are (counter "ratio": import / bare);
//  - a jump to a row in the middle of the 300,000-row "显示全部" grid against
//    a jump to a row near its top (counter "ratio": middle / top);
//  - opening "显示全部" over 300,000 draws and scrolling the grid to its end,
//    with the rows the model holds and the growth of the heap in use.
// The ratios are printed at the end.
#include "BenchMain.h"
#include "BenchRatio.h"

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

#include <QApplication>
#include <QFile>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTableView>

#include <malloc.h>

#include <memory>
#include <string>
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

// Bytes the heap hands out at the moment: it grows with every allocation that
// is kept, whatever the pages the process happens to hold.
long long heapInUse() { return static_cast<long long>(mallinfo2().uordblks); }

// One stored row as the types it is: what a typed bind needs and nothing more.
struct FinishedRow {
    std::vector<std::pair<int, qint64>> ints;          // parameter, value
    std::vector<std::pair<int, std::string>> texts;    // parameter, UTF-8
};

// Every column of every stored row, read once before the timing.
std::vector<FinishedRow> readFinishedRows()
{
    std::vector<FinishedRow> rows;
    QSqlQuery q = Sql::exec(Sql::mainDb(), QStringLiteral("SELECT * FROM 历史记录 ORDER BY 期号"));
    while (q.next()) {
        FinishedRow r;
        for (int c = 0; c < 50; ++c) {
            const QVariant v = q.value(c);
            if (v.isNull())
                continue;
            if (v.typeId() == QMetaType::QString)
                r.texts.emplace_back(c + 1, v.toString().toStdString());
            else
                r.ints.emplace_back(c + 1, v.toLongLong());
        }
        rows.push_back(std::move(r));
    }
    return rows;
}

void bareInsert(const std::vector<FinishedRow> &rows)
{
    std::string sql = "INSERT INTO 历史记录 VALUES (?";
    for (int c = 1; c < 50; ++c)
        sql += ",?";
    sql += ")";
    sqlite3 *db = sqliteHandle();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    for (const FinishedRow &r : rows) {
        for (const auto &[p, v] : r.ints)
            sqlite3_bind_int64(st, p, v);
        for (const auto &[p, t] : r.texts)
            sqlite3_bind_text(st, p, t.data(), int(t.size()), SQLITE_STATIC);
        sqlite3_step(st);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

void clearHistory() { Sql::exec(Sql::mainDb(), QStringLiteral("DELETE FROM 历史记录")); }

void BM_ImportDrawFileVsTypedInsert(benchmark::State &state)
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
    const std::vector<FinishedRow> rows = readFinishedRows();
    double importTotal = 0, bareTotal = 0;
    for (auto _ : state) {
        clearHistory();
        auto t0 = std::chrono::steady_clock::now();
        bareInsert(rows);
        bareTotal += secondsSince(t0);
        clearHistory();
        t0 = std::chrono::steady_clock::now();
        files.importHistoryText(file, false);
        const double import = secondsSince(t0);
        state.SetIterationTime(import);
        importTotal += import;
    }
    if (files.lastImportStored() != int(count))
        state.SkipWithError("not every line was stored");
    reportRatio(state, "import / typed insert of the finished rows", importTotal, bareTotal);
}

// 300,000 draws with their indicators, for the grid.
struct GridHistory {
    BenchWorkingCopy work;
    GridHistory()
    {
        storeSyntheticDraws(Sql::mainDb(), makeSyntheticHistory(300000));
        HistoryIndicatorPass().calcWholeHistory(false);
    }
};

GridHistory &gridHistory()
{
    static GridHistory h;
    return h;
}

void BM_GridJumpMiddleVsTop(benchmark::State &state)
{
    gridHistory();
    HistoryTableModel model;
    model.showAll();
    if (model.rowCount() != 300000) {
        state.SkipWithError("the grid does not show the history");
        return;
    }
    // A jump reads the window of the row the view asks for.
    int step = 0;
    auto jumpTo = [&model](int row) {
        model.forgetRows();
        return model.data(model.index(row, 0)).toInt();
    };
    timeAgainstBare(
        state, "grid jump to the middle / near the top",
        [&] { benchmark::DoNotOptimize(jumpTo(150000 + 37 * (step++ % 100))); },
        [&] { return jumpTo(300 + 37 * (step % 100)); });
}

void BM_ShowAllAndScrollToEnd(benchmark::State &state)
{
    gridHistory();
    AppState appState;
    appState.paths = gridHistory().work.paths;
    PassServices services;
    long long growth = 0;
    int heldRows = 0;
    int shownRows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto page = std::make_unique<HistoryPage>(appState, services);
        page->resize(1180, 700);
        page->show();
        page->setupHistoryGrid();  // latest 100, as at start
        QApplication::processEvents();
        const long long before = heapInUse();
        state.ResumeTiming();

        page->selectHistoryMode(1);
        QApplication::processEvents();
        QTableView *right = page->TDBGridHistory()->rightView();
        right->scrollToBottom();
        page->repaint();
        QApplication::processEvents();

        state.PauseTiming();
        growth = heapInUse() - before;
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
    state.counters["heap_growth_KiB"] = double(growth) / 1024;
}

}  // namespace

BENCHMARK(BM_ImportDrawFileVsTypedInsert)->Arg(100000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridJumpMiddleVsTop)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowAllAndScrollToEnd)->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return runBenchmarks<QApplication>(argc, argv, printBenchRatios);
}
