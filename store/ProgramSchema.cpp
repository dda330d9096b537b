#include "store/ProgramSchema.h"

#include <sqlite3.h>

#include <map>

namespace ProgramSchema {

// data/schema.sql as the build found it (ProgramSchemaText.cpp).
extern const char kSchemaSql[];

namespace {

// The indexes later versions added; the start creates them in an older file.
const char *const kLaterIndexes[] = {"历史记录_开奖日期", "历史记录_期号", "日志表_期号_序号"};

struct Object {
    QString type;
    QString table;
    QString statement;   // as stored ("" for SQLite's own indexes of a key)
    QString normalized;  // its words and signs, without comments or layout
};

// By name as SQLite compares names: without regard to the case of ASCII letters.
using Objects = std::map<QString, Object>;

QString foldAscii(QString text)
{
    for (QChar &c : text)
        if (c.unicode() >= u'a' && c.unicode() <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    return text;
}

bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }

// SQLite takes every character past ASCII as part of a name (an ideographic
// space too).
bool isWordChar(QChar c) { return c.unicode() >= 0x80 || c.isLetterOrNumber() || c == u'_' || c == u'$'; }

// The statement as its tokens: comments and blanks dropped, names and
// keywords without regard to the case of ASCII letters, quoted text as it
// stands.
QString normalized(const QString &sql)
{
    QStringList tokens;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql[i];
        if (isBlank(c)) {
            ++i;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            qsizetype j = i + 1;
            for (; j < n; ++j) {
                if (sql[j] != close)
                    continue;
                if (close != u']' && j + 1 < n && sql[j + 1] == close) {
                    ++j;
                    continue;
                }
                break;
            }
            tokens << sql.mid(i, j + 1 - i);
            i = j + 1;
        } else if (isWordChar(c)) {
            qsizetype j = i;
            while (j < n && isWordChar(sql[j]))
                ++j;
            tokens << foldAscii(sql.mid(i, j - i));
            i = j;
        } else {
            tokens << QString(c);
            ++i;
        }
    }
    return tokens.join(u' ');
}

QString textOf(sqlite3_stmt *q, int column)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(q, column));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(q, column)) : QString();
}

// Every object of the database's schema; SQLite's error when it could not be
// read. Two objects under one name are no schema SQLite makes: the second
// is said as a difference under a name of its own.
int readObjects(sqlite3 *db, Objects &out, QString &twice)
{
    sqlite3_stmt *q = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT type, name, tbl_name, sql FROM main.sqlite_master", -1, &q, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
        Object o{textOf(q, 0), textOf(q, 2), textOf(q, 3), QString()};
        o.normalized = normalized(o.statement);
        const QString name = textOf(q, 1);
        if (!out.emplace(foldAscii(name), std::move(o)).second && twice.isEmpty())
            twice = name;
    }
    sqlite3_finalize(q);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// The program's objects, made once from the schema text on a database in
// memory, then only read (by the checks of the start beside the window too).
const Objects &expected()
{
    static const Objects objects = [] {
        Objects made;
        sqlite3 *db = nullptr;
        QString twice;
        if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK &&
            sqlite3_exec(db, kSchemaSql, nullptr, nullptr, nullptr) == SQLITE_OK)
            readObjects(db, made, twice);
        sqlite3_close(db);
        return made;
    }();
    return objects;
}

bool addedLater(const QString &folded)
{
    for (const char *name : kLaterIndexes)
        if (foldAscii(QString::fromUtf8(name)) == folded)
            return true;
    return false;
}

QString named(const QString &type, const QString &name) { return type + u' ' + name; }

}  // namespace

Comparison compare(sqlite3 *db)
{
    const Objects &program = expected();
    Objects found;
    QString twice;
    Comparison result;
    result.sqliteCode = readObjects(db, found, twice);
    if (result.sqliteCode != SQLITE_OK)
        return result;
    if (program.empty()) {
        result.difference = QStringLiteral("schema");  // the program's own text did not build
        return result;
    }
    if (!twice.isEmpty()) {
        result.difference = named(QStringLiteral("object"), twice);
        return result;
    }
    for (const auto &[name, object] : found) {
        const auto ours = program.find(name);
        if (ours == program.end() || ours->second.type != object.type ||
            foldAscii(ours->second.table) != foldAscii(object.table) || ours->second.normalized != object.normalized) {
            result.difference = named(object.type, name);
            return result;
        }
    }
    for (const auto &[name, object] : program) {
        if (!found.count(name) && !(object.type == QLatin1String("index") && addedLater(name))) {
            result.difference = named(object.type, name);
            return result;
        }
    }
    return result;
}

QStringList upgradeStatements()
{
    QStringList statements;
    const QString create = QStringLiteral("CREATE INDEX ");
    for (const char *name : kLaterIndexes) {
        const auto found = expected().find(foldAscii(QString::fromUtf8(name)));
        if (found == expected().end() || !found->second.statement.startsWith(create))
            continue;
        statements << QStringLiteral("CREATE INDEX IF NOT EXISTS ") + found->second.statement.mid(create.size());
    }
    return statements;
}

}  // namespace ProgramSchema
