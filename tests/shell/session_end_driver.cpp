// pravik as a person uses it, in a process of its own: the program's own
// start (its real boxes and dialogs, its session-end watch), then a click on
// the history or the bets page, and a player who answers the boxes on the way
// until the one the case names is open. That one is left open: the test ends
// the session (SIGTERM) while it waits.
//   session_end_driver <case> <draw file> <bet file>
// prints "started", "open: <case>" once the case's box or dialog is up,
// "box: <text>" for every message box answered on the way, and "exited" when
// the program's event loop has ended.
#include "AnnouncementCheck.h"

#include "bets/ui/BetOptionDialogs.h"
#include "bets/ui/BetsPage.h"
#include "session/SessionEnd.h"
#include "shell/AppMain.h"
#include "shell/MainWindow.h"
#include "store/ui/HistoryPage.h"
#include "widgets/DialogRunner.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

struct Case {
    const char *name;
    // The clicks, one after the other.
    QList<std::function<void(MainWindow &)>> clicks;
    // True for the window that is left open.
    std::function<bool(QWidget &)> isTarget;
};

void importDraws(MainWindow &w) { w.historyPage()->newBtnHistory_Click(99); }
void importBets(MainWindow &w) { w.betsPage()->cmmTouZhu_Click(4); }

bool isFileDialog(QWidget &w) { return qobject_cast<QFileDialog *>(&w) != nullptr; }
std::function<bool(QWidget &)> isBox(const QString &start)
{
    return [start](QWidget &w) {
        auto *box = qobject_cast<QMessageBox *>(&w);
        return box && box->text().startsWith(start);
    };
}

const Case kCases[] = {
    {"draw-file", {importDraws}, isFileDialog},
    {"draw-clear", {importDraws}, isBox(QStringLiteral("原有的历史数据是否要清空？"))},
    {"draw-done", {importDraws}, isBox(QStringLiteral("导入完成!"))},
    {"bet-file", {importBets}, isFileDialog},
    {"bet-options", {importBets}, [](QWidget &w) { return qobject_cast<BetImportDialog *>(&w) != nullptr; }},
    {"bet-keep", {importBets, importBets}, isBox(QStringLiteral("表格中原有的数据要保留吗？"))},
    {"bet-delete", {[](MainWindow &w) { w.betsPage()->cmmTouZhu_Click(5); }},
     isBox(QStringLiteral("确认要删除全部记录吗？"))},
    {"bet-check", {[](MainWindow &w) { w.betsPage()->cmmTouZhu_Click(6); }},
     [](QWidget &w) { return qobject_cast<QInputDialog *>(&w) != nullptr; }},
    // Boxes of no long operation.
    {"help-box", {[](MainWindow &w) { w.cmm_sybz_Click(); }},
     [](QWidget &w) { return qobject_cast<QMessageBox *>(&w) != nullptr; }},
    {"exit-question", {[](MainWindow &w) { w.close(); }}, isBox(QStringLiteral("确认要退出吗？"))},
};

// Clicks the button of a box captioned caption.
void click(QMessageBox &box, const QString &caption)
{
    for (QAbstractButton *b : box.buttons()) {
        if (b->text() == caption) {
            b->click();
            return;
        }
    }
    box.reject();
}

}  // namespace

int main(int argc, char **argv)
{
    // As the program's own main does it.
    SessionEnd::watchSignals();
    const std::unique_ptr<QApplication> app = makeApplication(argc, argv);
    // A write of the draws or the bet list that nobody says ends the run.
    AnnouncementCheck check(AnnouncementCheck::Report::EndProgram);
    SessionEnd sessionEnd;
    QObject::connect(&sessionEnd, &SessionEnd::ending, [] { DialogRunner::setSessionEnding(true); });
    const QStringList args = QApplication::arguments();
    const Case *chosen = nullptr;
    for (const Case &c : kCases)
        if (args.value(1) == QLatin1String(c.name))
            chosen = &c;
    if (!chosen)
        return 64;
    const QString drawFile = args.value(2);
    const QString betFile = args.value(3);

    const std::optional<AppPaths> paths = takeDataFolder();
    if (!paths)
        return 1;

    // The player: looks at the windows a few times a second.
    bool begun = false;
    bool targetOpen = false;
    QTimer player;
    QObject::connect(&player, &QTimer::timeout, [&] {
        MainWindow *window = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *m = qobject_cast<MainWindow *>(w))
                window = m;
        QWidget *modal = QApplication::activeModalWidget();
        if (!begun && !modal) {
            // The start is over once the window runs in the event loop.
            if (!window || !window->isVisible() || QThread::currentThread()->loopLevel() != 1)
                return;
            begun = true;
            say(QStringLiteral("started"));
            QTimer::singleShot(0, window, [window, chosen] {
                for (const auto &clickOn : chosen->clicks)
                    clickOn(*window);
                say(QStringLiteral("clicks returned"));
            });
            return;
        }
        if (!modal || targetOpen)
            return;
        if (begun && chosen->isTarget(*modal)) {
            targetOpen = true;
            say(QStringLiteral("open: ") + QString::fromLatin1(chosen->name));
            return;
        }
        if (auto *d = qobject_cast<QFileDialog *>(modal)) {
            // Typed, as the folder's listing may still be on its way; looked
            // at again on the next round if the dialog stays.
            const QString file = d->windowTitle().contains(QStringLiteral("投注")) ? betFile : drawFile;
            if (auto *name = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                name->setText(file);
            else
                d->selectFile(file);
            QMetaObject::invokeMethod(d, "accept");
        } else if (auto *d = qobject_cast<BetImportDialog *>(modal)) {
            d->cmm_ToFileOK_Click();
        } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            say(QStringLiteral("box: ") + box->text().simplified());
            // Keeps what is stored; confirms what is said.
            click(*box, box->text().contains(QStringLiteral("保留")) ? QStringLiteral("是(&Y)")
                        : box->text().contains(QStringLiteral("清空")) ? QStringLiteral("否(&N)")
                                                                       : QStringLiteral("确定"));
        } else {
            say(QStringLiteral("closed: ") + modal->objectName());
            modal->close();
        }
    });
    player.start(20);

    const int code = runPravik(*paths, &sessionEnd);
    say(QStringLiteral("exited"));
    return code;
}
