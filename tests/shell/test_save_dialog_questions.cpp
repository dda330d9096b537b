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

namespace {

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
        // Every box that comes up is noted and answered: 否 or 是 to a
        // question, 确定 to a message.
        QStringList boxes;
        QTimer answering;
        QObject::connect(&answering, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            boxes << box->text();
            const QString click = box->buttons().size() == 1 ? QStringLiteral("确定")
                                  : replace                   ? QStringLiteral("是(&Y)")
                                                              : QStringLiteral("否(&N)");
            for (QAbstractButton *b : box->buttons())
                if (b->text() == click)
                    b->click();
            if (box->isVisible())
                box->reject();
        });
        answering.start(0);
        // The name chosen and 保存 pressed; a dialog still open after its own
        // question is left.
        onNextModal<QFileDialog>([&](QFileDialog &d) { d.selectFile(target); },
                                 [](QFileDialog &d) {
                                     QMetaObject::invokeMethod(&d, "accept");
                                     if (d.isVisible())
                                         d.reject();
                                 });
        ConditionSetFiles(state).exportTiaoJian();
        answering.stop();

        QStringList expected{QStringLiteral("要覆盖这个文件吗？")};
        if (replace)
            expected << QStringLiteral("导出完成！");
        EXPECT_EQ(boxes, expected) << boxes.join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(readFileBytes(target) == "keep me", !replace);
    }
    Seams::setPrompter(nullptr);
}

TEST(SaveDialog, ANameTypedWithoutItsExtensionIsAskedAboutAsItWillBeSaved)
{
    ASSERT_TRUE(AppTranslations::apply());
    TestEnv env(false);
    const QString there = env.root() + QStringLiteral("/notes.txt");
    writeFileBytes(there, "keep me");
    WidgetPrompter prompter;
    QStringList boxes;
    QTimer answering;
    QObject::connect(&answering, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        boxes << box->text();
        box->reject();
    });
    answering.start(0);
    // "notes" typed and 保存 pressed; left open after a question, the dialog is cancelled.
    onNextModal<QFileDialog>([&](QFileDialog &d) { d.selectFile(env.root() + QStringLiteral("/notes")); },
                             [](QFileDialog &d) {
                                 QMetaObject::invokeMethod(&d, "accept");
                                 if (d.isVisible())
                                     d.reject();
                             });
    const FileDialogRequest save{FileDialogMode::Save, QStringLiteral("另存为"), QStringLiteral("txt"),
                                 QStringLiteral("文本文件"), QString()};
    EXPECT_EQ(prompter.fileDialog(save), QString()) << "the file that is there is not chosen unasked";
    answering.stop();
    ASSERT_EQ(boxes.size(), 1) << boxes.join(QStringLiteral(" / ")).toStdString();
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("notes.txt"))) << boxes[0].toStdString();
}

}  // namespace
