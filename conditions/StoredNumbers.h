#pragma once
// The whole numbers of the condition tables as the store reads them.
// Condition files come from outside, so a stored value that is no 32-bit
// whole number is an error to report (AppError naming the row), never a
// silent 0; a Null reads as 0.
//
// Rows are read straight from SQLite while every value is such a number (the
// usual case, several times faster than through QVariants, and the message
// texts are built only for a value that needs one); at the first other value
// the read starts again through QSqlQuery, which converts that value, or
// refuses it with its message, exactly as the store always has.

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <vector>

namespace StoredNumbers {

// A stored value, checked; what() names it in the message of a refusal.
int checked(const QVariant &v, const std::function<QString()> &what);

// The rows of a query, every value a whole number, row after row.
struct Rows {
    int columns = 0;
    std::vector<int> values;
    int count() const { return columns ? int(values.size()) / columns : 0; }
    int at(int row, int column) const { return values[size_t(row) * size_t(columns) + size_t(column)]; }
};

// Every row of sql, its parameters bound to values in order. Columns from
// firstChecked on are checked (what(query, column) names a refused one, its
// row at hand in query); the ones before it are keys read as QVariant::toInt
// reads them.
Rows read(const QSqlDatabase &db, const QString &sql, std::initializer_list<int> values, int firstChecked,
          const std::function<QString(const QSqlQuery &, int)> &what);

}  // namespace StoredNumbers
