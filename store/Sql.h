#pragma once
// Small helpers over QtSql: every statement is prepared with bound values, and a
// failure becomes a DbError that carries the driver's text, so a caller handles
// database errors the way it handles any other error.

#include "store/Errors.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <initializer_list>

inline constexpr const char *kMainConnection = "MainConnection";

class DbError : public AppError {
public:
    using AppError::AppError;
};

namespace Sql {

// The one connection to the working database.
QSqlDatabase mainDb();

// Prepares sql on db and binds values in order; throws DbError on failure.
QSqlQuery prepare(const QSqlDatabase &db, const QString &sql);
QSqlQuery exec(const QSqlDatabase &db, const QString &sql, std::initializer_list<QVariant> values = {});
void exec(QSqlQuery &query);
// The first column of the first row, or an invalid QVariant when there is no row.
QVariant scalar(const QSqlDatabase &db, const QString &sql, std::initializer_list<QVariant> values = {});

// Quotes an identifier for SQL text ("INDEX", "01"); identifiers never come
// from outside input.
QString ident(const QString &name);

}  // namespace Sql

// A transaction that rolls back unless committed; nested use joins the outer one.
class Transaction {
public:
    explicit Transaction(QSqlDatabase db);
    ~Transaction();
    void commit();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

private:
    QSqlDatabase m_db;
    bool m_owner = false;
    bool m_done = false;
};
