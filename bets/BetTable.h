#pragma once
// The few plain questions and changes the bet list makes of 日志表.

#include <QtGlobal>

namespace BetTable {
// Rows of the issue.
int rowCount(qint64 issue);
// Rows of every issue.
int rowCount();
// Deletes the rows of the issue, or every row for 0.
void deleteRows(qint64 issue);
}  // namespace BetTable
