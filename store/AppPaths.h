#pragma once
// Where the program keeps its files: the program folder (the shipped archive,
// the database copy, the template, user condition files, Bak/) and a private
// temporary folder (the working database and its scratch files).

#include <QString>

class AppPaths {
public:
    AppPaths() = default;
    AppPaths(QString programDir, QString tempDir);

    // The folder of the executable when it is writable, otherwise the per-user
    // data folder seeded with the shipped archive and template; and a private
    // per-user temporary folder. Throws AppError when the temporary folder is
    // not safe to use.
    static AppPaths detect();
    // Creates (0700) or checks a private folder: owned by this user, no link.
    static void ensurePrivateDir(const QString &dir);

    const QString &programDir() const { return m_programDir; }
    // The temporary folder with its trailing separator, as the platform gives it.
    QString getTempPathStr() const;
    const QString &tempDir() const { return m_tempDir; }

    QString dataArchiveFile() const;       // program folder + archive name
    QString exitArchiveFile() const;       // program folder + Bak + archive name
    QString bakDir() const;
    QString workingDatabase() const;       // temp folder + archive name
    QString archiveSecondMember() const;   // temp folder + second member's name
    QString databaseBackupFile() const;    // program folder + copy name
    QString mainCompactScratch() const;    // temp folder + Temp_fu.mdb
    QString dataCompactScratch() const;    // temp folder + Temp_fuOrvane.mdb
    QString templateFile() const;          // program folder + TJmode.tjmod
    QString instanceLockFile() const;
    QString inProgramDir(const QString &fileName) const;

    static QString archiveName();
    static QString secondMemberName();
    static QString databaseCopyName();

private:
    QString m_programDir;
    QString m_tempDir;
};
