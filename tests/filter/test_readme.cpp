// What the README tells a player about the filter run, done as it tells it:
// its example draws with the shipped conditions, a short history, and what a
// stop inside a step keeps.
#include "FilterFixture.h"

#include "store/DrawTextFormat.h"
#include "store/IssueQueries.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>

namespace {

QString readme()
{
    QFile f(QStringLiteral(PRAVIK_README));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << PRAVIK_README;
    return QString::fromUtf8(f.readAll());
}

// The lines of the README's first block that holds draws, as the draw import reads them.
std::vector<Draw> exampleDraws(const QString &text)
{
    const QStringList blocks = text.split(QStringLiteral("```"));
    for (int i = 1; i < blocks.size(); i += 2) {
        std::vector<Draw> draws;
        const QStringList lines = blocks[i].split(u'\n', Qt::SkipEmptyParts);
        for (const QString &line : lines)
            if (const std::optional<Draw> d = DrawTextFormat::parseImportLine(line))
                draws.push_back(*d);
        if (!draws.empty() && draws.size() == size_t(lines.size()))
            return draws;
    }
    return {};
}

// The run's last entries the README quotes, in order.
QStringList quotedEnds(const QString &text)
{
    QStringList out;
    QRegularExpressionMatchIterator it =
        QRegularExpression(QStringLiteral("\"(全部过滤缩水完成,余：[０-９]+ 注)\"")).globalMatch(text);
    while (it.hasNext())
        out << it.next().captured(1);
    return out;
}

class Readme : public FilterFixture {
protected:
    // The shipped switches (the fixture turned them off) and the history match.
    void useShippedConditions()
    {
        Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 过滤条件使用情况 SET 使用情况=(SELECT d.使用情况 FROM "
                                                "默认过滤条件使用情况 d WHERE d.条件=过滤条件使用情况.条件)"));
        store.writeHistoryMatchInUse(1);
    }
    // The draws stored, every number picked ("全 选"), the coming issue
    // expanded and filtered with the tolerance 0: the log's last entry.
    QString runOver(const std::vector<Draw> &draws)
    {
        TestEnv::clearHistory();
        for (const Draw &d : draws)
            TestEnv::insertDraw(d.issue, d.numbers[0], d.numbers[1], d.numbers[2], d.numbers[3], d.numbers[4]);
        pickAll();
        const qint32 issue = IssueQueries().getUpcomingQiHao();
        EXPECT_EQ(run.initChoseNumber(issue).rows, 462);
        state.GuoLuRongCuo = 0;
        run.runGuoLuShuoSui(issue);
        return entries().value(entries().size() - 1);
    }
};

TEST_F(Readme, TheExampleDrawsEndAsTheReadmeSays)
{
    const QString text = readme();
    const std::vector<Draw> draws = exampleDraws(text);
    ASSERT_GE(draws.size(), 2u);
    const QStringList ends = quotedEnds(text);
    ASSERT_EQ(ends.size(), 2) << "the example's end and the short history's";
    useShippedConditions();
    const QString end = runOver(draws);
    EXPECT_EQ(end, ends[0]);
    EXPECT_NE(end, QStringLiteral("全部过滤缩水完成,余：０ 注"));

    // The first two lines alone: nothing is left, until the two temperatures are off.
    const std::vector<Draw> two(draws.begin(), draws.begin() + 2);
    EXPECT_EQ(runOver(two), ends[1]);
    EXPECT_EQ(ends[1], QStringLiteral("全部过滤缩水完成,余：０ 注"));
    for (const int temperature : {46, 47})
        use(temperature, 0);
    const QString switchedOff = runOver(two);
    EXPECT_TRUE(switchedOff.startsWith(QStringLiteral("全部过滤缩水完成,余：")));
    EXPECT_NE(switchedOff, ends[1]);
}

// A list as an import leaves it: n rows, 序号 1..n, every mark 0.
void storeUnmarked(int n, qint32 issue)
{
    Sql::exec(Sql::mainDb(),
              QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM k WHERE i<?) "
                             "INSERT INTO 日志表 (ID,序号,期号,号码1,号码2,号码3,号码4,号码5,过滤标记,缩水标记,精选标记,临时数据) "
                             "SELECT i, i, ?, 1+i%7, 2+i%7, 3+i%7, 4+i%7, 5+i%7, 0, 0, 0, 0 FROM k"),
              {n, issue});
    DataChanges::working().betListWritten();
}

TEST_F(Readme, AStopInsideAStepKeepsWhatTheReadmeSays)
{
    constexpr qint64 k = FilterRun::kStopRowWrites;
    const QString text = readme();
    const qsizetype at = text.indexOf(QStringLiteral("A stop inside a step of the filter run"));
    ASSERT_GE(at, 0);
    const QString said = text.mid(at, text.indexOf(QStringLiteral("\n- "), at) - at);
    EXPECT_TRUE(said.contains(QLocale(QLocale::English).toString(k) + QStringLiteral(" rows"))) << said.toStdString();

    constexpr int n = int(k) + 5000;
    const struct Case {
        const char *what;
        bool earlierMarks;
        qint64 judged;  // rows of the first step judged when the stop comes
        bool kept;
    } cases[] = {
        {"as many rows to write as it may", false, k, true},
        {"one more", false, k + 1, false},
        {"the marks of an earlier run on every row", true, 1, false},
    };
    use(1), allowRange(1, 15, 45);  // every row passes: each judged one gets its pass
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Sql::exec(Sql::mainDb(), QStringLiteral("DELETE FROM 日志表"));
        storeUnmarked(n, kIssue);
        if (c.earlierMarks)
            Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 日志表 SET 过滤标记=2, 缩水标记=5"));
        DataChanges::working().betListWritten();
        log.setText(QString());
        stopInStep(QStringLiteral("[ 和 值 ]过滤正在进行中．．．"), int(c.judged - 1));
        run.runGuoLuShuoSui(kIssue);
        ASSERT_EQ(judgedAtStop(), c.judged);
        EXPECT_EQ(rowCount(), n);
        const int passed =
            Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT count(*) FROM 日志表 WHERE 过滤标记=1")).toInt();
        EXPECT_EQ(passed, c.kept ? c.judged : 0);
        EXPECT_EQ(entries().value(entries().size() - 1),
                  (c.kept ? QStringLiteral("用户中止,当前记录余：") : QStringLiteral("用户中止,表格未改动,当前记录余：")) +
                      fw(n) + QStringLiteral(" 注"));
        EXPECT_TRUE(said.contains(c.kept ? QStringLiteral("\"用户中止,当前记录余：N 注\"")
                                         : QStringLiteral("\"用户中止,表格未改动,当前记录余：N 注\"")));
    }
}

}  // namespace
