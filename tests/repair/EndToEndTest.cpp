// The real tollisk binary, copied with the real stand-in components into a
// temporary tool folder beside a fake pravik script, run as a portable install
// (its own data folder) with an empty temporary home folder. Only runs that show no message box are driven here; the boxes
// are covered through the prompter in the other tests.
#include "IniFile.h"
#include "RepairTestSupport.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <functional>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tollisk;
using namespace tollisk::test;

namespace {

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        toolDir = m_root.path() + "/tool";
        homeDir = m_root.path() + "/home";
        dataDir = m_root.path() + "/data";
        // A portable install (PRAVIK_DATA_DIR set) keeps its system folder too.
        systemDir = dataDir + "/pravik-system";
        ASSERT_TRUE(QDir().mkpath(toolDir + "/Vornocx"));
        ASSERT_TRUE(QDir().mkpath(homeDir));
        ASSERT_TRUE(QFile::copy(TOLLISK_BINARY, toolDir + "/tollisk"));
        for (const QString &name : allComponentNames())
            ASSERT_TRUE(QFile::copy(QStringLiteral(TOLLISK_COMPONENT_DIR) + '/' + name, toolDir + "/Vornocx/" + name))
                << name.toStdString();
    }

    // The fake main program notes each start with its argument count. Until it
    // is installed, any attempt to start it would end in an error box that
    // never closes offscreen, and the run would not end.
    void installFakePravik()
    {
        const QString pravik = toolDir + "/pravik";
        writeFile(pravik, "#!/bin/sh\necho \"$PRAVIK_DATA_DIR\" >> \"$(dirname \"$0\")/pravik-data-dir.txt\"\n"
                          "echo \"started with $# arguments in $(pwd)\" >> \"$(dirname \"$0\")/pravik-starts.txt\"\n");
        QFile::setPermissions(pravik, QFile::permissions(pravik) | QFileDevice::ExeOwner);
    }

    // Runs the tool to its end; its exit code.
    int runTool()
    {
        return run(toolDir + "/tollisk", {}, nullptr);
    }

    // Runs the tool's run through the driver, from the tool folder, its
    // questions answered by args; its exit code, and *out what it printed.
    int runDriver(const QStringList &args, QString *out)
    {
        const QString driver = toolDir + "/tollisk_driver";
        if (!QFileInfo::exists(driver)) {
            EXPECT_TRUE(QFile::copy(TOLLISK_DRIVER, driver));
        }
        return run(driver, args, out);
    }

    int run(const QString &program, const QStringList &args, QString *out)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", homeDir);
        env.insert("PRAVIK_DATA_DIR", dataDirSetting.isEmpty() ? dataDir : dataDirSetting);
        for (const char *xdg : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
            env.remove(xdg);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setWorkingDirectory(m_root.path());
        // A run that reads without end fails its allocation instead of
        // taking the machine's memory.
        if (memoryCap > 0) {
#if defined(__SANITIZE_ADDRESS__)
            // AddressSanitizer maps terabytes of shadow at its start, which
            // no cap on the address space leaves room for: its own limit on
            // the memory in use ends such a run instead.
            const QString rss = "hard_rss_limit_mb=" + QString::number(memoryCap >> 20);
            const QString options = env.value("ASAN_OPTIONS");
            env.insert("ASAN_OPTIONS", options.isEmpty() ? rss : options + ':' + rss);
#elif defined(__SANITIZE_THREAD__)
            // ThreadSanitizer's shadow leaves no room for a cap either, and it
            // has no limit of its own that holds: the run goes without one,
            // and the wait's guard below ends a run that never stops.
#else
            p.setChildProcessModifier([cap = memoryCap] {
                const rlimit limit{rlim_t(cap), rlim_t(cap)};
                ::setrlimit(RLIMIT_AS, &limit);
            });
#endif
        }
        p.setProcessEnvironment(env);
        p.start(program, args);
        EXPECT_TRUE(p.waitForStarted());
        // A message box would wait forever offscreen; a stuck run is a failure.
        if (!p.waitForFinished(180000)) {
            p.kill();
            p.waitForFinished();
            ADD_FAILURE() << "tollisk did not end";
        }
        if (out)
            *out = QString::fromUtf8(p.readAllStandardOutput());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    // The lines the fake pravik wrote, waiting for the detached start to land
    // (the deadline only ends a start that never comes).
    QStringList waitForStarts(int count)
    {
        const QDeadlineTimer deadline(180000);
        QStringList lines;
        do {
            lines = QString::fromUtf8(readFile(toolDir + "/pravik-starts.txt")).split('\n', Qt::SkipEmptyParts);
            if (lines.size() >= count)
                break;
            QThread::msleep(20);
        } while (!deadline.hasExpired());
        return lines;
    }

    QString key(const QString &name) const { return IniFile(dataDir + "/Dunmarsk.ini").readIniString("OCXreg", name); }
    void setKey(const QString &name, const QString &value)
    {
        ASSERT_TRUE(IniFile(dataDir + "/Dunmarsk.ini").writeIniValue("OCXreg", name, value));
    }
    QStringList systemFiles() const
    {
        return QDir(systemDir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    }

    QString toolDir, homeDir, systemDir, dataDir;
    QString dataDirSetting;  // PRAVIK_DATA_DIR as given to the tool; dataDir when empty
    qint64 memoryCap = 0;     // the address space a run may take; 0: no limit
    QString root() const { return m_root.path(); }

private:
    QTemporaryDir m_root;
};

TEST_F(EndToEnd, FirstRunFillsTheIniAndTheSystemFolderThenAHandOverStartsPravik)
{
    ASSERT_EQ(runTool(), 0);  // no pravik yet: starting it would hang the run
    // The ini file is written into the user's data folder, never beside the tool.
    EXPECT_FALSE(QFileInfo::exists(toolDir + "/Dunmarsk.ini"));
    EXPECT_EQ(QFileInfo(dataDir).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    EXPECT_EQ(QFileInfo(dataDir + "/Dunmarsk.ini").permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    EXPECT_EQ(readFile(dataDir + "/Dunmarsk.ini"),
              QByteArray("[OCXreg]\r\nMSBIND.DLL=3\r\ntodg7.ocx=3\r\nTodgub7.DLL=3\r\nMSCOMCTL.OCX=3\r\n"
                         "MSStdFmt.Dll=3\r\nscrrun.dll=3\r\nMSVCRT.dll=2\r\ntdbgpp7.DLL=2\r\nSetup=1\r\n"));
    QStringList expected = allComponentNames();
    expected.sort(Qt::CaseInsensitive);
    EXPECT_EQ(systemFiles(), expected);
    for (const QString &name : allComponentNames())
        EXPECT_EQ(readFile(systemDir + '/' + name), readFile(toolDir + "/Vornocx/" + name)) << name.toStdString();

    // Started on behalf of the main program with everything in order.
    installFakePravik();
    setKey("FromMain", "1");
    ASSERT_EQ(runTool(), 0);
    const QStringList starts = waitForStarts(1);
    EXPECT_EQ(starts, QStringList{"started with 0 arguments in " + toolDir})
        << "pravik started once, without arguments, in its folder";
    EXPECT_EQ(key("FromMain"), "0");
    EXPECT_EQ(key("Setup"), "1");

    // Nothing of either run lies outside the tool's and the data folder.
    EXPECT_EQ(QDir(homeDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList());
}

TEST_F(EndToEnd, AQuietRepairOnBehalfOfTheMainProgram)
{
    ASSERT_EQ(runTool(), 0);
    ASSERT_TRUE(QFile::remove(systemDir + "/scrrun.dll"));
    installFakePravik();
    setKey("FromMain", "1");

    ASSERT_EQ(runTool(), 0);
    EXPECT_EQ(waitForStarts(1).size(), 1);
    EXPECT_TRUE(QFileInfo(systemDir + "/scrrun.dll").isFile());
    EXPECT_EQ(key("Setup"), "2");
    EXPECT_EQ(key("FromMain"), "0");
}

// A copy that fails during a repair (a folder lies in the component's place)
// shows the repair window with its report, as a missing component does; the
// window's buttons go on as ever.
TEST_F(EndToEnd, ACopyThatFailsShowsTheRepairWindowWithItsReport)
{
    ASSERT_EQ(runTool(), 0);
    const QString target = systemDir + "/tdbgpp7.DLL";
    ASSERT_TRUE(QFile::remove(target));
    ASSERT_TRUE(QDir().mkdir(target));

    QString out;
    EXPECT_EQ(runDriver({"click", "2"}, &out), 0);
    const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 2) << out.toStdString();
    EXPECT_EQ(lines[0], "window: 安装修复-Brenlow彩票软件") << out.toStdString();
    EXPECT_TRUE(lines[1].startsWith("report: 软件运行需要以下DLL或者OCX控件的支持，但系统文件夹中没有相应的文件（可能是软件安装的时候控件注册失败）！ "
                                    "位置：" + systemDir + " tdbgpp7.DLL" + QString(43, '-') + "丢失！ "
                                    "无法把组件复制到系统文件夹：" + target + "（"))
        << out.toStdString();
    EXPECT_FALSE(out.contains("message:")) << out.toStdString();
    EXPECT_EQ(lines.size(), 2) << "退 出 ended it, nothing started: " << out.toStdString();
    EXPECT_TRUE(QFileInfo(target).isDir());
    EXPECT_EQ(key("Setup"), "2");

    // 忽 略 starts pravik anyway.
    QString ignored;
    EXPECT_EQ(runDriver({"click", "1"}, &ignored), 0);
    EXPECT_TRUE(ignored.endsWith("start: " + toolDir + "/pravik\n")) << ignored.toStdString();
}

// "是" after "nothing to repair" opens the download page on the site the
// settings file names; without one, or when nothing on the desktop opens an
// address, a short message says so.
TEST_F(EndToEnd, TheDownloadPageComesFromTheSettingsFile)
{
    ASSERT_EQ(runTool(), 0);
    const QString settings = dataDir + "/pravik/pravik.conf";
    const QString question = "message: 没有发现需要修复的问题，如果软件无法运行可以尝试重新下载来安装。 "
                             "点击“是”打开软件下载页面，点击“否”直接退出。\n";
    struct Case {
        const char *what;
        QByteArray settings;  // null: none
        QStringList args;
        QString after;  // what follows the question
    } cases[] = {
        {"no settings file", QByteArray(), {"yes"},
         "message: 没有设置软件下载页面的地址。 请在设置文件 " + settings + " 的 [Links] 节中加入一行： site=网站地址(其后接/Down.asp)\n"},
        {"the site set", "[Links]\nsite=https://my.lottery.site/\n", {"yes"},
         "open: https://my.lottery.site/Down.asp\n"},
        {"nothing opens it", "[Links]\nsite=https://my.lottery.site/\n", {"yes", "open-fails"},
         "open: https://my.lottery.site/Down.asp\n"
         "message: 无法打开网页：系统中没有可以打开网址的程序。 https://my.lottery.site/Down.asp\n"},
        {"否", "[Links]\nsite=https://my.lottery.site/\n", {}, ""},
        // Refused by its size before anything of it is read.
        {"a settings file of 15,000,000 characters", "[Links]\nsite=" + QByteArray(15000000, 'a') + "\n", {"yes"},
         "message: 设置文件无法读取，已忽略：" + settings + " 原因：文件太大（14.3 MB），超过了程序能处理的大小（1.0 MB）。 "
         "软件下载页面的地址写在设置文件 " + settings + " 的 [Links] 节中： site=网站地址(其后接/Down.asp)\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(settings);
        if (!c.settings.isNull()) {
            ASSERT_TRUE(QDir().mkpath(dataDir + "/pravik"));
            writeFile(settings, c.settings);
        }
        QString out;
        EXPECT_EQ(runDriver(c.args, &out), 0);
        EXPECT_EQ(out, question + c.after);
    }
}

// The ini file as a FIFO, a link to one, a link to /dev/zero, a link to a
// file elsewhere, another user's file, a file far past the size of any ini,
// or an empty folder: the tool neither waits on it, nor reads it, nor writes
// through it. It ends by itself, having said that it removed the thing and
// why, and made the ini anew; what a link pointed to stays as it was.
enum class Planted { Fifo, LinkToFifo, LinkToDevZero, LinkElsewhere, OtherUsersFile, TooLarge, EmptyFolder };

struct PlantedCase {
    const char *label;
    Planted planted;
    const char *reason;
};
TOLLISK_PRINT_BY_LABEL(PlantedCase)

class UnusableIni : public EndToEnd, public ::testing::WithParamInterface<PlantedCase> {};

TEST_P(UnusableIni, IsRemovedWithItsReasonNeverReadAndMadeAnew)
{
    const PlantedCase &c = GetParam();
    if (c.planted == Planted::OtherUsersFile && ::geteuid() != 0)
        GTEST_SKIP() << "only root can hand a file to another user";
    const QString ini = dataDir + "/Dunmarsk.ini";
    const QString elsewhere = root() + "/elsewhere";
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QDir().mkpath(dataDir));
    // Read, it would skip the set-up and hand over to pravik.
    const QByteArray planted = "[OCXreg]\r\nSetup=2\r\nFromMain=1\r\n";
    writeFile(elsewhere + "/planted.ini", planted);
    ASSERT_EQ(::mkfifo(QFile::encodeName(elsewhere + "/fifo").constData(), 0600), 0);
    const QByteArray native = QFile::encodeName(ini);
    switch (c.planted) {
    case Planted::Fifo:
        ASSERT_EQ(::mkfifo(native.constData(), 0600), 0);
        break;
    case Planted::LinkToFifo:
        ASSERT_TRUE(QFile::link(elsewhere + "/fifo", ini));
        break;
    case Planted::LinkToDevZero:
        ASSERT_TRUE(QFile::link("/dev/zero", ini));
        break;
    case Planted::LinkElsewhere:
        ASSERT_TRUE(QFile::link(elsewhere + "/planted.ini", ini));
        break;
    case Planted::OtherUsersFile:
        writeFile(ini, planted);
        ASSERT_EQ(::chmod(native.constData(), 0644), 0);
        ASSERT_EQ(::chown(native.constData(), 65534, 65534), 0);
        break;
    case Planted::TooLarge: {
        // 50 MB: the ini's lines, then zeros (sparse, so cheap to make).
        writeFile(ini, planted);
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite) && f.resize(qint64(50) << 20));
        break;
    }
    case Planted::EmptyFolder:
        ASSERT_TRUE(QDir().mkdir(ini));
        break;
    }
    // Far more than a run needs, far less than the machine has.
    memoryCap = qint64(2) << 30;
    QString out;
    EXPECT_EQ(runDriver({}, &out), 0) << "the run ended by itself: " << out.toStdString();
    EXPECT_EQ(out, "message: 配置文件无法使用，已移除，程序会重新写入：" + ini + " 原因：" + QString::fromUtf8(c.reason) + "。\n");
    EXPECT_EQ(readFile(elsewhere + "/planted.ini"), planted);
    struct stat st {};
    EXPECT_TRUE(::lstat(QFile::encodeName(elsewhere + "/fifo").constData(), &st) == 0 && S_ISFIFO(st.st_mode));
    // Only a regular file is read here: the test never waits on what it planted.
    const bool regular = ::lstat(native.constData(), &st) == 0 && S_ISREG(st.st_mode);
    EXPECT_TRUE(regular) << "the first run's ini made anew";
    if (regular) {
        EXPECT_EQ(st.st_uid, ::geteuid());
        EXPECT_EQ(key("Setup"), "1");
        EXPECT_EQ(key("FromMain"), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Table, UnusableIni, ::testing::Values(
    PlantedCase{"a FIFO", Planted::Fifo, "这是一个管道，不是普通文件"},
    PlantedCase{"a link to a FIFO", Planted::LinkToFifo, "这是一个链接"},
    PlantedCase{"a link to /dev/zero", Planted::LinkToDevZero, "这是一个链接"},
    PlantedCase{"a link to a file elsewhere", Planted::LinkElsewhere, "这是一个链接"},
    PlantedCase{"another user's file", Planted::OtherUsersFile, "文件属于其他用户"},
    PlantedCase{"a file of 50 MB", Planted::TooLarge, "文件太大（50.0 MB），超过了程序能处理的大小（1.0 MB）"},
    PlantedCase{"an empty folder", Planted::EmptyFolder, "这是一个文件夹，不是文件"}));

// A folder with something in it where the ini should be is never removed
// with what it holds: the run ends at once, saying why it cannot go on.
TEST_F(EndToEnd, AFolderWithFilesInPlaceOfTheIniStaysAndTheRunSaysWhy)
{
    const QString ini = dataDir + "/Dunmarsk.ini";
    ASSERT_TRUE(QDir().mkpath(ini));
    writeFile(ini + "/notes.txt", "the user's own");
    installFakePravik();
    QString out;
    EXPECT_EQ(runDriver({}, &out), 1);
    EXPECT_EQ(out, "message: 配置文件无法使用，也无法移除：" + ini +
                       " 原因：这是一个文件夹，不是文件；无法移除：文件夹不是空的。\n");
    EXPECT_EQ(readFile(ini + "/notes.txt"), QByteArray("the user's own"));
    EXPECT_FALSE(QFileInfo::exists(toolDir + "/pravik-starts.txt"));
}

// A relative data folder is the one in the folder the tool was started in,
// and pravik, started in the tool's folder, is handed that same folder.
TEST_F(EndToEnd, ARelativeDataFolderReachesPravikAsTheSameFolder)
{
    dataDirSetting = "data";  // the runs start in the folder above dataDir
    ASSERT_EQ(runTool(), 0);
    EXPECT_TRUE(QFileInfo(dataDir + "/Dunmarsk.ini").isFile());
    installFakePravik();
    setKey("FromMain", "1");

    ASSERT_EQ(runTool(), 0);
    ASSERT_EQ(waitForStarts(1).size(), 1);
    EXPECT_EQ(readFile(toolDir + "/pravik-data-dir.txt"), (dataDir + "\n").toUtf8());
    EXPECT_FALSE(QFileInfo::exists(toolDir + "/data")) << "nothing made in the tool's folder";
}

// A data folder or a system folder that pravik would refuse (a link, another
// user's folder open to all) holding a planted library and an ini that asks
// for its registration: the tool refuses the folder as pravik does, loads
// nothing and changes nothing there.
enum class Trap { DataFolderLink, OtherUsersDataFolder, SystemFolderLink, OtherUsersSystemFolder };

struct TrapCase {
    const char *label;
    Trap trap;
    const char *what;
};
TOLLISK_PRINT_BY_LABEL(TrapCase)

class RefusedFolder : public EndToEnd, public ::testing::WithParamInterface<TrapCase> {};

TEST_P(RefusedFolder, NothingInItIsLoadedOrWritten)
{
    const TrapCase &c = GetParam();
    const bool foreign = c.trap == Trap::OtherUsersDataFolder || c.trap == Trap::OtherUsersSystemFolder;
    if (foreign && ::geteuid() != 0)
        GTEST_SKIP() << "only root can hand a folder to another user";
    const bool inData = c.trap == Trap::DataFolderLink || c.trap == Trap::OtherUsersDataFolder;
    // The trap: the folder the link points to, or the other user's folder.
    const QString trap = foreign ? (inData ? dataDir : systemDir) : root() + "/trap";
    const QString planted = (inData ? trap + "/pravik-system" : trap) + "/MSBIND.DLL";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(planted).absolutePath()));
    ASSERT_TRUE(QFile::copy(TOLLISK_FIXTURE_RECORDING, planted));
    if (!inData) {
        ASSERT_TRUE(QDir().mkpath(dataDir));
    }
    writeFile((inData ? trap : dataDir) + "/Dunmarsk.ini", "[OCXreg]\r\nSetup=2\r\n");
    if (!foreign) {
        ASSERT_TRUE(QFile::link(trap, inData ? dataDir : systemDir));
    }
    if (foreign) {
        for (const QString &path : {trap, QFileInfo(planted).absolutePath(), planted}) {
            const QByteArray native = QFile::encodeName(path);
            ASSERT_EQ(::chmod(native.constData(), 0777), 0);
            ASSERT_EQ(::chown(native.constData(), 65534, 65534), 0);
        }
    }
    const QByteArray iniBefore = readFile((inData ? trap : dataDir) + "/Dunmarsk.ini");
    const QStringList before = QDir(QFileInfo(planted).absolutePath()).entryList(QDir::AllEntries | QDir::Hidden);
    installFakePravik();

    QString out;
    EXPECT_EQ(runDriver({}, &out), 1);
    const QString refused = inData ? dataDir : systemDir;
    EXPECT_EQ(out, "message: " + QString::fromUtf8(c.what) + "不安全（是链接或属于其他用户），拒绝使用：" + refused + "\n");
    EXPECT_FALSE(QFileInfo::exists(planted + ".calls")) << "the planted library was loaded";
    EXPECT_EQ(QDir(QFileInfo(planted).absolutePath()).entryList(QDir::AllEntries | QDir::Hidden), before);
    EXPECT_EQ(readFile((inData ? trap : dataDir) + "/Dunmarsk.ini"), iniBefore);
    EXPECT_FALSE(QFileInfo::exists(toolDir + "/pravik-starts.txt"));
}

INSTANTIATE_TEST_SUITE_P(Table, RefusedFolder, ::testing::Values(
    TrapCase{"data folder a link", Trap::DataFolderLink, "数据文件夹"},
    TrapCase{"data folder another user's, open to all", Trap::OtherUsersDataFolder, "数据文件夹"},
    TrapCase{"system folder a link", Trap::SystemFolderLink, "系统文件夹"},
    TrapCase{"system folder another user's, open to all", Trap::OtherUsersSystemFolder, "系统文件夹"}));

} // namespace
