// pravik as the tests drive it in a process of its own: the real start-up and
// exit on the folders the environment names (PRAVIK_DATA_DIR, TMPDIR), with
// the questions answered from a script instead of by a person. Every message
// box is printed as "message: <text>" on one line, and once the start is
// over the small windows it showed as "windows: <names>".
//   pravik_driver exit                  start, then the confirmed exit
//   pravik_driver store <issue>         start, store a typed draw, exit
//   pravik_driver store <issue> kill-at-exit <n>
//                                       the same, but the exit is killed (SIGKILL)
//                                       right after the n-th flush of a file or a
//                                       folder it makes, saying "killed after
//                                       <n>: <file or folder>" first
//   pravik_driver import <file> <moment>
//                                       start, import the file from the history
//                                       page; at the moment print "importing"
//                                       and wait to be killed
//   pravik_driver download <issue>      start, store a typed draw, start the
//                                       download of the results page set in the
//                                       settings file and print "downloading";
//                                       then run as the program does until the
//                                       session ends it
//   pravik_driver import <file> <moment> stop
//                                       the same, but at the moment the import's
//                                       stop button is pressed; once the stop is
//                                       said, print "importing" and wait
//   pravik_driver import-session <file> <moment>
//                                       start, import the file in the event loop;
//                                       at the moment print "importing" and go
//                                       on: the session end (SIGTERM) stops it
//                                       and the window takes its exit path
// A moment is a state of the import, looked at whenever it lets events
// through: "stored:<issue>" once its batch holds that draw, "indicators:<issue>"
// once that draw has its indicators, "reading" once the chosen file is read.
//   pravik_driver login <user> [<issue>]
//                                       multi-user mode (chosen on a first start),
//                                       log in as the user (created when new, with
//                                       the password "pw"), exit; with an issue,
//                                       store a typed draw, print "waiting" and run
//                                       as the program does until the session ends it
#include "AnnouncementCheck.h"
#include "ReadingOffset.h"
#include "ScriptedDialogs.h"
#include "ScriptedPrompter.h"
#include "session/SessionEnd.h"
#include "shell/AppMain.h"
#include "shell/MainWindow.h"
#include "store/DataArchive.h"
#include "store/HistoryStore.h"
#include "store/HistoryTextFiles.h"
#include "store/Seams.h"
#include "store/Sql.h"
#include "store/ui/HistoryPage.h"

#include <QApplication>
#include <QLineEdit>
#include <QLockFile>
#include <QPushButton>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include <fcntl.h>
#include <unistd.h>

namespace {

void say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// A draw of 1 3 5 7 9 typed into the history page's boxes and stored with
// its button, as a player stores one.
void storeTypedDraw(HistoryPage &page, qint32 issue)
{
    page.TextHistory(0)->setText(QString::number(issue));
    for (int k = 1; k <= 5; ++k)
        page.TextHistory(k)->setText(QString::number(2 * k - 1));
    page.cmmUpdateHistory_Click(0);
}

// The moment of the import the arguments name (see above).
std::function<bool()> moment(const QString &named, const QString &file)
{
    const QString kind = named.section(QLatin1Char(':'), 0, 0);
    const qint64 issue = named.section(QLatin1Char(':'), 1).toLongLong();
    if (kind == QLatin1String("stored"))
        return [issue] {
            return Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT count(*) FROM 历史记录 WHERE 期号=?"), {issue})
                       .toInt() > 0;
        };
    if (kind == QLatin1String("indicators"))
        return [issue] {
            return Sql::scalar(Sql::mainDb(),
                               QStringLiteral("SELECT count(*) FROM 历史记录 WHERE 期号=? AND 和值 IS NOT NULL"), {issue})
                       .toInt() > 0;
        };
    if (kind == QLatin1String("reading"))
        return [file] { return readingFile(file); };
    std::fprintf(stderr, "unknown moment: %s\n", qPrintable(named));
    std::exit(4);
}

// Lets the import run to the moment, then holds it there, mid-write.
struct KillPoint : EventPump {
    std::function<bool()> reached;
    explicit KillPoint(std::function<bool()> at) : reached(std::move(at)) {}
    void pump() override
    {
        if (!reached())
            return;
        say("importing");
        for (;;)
            ::pause();
    }
    void pumpNow() override {}
};

// Lets events through as the program does; says once when the import
// reached the moment.
struct SayAtMoment : EventPump {
    std::function<bool()> reached;
    bool said = false;
    explicit SayAtMoment(std::function<bool()> at) : reached(std::move(at)) {}
    void pump() override
    {
        if (!said && reached()) {
            said = true;
            say("importing");
        }
        EventPump::pump();
    }
};

// Kills the run right after the n-th flush of a durable file or of a
// folder: each follows one of the exit's file operations (a file written
// whole, a rename into a folder).
void killAfterFlush(int n)
{
    static int seen = 0;
    static int at = 0;
    at = n;
    const auto flushed = [](const QString &what) {
        if (++seen < at)
            return;
        std::printf("killed after %d: %s\n", seen, qPrintable(what));
        std::fflush(stdout);
        ::kill(::getpid(), SIGKILL);
    };
    DataArchive::setFileSync([flushed](int fd, const QString &path) {
        const bool ok = ::fdatasync(fd) == 0;
        flushed(path);
        return ok;
    });
    DataArchive::setFolderSync([flushed](const QString &dir) {
        const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const bool ok = fd >= 0 && ::fsync(fd) == 0;
        if (fd >= 0)
            ::close(fd);
        flushed(dir);
        return ok;
    });
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // A write of the draws or the bet list that nobody says ends the run.
    AnnouncementCheck check(AnnouncementCheck::Report::EndProgram);
    QApplication::setOrganizationName(QStringLiteral("pravik"));
    QApplication::setApplicationName(QStringLiteral("pravik"));
    const QStringList args = QApplication::arguments();
    const QString action = args.value(1);

    ScriptedPrompter prompter;
    prompter.onMessage = [](const PromptRecord &r) {
        std::printf("message: %s\n", r.text.simplified().toUtf8().constData());
        std::fflush(stdout);
    };
    ScriptedDialogs dialogs;
    if (action == QLatin1String("login")) {
        dialogs.onFirstRun = [](FirstRunDialog &d) {
            d.Option_userMode_Click(2);
            d.cmdOK_Click();
        };
        dialogs.onLogin = [user = args.value(2)](LoginWindow &d) {
            ScriptedDialogs::typeLogin(d, user, QStringLiteral("pw"));
            d.cmdOK_Click();
        };
    }

    const std::optional<AppPaths> folders = takeDataFolder();
    if (!folders)
        return 1;
    const AppPaths &paths = *folders;
    QLockFile instanceLock(paths.instanceLockFile());
    instanceLock.setStaleLockTime(0);
    if (!instanceLock.tryLock(0)) {
        say("already running");
        return 2;
    }

    MainWindow window(paths);
    SessionEnd sessionEnd;
    QObject::connect(&sessionEnd, &SessionEnd::ending, &window, &MainWindow::sessionEnding);
    const bool started = window.Form_Load();
    // The small windows the start showed, by their object names.
    say(qPrintable(QStringLiteral("windows: ") + dialogs.opened.join(QLatin1Char(' '))));
    if (!started) {
        say("start refused");
        return 3;
    }
    say("started");

    if (action == QLatin1String("login") && args.size() > 3) {
        storeTypedDraw(*window.historyPage(), args.value(3).toInt());
        say("waiting");
        const int code = QApplication::exec();
        say("exited");
        return code;
    }
    if (action == QLatin1String("store")) {
        storeTypedDraw(*window.historyPage(), args.value(2).toInt());
        if (args.value(3) == QLatin1String("kill-at-exit"))
            killAfterFlush(args.value(4).toInt());
    } else if (action == QLatin1String("download")) {
        storeTypedDraw(*window.historyPage(), args.value(2).toInt());
        QTimer::singleShot(0, &window, [&window] {
            say("downloading");
            window.historyPage()->cmmUpdateHistory_Click(1);
        });
        const int code = QApplication::exec();
        say("exited");
        return code;
    } else if (action == QLatin1String("import") && args.value(4) == QLatin1String("stop")) {
        // The stop pressed at the moment; held once the stopped import says so.
        struct StopAt : EventPump {
            std::function<bool()> reached;
            bool pressed = false;
            QPushButton *stop;
            StopAt(std::function<bool()> at, QPushButton *button) : reached(std::move(at)), stop(button) {}
            void pump() override
            {
                if (!pressed && reached()) {
                    pressed = true;
                    stop->click();
                }
            }
            void pumpNow() override {}
        } stopAt(moment(args.value(3), args.value(2)), window.historyPage()->CmmDaoruStop());
        prompter.onMessage = [](const PromptRecord &r) {
            std::printf("message: %s\n", r.text.simplified().toUtf8().constData());
            if (r.text.startsWith(HistoryTextFiles::stoppedText())) {
                say("importing");
                for (;;)
                    ::pause();
            }
            std::fflush(stdout);
        };
        Seams::setEvents(&stopAt);
        if (HistoryStore().getHistoryCount() > 0)
            prompter.answerMessage(PromptAnswer::No);  // keep the stored draws
        prompter.answerFile(args.value(2));
        window.historyPage()->newBtnHistory_Click(99);
        Seams::setEvents(nullptr);
    } else if (action == QLatin1String("import")) {
        KillPoint killPoint(moment(args.value(3), args.value(2)));
        Seams::setEvents(&killPoint);
        if (HistoryStore().getHistoryCount() > 0)
            prompter.answerMessage(PromptAnswer::No);  // keep the stored draws
        prompter.answerFile(args.value(2));
        window.historyPage()->newBtnHistory_Click(99);
        Seams::setEvents(nullptr);
    } else if (action == QLatin1String("import-session")) {
        // As a player's click starts it: in the event loop, which the session
        // end then ends through the window's exit path.
        SayAtMoment sayAt(moment(args.value(3), args.value(2)));
        Seams::setEvents(&sayAt);
        if (HistoryStore().getHistoryCount() > 0)
            prompter.answerMessage(PromptAnswer::No);
        prompter.answerFile(args.value(2));
        QTimer::singleShot(0, &window, [&window] {
            window.historyPage()->newBtnHistory_Click(99);
            say("import returned");
        });
        const int code = QApplication::exec();
        Seams::setEvents(nullptr);
        say("exited");
        return code;
    }
    // The exit question is answered with its first button, Yes.
    window.Form_Unload(true);
    say("exited");
    return 0;
}
