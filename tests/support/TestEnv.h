#pragma once
// Folders and databases for tests: a temporary program (data) folder holding
// the shipped archive and template, a private temporary folder, and the
// working database unpacked and opened as MainConnection. While a TestEnv
// lives, the data folder variable names its program folder, so a program the
// test starts works there too; tests never use a folder the program uses.

#include "store/AppPaths.h"
#include "store/AppState.h"

#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class TestEnv {
public:
    // With openDb, the shipped archive is unpacked and MainConnection opened.
    explicit TestEnv(bool openDb = true);
    ~TestEnv();

    const AppPaths &paths() const { return m_paths; }
    // A session's shared state over these paths (not ending, no stop asked).
    AppState &state() { return m_state; }
    // Sets a key of the data folder's settings file (an outside address).
    void setSetting(const QString &key, const QString &value) const;
    QString root() const { return m_root.path(); }
    // Removes every draw and bet row, so a test starts from the shipped state.
    // (These two say what they wrote, as the program's writers do.)
    static void clearHistory();
    // Stores a draw with only its numbers (indicators left empty).
    static void insertDraw(qint32 issue, int n1, int n2, int n3, int n4, int n5,
                           const QString &date = QStringLiteral("2026-01-01"));
    // The rows MainConnection inserted, changed or deleted while work ran
    // (SQLite's count).
    static qint64 rowsWrittenBy(const std::function<void()> &work);

private:
    QTemporaryDir m_root;
    AppPaths m_paths;
    QByteArray m_previousDataDir;
    AppState m_state;
};

// Points the data folder variable at a folder of this test run's own, for
// the whole run: nothing a test starts ever falls back to the user's folder.
void keepTestsOutOfTheUsersDataFolder();

// The bytes of a file, empty when it cannot be read.
QByteArray readFileBytes(const QString &path);
// Writes bytes as the whole file; throws std::runtime_error when it cannot.
void writeFileBytes(const QString &path, const QByteArray &bytes);

// The lines of a draw file as a user's text holds them, i = 1..count: the
// issue issueBase + i, the numbers firstFour (as "01 03 05 07") and a fifth
// number fifthLow + i % fifthSpread, each line ended by CRLF.
QByteArray drawLines(int count, qint64 issueBase, const char *firstFour, int fifthLow, int fifthSpread);

// Runs statements on a database file through a connection of its own.
void execOnFile(const QString &path, const QStringList &statements);

// Overwrites the first page of a table of the database file at path with
// junk: the file still opens and the other tables read, but PRAGMA
// quick_check fails. The file must not be open.
void damageDatabaseTable(const QString &path, const QString &table);

// The mode bits (0777) of a file or folder.
int fileMode(const QString &path);

// Where tests put screenshots and other things to look at (inside the build folder).
QString testOutputPath(const QString &fileName);
