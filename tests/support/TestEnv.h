#pragma once
// Folders and databases for tests: a temporary program folder holding the
// shipped archive and template, a private temporary folder, and the working
// database unpacked and opened as MainConnection.

#include "store/AppPaths.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

class TestEnv {
public:
    // With openDb, the shipped archive is unpacked and MainConnection opened.
    explicit TestEnv(bool openDb = true);
    ~TestEnv();

    const AppPaths &paths() const { return m_paths; }
    QString root() const { return m_root.path(); }
    // Removes every draw and bet row, so a test starts from the shipped state.
    static void clearHistory();
    // Stores a draw with only its numbers (indicators left empty).
    static void insertDraw(qint32 issue, int n1, int n2, int n3, int n4, int n5,
                           const QString &date = QStringLiteral("2026-01-01"));

private:
    QTemporaryDir m_root;
    AppPaths m_paths;
};

// The bytes of a file, empty when it cannot be read.
QByteArray readFileBytes(const QString &path);
// Writes bytes as the whole file; throws std::runtime_error when it cannot.
void writeFileBytes(const QString &path, const QByteArray &bytes);

// Where tests put screenshots and other things to look at (inside the build folder).
QString testOutputPath(const QString &fileName);
