#pragma once
// The rows the long writes on a connection of their own have changed so far,
// as they tell them (watched from the first call on).

#include "store/LongWrite.h"

inline qint64 longWritten()
{
    static qint64 rows = 0;
    static const bool watching = [] {
        LongWrite::setWorkWatch([](qint64 changed) { rows += changed; });
        return true;
    }();
    (void)watching;
    return rows;
}
