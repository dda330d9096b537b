// The input block of a window: while it is on, clicks, keys and shortcuts
// meant for the window are dropped, a window it owns still takes them, and
// switched off (or gone) everything goes through again; nothing is greyed.

#include "widgets/InputBlock.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcutEvent>

#include <memory>

namespace {

// A shown window holding a button, a line edit, an action bound to Ctrl+Q and a shown dialog it
// owns; the counters record which of them received input.
struct Window {
    QWidget window;
    QPushButton *button = new QPushButton(QStringLiteral("统计"), &window);
    QLineEdit *box = new QLineEdit(&window);
    QAction *action = new QAction(QStringLiteral("退出"), &window);
    // The Qt::Dialog flag makes this child a separate top-level window that window still owns,
    // which is the case the block has to let through.
    QWidget *owned = new QWidget(&window, Qt::Dialog);
    QPushButton *ownedButton = new QPushButton(QStringLiteral("确定"), owned);
    int clicks = 0, ownedClicks = 0, triggered = 0;

    Window()
    {
        action->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
        window.addAction(action);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        QObject::connect(ownedButton, &QPushButton::clicked, [this] { ++ownedClicks; });
        QObject::connect(action, &QAction::triggered, [this] { ++triggered; });
        window.show();
        owned->show();
    }

    // Sends a press and then a release straight to the widget's centre, since QPushButton emits
    // clicked only on a release that follows a press over it.
    static void click(QWidget *w)
    {
        const QPointF at(w->rect().center());
        QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(w, &press);
        QApplication::sendEvent(w, &release);
    }
    void type(const QString &text)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, text);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, text);
        QApplication::sendEvent(box, &press);
        QApplication::sendEvent(box, &release);
    }
    void shortcut()
    {
        // Sends the shortcut event straight to the action, as Qt's shortcut handling would for
        // Ctrl+Q, so the action triggers without any key press.
        QShortcutEvent e(action->shortcut(), 0);
        QApplication::sendEvent(action, &e);
    }
    void useEverything()
    {
        click(button);
        click(ownedButton);
        type(QStringLiteral("7"));
        shortcut();
    }
};

TEST(InputBlock, DropsTheWindowsInputOnlyWhileOn)
{
    Window w;
    // Held in a unique_ptr so that it can be destroyed partway through the test while still
    // switched on.
    auto block = std::make_unique<InputBlock>(w.window);

    block->setBlocked(true);
    w.useEverything();
    EXPECT_EQ(w.clicks, 0);
    EXPECT_EQ(w.box->text(), QString());
    EXPECT_EQ(w.triggered, 0);
    EXPECT_EQ(w.ownedClicks, 1) << "a window it owns keeps its input";
    EXPECT_TRUE(w.window.isEnabled());
    EXPECT_TRUE(w.button->isEnabled());

    // The counts carry over from the blocked round, so a value of 1 here shows that the blocked
    // round added nothing.
    block->setBlocked(false);
    w.useEverything();
    EXPECT_EQ(w.clicks, 1);
    EXPECT_EQ(w.box->text(), QStringLiteral("7"));
    EXPECT_EQ(w.triggered, 1);

    // Gone while on, it lets everything through again.
    block->setBlocked(true);
    // After the reset the counts reach 2, one more than the unblocked round.
    block.reset();
    w.useEverything();
    EXPECT_EQ(w.clicks, 2);
    EXPECT_EQ(w.triggered, 2);
}

}  // namespace
