// Build tool: makes the shipped files from the readable sources in data/.
//   mkdata db <out> <sql>...              a database from SQL scripts
//   mkdata subset <in> <out> <table>...   a database holding some tables of another
//   mkdata patch <db> <sql>...            runs SQL scripts on an existing database
//   mkdata icon <out>                     the archive's second member (a 32x32 icon)
//   mkdata archive <member1> <member2> <out>

#include "store/DataArchive.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTextStream>

#include <cmath>
#include <cstdio>

namespace {

// Every error ends the tool with exit status 1 after one line on stderr; nothing is committed or
// closed first.
[[noreturn]] void fail(const QString &text)
{
    std::fprintf(stderr, "mkdata: %s\n", qPrintable(text));
    std::exit(1);
}

// Splits a script into statements at semicolons outside quotes and comments.
QStringList splitStatements(const QString &script)
{
    QStringList out;
    QString cur;
    const qsizetype n = script.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = script[i];
        // A -- comment is dropped up to its line end and replaced by one newline, so tokens on
        // either side stay apart; the loop's ++i then skips the newline itself.
        if (c == u'-' && i + 1 < n && script[i + 1] == u'-') {
            while (i < n && script[i] != u'\n')
                ++i;
            cur += u'\n';
            continue;
        }
        // Quoted text is copied whole, so a ; inside it does not split. A doubled closing quote,
        // as in 'it''s', stays inside; [ ] has no such escape. An unclosed quote runs to the end
        // of the script.
        if (c == u'\'' || c == u'"' || c == u'[' || c == u'`') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            cur += c;
            for (++i; i < n; ++i) {
                cur += script[i];
                if (script[i] == close) {
                    if (close != u']' && i + 1 < n && script[i + 1] == close) {
                        cur += script[++i];
                        continue;
                    }
                    break;
                }
            }
            continue;
        }
        // Empty statements are dropped, so "a;;b" gives just a and b.
        if (c == u';') {
            if (!cur.trimmed().isEmpty())
                out << cur.trimmed();
            cur.clear();
            continue;
        }
        cur += c;
    }
    // The last statement needs no closing semicolon.
    if (!cur.trimmed().isEmpty())
        out << cur.trimmed();
    return out;
}

QSqlDatabase openNew(const QString &path)
{
    // Removing the file first makes the new database start empty.
    QFile::remove(path);
    // runScripts and makeSubset both use the connection name out and remove it once their inner
    // scope has ended.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("out"));
    db.setDatabaseName(path);
    if (!db.open())
        fail(db.lastError().text());
    return db;
}

void run(QSqlDatabase &db, const QString &sql, const QString &where)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        fail(where + QStringLiteral(": ") + q.lastError().text() + QStringLiteral("\n  ") + sql.left(300));
}

void runScripts(const QString &out, const QStringList &scripts, bool fresh)
{
    {
        // Declared in an inner scope so every copy of the connection is gone before
        // removeDatabase, as Qt requires.
        QSqlDatabase db;
        if (fresh) {
            db = openNew(out);
        } else {
            db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("out"));
            db.setDatabaseName(out);
            if (!db.open())
                fail(db.lastError().text());
        }
        // With no journal and one transaction around all scripts, the first failing statement ends
        // the tool before any commit.
        run(db, QStringLiteral("PRAGMA journal_mode=OFF"), out);
        db.transaction();
        for (const QString &path : scripts) {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                fail(QStringLiteral("cannot read ") + path);
            const QStringList statements = splitStatements(QString::fromUtf8(f.readAll()));
            for (const QString &s : statements)
                run(db, s, path);
        }
        if (!db.commit())
            fail(db.lastError().text());
        // VACUUM cannot run inside a transaction, so it comes after the commit and compacts the
        // finished file.
        run(db, QStringLiteral("VACUUM"), out);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("out"));
}

void makeSubset(const QString &in, const QString &out, const QStringList &tables)
{
    {
        QSqlDatabase db = openNew(out);
        run(db, QStringLiteral("PRAGMA journal_mode=OFF"), out);
        QSqlQuery q(db);
        // The source path is bound as a parameter, not spliced into the SQL.
        q.prepare(QStringLiteral("ATTACH DATABASE ? AS src"));
        q.addBindValue(in);
        if (!q.exec())
            fail(q.lastError().text());
        db.transaction();
        for (const QString &t : tables) {
            QSqlQuery s(db);
            // Sorting on type='index' puts a table's CREATE before its indexes, so the indexes are
            // created only after the rows are copied.
            s.prepare(QStringLiteral("SELECT sql FROM src.sqlite_master WHERE tbl_name=? AND sql IS NOT NULL "
                                     "ORDER BY type='index'"));
            s.addBindValue(t);
            if (!s.exec())
                fail(s.lastError().text());
            bool any = false;
            QStringList ddl;
            while (s.next()) {
                ddl << s.value(0).toString();
                any = true;
            }
            if (!any)
                fail(QStringLiteral("no table ") + t);
            run(db, ddl.first(), out);
            QString quoted = t;
            // Double quotes in the name are doubled so it fits in a quoted identifier: a"b becomes
            // "a""b".
            quoted.replace(u'"', QStringLiteral("\"\""));
            run(db, QStringLiteral("INSERT INTO main.\"%1\" SELECT * FROM src.\"%1\"").arg(quoted), out);
            for (int i = 1; i < ddl.size(); ++i)
                run(db, ddl[i], out);
        }
        db.commit();
        run(db, QStringLiteral("DETACH DATABASE src"), out);
        run(db, QStringLiteral("VACUUM"), out);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("out"));
}

// Both helpers write low byte first, the order the icon format stores its fields in.
void put16(QByteArray &b, int v) { b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); }
void put32(QByteArray &b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

// A 32x32 32-bit icon of a red ball: 4,286 bytes.
void makeIcon(const QString &out)
{
    QByteArray b;
    // Header: reserved 0, type 1 for an icon, one image; then the directory entry for 32 by 32
    // with no palette.
    put16(b, 0), put16(b, 1), put16(b, 1);  // ICONDIR
    b.append(char(32)).append(char(32)).append(char(0)).append(char(0));
    put16(b, 1), put16(b, 32);
    // The image is 40 + 4096 + 128 = 4264 bytes (header, pixels, mask) at offset 22 (a 6-byte
    // header plus a 16-byte entry), so the file is 4286 bytes.
    put32(b, 40 + 32 * 32 * 4 + 32 * 4), put32(b, 22);
    put32(b, 40), put32(b, 32), put32(b, 64);  // BITMAPINFOHEADER, height doubled for the mask
    put16(b, 1), put16(b, 32);
    // Six zero fields: no compression, with image size, resolution and palette counts all left 0.
    for (int i = 0; i < 6; ++i)
        put32(b, 0);
    // Bitmap rows go bottom-up, so y runs from 31 to 0; put32's byte order stores each pixel as
    // blue, green, red, alpha.
    for (int y = 31; y >= 0; --y) {
        for (int x = 0; x < 32; ++x) {
            const double dx = x - 15.5, dy = y - 15.5, r = std::sqrt(dx * dx + dy * dy);
            // Pixels more than 15 from the centre (15.5, 15.5) are fully transparent.
            if (r > 15.0) {
                put32(b, 0);
                continue;
            }
            // Light falls off with distance from a point 5 up and left of the centre. At pixel
            // (15,15) light is about 0.71, giving red 230 and green and blue 80.
            const double light = 1.0 - std::min(1.0, std::hypot(dx + 5, dy + 5) / 22.0);
            const int red = 170 + int(85 * light), other = int(160 * light * light);
            put32(b, 0xFF000000u | quint32(red) << 16 | quint32(other) << 8 | quint32(other));
        }
    }
    // The mask has 32 rows of 4 bytes, all zero, so the alpha channel alone decides transparency.
    b.append(QByteArray(32 * 4, '\0'));  // AND mask: alpha decides
    QFile f(out);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(b) != b.size())
        fail(QStringLiteral("cannot write ") + out);
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // mid(1) drops the program name. Each command checks its own argument count, and anything else
    // prints usage and exits with 1.
    const QStringList args = app.arguments().mid(1);
    if (args.size() >= 3 && args[0] == QLatin1String("db"))
        runScripts(args[1], args.mid(2), true);
    else if (args.size() >= 3 && args[0] == QLatin1String("patch"))
        runScripts(args[1], args.mid(2), false);
    else if (args.size() >= 4 && args[0] == QLatin1String("subset"))
        makeSubset(args[1], args[2], args.mid(3));
    else if (args.size() == 2 && args[0] == QLatin1String("icon"))
        makeIcon(args[1]);
    else if (args.size() == 4 && args[0] == QLatin1String("archive")) {
        if (!DataArchive::packTwoFiles(args[1], args[2], args[3]))
            fail(QStringLiteral("cannot pack ") + args[3]);
    } else
        fail(QStringLiteral("usage: mkdata db|subset|patch|icon|archive ..."));
    return 0;
}
