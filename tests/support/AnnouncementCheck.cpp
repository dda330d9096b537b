// The hooks need SQLite's pre-update hook, which Debian's library is built with.
#define SQLITE_ENABLE_PREUPDATE_HOOK 1

#include "AnnouncementCheck.h"

#include "store/DataChanges.h"
#include "store/HistoryStore.h"
#include "store/Sql.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QStringList>

#include <sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <utility>

namespace {

// The columns of 历史记录 written unsaid (see DataChanges.h): the program's
// columns but the draw itself and the omission's scratch columns. A column
// the program does not know is said.
bool unsaidColumn(const char *name)
{
    static const QStringList said{QStringLiteral("期号"),   QStringLiteral("开奖日期"), QStringLiteral("号码1"),
                                  QStringLiteral("号码2"),  QStringLiteral("号码3"),    QStringLiteral("号码4"),
                                  QStringLiteral("号码5"),  QStringLiteral("遗漏数据"), QStringLiteral("总期号")};
    const QString column = QString::fromUtf8(name);
    return HistoryStore::columnNames().contains(column) && !said.contains(column);
}

// Column k of a row as a bit; the columns past the 63rd share the last.
quint64 columnBit(int k) { return quint64(1) << std::min(k, 63); }
constexpr quint64 kEveryColumn = ~quint64(0);

std::thread::id g_mainThread;
AnnouncementCheck *g_check = nullptr;
AnnouncementCheck::Report g_report = AnnouncementCheck::Report::TestFailure;

// What MainConnection wrote and nobody said yet: the draws (each with the
// columns it changed; every column for a draw added or removed) and whether
// the bet list changed. What a transaction under way wrote is kept apart
// until it is committed; given up, it changed nothing.
struct MainWrites {
    sqlite3 *handle = nullptr;
    std::map<qint64, quint64> draws, drawsInTransaction;
    bool betList = false;
    bool betListInTransaction = false;
    // The columns of 历史记录 whose change is to be said, once read, and
    // the names of them all.
    std::optional<quint64> saidColumns;
    QStringList columnNames;
};
MainWrites g_main;

// The working database's file, to know the long writes' connections by.
struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileId &o) const { return device == o.device && inode == o.inode; }
};
std::optional<FileId> fileOf(sqlite3 *db)
{
    const char *name = sqlite3_db_filename(db, "main");
    struct stat st {};
    if (!name || !*name || ::stat(name, &st) != 0)
        return std::nullopt;
    return FileId{st.st_dev, st.st_ino};
}

// The connections to the working database opened on other threads (the
// long writes' own), and the changes each had counted at its last commit or
// rollback.
std::mutex g_besideLock;
std::optional<FileId> g_workingFile;
std::unordered_map<sqlite3 *, sqlite3_int64> g_besideCounted;
// Said to begin and not yet said written (DataChanges::betListChanging).
std::atomic<bool> g_betListChanging{false};
// Commits beside that changed rows; those while nobody had said that the
// bet list was changing; and those said written since (main thread).
std::atomic<qint64> g_besideCommits{0};
std::atomic<qint64> g_besideCommitsUnbegun{0};
qint64 g_besideCommitsSaid = 0;

void readColumns(MainWrites &main)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(main.handle, "SELECT name FROM pragma_table_info('历史记录')", -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return;
    }
    quint64 said = 0;
    QStringList names;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const char *name = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
        if (!unsaidColumn(name))
            said |= columnBit(int(names.size()));
        names << QString::fromUtf8(name);
    }
    sqlite3_finalize(st);
    if (names.isEmpty())
        return;
    main.saidColumns = said;
    main.columnNames = names;
}

// What the changed columns were called, for the report.
QString namesOf(quint64 columns, const QStringList &names)
{
    if (columns == kEveryColumn)
        return QStringLiteral("added or removed");
    QStringList named;
    for (int k = 0; k < 64; ++k)
        if (columns & columnBit(k))
            named << names.value(k, QStringLiteral("column %1").arg(k));
    return named.join(QLatin1String(", "));
}

bool sameValue(sqlite3_value *a, sqlite3_value *b)
{
    const int type = sqlite3_value_type(a);
    if (type != sqlite3_value_type(b))
        return false;
    switch (type) {
    case SQLITE_NULL:
        return true;
    case SQLITE_INTEGER:
        return sqlite3_value_int64(a) == sqlite3_value_int64(b);
    case SQLITE_FLOAT:
        return sqlite3_value_double(a) == sqlite3_value_double(b);
    case SQLITE_TEXT: {
        const unsigned char *x = sqlite3_value_text(a);
        const unsigned char *y = sqlite3_value_text(b);
        const int n = sqlite3_value_bytes(a);
        return n == sqlite3_value_bytes(b) && (n == 0 || std::memcmp(x, y, size_t(n)) == 0);
    }
    default: {
        const void *x = sqlite3_value_blob(a);
        const void *y = sqlite3_value_blob(b);
        const int n = sqlite3_value_bytes(a);
        return n == sqlite3_value_bytes(b) && (n == 0 || std::memcmp(x, y, size_t(n)) == 0);
    }
    }
}

// The columns an update of a draw changed.
quint64 changedColumns(sqlite3 *db)
{
    quint64 changed = 0;
    const int n = sqlite3_preupdate_count(db);
    for (int k = 0; k < n; ++k) {
        sqlite3_value *before = nullptr, *after = nullptr;
        if (sqlite3_preupdate_old(db, k, &before) != SQLITE_OK || sqlite3_preupdate_new(db, k, &after) != SQLITE_OK ||
            !sameValue(before, after))
            changed |= columnBit(k);
    }
    return changed;
}

void mainRowChanges(void *, sqlite3 *db, int op, const char *database, const char *table, sqlite3_int64 oldKey,
                    sqlite3_int64 newKey)
{
    if (db != g_main.handle || std::strcmp(database, "main") != 0)
        return;
    if (std::strcmp(table, "日志表") == 0) {
        g_main.betListInTransaction = true;
        return;
    }
    if (std::strcmp(table, "历史记录") != 0)
        return;
    switch (op) {
    case SQLITE_INSERT:
        g_main.drawsInTransaction[newKey] |= kEveryColumn;
        break;
    case SQLITE_DELETE:
        g_main.drawsInTransaction[oldKey] |= kEveryColumn;
        break;
    default: {
        const quint64 changed = oldKey == newKey ? changedColumns(db) : kEveryColumn;
        if (changed == 0)
            return;
        g_main.drawsInTransaction[oldKey] |= changed;
        g_main.drawsInTransaction[newKey] |= changed;
        break;
    }
    }
}

int mainCommits(void *)
{
    for (const auto &[issue, columns] : g_main.drawsInTransaction)
        g_main.draws[issue] |= columns;
    g_main.drawsInTransaction.clear();
    g_main.betList = g_main.betList || std::exchange(g_main.betListInTransaction, false);
    return 0;
}

void mainRollsBack(void *)
{
    g_main.drawsInTransaction.clear();
    g_main.betListInTransaction = false;
}

int besideCommits(void *connection)
{
    auto *db = static_cast<sqlite3 *>(connection);
    const sqlite3_int64 total = sqlite3_total_changes64(db);
    sqlite3_int64 changed = 0;
    {
        const std::lock_guard<std::mutex> lock(g_besideLock);
        sqlite3_int64 &counted = g_besideCounted[db];
        changed = total - counted;
        counted = total;
    }
    if (changed > 0) {
        if (!g_betListChanging.load())
            ++g_besideCommitsUnbegun;
        ++g_besideCommits;
    }
    return 0;
}

void besideRollsBack(void *connection)
{
    auto *db = static_cast<sqlite3 *>(connection);
    const std::lock_guard<std::mutex> lock(g_besideLock);
    g_besideCounted[db] = sqlite3_total_changes64(db);
}

// MainConnection is being opened: the connection of that name is there and
// not open yet (it goes again when its open fails).
bool openingMainConnection()
{
    const QString name = QLatin1String(kMainConnection);
    return QSqlDatabase::contains(name) && !QSqlDatabase::database(name, false).isOpen();
}

void watchMain(sqlite3 *db)
{
    // Whatever the connection before this one left unsaid is looked at first.
    if (g_main.handle && g_check)
        g_check->look(true);
    g_main = MainWrites();
    g_main.handle = db;
    readColumns(g_main);
    {
        const std::lock_guard<std::mutex> lock(g_besideLock);
        g_workingFile = fileOf(db);
    }
    sqlite3_preupdate_hook(db, &mainRowChanges, nullptr);
    sqlite3_commit_hook(db, &mainCommits, nullptr);
    sqlite3_rollback_hook(db, &mainRollsBack, nullptr);
}

void watchBeside(sqlite3 *db)
{
    const std::optional<FileId> file = fileOf(db);
    {
        const std::lock_guard<std::mutex> lock(g_besideLock);
        if (!file || !g_workingFile || !(*file == *g_workingFile))
            return;
        g_besideCounted[db] = sqlite3_total_changes64(db);
    }
    sqlite3_commit_hook(db, &besideCommits, db);
    sqlite3_rollback_hook(db, &besideRollsBack, db);
}

// Run by SQLite as every connection of the process opens.
int connectionOpens(sqlite3 *db, const char **, const sqlite3_api_routines *)
{
    if (std::this_thread::get_id() == g_mainThread) {
        if (openingMainConnection())
            watchMain(db);
    } else {
        watchBeside(db);
    }
    return SQLITE_OK;
}

void report(const QString &text)
{
    if (g_report == AnnouncementCheck::Report::TestFailure) {
        ADD_FAILURE() << text.toStdString();
        return;
    }
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    std::fflush(stderr);
    ::_exit(70);
}

bool somethingUnsaid()
{
    return !g_main.draws.empty() || g_main.betList || g_besideCommits.load() != g_besideCommitsSaid ||
           g_besideCommitsUnbegun.load() != 0;
}

// A batch of MainConnection is open: what it wrote is said once it is over.
bool insideBatch()
{
    return DataChanges::working().insideBatch() || (g_main.handle && sqlite3_get_autocommit(g_main.handle) == 0);
}

// MainConnection was closed (or opened again) since it was watched.
bool mainConnectionGone() { return g_main.handle && Sql::sqliteHandle(Sql::mainDb()) != g_main.handle; }

// Once gtest has said how a test went, the next one begins afresh.
class LookAtTestEnd : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        if (g_check)
            g_check->look(true);
    }
};

}  // namespace

AnnouncementCheck::AnnouncementCheck(Report report)
{
    g_mainThread = std::this_thread::get_id();
    g_report = report;
    g_check = this;
    DataChanges &changes = DataChanges::working();
    connect(&changes, &DataChanges::historyChanged, this, [this](const HistoryChange &change) {
        if (mainConnectionGone()) {
            look(true);
            return;
        }
        if (change.whole) {
            g_main.draws.clear();
            g_main.drawsInTransaction.clear();
            return;
        }
        for (const qint32 issue : change.issues) {
            g_main.draws.erase(issue);
            g_main.drawsInTransaction.erase(issue);
        }
    });
    connect(&changes, &DataChanges::betListChanging, this, [] { g_betListChanging = true; });
    connect(&changes, &DataChanges::betListChanged, this, [this] {
        if (mainConnectionGone())
            look(true);
        g_main.betList = false;
        g_main.betListInTransaction = false;
        g_besideCommitsSaid = g_besideCommits.load();
        g_betListChanging = false;
    });
    QCoreApplication::instance()->installEventFilter(this);
    if (report == Report::TestFailure)
        ::testing::UnitTest::GetInstance()->listeners().Append(new LookAtTestEnd);
    sqlite3_auto_extension(reinterpret_cast<void (*)(void)>(&connectionOpens));
}

AnnouncementCheck::~AnnouncementCheck()
{
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)(void)>(&connectionOpens));
    g_check = nullptr;
}

bool AnnouncementCheck::eventFilter(QObject *, QEvent *)
{
    if (somethingUnsaid())
        look(false);
    return false;
}

void AnnouncementCheck::look(bool strict)
{
    // A connection closed since is looked at as it was left, and forgotten.
    const bool gone = mainConnectionGone();
    strict = strict || gone;
    QStringList unsaid;
    if (somethingUnsaid() && (strict || !insideBatch())) {
        if (!g_main.saidColumns && !gone && g_main.handle)
            readColumns(g_main);
        const quint64 said = g_main.saidColumns.value_or(kEveryColumn);
        QStringList draws;
        int drawCount = 0;
        quint64 changed = 0;
        for (const auto &[issue, columns] : g_main.draws)
            if (columns & said) {
                changed |= columns == kEveryColumn ? kEveryColumn : columns & said;
                if (++drawCount <= 5)
                    draws << QString::number(issue);
            }
        g_main.draws.clear();
        if (drawCount > 0)
            unsaid << QStringLiteral("%1 draw(s) of 历史记录 (%2%3; %4)")
                          .arg(drawCount)
                          .arg(draws.join(QLatin1String(", ")), drawCount > 5 ? QStringLiteral(", ...") : QString(),
                               namesOf(changed, g_main.columnNames));
        // While a write of the bet list is said to be under way, its end says it.
        const bool betListBegun = !strict && g_betListChanging.load();
        if (g_main.betList && !betListBegun) {
            g_main.betList = false;
            unsaid << QStringLiteral("rows of 日志表 through MainConnection");
        }
        const qint64 besideCommitted = g_besideCommits.load();
        if (const qint64 unbegun = g_besideCommitsUnbegun.exchange(0); unbegun > 0) {
            g_besideCommitsSaid = besideCommitted;
            unsaid << QStringLiteral("%1 long write commit(s) of 日志表 that nobody said began").arg(unbegun);
        } else if (besideCommitted != g_besideCommitsSaid && !betListBegun) {
            g_besideCommitsSaid = besideCommitted;
            unsaid << QStringLiteral("a long write's commit of 日志表 on its own connection, never said written");
        }
    }
    if (gone)
        g_main = MainWrites();
    if (!unsaid.isEmpty())
        report(QStringLiteral("Written and not said (DataChanges): ") + unsaid.join(QLatin1String("; ")));
}
