// The recorded drawing of each chart kind on a small history: where the
// title, heads, rules, rows, footer, marks and line ends go, and in which
// colour, in units of the row height h and the digit width w.
#include "ChartsFixture.h"
#include "RecordingCanvas.h"

#include "charts/ChartFooter.h"
#include "charts/TrendChart.h"

namespace {

using namespace ChartColours;

// At 12 points on the recording canvas.
constexpr double w = 8;
constexpr double h = 17.6;
constexpr double r = h / 3;
constexpr double kFrame = 800;
constexpr double kVBar = 20;
constexpr double kBody = kFrame - kVBar;

double rowTop(int i) { return h * (i + 1); }

struct Drawing {
    RecordingCanvas head, body;
    ChartProgress progress;
    TrendBodyResult result;
};

class TrendChartTest : public ChartsFixture {
protected:
    Drawing draw(const TrendChartKind &kind, double fontSize = 12)
    {
        Drawing d;
        d.head.setFontSize(fontSize);
        d.body.setFontSize(fontSize);
        d.head.fontSizesSet.clear();
        d.body.fontSizesSet.clear();
        const TrendChart chart(kind);
        chart.drawHead(d.head, kFrame);
        const QVector<TrendRow> rows = TrendChart::readRows(Sql::mainDb(), kind.column);
        d.result = chart.drawBody(d.body, kBody, rows, ChartFooter::textFor(kind, pages.of(kind)), d.progress);
        return d;
    }
};

void expectText(const RecordingCanvas &c, double x, double y, const QString &text, Rgb colour)
{
    const auto t = c.textAt(x, y);
    ASSERT_TRUE(t.has_value()) << "no text at " << x << "," << y << " (" << text.toStdString() << ")";
    EXPECT_EQ(t->text, text);
    EXPECT_EQ(t->colour, colour) << text.toStdString();
}

void expectMark(const RecordingCanvas &c, double columnLeft, int row)
{
    bool found = false;
    for (const DrawnCircle &m : c.circles)
        if (RecordingCanvas::near(m.x, columnLeft + 0.8 * r) && RecordingCanvas::near(m.y, rowTop(row) + r)) {
            found = true;
            EXPECT_DOUBLE_EQ(m.r, r);
            EXPECT_EQ(m.outline, black);
            EXPECT_EQ(m.fill, blue);
        }
    EXPECT_TRUE(found) << "no mark at column " << columnLeft << " row " << row;
}

TEST_F(TrendChartTest, SumChartHeadBodyRowsFooterMarksAndLine)
{
    putDraws(26010101, QStringLiteral("和值"), {20, 45, 30});
    pages.mainTip = QStringLiteral("\r\n当前取值阅览：\r\n\r\n[２０-３０]");
    const Drawing d = draw(TrendCharts::fixedField(QStringLiteral("和值过滤")));
    const double e = 19.5 * w;

    // Head strip: two rows tall, the frame's width.
    EXPECT_DOUBLE_EQ(d.head.width(), kFrame);
    EXPECT_DOUBLE_EQ(d.head.height(), 2 * h);
    expectText(d.head, (kFrame - 2 * w) / 2, h / 2, QStringLiteral("■ 和值走势"), blue);
    expectText(d.head, 3 * w, h / 2, QStringLiteral("期号"), black);
    expectText(d.head, 11.8 * w, h / 2, QStringLiteral("和值"), black);
    EXPECT_TRUE(d.head.hasLine(10 * w, 0, 10 * w, 2 * h, darkGrey));
    EXPECT_TRUE(d.head.hasLine(e, 0, e, 2 * h, darkGrey));
    EXPECT_TRUE(d.head.hasLine(0, 2 * h, kFrame, 2 * h, black));

    // Body: the rows and five more.
    EXPECT_DOUBLE_EQ(d.body.width(), kBody);
    EXPECT_DOUBLE_EQ(d.body.height(), h * 8);
    expectText(d.body, (kBody - 2 * w) / 2, h / 2, QStringLiteral("■ 和值走势"), blue);
    expectText(d.body, 11.8 * w, h / 2, QStringLiteral("和值"), black);
    EXPECT_TRUE(d.body.hasLine(e, h, kBody, h, black));
    EXPECT_TRUE(d.body.hasLine(10 * w, 0, 10 * w, 8 * h - 3 * h, darkGrey));
    EXPECT_TRUE(d.body.hasLine(e, 0, e, 8 * h, darkGrey));
    EXPECT_TRUE(d.body.hasLine(0, 2 * h, kBody, 2 * h, black));
    // Row rules across the issue and value columns, one closing rule across all.
    EXPECT_EQ(d.body.linesOf(lightGrey).size(), 4);
    EXPECT_TRUE(d.body.hasLine(0, rowTop(1), e, rowTop(1), lightGrey));
    EXPECT_TRUE(d.body.hasLine(0, rowTop(3), e, rowTop(3), lightGrey));
    EXPECT_TRUE(d.body.hasLine(0, h * 5, kBody, h * 5, lightGrey));

    // First and last rows: the last six digits of the issue, the value.
    expectText(d.body, 1.5 * w, rowTop(1), QStringLiteral(" 010101"), black);
    expectText(d.body, 11.3 * w, rowTop(1), QStringLiteral(" 20"), black);
    expectText(d.body, 1.5 * w, rowTop(3), QStringLiteral(" 010103"), black);
    expectText(d.body, 11.3 * w, rowTop(3), QStringLiteral(" 30"), black);

    // Footer, red, 4/3 h under the last row; the tip on one line, centred.
    const double f = rowTop(3) + 4 * h / 3;
    expectText(d.body, 3 * w, f, QStringLiteral("当前条件设置->"), red);
    const QString tip = QStringLiteral("当前取值范围：[２０-３０]");
    expectText(d.body, (kBody - tip.size() * w) / 2, f, tip, red);

    // Marks: the sum divides the value area by 61 columns.
    const double c = (kBody - e) / 61;
    expectMark(d.body, e + 20 * c, 1);
    expectMark(d.body, e + 45 * c, 2);
    expectMark(d.body, e + 30 * c, 3);
    EXPECT_EQ(d.body.circles.size(), 3);
    // The digits beside the mark, one radius in.
    expectText(d.body, e + 45 * c + r, rowTop(2), QStringLiteral(" 45"), black);
    // The trend line joins the columns' left edges, 0.6 w below each row top.
    EXPECT_EQ(d.body.linesOf(blue).size(), 2);
    EXPECT_TRUE(d.body.hasLine(e + 20 * c, rowTop(1) + 0.6 * w, e + 45 * c, rowTop(2) + 0.6 * w, blue));
    EXPECT_TRUE(d.body.hasLine(e + 45 * c, rowTop(2) + 0.6 * w, e + 30 * c, rowTop(3) + 0.6 * w, blue));

    EXPECT_EQ(d.progress.log, QStringList({"start 4", "1", "2", "3", "4", "finish"}));
    EXPECT_FALSE(d.progress.visible);
}

// The fixed-field charts: their titles, heads and where the heads stand.
TEST_F(TrendChartTest, FixedFieldChartsTable)
{
    struct Case {
        QString caption, column, title, head;
        double headX, bodyX;
        int columns;
        int value;
    };
    const QList<Case> cases = {
        {"和值过滤", "和值", "■ 和值走势", "和值", 11.8, 11.8, 61, 33},
        {"奇数和值", "奇数和值", "■ 奇数和值走势", "奇数和值", 10.8, 11.8, 61, 0},
        {"偶数和值", "偶数和值", "■ 偶数和值走势", "偶数和值", 10.8, 11.8, 61, 30},
        {"最大间距", "最大间距", "■ 最大间距值走势", "最大间距", 10.8, 10.8, 12, 7},
        {"跨度过滤", "跨度", "■ 跨度值走势", "跨度值", 11.8, 11.8, 12, 10},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.caption.toStdString());
        TestEnv::clearHistory();
        putDraws(26020101, k.column, {k.value});
        const Drawing d = draw(TrendCharts::fixedField(k.caption));
        expectText(d.head, (kFrame - 2 * w) / 2, h / 2, k.title, blue);
        expectText(d.head, k.headX * w, h / 2, k.head, black);
        expectText(d.body, k.bodyX * w, h / 2, k.head, black);
        const double e = 19.5 * w;
        expectMark(d.body, e + k.value * (kBody - e) / k.columns, 1);
    }
}

TEST_F(TrendChartTest, SumBelowFifteenHasNoColumn)
{
    putDraws(26010101, QStringLiteral("和值"), {14, 15, 61});
    const Drawing d = draw(TrendCharts::fixedField(QStringLiteral("和值过滤")));
    const double e = 19.5 * w;
    ASSERT_EQ(d.body.circles.size(), 1);
    expectMark(d.body, e + 15 * (kBody - e) / 61, 2);
    EXPECT_EQ(d.body.linesOf(blue).size(), 0);
    // Every row keeps its issue and value.
    expectText(d.body, 11.3 * w, rowTop(1), QStringLiteral(" 14"), black);
    expectText(d.body, 11.3 * w, rowTop(3), QStringLiteral(" 61"), black);
}

// A value with no column (out of range, null, not a number) gets its issue
// and value text but no mark, no digits and no line to or from it; the
// drawing goes on to the end.
TEST_F(TrendChartTest, ValueChartSkipsValuesWithoutColumn)
{
    putDraws(26030101, QStringLiteral("温度值5"), {3, 25, 7, 8, QVariant(), 20});
    pages.elseTip = QStringLiteral("温度值：0～5");
    const Drawing d = draw(TrendCharts::valueChart(0, 20, QStringLiteral("温度值5"), true));
    const double e = 19.5 * w;
    const double c = (kBody - e) / 21;

    expectText(d.head, (kFrame - 2 * w) / 2, h / 2, QStringLiteral("■ 温度值5走势"), blue);
    expectText(d.head, 11.3 * w, h / 2, QStringLiteral("温度值5"), black);
    expectText(d.body, 11.8 * w, h / 2, QStringLiteral("温度值5"), black);
    EXPECT_TRUE(d.body.hasLine(19.5 * w, h, kBody, h, black));

    EXPECT_EQ(d.result.rows, 6);
    EXPECT_EQ(d.result.marks, 4);
    ASSERT_EQ(d.body.circles.size(), 4);
    expectMark(d.body, e + 3 * c, 1);
    expectMark(d.body, e + 7 * c, 3);
    expectMark(d.body, e + 8 * c, 4);
    expectMark(d.body, e + 20 * c, 6);
    // The out-of-range and null rows still show issue and value.
    expectText(d.body, 1.5 * w, rowTop(2), QStringLiteral(" 030102"), black);
    expectText(d.body, 11.3 * w, rowTop(2), QStringLiteral(" 25"), black);
    expectText(d.body, 1.5 * w, rowTop(5), QStringLiteral(" 030105"), black);
    expectText(d.body, 11.3 * w, rowTop(5), QString(), black);
    // Digits beside the marks, two radii in; none for the rows without a mark.
    expectText(d.body, e + 7 * c + 2 * r, rowTop(3), QStringLiteral(" 7"), black);
    EXPECT_EQ(d.body.textsEqual(QStringLiteral(" 25")).size(), 1);
    // Only 7 -> 8 joins two marks.
    ASSERT_EQ(d.body.linesOf(blue).size(), 1);
    EXPECT_TRUE(d.body.hasLine(e + 7 * c, rowTop(3) + 0.6 * w, e + 8 * c, rowTop(4) + 0.6 * w, blue));
    EXPECT_EQ(d.result.segments, 1);

    // Footer: the else page's range tip, "值" read as "值范围=", centred on the value side.
    const double f = rowTop(6) + 4 * h / 3;
    const QString tip = QStringLiteral("温度值范围=：0～5");
    expectText(d.body, (kBody - tip.size() * w + e) / 2, f, tip, red);
    EXPECT_EQ(d.progress.log.last(), QStringLiteral("finish"));
}

TEST_F(TrendChartTest, AcValueSixInColumnSixOfEleven)
{
    putDraws(26040101, QStringLiteral("AC值"), {6, 0});
    pages.mainTicked = {QStringLiteral("AC值=5"), QStringLiteral("AC值=6")};
    const Drawing d = draw(TrendCharts::valueChart(0, 10, QStringLiteral("AC值"), false));
    const double e = 19.5 * w;
    expectMark(d.body, e + 6 * (kBody - e) / 11, 1);
    expectMark(d.body, e, 2);
    // Without a tip the ticked items of the main list make the footer.
    const QString items = QStringLiteral("AC值=5  AC值=6");
    expectText(d.body, (kBody - items.size() * w + e) / 2, rowTop(2) + 4 * h / 3, items, red);
}

// Each pattern kind: its split, its columns and its category texts.
TEST_F(TrendChartTest, PatternChartsPutEachFormInItsColumn)
{
    struct Case {
        QString caption, column;
        int kind, max;
        double split;
        QVariantList values;
        QList<int> columns;  // -1: no mark
    };
    const QList<Case> cases = {
        {"连 号", "连号", 0, 7, 20, {"2+2", "0", "5", "6", QVariant()}, {2, 0, 6, -1, -1}},
        {"头数设置", "头数形式", 1, 3, 24, {"4,1", "", "3,2", "5", "2,3"}, {1, -1, 0, 2, -1}},
        {"尾数设置", "尾数形式", 2, 6, 27, {"1,1,1,1,1", "5", "3,1,1", "2,2,1"}, {0, 6, 3, 2}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.caption.toStdString());
        TestEnv::clearHistory();
        putDraws(26050101, k.column, k.values);
        const ChartAction a = ChartDispatch::actionFor(k.caption);
        ASSERT_EQ(a.kind, ChartAction::Chart);
        const Drawing d = draw(*a.chart);
        const double e = k.split * w;
        const double c = (kBody - e) / (k.max + 1);

        expectText(d.head, (kFrame - 2 * w) / 2, h / 2, QStringLiteral("■ ") + k.column + QStringLiteral("走势"), blue);
        expectText(d.head, 11.3 * w, h / 2, k.column, black);
        EXPECT_TRUE(d.head.hasLine(e, 0, e, 2 * h, darkGrey));
        // The rule under the body's title starts at 19.5 w whatever the split.
        EXPECT_TRUE(d.body.hasLine(19.5 * w, h, kBody, h, black));
        EXPECT_TRUE(d.body.hasLine(e, 0, e, d.body.height(), darkGrey));
        EXPECT_TRUE(d.body.hasLine(0, rowTop(1), e, rowTop(1), lightGrey));

        int marks = 0;
        for (int i = 0; i < k.columns.size(); ++i) {
            const int row = i + 1;
            // Pattern texts are printed as they are.
            expectText(d.body, 11.3 * w, rowTop(row), k.values[i].toString(), black);
            if (k.columns[i] < 0)
                continue;
            ++marks;
            expectMark(d.body, e + k.columns[i] * c, row);
            expectText(d.body, e + k.columns[i] * c + 2 * r, rowTop(row), k.values[i].toString(), black);
        }
        EXPECT_EQ(d.body.circles.size(), marks);
        // Line ends: from the first row's column to the second's when both have a mark.
        if (k.columns[0] >= 0 && k.columns[1] >= 0) {
            EXPECT_TRUE(d.body.hasLine(e + k.columns[0] * c, rowTop(1) + 0.6 * w, e + k.columns[1] * c,
                                       rowTop(2) + 0.6 * w, blue));
        }
        EXPECT_FALSE(d.progress.visible);
    }
}

TEST_F(TrendChartTest, PatternFooterShowsTickedFormsWhenTheTipExplains)
{
    putDraws(26060101, QStringLiteral("头数形式"), {"3,2"});
    pages.elseTip = QStringLiteral("把号码按头数分类～说明");
    pages.elseTicked = {QStringLiteral("3,2"), QStringLiteral("4,1")};
    const Drawing d = draw(TrendCharts::patternChart(0, 3, QStringLiteral("头数形式"), 1, true));
    const QString items = QStringLiteral("3,2  4,1");
    expectText(d.body, (kBody - items.size() * w + 24 * w) / 2, rowTop(1) + 4 * h / 3, items, red);
}

// A footer wider than the room right of its centring place is moved left so
// that it ends at the right edge, but never onto the lead.
TEST_F(TrendChartTest, LongFooterEndsAtTheRightEdge)
{
    putDraws(26061101, QStringLiteral("AC值"), {3});
    struct Case {
        int length;
        double x;
    };
    const double lead = 3 * w + QStringLiteral("当前条件设置->").size() * w + w;
    const QList<Case> cases = {
        {40, (kBody - 40 * w + 19.5 * w) / 2},  // fits: the centring place
        {79, kBody - 79 * w},                   // moved left to end at the edge
        {120, lead},                            // wider than the room: after the lead
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.length);
        pages.mainTip = QString(c.length, QLatin1Char('8'));
        const Drawing d = draw(TrendCharts::valueChart(0, 10, QStringLiteral("AC值"), false));
        expectText(d.body, c.x, rowTop(1) + 4 * h / 3, pages.mainTip, red);
    }
}

TEST_F(TrendChartTest, ShortHistoryShowsEveryDraw)
{
    for (const int count : {1, 2, 200}) {
        SCOPED_TRACE(count);
        TestEnv::clearHistory();
        QVariantList values;
        for (int i = 0; i < count; ++i)
            values << 2 + i % 9;
        putDraws(26070001, QStringLiteral("跨度"), values);
        const Drawing d = draw(TrendCharts::fixedField(QStringLiteral("跨度过滤")));
        EXPECT_EQ(d.result.rows, count);
        EXPECT_EQ(d.result.marks, count);
        EXPECT_EQ(d.result.segments, count - 1);
        EXPECT_DOUBLE_EQ(d.body.height(), h * (count + 5));
        // The oldest draw is on the first ruled row, the newest on the last.
        expectText(d.body, 1.5 * w, rowTop(1), QStringLiteral(" 070001"), black);
        expectText(d.body, 1.5 * w, rowTop(count), QStringLiteral(" ") + QString::number(26070000 + count).right(6),
                   black);
        expectText(d.body, 3 * w, rowTop(count) + 4 * h / 3, QStringLiteral("当前条件设置->"), red);
    }
}

TEST_F(TrendChartTest, LongHistoryShowsTheLatest200)
{
    QVariantList values;
    for (int i = 0; i < 250; ++i)
        values << 15 + i % 31;
    putDraws(26080001, QStringLiteral("和值"), values);
    const Drawing d = draw(TrendCharts::fixedField(QStringLiteral("和值过滤")));
    EXPECT_EQ(d.result.rows, 200);
    expectText(d.body, 1.5 * w, rowTop(1), QStringLiteral(" 080051"), black);
    expectText(d.body, 1.5 * w, rowTop(200), QStringLiteral(" 080250"), black);
}

TEST_F(TrendChartTest, EmptyHistoryDrawsHeadersAndFooterAndFinishes)
{
    pages.mainTip = QStringLiteral("范围");
    const Drawing d = draw(TrendCharts::fixedField(QStringLiteral("跨度过滤")));
    EXPECT_EQ(d.result.rows, 0);
    EXPECT_TRUE(d.body.circles.isEmpty());
    EXPECT_DOUBLE_EQ(d.body.height(), 5 * h);
    expectText(d.body, 3 * w, rowTop(0) + 4 * h / 3, QStringLiteral("当前条件设置->"), red);
    EXPECT_EQ(d.progress.log, QStringList({"start 4", "1", "2", "3", "4", "finish"}));
}

TEST_F(TrendChartTest, FontAboveTwentyIsDrawnAtTwenty)
{
    putDraws(26090101, QStringLiteral("AC值"), {4});
    const Drawing d = draw(TrendCharts::valueChart(0, 10, QStringLiteral("AC值"), false), 22);
    EXPECT_EQ(d.head.fontSizesSet, QVector<double>({20}));
    EXPECT_EQ(d.body.fontSizesSet, QVector<double>({20}));
    const double w20 = 20.0 * 2 / 3, h20 = 1.1 * 20 * 4 / 3;
    EXPECT_DOUBLE_EQ(d.head.height(), 2 * h20);
    expectText(d.body, 1.5 * w20, h20 * 2, QStringLiteral(" 090101"), black);

    // At 20 or below nothing is changed.
    const Drawing small = draw(TrendCharts::valueChart(0, 10, QStringLiteral("AC值"), false), 20);
    EXPECT_TRUE(small.head.fontSizesSet.isEmpty());
}

TEST_F(TrendChartTest, ReadRowsIsOneKeyedQueryOldestFirst)
{
    putDraws(26100101, QStringLiteral("斜位码"), {1, 2, 3, 4, 5});
    const QVector<TrendRow> rows = TrendChart::readRows(Sql::mainDb(), QStringLiteral("斜位码"), 3);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].issue, 26100103);
    EXPECT_EQ(rows[2].issue, 26100105);
    EXPECT_EQ(rows[2].value.toInt(), 5);
}

// Whatever a column holds, the rows come as QSqlQuery reads them, and the
// texts of issues and whole numbers are what QString gives them.
TEST_F(TrendChartTest, RowsAndTextsAsQtGivesThem)
{
    const QString column = QStringLiteral("和值");
    putDraws(26100101, column, {2.5, QStringLiteral("ab"), 7, QVariant(), -3, 4294967296LL});
    const auto expectAsQt = [&column](int limit) {
        const QVector<TrendRow> rows = TrendChart::readRows(Sql::mainDb(), column, limit);
        QSqlQuery q = Sql::exec(Sql::mainDb(), QStringLiteral("SELECT 期号,和值 FROM 历史记录 ORDER BY 期号 DESC LIMIT ?"),
                                {limit});
        QVector<TrendRow> expected;
        while (q.next())
            expected.prepend({q.value(0).toInt(), q.value(1)});
        ASSERT_EQ(rows.size(), expected.size());
        for (int i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(rows[i].issue, expected[i].issue);
            EXPECT_EQ(rows[i].value.typeId(), expected[i].value.typeId());
            EXPECT_EQ(rows[i].value.isNull(), expected[i].value.isNull());
            EXPECT_EQ(rows[i].value, expected[i].value);
        }
    };
    expectAsQt(4);  // whole numbers and a Null
    expectAsQt(6);  // a real and a text too

    const TrendChartKind kind = TrendCharts::valueChart(0, 10, QStringLiteral("AC值"), false);
    for (qint64 n : {0LL, 5LL, -3LL, 123456789LL, -9223372036854775807LL - 1}) {
        const QString digits = QString::number(n);
        EXPECT_EQ(kind.valueText(QVariant(n)), digits.startsWith(u'-') ? digits : QLatin1Char(' ') + digits);
    }
    for (qint32 issue : {26100105, 5, 0, -5, -1234567, 2147483647})
        EXPECT_EQ(TrendChart::issueText(issue), QLatin1Char(' ') + QString::number(issue).right(6)) << issue;
}

}  // namespace
