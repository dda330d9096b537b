// The ini reader and writer, number reading, safe file replacement and the
// tool's paths.
#include "FileReplace.h"
#include "IniFile.h"
#include "RepairTestSupport.h"
#include "SystemFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <climits>
#include <functional>

#include <unistd.h>

using namespace tollisk;
using namespace tollisk::test;

namespace {

// One row of the number table: the text given to IniFile::toNumber and the int it must give back.
struct NumberCase {
    const char *text;
    int expected;
};

// Lets gtest name a failing row by its text, with line breaks and tabs shown as escapes, so rows
// such as "1\n2" and "1\r2" stay readable on one line of output.
void PrintTo(const NumberCase &c, std::ostream *os)
{
    *os << '"';
    for (const char *p = c.text; *p; ++p) {
        switch (*p) {
        case '\n': *os << "\\n"; break;
        case '\r': *os << "\\r"; break;
        case '\t': *os << "\\t"; break;
        default: *os << *p;
        }
    }
    *os << '"';
}

class IniNumber : public ::testing::TestWithParam<NumberCase> {};

// The row's text goes through QString::fromUtf8 first, so the full-width digit row reaches
// toNumber as one non-ASCII character, and that reads as 0.
TEST_P(IniNumber, ReadsLikeValWithZeroInFront)
{
    EXPECT_EQ(IniFile::toNumber(QString::fromUtf8(GetParam().text)), GetParam().expected)
        << "text: \"" << GetParam().text << '"';
}

// The rows fix the reading. A leading sign, "0x", "&H" or "." gives 0. Halves go to the even
// number: 1.5 and 2.5 give 2, 3.5 gives 4, while 2.51 gives 3. Spaces, tabs and LF are skipped
// even between digits, so "1 2" gives 12, but CR ends the number. e, E and d start an exponent.
// Anything past INT_MAX, 2147483646.6 and 1e999 included, is held at INT_MAX.
INSTANTIATE_TEST_SUITE_P(Table, IniNumber, ::testing::Values(
    NumberCase{"3", 3}, NumberCase{"", 0}, NumberCase{"2x", 2}, NumberCase{"-1", 0}, NumberCase{"-2", 0},
    NumberCase{"+5", 0}, NumberCase{"1.5", 2}, NumberCase{"2.5", 2}, NumberCase{"3.5", 4},
    NumberCase{"0.5", 0}, NumberCase{"2.51", 3}, NumberCase{".5", 0}, NumberCase{"1.2.3", 1},
    NumberCase{" 3", 3}, NumberCase{"3 ", 3}, NumberCase{"\t4", 4}, NumberCase{"1 2", 12},
    NumberCase{"1\n2", 12}, NumberCase{"1\r2", 1}, NumberCase{"abc", 0}, NumberCase{"0x10", 0},
    NumberCase{"&H10", 0}, NumberCase{"1e3", 1000}, NumberCase{"1E+2", 100}, NumberCase{"1d2", 100},
    NumberCase{"25e-1", 2}, NumberCase{"1e", 1}, NumberCase{"1e-999", 0}, NumberCase{"0e999", 0},
    NumberCase{"2147483647", INT_MAX}, NumberCase{"2147483646.6", INT_MAX},
    NumberCase{"2147483648", INT_MAX}, NumberCase{"99999999999999999999999", INT_MAX},
    NumberCase{"1e999", INT_MAX}, NumberCase{"３", 0}));

// One lookup: the file's bytes (or nullptr for no file at all), the section and key asked for, and
// the text expected back.
struct ReadCase {
    const char *label;
    const char *content;  // nullptr: no file
    const char *section;
    const char *key;
    const char *expected;
};
TOLLISK_PRINT_BY_LABEL(ReadCase)

class IniRead : public ::testing::TestWithParam<ReadCase> {};

// TempIni writes the bytes to a file of its own, or writes no file for nullptr. Every miss must
// come back as the empty string.
TEST_P(IniRead, FindsValuesLikeTheProfileFunctions)
{
    const ReadCase &c = GetParam();
    TempIni t(c.content ? QByteArray(c.content) : QByteArray());
    EXPECT_EQ(t.ini().readIniString(QString::fromUtf8(c.section), QString::fromUtf8(c.key)),
              QString::fromUtf8(c.expected)) << c.label;
}

// The rows show the rules. Section and key names match without regard to case or surrounding
// blanks, and quotes around a value are dropped. Only the first matching section is searched, and
// only its first matching key counts. A line starting with ; is skipped. The value runs from the
// first = to the line end. A UTF-8 byte order mark is skipped, and a last line without a line end
// still counts.
INSTANTIATE_TEST_SUITE_P(Table, IniRead, ::testing::Values(
    ReadCase{"plain", "[OCXreg]\r\nSetup=1\r\n", "OCXreg", "Setup", "1"},
    ReadCase{"no file", nullptr, "OCXreg", "Setup", ""},
    ReadCase{"names ignore case", "[ocxREG]\nsetup=2\n", "OCXreg", "SETUP", "2"},
    ReadCase{"blanks around", "  [ OCXreg ]  \n  Setup  =  3  \n", "OCXreg", "Setup", "3"},
    ReadCase{"quotes removed", "[OCXreg]\nSetup=\"3\"\n", "OCXreg", "Setup", "3"},
    ReadCase{"first key wins", "[OCXreg]\nA=1\nA=2\n", "OCXreg", "A", "1"},
    ReadCase{"first section wins", "[OCXreg]\nA=1\n[OCXREG]\nA=2\nB=3\n", "OCXreg", "A", "1"},
    ReadCase{"later duplicate section unseen", "[OCXreg]\nA=1\n[OCXREG]\nB=3\n", "OCXreg", "B", ""},
    ReadCase{"key of another section", "[Other]\nSetup=1\n[OCXreg]\n", "OCXreg", "Setup", ""},
    ReadCase{"key before any section", "Setup=1\n[OCXreg]\n", "OCXreg", "Setup", ""},
    ReadCase{"comment line", "[OCXreg]\n;Setup=1\n", "OCXreg", "Setup", ""},
    ReadCase{"empty value", "[OCXreg]\nSetup=\n", "OCXreg", "Setup", ""},
    ReadCase{"value holds =", "[OCXreg]\nA=b=c\n", "OCXreg", "A", "b=c"},
    ReadCase{"byte order mark", "\xEF\xBB\xBF[OCXreg]\r\nSetup=4\r\n", "OCXreg", "Setup", "4"},
    ReadCase{"no final line end", "[OCXreg]\r\nSetup=5", "OCXreg", "Setup", "5"},
    ReadCase{"dotted key", "[OCXreg]\nmsbind.dll=3\n", "OCXreg", "MSBIND.DLL", "3"}));

// A 2000-character value comes back as its first 1024 characters, not as a failure or an empty
// string.
TEST(IniRead, CutsLongValuesTo1024Characters)
{
    TempIni t("[OCXreg]\r\nA=" + QByteArray(2000, '7') + "\r\n");
    EXPECT_EQ(t.value("A"), QString(1024, '7'));
}

// One writeIniValue call: section, key and value.
struct Write {
    const char *section;
    const char *key;
    const char *value;
};

// The bytes before the writes (nullptr for no file), the writes in order, and the exact bytes the
// file must hold afterwards.
struct WriteCase {
    const char *label;
    const char *before;  // nullptr: no file
    std::vector<Write> writes;
    const char *after;
};
TOLLISK_PRINT_BY_LABEL(WriteCase)

class IniWrite : public ::testing::TestWithParam<WriteCase> {};

// Every write must return true; then the whole file is compared byte for byte.
TEST_P(IniWrite, KeepsOtherLinesAndWritesCrLf)
{
    const WriteCase &c = GetParam();
    TempIni t(c.before ? QByteArray(c.before) : QByteArray());
    for (const Write &w : c.writes)
        ASSERT_TRUE(t.ini().writeIniValue(w.section, w.key, w.value)) << c.label;
    EXPECT_EQ(t.content(), QByteArray(c.after)) << c.label;
    // QDir::Hidden makes dot files count, so a hidden temporary left by the replacement fails the
    // check. The ini's folder must hold nothing else.
    const QStringList left = QDir(QFileInfo(t.path()).absolutePath()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(left, QStringList{"Dunmarsk.ini"}) << "no temporary file stays behind";
}

// The rows show the rules. Every line is rewritten with CRLF. A replaced key keeps its spelling
// but loses its blanks. A new key goes after the last key of its section, before any blank line. A
// new section goes at the end after a blank line. Only the first of two same-named sections
// changes. Bytes that are not UTF-8 are kept as they were.
INSTANTIATE_TEST_SUITE_P(Table, IniWrite, ::testing::Values(
    WriteCase{"new file", nullptr, {{"OCXreg", "Setup", "1"}}, "[OCXreg]\r\nSetup=1\r\n"},
    WriteCase{"new keys at the end, in order", nullptr,
              {{"OCXreg", "MSBIND.DLL", "1"}, {"OCXreg", "todg7.ocx", "1"}, {"OCXreg", "MSBIND.DLL", "3"},
               {"OCXreg", "Setup", "1"}},
              "[OCXreg]\r\nMSBIND.DLL=3\r\ntodg7.ocx=1\r\nSetup=1\r\n"},
    WriteCase{"replace keeps the key's spelling and the other lines",
              "; note\n[ocxreg]\n  setup = 1\nX=y\n", {{"OCXreg", "Setup", "2"}},
              "; note\r\n[ocxreg]\r\nsetup=2\r\nX=y\r\n"},
    WriteCase{"new key before the blank line and the next section",
              "[OCXreg]\r\nA=1\r\n\r\n[Other]\r\nB=2\r\n", {{"OCXreg", "C", "3"}},
              "[OCXreg]\r\nA=1\r\nC=3\r\n\r\n[Other]\r\nB=2\r\n"},
    WriteCase{"new section after the others", "[Other]\r\nB=2", {{"OCXreg", "Setup", "1"}},
              "[Other]\r\nB=2\r\n\r\n[OCXreg]\r\nSetup=1\r\n"},
    WriteCase{"first of two sections", "[OCXreg]\nA=1\n[OCXreg]\nA=2\n", {{"OCXreg", "A", "9"}},
              "[OCXreg]\r\nA=9\r\n[OCXreg]\r\nA=2\r\n"},
    WriteCase{"byte order mark and foreign bytes kept", "\xEF\xBB\xBF; \xC5\xE4\xD6\xC3\n[OCXreg]\n",
              {{"OCXreg", "Setup", "1"}}, "\xEF\xBB\xBF; \xC5\xE4\xD6\xC3\r\n[OCXreg]\r\nSetup=1\r\n"}));

// A value holding a line break, or a key holding =, would add or split lines, so both writes
// return false and the file keeps its bytes.
TEST(IniWrite, RefusesTextThatWouldBreakALine)
{
    TempIni t("[OCXreg]\r\nSetup=1\r\n");
    EXPECT_FALSE(t.ini().writeIniValue("OCXreg", "Setup", "2\r\nFromMain=1"));
    EXPECT_FALSE(t.ini().writeIniValue("OCXreg", "A=B", "1"));
    EXPECT_EQ(t.content(), QByteArray("[OCXreg]\r\nSetup=1\r\n"));
}

// A write that fails says why, with the reason the look at the file or the
// write found: what lies in the ini's place, or why no file could be made.
TEST(IniWrite, AFailedWriteSaysWhy)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/Dunmarsk.ini";
    // The file is 20 bytes of lines, then kMaxFileBytes filler bytes, then a final CRLF. With
    // kMaxFileBytes at 1,048,576, as the expected reason states, that makes 1,048,598 bytes, and
    // the reason text must give that size.
    const QByteArray large = "[OCXreg]\r\nSetup=2\r\n;" + QByteArray(IniFile::kMaxFileBytes, 'x') + "\r\n";
    // Each case plants something at the ini's path, then expects the write to fail with that
    // case's reason.
    const struct {
        const char *what;
        std::function<void()> plant;
        QString reason;
    } cases[] = {
        {"a folder in its place", [&] { ASSERT_TRUE(QDir().mkdir(path)); }, "这是一个文件夹，不是文件"},
        {"a file past the size of any ini", [&] { writeFile(path, large); },
         QStringLiteral("文件太大（1,048,598 字节），超过了程序能处理的大小（1,048,576 字节）")},
        {"a link in its place", [&] { ASSERT_TRUE(QFile::link(dir.path() + "/elsewhere.ini", path)); }, "这是一个链接"},
    };
    // SCOPED_TRACE names the case in any failure inside the loop.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.plant();
        IniFile blocked(path);
        EXPECT_FALSE(blocked.writeIniValue("OCXreg", "Setup", "1"));
        // The error text joins a fixed lead, the path, a CRLF and the case's reason, and ends in a
        // full stop.
        EXPECT_EQ(blocked.writeErrorText(), "无法写入配置文件：" + path + "\r\n原因：" + c.reason + "。");
        // Reading the same path gives an empty string, not a value from the oversized file or the
        // link's target.
        EXPECT_EQ(blocked.readIniString("OCXreg", "Setup"), QString());
        // rmdir clears the folder case and QFile::remove clears the file and the link, so the path
        // is empty for the next case.
        ASSERT_TRUE(QDir().rmdir(path) || QFile::remove(path));
    }

    // A path inside a folder that does not exist fails with the not-found reason.
    IniFile missingFolder(QStringLiteral("/nonexistent-tollisk-folder/Dunmarsk.ini"));
    EXPECT_FALSE(missingFolder.writeIniValue("OCXreg", "Setup", "1"));
    EXPECT_EQ(missingFolder.writeErrorText(),
              "无法写入配置文件：/nonexistent-tollisk-folder/Dunmarsk.ini\r\n原因：文件或文件夹不存在。");
}

// An ini that is a link is no file of the user's: what it points to is
// neither read nor written, and a file past the size of any ini is not read.
TEST(IniRead, ALinkIsNeitherReadNorWrittenThrough)
{
    QTemporaryDir dir;
    const QString outside = dir.path() + "/outside.ini";
    const QString path = dir.path() + "/Dunmarsk.ini";
    writeFile(outside, "[OCXreg]\r\nSetup=2\r\n");
    // The ini path becomes a link to a file that holds a real value.
    ASSERT_TRUE(QFile::link(outside, path));
    IniFile ini(path);
    // The link's target holds Setup=2, yet the read gives nothing and the write fails. The
    // target's bytes and the link itself stay as they were.
    EXPECT_EQ(ini.readIniString("OCXreg", "Setup"), QString());
    EXPECT_FALSE(ini.writeIniValue("OCXreg", "Setup", "1"));
    EXPECT_EQ(readFile(outside), QByteArray("[OCXreg]\r\nSetup=2\r\n"));
    EXPECT_TRUE(QFileInfo(path).isSymLink());

    QFile::remove(path);
    // 20 bytes of lines plus 1 << 20 filler bytes plus CRLF is past the 1,048,576-byte limit, so
    // even the value on the second line is not read.
    writeFile(path, "[OCXreg]\r\nSetup=2\r\n;" + QByteArray(1 << 20, 'x') + "\r\n");
    EXPECT_EQ(ini.readIniString("OCXreg", "Setup"), QString());
}

TEST(FileReplace, ReplacesALinkInsteadOfWritingThroughIt)
{
    QTemporaryDir dir;
    const QString outside = dir.path() + "/outside.txt";
    const QString link = dir.path() + "/target";
    writeFile(outside, "keep me");
    ASSERT_TRUE(QFile::link(outside, link));

    // Unlike ini writes, FileReplace::writeFile succeeds on a link. The link itself is replaced by
    // a plain file holding the new bytes, and the file it pointed to keeps its own bytes.
    ASSERT_TRUE(FileReplace::writeFile(link, "new"));
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readFile(link), QByteArray("new"));
    EXPECT_EQ(readFile(outside), QByteArray("keep me"));
}

TEST(FileReplace, AFailedCopyLeavesNothingUnderTheName)
{
    QTemporaryDir dir;
    QString why;
    // A missing source fails and must fill why with some text.
    EXPECT_FALSE(FileReplace::copyFile(dir.path() + "/no-such-source", dir.path() + "/target", &why));
    EXPECT_FALSE(why.isEmpty());

    writeFile(dir.path() + "/source", "data");
    ASSERT_TRUE(QDir().mkdir(dir.path() + "/target"));  // cannot be replaced by a file
    // A folder at the target makes the copy fail. The folder stays, and no temporary copy is left
    // beside the source.
    EXPECT_FALSE(FileReplace::copyFile(dir.path() + "/source", dir.path() + "/target", &why));
    EXPECT_TRUE(QFileInfo(dir.path() + "/target").isDir());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"source"});
}

TEST(ToolPaths, TheIniFileLivesInTheDataFolder)
{
    // ToolPaths is built from the tool folder and the system folder. Setting dataDir afterwards
    // moves the ini, while the main program still comes from the tool folder.
    ToolPaths paths{QStringLiteral("/opt/pravik"), QStringLiteral("/s")};
    paths.dataDir = QStringLiteral("/home/u/.local/share/pravik");
    EXPECT_EQ(paths.iniPath(), QStringLiteral("/home/u/.local/share/pravik/Dunmarsk.ini"));
    EXPECT_EQ(paths.mainProgram(), QStringLiteral("/opt/pravik/pravik"));

    QTemporaryDir root;
    // The variable's old value is kept so it can be put back at the end.
    const QByteArray before = qgetenv("PRAVIK_DATA_DIR");
    qputenv("PRAVIK_DATA_DIR", QFile::encodeName(root.path() + "/portable/data"));
    QString error;
    EXPECT_EQ(getDataDir(&error), root.path() + "/portable/data");
    // 0x77 covers the group and other bits of Qt's permission flags, so none of them may be set on
    // the folder that was made.
    EXPECT_EQ(QFileInfo(root.path() + "/portable/data").permissions().toInt() & 0x77, 0) << "the folder is the user's alone";
    writeFile(root.path() + "/file", "x");
    // A data folder path that is a plain file gives an empty string, plus an error naming the path
    // and the not-a-folder reason.
    qputenv("PRAVIK_DATA_DIR", QFile::encodeName(root.path() + "/file"));
    EXPECT_EQ(getDataDir(&error), QString());
    EXPECT_EQ(error, "无法建立数据文件夹：" + root.path() + "/file\r\n原因：路径中有一项不是文件夹。");
    // Restores the variable so later tests see the value from before.
    qputenv("PRAVIK_DATA_DIR", before);
}

TEST(ToolPaths, JoinWithoutDoubledSeparator)
{
    // With the tool folder at the root, joins give /Dunmarsk.ini, not //Dunmarsk.ini. Component
    // sources sit in the tool folder's Vornocx folder; targets sit straight in the system folder.
    const ToolPaths root{QStringLiteral("/"), QStringLiteral("/home/u/.local/lib/pravik-system")};
    EXPECT_EQ(root.iniPath(), QStringLiteral("/Dunmarsk.ini"));
    EXPECT_EQ(root.mainProgram(), QStringLiteral("/pravik"));
    EXPECT_EQ(root.sourcePath("MSBIND.DLL"), QStringLiteral("/Vornocx/MSBIND.DLL"));
    EXPECT_EQ(root.targetPath("MSBIND.DLL"), QStringLiteral("/home/u/.local/lib/pravik-system/MSBIND.DLL"));

    const ToolPaths folder{QStringLiteral("/opt/pravik"), QStringLiteral("/s")};
    EXPECT_EQ(folder.iniPath(), QStringLiteral("/opt/pravik/Dunmarsk.ini"));
    EXPECT_EQ(folder.mainProgram(), QStringLiteral("/opt/pravik/pravik"));
    EXPECT_EQ(folder.sourcePath("todg7.ocx"), QStringLiteral("/opt/pravik/Vornocx/todg7.ocx"));
}

TEST(SystemFolder, IsMadeUnderTheHomeFolder)
{
    QTemporaryDir home;
    QString error;
    // A home path with a trailing slash still yields a single separator. The folder is made on
    // disk and no error is set.
    const QString dir = getSystemDir(home.path() + "/", &error);
    EXPECT_EQ(dir, home.path() + "/.local/lib/pravik-system");
    EXPECT_TRUE(QFileInfo(dir).isDir());
    EXPECT_TRUE(error.isEmpty());
}

TEST(SystemFolder, APortableInstallKeepsItInItsDataFolder)
{
    QTemporaryDir root;
    const QByteArray dataBefore = qgetenv("PRAVIK_DATA_DIR"), homeBefore = qgetenv("HOME");
    qputenv("PRAVIK_DATA_DIR", QFile::encodeName(root.path() + "/portable/data"));
    // HOME points at a folder that does not exist yet, so the exists check below shows the
    // portable case never touched it.
    qputenv("HOME", QFile::encodeName(root.path() + "/home"));
    QString error;
    EXPECT_EQ(getSystemDir(&error), root.path() + "/portable/data/pravik-system");
    EXPECT_TRUE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(root.path() + "/home"));

    // Without it, the home folder's, as ever.
    qunsetenv("PRAVIK_DATA_DIR");
    // With the variable unset, HOME decides, and the folder is made under it.
    EXPECT_EQ(getSystemDir(&error), root.path() + "/home/.local/lib/pravik-system");
    qputenv("PRAVIK_DATA_DIR", dataBefore);
    qputenv("HOME", homeBefore);
}

TEST(SystemFolder, AnUnusableHomeIsAnErrorNotAGuess)
{
    QString error;
    // An empty home gives an empty result and the no-home error.
    EXPECT_EQ(getSystemDir(QString(), &error), QString());
    EXPECT_EQ(error, QStringLiteral("无法确定系统文件夹：没有设置用户主目录。"));

    error.clear();
    // A relative home is refused too, with some error text.
    EXPECT_EQ(getSystemDir(QStringLiteral("relative/home"), &error), QString());
    EXPECT_FALSE(error.isEmpty());

    QTemporaryDir home;
    // A file named .local blocks the path. The error gives the not-a-folder reason and the full
    // path that was wanted.
    writeFile(home.path() + "/.local", "a file where a folder should be");
    error.clear();
    EXPECT_EQ(getSystemDir(home.path(), &error), QString());
    EXPECT_EQ(error, QStringLiteral("无法建立系统文件夹：") + home.path() +
                         "/.local/lib/pravik-system\r\n原因：路径中有一项不是文件夹。");

    // A home closed to writing: root writes anywhere.
    if (::geteuid() != 0) {
        QTemporaryDir closed;
        // The owner may read and enter but not write, so making .local fails with the permission
        // reason. The euid check skips this for root, whose writes ignore these bits.
        ASSERT_TRUE(QFile::setPermissions(closed.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        error.clear();
        EXPECT_EQ(getSystemDir(closed.path(), &error), QString());
        EXPECT_EQ(error, QStringLiteral("无法建立系统文件夹：") + closed.path() + "/.local/lib/pravik-system\r\n原因：没有权限。");
        // Write permission is given back so QTemporaryDir can delete the folder.
        QFile::setPermissions(closed.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

} // namespace
