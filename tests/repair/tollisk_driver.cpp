// tollisk as the tests drive it in a process of its own: the tool's real run
// on the folders its environment names (PRAVIK_DATA_DIR, HOME), in the tool
// folder it is copied into, with the questions answered from the command line
// instead of by a person. Every message box, program start and opened address
// is printed on a line of its own:
//   message: <text>    start: <program>    open: <address>
// and, once the repair window is shown, "window: <caption>" and
// "report: <text>" before the chosen button is clicked.
//   tollisk_driver [yes] [click <0|1|2>] [open-fails]
#include "FormRepair.h"
#include "ToolMain.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

#include <sys/stat.h>

using namespace tollisk;

namespace {

void say(const QString &what, const QString &text)
{
    std::printf("%s: %s\n", what.toUtf8().constData(), text.simplified().toUtf8().constData());
    std::fflush(stdout);
}

class PrintingPrompter : public Prompter {
public:
    bool yes = false;
    bool openFails = false;

    PromptAnswer message(const QString &text, PromptIcon, PromptButtons buttons) override
    {
        say(QStringLiteral("message"), text);
        if (buttons == PromptButtons::YesNo)
            return yes ? PromptAnswer::Yes : PromptAnswer::No;
        return PromptAnswer::Ok;
    }
    bool startProgram(const QString &program, const QString &) override
    {
        say(QStringLiteral("start"), program);
        return true;
    }
    UrlOpened openUrl(const QString &url) override
    {
        say(QStringLiteral("open"), url);
        return openFails ? UrlOpened::NoProgram : UrlOpened::Opened;
    }
};

}  // namespace

int main(int argc, char **argv)
{
    ::umask(077);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tollisk"));
    QApplication::setQuitOnLastWindowClosed(false);
    const QStringList args = QApplication::arguments().mid(1);

    PrintingPrompter prompter;
    prompter.yes = args.contains(QStringLiteral("yes"));
    prompter.openFails = args.contains(QStringLiteral("open-fails"));
    const int click = args.indexOf(QStringLiteral("click")) >= 0
                          ? args.value(args.indexOf(QStringLiteral("click")) + 1).toInt()
                          : 2;
    return runTollisk(prompter, [click](FormRepair &form) {
        say(QStringLiteral("window"), form.windowTitle());
        say(QStringLiteral("report"), form.TextTip()->toPlainText());
        QTimer::singleShot(0, &form, [&form, click] { form.cmmXiufu(click)->click(); });
    });
}
