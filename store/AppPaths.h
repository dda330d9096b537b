#pragma once
// Where the program keeps its files.
//  - The program folder is the user's data folder: the archive, the database
//    copy, Bak/, the condition template, user condition files, exports and the
//    settings. It is the per-user data folder of the desktop
//    (~/.local/share/pravik), or the folder named by PRAVIK_DATA_DIR, created
//    0700 and seeded from the shipped files on the first start.
//  - The shipped folder holds the files installed with the program (the
//    factory archive and template); the program only reads them.
//  - The private temporary folder holds the working database and its scratch
//    files; each data folder has its own.

#include <QString>
#include <QStringList>

class AppPaths {
public:
    AppPaths() = default;
    AppPaths(QString dataDir, QString tempDir, QString shippedDir = QString());

    // The environment variable that names another data folder (a portable
    // install, the tests).
    static const char *dataDirVariable() { return "PRAVIK_DATA_DIR"; }
    // The desktop's per-user data folder of the program.
    static QString defaultDataDir();

    // The folders for a data folder: its private temporary folder lies under
    // tempBase, and the shipped files in shippedDir. Touches nothing.
    static AppPaths resolve(const QString &dataDir, const QString &tempBase, const QString &shippedDir);
    // The folders of this run: the data folder from PRAVIK_DATA_DIR or the
    // desktop's, the system temporary folder, the executable's folder. Makes
    // the data and temporary folders private and seeds the data folder on its
    // first use. Throws AppError when a folder cannot be made safe.
    static AppPaths detect();
    // Creates (0700) or checks a private folder: owned by this user, no link,
    // closed to others. Throws AppError when it is not.
    static void ensurePrivateDir(const QString &dir);
    // Creates the data folder (0700) or checks it, its Bak/ and its settings'
    // folder pravik/ as private folders, takes the rights of others away
    // from the files of the programs in it and from every file in Bak/ and
    // pravik/ (nothing else the user keeps there, nothing deeper) and,
    // when it holds neither an archive nor a database copy nor a backup in
    // Bak/, copies the shipped archive into it; a missing template is copied
    // too. Throws
    // AppError when a folder cannot be made or is not the user's alone, the
    // settings file is a link or another user's, or the archive could not be
    // copied (a full disk said as such). A file the programs
    // write that lies there as a link, a FIFO or anything else that is no
    // regular file of the user's is removed (it is written again); the
    // returned notes say so.
    QStringList prepareDataDir() const;
    // False when nothing can be written into the data folder (a read-only
    // disk, a folder without the write right): the run's changes would be
    // lost at exit.
    bool dataDirWritable() const;

    // The data folder: the program's files of this user.
    const QString &dataDir() const { return m_dataDir; }
    const QString &shippedDir() const { return m_shippedDir; }
    // The temporary folder with its trailing separator, as the platform gives it.
    QString getTempPathStr() const;
    const QString &tempDir() const { return m_tempDir; }

    QString dataArchiveFile() const;       // data folder + archive name
    QString exitArchiveFile() const;       // data folder + Bak + archive name
    QString bakDir() const;
    QString workingDatabase() const;       // temp folder + working database name
    QString archiveSecondMember() const;   // temp folder + second member's name
    QString databaseBackupFile() const;    // data folder + copy name
    QString mainCompactScratch() const;    // temp folder + Temp_fu.mdb, beside the working database
    QString templateFile() const;          // data folder + TJmode.tjmod
    QString settingsDir() const;           // data folder + pravik (the settings' folder)
    QString settingsFile() const;          // data folder + pravik/pravik.conf (the outside addresses)
    QString lockLimitFile() const;         // data folder + pravik/engine.conf (written by the start)
    QString qtSettingsFile() const;        // data folder + QtProject.conf (Qt's own: the file dialog's)
    QString instanceLockFile() const;
    QString inDataDir(const QString &fileName) const;
    QString shippedArchiveFile() const;
    QString shippedTemplateFile() const;

    static QString archiveName();
    static QString secondMemberName();
    static QString databaseCopyName();
    // The working database is a plain SQLite file: a name of its own, not the archive's.
    static QString workingDatabaseName();
    static QString templateName();
    // True for the name of a file that the programs write into the data
    // folder (the archive and the names it is kept under, the database copy,
    // the template, the users' condition files, the export, the scratch
    // files, tollisk's and Qt's settings).
    static bool isProgramFileName(const QString &name);
    // Why the settings file may not be read ("" when it may, or is not
    // there): a link or another user's file is refused as an unsafe folder
    // is; anything else that is no regular file, or a file past 1 MB, is
    // passed over, and said.
    static QString settingsFileProblem(const QString &file);
    // A few addresses take a few hundred bytes: a settings file past this is
    // refused by its size before anything reads it.
    static constexpr qint64 kMaxSettingsFileBytes = 1 << 20;

private:
    QString m_dataDir;
    QString m_tempDir;
    QString m_shippedDir;
};
