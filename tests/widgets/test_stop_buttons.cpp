// A stop button pressed just before a box opens: the press is not lost to the
// box. A box that waits for its answer blocks the window under it at once, so
// a press still waiting in the queue would be dropped with everything else
// meant for that window.

#include "widgets/MyJinDuCTL.h"
#include "widgets/StopButtons.h"
#include "widgets/WidgetPrompter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace {

// A window with a stop button that acts on the press (as the bets page's),
// the progress control whose stop acts on the click, and an ordinary button.
struct Window {
    QWidget window;
    QPushButton *stop = new QPushButton(QStringLiteral("停 止"), &window);
    QPushButton *other = new QPushButton(QStringLiteral("导出"), &window);
    MyJinDuCTL *control = new MyJinDuCTL(&window);
    int stops = 0, others = 0;

    Window()
    {
        window.resize(700, 200);
        stop->setGeometry(10, 10, 100, 30);
        other->setGeometry(150, 10, 100, 30);
        control->move(10, 60);
        control->setStopEnabled(true);
        StopButtons::mark(stop);
        QObject::connect(stop, &QPushButton::pressed, [this] { ++stops; });
        QObject::connect(other, &QPushButton::clicked, [this] { ++others; });
        window.show();
        window.activateWindow();
        QCoreApplication::processEvents();
    }

    // A press (and its release) the user made, not yet taken from the queue:
    // it reaches the window as the window system hands it over.
    void queuePress(QWidget *target, bool release = true)
    {
        QWindow *handle = window.windowHandle();
        ASSERT_NE(handle, nullptr);
        const QPointF local = target->mapTo(&window, QRectF(target->rect()).center());
        const QPointF global = window.mapToGlobal(local);
        QCoreApplication::postEvent(handle, new QMouseEvent(QEvent::MouseButtonPress, local, global, Qt::LeftButton,
                                                            Qt::LeftButton, Qt::NoModifier));
        if (release)
            QCoreApplication::postEvent(handle, new QMouseEvent(QEvent::MouseButtonRelease, local, global,
                                                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    }
};

// Closes every box that waits for its answer as soon as it is up.
struct BoxCloser {
    QTimer timer;
    int closed = 0;
    BoxCloser()
    {
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                box->done(0);
                ++closed;
            }
        });
        timer.start();
    }
};

struct BoxCase {
    const char *what;
    std::function<void(Prompter &)> open;
    bool waits;  // blocks the window under it
};

const BoxCase kBoxes[] = {
    {"message box", [](Prompter &p) { p.message(QStringLiteral("注意，本次过滤使用了[温度值5]这个过滤条件")); }, true},
    {"question", [](Prompter &p) {
         p.message(QStringLiteral("要覆盖这个文件吗？"), PromptIcon::None, PromptButtons::YesNo);
     }, true},
    {"input box", [](Prompter &p) { p.input(QStringLiteral("请输入期号")); }, true},
    {"notice", [](Prompter &p) { p.notice(QStringLiteral("通过输入相应项目的值来搜索符合条件的记录!")); }, false},
};

TEST(StopButtons, APressMadeJustBeforeABoxOpensIsNotLostToIt)
{
    for (const BoxCase &c : kBoxes) {
        SCOPED_TRACE(c.what);
        Window bystander, w;
        WidgetPrompter prompter;
        BoxCloser closer;
        bystander.queuePress(bystander.other);
        w.queuePress(w.stop);
        c.open(prompter);
        QCoreApplication::processEvents();
        EXPECT_EQ(w.stops, 1);
        EXPECT_EQ(closer.closed, c.waits ? 1 : 0);
        // Any other press waiting under a box that waits goes as the box would
        // have it go: dropped.
        if (c.waits) {
            EXPECT_EQ(bystander.others, 0);
        }
        EXPECT_FALSE(w.stop->isDown());
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top != &w.window && top != &bystander.window && top->isVisible())
                top->close();
    }
}

// The progress control's stop acts on the click: pressed before the box opens
// and released while it is up (the release meets the box), it still stops.
TEST(StopButtons, AClickStopPressedBeforeABoxCountsAsClicked)
{
    Window w;
    bool flag = false;
    w.control->setStopFlag(flag);
    WidgetPrompter boxes;
    Prompter &prompter = boxes;
    BoxCloser closer;
    w.queuePress(w.control->stopButton(), false);
    prompter.message(QStringLiteral("注意"));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(w.control->Tingzhi());
    EXPECT_FALSE(w.control->stopButton()->isEnabled()) << "a stop goes grey once clicked";
    EXPECT_FALSE(w.control->stopButton()->isDown());
}

// A press on no stop button, or on a greyed one, goes with the rest.
TEST(StopButtons, OnlyLiveStopButtonsTakeTheirPressesBeforeABox)
{
    Window w, bystander;
    w.stop->setEnabled(false);
    WidgetPrompter boxes;
    Prompter &prompter = boxes;
    BoxCloser closer;
    w.queuePress(w.stop);
    bystander.queuePress(bystander.other);
    prompter.message(QStringLiteral("注意"));
    QCoreApplication::processEvents();
    EXPECT_EQ(w.stops, 0);
    EXPECT_EQ(bystander.others, 0);
    EXPECT_FALSE(StopButtons::isStopButton(w.other));
    EXPECT_TRUE(StopButtons::isStopButton(w.stop));
    EXPECT_TRUE(StopButtons::isStopButton(w.control->stopButton()));
}

}  // namespace
