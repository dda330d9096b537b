#pragma once
// The working database: unpacked from the data archive into the temporary
// folder at start, refreshed into a plain copy, compacted, opened as the one
// connection "MainConnection", and packed back into the archive at exit.

#include "store/AppPaths.h"
#include "store/DataArchive.h"
#include "store/DatabaseCheck.h"

#include <QSqlDatabase>
#include <QString>

#include <array>
#include <future>
#include <optional>

class WorkingDatabase {
public:
    explicit WorkingDatabase(AppPaths paths) : m_paths(std::move(paths)) {}
    const AppPaths &paths() const { return m_paths; }

    // Unpacks the archive of the program folder into the temporary folder and
    // starts the quick check of its database, which prepareForStart takes. A
    // missing archive leaves no working database, so start-up falls back to
    // a state kept beside it; one that does not unpack is a damaged archive. The
    // working database of an earlier run goes first, whatever the archive
    // holds: nothing takes it up again, and its room is the unpack's.
    bool restoreDataArchive();

    // The working files at start, after the unpack: a sound working database
    // refreshes the database copy, flushed to the disk before it takes the
    // old one's place and its folder after (recovery relies on it as on the
    // backup); then it is compacted. One quick check of
    // the working database is all a sound start costs. A damaged archive (one
    // that does not unpack, or whose database fails the check or holds
    // anything but the program's schema, DatabaseCheck) is put aside
    // under a dated name, and a missing one is missing: either way the newer
    // of the sound database copy and the sound backup archive of Bak/ takes
    // its place (a backup also as the archive again). The other one, when it
    // is sound too, is kept under a dated name that no start or exit writes:
    // which of the two holds more of the user's work cannot be told by their
    // times (a clock set back, a folder copied without them), so neither
    // state is lost. A damaged or foreign copy or backup is never taken; it
    // is moved under a dated name of its own before anything would write
    // over it.
    enum class StartFiles {
        Ready,
        ReadyFromCopy,    // damaged or missing: the database copy of the last start took its place
        ReadyFromBackup,  // damaged or missing: the backup archive of the last exit took its place
        NoDatabase,       // neither an archive nor a copy nor a backup
        Damaged,          // no sound database: the archive, the copy and the backup fail or are missing
    };
    // Throws AppError when a sound archive cannot be unpacked (a full
    // temporary folder, said as such), the archive may not be read, its
    // database cannot be opened for the check, or, where the archive is
    // damaged or missing, the copy or the backup cannot be opened for theirs:
    // an older state must not take its place unsaid.
    StartFiles prepareForStart();
    // The last prepareForStart found no archive (what it restored took the
    // place of a missing archive, not of a damaged one).
    bool archiveWasMissing() const { return m_archiveMissing; }
    // Where the last prepareForStart put the damaged archive; "" when it did not.
    const QString &damagedArchiveKeptAs() const { return m_keptAside; }
    // A damaged archive that could not be put aside stays where it is, and
    // no exit of this run writes over it (the exit writes the backup only).
    bool damagedArchiveKeptInPlace() const { return m_keptInPlace; }
    // Where the last prepareForStart kept the sound state it did not restore
    // (the backup after a start from the copy, the copy after a start from
    // the backup); "" when there was none or it could not be kept.
    const QString &otherStateKeptAs() const { return m_otherKeptAs; }
    // A sound backup that could neither be copied nor moved aside stays in
    // Bak/, and no exit of this run writes over it (the exit writes the
    // archive only).
    bool backupKeptInPlace() const { return m_backupKeptInPlace; }
    // Where the last prepareForStart moved a damaged or foreign copy (after a
    // start from the backup) or backup (after a start from the copy); "" when
    // there was none or it could not be moved.
    const QString &damagedCopyKeptAs() const { return m_damagedCopyKeptAs; }
    const QString &damagedBackupKeptAs() const { return m_damagedBackupKeptAs; }
    // A damaged backup that could not be moved stays in Bak/, and no exit of
    // this run writes over it (the exit writes the archive only).
    bool damagedBackupKeptInPlace() const { return m_backupKeptInPlace && m_backupDamaged; }

    // The exit after the connection was closed: the quick check of the
    // working database (and of its schema) runs beside the pack into Bak/ and an independent copy
    // for the program folder, both flushed to the disk; only when the check
    // and both writes succeeded do they replace the old archives, Bak/ first,
    // so one sound archive of the last exit is there at every moment; then
    // both folders are flushed, so the new names outlive a power cut. A
    // damaged database is never packed, the previous archives stay.
    enum class ExitFiles { Saved, Damaged, Failed };
    ExitFiles saveAtExit();
    // Removes the archives the last saveAtExit replaced, which it kept under
    // their temporary names (freeing a large file can take a while); done by
    // the destructor too.
    void removeReplacedArchives() { m_replaced = {}; }

    // The engine lock limit has no meaning for SQLite; the value is kept in the
    // program's settings, written only when it changes, as every file of the
    // program is written: a link there, or anything that is no regular file
    // of the user's, is replaced, never written through. False when it could
    // not be written (nothing depends on it).
    bool setJetMaxLocksPerFile(qint32 value) const;
    // The file it is kept in: pravik/engine.conf in the settings' folder.
    QString lockLimitSettingsFile() const;

    // Opens MainConnection on the working database. A missing file is an
    // error, never a new empty database. Throws DbError.
    void openDatabase();
    static void closeDatabase();

    // Opens a connection of its own to another database file (condition
    // files, scratch work). Throws DbError when it does not open.
    static QSqlDatabase openFile(const QString &connectionName, const QString &path, bool readOnly);

private:
    // VACUUM INTO scratch (0600, in the folder of path, so the rename never
    // crosses file systems), then rename over path. False leaves path as it
    // was. Only a durable compaction waits for the disk.
    static bool compactThrough(const QString &path, const QString &scratchName, bool durable);
    // VACUUM INTO scratch (0600) alone; false leaves no scratch.
    static bool vacuumInto(const QString &path, const QString &scratch, bool durable);
    // Removes a file and the journals beside it.
    static void dropFile(const QString &path);
    // Puts the newer of the sound database copy and the sound backup archive
    // in place of a damaged or missing working database, and the damaged
    // archive aside when this start unpacked it.
    StartFiles recoverSavedState(bool archiveDamaged, bool archiveMissing);
    // The second member comes with the archive: a start from the database
    // copy alone takes it from the backup, else from the shipped archive, so
    // that the exit can pack again.
    void ensureSecondMember() const;
    // Renames the damaged archive to a dated name beside it; "" when it could not.
    QString putDamagedArchiveAside(const QString &stamp) const;
    // Keeps the sound state that was not restored under a dated name.
    void keepOtherStateAside(StartFiles restored, bool copySound, bool backupSound, const QString &stamp);

    AppPaths m_paths;
    // What the last unpack met (none before one), and the check of the
    // database it put in place, running.
    std::optional<DataArchive::Unpack> m_unpacked;
    std::shared_future<DatabaseCheck::Verdict> m_unpackedCheck;
    QString m_keptAside;
    bool m_keptInPlace = false;
    QString m_otherKeptAs;
    bool m_backupKeptInPlace = false;
    bool m_archiveMissing = false;
    QString m_damagedCopyKeptAs;
    QString m_damagedBackupKeptAs;
    bool m_backupDamaged = false;
    // The archive and backup the last exit replaced, until they are removed.
    std::array<DataArchive::StagedFile, 2> m_replaced;
};
