// A message box left without a button, by Escape or by its window's close
// box, answers "left without an answer" whatever its buttons, never one of
// them (否 of a Yes/No box would do what 否 says); a button clicked still
// answers as itself. And a box never shows more than the start of an
// address: it stays on the screen.

#include "store/ResultsSites.h"
#include "widgets/WidgetPrompter.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace {

// Once a message box is up, act leaves or answers it. A box still open
// after the act is closed without an answer and reported, so a fault
// cannot hang the test.
class OnBox {
public:
    explicit OnBox(std::function<void(QMessageBox &)> act) : m_act(std::move(act))
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            m_poll.stop();
            m_seen = true;
            m_act(*box);
            if (box->isVisible()) {
                m_stuck = true;
                box->done(-1);
            }
        });
        m_poll.start(0);
    }
    bool seen() const { return m_seen; }
    bool stuck() const { return m_stuck; }

private:
    std::function<void(QMessageBox &)> m_act;
    QTimer m_poll;
    bool m_seen = false, m_stuck = false;
};

// Escape, as the window system hands the key to the box's window.
void pressEscape(QMessageBox &box)
{
    QTest::keyClick(box.windowHandle(), Qt::Key_Escape);
}

// The close box of the window's frame: the window system's close request.
void closeTheWindow(QMessageBox &box)
{
    box.windowHandle()->close();
}

std::function<void(QMessageBox &)> click(const QString &caption)
{
    return [caption](QMessageBox &box) {
        for (QAbstractButton *b : box.buttons())
            if (b->text() == caption)
                QTest::mouseClick(b, Qt::LeftButton);
    };
}

struct Kind {
    const char *what;
    PromptButtons buttons;
};

const Kind kKinds[] = {
    {"ok", PromptButtons::Ok},
    {"ok/cancel", PromptButtons::OkCancel},
    {"yes/no", PromptButtons::YesNo},
    {"yes/no/cancel", PromptButtons::YesNoCancel},
    {"retry/cancel", PromptButtons::RetryCancel},
};

PromptAnswer ask(PromptButtons buttons, const std::function<void(QMessageBox &)> &act, bool *stuck)
{
    WidgetPrompter prompter(QStringLiteral("测试"));
    const OnBox on(act);
    const PromptAnswer answer =
        prompter.message(QStringLiteral("表格中原有的数据要保留吗？"), PromptIcon::Information, buttons, QString());
    EXPECT_TRUE(on.seen()) << "no box was shown";
    *stuck = on.stuck();
    return answer;
}

TEST(BoxLeftUnanswered, EscapeOrTheCloseBoxIsNoButtonsAnswer)
{
    for (const Kind &k : kKinds) {
        for (const auto &[how, leave] : {std::pair{"Escape", &pressEscape}, std::pair{"close box", &closeTheWindow}}) {
            SCOPED_TRACE(std::string(k.what) + ", " + how);
            bool stuck = false;
            EXPECT_EQ(ask(k.buttons, leave, &stuck), PromptAnswer::Unanswered);
            EXPECT_FALSE(stuck) << "the box stayed open";
        }
    }
}

TEST(BoxLeftUnanswered, AButtonStillAnswersAsItself)
{
    const struct {
        PromptButtons buttons;
        const char *caption;
        PromptAnswer answer;
    } cases[] = {
        {PromptButtons::YesNo, "否(&N)", PromptAnswer::No},
        {PromptButtons::YesNo, "是(&Y)", PromptAnswer::Yes},
        {PromptButtons::YesNoCancel, "取消", PromptAnswer::Cancel},
        {PromptButtons::OkCancel, "确定", PromptAnswer::Ok},
        {PromptButtons::RetryCancel, "重试(&R)", PromptAnswer::Retry},
        {PromptButtons::Ok, "确定", PromptAnswer::Ok},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption);
        bool stuck = false;
        EXPECT_EQ(ask(c.buttons, click(QString::fromUtf8(c.caption)), &stuck), c.answer);
        EXPECT_FALSE(stuck);
    }
}

// The message for an address no program opened, with a 200,000-character
// address: its start only, in a box that fits on the screen.
TEST(BoxLeftUnanswered, AnAddressIsShownByItsStartInABoxOnTheScreen)
{
    const QString url = QStringLiteral("https://my.lottery.site/") + QString(200000, QLatin1Char('a'));
    const QString text = WidgetPrompter::cannotOpenText(url);
    EXPECT_EQ(text, QStringLiteral("无法打开网页：系统中没有可以打开网址的程序。\r\n\r\n") + ResultsSites::shownAddress(url));
    EXPECT_LT(text.size(), 400);
    QRect box, screen;
    WidgetPrompter prompter(QStringLiteral("测试"));
    const OnBox on([&](QMessageBox &b) {
        // The box itself: the offscreen frame is a few pixels wider than
        // the screen for any box as wide as the screen.
        box = b.geometry();
        screen = b.screen()->availableGeometry();
        b.accept();
    });
    prompter.message(text, PromptIcon::Exclamation, PromptButtons::Ok, QString());
    ASSERT_TRUE(on.seen());
    EXPECT_LE(box.width(), screen.width());
    EXPECT_LE(box.height(), screen.height());
}

}  // namespace
