#pragma once
// A working database with a draw history written column by column, so a test
// can put exactly the indicator values it needs (out of range, empty, null)
// into the rows a chart reads.

#include "store/MainServices.h"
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

// The condition pages as the chart footers read them.
class FooterServices : public MainServices {
public:
    QString mainTip, elseTip;
    QStringList mainTicked, elseTicked;
    QString conditionTipText(bool elsePage) const override { return elsePage ? elseTip : mainTip; }
    QStringList conditionTickedItems(bool elsePage) const override { return elsePage ? elseTicked : mainTicked; }
};

class ChartsFixture : public ::testing::Test {
protected:
    TestEnv env;
    FooterServices services;

    void SetUp() override { TestEnv::clearHistory(); }

    // Stores draw issue with one indicator column set to value (a QVariant()
    // stores NULL).
    static void putDraw(qint32 issue, const QString &column, const QVariant &value)
    {
        Sql::exec(Sql::mainDb(),
                  QStringLiteral("INSERT INTO 历史记录 (期号,") + Sql::ident(column) + QStringLiteral(") VALUES (?,?)"),
                  {issue, value});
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
