// A condition tab's chart drawn from a 300,000-draw history, timed
// alternately in the same run against its floor. Two charts:
//  - one drawn on pictures that only measure (the chart's own work), against
//    the queries it needs (the latest 200 values of one column, newest first,
//    and the tab's allowed values its footer repeats, stepped through with
//    SQLite); before the timing the chart is checked to
//    show a row with its mark for every value the query reads, and a line
//    between each two;
//  - one drawn by the window's panel into its pictures, against that query
//    plus the same drawing (texts, lines and circles, recorded beforehand
//    from the chart on pictures that measure as the panel's do) painted into
//    images of the same sizes with one painter per picture; like the
//    panel's, the floor's images are made once and kept, and each paint
//    draws onto them again. Before the timing, the floor's pictures are
//    compared with the panel's, new and kept, pixel for pixel.
// A check that fails ends the benchmark with an error.
// The ratio counter is chart time / floor time; the chart's time does not
// grow with the history because it reads the latest rows on the key.
#include "BenchMain.h"
#include "BenchRatio.h"

#include "charts/ChartSurface.h"
#include "charts/TrendChartDispatcher.h"
#include "charts/ui/ChartPanel.h"
#include "charts/ui/PictureBox.h"
#include "conditions/ConditionStore.h"
#include "store/AppState.h"
#include "store/Progress.h"
#include "QuietWindow.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStaticText>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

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

// The sums 15 to 45 allowed: the footer reads "当前取值范围：[１５-４５]".
void allowSums15To45(AppState &state)
{
    ConditionStore store(state);
    store.setTiaoJianValues(1000, 1170, 0);
    store.setTiaoJianValues(1015, 1045, 1);
}

// A history whose 和值 column the chart reads.
struct History : BenchHistory {
    explicit History(std::size_t count) : BenchHistory(count)
    {
        Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 历史记录 SET 和值=号码1+号码2+号码3+号码4+号码5"));
    }
};

std::unique_ptr<History> g_history;
History &historyOf(std::size_t count) { return benchHistoryOf(g_history, count); }

const char *const kLatestValues = "SELECT 期号,和值 FROM 历史记录 ORDER BY 期号 DESC LIMIT 200";
// The allowed sums, which the footer repeats.
const char *const kAllowedSums = "SELECT ID,VALUE FROM 过滤条件 WHERE ID>=1000 AND ID<=1170 ORDER BY ID";

long long bareQuery() { return bareSum(kLatestValues, {}) + bareSum(kAllowedSums, {}); }

void BM_TabSwitchChartVsBareQuery(benchmark::State &state)
{
    historyOf(std::size_t(state.range(0)));
    BenchSurface surface;
    AppState appState;
    allowSums15To45(appState);
    TrendChartDispatcher dispatcher(surface, appState);
    // Every value the query reads is a row of the chart with its mark (a sum
    // of five numbers always has a column), and a line joins each two.
    dispatcher.drawTiaoJianChart(QStringLiteral("和值过滤"));
    int values = 0;
    for (BareStatement read(kLatestValues); read.next();)
        ++values;
    const TrendBodyResult &shown = dispatcher.lastBody();
    if (values != 200 || shown.rows != values || shown.marks != values || shown.segments != values - 1) {
        state.SkipWithError("the chart does not show the values the floor reads");
        return;
    }
    timeAgainstBare(state, "tab switch, measured chart at 300000 draws / bare query",
                    [&] { dispatcher.drawTiaoJianChart(QStringLiteral("和值过滤")); }, bareQuery);
}

// A picture painted into an image with one painter, measuring text as the
// panel's pictures do, every text laid out once and kept: the least painting
// of a chart.
class ImageCanvas : public ChartCanvas {
public:
    ImageCanvas(QColor background, int dotsPerMeterX, int dotsPerMeterY)
        : m_background(background), m_dpmX(dotsPerMeterX), m_dpmY(dotsPerMeterY)
    {
        setSize(1, 1);
    }
    const QImage &image()
    {
        m_painter.reset();
        return m_image;
    }
    void clear() override { painter(), m_image.fill(m_background); }
    double fontSize() const override { return m_font.pointSizeF(); }
    void setFontSize(double points) override
    {
        if (points == m_font.pointSizeF())
            return;
        m_font.setPointSizeF(points);
        m_texts.clear();
        if (m_painter)
            m_painter->setFont(m_font);
    }
    double textWidth(const QString &t) const override { return QFontMetricsF(m_font, &m_image).horizontalAdvance(t); }
    double textHeight(const QString &) const override { return QFontMetricsF(m_font, &m_image).height(); }
    // A new size keeps what is drawn, as the panel's pictures do.
    void setSize(double w, double h) override
    {
        const QSize size(std::max(1, int(std::lround(w))), std::max(1, int(std::lround(h))));
        if (size == m_image.size())
            return;
        m_painter.reset();
        QImage next(size, QImage::Format_RGB32);
        next.setDotsPerMeterX(m_dpmX);
        next.setDotsPerMeterY(m_dpmY);
        next.fill(m_background);
        if (!m_image.isNull())
            QPainter(&next).drawImage(0, 0, m_image);
        m_image = std::move(next);
    }
    double width() const override { return m_image.width(); }
    double innerWidth() const override { return m_image.width(); }
    double innerHeight() const override { return m_image.height(); }
    void text(double x, double y, const QString &t, Rgb c) override
    {
        if (t.isEmpty())
            return;
        // Each text laid out once and kept while the font stays.
        auto laidOut = m_texts.find(t);
        if (laidOut == m_texts.end()) {
            QStaticText st(t);
            st.setTextFormat(Qt::PlainText);
            st.setPerformanceHint(QStaticText::AggressiveCaching);
            laidOut = m_texts.insert(t, st);
        }
        QPainter &p = painter();
        p.setPen(colourOf(c));
        p.drawStaticText(QPointF(x, y), *laidOut);
    }
    void line(double x1, double y1, double x2, double y2, Rgb c) override
    {
        QPainter &p = painter();
        p.setPen(QPen(colourOf(c), 1));
        p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
    }
    void circle(double x, double y, double r, Rgb outline, Rgb fill) override
    {
        QPainter &p = painter();
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(colourOf(outline), 1));
        p.setBrush(colourOf(fill));
        p.drawEllipse(QPointF(x, y), r, r);
        p.setBrush(Qt::NoBrush);
        p.setRenderHint(QPainter::Antialiasing, false);
    }

private:
    static QColor colourOf(Rgb c) { return QColor(rgbRed(c), rgbGreen(c), rgbBlue(c)); }
    QPainter &painter()
    {
        if (!m_painter) {
            m_painter.emplace(&m_image);
            m_painter->setFont(m_font);
        }
        return *m_painter;
    }
    QColor m_background;
    int m_dpmX, m_dpmY;
    QFont m_font;
    QImage m_image;
    QHash<QString, QStaticText> m_texts;
    std::optional<QPainter> m_painter;
};

// Keeps every drawing call made on it and measures with the picture behind it.
class RecordingCanvas : public ChartCanvas {
public:
    struct Call {
        enum Kind { Clear, Font, Size, Text, Line, Circle } kind;
        double a = 0, b = 0, c = 0, d = 0;
        QString text;
        Rgb colour = 0, fill = 0;
    };
    static Call call(Call::Kind kind, double a = 0, double b = 0, double c = 0, double d = 0, const QString &text = {},
                     Rgb colour = 0, Rgb fill = 0)
    {
        return {kind, a, b, c, d, text, colour, fill};
    }
    explicit RecordingCanvas(ImageCanvas &measure) : m_measure(measure) {}
    std::vector<Call> calls;

    void clear() override { calls.push_back(call(Call::Clear)); }
    double fontSize() const override { return m_measure.fontSize(); }
    void setFontSize(double p) override
    {
        m_measure.setFontSize(p);
        calls.push_back(call(Call::Font, p));
    }
    double textWidth(const QString &t) const override { return m_measure.textWidth(t); }
    double textHeight(const QString &t) const override { return m_measure.textHeight(t); }
    void setSize(double w, double h) override
    {
        m_measure.setSize(w, h);
        calls.push_back(call(Call::Size, w, h));
    }
    double width() const override { return m_measure.width(); }
    double innerWidth() const override { return m_measure.innerWidth(); }
    double innerHeight() const override { return m_measure.innerHeight(); }
    void text(double x, double y, const QString &t, Rgb c) override { calls.push_back(call(Call::Text, x, y, 0, 0, t, c)); }
    void line(double x1, double y1, double x2, double y2, Rgb c) override
    {
        calls.push_back(call(Call::Line, x1, y1, x2, y2, {}, c));
    }
    void circle(double x, double y, double r, Rgb outline, Rgb fill) override
    {
        calls.push_back(call(Call::Circle, x, y, r, 0, {}, outline, fill));
    }

private:
    ImageCanvas &m_measure;
};

void replay(const std::vector<RecordingCanvas::Call> &calls, ImageCanvas &on)
{
    using Call = RecordingCanvas::Call;
    for (const Call &c : calls) {
        switch (c.kind) {
        case Call::Clear:
            on.clear();
            break;
        case Call::Font:
            on.setFontSize(c.a);
            break;
        case Call::Size:
            on.setSize(c.a, c.b);
            break;
        case Call::Text:
            on.text(c.a, c.b, c.text, c.colour);
            break;
        case Call::Line:
            on.line(c.a, c.b, c.c, c.d, c.colour);
            break;
        case Call::Circle:
            on.circle(c.a, c.b, c.c, c.colour, c.fill);
            break;
        }
    }
}

// The chart's drawing on pictures like the panel's, recorded.
struct RecordedChart {
    QColor headBackground, bodyBackground;
    int dpmX, dpmY;
    std::vector<RecordingCanvas::Call> head, body;
};

class RecordingSurface : public BenchSurface {
public:
    RecordingSurface(ImageCanvas &headMeasure, ImageCanvas &bodyMeasure, double frame, double vScroll)
        : headRecord(headMeasure), bodyRecord(bodyMeasure), m_frame(frame), m_vScroll(vScroll)
    {
    }
    RecordingCanvas headRecord, bodyRecord;
    ChartCanvas &head() override { return headRecord; }
    ChartCanvas &body() override { return bodyRecord; }
    double frameWidth() const override { return m_frame; }
    double vScrollWidth() const override { return m_vScroll; }

private:
    double m_frame, m_vScroll;
};

RecordedChart recordChart(ChartPanel &panel, AppState &state, const QString &caption)
{
    RecordedChart r;
    const QImage &shown = panel.PICshow()->image();
    r.dpmX = shown.dotsPerMeterX();
    r.dpmY = shown.dotsPerMeterY();
    r.headBackground = QColor(rgbRed(ChartColours::headStrip), rgbGreen(ChartColours::headStrip), rgbBlue(ChartColours::headStrip));
    r.bodyBackground = panel.palette().color(QPalette::Base);
    ImageCanvas headMeasure(r.headBackground, r.dpmX, r.dpmY), bodyMeasure(r.bodyBackground, r.dpmX, r.dpmY);
    headMeasure.setFontSize(panel.PIC_HeadTable()->fontSize());
    bodyMeasure.setFontSize(panel.PICshow()->fontSize());
    RecordingSurface surface(headMeasure, bodyMeasure, panel.width(), panel.VScroll_PICshow_V()->width());
    TrendChartDispatcher(surface, state).drawTiaoJianChart(caption);
    r.head = std::move(surface.headRecord.calls);
    r.body = std::move(surface.bodyRecord.calls);
    return r;
}

// The floor's pictures, made once and kept, as the panel keeps its pictures'
// images while their size stays; each paint replays the recorded drawing onto
// them.
struct FloorPictures {
    FloorPictures(const RecordedChart &recorded, double headPoints, double bodyPoints)
        : chart(recorded),
          headFont(headPoints),
          bodyFont(bodyPoints),
          head(chart.headBackground, chart.dpmX, chart.dpmY),
          body(chart.bodyBackground, chart.dpmX, chart.dpmY)
    {
    }
    long long paint()
    {
        head.setFontSize(headFont);
        body.setFontSize(bodyFont);
        replay(chart.head, head);
        replay(chart.body, body);
        return head.image().width() + body.image().height();
    }

    const RecordedChart &chart;
    double headFont, bodyFont;
    ImageCanvas head, body;
};

void BM_TabSwitchPaintedChartVsBare(benchmark::State &state)
{
    historyOf(std::size_t(state.range(0)));
    AppState appState;
    allowSums15To45(appState);
    QuietServices services;
    ChartPanel panel(appState, services);
    panel.resize(840, 293);
    const QString caption = QStringLiteral("和值过滤");
    const double headFont = panel.PIC_HeadTable()->fontSize(), bodyFont = panel.PICshow()->fontSize();
    panel.drawTiaoJianChart(caption);
    const RecordedChart chart = recordChart(panel, appState, caption);
    FloorPictures floor(chart, headFont, bodyFont);
    // Compared when the pictures are new and again when the drawing is
    // replayed onto the kept ones, as every timed paint is.
    const auto samePixels = [&] {
        floor.paint();
        return floor.head.image() == panel.PIC_HeadTable()->image() && floor.body.image() == panel.PICshow()->image();
    };
    const bool sameWhenNew = samePixels();
    if (!sameWhenNew || !samePixels()) {
        state.SkipWithError("the floor's pictures are not the panel's");
        return;
    }
    timeAgainstBare(
        state, "tab switch, painted chart at 300000 draws / its floor", [&] { panel.drawTiaoJianChart(caption); },
        [&] { return bareQuery() + floor.paint(); });
}

}  // namespace

BENCHMARK(BM_TabSwitchChartVsBareQuery)->Arg(300000)->Iterations(300)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TabSwitchPaintedChartVsBare)
    ->Arg(300000)
    ->Iterations(100)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    return runWindowBenchmarks(argc, argv, [] { g_history.reset(); });
}
