// Runs the tests inside an application object, offscreen unless told otherwise.
#include "RuntimeDir.h"

#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char **argv)
{
    usePrivateRuntimeDir();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tollisk"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
