// The repair window under the offscreen platform, answered through the
// prompter: its first pass, its three buttons, the close box and a screenshot.
#include "FormRepair.h"
#include "RepairTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

#include <optional>

using namespace tollisk;
using namespace tollisk::test;

namespace {

// The message shown when a repair pass still leaves a problem; the window stays open after it.
const QString kNotRepaired = QStringLiteral("未能完全修复，可以再一次尝试修复。");
const QString kRepaired = QStringLiteral("修复完成，将尝试重新运行软件！");
// The main program the prompter is asked to start; its folder "/opt/pravik" becomes the working
// directory.
const QString kPravik = QStringLiteral("/opt/pravik/pravik");
// Setup counts passes: it goes from 1 to 2 when the window loads and to 3 after one repair, as the
// tests below check.
const QByteArray kIni = "[OCXreg]\r\nSetup=1\r\nMSBIND.DLL=3\r\ntodg7.ocx=2\r\nTodgub7.DLL=3\r\n"
                        "MSCOMCTL.OCX=3\r\nMSStdFmt.Dll=3\r\nscrrun.dll=3\r\n";

// The fixture builds the check, module and form only on the first form() call, so a test can
// change files, registrar or prompter before that.
class Window : public ::testing::Test {
protected:
    // Setup=1 with todg7.ocx copied by the set-up but not registered, the
    // other five registered.
    explicit Window(const QByteArray &ini = kIni)
        : m_ini(ini)
    {
        // Every component starts out present in the fake system folder, so only the registration
        // of todg7.ocx fails.
        files.present = allComponents();
        // A result stored for todg7.ocx keeps its registration failing; clearing the map lets the
        // next registration succeed.
        registrar.results = {{"todg7.ocx", 5}};
    }

    FormRepair &form()
    {
        if (!m_form) {
            m_check.emplace(m_ini.ini(), files, registrar);
            m_module.emplace(ToolPaths{"/opt/pravik", files.systemDir()}, m_ini.ini(), *m_check, prompter);
            // The end callback counts how many times the tool ends and records the exit code, so
            // tests can prove it ends exactly once.
            m_form.emplace(*m_module, *m_check, prompter, [this](int code) {
                ++endCount;
                exitCode = code;
            });
            // Show events are counted so a test can prove the window was never shown, not merely
            // hidden again.
            m_form->installEventFilter(&m_showCounter);
        }
        return *m_form;
    }

    void load()
    {
        form().Form_Load();
        // Pending events are handled so that work started by Form_Load is finished before the test
        // checks anything.
        QApplication::processEvents();
    }

    QString ini(const QString &key) const { return m_ini.value(key); }
    int timesShown() const { return m_showCounter.shows; }

    struct ShowCounter : QObject {
        int shows = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Show)
                ++shows;
            // Returning false lets the event through, so counting doesn't change how the form
            // reacts.
            return false;
        }
    };

    FakeFiles files;
    FakeRegistrar registrar;
    FakePrompter prompter;
    int endCount = 0;
    int exitCode = -1;

private:
    // m_ini is declared before the optionals, so the ini outlives the objects that read it.
    TempIni m_ini;
    ShowCounter m_showCounter;
    // The declaration order check, module, form matches construction; the form, built on
    // references to the other two, is destroyed first.
    std::optional<ComponentCheck> m_check;
    std::optional<ModuleRegsvr32> m_module;
    std::optional<FormRepair> m_form;
};

TEST_F(Window, ShowsTheReportWhenTheFirstPassFails)
{
    load();
    EXPECT_TRUE(form().isVisible());
    EXPECT_EQ(form().windowTitle(), QStringLiteral("安装修复-Brenlow彩票软件"));
    EXPECT_EQ(form().TextTip()->toPlainText(),
              QStringLiteral("软件运行需要以下DLL或者OCX控件的支持，但系统文件夹中没有相应的文件（可能是软件安装的时候控件注册失败）！\n\n"
                             "位置：/home/user/.local/lib/pravik-system\n\n"
                             "todg7.ocx------------------------------------------OCX未注册！"));
    EXPECT_EQ(form().cmmXiufu(0)->text(), QStringLiteral("修 复"));
    EXPECT_EQ(form().cmmXiufu(1)->text(), QStringLiteral("忽 略"));
    EXPECT_EQ(form().cmmXiufu(1)->toolTip(), QStringLiteral("忽略这个问题可能软件无法运行！"));
    EXPECT_EQ(form().cmmXiufu(2)->text(), QStringLiteral("退 出"));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(form().cmmXiufu(i)->isEnabled());
    // A failing first pass shows only the window, with no message box in front of it.
    EXPECT_TRUE(prompter.records.isEmpty());
    EXPECT_EQ(endCount, 0);
    // The load's first pass moves Setup from 1 to 2.
    EXPECT_EQ(ini("Setup"), "2");
}

TEST_F(Window, RepairThatFailsAgainSaysSoAndStays)
{
    load();
    form().cmmXiufu(0)->click();
    ASSERT_EQ(prompter.messages(), QStringList{kNotRepaired});
    EXPECT_EQ(prompter.records[0].icon, PromptIcon::Critical);
    EXPECT_TRUE(form().isVisible());
    EXPECT_EQ(endCount, 0);
    EXPECT_EQ(ini("Setup"), "3");
    EXPECT_EQ(ini("ocxOK"), "0");
    // The registrar is called twice: once during the load's first pass and once more for the
    // repair click.
    EXPECT_EQ(registrar.calls, (QStringList{"todg7.ocx", "todg7.ocx"}));
    EXPECT_TRUE(form().TextTip()->toPlainText().endsWith("todg7.ocx------------------------------------------OCX未注册！"));
    EXPECT_TRUE(prompter.starts().isEmpty());
}

struct HandOverCase {
    const char *label;
    const char *fromMain;  // nullptr: absent
    QStringList messages;
    // The FromMain value expected in the ini after the hand-over; "" means the key is still
    // absent.
    const char *fromMainAfter;
};
TOLLISK_PRINT_BY_LABEL(HandOverCase)

class WindowRepairSucceeds : public Window, public ::testing::WithParamInterface<HandOverCase> {
protected:
    // The FromMain line is appended to the ini only when the case sets one, so the "started by the
    // user" case has no such key.
    WindowRepairSucceeds()
        : Window(kIni
                 + (GetParam().fromMain ? QByteArray("FromMain=") + GetParam().fromMain + "\r\n" : QByteArray()))
    {
    }
};

TEST_P(WindowRepairSucceeds, HandsOverToTheMainProgram)
{
    const HandOverCase &c = GetParam();
    load();
    ASSERT_TRUE(form().isVisible());
    registrar.results.clear();  // the next registration works
    form().cmmXiufu(0)->click();
    // Started by the user, the tool says it repaired; on behalf of the main program it stays
    // silent and resets FromMain from "1" to "0".
    EXPECT_EQ(prompter.messages(), c.messages) << c.label;
    EXPECT_EQ(prompter.starts(), QStringList{kPravik});
    EXPECT_FALSE(form().isVisible());
    EXPECT_EQ(endCount, 1);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(ini("FromMain"), QString::fromLatin1(c.fromMainAfter));
    // A successful registration writes 3 for todg7.ocx, the same value the other components start
    // with.
    EXPECT_EQ(ini("todg7.ocx"), "3");
}

INSTANTIATE_TEST_SUITE_P(Table, WindowRepairSucceeds, ::testing::Values(
    HandOverCase{"started by the user", nullptr, {kRepaired}, ""},
    HandOverCase{"on behalf of the main program", "1", {}, "0"}));

TEST_F(Window, AFirstPassThatRepairsNeverShowsTheWindow)
{
    // With nothing failing, the load's own pass repairs everything, so it reports, starts the main
    // program and ends.
    registrar.results.clear();
    load();
    EXPECT_EQ(timesShown(), 0);
    EXPECT_EQ(prompter.messages(), QStringList{kRepaired});
    EXPECT_EQ(prompter.records[0].icon, PromptIcon::Information);
    EXPECT_EQ(prompter.starts(), QStringList{kPravik});
    EXPECT_EQ(endCount, 1);
}

TEST_F(Window, AnErrorInTheFirstPassIsShownAndEndsTheTool)
{
    // A component missing from the system folder and from the source folder is an error, not a
    // report line.
    files.present.remove("MSVCRT.dll");
    files.noSource = {"MSVCRT.dll"};
    load();
    EXPECT_EQ(timesShown(), 0);
    EXPECT_EQ(prompter.messages(), QStringList{"组件文件夹中找不到文件：MSVCRT.dll"});
    EXPECT_EQ(prompter.records[0].icon, PromptIcon::Critical);
    EXPECT_TRUE(prompter.starts().isEmpty());
    EXPECT_EQ(endCount, 1);
    EXPECT_EQ(exitCode, 1);
}

TEST_F(Window, ACopyThatFailsInTheFirstPassShowsTheWindowWithItsReport)
{
    registrar.results.clear();
    files.present.remove("MSVCRT.dll");
    // A copy failure, unlike a missing source, leads to the report instead of a message.
    files.cannotWrite = {"MSVCRT.dll"};
    load();
    EXPECT_TRUE(form().isVisible());
    EXPECT_EQ(timesShown(), 1);
    EXPECT_TRUE(prompter.records.isEmpty()) << "no message instead of the window";
    EXPECT_EQ(endCount, 0);
    // The report is split at blank lines: introduction, location, component line, copy reason.
    const QStringList lines = form().TextTip()->toPlainText().split("\n\n");
    ASSERT_EQ(lines.size(), 4);
    // 10 characters of name plus 44 dashes make 54 characters, the column the status words start
    // at.
    EXPECT_EQ(lines[2], "MSVCRT.dll" + QString(44, '-') + "丢失！");
    EXPECT_EQ(lines[3], "无法把组件复制到系统文件夹：/home/user/.local/lib/pravik-system/MSVCRT.dll（是一个文件夹）");
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(form().cmmXiufu(i)->isEnabled());

    // 修 复 tries again and stays; 忽 略 then starts the main program.
    form().cmmXiufu(0)->click();
    EXPECT_EQ(prompter.messages(), QStringList{kNotRepaired});
    EXPECT_TRUE(form().isVisible());
    EXPECT_EQ(endCount, 0);
    files.cannotWrite.clear();
    // 忽 略 runs no pass; it only starts the main program and ends with code 0.
    form().cmmXiufu(1)->click();
    EXPECT_EQ(prompter.starts(), QStringList{kPravik});
    EXPECT_EQ(endCount, 1);
    EXPECT_EQ(exitCode, 0);
}

TEST_F(Window, IgnoreStartsTheMainProgramAndLeavesFromMainAlone)
{
    load();
    form().cmmXiufu(1)->click();
    EXPECT_EQ(prompter.starts(), QStringList{kPravik});
    ASSERT_EQ(prompter.records.size(), 1);
    // The main program starts in the tool folder given to ToolPaths.
    EXPECT_EQ(prompter.records[0].workingDir, "/opt/pravik");
    EXPECT_TRUE(prompter.messages().isEmpty());
    EXPECT_FALSE(form().isVisible());
    EXPECT_EQ(endCount, 1);
    EXPECT_EQ(ini("Setup"), "2") << "no further pass";
}

TEST_F(Window, AMainProgramThatCannotStartIsNamedThenTheToolEnds)
{
    prompter.startResult = false;
    load();
    form().cmmXiufu(1)->click();
    // A failed start is named with the program path and ends the tool with exit code 1.
    EXPECT_EQ(prompter.messages(), QStringList{"无法启动主程序：" + kPravik});
    EXPECT_EQ(endCount, 1);
    EXPECT_EQ(exitCode, 1);
}

TEST_F(Window, AnErrorDuringRepairIsShownAndEndsTheTool)
{
    load();
    // The source is removed after the load, so only the repair pass hits the missing file.
    files.present.remove("tdbgpp7.DLL");
    files.noSource = {"tdbgpp7.DLL"};
    form().cmmXiufu(0)->click();
    EXPECT_EQ(prompter.messages(), QStringList{"组件文件夹中找不到文件：tdbgpp7.DLL"});
    EXPECT_EQ(endCount, 1);
    EXPECT_EQ(exitCode, 1);
    // An error during repair hides the window as well as ending the tool.
    EXPECT_FALSE(form().isVisible());
}

TEST_F(Window, ExitAndTheCloseBoxEndTheToolOnce)
{
    load();
    form().cmmXiufu(2)->click();
    EXPECT_EQ(endCount, 1);
    EXPECT_FALSE(form().isVisible());
    // The slot is called directly, so this checks the form's own guard and not just the hidden
    // button.
    form().cmmXiufu_Click(0);  // nothing runs after the end
    form().cmmXiufu_Click(1);
    EXPECT_TRUE(prompter.records.isEmpty());
    EXPECT_EQ(endCount, 1);
    EXPECT_EQ(ini("Setup"), "2");
}

TEST_F(Window, TheCloseBoxEndsTheTool)
{
    load();
    // Closing the window ends the tool with no message, just like 退 出.
    form().close();
    EXPECT_EQ(endCount, 1);
    EXPECT_TRUE(prompter.records.isEmpty());
}

TEST_F(Window, ButtonsAreOffWhileAPassRuns)
{
    load();
    QList<bool> enabledDuringPass;
    // onCall runs inside the registration, so these checks and clicks happen while the repair pass
    // is still running.
    registrar.onCall = [&] {
        for (int i = 0; i < 3; ++i)
            enabledDuringPass << form().cmmXiufu(i)->isEnabled();
        form().cmmXiufu(0)->click();  // a user clicking again meanwhile
        // The direct slot calls get past the disabled buttons; the form itself must refuse to
        // start a second pass or to start the main program.
        form().cmmXiufu_Click(0);
        form().cmmXiufu_Click(1);
    };
    form().cmmXiufu(0)->click();
    EXPECT_EQ(enabledDuringPass, (QList<bool>{false, false, false}));
    // Setup reaching only 3 and two registrar calls (load and repair) prove that none of the
    // clicks made during the pass ran.
    EXPECT_EQ(ini("Setup"), "3") << "exactly one more pass";
    EXPECT_EQ(registrar.calls.size(), 2);
    EXPECT_TRUE(prompter.starts().isEmpty());
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(form().cmmXiufu(i)->isEnabled()) << "on again afterwards";
}

class WindowScreenshot : public Window {
protected:
    // Setup=2 and no component keys give the window the state of a later pass.
    WindowScreenshot() : Window("[OCXreg]\r\nSetup=2\r\n")
    {
        files.present.remove("MSBIND.DLL");
        files.present.remove("MSVCRT.dll");
        files.copyWithoutEffect = {"MSBIND.DLL", "MSVCRT.dll"};
        // Five failing registrations plus two components that stay missing give the seven
        // component lines counted below.
        registrar.results = {{"todg7.ocx", 1}, {"Todgub7.DLL", 1}, {"MSCOMCTL.OCX", 1},
                             {"MSStdFmt.Dll", 1}, {"scrrun.dll", 1}};
    }
};

TEST_F(WindowScreenshot, ShowsEveryReportLineWhole)
{
    load();
    ASSERT_TRUE(form().isVisible());
    // The offscreen platform still renders the widget, so the grab has the window's own size.
    const QImage shot = form().grab().toImage();
    EXPECT_EQ(shot.size(), form().size());
    EXPECT_TRUE(shot.save(testOutputPath("tollisk-repair-window.png")));
    QScrollBar *bar = form().TextTip()->verticalScrollBar();
    // Scrolling to the bottom makes the second screenshot show the last report lines.
    bar->setValue(bar->maximum());
    EXPECT_TRUE(form().grab().save(testOutputPath("tollisk-repair-window-end.png")));

    // Each component line fits on one line of the text box, and the status
    // words (after 54 Latin characters) start at one position.
    const QTextDocument *doc = form().TextTip()->document();
    int componentLines = 0;
    QList<qreal> statusX;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const QString text = b.text();
        if (!text.contains(QStringLiteral("丢失！")) && !text.contains(QStringLiteral("未注册！")))
            continue;
        ++componentLines;
        ASSERT_NE(b.layout(), nullptr);
        EXPECT_EQ(b.layout()->lineCount(), 1) << text.toStdString();
        // The x position after the 54-character padded name; if every line has the same value, the
        // status words line up in one column.
        statusX << b.layout()->lineAt(0).cursorToX(54);
    }
    EXPECT_EQ(componentLines, 7);
    // Every x position is compared with the first line's.
    EXPECT_EQ(statusX, QList<qreal>(componentLines, statusX.value(0))) << "status words in one column";
    // Buttons lie inside the window, below the report.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(form().rect().contains(form().cmmXiufu(i)->geometry())) << i;
        // Each button's top edge has to lie below the bottom of the text box, so no button covers
        // the report.
        EXPECT_GT(form().cmmXiufu(i)->geometry().top(), form().TextTip()->geometry().bottom());
    }
}

} // namespace
