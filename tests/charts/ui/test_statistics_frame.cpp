// The statistics frame over the chart panel: the issue lists' range after a
// reload, the switch buttons, the eleven bars against a plain count, empty
// and reversed ranges, and a screenshot.
#include "charts/HaoMaCounts.h"
#include "charts/ui/StatisticsFrame.h"
#include "omission/IssueLists.h"
#include "store/Sql.h"
#include "widgets/Controls.h"
#include "widgets/UserControlChart.h"

#include "RandomHistory.h"
#include "ScriptedPrompter.h"
#include "TestEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class StatisticsFrameTest : public ::testing::Test {
protected:
    StatisticsFrameTest()
    {
        panel.resize(Controls::twipsToPxX(&panel, 12600), Controls::twipsToPxY(&panel, 3615));
        frame = new StatisticsFrame(lists.all(), &panel);
        panel.show();
    }

    void reload()
    {
        lists.load(Sql::mainDb());
        frame->loadCombo_pic_TiaoJian();
    }

    // The bars show the counts a plain loop gives for from..to.
    void expectBars(const std::vector<StoredDraw> &draws, qint32 from, qint32 to)
    {
        int range = 0;
        std::array<int, 12> counts{};
        for (const StoredDraw &d : draws) {
            if (d.issue < from || d.issue > to)
                continue;
            ++range;
            for (int n : d.numbers)
                ++counts[size_t(n)];
        }
        ASSERT_EQ(frame->ChartBarCount(), 11);
        for (int n = 1; n <= 11; ++n) {
            UserControlChart *bar = frame->UserControlChart1(n);
            EXPECT_EQ(bar->Max(), range) << n;
            EXPECT_EQ(bar->Value(), counts[size_t(n)]) << n;
            EXPECT_EQ(bar->Bcaption(), QStringLiteral("号码:%1").arg(n, 2, 10, QLatin1Char('0')));
            EXPECT_TRUE(bar->isVisibleTo(frame));
        }
    }

    TestEnv env;
    ScriptedPrompter prompter;
    IssueLists lists;
    QWidget panel;
    StatisticsFrame *frame = nullptr;
};

TEST_F(StatisticsFrameTest, TheSwitchShowsTheLastTenDrawsCounted)
{
    TestEnv::clearHistory();
    const std::vector<StoredDraw> draws = insertRandomDraws(60, 9);
    reload();
    // The tenth newest and the newest issue; nothing drawn while the frame is off.
    EXPECT_EQ(frame->Combo_pic_TiaoJian(0)->currentText(), QString::number(draws[50].issue));
    EXPECT_EQ(frame->Combo_pic_TiaoJian(1)->currentText(), QString::number(draws[59].issue));
    EXPECT_EQ(frame->Combo_pic_TiaoJian(0)->count(), 60);
    EXPECT_EQ(frame->drawings(), 0);
    EXPECT_EQ(frame->ChartBarCount(), 0);

    frame->cmm_Qiehuan(1)->click();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->Combo_MSChartItem()->currentIndex(), 0);
    EXPECT_EQ(frame->drawings(), 1);
    expectBars(draws, draws[50].issue, draws[59].issue);
    int sum = 0;
    for (int n = 1; n <= 11; ++n)
        sum += frame->UserControlChart1(n)->Value();
    EXPECT_EQ(sum, 50);
    EXPECT_EQ(frame->UserControlChart1(1)->Max(), 10);

    // Side by side, touching, 250 twips from the top.
    for (int n = 2; n <= 11; ++n)
        EXPECT_EQ(frame->UserControlChart1(n)->x(), frame->UserControlChart1(n - 1)->geometry().right() + 1);
    EXPECT_EQ(frame->UserControlChart1(1)->x(), 0);
    EXPECT_EQ(frame->UserControlChart1(1)->y(), Controls::twipsToPxY(frame, 250));
    EXPECT_TRUE(frame->grab().save(testOutputPath(QStringLiteral("statistics-frame.png"))));

    // "切 换" again hides it; the next one shows it again and draws on the same bars.
    UserControlChart *first = frame->UserControlChart1(1);
    frame->cmm_Qiehuan(0)->click();
    EXPECT_FALSE(frame->isVisible());
    frame->cmm_Qiehuan_Click(1);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->drawings(), 2);
    EXPECT_EQ(frame->UserControlChart1(1), first);
    // A double click on the bars switches it off too.
    QTest::mouseDClick(frame->MSChart_TiaoJian(), Qt::LeftButton);
    EXPECT_FALSE(frame->isVisible());
}

TEST_F(StatisticsFrameTest, RangesChosenInTheLists)
{
    TestEnv::clearHistory();
    const std::vector<StoredDraw> draws = insertRandomDraws(40, 4);
    reload();
    frame->cmm_Qiehuan_Click(1);
    const struct {
        const char *what;
        int first, last;  // rows of the lists (newest first)
    } cases[] = {{"whole history", 39, 0}, {"one draw", 17, 17}, {"middle", 30, 5}, {"reversed", 0, 39}};
    for (const auto &c : cases) {
        frame->Combo_pic_TiaoJian(0)->setCurrentIndex(c.first);
        frame->Combo_pic_TiaoJian(1)->setCurrentIndex(c.last);
        frame->Combo_pic_TiaoJian_Click(1);
        SCOPED_TRACE(c.what);
        expectBars(draws, draws[size_t(39 - c.first)].issue, draws[size_t(39 - c.last)].issue);
    }
    // Reversed: eleven empty bars.
    EXPECT_EQ(frame->UserControlChart1(5)->Max(), 0);

    // The box "3D显示" changes nothing; choosing the chosen item again draws nothing.
    const int drawn = frame->drawings();
    frame->findChild<QCheckBox *>(QStringLiteral("Check_3D"))->click();
    frame->selectFirstMSChartItem();
    EXPECT_EQ(frame->drawings(), drawn);
}

TEST_F(StatisticsFrameTest, TenDrawsOrFewerAndAnEmptyHistory)
{
    TestEnv::clearHistory();
    const std::vector<StoredDraw> draws = insertRandomDraws(8, 2);
    reload();
    // No first issue: the range starts at 0 and covers every draw.
    EXPECT_EQ(frame->Combo_pic_TiaoJian(0)->currentIndex(), -1);
    EXPECT_EQ(frame->Combo_pic_TiaoJian(0)->currentText(), QString());
    frame->selectFirstMSChartItem();
    expectBars(draws, 0, draws.back().issue);

    TestEnv::clearHistory();
    reload();
    EXPECT_EQ(frame->Combo_pic_TiaoJian(1)->count(), 0);
    expectBars({}, 0, 0);
    for (int n = 1; n <= 11; ++n)
        EXPECT_EQ(frame->UserControlChart1(n)->Value(), 0);
}

}  // namespace
