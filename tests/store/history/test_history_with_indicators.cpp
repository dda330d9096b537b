// The history operations with the real indicator pass behind them: after an
// import, a typed draw or a deletion below the latest draw, every stored draw
// carries the indicators a fresh pass over the whole history would give.
#include "DrawImport.h"
#include "PassServices.h"
#include "ScriptedPrompter.h"
#include "TestEnv.h"
#include "indicators/HistoryIndicatorPass.h"
#include "store/Gbk.h"
#include "store/HistoryEditor.h"
#include "store/HistoryStore.h"
#include "store/HistoryTextFiles.h"
#include "store/Seams.h"
#include "store/Sql.h"
#include "WholePass.h"

#include <QFile>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

QStringList indicatorRows()
{
    QStringList rows;
    QSqlQuery q = Sql::exec(Sql::mainDb(), QStringLiteral("SELECT 期号,和值,跨度,AC值,连号,重叠号,斜位码,尾数形式,头数形式,"
                                                          "温度值5,温度值10,区间1,已完成 FROM 历史记录 ORDER BY 期号"));
    while (q.next()) {
        QStringList cells;
        for (int c = 0; c < 13; ++c)
            cells << (q.value(c).isNull() ? QStringLiteral("-") : q.value(c).toString());
        rows << cells.join(u' ');
    }
    return rows;
}

class WithIndicatorsTest : public ::testing::Test {
protected:
    TestEnv env;
    ScriptedPrompter ask;
    PassServices services;
    RecordingView view;
    RecordingProgress progress;

    void SetUp() override { TestEnv::clearHistory(); }
    void importDraws(int count)
    {
        QString text;
        for (int i = 0; i < count; ++i) {
            const int a = 1 + i % 4, b = a + 1 + i % 2, c = b + 1 + i % 3;
            text += QStringLiteral("%1 %2 %3 %4 %5 11\r\n").arg(17080601 + i).arg(a).arg(b).arg(c).arg(c + 1);
        }
        const QString path = env.root() + QStringLiteral("/draws.txt");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Gbk::encode(text));
        f.close();
        HistoryTextFiles files(env.paths(), services, view, progress);
        importDrawFile(files, path, false);
    }
    // What a fresh pass over the whole history gives.
    static QStringList freshRows()
    {
        passOverWholeHistory();
        return indicatorRows();
    }
};

TEST_F(WithIndicatorsTest, ImportComputesEveryDraw)
{
    importDraws(40);
    const QStringList rows = indicatorRows();
    ASSERT_EQ(rows.size(), 40);
    // Every draw has its indicators: 和值 and 温度值10 are filled in each row.
    for (const QString &row : rows) {
        const QStringList cells = row.split(u' ');
        ASSERT_EQ(cells.size(), 13) << row.toStdString();
        EXPECT_NE(cells[1], QStringLiteral("-")) << row.toStdString();
        EXPECT_NE(cells[10], QStringLiteral("-")) << row.toStdString();
    }
    EXPECT_FALSE(rows[20].contains(QStringLiteral(" - "))) << rows[20].toStdString();
    EXPECT_EQ(rows, freshRows());
}

TEST_F(WithIndicatorsTest, ChangesBelowTheLatestKeepTheHistoryConsistent)
{
    importDraws(40);
    passOverWholeHistory();
    HistoryEditor editor(services, view);

    // A typed draw between two stored ones.
    editor.saveHistoryRecord(17080620, QDate(2026, 3, 1), {1, 2, 3, 10, 11}, true);
    QStringList now = indicatorRows();
    EXPECT_EQ(now, freshRows()) << "after a replaced draw below the latest";

    // A deletion below the latest.
    editor.deleteDraw(17080610);
    now = indicatorRows();
    EXPECT_EQ(now, freshRows()) << "after a deletion below the latest";
    EXPECT_EQ(services.following, (QList<qint32>{17080620, 17080610}));
}

}  // namespace
