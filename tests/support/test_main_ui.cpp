// Runs the tests inside an application object (offscreen when no display is
// set), with settings, standard paths and the data folder kept away from the user's own.
#include "AnnouncementCheck.h"
#include "RuntimeDir.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char **argv)
{
    usePrivateHome();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    keepTestsOutOfTheUsersDataFolder();
    QApplication::setOrganizationName(QStringLiteral("pravik-tests"));
    QApplication::setApplicationName(QStringLiteral("pravik-tests"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // Every write of the draws and the bet list is said, or the test that made it fails.
    AnnouncementCheck check(AnnouncementCheck::Report::TestFailure);
    return RUN_ALL_TESTS();
}
