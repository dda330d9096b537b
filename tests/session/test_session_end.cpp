// A termination signal or the application's quitting is told as the end of
// the session.
#include "session/SessionEnd.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include <csignal>

namespace {

TEST(SessionEnd, ATerminationSignalBecomesASessionEnd)
{
    SessionEnd watcher;
    QSignalSpy ending(&watcher, &SessionEnd::ending);
    ASSERT_EQ(std::raise(SIGTERM), 0);
    for (int i = 0; i < 20 && ending.isEmpty(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    EXPECT_EQ(ending.count(), 1);
}

TEST(SessionEnd, TheApplicationQuittingBecomesASessionEnd)
{
    SessionEnd watcher;
    QSignalSpy ending(&watcher, &SessionEnd::ending);
    // As when the session manager ends the session and Qt quits.
    ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
    EXPECT_EQ(ending.count(), 1);
}

}  // namespace
