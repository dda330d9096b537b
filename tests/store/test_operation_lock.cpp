/*
 * Tests that an operation lock lets one named command run at a time: a guard on a free lock makes
 * it busy under its name, a guard for another command is refused, one passed true joins the
 * running one, and the lock stays busy until the first guard goes.
 */
#include "store/OperationLock.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

TEST(OperationGuard, OneOperationAtATime)
{
    OperationLock lock;
    QSignalSpy changes(&lock, &OperationLock::busyChanged);
    {
        OperationGuard download(lock, QStringLiteral("download"));
        ASSERT_TRUE(download.active());
        EXPECT_TRUE(lock.busy());
        EXPECT_EQ(lock.current(), QStringLiteral("download"));
        {
            // Another command is refused...
            OperationGuard filter(lock, QStringLiteral("filter"));
            EXPECT_FALSE(filter.active());
            // ...while a step of the running one joins it.
            OperationGuard pass(lock, QStringLiteral("indicators"), true);
            EXPECT_TRUE(pass.active());
        }
        EXPECT_TRUE(lock.busy());
        EXPECT_EQ(lock.current(), QStringLiteral("download"));
    }
    EXPECT_FALSE(lock.busy());
    // Two signals only: the refused and joining guards change nothing.
    ASSERT_EQ(changes.count(), 2);
    EXPECT_TRUE(changes.at(0).at(0).toBool());
    EXPECT_FALSE(changes.at(1).at(0).toBool());
    // Once released, another command takes the lock.
    OperationGuard next(lock, QStringLiteral("statistics"));
    EXPECT_TRUE(next.active());
}

}  // namespace
