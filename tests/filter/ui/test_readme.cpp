// What the README tells a player about the filter run, done as it tells it:
// its example draws with the conditions of each mode it names, a short
// history, and what a stop inside a step keeps.
#include "tests/filter/FilterFixture.h"

#include "session/UserAccounts.h"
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

// The first run's end the README quotes after `from`.
QString quotedEndAfter(const QString &text, const QString &from)
{
    const QString flowing = QString(text).replace(u'\n', u' ');
    const qsizetype at = flowing.indexOf(from);
    EXPECT_GE(at, 0) << from.toStdString();
    return QRegularExpression(QStringLiteral("\"(全部过滤缩水完成,余：[０-９]+ 注)\""))
        .match(flowing, std::max<qsizetype>(at, 0))
        .captured(1);
}

class Readme : public FilterFixture {};

class ReadmeExample : public FilterFixture {
protected:
    // The conditions stay as the shipped archive holds them: those of the
    // single-user mode, where the working database's own conditions are used.
    void SetUp() override { TestEnv::clearHistory(); }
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

TEST_F(ReadmeExample, TheDrawsEndAsTheReadmeSaysInEachMode)
{
    const QString text = readme();
    const std::vector<Draw> draws = exampleDraws(text);
    ASSERT_GE(draws.size(), 2u);

    // Single-user mode: the shipped conditions as they are.
    const QString single = quotedEndAfter(text, QStringLiteral("in single-user mode"));
    EXPECT_EQ(runOver(draws), single);
    EXPECT_NE(single, QStringLiteral("全部过滤缩水完成,余：０ 注"));

    // The first two lines alone: nothing is left, until the two temperatures are off.
    const std::vector<Draw> two(draws.begin(), draws.begin() + 2);
    const QString shortEnd = quotedEndAfter(text, QStringLiteral("the first two lines above alone"));
    EXPECT_EQ(runOver(two), shortEnd);
    EXPECT_EQ(shortEnd, QStringLiteral("全部过滤缩水完成,余：０ 注"));
    for (const int temperature : {46, 47})
        use(temperature, 0);
    const QString switchedOff = runOver(two);
    EXPECT_TRUE(switchedOff.startsWith(QStringLiteral("全部过滤缩水完成,余：")));
    EXPECT_NE(switchedOff, shortEnd);

    // A new user of the multi-user mode, made at the login as the program
    // makes one.
    state.paths = env.paths();
    state.UserMode = 2;
    prompter.answerMessage(PromptAnswer::Yes);
    ASSERT_TRUE(UserAccounts(state).cmdOK_Click(QStringLiteral("新来的"), QStringLiteral("pw")));
    const QString multi = quotedEndAfter(text, QStringLiteral("A new user in multi-user mode"));
    EXPECT_EQ(runOver(draws), multi);
    EXPECT_NE(multi, single);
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
