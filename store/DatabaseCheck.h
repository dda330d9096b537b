#pragma once
// SQLite's PRAGMA quick_check of a database file, on a connection straight on
// SQLite, so that it can run on a thread of its own beside other work: of a
// plain file, or of the database inside a data archive, read where it lies
// (the start checks it while it is being unpacked).

#include <QString>

namespace DatabaseCheck {

// True when the file is a database that passes PRAGMA quick_check.
bool fileIsSound(const QString &path);

// The same for member 1 of the data archive at path, read in place; false for
// an archive that is no archive.
bool archiveDatabaseIsSound(const QString &archive);

}  // namespace DatabaseCheck
