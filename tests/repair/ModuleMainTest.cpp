// The start procedure: which pass runs, what the user is asked, and when the
// main program is started.
#include "ModuleRegsvr32.h"
#include "RepairTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using namespace tollisk;
using namespace tollisk::test;

#include <sys/stat.h>

namespace {

// Six component lines, each set to 3, go into the ini of the row not run from the main program;
// with every component file present, the check still finds nothing to repair.
const char kAllThree[] =
    "MSBIND.DLL=3\r\ntodg7.ocx=3\r\nTodgub7.DLL=3\r\nMSCOMCTL.OCX=3\r\nMSStdFmt.Dll=3\r\nscrrun.dll=3\r\n";
// Text expected for the Yes/No question when nothing needs repair and no quiet hand-over happens;
// DownloadPage expects it first in every row.
const QString kNothingToRepair = QStringLiteral(
    "没有发现需要修复的问题，如果软件无法运行可以尝试重新下载来安装。\r\n\r\n点击“是”打开软件下载页面，点击“否”直接退出。");

// Expected after Yes when no download address is set; it names a fixed settings path, while the
// DownloadPage rows replace %1 with the path under their temporary data folder.
const QString kNoDownloadPage = QStringLiteral(
    "没有设置软件下载页面的地址。\r\n\r\n请在设置文件\r\n/opt/pravik/pravik/pravik.conf\r\n"
    "的 [Links] 节中加入一行：\r\nsite=网站地址(其后接/Down.asp)");

// One row of the start-procedure table: the ini text, the components taken away, the scripted
// answers and whether starting the main program works, then everything Main is expected to do.
struct MainCase {
    const char *label;
    QByteArray ini;  // null: no ini file
    // File names removed from the full component set, so the check finds them missing.
    QStringList absent;
    // Given in order to Yes/No questions; once it runs out, the prompter answers No.
    std::deque<PromptAnswer> answers;
    bool startWorks;
    // expected
    bool loadWindow;
    int exitCode;
    QStringList messages;
    QStringList starts;  // program paths relative to the tool folder
    QStringList urls;
    // Values of FromMain and Setup in section OCXreg after Main returns; an empty string is
    // expected where the key was never written.
    QString fromMainAfter;
    QString setupAfter;
};
TOLLISK_PRINT_BY_LABEL(MainCase)

class StartProcedure : public ::testing::TestWithParam<MainCase> {};

// Builds the module on an ini filled from the row, with every component present except those in
// absent, then compares Main's result, what the prompter saw and what is left in the ini.
TEST_P(StartProcedure, DecidesWhatHappens)
{
    const MainCase &c = GetParam();
    TempIni ini(c.ini);
    FakeFiles files;
    files.present = allComponents();
    for (const QString &n : c.absent)
        files.present.remove(n);
    FakeRegistrar registrar;
    FakePrompter prompter;
    prompter.answers = c.answers;
    prompter.startResult = c.startWorks;
    ComponentCheck check(ini.ini(), files, registrar);
    // Only the tool folder and the system folder are given here, no data folder.
    const ToolPaths paths{QStringLiteral("/opt/pravik"), files.systemDir()};
    ModuleRegsvr32 module(paths, ini.ini(), check, prompter);

    const MainOutcome out = module.Main();
    EXPECT_EQ(out.loadWindow, c.loadWindow) << c.label;
    EXPECT_EQ(out.exitCode, c.exitCode) << c.label;
    EXPECT_EQ(prompter.messages(), c.messages) << c.label;
    // Rows list programs relative to the tool folder, so the same tool folder given to ToolPaths
    // is put in front of each here.
    QStringList starts;
    for (const QString &s : c.starts)
        starts << "/opt/pravik/" + s;
    EXPECT_EQ(prompter.starts(), starts) << c.label;
    EXPECT_EQ(prompter.urls(), c.urls) << c.label;
    EXPECT_EQ(ini.value("FromMain"), c.fromMainAfter) << c.label;
    EXPECT_EQ(ini.value("Setup"), c.setupAfter) << c.label;
    // Every program start, whatever the row, must run in the tool folder.
    for (const PromptRecord &r : prompter.records) {
        if (r.kind == PromptRecord::Start) {
            EXPECT_EQ(r.workingDir, "/opt/pravik");
        }
    }
}

// Reading the rows: with no ini, a first run only sets Setup to 1 and shows nothing; Setup=-2
// counts as a first run too and leaves FromMain at 1; FromMain=1 with nothing missing starts the
// main program without asking and resets FromMain to 0; removing scrrun.dll hands over to the
// repair window with FromMain untouched; a failed start exits with 1 and still resets FromMain to
// 0.
INSTANTIATE_TEST_SUITE_P(Table, StartProcedure, ::testing::Values(
    MainCase{"first run: set-up only, silently", QByteArray(), {}, {}, true,
             false, 0, {}, {}, {}, "", "1"},
    MainCase{"Setup -2 is a first run", "[OCXreg]\r\nSetup=-2\r\nFromMain=1\r\n", {}, {}, true,
             false, 0, {}, {}, {}, "1", "1"},
    MainCase{"all in order, from the main program: quiet hand-over",
             "[OCXreg]\r\nSetup=1\r\nFromMain=1\r\n", {}, {}, true, false, 0, {}, {"pravik"}, {}, "0", "1"},
    MainCase{"all in order, not from the main program, No", "[OCXreg]\r\nSetup=2\r\n" + QByteArray(kAllThree),
             {}, {PromptAnswer::No}, true, false, 0, {kNothingToRepair}, {}, {}, "", "2"},
    MainCase{"all in order, FromMain 0, Yes without a download address set says so",
             "[OCXreg]\r\nSetup=1\r\nFromMain=0\r\n", {}, {PromptAnswer::Yes}, true, false, 0,
             {kNothingToRepair, kNoDownloadPage}, {}, {}, "0", "1"},
    MainCase{"something to repair: the window takes over", "[OCXreg]\r\nSetup=1\r\nFromMain=1\r\n",
             {"scrrun.dll"}, {}, true, true, 0, {}, {}, {}, "1", "1"},
    MainCase{"the main program cannot be started", "[OCXreg]\r\nSetup=1\r\nFromMain=2\r\n", {}, {}, false,
             false, 1, {"无法启动主程序：/opt/pravik/pravik"}, {"pravik"}, {}, "0", "1"}));

// "是" opens the download page on the site the settings file names, as
// pravik's links are set; no address is built in.
struct DownloadCase {
    // One settings-file situation: its text, what the opener reports, the addresses expected to
    // reach the opener, and the message expected after the question.
    const char *label;
    // The long-address row's address is 24 + 200,000 = 200,024 characters, shown as its first 300
    // (24 + 276) and then its count; the file is about 200,038 bytes, under the size bound, so it
    // is read.
    QByteArray settings;  // null: no settings file
    // The two opener-failure rows still expect the address in urls, so the address is passed on
    // before its result is reported.
    UrlOpened opens;
    QStringList urls;
    // Size rows: the line up to the trailing slash is 37 bytes plus one final newline, so
    // 1,100,000 a's make 1,100,038 bytes, said in bytes, and 2,000,000 make 2,000,038, said as 1.9
    // MB; the 1 MB row's 39-byte start, (1<<20)-40 x's and newline total exactly 1,048,576 bytes,
    // which is still read.
    QString said;  // after the question; "" for nothing
};
TOLLISK_PRINT_BY_LABEL(DownloadCase)

class DownloadPage : public ::testing::TestWithParam<DownloadCase> {};

// Yes answers the nothing-to-repair question with every component present; the settings file sits
// at pravik/pravik.conf under the temporary data folder given as the third path.
TEST_P(DownloadPage, ComesFromTheSettingsFile)
{
    const DownloadCase &c = GetParam();
    QTemporaryDir data;
    TempIni ini("[OCXreg]\r\nSetup=1\r\n");
    const QString settings = data.path() + "/pravik/pravik.conf";
    // A null settings array means neither the folder nor the file is created.
    if (!c.settings.isNull()) {
        ASSERT_TRUE(QDir().mkpath(data.path() + "/pravik"));
        writeFile(settings, c.settings);
    }
    FakeFiles files;
    files.present = allComponents();
    FakeRegistrar registrar;
    FakePrompter prompter;
    prompter.answers = {PromptAnswer::Yes};
    prompter.openResult = c.opens;
    ComponentCheck check(ini.ini(), files, registrar);
    ModuleRegsvr32 module(ToolPaths{"/opt/pravik", files.systemDir(), data.path()}, ini.ini(), check, prompter);
    module.Main();
    EXPECT_EQ(prompter.urls(), c.urls);
    // The question always comes first; a non-empty said follows it with %1 replaced by the
    // settings path, so an empty said means nothing more is shown.
    QStringList said{kNothingToRepair};
    if (!c.said.isEmpty())
        said << QString(c.said).replace("%1", settings);
    EXPECT_EQ(prompter.messages(), said);
    // Answering Yes starts no program in any row.
    EXPECT_TRUE(prompter.starts().isEmpty());
}

// Address rules by row: a trailing slash is not doubled and a missing one is added before
// Down.asp, spaces around = are dropped, an empty site key counts as unset even when other [Links]
// keys hold addresses, and only http or https addresses pass.
INSTANTIATE_TEST_SUITE_P(Table, DownloadPage, ::testing::Values(
    DownloadCase{"the site set: its download page", "[Links]\nsite=https://my.lottery.site/\n", UrlOpened::Opened,
                 {"https://my.lottery.site/Down.asp"}, ""},
    DownloadCase{"the site set without a slash", "[Links]\nsite = http://192.168.1.20:8080\n", UrlOpened::Opened,
                 {"http://192.168.1.20:8080/Down.asp"}, ""},
    DownloadCase{"no settings file: said, nothing opened", QByteArray(), UrlOpened::Opened, {},
                 "没有设置软件下载页面的地址。\r\n\r\n请在设置文件\r\n%1\r\n的 [Links] 节中加入一行：\r\nsite=网站地址(其后接/Down.asp)"},
    DownloadCase{"the key empty: said, nothing opened", "[Links]\nsite=\ndrawpages=https://x.example/\n", UrlOpened::Opened, {},
                 "没有设置软件下载页面的地址。\r\n\r\n请在设置文件\r\n%1\r\n的 [Links] 节中加入一行：\r\nsite=网站地址(其后接/Down.asp)"},
    DownloadCase{"a file address: said, nothing opened", "[Links]\nsite=file:///home/u/x\n", UrlOpened::Opened, {},
                 "设置文件中的地址 file:///home/u/x 无法使用：只能是 http:// 或 https:// 开头的网页地址。"
                 "\r\n\r\n软件下载页面的地址写在设置文件\r\n%1\r\n的 [Links] 节中：\r\nsite=网站地址(其后接/Down.asp)"},
    DownloadCase{"a share's address: said, nothing opened", "[Links]\nsite=smb://share/x\n", UrlOpened::Opened, {},
                 "设置文件中的地址 smb://share/x 无法使用：只能是 http:// 或 https:// 开头的网页地址。"
                 "\r\n\r\n软件下载页面的地址写在设置文件\r\n%1\r\n的 [Links] 节中：\r\nsite=网站地址(其后接/Down.asp)"},
    DownloadCase{"nothing on the desktop opens it: said", "[Links]\nsite=https://my.lottery.site\n", UrlOpened::NoProgram,
                 {"https://my.lottery.site/Down.asp"},
                 "无法打开网页：系统中没有可以打开网址的程序。\r\n\r\nhttps://my.lottery.site/Down.asp"},
    DownloadCase{"the program that opens it fails: said", "[Links]\nsite=https://my.lottery.site\n",
                 UrlOpened::ProgramFailed, {"https://my.lottery.site/Down.asp"},
                 "无法打开网页：打开网址的程序运行失败。\r\n\r\nhttps://my.lottery.site/Down.asp"},
    // Refused at once, and shown by its start only.
    DownloadCase{"an address too long for any site: said, nothing opened",
                 "[Links]\nsite=https://my.lottery.site/" + QByteArray(200000, 'a') + "\n", UrlOpened::Opened, {},
                 "设置文件中的地址太长（超过 8192 个字符），无法使用：\r\nhttps://my.lottery.site/" + QString(276, 'a') +
                     "…（共 200024 个字符）"
                     "\r\n\r\n软件下载页面的地址写在设置文件\r\n%1\r\n的 [Links] 节中：\r\nsite=网站地址(其后接/Down.asp)"},
    // Past any settings file's size: not read at all, the address in it
    // (far too long, as it happens) never looked at.
    // Its size and the bound read as pravik says them: as the file dialogs
    // show sizes, in bytes when both would read the same.
    DownloadCase{"a settings file past 1 MB: said with its size, nothing opened",
                 "[Links]\nsite=https://my.lottery.site/" + QByteArray(2000000, 'a') + "\n", UrlOpened::Opened, {},
                 "设置文件无法读取，已忽略：%1\r\n原因：文件太大（1.9 MB），超过了程序能处理的大小（1.0 MB）。"
                     "\r\n\r\n软件下载页面的地址写在设置文件\r\n%1\r\n的 [Links] 节中：\r\nsite=网站地址(其后接/Down.asp)"},
    DownloadCase{"a settings file just past 1 MB: said in bytes, nothing opened",
                 "[Links]\nsite=https://my.lottery.site/" + QByteArray(1100000, 'a') + "\n", UrlOpened::Opened, {},
                 "设置文件无法读取，已忽略：%1\r\n原因：文件太大（1,100,038 字节），超过了程序能处理的大小（1,048,576 字节）。"
                     "\r\n\r\n软件下载页面的地址写在设置文件\r\n%1\r\n的 [Links] 节中：\r\nsite=网站地址(其后接/Down.asp)"},
    DownloadCase{"a settings file of 1 MB: read", "[Links]\nsite=https://my.lottery.site/\n;" +
                     QByteArray((1 << 20) - 40, 'x') + "\n", UrlOpened::Opened, {"https://my.lottery.site/Down.asp"}, ""}));

// A settings file that is a link elsewhere, or a FIFO, is never read: the
// address it names is not opened, and a FIFO cannot hold the tool.
TEST(DownloadPageSettings, ALinkOrAFifoInPlaceOfTheSettingsFileIsNotRead)
{
    // Runs once with a symlink to a readable file holding a usable address, once with a FIFO; both
    // must open nothing and leave exactly one message after the question.
    for (const bool fifo : {false, true}) {
        SCOPED_TRACE(fifo ? "fifo" : "link");
        QTemporaryDir data;
        QTemporaryDir elsewhere;
        ASSERT_TRUE(QDir().mkpath(data.path() + "/pravik"));
        const QString settings = data.path() + "/pravik/pravik.conf";
        if (fifo) {
            ASSERT_EQ(::mkfifo(QFile::encodeName(settings).constData(), 0600), 0);
        } else {
            writeFile(elsewhere.path() + "/planted.conf", "[Links]\nsite=https://elsewhere.example/\n");
            // The settings path itself is the link, so only refusing links keeps the planted
            // address from being opened.
            ASSERT_TRUE(QFile::link(elsewhere.path() + "/planted.conf", settings));
        }
        TempIni ini("[OCXreg]\r\nSetup=1\r\n");
        FakeFiles files;
        files.present = allComponents();
        FakeRegistrar registrar;
        FakePrompter prompter;
        prompter.answers = {PromptAnswer::Yes};
        ComponentCheck check(ini.ini(), files, registrar);
        ModuleRegsvr32 module(ToolPaths{"/opt/pravik", files.systemDir(), data.path()}, ini.ini(), check, prompter);
        module.Main();
        EXPECT_TRUE(prompter.urls().isEmpty());
        // The nothing-to-repair question, answered Yes, then the refusal, which names the settings
        // path twice.
        ASSERT_EQ(prompter.messages().size(), 2);
        // The link is unsafe; the FIFO is only not read.
        EXPECT_EQ(prompter.messages()[1],
                  (fifo ? "设置文件无法读取，已忽略：" : "设置文件不安全，已忽略：") + settings + "\r\n原因：" +
                      (fifo ? QStringLiteral("这是一个管道，不是普通文件") : QStringLiteral("这是一个链接")) +
                      "。\r\n\r\n软件下载页面的地址写在设置文件\r\n" + settings +
                      "\r\n的 [Links] 节中：\r\nsite=网站地址(其后接/Down.asp)");
    }
}

// The ini sits in a folder that does not exist, so the set-up cannot write it; Main must report
// that once, with a critical icon, and exit with 1 without showing the window.
TEST(StartProcedure, AnUnwritableIniFileIsSaidInsteadOfRepeatingTheSetUp)
{
    FakeFiles files;
    FakeRegistrar registrar;
    FakePrompter prompter;
    IniFile ini(QStringLiteral("/nonexistent-tollisk-folder/Dunmarsk.ini"));
    ComponentCheck check(ini, files, registrar);
    ModuleRegsvr32 module(ToolPaths{"/nonexistent-tollisk-folder", files.systemDir()}, ini, check, prompter);
    const MainOutcome out = module.Main();
    EXPECT_FALSE(out.loadWindow);
    EXPECT_EQ(out.exitCode, 1);
    EXPECT_EQ(prompter.messages(),
              QStringList{"无法写入配置文件：/nonexistent-tollisk-folder/Dunmarsk.ini\r\n原因：文件或文件夹不存在。"});
    // Exactly one record: no question, start or address follows the error.
    ASSERT_EQ(prompter.records.size(), 1);
    EXPECT_EQ(prompter.records[0].icon, PromptIcon::Critical);
}

// Setup=1 without FromMain, and every component present, leads straight to the nothing-to-repair
// question.
TEST(StartProcedure, TheNothingToRepairQuestionIsYesNoWithInformationIcon)
{
    TempIni ini("[OCXreg]\r\nSetup=1\r\n");
    FakeFiles files;
    files.present = allComponents();
    FakeRegistrar registrar;
    FakePrompter prompter;
    ComponentCheck check(ini.ini(), files, registrar);
    ModuleRegsvr32 module(ToolPaths{"/t", files.systemDir()}, ini.ini(), check, prompter);
    module.Main();
    // The empty answer queue gives No, so Main stops after this one record.
    ASSERT_EQ(prompter.records.size(), 1);
    EXPECT_EQ(prompter.records[0].icon, PromptIcon::Information);
    EXPECT_EQ(prompter.records[0].buttons, PromptButtons::YesNo);
}

} // namespace
