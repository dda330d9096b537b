#include "store/Sql.h"

#include <QSqlDriver>
#include <QSqlError>

#include <QHash>

namespace Sql {

QSqlDatabase mainDb() { return QSqlDatabase::database(QLatin1String(kMainConnection), false); }

QSqlQuery prepare(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DbError(q.lastError().text());
    return q;
}

void exec(QSqlQuery &query)
{
    if (!query.exec())
        throw DbError(query.lastError().text());
}

QSqlQuery exec(const QSqlDatabase &db, const QString &sql, std::initializer_list<QVariant> values)
{
    QSqlQuery q = prepare(db, sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    exec(q);
    return q;
}

QVariant scalar(const QSqlDatabase &db, const QString &sql, std::initializer_list<QVariant> values)
{
    QSqlQuery q = exec(db, sql, values);
    if (q.next())
        return q.value(0);
    return QVariant();
}

QString ident(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

}  // namespace Sql

namespace {
// Transactions open per connection, so that nested guards join the outer one.
QHash<QString, int> &openDepth()
{
    static QHash<QString, int> depth;
    return depth;
}
}  // namespace

Transaction::Transaction(QSqlDatabase db) : m_db(std::move(db))
{
    int &depth = openDepth()[m_db.connectionName()];
    if (depth == 0) {
        if (!m_db.transaction())
            throw DbError(m_db.lastError().text());
        m_owner = true;
    }
    ++depth;
}

Transaction::~Transaction()
{
    --openDepth()[m_db.connectionName()];
    if (m_owner && !m_done)
        m_db.rollback();
}

void Transaction::commit()
{
    if (m_done)
        return;
    m_done = true;
    if (m_owner && !m_db.commit()) {
        QString text = m_db.lastError().text();
        m_db.rollback();
        throw DbError(text);
    }
}
