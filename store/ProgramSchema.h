#pragma once
// The schema of the working database as the program makes it: the tables and
// indexes of data/schema.sql, which the build carries into the program as it
// builds the shipped archive from it. A database of the program's holds
// exactly these objects, or those of an earlier version that the start brings
// up to date (one that lacks the indexes added since). Anything else is no
// file of the program's: a trigger, a view or any other object, a table or an
// index more or less, a column more, less or of another kind or constraint.
// The objects are compared by their statements with comments and layout
// dropped, so the program's own older files, whose comments differ, pass.

#include <QString>
#include <QStringList>

struct sqlite3;

namespace ProgramSchema {

// What the schema of the database open on db is found to be.
struct Comparison {
    int sqliteCode = 0;  // SQLITE_OK, or SQLite's error when the schema could not be read
    // The first object that is not the program's, missing or different, as
    // "<type> <name>"; "" when the schema is the program's or an earlier
    // version's.
    QString difference;
};
// Reads the schema only: safe on a read-only connection and on any thread.
Comparison compare(sqlite3 *db);

// The statements that bring a database of an earlier version up to date:
// each creates an index an earlier version lacked, when it is not there.
QStringList upgradeStatements();

}  // namespace ProgramSchema
