#pragma once
// The saved states of a data folder a start chooses between: the archive
// pravik.dat, the database copy pravik_copy.db of the last start and the
// backup Bak/pravik.dat of the last exit. Which of two sound states is newer
// is told by the order each exit writes into its state
// (DatabaseCheck::savedOrder); file times are the only witness of states
// written before that order was kept, and a time in the future is no witness
// at all.

#include "store/AppPaths.h"
#include "store/DatabaseCheck.h"

#include <QString>

#include <optional>

namespace SavedStates {

enum class Which { Archive, Copy, Backup };

// What the start found at one of the files.
struct Found {
    QString path;
    DatabaseCheck::Look look = DatabaseCheck::Look::Missing;
    // The check's verdict; Missing until the file was checked.
    DatabaseCheck::Verdict verdict = DatabaseCheck::Verdict::Missing;
    bool checked = false;
    // The order of the exit that wrote it; 0: none.
    qint32 order = 0;
    // When the file was last written, in nanoseconds; nullopt when it is not there.
    std::optional<qint64> modifiedAt;

    bool sound() const { return checked && verdict == DatabaseCheck::Verdict::Sound; }
};

// Looks at a file (an archive, or a plain database) without checking it.
Found lookAtArchive(const QString &path);
Found lookAtDatabase(const QString &path);

// What told which of two states is newer.
enum class Evidence {
    Order,       // the orders their exits wrote; equal ones are the same exit's state
    Time,        // the file times alone, both in the past: times can lie
    EqualTimes,  // neither order nor time tells them apart: the rule decides
    FutureTime,  // a time in the future tells nothing: the rule decides
};
struct Newer {
    bool second = false;
    Evidence evidence = Evidence::Order;
};
// Which of two states is newer, by their orders, else by their times; where
// nothing tells, the first (the rule of the caller). A state with an order
// is newer than one without: no exit since the order was kept writes none.
Newer newer(const Found &first, const Found &second);

// True when both paths hold regular files with the same bytes: two states
// that are one.
bool sameBytes(const QString &a, const QString &b);

// The time in the dated names states are kept under: yyyyMMdd-HHmmss.
QString dateStamp();

// Keeps a sound state the start did not take under the first free name of
// kind + stamp (a dated name no start or exit writes, as
// "pravik.dat.backup-" and the time): a copy with the state's own file
// time, or the file itself when there is no room for a copy. The same state
// kept earlier under a name of that kind (a start cut short before its exit)
// is named again rather than kept twice. "" when it could not be kept.
QString keepAside(const QString &path, const QString &kind, const QString &stamp);
// Moves a damaged or foreign state aside under the first free name of base,
// closed to others as the data folder's files are; "" when it could not.
QString moveAside(const QString &path, const QString &base);

// Before the start looks at the states: an exit cut short (a crash, a kill,
// a power cut) may have left its new archives whole under their temporary
// names. One that holds a later sound state than the file it was to replace
// takes its place now, as the exit would have put it; every other file a
// start or an exit left under a temporary name beside the states goes.
void finishCutShortWrites(const AppPaths &paths);

}  // namespace SavedStates
