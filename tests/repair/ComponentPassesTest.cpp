// The three passes over the component table, with files and registration held
// in memory and a real ini file.
#include "ComponentCheck.h"
#include "RepairError.h"
#include "RepairTestSupport.h"

#include <gtest/gtest.h>

#include <climits>

using namespace tollisk;
using namespace tollisk::test;

namespace {

using Keys = QMap<QString, QString>;  // expected ini values; "" means absent

const char kAllThree[] =
    "MSBIND.DLL=3\ntodg7.ocx=3\nTodgub7.DLL=3\nMSCOMCTL.OCX=3\nMSStdFmt.Dll=3\nscrrun.dll=3\n";

// Puts the body under the [OCXreg] header and turns every line end into CRLF, so "Setup=1\n"
// becomes "[OCXreg]\r\nSetup=1\r\n". QByteArray::replace works in place, so the changed text is
// what gets returned.
QByteArray iniText(const QByteArray &body)
{
    QByteArray text = "[OCXreg]\n" + body;
    return text.replace("\n", "\r\n");
}

// Builds one expected report line: name, a run of dashes, then the verdict. The dash counts in the
// tables keep every line at 57 characters for "丢失！" (10 + 44 + 3 for MSBIND.DLL) and at 58 for the
// seven-character "…未注册！" words (9 + 42 + 7 for todg7.ocx).
QString line(const char *name, int dashes, const char *word)
{
    return QString::fromLatin1(name) + QString(dashes, '-') + QString::fromUtf8(word);
}

// The component lines of a report (after the header and the location).
QStringList componentLines(const QString &report)
{
    // Report blocks are separated by a blank CRLF line: block 0 is the header and block 1 the
    // location. mid(2) returns the rest, which is empty for a report with no component lines.
    QStringList parts = report.split(QStringLiteral("\r\n\r\n"));
    return parts.mid(2);
}

// The check is declared last so that the ini, files and registrar it refers to are built before
// it.
struct Fixture {
    TempIni ini;
    FakeFiles files;
    FakeRegistrar registrar;
    ComponentCheck check{ini.ini(), files, registrar};

    // A null body is passed on as a null array instead of a bare "[OCXreg]" header, so a case can
    // start with no ini text at all.
    Fixture(const QByteArray &iniBody, const QStringList &absent)
        : ini(iniBody.isNull() ? QByteArray() : iniText(iniBody))
    {
        // Every component starts present, and then the named ones are taken away.
        files.present = allComponents();
        for (const QString &name : absent)
            files.present.remove(name);
    }
};

// ---- health check ----------------------------------------------------------

struct HealthCase {
    const char *label;
    QByteArray ini;
    QStringList absent;
    // What healthCheck must return for this ini and these missing files.
    bool expected;
};
TOLLISK_PRINT_BY_LABEL(HealthCase)

class HealthCheck : public ::testing::TestWithParam<HealthCase> {};

// The health check only reads, so it must neither copy a file nor call the registrar.
TEST_P(HealthCheck, ReadsPresenceAndStates)
{
    const HealthCase &c = GetParam();
    Fixture f(c.ini, c.absent);
    EXPECT_EQ(f.check.healthCheck(), c.expected) << c.label;
    EXPECT_TRUE(f.files.copies.isEmpty());
    EXPECT_TRUE(f.registrar.calls.isEmpty());
}

// Setup=1 accepts state 1 or a missing key, but state 2 fails it. From Setup=2 up, every
// registered component must be at 3. Blanks around a value are ignored, text that is not a number
// reads as 0, and any missing file fails the check.
INSTANTIATE_TEST_SUITE_P(Table, HealthCheck, ::testing::Values(
    HealthCase{"all registered after a repair", QByteArray("Setup=2\n") + kAllThree, {}, true},
    HealthCase{"after the set-up keys may be absent", "Setup=1\n", {}, true},
    HealthCase{"after the set-up state 1 is fine", "Setup=1\ntodg7.ocx=1\n", {}, true},
    HealthCase{"after the set-up state 2 offends", "Setup=1\nscrrun.dll=2\n", {}, false},
    HealthCase{"after a repair a missing key offends", "Setup=2\ntodg7.ocx=3\n", {}, false},
    HealthCase{"after a repair state 2 offends",
               "Setup=3\n" + QByteArray(kAllThree).replace("todg7.ocx=3", "todg7.ocx=2"), {}, false},
    HealthCase{"blanks around a state; copy-only components have no state",
               "Setup=2\nMSBIND.DLL=3\ntodg7.ocx=3\nTodgub7.DLL=3\nMSCOMCTL.OCX=3\nMSStdFmt.Dll=3\nscrrun.dll= 3 \n",
               {}, true},
    HealthCase{"a state of letters reads 0", "Setup=2\nMSBIND.DLL=abc\n", {}, false},
    HealthCase{"a missing file", QByteArray("Setup=2\n") + kAllThree, {"tdbgpp7.DLL"}, false},
    HealthCase{"a missing registered file", "Setup=1\n", {"MSBIND.DLL"}, false},
    HealthCase{"a huge Setup saturates and still counts as repaired",
               QByteArray("Setup=99999999999999\n") + kAllThree, {}, true}));

// The first key wins, so a duplicate MSBIND.DLL=2 after the 3 above is never read.
TEST(HealthCheck, FirstKeyWinsOverALaterDuplicate)
{
    // The ini ends with a second MSBIND.DLL line; passing shows that only the first value is read.
    Fixture f(QByteArray("Setup=1\n") + kAllThree + "MSBIND.DLL=2\n", {});
    EXPECT_TRUE(f.check.healthCheck());
}

// ---- first-run set-up ------------------------------------------------------

struct SetupCase {
    const char *label;
    QStringList presentAtStart;
    QStringList noSource;
    // The registrar's return value per component; a name missing from the map gets the fake's
    // default.
    QMap<QString, int> results;
    // Components whose registration call cannot be made at all.
    QStringList cannotCall;
    // Every component key plus Setup; "" means the key must be absent.
    Keys keys;  // every component key and Setup
    QStringList calls;
};
TOLLISK_PRINT_BY_LABEL(SetupCase)

class FirstRunSetup : public ::testing::TestWithParam<SetupCase> {};

TEST_P(FirstRunSetup, CopiesRegistersAndRecords)
{
    const SetupCase &c = GetParam();
    // A null ini with every component missing. The present set is then replaced below by the
    // case's own list.
    Fixture f(QByteArray(), allComponentNames());
    f.files.present = QSet<QString>(c.presentAtStart.begin(), c.presentAtStart.end());
    f.files.noSource = QSet<QString>(c.noSource.begin(), c.noSource.end());
    f.registrar.results = c.results;
    f.registrar.cannotCall = QSet<QString>(c.cannotCall.begin(), c.cannotCall.end());

    // With no ini at all, a first-run set-up is needed.
    ASSERT_TRUE(f.check.needsFirstRunSetup());
    EXPECT_TRUE(f.check.firstRunSetup()) << c.label;

    for (auto it = c.keys.begin(); it != c.keys.end(); ++it)
        EXPECT_EQ(f.ini.value(it.key()), it.value()) << c.label << ": key " << it.key().toStdString();
    EXPECT_EQ(f.registrar.calls, c.calls) << c.label;
    // Each component missing at the start must be copied once, in the order of allComponentNames.
    QStringList expectedCopies;
    for (const QString &name : allComponentNames())
        if (!c.presentAtStart.contains(name))
            expectedCopies << name;
    EXPECT_EQ(f.files.copies, expectedCopies) << c.label;
    // The Setup=1 written by the set-up is what stops a second first run.
    EXPECT_FALSE(f.check.needsFirstRunSetup());
}

// The registered components in the order the registrar is expected to be called.
const QStringList kSix{"MSBIND.DLL", "todg7.ocx", "Todgub7.DLL", "MSCOMCTL.OCX", "MSStdFmt.Dll", "scrrun.dll"};

// A failed copy leaves its key at 1 and is never registered. A failed or impossible registration
// leaves the key at 2, and the set-up still finishes and returns true. Components already present
// are neither recorded nor registered.
INSTANTIATE_TEST_SUITE_P(Table, FirstRunSetup, ::testing::Values(
    SetupCase{"fresh system folder", {}, {}, {}, {},
              {{"MSBIND.DLL", "3"}, {"todg7.ocx", "3"}, {"Todgub7.DLL", "3"}, {"MSCOMCTL.OCX", "3"},
               {"MSStdFmt.Dll", "3"}, {"scrrun.dll", "3"}, {"MSVCRT.dll", "2"}, {"tdbgpp7.DLL", "2"},
               {"Setup", "1"}, {"FromMain", ""}, {"ocxOK", ""}},
              kSix},
    SetupCase{"components already there are neither recorded nor registered",
              {"MSBIND.DLL", "MSVCRT.dll"}, {}, {}, {},
              {{"MSBIND.DLL", ""}, {"todg7.ocx", "3"}, {"MSVCRT.dll", ""}, {"tdbgpp7.DLL", "2"}, {"Setup", "1"}},
              {"todg7.ocx", "Todgub7.DLL", "MSCOMCTL.OCX", "MSStdFmt.Dll", "scrrun.dll"}},
    SetupCase{"a failed copy stays at 1 and is not registered", {}, {"todg7.ocx", "tdbgpp7.DLL"}, {}, {},
              {{"MSBIND.DLL", "3"}, {"todg7.ocx", "1"}, {"tdbgpp7.DLL", "1"}, {"Setup", "1"}},
              {"MSBIND.DLL", "Todgub7.DLL", "MSCOMCTL.OCX", "MSStdFmt.Dll", "scrrun.dll"}},
    SetupCase{"failed registrations stay at 2 and the set-up goes on", {}, {},
              {{"MSBIND.DLL", 1}, {"scrrun.dll", -2147467259}}, {"MSCOMCTL.OCX"},
              {{"MSBIND.DLL", "2"}, {"todg7.ocx", "3"}, {"MSCOMCTL.OCX", "2"}, {"scrrun.dll", "2"},
               {"MSStdFmt.Dll", "3"}, {"Setup", "1"}},
              kSix}));

// The ini's folder does not exist, so recording fails and the set-up returns false after all eight
// copies.
TEST(FirstRunSetup, AnUnwritableIniFileIsReported)
{
    FakeFiles files;
    FakeRegistrar registrar;
    IniFile ini(QStringLiteral("/nonexistent-tollisk-folder/Dunmarsk.ini"));
    ComponentCheck check(ini, files, registrar);
    EXPECT_FALSE(check.firstRunSetup());
    EXPECT_EQ(files.copies, allComponentNames()) << "the copies are still made";
}

// Any Setup below 1, negative ones included, asks for a first run.
TEST(FirstRunSetup, NegativeSetupCountsAsFirstRun)
{
    Fixture f("Setup=-2\n", {});
    EXPECT_TRUE(f.check.needsFirstRunSetup());
    Fixture g("Setup=1\n", {});
    EXPECT_FALSE(g.check.needsFirstRunSetup());
}

// ---- repair pass -----------------------------------------------------------

struct RepairCase {
    const char *label;
    QByteArray ini;
    QStringList absent;
    // Also the components that end up on the lost lines of the report.
    QStringList noEffect;  // copied, yet still not found afterwards
    QMap<QString, int> results;
    // Whether the pass succeeds; when it does, the report must be empty.
    bool ok;
    QStringList copies;
    QStringList calls;
    Keys keys;
    QStringList lines;  // the component lines of the report
};
TOLLISK_PRINT_BY_LABEL(RepairCase)

class RepairPass : public ::testing::TestWithParam<RepairCase> {};

TEST_P(RepairPass, CopiesRegistersAndReports)
{
    const RepairCase &c = GetParam();
    Fixture f(c.ini, c.absent);
    f.files.copyWithoutEffect = QSet<QString>(c.noEffect.begin(), c.noEffect.end());
    f.registrar.results = c.results;

    // Runs one repair pass over this ini, with these missing files, failed copies and registrar
    // results.
    const RepairResult r = f.check.checkAndRepairComponents();
    EXPECT_EQ(r.ok, c.ok) << c.label;
    EXPECT_EQ(f.files.copies, c.copies) << c.label;
    EXPECT_EQ(f.registrar.calls, c.calls) << c.label;
    for (auto it = c.keys.begin(); it != c.keys.end(); ++it)
        EXPECT_EQ(f.ini.value(it.key()), it.value()) << c.label << ": key " << it.key().toStdString();
    if (c.ok) {
        EXPECT_TRUE(r.report.isEmpty());
    } else {
        EXPECT_EQ(componentLines(r.report), c.lines) << c.label;
        for (const QString &l : componentLines(r.report))
            EXPECT_EQ(l.size(), l.endsWith(QStringLiteral("丢失！")) ? 57 : 58) << l.toStdString();
    }
}

// Each pass raises Setup by one (1→2, 4→5) but stops at 2147483647. When Setup is 1, only state-2
// components are registered and a copied file waits for a later pass. Otherwise every component
// not at 3 is registered. A failed registration leaves its key unchanged.
INSTANTIATE_TEST_SUITE_P(Table, RepairPass, ::testing::Values(
    RepairCase{"nothing to do still counts Setup", QByteArray("Setup=2\n") + kAllThree, {}, {}, {},
               true, {}, {}, {{"Setup", "3"}}, {}},
    RepairCase{"after a repair an unregistered component is registered", "Setup=2\ntodg7.ocx=3\n", {}, {}, {},
               true, {}, {"MSBIND.DLL", "Todgub7.DLL", "MSCOMCTL.OCX", "MSStdFmt.Dll", "scrrun.dll"},
               {{"Setup", "3"}, {"MSBIND.DLL", "3"}, {"scrrun.dll", "3"}}, {}},
    RepairCase{"first repair registers only state 2", "Setup=1\nMSBIND.DLL=1\ntodg7.ocx=2\n", {}, {}, {},
               true, {}, {"todg7.ocx"}, {{"Setup", "2"}, {"MSBIND.DLL", "1"}, {"todg7.ocx", "3"}}, {}},
    RepairCase{"first repair copies a missing component but registers it only later", "Setup=1\n",
               {"MSBIND.DLL"}, {}, {}, true, {"MSBIND.DLL"}, {}, {{"Setup", "2"}, {"MSBIND.DLL", ""}}, {}},
    RepairCase{"a missing file that copies but is not found is lost", QByteArray("Setup=2\n") + kAllThree,
               {"MSBIND.DLL", "tdbgpp7.DLL"}, {"MSBIND.DLL", "tdbgpp7.DLL"}, {}, false,
               {"MSBIND.DLL", "tdbgpp7.DLL"}, {}, {{"Setup", "3"}},
               {line("MSBIND.DLL", 44, "丢失！"), line("tdbgpp7.DLL", 43, "丢失！")}},
    RepairCase{"a failed OCX registration", "Setup=1\ntodg7.ocx=2\n", {}, {}, {{"todg7.ocx", 5}}, false,
               {}, {"todg7.ocx"}, {{"Setup", "2"}, {"todg7.ocx", "2"}},
               {line("todg7.ocx", 42, "OCX未注册！")}},
    RepairCase{"one failure does not stop the others", "Setup=4\n", {"MSCOMCTL.OCX"}, {},
               {{"MSBIND.DLL", 1}, {"MSCOMCTL.OCX", 7}, {"scrrun.dll", -1}}, false, {"MSCOMCTL.OCX"}, kSix,
               {{"Setup", "5"}, {"MSBIND.DLL", ""}, {"todg7.ocx", "3"}, {"MSCOMCTL.OCX", ""}, {"scrrun.dll", ""}},
               {line("MSBIND.DLL", 41, "DLL未注册！"), line("MSCOMCTL.OCX", 39, "OCX未注册！"),
                line("scrrun.dll", 41, "DLL未注册！")}},
    RepairCase{"Setup at the integer limit stays there", QByteArray("Setup=2147483647\n") + kAllThree, {}, {},
               {}, true, {}, {}, {{"Setup", "2147483647"}}, {}}));

TEST(RepairPass, ReportTextInFull)
{
    // MSBIND.DLL is missing and its copy has no effect; the two state-2 registrations fail with
    // result 1.
    Fixture f("Setup=1\ntodg7.ocx=2\nscrrun.dll=2\n", {"MSBIND.DLL"});
    f.files.copyWithoutEffect = {"MSBIND.DLL"};
    f.registrar.results = {{"todg7.ocx", 1}, {"scrrun.dll", 1}};
    const RepairResult r = f.check.checkAndRepairComponents();
    ASSERT_FALSE(r.ok);
    // The header, the location line, then the lost file before the two failed registrations, all
    // joined by blank CRLF lines.
    EXPECT_EQ(r.report,
              QStringLiteral("软件运行需要以下DLL或者OCX控件的支持，但系统文件夹中没有相应的文件（可能是软件安装的时候控件注册失败）！"
                             "\r\n\r\n位置：/home/user/.local/lib/pravik-system"
                             "\r\n\r\nMSBIND.DLL--------------------------------------------丢失！"
                             "\r\n\r\ntodg7.ocx------------------------------------------OCX未注册！"
                             "\r\n\r\nscrrun.dll-----------------------------------------DLL未注册！"));
}

TEST(RepairPass, AMissingSourceEndsThePassBeforeTheReport)
{
    // MSVCRT.dll has no source to copy from, so the pass throws while it is still copying.
    Fixture f("Setup=2\n", {"MSBIND.DLL", "MSVCRT.dll", "tdbgpp7.DLL"});
    f.files.noSource = {"MSVCRT.dll"};
    try {
        f.check.checkAndRepairComponents();
        FAIL() << "the pass should end with an error";
    } catch (const RepairError &e) {
        EXPECT_TRUE(e.description().contains("MSVCRT.dll"));
    }
    // Setup is raised to 3 before any copy is made, and an error later in the pass does not undo
    // it.
    EXPECT_EQ(f.ini.value("Setup"), "3") << "Setup was counted before the error";
    // MSBIND.DLL was copied, MSVCRT.dll was attempted, and tdbgpp7.DLL after it was never reached.
    EXPECT_EQ(f.files.copies, (QStringList{"MSBIND.DLL", "MSVCRT.dll"}));
    EXPECT_TRUE(f.files.present.contains("MSBIND.DLL")) << "earlier copies stand";
    EXPECT_FALSE(f.files.present.contains("tdbgpp7.DLL"));
    // No registration starts once copying has thrown.
    EXPECT_TRUE(f.registrar.calls.isEmpty());
}

TEST(RepairPass, ACopyThatCannotBeWrittenLeavesItsComponentMissingAndTheReportSaysWhy)
{
    Fixture f("Setup=2\n", {"MSBIND.DLL", "MSVCRT.dll", "tdbgpp7.DLL"});
    // The target of MSVCRT.dll cannot be written, unlike a missing source.
    f.files.cannotWrite = {"MSVCRT.dll"};
    const RepairResult r = f.check.checkAndRepairComponents();
    EXPECT_FALSE(r.ok);
    // The pass went on: the copies after it were made, and the registrations.
    EXPECT_EQ(f.files.copies, (QStringList{"MSBIND.DLL", "MSVCRT.dll", "tdbgpp7.DLL"}));
    EXPECT_TRUE(f.files.present.contains("tdbgpp7.DLL"));
    EXPECT_EQ(f.registrar.calls, kSix);
    EXPECT_EQ(f.ini.value("Setup"), "3");
    // The lost line is followed by a line giving the target path and the reason.
    EXPECT_EQ(componentLines(r.report),
              (QStringList{line("MSVCRT.dll", 44, "丢失！"),
                           "无法把组件复制到系统文件夹：/home/user/.local/lib/pravik-system/MSVCRT.dll（是一个文件夹）"}));
}

TEST(RepairPass, ACallThatCannotBeMadeEndsThePass)
{
    Fixture f("Setup=2\n", {});
    // The call for the third component in order cannot be made.
    f.registrar.cannotCall = {"Todgub7.DLL"};
    EXPECT_THROW(f.check.checkAndRepairComponents(), RepairError);
    // The calls stop at the one that could not be made, and the pass ends with an error.
    EXPECT_EQ(f.registrar.calls, (QStringList{"MSBIND.DLL", "todg7.ocx", "Todgub7.DLL"}));
    // The component registered before the failure keeps its 3; the failing one gets no key.
    EXPECT_EQ(f.ini.value("MSBIND.DLL"), "3");
    EXPECT_EQ(f.ini.value("Todgub7.DLL"), "");
}

TEST(RepairPass, AnUnwritableIniFileEndsThePassWithItsPathAndWhy)
{
    FakeFiles files;
    FakeRegistrar registrar;
    // Writing to this path fails because its folder does not exist.
    IniFile ini(QStringLiteral("/nonexistent-tollisk-folder/Dunmarsk.ini"));
    ComponentCheck check(ini, files, registrar);
    try {
        check.checkAndRepairComponents();
        FAIL() << "expected an error";
    } catch (const RepairError &e) {
        // The error text names the ini path and the reason, on two CRLF-separated lines.
        EXPECT_EQ(e.description(),
                  QStringLiteral("无法写入配置文件：/nonexistent-tollisk-folder/Dunmarsk.ini\r\n原因：文件或文件夹不存在。"));
    }
    // The ini is written before any copy, so the failure comes before any copy is made.
    EXPECT_TRUE(files.copies.isEmpty());
}

TEST(RepairPass, LetsEventsThroughAfterEachComponent)
{
    TempIni ini(iniText("Setup=2\n"));
    FakeFiles files;
    files.present = allComponents();
    FakeRegistrar registrar;
    int pumps = 0;
    // The last argument is a hook the check calls to let events through.
    ComponentCheck check(ini.ini(), files, registrar, [&] { ++pumps; });
    check.checkAndRepairComponents();
    // 24 calls in total, three for each of the eight components.
    EXPECT_EQ(pumps, 3 * 8);
}

} // namespace
