#include "bets/BetListRows.h"

#include "filter/CombinationTable.h"
#include "store/Progress.h"
#include "store/Seams.h"
#include "store/SqliteStatement.h"

#include <algorithm>
#include <limits>

namespace BetListRows {

bool any(const QSqlDatabase &db)
{
    SqliteStatement st(db, QStringLiteral("SELECT 1 FROM 日志表 LIMIT 1"));
    return st.step();
}

int countInSteps(const QSqlDatabase &db)
{
    return CombinationTable::countInSteps(db, std::nullopt, kCountStepRows);
}

bool deleteAll(const QSqlDatabase &db, Progress &progress)
{
    const int total = countInSteps(db);
    progress.start(total);
    constexpr int kSlice = CombinationTable::kDeleteSliceRows;
    // The slice ends at the ID kSlice rows on, or runs to the end.
    SqliteStatement sliceEnd(db, QStringLiteral("SELECT ID FROM 日志表 ORDER BY ID LIMIT 1 OFFSET ?"));
    sliceEnd.bindInt(1, kSlice - 1);
    SqliteStatement remove(db, QStringLiteral("DELETE FROM 日志表 WHERE ID <= ?"));
    int done = 0;
    for (;;) {
        const bool last = !sliceEnd.step();
        const qint64 end = last ? std::numeric_limits<qint64>::max() : sliceEnd.columnInt(0);
        sliceEnd.reset();
        remove.bindInt(1, end);
        remove.step();
        remove.reset();
        done = last ? total : std::min(total, done + kSlice);
        progress.setValue(done);
        Seams::events().pump();
        if (progress.stopRequested())
            return false;
        if (last)
            return true;
    }
}

}  // namespace BetListRows
