/*
 * Checks the two-member archive that DataArchive::packTwoFiles writes and unpackArchive reads
 * back. The archive is an 8-byte header of two little-endian 32-bit lengths, followed by the first
 * and then the second member's bytes. unpackArchive takes the destination of the second member
 * before that of the first. Each test works in a fresh temporary folder. The tests check that any
 * refused pack or unpack leaves earlier files byte for byte, that no ".part" name is left behind,
 * and that a pack killed at any moment leaves one whole archive.
 */
#include "TestEnv.h"
#include "store/DataArchive.h"
#include "ArchiveMembers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Lays out v least significant byte first: le32(70000) is 0x70 0x11 0x01 0x00. Going through
// quint32 makes a negative value its two's-complement bytes, so le32(-1) is four 0xFF bytes.
QByteArray le32(qint32 v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((quint32(v) >> (8 * i)) & 0xFF);
    return b;
}

// Byte i is seed + 7·i wrapped to a char, so pattern(3, 1) is 1, 8, 15, and members made with
// different seeds differ from their first byte.
QByteArray pattern(int n, char seed)
{
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = char(seed + i * 7);
    return b;
}

class ArchiveTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Every name a test uses lies inside its own QTemporaryDir, which is removed with the fixture.
    QString p(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }
};

TEST_F(ArchiveTest, PackThenUnpackIsByteIdentical)
{
    const QByteArray m1 = pattern(70000, 1), m2 = pattern(4286, 9);
    writeFileBytes(p("db"), m1);
    writeFileBytes(p("ico"), m2);
    ASSERT_TRUE(DataArchive::packTwoFiles(p("db"), p("ico"), p("arc")));
    const QByteArray arc = readFileBytes(p("arc"));
    // The header plus 70000 and 4286 member bytes, 74294 in all, with nothing padded between them.
    EXPECT_EQ(arc.size(), 8 + m1.size() + m2.size());
    EXPECT_EQ(arc.left(8), le32(m1.size()) + le32(m2.size()));
    // The destinations are passed second member first, so out1 must come back equal to m1 and out2
    // to m2.
    ASSERT_EQ(DataArchive::unpackArchive(p("arc"), p("out2"), p("out1")), DataArchive::Unpack::Done);
    EXPECT_EQ(readFileBytes(p("out1")), m1);
    EXPECT_EQ(readFileBytes(p("out2")), m2);
    // Nothing but the two members is left beside them.
    EXPECT_FALSE(QFile::exists(p("out1.part")));
    EXPECT_FALSE(QFile::exists(p("out2.part")));
}

TEST_F(ArchiveTest, PackingOverALongerArchiveReplacesItWhole)
{
    writeFileBytes(p("arc"), QByteArray(100000, 'x'));
    writeFileBytes(p("db"), pattern(10, 3));
    writeFileBytes(p("ico"), pattern(5, 4));
    ASSERT_TRUE(DataArchive::packTwoFiles(p("db"), p("ico"), p("arc")));
    EXPECT_EQ(readFileBytes(p("arc")).size(), 8 + 10 + 5);
}

TEST_F(ArchiveTest, TrailingBytesAfterTheMembersAreIgnored)
{
    // The header claims 3 and 2 bytes, so reading stops after "abc" and "de" and the 50 'z' bytes
    // behind them are never looked at.
    writeFileBytes(p("arc"), le32(3) + le32(2) + "abc" + "de" + QByteArray(50, 'z'));
    ASSERT_EQ(DataArchive::unpackArchive(p("arc"), p("out2"), p("out1")), DataArchive::Unpack::Done);
    EXPECT_EQ(readFileBytes(p("out1")), QByteArray("abc"));
    EXPECT_EQ(readFileBytes(p("out2")), QByteArray("de"));
}

TEST_F(ArchiveTest, BadArchivesAreRefusedAndChangeNothing)
{
    struct Case {
        const char *name;
        QByteArray bytes;
    };
    // Each case is wrong in one way only: too short for its header or a member, a length below
    // zero, lengths far past the bytes present, or a member of zero bytes, which is refused as
    // well.
    const Case cases[] = {
        {"empty file", QByteArray()},
        {"header cut", QByteArray("\x05\x00\x00", 3)},
        {"member 1 cut", le32(10) + le32(2) + "abc"},
        {"member 2 cut", le32(3) + le32(5) + "abc" + "d"},
        {"negative length 1", le32(-1) + le32(2) + "abcdef"},
        {"negative length 2", le32(3) + le32(-7) + "abcdef"},
        {"oversized length", le32(0x7FFFFFFF) + le32(0x7FFFFFFF) + "abcdef"},
        {"empty member 1", le32(0) + le32(2) + "ab"},
        {"empty member 2", le32(2) + le32(0) + "ab"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeFileBytes(p("arc"), c.bytes);
        // Earlier outputs are written before each case, to show that a refused unpack neither
        // replaces nor removes them.
        writeFileBytes(p("out1"), "previous working database");
        writeFileBytes(p("out2"), "previous icon");
        EXPECT_NE(DataArchive::unpackArchive(p("arc"), p("out2"), p("out1")), DataArchive::Unpack::Done);
        EXPECT_EQ(readFileBytes(p("out1")), QByteArray("previous working database"));
        EXPECT_EQ(readFileBytes(p("out2")), QByteArray("previous icon"));
        EXPECT_FALSE(QFile::exists(p("out1.part")));
        // The test helper's own parser must refuse the same bytes, so it and unpackArchive agree
        // on what a sound archive is.
        EXPECT_FALSE(archiveMembers(c.bytes).has_value());
    }
}

TEST_F(ArchiveTest, MissingArchiveCreatesNothing)
{
    EXPECT_NE(DataArchive::unpackArchive(p("none"), p("out2"), p("out1")), DataArchive::Unpack::Done);
    EXPECT_FALSE(QFile::exists(p("out1")));
    EXPECT_FALSE(QFile::exists(p("out2")));
}

// A sound archive the program may not read is no damaged archive: nothing
// would tell an older state from it. Root reads every file, so the unpack
// runs in a child process as the user nobody there.
TEST_F(ArchiveTest, AnArchiveThatMayNotBeReadIsNotTakenForABrokenOne)
{
    writeFileBytes(p("db"), pattern(100, 1));
    writeFileBytes(p("icon"), pattern(10, 2));
    ASSERT_TRUE(DataArchive::packTwoFiles(p("db"), p("icon"), p("arc")));
    // Only the owner's write bit stays set, so the owner can no longer read the sound archive.
    QFile::setPermissions(p("arc"), QFile::WriteOwner);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group must be dropped before the user, since after setuid to 65534 the process can
        // no longer call setgid; a failed switch exits with 100, and the status check below then
        // fails.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(100);
        ::_exit(int(DataArchive::unpackArchive(p("arc"), p("out2"), p("out1"))));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), int(DataArchive::Unpack::Unreadable));
    EXPECT_FALSE(QFile::exists(p("out1")));
}

TEST_F(ArchiveTest, FailedPackLeavesThePreviousArchive)
{
    writeFileBytes(p("arc"), "previous archive");
    writeFileBytes(p("db"), pattern(100, 1));
    writeFileBytes(p("empty"), QByteArray());
    // A missing member, an empty member, a folder in place of a member.
    EXPECT_FALSE(DataArchive::packTwoFiles(p("db"), p("missing"), p("arc")));
    EXPECT_FALSE(DataArchive::packTwoFiles(p("db"), p("empty"), p("arc")));
    // The folder itself stands in the second member's place.
    EXPECT_FALSE(DataArchive::packTwoFiles(p("db"), dir.path(), p("arc")));
    EXPECT_EQ(readFileBytes(p("arc")), QByteArray("previous archive"));
}

TEST_F(ArchiveTest, ReplaceFileAtomically)
{
    writeFileBytes(p("src"), "new");
    writeFileBytes(p("dst"), "old and longer");
    ASSERT_TRUE(DataArchive::replaceFileAtomically(p("src"), p("dst")));
    EXPECT_EQ(readFileBytes(p("dst")), QByteArray("new"));
    // With no source, the call fails and dst keeps the contents it had.
    EXPECT_FALSE(DataArchive::replaceFileAtomically(p("missing"), p("dst")));
    EXPECT_EQ(readFileBytes(p("dst")), QByteArray("new"));
}

// A packing process killed at any moment leaves either the old archive or the
// complete new one, never a mixture.
TEST_F(ArchiveTest, PackKilledMidwayLeavesAWholeArchive)
{
    // A helper program built beside the test binary; it is called with the database, icon and
    // archive paths, in that order.
    const QString packer = QCoreApplication::applicationDirPath() + QStringLiteral("/archive_packer");
    ASSERT_TRUE(QFile::exists(packer));
    const QByteArray oldArchive = le32(3) + le32(2) + "old" + "ar";
    // 64 MiB of zeros with a marker byte at the start of every 4096-byte page (the page number's
    // low byte), so a mixture of old and new pages cannot pass as either archive.
    QByteArray big(64 * 1024 * 1024, '\0');
    for (int i = 0; i < big.size(); i += 4096)
        big[i] = char(i >> 12);
    writeFileBytes(p("db"), big);
    writeFileBytes(p("ico"), pattern(4286, 2));
    const QByteArray newArchive = le32(big.size()) + le32(4286) + big + pattern(4286, 2);
    // Killing after 0, 5, 20 and 60 ms lands the kill at different points, from before the packer
    // writes anything to the middle of the copy.
    for (int delayMs : {0, 5, 20, 60}) {
        SCOPED_TRACE(delayMs);
        writeFileBytes(p("arc"), oldArchive);
        QProcess proc;
        proc.start(packer, {p("db"), p("ico"), p("arc")});
        ASSERT_TRUE(proc.waitForStarted());
        QThread::msleep(delayMs);
        proc.kill();
        proc.waitForFinished();
        const QByteArray now = readFileBytes(p("arc"));
        // Only an exact match of one archive or the other passes; the size is printed to show what
        // was left instead.
        EXPECT_TRUE(now == oldArchive || now == newArchive) << "archive of " << now.size() << " bytes";
    }
}

}  // namespace
