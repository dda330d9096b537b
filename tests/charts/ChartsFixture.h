#pragma once
// A working database with a draw history written column by column, so a test
// can put exactly the indicator values it needs (out of range, empty, null)
// into the rows a chart reads.

#include "charts/ChartFooter.h"
#include "conditions/ElseTips.h"
#include "store/AppState.h"
#include "store/DataChanges.h"
#include "store/Progress.h"
#include "store/Sql.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

// The progress display of a chart body, as a list of what happened to it.
class ChartProgress : public Progress {
public:
    QStringList log;
    bool visible = false;
    int value = -1;
    void start(int maximum) override
    {
        visible = true;
        value = 0;
        log << QStringLiteral("start %1").arg(maximum);
    }
    void setValue(int v) override
    {
        value = v;
        log << QString::number(v);
    }
    void finish() override
    {
        visible = false;
        log << QStringLiteral("finish");
    }
};

// What the two value list pages show, as a chart's footer repeats it.
struct FooterPages {
    QString mainTip, elseTip;
    QStringList mainTicked, elseTicked;
    // The page of the chart's tab.
    ChartFooter::PageText of(const TrendChartKind &kind) const
    {
        return kind.elsePage ? ChartFooter::PageText{elseTip, elseTicked} : ChartFooter::PageText{mainTip, mainTicked};
    }
};

class ChartsFixture : public ::testing::Test {
protected:
    TestEnv env;
    AppState state;
    FooterPages pages;

    void SetUp() override
    {
        TestEnv::clearHistory();
        state.ElseTiaoJianTips = ElseTips::split(ElseTips::designText());
    }

    // Stores draw issue with one indicator column set to value (a QVariant()
    // stores NULL).
    static void putDraw(qint32 issue, const QString &column, const QVariant &value)
    {
        Sql::exec(Sql::mainDb(),
                  QStringLiteral("INSERT INTO 历史记录 (期号,") + Sql::ident(column) + QStringLiteral(") VALUES (?,?)"),
                  {issue, value});
        DataChanges::working().historyWritten({issue});
    }
    // Draws first, first + 1, ... with the values given, oldest first.
    static void putDraws(qint32 first, const QString &column, const QVariantList &values)
    {
        Transaction t(Sql::mainDb());
        qint32 issue = first;
        for (const QVariant &v : values)
            putDraw(issue++, column, v);
        t.commit();
    }
};
