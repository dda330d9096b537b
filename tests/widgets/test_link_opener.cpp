// Opening a web address through the desktop's opener (xdg-open), here a
// stand-in on the path that notes its arguments and ends with the case's
// exit status (3: the opener found no program; 4: the program failed). The
// program goes on while the opener works; when it fails, the program's
// prompter says which.

#include "widgets/WidgetPrompter.h"

#include "ScriptedPrompter.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

struct OpenerCase {
    const char *label;
    int exitStatus;
    const char *said;  // the reason the failure message gives; nullptr: nothing said
};

void PrintTo(const OpenerCase &c, std::ostream *os) { *os << c.label; }

class StandInOpener : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_bin.isValid());
        m_path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(m_bin.path()) + ':' + m_path);
    }
    void TearDown() override { qputenv("PATH", m_path); }

    void writeOpener(int exitStatus)
    {
        QFile script(m_bin.path() + QStringLiteral("/xdg-open"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"${0%/*}/opened.txt\"\nexit " +
                     QByteArray::number(exitStatus) + "\n");
        script.close();
        ASSERT_TRUE(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));
    }

    QByteArray opened() const
    {
        QFile f(m_bin.path() + QStringLiteral("/opened.txt"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Lets events through until every opener the program started has ended
    // and been heard.
    static void waitForOpeners()
    {
        const QDeadlineTimer deadline(kWaitGuardMs);
        // An opener goes once it has ended and been heard.
        auto running = [] { return WidgetPrompter::openersAlive() > 0; };
        while (running() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    QTemporaryDir m_bin;
    QByteArray m_path;
};

class LinkOpener : public StandInOpener, public ::testing::WithParamInterface<OpenerCase> {};

TEST_P(LinkOpener, SaysWhenTheOpenerFindsNoProgramOrTheProgramFails)
{
    const OpenerCase &c = GetParam();
    writeOpener(c.exitStatus);
    ScriptedPrompter prompter;
    WidgetPrompter real;
    const QString url = QStringLiteral("https://my.lottery.site/kj/26001.html");

    EXPECT_TRUE(real.openUrl(url)) << "the opener started; its word comes later";
    waitForOpeners();
    EXPECT_EQ(opened(), QByteArray("1\nhttps://my.lottery.site/kj/26001.html\n"));
    if (c.said) {
        ASSERT_EQ(prompter.messages(), QStringList{QStringLiteral("无法打开网页：") + QString::fromUtf8(c.said) +
                                                   QStringLiteral("。\r\n\r\n") + url});
        EXPECT_EQ(prompter.messages(), QStringList{WidgetPrompter::cannotOpenText(url, c.exitStatus)});
        EXPECT_EQ(prompter.records().constLast().icon, PromptIcon::Exclamation);
    } else {
        EXPECT_EQ(prompter.messages(), QStringList());
    }
    EXPECT_EQ(WidgetPrompter::openersAlive(), 0) << "nothing of the opener stays behind";
}

INSTANTIATE_TEST_SUITE_P(Table, LinkOpener, ::testing::Values(
    OpenerCase{"a program took it", 0, nullptr},
    OpenerCase{"no program found", 3, "系统中没有可以打开网址的程序"},
    OpenerCase{"the program failed", 4, "打开网址的程序运行失败（退出码 4）"},
    OpenerCase{"the opener's own error", 1, "打开网址的程序运行失败（退出码 1）"}));

TEST_F(StandInOpener, AnAddressThatIsNoneNeverReachesTheOpener)
{
    writeOpener(0);
    ScriptedPrompter prompter;
    EXPECT_FALSE(WidgetPrompter().openUrl(QStringLiteral("--help")));
    EXPECT_EQ(opened(), QByteArray());
}

}  // namespace
