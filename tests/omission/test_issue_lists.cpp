/*
 * Loads IssueLists from stored histories of several lengths and checks that one load resets the
 * full model once, emits loaded once, lists every issue newest first and keeps only the newest 50
 * in the latest list.
 */
#include "OmissionFixture.h"
#include "omission/IssueLists.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TEST(IssueLists, BothListsFromOneRead)
{
    TestEnv env;
    // The counts lie around 50, so the latest list is tested empty, short, exactly full and cut
    // off.
    for (int count : {0, 1, 50, 51, 120}) {
        storeHistory(randomDraws(count, unsigned(count)));
        IssueLists lists;
        QSignalSpy resets(&lists.all(), &QAbstractItemModel::modelReset);
        QSignalSpy loaded(&lists, &IssueLists::loaded);
        lists.load(Sql::mainDb());
        EXPECT_EQ(resets.count(), 1) << count;
        EXPECT_EQ(loaded.count(), 1) << count;
        ASSERT_EQ(lists.all().size(), count);
        ASSERT_EQ(lists.latest().size(), std::min(count, 50));
        for (int row = 0; row < count; ++row) {
            const qint32 issue = issueAt(count - 1 - row);
            EXPECT_EQ(lists.all().issueAt(row), issue);
            EXPECT_EQ(lists.all().data(lists.all().index(row)).toString(), QString::number(issue));
            if (row < 50) {
                EXPECT_EQ(lists.latest().issueAt(row), issue);
            }
        }
        // Rows outside the list, on either side, read as issue 0.
        EXPECT_EQ(lists.all().issueAt(count), 0);
        EXPECT_EQ(lists.all().issueAt(-1), 0);
    }
}

}  // namespace
