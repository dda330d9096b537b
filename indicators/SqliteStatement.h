#pragma once
// The prepared statement straight on SQLite lives with the database helpers
// of store/; this name stays for the code that includes it from here.
#include "store/SqliteStatement.h"
