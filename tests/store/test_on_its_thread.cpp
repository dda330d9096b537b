// A long write's connection is reached by the works of its own thread alone:
// reached from another one, the program ends with that said.
#include "store/EventsMeanwhile.h"
#include "store/OnItsThread.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

namespace {

// The program the death leaves behind writes no core file anywhere.
void noCoreFile()
{
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
}

TEST(OnItsThreadDeathTest, ReachedFromAnotherThreadEndsTheProgramSayingSo)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            noCoreFile();
            WorkThread thread;
            OnItsThread<int> handle(thread, "A long write's connection");
            handle.use() = 1;
        },
        "A long write's connection was used off its own thread");
}

TEST(OnItsThread, TheThreadsOwnWorksReachIt)
{
    WorkThread thread;
    OnItsThread<int> value(thread, "the value");
    WorkBeside(thread, [&value] { value.use() = 7; }).join();
    int seen = 0;
    WorkBeside(thread, [&value, &seen] { seen = value.use(); }).join();
    EXPECT_EQ(seen, 7);
}

}  // namespace
