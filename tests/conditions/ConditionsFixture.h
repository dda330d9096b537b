#pragma once
// A working database as delivered, a main-window state and the store over
// them.

#include "conditions/ConditionStore.h"
#include "store/AppState.h"
#include "store/Sql.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <QStringList>

class ConditionsFixture : public ::testing::Test {
protected:
    TestEnv env;
    AppState state;
    ConditionStore store{state};
    // The main window's caption, which the number buttons hand to the store.
    QString caption = QStringLiteral("11选5分析专家  —— 张三");

    // Sets VALUE of every ID first..last to 0, then the given offsets to their values.
    void setBlock(int first, int last, const std::map<int, int> &valuesByOffset)
    {
        store.setTiaoJianValues(first, last, 0);
        for (const auto &[offset, value] : valuesByOffset)
            ASSERT_TRUE(store.writeValue(first + offset, value)) << first + offset;
    }
    // The front picks 1..11 as given (number -> state), the others unpicked.
    void setFrontPicks(const std::map<int, int> &states)
    {
        store.clearQianQuPick();
        for (const auto &[number, value] : states)
            ASSERT_TRUE(store.writeValue(number, value));
    }
    int rowCount(const QString &table)
    {
        return Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT count(*) FROM ") + Sql::ident(table)).toInt();
    }
};
