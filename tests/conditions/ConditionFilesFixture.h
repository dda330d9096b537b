#pragma once
// Shared ground of the condition-file tests: a program folder with the shipped
// archive and template, the working database open, a scripted prompter and a
// fixed clock (9 March 2026).

#include "ConditionRows.h"
#include "ScriptedPrompter.h"
#include "TestEnv.h"
#include "store/AppState.h"
#include "store/Seams.h"
#include "store/Sql.h"
#include "store/WorkingDatabase.h"
#include "tests/shell/QtPrint.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QUuid>

class ConditionFilesTest : public ::testing::Test {
protected:
    ConditionFilesTest() : clock(QDateTime(QDate(2026, 3, 9), QTime(10, 0)))
    {
        Seams::setClock(&clock);
        state.paths = env.paths();
    }
    ~ConditionFilesTest() override { Seams::setClock(nullptr); }

    // Changes a little of each of the four tables of the working database.
    static void alterWorkingSet(int seed)
    {
        const QSqlDatabase db = Sql::mainDb();
        Sql::exec(db, QStringLiteral("UPDATE 过滤条件 SET VALUE=? WHERE ID IN (1, 7, 1020, 3900, 4591, 5003, 9999)"),
                  {seed});
        Sql::exec(db, QStringLiteral("UPDATE 过滤条件使用情况 SET 使用情况=1-使用情况 WHERE 条件 IN (2, 30, 70)"));
        Sql::exec(db, QStringLiteral("UPDATE 号码特性 SET 自定义组3=1-自定义组3, 区间3=1-区间3, 第2位=1-第2位 "
                                     "WHERE 号码 IN (2, 5, 11)"));
        Sql::exec(db, QStringLiteral("UPDATE 历史数据过滤 SET 使用状态=?, 最小值=?, 最大值=?, 匹配值=?"),
                  {seed % 2, 10 + seed, 2000 + seed, 3});
    }

    static QStringList working() { return conditionRows(Sql::mainDb()); }

    static QByteArray bytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The condition set and the tables of a file, read through a connection of its own.
    static QStringList snapshotOf(const QString &path, QStringList *tables = nullptr)
    {
        const QString name = QStringLiteral("peek-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        QStringList rows;
        {
            QSqlDatabase db = WorkingDatabase::openFile(name, path, true);
            rows = conditionRows(db);
            if (tables)
                *tables = tableNamesOf(db);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        return rows;
    }

    TestEnv env;
    ScriptedPrompter prompter;
    FixedClock clock;
    AppState state;
};
