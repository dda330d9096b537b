// tollisk: checks the components pravik needs, repairs them and starts pravik.
// It takes no command line; everything comes from its folder, its ini file in
// the user's data folder and the system folder.

#include "ComponentCheck.h"
#include "ComponentFiles.h"
#include "FormRepair.h"
#include "IniFile.h"
#include "ModuleRegsvr32.h"
#include "QtTexts.h"
#include "Registrar.h"
#include "SystemFolder.h"
#include "WidgetPrompter.h"

#include <QApplication>

#include <sys/stat.h>

using namespace tollisk;

int main(int argc, char **argv)
{
    // What the tool writes into the user's data folder is the user's alone.
    ::umask(077);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tollisk"));
    QApplication::setQuitOnLastWindowClosed(false);  // the window ends the tool itself
    installChineseQtTexts();

    WidgetPrompter prompter;

    QString error;
    ToolPaths paths;
    paths.toolDir = QCoreApplication::applicationDirPath();
    paths.systemDir = getSystemDir(&error);
    if (!paths.systemDir.isEmpty())
        paths.dataDir = getDataDir(&error);
    if (paths.systemDir.isEmpty() || paths.dataDir.isEmpty()) {
        prompter.message(error, PromptIcon::Critical, PromptButtons::Ok);
        return 1;
    }

    IniFile ini(paths.iniPath());
    FolderComponentFiles files(paths);
    LibraryRegistrar registrar;
    ComponentCheck check(ini, files, registrar, [] { QCoreApplication::processEvents(); });
    ModuleRegsvr32 module(paths, ini, check, prompter);

    const MainOutcome outcome = module.Main();
    if (!outcome.loadWindow)
        return outcome.exitCode;

    bool ended = false;
    int exitCode = 0;
    FormRepair form(module, check, prompter, [&](int code) {
        ended = true;
        exitCode = code;
        QCoreApplication::exit(code);  // does nothing before exec(); see below
    });
    form.Form_Load();
    if (ended)
        return exitCode;
    return app.exec();
}
