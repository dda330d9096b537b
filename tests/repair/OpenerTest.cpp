// The tool's real opening of a web address, through a stand-in for the
// desktop's opener (xdg-open) that notes its arguments and ends with the
// exit status of the case: 3 is the opener's "no program found", 4 its "the
// program failed".
#include "RepairTestSupport.h"
#include "WidgetPrompter.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace tollisk;
using namespace tollisk::test;

namespace {

struct OpenerCase {
    const char *label;
    int exitStatus;
    UrlOpened opened;
};
TOLLISK_PRINT_BY_LABEL(OpenerCase)

class RealOpener : public ::testing::TestWithParam<OpenerCase> {};

TEST_P(RealOpener, TellsWhetherAProgramTookTheAddress)
{
    const OpenerCase &c = GetParam();
    QTemporaryDir bin;
    const QString opener = bin.path() + "/xdg-open";
    writeFile(opener, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"${0%/*}/opened.txt\"\nexit "
                          + QByteArray::number(c.exitStatus) + "\n");
    ASSERT_TRUE(QFile::setPermissions(opener, QFile::permissions(opener) | QFileDevice::ExeOwner));
    ScopedEnv env;
    env.set("PATH", bin.path() + ':' + qEnvironmentVariable("PATH"));

    WidgetPrompter prompter;
    EXPECT_EQ(prompter.openUrl("https://my.lottery.site/Down.asp?a=1&b=中"), c.opened);
    EXPECT_EQ(readFile(bin.path() + "/opened.txt"), "1\nhttps://my.lottery.site/Down.asp?a=1&b=%E4%B8%AD\n")
        << "the address, encoded, as the one argument";

    // An address that is not one never reaches the opener.
    QFile::remove(bin.path() + "/opened.txt");
    EXPECT_EQ(prompter.openUrl("--help"), UrlOpened::NoProgram);
    EXPECT_FALSE(QFile::exists(bin.path() + "/opened.txt"));
}

INSTANTIATE_TEST_SUITE_P(Table, RealOpener, ::testing::Values(
    OpenerCase{"a program took it", 0, UrlOpened::Opened},
    OpenerCase{"no program found", 3, UrlOpened::NoProgram},
    OpenerCase{"the program failed", 4, UrlOpened::ProgramFailed},
    OpenerCase{"the opener's own error", 1, UrlOpened::ProgramFailed}));

} // namespace
