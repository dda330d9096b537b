/*
 * Reads and stores the mode in table 用户模式 of the main database.
 */
#include "shell/UserModeSetting.h"

#include "store/Sql.h"

int UserModeSetting::read() { return Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT 模式 FROM 用户模式")).toInt(); }

void UserModeSetting::store(int mode)
{
    QSqlDatabase db = Sql::mainDb();
    Transaction t(db);
    QSqlQuery q = Sql::exec(db, QStringLiteral("UPDATE 用户模式 SET 模式=?"), {mode});
    // No row updated means the table is empty, so the row is inserted inside the same transaction.
    if (q.numRowsAffected() == 0)
        Sql::exec(db, QStringLiteral("INSERT INTO 用户模式 (模式) VALUES (?)"), {mode});
    t.commit();
}
