#pragma once
// The two members of an archive's bytes, as the archive's header lays them
// out (DataArchive::readLayout); nullopt for bytes that are no archive. The
// tests read what an archive holds with it; the program itself unpacks an
// archive from its file.

#include "store/DataArchive.h"

#include <QByteArray>

#include <optional>
#include <utility>

inline std::optional<std::pair<QByteArray, QByteArray>> archiveMembers(const QByteArray &archive)
{
    const auto layout = DataArchive::readLayout(archive.constData(), archive.size(), archive.size());
    if (!layout)
        return std::nullopt;
    return std::make_pair(archive.mid(8, layout->len1), archive.mid(8 + layout->len1, layout->len2));
}
