#pragma once
// The working database: unpacked from the data archive into the temporary
// folder at start, refreshed into a plain copy, compacted, opened as the one
// connection "MainConnection", and packed back into the archive at exit.

#include "store/AppPaths.h"
#include "store/DataArchive.h"
#include "store/DatabaseCheck.h"
#include "store/SavedStates.h"

#include <QSqlDatabase>
#include <QString>

#include <array>
#include <future>
#include <optional>

class WorkingDatabase {
public:
    explicit WorkingDatabase(AppPaths paths) : m_paths(std::move(paths)) {}
    const AppPaths &paths() const { return m_paths; }

    // Unpacks the archive of the data folder into the temporary folder and
    // starts the quick check of its database, which prepareForStart takes. A
    // missing archive leaves no working database, so start-up falls back to
    // a state kept beside it; one that does not unpack is a damaged archive. The
    // working database of an earlier run goes first, whatever the archive
    // holds: nothing takes it up again, and its room is the unpack's. Before
    // it, what a start or an exit cut short left under temporary names is
    // finished or removed (SavedStates::finishCutShortWrites).
    bool restoreDataArchive();

    // The working files at start, after the unpack: a sound working database
    // refreshes the database copy, flushed to the disk before it takes the
    // old one's place and its folder after (recovery relies on it as on the
    // backup); then it is compacted. One quick check of the working database
    // and a look at the backup's order is all a sound start costs. A backup
    // of the last exit that holds a later state than a sound archive (an
    // exit cut short between its two files) is taken in its place. A
    // damaged archive (one that does not unpack, or whose database fails the
    // check or holds anything but the program's schema, DatabaseCheck) is
    // put aside under a dated name, and a missing one is missing: either way
    // the newer of the sound database copy and the sound backup archive of
    // Bak/ takes its place (a backup also as the archive again). Which one
    // is newer is told by the order each exit writes into its state
    // (SavedStates); where only the file times tell (states written before
    // the order was kept), times can lie (a clock set wrong, a folder copied
    // without them), so the other sound state is kept under a dated name
    // that no start or exit writes. A damaged or foreign copy or backup is
    // never taken; it is moved under a dated name of its own before anything
    // would write over it.
    enum class StartFiles {
        Ready,
        ReadyFromNewerBackup,  // the archive is sound, but the backup of the last exit holds a later state, taken
        ReadyFromCopy,    // damaged or missing: the database copy of the last start took its place
        ReadyFromBackup,  // damaged or missing: the backup archive of the last exit took its place
        NoDatabase,       // neither an archive nor a copy nor a backup
        Damaged,          // no sound database: the archive, the copy and the backup fail or are missing
        Unreadable,       // damaged or missing, and the copy or the backup may not be read: nothing is touched
    };
    // Throws AppError when a sound archive cannot be unpacked (a full
    // temporary folder, said as such), the archive may not be read, or its
    // database cannot be opened for the check: an older state must not take
    // its place unsaid.
    StartFiles prepareForStart();
    // What the last prepareForStart found at each of the three files: what
    // lies there and, for those it checked, the verdict.
    const SavedStates::Found &found(SavedStates::Which which) const { return m_found[size_t(which)]; }
    // The last prepareForStart found no archive (what it restored took the
    // place of a missing archive, not of a damaged one).
    bool archiveWasMissing() const { return m_archiveMissing; }
    // Where the last prepareForStart put the damaged archive; "" when it did not.
    const QString &damagedArchiveKeptAs() const { return m_keptAside; }
    // A damaged archive that could not be put aside stays where it is, and
    // no exit of this run writes over it (the exit writes the backup only).
    // So does a sound archive older than the backup taken, by its time only,
    // that could not be kept aside.
    bool damagedArchiveKeptInPlace() const { return m_keptInPlace; }
    // Where the last prepareForStart kept the sound state it did not take
    // (the backup after a start from the copy, the copy after a start from
    // the backup, the archive after a start from a backup newer by its time);
    // "" when there was none or it could not be kept. A state that its order
    // shows to be older is not kept: it holds nothing the one taken lacks.
    const QString &otherStateKeptAs() const { return m_otherKeptAs; }
    // The last prepareForStart took a sound archive and found beside it a
    // copy of a later order (the archive was put back by hand): the copy is
    // kept under otherStateKeptAs(), or stayed where it was when that is "".
    bool newerCopyFound() const { return m_newerCopyFound; }
    // What told the state taken from the one kept aside, and, where that
    // was not their orders, what each of the two holds.
    SavedStates::Evidence keptBy() const { return m_keptBy; }
    const std::optional<DatabaseCheck::Held> &takenHeld() const { return m_takenHeld; }
    const std::optional<DatabaseCheck::Held> &keptHeld() const { return m_keptHeld; }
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

    // The exit after the connection was closed: the order of this exit's
    // state, above that of every state the start weighed, is written into
    // the working database; the quick check of the working database (and of
    // its schema) runs beside the pack into Bak/ and an independent copy for
    // the data folder, both flushed to the disk; only when the check and both
    // writes succeeded do they replace the old archives: the backup, its
    // folder flushed, then the archive, its folder flushed. Cut short at any
    // moment after the backup was written whole, the exit leaves its state
    // where the next start takes it (by its order): under the backup's
    // temporary name, as the backup, or in both files. A damaged database is
    // never packed, the previous archives stay.
    enum class ExitFiles {
        Saved,
        SavedInBackupOnly,  // the archive could not be replaced: the backup holds the run, and the next start takes it
        Damaged,
        Failed,
    };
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
    // Puts the backup, which holds a later state than the sound archive, in
    // place of the working database; the archive is kept aside when only
    // the file times told so.
    StartFiles takeNewerBackup(SavedStates::Evidence evidence);
    // The second member comes with the archive: a start from the database
    // copy alone takes it from the backup, else from the shipped archive, so
    // that the exit can pack again.
    void ensureSecondMember() const;
    // Renames the damaged archive to a dated name beside it; "" when it could not.
    QString putDamagedArchiveAside(const QString &stamp) const;
    // Keeps the sound state that was not taken under a dated name, with what
    // it and the state taken hold when evidence was not their orders.
    void keepOtherStateAside(SavedStates::Which other, SavedStates::Evidence evidence, const QString &stamp);
    // Writes the order of this exit's state into the working database.
    bool writeOrder(qint32 order) const;

    AppPaths m_paths;
    // What the last unpack met (none before one), and the check of the
    // database it put in place, running.
    std::optional<DataArchive::Unpack> m_unpacked;
    std::shared_future<DatabaseCheck::Verdict> m_unpackedCheck;
    QString m_keptAside;
    bool m_keptInPlace = false;
    QString m_otherKeptAs;
    bool m_newerCopyFound = false;
    bool m_backupKeptInPlace = false;
    bool m_archiveMissing = false;
    QString m_damagedCopyKeptAs;
    QString m_damagedBackupKeptAs;
    bool m_backupDamaged = false;
    std::array<SavedStates::Found, 3> m_found;
    SavedStates::Evidence m_keptBy = SavedStates::Evidence::Order;
    std::optional<DatabaseCheck::Held> m_takenHeld, m_keptHeld;
    // The highest order of the sound states the start weighed: this run's
    // exit writes one above it.
    qint32 m_highestOrder = 0;
    // The archive and backup the last exit replaced, until they are removed.
    std::array<DataArchive::StagedFile, 2> m_replaced;
};
