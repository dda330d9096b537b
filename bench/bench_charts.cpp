// A condition tab's chart drawn from a 300,000-draw history against the bare
// query it needs (the latest 200 values of one column, newest first, stepped
// through with SQLite), timed alternately in the same run. The ratio counter
// is chart time / bare query time; the chart's time does not grow with the
// history because it reads the latest rows on the key. Two charts: one drawn
// on pictures that only measure (the chart's own work), one drawn by the
// window's panel into its pictures (text, lines and circles painted).
#include "BenchMain.h"
#include "BenchRatio.h"

#include "charts/ChartSurface.h"
#include "charts/TrendChartDispatcher.h"
#include "charts/ui/ChartPanel.h"
#include "store/AppState.h"
#include "store/MainServices.h"
#include "store/Progress.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>

#include <memory>

namespace {

// A picture that measures like a 12-point font and keeps nothing.
class MeasuringCanvas : public ChartCanvas {
public:
    std::size_t calls = 0;
    void clear() override { ++calls; }
    double fontSize() const override { return m_font; }
    void setFontSize(double p) override { m_font = p; }
    double textWidth(const QString &t) const override { return t.size() * m_font * 2 / 3; }
    double textHeight(const QString &) const override { return m_font * 4 / 3; }
    void setSize(double w, double h) override { m_w = w, m_h = h; }
    double width() const override { return m_w; }
    double innerWidth() const override { return m_w; }
    double innerHeight() const override { return m_h; }
    void text(double, double, const QString &, Rgb) override { ++calls; }
    void line(double, double, double, double, Rgb) override { ++calls; }
    void circle(double, double, double, Rgb, Rgb) override { ++calls; }

private:
    double m_font = 12, m_w = 0, m_h = 0;
};

class BenchSurface : public ChartSurface {
public:
    MeasuringCanvas headCanvas, bodyCanvas;
    Progress none;
    void setPanelVisible(bool) override {}
    void setChartFrameVisible(bool) override {}
    void setRatioGridVisible(bool) override {}
    void setBodyEnabled(bool) override {}
    ChartCanvas &head() override { return headCanvas; }
    ChartCanvas &body() override { return bodyCanvas; }
    double frameWidth() const override { return 840; }
    double vScrollWidth() const override { return 17; }
    void beginBody() override {}
    void endBody() override {}
    Progress &progress() override { return none; }
    void layoutPanel() override {}
    void showRatioGrid() override {}
};

class TipServices : public MainServices {
public:
    QString conditionTipText(bool) const override { return QStringLiteral("\r\n当前取值阅览：\r\n\r\n[１５-４５]"); }
};

// A history whose 和值 column the chart reads.
struct History : BenchHistory {
    explicit History(std::size_t count) : BenchHistory(count)
    {
        Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 历史记录 SET 和值=号码1+号码2+号码3+号码4+号码5"));
    }
};

std::unique_ptr<History> g_history;
History &historyOf(std::size_t count) { return benchHistoryOf(g_history, count); }

long long bareQuery() { return bareSum("SELECT 期号,和值 FROM 历史记录 ORDER BY 期号 DESC LIMIT 200", {}); }

void BM_TabSwitchChartVsBareQuery(benchmark::State &state)
{
    historyOf(std::size_t(state.range(0)));
    BenchSurface surface;
    TipServices services;
    TrendChartDispatcher dispatcher(surface, services);
    timeAgainstBare(state, "tab switch, measured chart at 300000 draws / bare query",
                    [&] { dispatcher.drawTiaoJianChart(QStringLiteral("和值过滤")); }, bareQuery);
}

void BM_TabSwitchPaintedChartVsBareQuery(benchmark::State &state)
{
    historyOf(std::size_t(state.range(0)));
    AppState appState;
    TipServices services;
    ChartPanel panel(appState, services);
    panel.resize(840, 293);
    timeAgainstBare(state, "tab switch, painted chart at 300000 draws / bare query",
                    [&] { panel.drawTiaoJianChart(QStringLiteral("和值过滤")); }, bareQuery);
}

}  // namespace

BENCHMARK(BM_TabSwitchChartVsBareQuery)->Arg(300000)->Iterations(300)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TabSwitchPaintedChartVsBareQuery)
    ->Arg(300000)
    ->Iterations(100)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return runBenchmarks<QApplication>(argc, argv, [] {
        g_history.reset();
        printBenchRatios();
    });
}
