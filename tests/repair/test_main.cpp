// Runs the tests inside an application object, offscreen unless told
// otherwise, with the data folder kept away from the user's own.
#include "RuntimeDir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

int main(int argc, char **argv)
{
    usePrivateHome();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QTemporaryDir dataDir;
    qputenv("PRAVIK_DATA_DIR", QFile::encodeName(dataDir.path()));
    QApplication::setApplicationName(QStringLiteral("tollisk"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
