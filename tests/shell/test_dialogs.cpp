// What a first user meets in the small windows: Qt's own texts in Chinese
// (question buttons, file dialogs, the edit menu of a text box) whatever the
// machine's locale, message boxes wide enough for their titles, and the
// start-up windows standing in the middle of the main window.
#include "shell/AppFonts.h"
#include "shell/AppMain.h"
#include "shell/AppTranslations.h"
#include "shell/MainWindow.h"
#include "widgets/DialogRunner.h"
#include "widgets/WidgetPrompter.h"
#include "ModalWindows.h"
#include "ScriptedDialogs.h"
#include "ScriptedPrompter.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>

#include <functional>

namespace {

QStringList texts(const QList<QAbstractButton *> &buttons)
{
    QStringList out;
    for (QAbstractButton *b : buttons)
        if (b->isVisible())
            out << b->text();
    return out;
}

class QtTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppFonts::apply();
        // The machine speaks English: Qt's texts are Chinese all the same.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ASSERT_TRUE(AppTranslations::apply()) << "qtbase_zh_CN is installed with Qt's translations";
        Seams::setPrompter(&prompter);
    }
    void TearDown() override
    {
        Seams::setPrompter(nullptr);
        QLocale::setDefault(QLocale::system());
    }
    // Shows a message through the program's prompter; look sees the box, and
    // the button captioned click answers it.
    PromptAnswer ask(const QString &text, PromptButtons buttons, const QString &title, const QString &click,
                     const std::function<void(QMessageBox &)> &look)
    {
        bool seen = false;
        answerNextBox(click, [&](QMessageBox &box) {
            seen = true;
            look(box);
        });
        const PromptAnswer a = prompter.message(text, PromptIcon::Question, buttons, title);
        EXPECT_TRUE(seen);
        return a;
    }

    WidgetPrompter prompter;
};

TEST_F(QtTexts, AQuestionsButtonsReadYesAndNo)
{
    QStringList captions;
    const PromptAnswer a = ask(QStringLiteral("确定要清空所有的历史记录吗？"), PromptButtons::YesNo, QString(),
                               QStringLiteral("否(&N)"), [&](QMessageBox &box) {
                                   captions = texts(box.buttons());
                                   EXPECT_TRUE(box.grab().save(testOutputPath(QStringLiteral("question-box.png"))));
                               });
    EXPECT_EQ(a, PromptAnswer::No);
    EXPECT_EQ(captions, (QStringList{QStringLiteral("是(&Y)"), QStringLiteral("否(&N)")}));

    // Qt's own standard buttons, as any box built from them shows them.
    QMessageBox standard(QMessageBox::Question, QStringLiteral("pravik"), QStringLiteral("?"),
                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
    QStringList qtCaptions;
    for (QMessageBox::StandardButton b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Ok, QMessageBox::Cancel})
        qtCaptions << standard.button(b)->text();
    EXPECT_EQ(qtCaptions, (QStringList{QStringLiteral("是(&Y)"), QStringLiteral("否(&N)"), QStringLiteral("确定"),
                                       QStringLiteral("取消")}));
}

TEST_F(QtTexts, TheEditMenuOfATextBox)
{
    QLineEdit edit;
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList actions;
    for (QAction *a : menu->actions())
        if (!a->isSeparator())
            actions << a->text();
    ASSERT_FALSE(actions.isEmpty());
    for (QString a : actions) {
        // "撤销(&U)": the shortcut letter aside, no English word.
        a = a.section(QLatin1Char('\t'), 0, 0);  // the key after the tab is the keyboard's
        a.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
        EXPECT_FALSE(a.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << a.toStdString();
    }
    EXPECT_TRUE(actions.join(QLatin1Char('|')).contains(QStringLiteral("全选"))) << actions.join(QLatin1Char('|')).toStdString();
}

TEST_F(QtTexts, FileDialogsAreQtsOwnAndChinese)
{
    TestEnv env(false);
    const QString folder = env.root() + QStringLiteral("/program");
    writeFileBytes(folder + QStringLiteral("/draws.txt"), "11031510 01 02 03 04 05\r\n");
    QDir::setCurrent(folder);

    QStringList labels, buttons, filters;
    bool nonNative = false;
    onNextModal<QFileDialog>(
        [&](QFileDialog &d) {
            nonNative = d.testOption(QFileDialog::DontUseNativeDialog);
            for (QLabel *l : d.findChildren<QLabel *>())
                if (l->isVisible())
                    labels << l->text();
            for (QPushButton *b : d.findChildren<QPushButton *>())
                if (b->isVisible())
                    buttons << b->text();
            if (auto *types = d.findChild<QComboBox *>(QStringLiteral("fileTypeCombo")))
                for (int i = 0; i < types->count(); ++i)
                    filters << types->itemText(i);
            EXPECT_TRUE(d.grab().save(testOutputPath(QStringLiteral("file-dialog.png"))));
        },
        [](QFileDialog &d) { d.reject(); });
    FileDialogRequest open{FileDialogMode::Open, QStringLiteral("导入历史开奖数据"), QStringLiteral("txt"),
                           QStringLiteral("文本文件"), QString()};
    EXPECT_EQ(prompter.fileDialog(open), QString()) << "cancelled";
    EXPECT_TRUE(nonNative);
    for (const char *label : {"查找范围：", "文件名称(&N)：", "文件类型："})
        EXPECT_TRUE(labels.contains(QString::fromUtf8(label))) << label << " in " << labels.join(u'|').toStdString();
    EXPECT_TRUE(buttons.contains(QStringLiteral("打开(&O)"))) << buttons.join(u'|').toStdString();
    EXPECT_TRUE(buttons.contains(QStringLiteral("取消"))) << buttons.join(u'|').toStdString();
    EXPECT_EQ(filters, (QStringList{QStringLiteral("文本文件(*.txt)"), QStringLiteral("所有文件(*)")}));

    QStringList saveButtons;
    onNextModal<QFileDialog>(
        [&](QFileDialog &d) {
            for (QPushButton *b : d.findChildren<QPushButton *>())
                if (b->isVisible())
                    saveButtons << b->text();
        },
        [](QFileDialog &d) { d.reject(); });
    FileDialogRequest save{FileDialogMode::Save, QStringLiteral("导出"), QStringLiteral("txt"), QStringLiteral("文本文件"),
                           QStringLiteral("draws")};
    EXPECT_EQ(prompter.fileDialog(save), QString());
    EXPECT_TRUE(saveButtons.contains(QStringLiteral("保存(&S)"))) << saveButtons.join(u'|').toStdString();
}

// A box or an input box without a title of its own carries the program's
// Chinese name, the main window's caption, never the file name "pravik".
TEST_F(QtTexts, ABoxWithoutATitleCarriesTheProgramsChineseName)
{
    EXPECT_EQ(MainWindow::caption(), QStringLiteral("十一选五缩水过滤软件"));
    QString boxTitle, inputTitle;
    answerNextBox(QStringLiteral("确定"), [&](QMessageBox &box) { boxTitle = box.windowTitle(); });
    programPrompter().message(QStringLiteral("删除完成！"), PromptIcon::Information, PromptButtons::Ok, QString());
    EXPECT_EQ(boxTitle, MainWindow::caption());
    onNextModal<QInputDialog>([&](QInputDialog &d) { inputTitle = d.windowTitle(); },
                              [](QInputDialog &d) { d.reject(); });
    programPrompter().input(QStringLiteral("您要删除哪期的记录？"), QString(), QString(), nullptr);
    EXPECT_EQ(inputTitle, MainWindow::caption());
    // A title of its own stays.
    answerNextBox(QStringLiteral("确定"), [&](QMessageBox &box) { boxTitle = box.windowTitle(); });
    programPrompter().message(QStringLiteral("?"), PromptIcon::None, PromptButtons::Ok, QStringLiteral("程序初始化失败"));
    EXPECT_EQ(boxTitle, QStringLiteral("程序初始化失败"));
}

// A box with a short text and a long title is widened for the title with the
// frame's buttons beside it; the input box too.
TEST_F(QtTexts, NoBoxIsNarrowerThanItsTitle)
{
    const QString title = QStringLiteral("Brenlow彩票软件 11选5 —— 投注站的临时用户");
    int width = 0, needed = 0;
    ask(QStringLiteral("删除完成！"), PromptButtons::Ok, title, QStringLiteral("确定"), [&](QMessageBox &box) {
        width = box.width();
        needed = WidgetPrompter::titleFitWidth(title, &box);
    });
    EXPECT_GE(width, needed);
    const QFontMetrics fm(QApplication::font("QMdiSubWindowTitleBar"));
    EXPECT_GE(needed, fm.horizontalAdvance(title) + 100);

    int inputWidth = 0, inputNeeded = 0;
    onNextModal<QInputDialog>(
        [&](QInputDialog &d) {
            inputWidth = d.width();
            inputNeeded = WidgetPrompter::titleFitWidth(d.windowTitle(), &d);
        },
        [](QInputDialog &d) { d.reject(); });
    prompter.input(QStringLiteral("您要删除哪期的记录？"), title, QStringLiteral("11031510"), nullptr);
    EXPECT_GE(inputWidth, inputNeeded);
}

// The main window stands in the middle of the screen (its top left on the
// screen where it is larger), and the first-run window, the login and the
// lottery-type window in the middle of the main window.
TEST(StartUpWindows, StandInTheMiddleOfTheMainWindow)
{
    AppFonts::apply();
    TestEnv env(false);
    ScriptedPrompter prompter;
    ScriptedDialogs dialogs;
    MainWindow w(env.paths());
    QList<std::pair<QString, QPoint>> centres;
    QRect mainFrame;
    auto record = [&](QDialog &d) {
        EXPECT_TRUE(w.isVisible()) << d.objectName().toStdString();
        mainFrame = w.frameGeometry();
        centres.append({d.objectName(), d.frameGeometry().center()});
    };
    dialogs.onFirstRun = [&](FirstRunDialog &d) {
        record(d);
        d.Option_userMode_Click(2);
        d.cmdOK_Click();
    };
    dialogs.onLogin = [&](LoginWindow &d) {
        record(d);
        ScriptedDialogs::typeLogin(d, QStringLiteral("临时用户"), QString());
        d.cmdOK_Click();
    };
    dialogs.onLotteryType = [&](LotteryTypeDialog &d) { record(d); };
    ASSERT_TRUE(w.Form_Load());

    // Placed before it showed; the menu bar may settle a few pixels after.
    const QRect screen = w.screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(w.frameGeometry().topLeft()));
    if (w.frameGeometry().width() <= screen.width()) {
        EXPECT_LE(std::abs(w.frameGeometry().center().x() - screen.center().x()), 4);
    }
    if (w.frameGeometry().height() <= screen.height()) {
        EXPECT_LE(std::abs(w.frameGeometry().center().y() - screen.center().y()), 4);
    }

    ASSERT_EQ(centres.size(), 3);
    EXPECT_EQ(centres[0].first, QStringLiteral("frmFirstrun"));
    EXPECT_EQ(centres[1].first, QStringLiteral("frmODBCLogon"));
    EXPECT_EQ(centres[2].first, QStringLiteral("frmDB"));
    for (const auto &[name, centre] : centres) {
        EXPECT_LE(std::abs(centre.x() - mainFrame.center().x()), 1) << name.toStdString();
        EXPECT_LE(std::abs(centre.y() - mainFrame.center().y()), 1) << name.toStdString();
    }
    w.Form_Unload(false);
}

// Before the main window shows, a small window stands in the middle of the screen.
TEST(StartUpWindows, WithoutAShownMainWindowTheScreensMiddle)
{
    QWidget hidden;
    QDialog d(&hidden);
    d.resize(300, 200);
    DialogRunner::centre(d);
    const QRect screen = d.screen()->availableGeometry();
    EXPECT_LE(std::abs(d.frameGeometry().center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(d.frameGeometry().center().y() - screen.center().y()), 1);

    // Larger than the screen: its top left corner stays on it.
    d.resize(screen.width() + 400, screen.height() + 300);
    DialogRunner::centre(d);
    EXPECT_EQ(d.frameGeometry().topLeft(), screen.topLeft());
}

}  // namespace
