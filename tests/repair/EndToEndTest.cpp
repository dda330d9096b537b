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
        writeFile(pravik, "#!/bin/sh\necho \"started with $# arguments in $(pwd)\" >> \"$(dirname \"$0\")/pravik-starts.txt\"\n");
        QFile::setPermissions(pravik, QFile::permissions(pravik) | QFileDevice::ExeOwner);
    }

    // Runs the tool to its end; its exit code.
    int runTool()
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", homeDir);
        env.insert("PRAVIK_DATA_DIR", dataDir);
        for (const char *xdg : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
            env.remove(xdg);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(m_root.path());
        p.start(toolDir + "/tollisk", {});
        EXPECT_TRUE(p.waitForStarted());
        // A message box would wait forever offscreen; a stuck run is a failure.
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            ADD_FAILURE() << "tollisk did not end";
        }
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    // The lines the fake pravik wrote, waiting for the detached start to land.
    QStringList waitForStarts(int count)
    {
        const QDeadlineTimer deadline(30000);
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

} // namespace
