// Saving over a file that is there, through the real save dialog and boxes:
// the condition export asks once whether to replace it ("要覆盖这个文件吗？"),
// the dialog nothing of its own; a save that leaves the question to the
// dialog asks it of the name with its extension.
#include "conditions/ConditionSetFiles.h"
#include "shell/AppTranslations.h"
#include "store/AppState.h"
#include "widgets/WidgetPrompter.h"
#include "ModalWindows.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>

#include <functional>

namespace {

// Every box that comes up while it lives is noted and answered by the
// button click captions (a box without it is left unanswered).
class BoxesAnswered {
public:
    explicit BoxesAnswered(std::function<QString(const QMessageBox &)> click)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, click = std::move(click)] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            texts << box->text();
            const QString caption = click(*box);
            for (QAbstractButton *b : box->buttons())
                if (b->text() == caption)
                    b->click();
            if (box->isVisible())
                box->reject();
        });
        m_timer.start(0);
    }
    QStringList texts;

private:
    QTimer m_timer;
};

// The next save dialog: path chosen and 保存 pressed; a dialog still open
// after a question of its own is cancelled.
void saveAsInNextDialog(const QString &path)
{
    onNextModal<QFileDialog>([path](QFileDialog &d) { d.selectFile(path); },
                             [](QFileDialog &d) {
                                 QMetaObject::invokeMethod(&d, "accept");
                                 if (d.isVisible())
                                     d.reject();
                             });
}

TEST(ConditionExportDialog, AFileThatIsThereIsAskedAboutOnce)
{
    ASSERT_TRUE(AppTranslations::apply());
    TestEnv env;
    AppState state;
    state.paths = env.paths();
    WidgetPrompter prompter;
    Seams::setPrompter(&prompter);
    const QString target = env.root() + QStringLiteral("/old.Orvane");
    writeFileBytes(target, "keep me");

    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "replaced" : "kept");
        // 否 or 是 to a question, 确定 to a message.
        BoxesAnswered boxes([replace](const QMessageBox &box) {
            return box.buttons().size() == 1 ? QStringLiteral("确定")
                   : replace                 ? QStringLiteral("是(&Y)")
                                             : QStringLiteral("否(&N)");
        });
        saveAsInNextDialog(target);
        ConditionSetFiles(state).exportTiaoJian();

        QStringList expected{QStringLiteral("要覆盖这个文件吗？")};
        if (replace)
            expected << QStringLiteral("导出完成！");
        EXPECT_EQ(boxes.texts, expected) << boxes.texts.join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(readFileBytes(target) == "keep me", !replace);
    }
    Seams::setPrompter(nullptr);
}

TEST(SaveDialog, ANameTypedWithoutItsExtensionIsAskedAboutAsItWillBeSaved)
{
    ASSERT_TRUE(AppTranslations::apply());
    TestEnv env(false);
    writeFileBytes(env.root() + QStringLiteral("/notes.txt"), "keep me");
    WidgetPrompter prompter;
    BoxesAnswered boxes([](const QMessageBox &) { return QString(); });
    // "notes" typed.
    saveAsInNextDialog(env.root() + QStringLiteral("/notes"));
    const FileDialogRequest save{FileDialogMode::Save, QStringLiteral("另存为"), QStringLiteral("txt"),
                                 QStringLiteral("文本文件"), QString()};
    EXPECT_EQ(prompter.fileDialog(save), QString()) << "the file that is there is not chosen unasked";
    ASSERT_EQ(boxes.texts.size(), 1) << boxes.texts.join(QStringLiteral(" / ")).toStdString();
    EXPECT_TRUE(boxes.texts[0].startsWith(QStringLiteral("notes.txt"))) << boxes.texts[0].toStdString();
}

}  // namespace
