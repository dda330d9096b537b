// The passes over real folders, with real copies and real library loading:
// fixture libraries under the components' names in a temporary component
// folder, copied into a temporary system folder and called there.
#include "ComponentCheck.h"
#include "ComponentFiles.h"
#include "Registrar.h"
#include "RepairError.h"
#include "RepairTestSupport.h"
#include "SystemFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

using namespace tollisk;
using namespace tollisk::test;

namespace {

// How a component's source is planted: the recording fixture library, the fixture without the
// entry point, a text file under the library's name, or nothing.
enum class Source { Recording, NoEntry, Text, None };

// A tool folder with its component folder, and a system folder, inside one temporary root. The
// ini, the component files, the registrar and the check are all wired to them.
class Folders {
public:
    // Members are built in their declared order. m_root comes before m_paths, which takes its
    // path. m_ini, m_files and m_registrar come before m_check, which is given all three.
    Folders()
        : m_paths{m_root.path() + "/tool", m_root.path() + "/system"},
          m_ini(m_paths.iniPath()), m_files(m_paths), m_check(m_ini, m_files, m_registrar)
    {
        QDir().mkpath(m_paths.toolDir + "/Vornocx");
        QDir().mkpath(m_paths.systemDir);
        // Components flagged as registered get the recording library; the rest get a text file.
        for (const Component &c : kComponents)
            setSource(c.fileName, c.registered ? Source::Recording : Source::Text);
    }

    void setSource(const QString &name, Source kind)
    {
        const QString path = m_paths.sourcePath(name);
        // Removing first lets a later call change a source, since QFile::copy does not overwrite
        // an existing file.
        QFile::remove(path);
        switch (kind) {
        case Source::Recording:
            ASSERT_TRUE(QFile::copy(TOLLISK_FIXTURE_RECORDING, path));
            break;
        case Source::NoEntry:
            ASSERT_TRUE(QFile::copy(TOLLISK_FIXTURE_NOENTRY, path));
            break;
        case Source::Text:
            writeFile(path, "not a library\n");
            break;
        case Source::None:
            break;
        }
    }

    // The result the recording library returns from the system folder.
    void setResult(const QString &name, int result)
    {
        writeFile(m_paths.targetPath(name) + ".result", QByteArray::number(result));
    }

    // The paths the library at name was called from, one per call.
    QStringList callsOf(const QString &name) const
    {
        // Each call adds one line to name.calls beside the target. SkipEmptyParts drops the empty
        // piece after the last line end.
        return QString::fromUtf8(readFile(m_paths.targetPath(name) + ".calls")).split('\n', Qt::SkipEmptyParts);
    }

    QStringList systemFiles() const
    {
        QStringList out;
        // Hidden and system entries are listed too, so leftover temporary copies count. The
        // recording library's .calls and .result side files do not count.
        for (const QString &f : QDir(m_paths.systemDir).entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (!f.endsWith(".calls") && !f.endsWith(".result"))
                out << f;
        return out;
    }

    // Both helpers read and write the OCXreg section of the temporary ini.
    QString key(const QString &name) const { return m_ini.readIniString("OCXreg", name); }
    void setKey(const QString &name, const QString &value) { ASSERT_TRUE(m_ini.writeIniValue("OCXreg", name, value)); }

    const ToolPaths &paths() const { return m_paths; }
    ComponentCheck &check() { return m_check; }

private:
    QTemporaryDir m_root;
    ToolPaths m_paths;
    IniFile m_ini;
    FolderComponentFiles m_files;
    LibraryRegistrar m_registrar;
    ComponentCheck m_check;
};

QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

// Sources not named keep the constructor's default. Results set registration return codes. Keys
// list the value each of the eight components' keys must end at.
struct SetupCase {
    const char *label;
    QMap<QString, Source> sources;  // changes to the default sources
    QMap<QString, int> results;
    QMap<QString, QString> keys;    // all eight expected states
};
TOLLISK_PRINT_BY_LABEL(SetupCase)

class RealFirstRunSetup : public ::testing::TestWithParam<SetupCase> {};

TEST_P(RealFirstRunSetup, CopiesAndCallsTheLibrariesInTheSystemFolder)
{
    const SetupCase &c = GetParam();
    Folders f;
    for (auto it = c.sources.begin(); it != c.sources.end(); ++it)
        f.setSource(it.key(), it.value());
    for (auto it = c.results.begin(); it != c.results.end(); ++it)
        f.setResult(it.key(), it.value());

    // firstRunSetup must return true even when components fail.
    ASSERT_TRUE(f.check().firstRunSetup());

    QStringList expectedFiles;
    for (const QString &name : allComponentNames()) {
        EXPECT_EQ(f.key(name), c.keys.value(name)) << c.label << ": " << name.toStdString();
        // Every component with a source must be in the system folder afterwards, the failed ones
        // included.
        if (c.sources.value(name, Source::Recording) != Source::None)
            expectedFiles << name;
        // The two names left out end at 2, not 3, in the first row, so no calls are checked for
        // them. Every other recording library must have been called exactly once, by its full path
        // in the system folder.
        if (c.sources.value(name, Source::Recording) == Source::Recording && name != "MSVCRT.dll"
            && name != "tdbgpp7.DLL") {
            EXPECT_EQ(f.callsOf(name), QStringList{f.paths().targetPath(name)})
                << "called once, by its full path in the system folder";
        }
    }
    EXPECT_EQ(sorted(f.systemFiles()), sorted(expectedFiles)) << "no temporary copies stay behind";
    // Setup ends at 1 after the first run in both rows, whatever the component keys are.
    EXPECT_EQ(f.key("Setup"), "1");
}

// The rows show what the key values mean. 3 is a copied and registered component. 2 is one copied
// but whose registration failed or could not be made (return code 7, no entry point, a text file).
// 1 is one whose source is missing.
INSTANTIATE_TEST_SUITE_P(Table, RealFirstRunSetup, ::testing::Values(
    SetupCase{"all in the component folder", {}, {},
              {{"MSBIND.DLL", "3"}, {"todg7.ocx", "3"}, {"Todgub7.DLL", "3"}, {"MSCOMCTL.OCX", "3"},
               {"MSStdFmt.Dll", "3"}, {"scrrun.dll", "3"}, {"MSVCRT.dll", "2"}, {"tdbgpp7.DLL", "2"}}},
    SetupCase{"failures of every kind are passed over",
              {{"todg7.ocx", Source::NoEntry}, {"MSCOMCTL.OCX", Source::Text}, {"Todgub7.DLL", Source::None},
               {"tdbgpp7.DLL", Source::None}},
              {{"MSBIND.DLL", 7}},
              {{"MSBIND.DLL", "2"}, {"todg7.ocx", "2"}, {"Todgub7.DLL", "1"}, {"MSCOMCTL.OCX", "2"},
               {"MSStdFmt.Dll", "3"}, {"scrrun.dll", "3"}, {"MSVCRT.dll", "2"}, {"tdbgpp7.DLL", "1"}}}));

TEST(RealRepair, AFailedRegistrationIsReportedAndRetriedByTheNextPass)
{
    Folders f;
    f.setResult("MSBIND.DLL", 7);
    ASSERT_TRUE(f.check().firstRunSetup());
    // Return code 7 counts as a failed registration: the key stays at 2 and the health check
    // fails.
    EXPECT_EQ(f.key("MSBIND.DLL"), "2");
    EXPECT_FALSE(f.check().healthCheck());

    // This pass returns a failed result rather than throwing. Its report names the system folder
    // and ends with the component's line.
    RepairResult r = f.check().checkAndRepairComponents();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.report.endsWith("\r\n\r\nMSBIND.DLL-----------------------------------------DLL未注册！"));
    EXPECT_TRUE(r.report.contains("位置：" + f.paths().systemDir));

    f.setResult("MSBIND.DLL", 0);
    r = f.check().checkAndRepairComponents();
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(f.key("MSBIND.DLL"), "3");
    // Setup goes to 3 once a pass leaves every component registered.
    EXPECT_EQ(f.key("Setup"), "3");
    // Three calls: one in firstRunSetup returning 7, one in the failed pass, and one in the pass
    // that returned 0.
    EXPECT_EQ(f.callsOf("MSBIND.DLL").size(), 3);
    EXPECT_TRUE(f.check().healthCheck());
}

// A source that makes the call itself impossible, and the start of the error description it must
// give.
struct BrokenCase {
    const char *label;
    Source source;
    const char *expectedStart;  // the error description starts so, then the path
};
TOLLISK_PRINT_BY_LABEL(BrokenCase)

class RealRepairError : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(RealRepairError, ACallThatCannotBeMadeEndsThePass)
{
    const BrokenCase &c = GetParam();
    Folders f;
    f.setSource("todg7.ocx", c.source);
    ASSERT_TRUE(f.check().firstRunSetup());
    // firstRunSetup passes over the broken component and marks it 2.
    EXPECT_EQ(f.key("todg7.ocx"), "2");
    try {
        // Unlike firstRunSetup, the repair pass throws RepairError when the call cannot be made.
        // The description starts with the reason, then the target path.
        f.check().checkAndRepairComponents();
        FAIL() << c.label;
    } catch (const RepairError &e) {
        EXPECT_TRUE(e.description().startsWith(QString::fromUtf8(c.expectedStart) + f.paths().targetPath("todg7.ocx")))
            << e.description().toStdString();
    }
    // A pass that ends by throwing leaves Setup at 2.
    EXPECT_EQ(f.key("Setup"), "2");
}

INSTANTIATE_TEST_SUITE_P(Table, RealRepairError, ::testing::Values(
    BrokenCase{"no entry point", Source::NoEntry, "组件中找不到入口点 DllRegisterServer："},
    BrokenCase{"a text file under a library's name", Source::Text, "无法载入组件："}));

TEST(RealRepair, AMissingSourceEndsThePassWithItsPath)
{
    Folders f;
    ASSERT_TRUE(f.check().firstRunSetup());
    // With both the system copy and the source gone, the pass cannot copy and throws with the
    // source path.
    QFile::remove(f.paths().targetPath("MSVCRT.dll"));
    f.setSource("MSVCRT.dll", Source::None);
    try {
        f.check().checkAndRepairComponents();
        FAIL();
    } catch (const RepairError &e) {
        EXPECT_EQ(e.description(), "组件文件夹中找不到文件：" + f.paths().sourcePath("MSVCRT.dll"));
    }
}

TEST(RealRepair, ALinkAtTheTargetIsReplacedNotWrittenThrough)
{
    Folders f;
    QTemporaryDir elsewhere;
    const QString victim = elsewhere.path() + "/victim";
    writeFile(victim, "someone else's file");
    // The target name in the system folder is a link to a file outside it.
    ASSERT_TRUE(QFile::link(victim, f.paths().targetPath("MSBIND.DLL")));

    ASSERT_TRUE(f.check().firstRunSetup());
    // The copy replaced the link: the outside file keeps its bytes, and the target is now a plain
    // copy of the source, which registered.
    EXPECT_EQ(readFile(victim), QByteArray("someone else's file"));
    const QFileInfo target(f.paths().targetPath("MSBIND.DLL"));
    EXPECT_FALSE(target.isSymLink());
    EXPECT_EQ(readFile(target.filePath()), readFile(f.paths().sourcePath("MSBIND.DLL")));
    EXPECT_EQ(f.key("MSBIND.DLL"), "3");
}

TEST(RealRepair, AFolderUnderAComponentsNameIsNotPresentAndCannotBeReplaced)
{
    Folders f;
    ASSERT_TRUE(f.check().firstRunSetup());
    QFile::remove(f.paths().targetPath("tdbgpp7.DLL"));
    // A folder now sits where the component's copy should be.
    ASSERT_TRUE(QDir().mkdir(f.paths().targetPath("tdbgpp7.DLL")));
    EXPECT_FALSE(f.check().healthCheck());
    // The pass reports it missing, with why, as the window shows it.
    const RepairResult r = f.check().checkAndRepairComponents();
    EXPECT_FALSE(r.ok);
    // The report has four parts separated by blank lines. The third is the component's missing
    // line; the fourth starts with the copy error and the target path.
    const QStringList parts = r.report.split("\r\n\r\n");
    ASSERT_EQ(parts.size(), 4) << r.report.toStdString();
    EXPECT_EQ(parts[2], "tdbgpp7.DLL" + QString(43, '-') + "丢失！");
    EXPECT_TRUE(parts[3].startsWith("无法把组件复制到系统文件夹：" + f.paths().targetPath("tdbgpp7.DLL")))
        << parts[3].toStdString();
    // The folder is left in place, and no temporary file from the failed copy stays in the system
    // folder.
    EXPECT_TRUE(QFileInfo(f.paths().targetPath("tdbgpp7.DLL")).isDir());
    EXPECT_EQ(QDir(f.paths().systemDir).entryList({".*.XXXXXX", ".tdbgpp7*"}, QDir::Files | QDir::Hidden),
              QStringList());
}

TEST(RealRegistrar, RefusesABareName)
{
    LibraryRegistrar registrar;
    // A name without a folder is refused with RepairError.
    EXPECT_THROW(registrar.callDllRegisterServer("MSBIND.DLL"), RepairError);
}

// The repair loads only its own copies: a component to register that is
// not one (changed since, another user's file, one that others may change)
// is copied afresh from the component folder before it is called.
enum class Spoil { None, OtherBytes, OtherUsersFile, OpenToWrites };

struct SpoiltCase {
    const char *label;
    Spoil spoil;
};
TOLLISK_PRINT_BY_LABEL(SpoiltCase)

class SpoiltComponent : public ::testing::TestWithParam<SpoiltCase> {};

TEST_P(SpoiltComponent, IsCopiedAgainBeforeItIsLoaded)
{
    const SpoiltCase &c = GetParam();
    // Giving a file to another user needs root, so that row is skipped otherwise.
    if (c.spoil == Spoil::OtherUsersFile && ::geteuid() != 0)
        GTEST_SKIP() << "only root can hand a file to another user";
    Folders f;
    ASSERT_TRUE(f.check().firstRunSetup());
    const QString target = f.paths().targetPath("MSBIND.DLL");
    const QByteArray native = QFile::encodeName(target);
    switch (c.spoil) {
    case Spoil::None:
        break;
    case Spoil::OtherBytes:
        // A library without the entry point: loading it would end the pass.
        ASSERT_TRUE(QFile::remove(target));
        ASSERT_TRUE(QFile::copy(TOLLISK_FIXTURE_NOENTRY, target));
        break;
    case Spoil::OtherUsersFile:
        // Hands the copy to a uid and gid other than the test's own.
        ASSERT_EQ(::chown(native.constData(), 65534, 65534), 0);
        break;
    case Spoil::OpenToWrites:
        // 0777 lets group and others write the copy.
        ASSERT_EQ(::chmod(native.constData(), 0777), 0);
        break;
    }
    // Setting the key and Setup back to 2 makes the pass try MSBIND.DLL again. Removing the calls
    // file makes only this pass's calls count.
    f.setKey("MSBIND.DLL", "2");
    f.setKey("Setup", "2");
    QFile::remove(target + ".calls");

    const RepairResult r = f.check().checkAndRepairComponents();
    EXPECT_TRUE(r.ok) << r.report.toStdString();
    EXPECT_EQ(f.key("MSBIND.DLL"), "3");
    // The spoilt copy must be replaced by the source's bytes, owned by the test's user, with no
    // group or other write bit (022).
    EXPECT_EQ(readFile(target), readFile(f.paths().sourcePath("MSBIND.DLL")));
    struct stat st {};
    ASSERT_EQ(::lstat(native.constData(), &st), 0);
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_EQ(st.st_mode & 022, 0u) << "nobody else may change the copy";
    EXPECT_EQ(f.callsOf("MSBIND.DLL"), QStringList{target}) << "the fresh copy was called, once";
}

INSTANTIATE_TEST_SUITE_P(Table, SpoiltComponent, ::testing::Values(
    SpoiltCase{"other bytes", Spoil::OtherBytes},
    SpoiltCase{"another user's file", Spoil::OtherUsersFile},
    SpoiltCase{"open to writes of others", Spoil::OpenToWrites}));

struct LoadCase {
    const char *label;
    Spoil spoil;
    bool link;
};
TOLLISK_PRINT_BY_LABEL(LoadCase)

class RegistrarRefusal : public ::testing::TestWithParam<LoadCase> {};

// Whatever asks, the registrar itself loads no file that someone else could
// have put there or changed.
TEST_P(RegistrarRefusal, LoadsNothingSomeoneElseCouldHaveChanged)
{
    const LoadCase &c = GetParam();
    if (c.spoil == Spoil::OtherUsersFile && ::geteuid() != 0)
        GTEST_SKIP() << "only root can hand a file to another user";
    QTemporaryDir dir;
    // The library sits in a folder of its own, outside any system folder, so only the registrar's
    // own checks stand in the way.
    const QString library = dir.path() + "/lib.so";
    ASSERT_TRUE(QFile::copy(TOLLISK_FIXTURE_RECORDING, library));
    const QByteArray native = QFile::encodeName(library);
    if (c.spoil == Spoil::OtherUsersFile) {
        ASSERT_EQ(::chown(native.constData(), 65534, 65534), 0);
    }
    if (c.spoil == Spoil::OpenToWrites) {
        ASSERT_EQ(::chmod(native.constData(), 0777), 0);
    }
    QString path = library;
    // For the link row the library itself is untouched; only the path handed over is a link.
    if (c.link) {
        path = dir.path() + "/link.so";
        ASSERT_TRUE(QFile::link(library, path));
    }

    LibraryRegistrar registrar;
    try {
        // The registrar must throw without loading, since a call to the recording library would
        // leave a .calls file. That file is checked for at both paths below.
        registrar.callDllRegisterServer(path);
        ADD_FAILURE() << "loaded";
    } catch (const RepairError &e) {
        // One description covers all three refusals, followed by the path as given, whether it is
        // a link or not.
        EXPECT_EQ(e.description(), "组件文件不安全（是链接、属于其他用户或其他用户可以修改），拒绝载入：" + path);
    }
    EXPECT_FALSE(QFileInfo::exists(library + ".calls"));
    EXPECT_FALSE(QFileInfo::exists(path + ".calls"));
}

INSTANTIATE_TEST_SUITE_P(Table, RegistrarRefusal, ::testing::Values(
    LoadCase{"a link to the user's library", Spoil::None, true},
    LoadCase{"another user's file", Spoil::OtherUsersFile, false},
    LoadCase{"open to writes of others", Spoil::OpenToWrites, false}));

} // namespace
