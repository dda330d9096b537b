// Runs logic tests inside a core application, with settings, standard
// paths and the data folder kept away from the user's own. Tests that drive windows use
// test_main_ui.cpp instead.
#include "AnnouncementCheck.h"
#include "RuntimeDir.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char **argv)
{
    usePrivateHome();
    keepTestsOutOfTheUsersDataFolder();
    QCoreApplication::setOrganizationName(QStringLiteral("pravik-tests"));
    QCoreApplication::setApplicationName(QStringLiteral("pravik-tests"));
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // Every write of the draws and the bet list is said, or the test that made it fails.
    AnnouncementCheck check(AnnouncementCheck::Report::TestFailure);
    return RUN_ALL_TESTS();
}
