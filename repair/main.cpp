// tollisk: checks the components pravik needs, repairs them and starts pravik.
// It takes no command line; everything comes from its folder, its ini file in
// the user's data folder and the system folder.

#include "QtTexts.h"
#include "ToolMain.h"
#include "WidgetPrompter.h"

#include <QApplication>

#include <sys/stat.h>

using namespace tollisk;

int main(int argc, char **argv)
{
    // What the tool writes into the user's data folder is the user's alone.
    ::umask(077);
    useChineseSystemLocale();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tollisk"));
    QApplication::setQuitOnLastWindowClosed(false);  // the window ends the tool itself
    installChineseQtTexts();

    WidgetPrompter prompter;
    return runTollisk(prompter);
}
