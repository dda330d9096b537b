// The history page's heavy paths, each against its floor in the same run:
//  - importing a 100,000-line GBK draw file (checked, read as a stream,
//    parsed, stored, the whole-history indicator pass and the omission
//    scratch columns, as the window's services do them) against reading the
//    file's bytes, taking the issue and the numbers out of its lines, reading
//    the number classes and the draws before the first issue, and inserting
//    the finished rows in one transaction with one prepared INSERT and values
//    bound as the types they are (the indicator values and the scratch
//    columns are taken from the import beforehand: working them out is
//    arithmetic in memory) (counter "ratio": import / floor, and each
//    repetition's ratio, printed as min / median / max);
//  - a jump to a row in the middle of the 300,000-row "显示全部" grid, and
//    one near its top, each against its floor: the window of rows that holds
//    the row read bare by the window's first issue (known beforehand, as the
//    model knows it), every column the grid shows; before the timing the
//    floor is checked to read the values the model shows;
//  - opening "显示全部" over 300,000 draws and scrolling the grid to its end,
//    with the rows the model holds and the growth of the heap in use.
// The ratios are printed at the end.
#include "BenchMain.h"
#include "BenchRatio.h"

#include "indicators/HistoryIndicatorPass.h"
#include "indicators/IndicatorPasses.h"
#include "store/IssueQueries.h"
#include "omission/OmissionAnalysis.h"
#include "store/AppPaths.h"
#include "store/AppState.h"
#include "store/DrawTextFormat.h"
#include "store/Gbk.h"
#include "store/HistoryStore.h"
#include "store/HistoryTableModel.h"
#include "store/AppState.h"
#include "store/HistoryTextFiles.h"
#include "store/Sql.h"
#include "store/WorkingDatabase.h"
#include "store/ui/HistoryGrid.h"
#include "store/ui/HistoryPage.h"
#include "QuietWindow.h"

#include <QApplication>
#include <QFile>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTableView>

#include <malloc.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Services with the real indicator pass, as the main window wires them.
struct PassServices : QuietServices {
    IndicatorPasses passes{[]() -> Progress & { return noProgress(); }, [] { OmissionAnalysis().markScratchColumns(); }};
};

// Bytes the heap hands out at the moment: it grows with every allocation that
// is kept, whatever the pages the process happens to hold.
long long heapInUse() { return static_cast<long long>(mallinfo2().uordblks); }

// The floor of the import: the file's lines, the number classes and the
// draws before the first issue read, then every finished row inserted with
// the issue and the numbers of its line.
void bareImport(const QString &file, const StoredRows &finished)
{
    const std::string bytes = bareReadFile(file);
    std::vector<std::array<qint64, 6>> lines;
    forEachNumberLine(bytes, [&lines](const std::array<qint64, 8> &numbers, int count) {
        if (count >= 6)
            lines.push_back({numbers[0], numbers[1], numbers[2], numbers[3], numbers[4], numbers[5]});
    });
    if (lines.empty())
        return;
    benchmark::DoNotOptimize(bareSum("SELECT * FROM 号码特性", {}) +
                             bareSum("SELECT 期号,号码1,号码2,号码3,号码4,号码5 FROM 历史记录 WHERE 期号<? "
                                     "ORDER BY 期号 DESC LIMIT 10",
                                     {lines.front()[0]}));
    std::string sql = "INSERT INTO 历史记录 VALUES (?";
    for (int c = 1; c < 50; ++c)
        sql += ",?";
    sql += ")";
    bareExec("BEGIN");
    BareStatement insert(sql);
    for (std::size_t i = 0; i < lines.size() && i < finished.size(); ++i) {
        finished.bind(insert, i, 1);
        // 期号 is column 1, the numbers columns 3 to 7.
        insert.bind(1, lines[i][0]);
        for (int j = 1; j <= 5; ++j)
            insert.bind(2 + j, lines[i][size_t(j)]);
        insert.run();
    }
    bareExec("COMMIT");
}

void clearHistory() { Sql::exec(Sql::mainDb(), QStringLiteral("DELETE FROM 历史记录")); }

void BM_ImportDrawFileVsBare(benchmark::State &state)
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
    QuietHistoryView view;
    Progress progress;
    AppState appState;
    appState.paths = work.paths;
    HistoryTextFiles files(appState, services.passes, view, progress);

    // The history page's import: the check, then the import of the checked file.
    auto ours = [&] {
        if (const auto checked = files.checkHistoryText(file, false); checked.file)
            files.importHistoryText(*checked.file, false);
    };
    // The finished rows, once, for the floor.
    ours();
    const StoredRows finished("SELECT * FROM 历史记录 ORDER BY 期号");
    auto bare = [&] { bareImport(file, finished); };
    if (!leaveTheSame(state, {"SELECT * FROM 历史记录 ORDER BY 期号"}, ours, bare, clearHistory))
        return;
    timeAgainstBare(state, "import / its floor", ours, bare, clearHistory);
    if (files.lastImportStored() != int(count))
        state.SkipWithError("not every line was stored");
}

// 300,000 draws with their indicators, for the grid.
struct GridHistory {
    BenchWorkingCopy work;
    GridHistory()
    {
        storeSyntheticDraws(Sql::mainDb(), makeSyntheticHistory(300000));
        const IssueQueries q;
        HistoryIndicatorPass().calc_HistoryZhiBiao(q.getFirstQiHao(), q.getMaxQiHao(), false);
    }
};

GridHistory &gridHistory()
{
    static GridHistory h;
    return h;
}

// A jump's floor: the window of rows that holds the row read bare by its
// first issue, every column the grid shows, into plain values; the first
// issue of every window is known beforehand, as the model knows it from the
// count it made when the grid was opened.
class BareGridWindows {
public:
    BareGridWindows()
    {
        QStringList columns;
        for (const QString &c : HistoryStore::columnNames())
            columns << QLatin1Char('"') + c + QLatin1Char('"');
        m_read = std::make_unique<BareStatement>("SELECT " + columns.join(QLatin1Char(',')).toStdString() +
                                                 " FROM 历史记录 WHERE 期号>=? ORDER BY 期号 LIMIT " +
                                                 std::to_string(HistoryTableModel::kWindowRows));
        BareStatement issues("SELECT 期号 FROM 历史记录 ORDER BY 期号");
        for (qint64 row = 0; issues.next(); ++row)
            if (row % HistoryTableModel::kWindowRows == 0)
                m_starts.push_back(issues.integer(0));
        m_columns = int(columns.size());
    }
    // The values of row's window, and the issue of row.
    qint64 jumpTo(int row)
    {
        m_values.clear();
        m_read->bind(1, m_starts[std::size_t(row / HistoryTableModel::kWindowRows)]);
        while (m_read->next())
            for (int c = 0; c < m_columns; ++c)
                m_values.push_back(m_read->isNull(c)      ? Value{}
                                   : m_read->isInteger(c) ? Value{m_read->integer(c), {}, true}
                                                          : Value{0, m_read->text(c), true});
        m_read->reset();
        return m_values.at(std::size_t(row % HistoryTableModel::kWindowRows) * std::size_t(m_columns)).integer;
    }
    // A value as read: a whole number or a text, or nothing.
    struct Value {
        qint64 integer = 0;
        std::string text;
        bool present = false;
    };
    // Column c of row of the last window read.
    const Value &value(int row, int c) const
    {
        return m_values.at(std::size_t(row % HistoryTableModel::kWindowRows) * std::size_t(m_columns) + std::size_t(c));
    }
    int columns() const { return m_columns; }

private:
    std::unique_ptr<BareStatement> m_read;
    std::vector<qint64> m_starts;
    std::vector<Value> m_values;
    int m_columns = 0;
};

void BM_GridJumpVsBare(benchmark::State &state)
{
    gridHistory();
    HistoryTableModel model;
    model.showAll();
    if (model.rowCount() != 300000) {
        state.SkipWithError("the grid does not show the history");
        return;
    }
    BareGridWindows bare;
    // A jump reads the window of the row the view asks for; the floor reads
    // the same window, checked to hold the model's values.
    const int first = int(state.range(0));
    // Each jump lands in a window of its own, one of more windows than the
    // model holds, taken in turn: the window asked for is never held.
    constexpr int kJumps = HistoryTableModel::kMaxWindows + 1;
    const auto rowOf = [first](int step) { return first + HistoryTableModel::kWindowRows * (step % kJumps) + 37; };
    // Every jump is checked, in the order timed: the model then holds all
    // but the window of the first.
    for (int step = 0; step < kJumps; ++step) {
        const int row = rowOf(step);
        bare.jumpTo(row);
        for (int c = 0; c < bare.columns(); ++c) {
            const QVariant shown = model.data(model.index(row, c));
            const BareGridWindows::Value &read = bare.value(row, c);
            const QString readText = read.text.empty() ? QString::number(read.integer) : QString::fromStdString(read.text);
            if (shown.isNull() == read.present || (read.present && shown.toString() != readText)) {
                state.SkipWithError("the floor does not read the row the grid shows");
                return;
            }
        }
    }
    // Each side goes through the jumps in the same order, on a count of its own.
    int workStep = 0, bareStep = 0;
    auto jumpTo = [&model](int row) { return model.data(model.index(row, 0)).toInt(); };
    timeAgainstBare(
        state, std::string("grid jump to ") + (first == 150000 ? "the middle" : "near the top") + " / its floor",
        [&] { benchmark::DoNotOptimize(jumpTo(rowOf(workStep++))); }, [&] { return bare.jumpTo(rowOf(bareStep++)); });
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
        auto page = std::make_unique<HistoryPage>(appState, services, services.passes);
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

BENCHMARK(BM_ImportDrawFileVsBare)->Arg(100000)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridJumpVsBare)->Arg(150000)->Arg(300)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowAllAndScrollToEnd)->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return runWindowBenchmarks(argc, argv); }
