#include "OmissionFixture.h"
#include "HistoryReads.h"
#include "ScriptedPrompter.h"
#include "omission/HistoryMirror.h"
#include "omission/OmissionAnalysis.h"
#include "omission/OmissionTexts.h"
#include "omission/ui/OmissionPanel.h"
#include "store/HistoryStore.h"
#include "store/WorkingDatabase.h"
#include "widgets/Controls.h"
#include "QuietWindow.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHelpEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct PageServices : QuietServices {
    QList<bool> pickPage;  // every switch of the number-pick page, in order
    int statisticsLists = 0;
    void setPickPageEnabled(bool enabled) override { pickPage << enabled; }
    void loadCombo_pic_TiaoJian() override { ++statisticsLists; }
};

// Lets events through by running a hook (a click that comes in during a build).
struct HookPump : EventPump {
    std::function<void()> hook;
    HookPump() { Seams::setEvents(this); }
    ~HookPump() override { Seams::setEvents(nullptr); }
    void pump() override
    {
        if (hook)
            hook();
    }
    void pumpNow() override { pump(); }
};

class OmissionPageTest : public ::testing::Test {
protected:
    OmissionPageTest()
    {
        panel.resize(Controls::twipsToPxX(&panel, 12600), Controls::twipsToPxY(&panel, 3615));
        page = new OmissionPanel(services, &panel);
        page->loadYLFXQiuImg();
    }

    void expectShows(qint32 issue)
    {
        const OmissionFigures want = OmissionAnalysis().calc_YiLouFenXi(issue);
        ASSERT_EQ(page->figures(), want);
        for (int n = 1; n <= 11; ++n) {
            EXPECT_TRUE(page->Frame_YLFXgroup(n)->isVisibleTo(&panel)) << n;
            EXPECT_EQ(page->Label_YLFX_TuLiMax(n)->text(), QString::number(want[n].longest)) << n;
            EXPECT_EQ(page->Label_YLFX_TuLiAvg(n)->text(), QString::number(want[n].average)) << n;
            EXPECT_EQ(page->Label_YLFXvalue(n)->text(), QString::number(want[n].current)) << n;
            const QColor bar = page->Label_YLFXvalue(n)->palette().color(QPalette::Window);
            EXPECT_EQ(bar, want[n].current > want[n].average ? QColor(255, 0, 0) : QColor(128, 128, 255)) << n;
            EXPECT_TRUE(page->YLFX_QiuImg(n)->isVisibleTo(&panel)) << n;
        }
        EXPECT_FALSE(page->ProgressBar_YL()->isVisibleTo(&panel));
        // The pick page is off during a build and on again after it.
        ASSERT_FALSE(services.pickPage.isEmpty());
        EXPECT_TRUE(services.pickPage.last());
    }

    TestEnv env;
    ScriptedPrompter prompter;
    PageServices services;
    QWidget panel;
    OmissionPanel *page = nullptr;
};

TEST_F(OmissionPageTest, BuildsForTheLatestIssueWithTheFiguresOfTheAnalysis)
{
    const std::vector<Five> draws = randomDraws(80, 21);
    storeHistory(draws);
    page->loadCombo_QSofYLFX();
    EXPECT_EQ(page->Combo_QSofYLFX()->currentText(), QString::number(issueAt(79)));
    EXPECT_EQ(page->Combo_QSofYLFX()->count(), 50);
    EXPECT_EQ(page->Combo_QSofYLFX()->itemText(49), QString::number(issueAt(30)));
    EXPECT_EQ(services.statisticsLists, 1);
    page->showYLFX();
    EXPECT_EQ(page->analyses(), 1);
    expectShows(issueAt(79));
    EXPECT_EQ(services.pickPage, (QList<bool>{false, true}));
    // Another issue from the list.
    page->Combo_QSofYLFX()->setCurrentIndex(20);
    page->Combo_QSofYLFX_Click();
    EXPECT_EQ(page->analyses(), 2);
    expectShows(issueAt(59));
}

TEST_F(OmissionPageTest, RebuildsOnlyWhenTheIssueTheItemOrTheHistoryChanged)
{
    storeHistory(randomDraws(30, 4));
    page->loadCombo_QSofYLFX();
    page->showYLFX();
    ASSERT_EQ(page->analyses(), 1);

    // The same issue chosen again, the item chosen (twice), mouse moves and picks.
    page->Combo_QSofYLFX()->setCurrentIndex(0);
    page->Combo_QSofYLFX_Click();
    page->showYLFX();
    page->selectFirstItemOfYLFX();
    EXPECT_EQ(page->Combo_ItemOfYLFX()->currentIndex(), 0);
    page->selectFirstItemOfYLFX();
    page->Combo_ItemOfYLFX_Click();
    EXPECT_EQ(page->analyses(), 1);

    // "刷 新" always builds; so does a refilled issue list (the history may have changed).
    page->cmm_sxYL()->click();
    EXPECT_EQ(page->analyses(), 2);
    TestEnv::insertDraw(issueAt(30), 1, 2, 3, 4, 5);
    page->loadCombo_QSofYLFX();
    page->showYLFX();
    EXPECT_EQ(page->analyses(), 3);
    expectShows(issueAt(30));
}

// What the writers of the draws say they wrote is read into the history's
// copy at the next turn of the events, with no look at the page and no long
// operation running: here a batch of more draws than are read again one by
// one, which the copy reads whole.
TEST_F(OmissionPageTest, TheHistorysCopyFollowsWhatTheWritersOfTheDrawsSay)
{
    storeHistory(randomDraws(40, 5));
    HistoryMirror &mirror = HistoryMirror::of(Sql::mainDb());
    mirror.update();
    ASSERT_TRUE(mirror.complete());
    const HistoryReads reads;
    {
        Transaction batch(Sql::mainDb());
        HistoryStore store;
        for (int p = 40; p < 340; ++p)
            store.saveHistoryRecord(issueAt(p), QDate(2026, 1, 2), {1, 2, 3, 4, 5});
        batch.commit();
    }
    ASSERT_EQ(mirror.draws().size(), 40u);
    // One slice reads far more than these draws.
    QCoreApplication::processEvents();
    EXPECT_TRUE(mirror.complete());
    EXPECT_EQ(mirror.draws().size(), 340u);
    EXPECT_EQ(mirror.draws().back().issue, issueAt(339));
    EXPECT_EQ(reads.wholeReads(), 1);
    EXPECT_EQ(page->analyses(), 0);
}

TEST_F(OmissionPageTest, ABuildAskedForDuringABuildIsDoneOnceAtItsEnd)
{
    storeHistory(randomDraws(30, 8));
    page->loadCombo_QSofYLFX();
    HookPump pump;
    int asked = 0;
    pump.hook = [&] {
        // Two clicks and a choice while the first build lets events through.
        if (asked++ == 0) {
            page->cmm_sxYL_Click();
            page->Combo_QSofYLFX()->setCurrentIndex(3);
            page->Combo_QSofYLFX_Click();
            page->cmm_sxYL_Click();
        }
    };
    page->showYLFX();
    EXPECT_EQ(page->analyses(), 2);
    EXPECT_EQ(services.pickPage, (QList<bool>{false, true, false, true}));
    expectShows(issueAt(26));
}

TEST_F(OmissionPageTest, TypedIssues)
{
    storeHistory(randomDraws(40, 2));
    page->loadCombo_QSofYLFX();
    const struct {
        QString text;
        qint32 measured;
    } cases[] = {
        {QString::number(issueAt(12) + 1), issueAt(12)},  // not stored: the draw below it
        {QString::number(issueAt(39) + 7), issueAt(39)},  // beyond the latest
        {QStringLiteral("99999999999"), issueAt(39)},     // beyond any issue: the latest
        {QString::number(issueAt(5)), issueAt(5)},
    };
    for (const auto &c : cases) {
        page->Combo_QSofYLFX()->setEditText(c.text);
        page->cmm_sxYL_Click();
        expectShows(c.measured);
        for (int n = 1; n <= 11; ++n)
            EXPECT_GE(page->figures()[n].current, 0);
    }
}

TEST_F(OmissionPageTest, EmptyHistoryShowsZerosAndTheShortSummary)
{
    TestEnv::clearHistory();
    page->loadCombo_QSofYLFX();
    EXPECT_EQ(page->Combo_QSofYLFX()->currentText(), QStringLiteral("0"));
    EXPECT_EQ(page->Combo_QSofYLFX()->count(), 0);
    page->showYLFX();
    expectShows(0);
    QTest::mouseClick(page->Label_YLFXvalue(1), Qt::LeftButton);
    EXPECT_EQ(prompter.lastMessage(), QStringLiteral("(号码 ０１ 截止 0 期)  总共开出：0 期"));
}

TEST_F(OmissionPageTest, ClicksGiveTheSummaryAndTheMouseTheTooltips)
{
    storeHistory(randomDraws(60, 6));
    page->loadCombo_QSofYLFX();
    page->selectFirstItemOfYLFX();
    page->showYLFX();
    panel.show();
    const QString issue = page->Combo_QSofYLFX()->currentText();
    for (int n : {1, 7, 11}) {
        const NumberOmission &f = page->figures()[n];
        const QString summary = OmissionTexts::summary(n, issue, f, true);
        prompter.clear();
        // The group, each bar and the ball all give the summary.
        for (QWidget *w : {static_cast<QWidget *>(page->Frame_YLFXgroup(n)), static_cast<QWidget *>(page->Label_YLFX_TuLiMax(n)),
                           static_cast<QWidget *>(page->Label_YLFXvalue(n)), static_cast<QWidget *>(page->YLFX_QiuImg(n))}) {
            QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(1, w->height() - 1));
        }
        EXPECT_EQ(prompter.messages(), QStringList(4, summary)) << n;

        auto tipOf = [](QWidget *w) {
            QHelpEvent e(QEvent::ToolTip, QPoint(1, 1), w->mapToGlobal(QPoint(1, 1)));
            QCoreApplication::sendEvent(w, &e);
            return w->toolTip();
        };
        EXPECT_EQ(tipOf(page->Frame_YLFXgroup(n)), OmissionTexts::groupTip(n, issue, f));
        EXPECT_EQ(tipOf(page->Label_YLFX_TuLiMax(n)), OmissionTexts::barTip(OmissionTexts::Bar::Longest, issue, f.longest));
        EXPECT_EQ(tipOf(page->Label_YLFX_TuLiAvg(n)), OmissionTexts::barTip(OmissionTexts::Bar::Average, issue, f.average));
        EXPECT_EQ(tipOf(page->Label_YLFXvalue(n)), OmissionTexts::barTip(OmissionTexts::Bar::Current, issue, f.current));
    }
}

TEST_F(OmissionPageTest, TheItemDecidesWhatIsShown)
{
    storeHistory(randomDraws(20, 3));
    page->loadCombo_QSofYLFX();
    page->showYLFX();
    const OmissionFigures before = page->figures();
    // The back-zone item lays the groups out again from the last figures.
    TestEnv::insertDraw(issueAt(20), 1, 2, 3, 4, 5);
    page->Combo_ItemOfYLFX()->setEditText(QStringLiteral("后区号码遗漏分析"));
    page->cmm_sxYL_Click();
    EXPECT_EQ(page->analyses(), 1);
    EXPECT_EQ(page->figures(), before);
    EXPECT_TRUE(page->Frame_YLFXgroup(4)->isVisibleTo(&panel));
    // Any other text: no group.
    page->Combo_ItemOfYLFX()->setEditText(QStringLiteral("别的"));
    page->cmm_sxYL_Click();
    for (int n = 1; n <= 11; ++n)
        EXPECT_FALSE(page->Frame_YLFXgroup(n)->isVisibleTo(&panel)) << n;
    EXPECT_FALSE(page->ProgressBar_YL()->isVisibleTo(&panel));
}

TEST_F(OmissionPageTest, ADatabaseErrorIsReportedAndThePickPageComesBack)
{
    storeHistory(randomDraws(20, 3));
    page->loadCombo_QSofYLFX();
    WorkingDatabase::closeDatabase();
    page->cmm_sxYL_Click();
    EXPECT_EQ(prompter.records().size(), 1);
    EXPECT_EQ(services.pickPage, (QList<bool>{false, true}));
    EXPECT_FALSE(page->ProgressBar_YL()->isVisibleTo(&panel));
}

TEST_F(OmissionPageTest, FollowsTheChartPanelsSize)
{
    storeHistory(randomDraws(30, 5));
    page->loadCombo_QSofYLFX();
    page->showYLFX();
    panel.show();
    panel.resize(panel.width() / 2, panel.height());
    EXPECT_EQ(page->width(), panel.width());
    EXPECT_LE(page->Frame_YLFXgroup(11)->geometry().right(), page->frm_YLFXmain()->width());
}

// Every bar with its figure and every ball inside its group, in a short
// history (numbers never drawn stay away the whole window, longer than any
// longest omission) and in a long one where a number has stayed away longer
// than ever before.
TEST_F(OmissionPageTest, BarsFiguresAndBallsStayInsideTheirGroups)
{
    std::vector<Five> longAbsence = randomDraws(200, 23);
    for (int k = 0; k < 60; ++k)
        longAbsence.push_back({1, 2, 3, 4, 5});
    const std::vector<std::pair<QString, std::vector<Five>>> histories = {
        {QStringLiteral("omission-short-history.png"), {{1, 2, 3, 4, 5}, {2, 4, 6, 8, 10}, {1, 3, 5, 7, 9}}},
        {QStringLiteral("omission-long-absence.png"), longAbsence},
    };
    panel.show();
    for (const auto &[screenshot, draws] : histories) {
        storeHistory(draws);
        page->loadCombo_QSofYLFX();
        page->selectFirstItemOfYLFX();
        page->showYLFX();
        QCoreApplication::processEvents();
        for (int n = 1; n <= 11; ++n) {
            const QRect group = page->Frame_YLFXgroup(n)->rect();
            for (QWidget *w : {static_cast<QWidget *>(page->Label_YLFX_TuLiMax(n)), static_cast<QWidget *>(page->Label_YLFX_TuLiAvg(n)),
                               static_cast<QWidget *>(page->Label_YLFXvalue(n)), static_cast<QWidget *>(page->YLFX_QiuImg(n))}) {
                // Edge by edge: a bar of 0 is an empty rectangle.
                const QRect r = w->geometry();
                EXPECT_GE(r.top(), group.top()) << screenshot.toStdString() << " " << w->objectName().toStdString();
                EXPECT_GE(r.left(), group.left()) << screenshot.toStdString() << " " << w->objectName().toStdString();
                EXPECT_LE(r.right(), group.right()) << screenshot.toStdString() << " " << w->objectName().toStdString();
                EXPECT_LE(r.bottom(), group.bottom()) << screenshot.toStdString() << " " << w->objectName().toStdString();
            }
            // The figure of the current bar fits in its label, the ball above it.
            QLabel *current = page->Label_YLFXvalue(n);
            if (current->text() != QLatin1String("0")) {
                EXPECT_GE(current->height(), current->fontMetrics().height()) << n;
            }
            EXPECT_LE(page->YLFX_QiuImg(n)->geometry().bottom(), current->geometry().top()) << n;
        }
        EXPECT_TRUE(panel.grab().save(testOutputPath(screenshot)));
    }
}

TEST_F(OmissionPageTest, Screenshot)
{
    storeHistory(randomDraws(400, 17));
    page->loadCombo_QSofYLFX();
    page->selectFirstItemOfYLFX();
    page->showYLFX();
    panel.show();
    EXPECT_TRUE(panel.grab().save(testOutputPath(QStringLiteral("omission_page.png"))));
}

}  // namespace
