#pragma once
// The copy rule of condition sets: the four tables 过滤条件, 过滤条件使用情况,
// 号码特性 and 历史数据过滤 move between the working database and a condition
// file. Both sides are read whole and checked first (the four tables present,
// whole-number values, the same keys and the same 号码特性 columns), then the
// target is written row by row by key inside one transaction. Every value is
// a 32-bit whole number. A damaged or foreign file therefore changes nothing:
// the check or the rollback stops it.

#include "store/Errors.h"

#include <QSqlDatabase>
#include <QStringList>

// A set that cannot be copied; the text says why, in words fit to show.
class ConditionSetError : public AppError {
public:
    using AppError::AppError;
};

class ConditionSetCopy {
public:
    // The tables of a condition set, in copy order.
    static const QStringList &tableNames();

    // Copies the set of source into target. Throws ConditionSetError when a
    // side is not a well-formed condition set or the two differ in shape, and
    // DbError when the writing fails; target is unchanged in both cases.
    static void copy(const QSqlDatabase &source, const QSqlDatabase &target);

    // Checks that db is a condition file: a well-formed condition set and
    // nothing else (no other table, no view, no trigger); throws
    // ConditionSetError.
    static void checkFile(const QSqlDatabase &db);
};
