// Runs logic tests inside a core application, with settings, standard
// paths and the data folder kept away from the user's own. Tests that drive windows use
// test_main_ui.cpp instead.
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
    return RUN_ALL_TESTS();
}
