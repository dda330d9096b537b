// The tool's message boxes speak Chinese: Qt's own button texts come from its
// Simplified Chinese translations, loaded whatever the machine's locale, and
// no box is so narrow that its title is cut.
#include "FormRepair.h"
#include "ModalWindows.h"
#include "QtTexts.h"
#include "RepairTestSupport.h"
#include "WidgetPrompter.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <string>

using namespace tollisk;
using namespace tollisk::test;

namespace {

// Shows a message through the tool's prompter; look sees the box, and the
// button captioned click answers it.
PromptAnswer answerBox(PromptButtons buttons, const QString &click, const std::function<void(QMessageBox &)> &look)
{
    bool seen = false;
    answerNextBox(click, [&](QMessageBox &box) {
        seen = true;
        look(box);
    });
    WidgetPrompter prompter;
    const PromptAnswer answer = prompter.message(QStringLiteral("修复完成，将尝试重新运行软件！"), PromptIcon::Information, buttons);
    EXPECT_TRUE(seen);
    return answer;
}

QStringList captions(const QMessageBox &box)
{
    QStringList out;
    for (QAbstractButton *b : box.buttons())
        out << b->text();
    out.sort();
    return out;
}

TEST(QtTexts, QuestionsAndMessagesReadChinese)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_TRUE(installChineseQtTexts()) << "qtbase_zh_CN is installed with Qt's translations";
    EXPECT_EQ(QLocale().name(), QStringLiteral("zh_CN"));

    QStringList yesNo;
    const PromptAnswer no = answerBox(PromptButtons::YesNo, QStringLiteral("否(&N)"), [&](QMessageBox &box) {
        yesNo = captions(box);
        EXPECT_TRUE(box.grab().save(testOutputPath(QStringLiteral("tollisk-question.png"))));
        const QFontMetrics fm(QApplication::font("QMdiSubWindowTitleBar"));
        EXPECT_GE(box.width(), fm.horizontalAdvance(box.windowTitle()) + 150 * box.logicalDpiX() / 96);
    });
    EXPECT_EQ(yesNo, (QStringList{QStringLiteral("否(&N)"), QStringLiteral("是(&Y)")}));
    EXPECT_EQ(no, PromptAnswer::No);

    QStringList ok;
    answerBox(PromptButtons::Ok, QStringLiteral("确定"), [&](QMessageBox &box) { ok = captions(box); });
    EXPECT_EQ(ok, QStringList{QStringLiteral("确定")});
    QLocale::setDefault(QLocale::system());
}

// A box has no title of its own: it carries the repair window's caption, the
// tool's name as the user knows it, never the file name "tollisk".
TEST(QtTexts, ABoxIsTitledWithTheRepairWindowsCaption)
{
    ASSERT_TRUE(installChineseQtTexts());
    QString title;
    answerBox(PromptButtons::Ok, QStringLiteral("确定"), [&](QMessageBox &box) { title = box.windowTitle(); });
    EXPECT_EQ(title, QStringLiteral("安装修复-Brenlow彩票软件"));
    EXPECT_EQ(FormRepair::caption(), title);
    QLocale::setDefault(QLocale::system());
}

// The question left by Escape or by its window's close box answers neither
// 是 nor 否: the tool does nothing that was asked.
TEST(QtTexts, AQuestionLeftWithoutAButtonAnswersNeither)
{
    ASSERT_TRUE(installChineseQtTexts());
    const struct {
        const char *how;
        std::function<void(QMessageBox &)> leave;
    } ways[] = {
        {"Escape", [](QMessageBox &box) { QTest::keyClick(box.windowHandle(), Qt::Key_Escape); }},
        {"close box", [](QMessageBox &box) { box.windowHandle()->close(); }},
    };
    for (const auto &way : ways) {
        for (const PromptButtons buttons : {PromptButtons::YesNo, PromptButtons::Ok}) {
            SCOPED_TRACE(std::string(way.how) + (buttons == PromptButtons::YesNo ? ", a Yes/No box" : ", an OK box"));
            bool seen = false, stuck = false;
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                if (!box)
                    return;
                poll.stop();
                seen = true;
                way.leave(*box);
                // A box the way did not close is closed here, and said.
                if (box->isVisible()) {
                    stuck = true;
                    box->done(-1);
                }
            });
            poll.start(0);
            WidgetPrompter prompter;
            EXPECT_EQ(prompter.message(QStringLiteral("点击“是”打开软件下载页面，点击“否”直接退出。"), PromptIcon::Information,
                                       buttons),
                      PromptAnswer::Unanswered);
            EXPECT_TRUE(seen);
            EXPECT_FALSE(stuck);
        }
    }
    QLocale::setDefault(QLocale::system());
}

}  // namespace
