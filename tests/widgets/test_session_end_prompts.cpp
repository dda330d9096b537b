// The session ends while a box, an input box, a file dialog or a small
// window waits for its answer: it closes at once, a box with no button's
// answer and the others cancelled, and from then on nothing waits for one. And the file dialogs' "all files"
// lists every file, those without an extension too.

#include "WaitFor.h"
#include "widgets/DialogRunner.h"
#include "widgets/WidgetPrompter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <functional>
#include <optional>

namespace {

// Once a modal window is up, the session ends; a window the session's end
// did not close is closed by the guard and reported, so a fault cannot hang
// the test.
class EndWhenOpen {
public:
    EndWhenOpen()
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            if (!m_ended) {
                m_ended = true;
                m_seen = modal->metaObject()->className();
                DialogRunner::setSessionEnding(true);
                m_guard.start();
                return;
            }
            if (m_guard.hasExpired(kWaitGuardMs)) {
                m_stuck = true;
                modal->close();
            }
        });
        m_poll.start(10);
    }
    ~EndWhenOpen() { DialogRunner::setSessionEnding(false); }

    bool ended() const { return m_ended; }
    bool stuck() const { return m_stuck; }
    QString seen() const { return m_seen; }

private:
    QTimer m_poll;
    bool m_ended = false;
    bool m_stuck = false;
    QElapsedTimer m_guard;
    QString m_seen;
};

struct Ask {
    const char *what;
    std::function<QString(WidgetPrompter &)> ask;  // the answer, as text
    QString cancelling;
};

QString answerText(PromptAnswer a) { return QString::number(int(a)); }

const Ask kAsks[] = {
    {"a yes/no question",
     [](WidgetPrompter &p) { return answerText(p.message(QStringLiteral("原有的历史数据是否要清空？"), PromptIcon::Question,
                                                         PromptButtons::YesNo, QString())); },
     answerText(PromptAnswer::Unanswered)},
    {"an ok/cancel question",
     [](WidgetPrompter &p) { return answerText(p.message(QStringLiteral("确认要删除全部记录吗？"), PromptIcon::Information,
                                                         PromptButtons::OkCancel, QString())); },
     answerText(PromptAnswer::Unanswered)},
    {"a yes/no/cancel question",
     [](WidgetPrompter &p) {
         return answerText(p.message(QStringLiteral("要保存吗？"), PromptIcon::Question, PromptButtons::YesNoCancel, QString()));
     },
     answerText(PromptAnswer::Unanswered)},
    {"a box that says something",
     [](WidgetPrompter &p) {
         return answerText(p.message(QStringLiteral("导入完成!共导入 50 期开奖数据。"), PromptIcon::Information,
                                     PromptButtons::Ok, QString()));
     },
     answerText(PromptAnswer::Unanswered)},
    {"an input box",
     [](WidgetPrompter &p) {
         bool cancelled = false;
         const QString typed = p.input(QStringLiteral("您要核对哪期的数据?"), QString(), QStringLiteral("26010101"), &cancelled);
         return cancelled ? QStringLiteral("cancelled") : typed;
     },
     QStringLiteral("cancelled")},
    {"a file dialog",
     [](WidgetPrompter &p) {
         FileDialogRequest r;
         r.title = QStringLiteral("导入投注号码");
         r.ext = QStringLiteral("txt");
         r.filterDesc = QStringLiteral("文本文件");
         return p.fileDialog(r);
     },
     QString()},
    {"a small window",
     [](WidgetPrompter &) {
         QDialog small;
         return QString::number(DialogRunner::exec(small));
     },
     QString::number(QDialog::Rejected)},
};

TEST(SessionEndPrompts, AnOpenBoxOrDialogGivesItsCancellingAnswer)
{
    WidgetPrompter prompter(QStringLiteral("测试"));
    for (const Ask &a : kAsks) {
        SCOPED_TRACE(a.what);
        EndWhenOpen ending;
        const QString answer = a.ask(prompter);
        EXPECT_TRUE(ending.ended()) << "nothing was shown";
        EXPECT_FALSE(ending.stuck()) << "the session's end did not close " << ending.seen().toStdString();
        EXPECT_EQ(answer, a.cancelling);
    }
}

TEST(SessionEndPrompts, OnceTheSessionEndedNothingWaitsForAnAnswer)
{
    WidgetPrompter prompter(QStringLiteral("测试"));
    DialogRunner::setSessionEnding(true);
    for (const Ask &a : kAsks) {
        SCOPED_TRACE(a.what);
        // Anything shown now would wait: it is closed and counted.
        bool shown = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                shown = true;
                modal->close();
            }
        });
        poll.start(10);
        EXPECT_EQ(a.ask(prompter), a.cancelling);
        EXPECT_FALSE(shown);
    }
    DialogRunner::setSessionEnding(false);
}

TEST(SessionEndPrompts, AnOpenMenuClosesToo)
{
    QMenu menu;
    menu.addAction(QStringLiteral("导入数据"));
    // The session ends once the menu is up.
    bool wasUp = false;
    QTimer::singleShot(0, &menu, [&] {
        wasUp = menu.isVisible();
        DialogRunner::setSessionEnding(true);
    });
    // A fault would leave the menu open for good: the guard closes it and says so.
    bool guardClosed = false;
    QTimer::singleShot(kWaitGuardMs, &menu, [&] {
        guardClosed = true;
        menu.close();
    });
    menu.exec(QPoint(10, 10));
    EXPECT_TRUE(wasUp);
    EXPECT_FALSE(guardClosed) << "the session's end left the menu open";
    DialogRunner::setSessionEnding(false);
}

TEST(SessionEndPrompts, AllFilesListsNamesWithoutAnExtension)
{
    QTemporaryDir folder;
    for (const char *name : {"draws", "draws.txt", "bets.dat"}) {
        QFile f(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QStringList filters;
    std::optional<QStringList> listed;
    std::optional<QDeadlineTimer> listing;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (!listing) {
            // The folder is read in the background: looked at until its
            // three files are there (the guard ends a listing that never comes).
            listing = QDeadlineTimer(kWaitGuardMs);
            filters = dialog->nameFilters();
            dialog->setDirectory(folder.path());
            dialog->selectNameFilter(filters.value(1));
            return;
        }
        auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
        QStringList names;
        for (int r = 0; view && r < view->model()->rowCount(view->rootIndex()); ++r)
            names << view->model()->index(r, 0, view->rootIndex()).data().toString();
        if (names.size() < 3 && !listing->hasExpired())
            return;
        names.sort();
        listed = names;
        dialog->reject();
    });
    poll.start(20);
    WidgetPrompter prompter;
    FileDialogRequest r;
    r.title = QStringLiteral("导入历史开奖数据");
    r.ext = QStringLiteral("txt");
    r.filterDesc = QStringLiteral("文本文件");
    prompter.fileDialog(r);
    EXPECT_EQ(filters, (QStringList{QStringLiteral("文本文件(*.txt)"), QStringLiteral("所有文件(*)")}));
    ASSERT_TRUE(listed.has_value());
    EXPECT_EQ(*listed, (QStringList{QStringLiteral("bets.dat"), QStringLiteral("draws"), QStringLiteral("draws.txt")}));
}

}  // namespace
