#pragma once
// The history page of its own over a test's working database, its clock at
// a fixed moment, every question answered by script and the window's calls
// recorded.

#include "RecordingWindow.h"
#include "ScriptedPrompter.h"
#include "TestEnv.h"
#include "store/AppState.h"
#include "store/Seams.h"
#include "store/Sql.h"
#include "store/ui/HistoryPage.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

class HistoryPageFixture : public ::testing::Test {
protected:
    TestEnv env;
    ScriptedPrompter ask;
    FixedClock clock{QDateTime(QDate(2026, 3, 1), QTime(10, 0))};
    RecordingWindow services;
    AppState state;
    std::unique_ptr<HistoryPage> page;

    // The clock fixed and the history emptied; a test's SetUp stores its
    // draws, then opens the page.
    void SetUp() override
    {
        Seams::setClock(&clock);
        TestEnv::clearHistory();
    }
    void openPage()
    {
        state.paths = env.paths();
        page = std::make_unique<HistoryPage>(state, services, services);
        page->resize(1180, 560);
    }
    void TearDown() override
    {
        page.reset();
        Seams::setClock(nullptr);
    }
};

const QString kClearQuestion = QStringLiteral("原有的历史数据是否要清空？");

// Every column of every stored draw.
inline QStringList storedRows()
{
    QStringList rows;
    QSqlQuery q = Sql::exec(Sql::mainDb(), QStringLiteral("SELECT * FROM 历史记录 ORDER BY 期号"));
    while (q.next()) {
        QStringList cells;
        for (int c = 0; c < q.record().count(); ++c)
            cells << q.value(c).toString();
        rows << cells.join(u'|');
    }
    return rows;
}
