// The counter frame of the draw import and export: it holds its largest
// figures whole, and through the import's commit, which nothing can stop any
// more, it stands at its count with its stop off.
#include "HistoryPageFixture.h"
#include "TestTicks.h"

#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QPushButton>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>
#include <limits>
#include <optional>

namespace {

class CounterFrame : public HistoryPageFixture {
protected:
    void SetUp() override
    {
        HistoryPageFixture::SetUp();
        TestEnv::insertDraw(11031501, 1, 4, 6, 9, 11);
        openPage();
        page->show();
    }
};

// The counter frame of an import and an export holds the largest figures its
// counter can show, whole, with its stop button beside them in the frame.
TEST_F(CounterFrame, HoldsItsLargestFiguresWhole)
{
    QWidget *frame = page->FrameJindu();
    const QString largest = QString::number(std::numeric_limits<int>::max());
    for (int i : {0, 1})
        page->Label_jindu(i)->setText(largest);
    frame->show();
    frame->raise();
    auto *row = frame->findChild<QWidget *>(QStringLiteral("Frame5"));
    ASSERT_NE(row, nullptr);
    row->layout()->activate();

    const auto inFrame = [frame](const QWidget *w) { return QRect(w->mapTo(frame, QPoint(0, 0)), w->size()); };
    QPushButton *stop = page->CmmDaoruStop();
    EXPECT_TRUE(frame->rect().contains(inFrame(stop)));
    EXPECT_GE(stop->width(), stop->minimumSizeHint().width());
    for (int i : {0, 1}) {
        SCOPED_TRACE(i);
        QLabel *label = page->Label_jindu(i);
        EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(largest));
        EXPECT_TRUE(frame->rect().contains(inFrame(label)));
        EXPECT_FALSE(inFrame(label).intersects(inFrame(stop)));
    }
    EXPECT_FALSE(inFrame(page->Label_jindu(0)).intersects(inFrame(page->Label_jindu(1))));
}

// Calls look at every commit of the working database while it lives.
class AtEveryCommit {
public:
    explicit AtEveryCommit(std::function<void()> look) : m_look(std::move(look))
    {
        sqlite3_commit_hook(Sql::sqliteHandle(Sql::mainDb()), &AtEveryCommit::hook, this);
    }
    ~AtEveryCommit() { sqlite3_commit_hook(Sql::sqliteHandle(Sql::mainDb()), nullptr, nullptr); }
    AtEveryCommit(const AtEveryCommit &) = delete;
    AtEveryCommit &operator=(const AtEveryCommit &) = delete;

private:
    static int hook(void *self)
    {
        static_cast<AtEveryCommit *>(self)->m_look();
        return 0;
    }
    std::function<void()> m_look;
};

// The import's commit cannot be stopped: through it the counter stands at
// its total (not where its throttle last let it repaint) and its stop is
// off; the next import starts with its stop live.
TEST_F(CounterFrame, ThroughTheImportsCommitItStandsAtItsCountWithItsStopOff)
{
    // The program's clock stands still: the counter shows nothing after its
    // first value unless it is made to.
    HandTicks ticks;
    const QString path = env.root() + QStringLiteral("/draws.txt");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("11031520 01 02 03 04 05\r\n11031521 01 02 03 04 06\r\n11031522 01 02 03 04 07\r\n");
    }
    struct Seen {
        QString done;
        QString total;
        bool stopLive;
    };
    std::optional<Seen> atCommit;
    // Whether the stop was live at the first event turn with the counter shown.
    std::optional<bool> liveAtStart;
    struct Turns : EventPump {
        std::function<void()> look;
        void pump() override { look(); }
        void pumpNow() override { look(); }
    } turns;
    turns.look = [&] {
        if (!liveAtStart && page->FrameJindu()->isVisible())
            liveAtStart = page->CmmDaoruStop()->isEnabled();
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        atCommit.reset();
        liveAtStart.reset();
        ask.clear();
        ask.answerMessage(PromptAnswer::Yes);  // the stored draws go
        ask.answerFile(path);
        {
            const AtEveryCommit look([&] {
                if (page->FrameJindu()->isVisible())
                    atCommit = Seen{page->Label_jindu(0)->text(), page->Label_jindu(1)->text(),
                                    page->CmmDaoruStop()->isEnabled()};
            });
            Seams::setEvents(&turns);
            page->newBtnHistory_Click(99);
            Seams::setEvents(nullptr);
        }
        EXPECT_EQ(ask.messages().last(), QStringLiteral("导入完成!共导入 3 期开奖数据。"));
        EXPECT_EQ(liveAtStart, std::optional<bool>(true));
        ASSERT_TRUE(atCommit.has_value());
        EXPECT_EQ(atCommit->total, QStringLiteral("3"));
        EXPECT_EQ(atCommit->done, atCommit->total);
        EXPECT_FALSE(atCommit->stopLive);
    }
}

}  // namespace
