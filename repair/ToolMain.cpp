#include "ToolMain.h"

#include "ComponentCheck.h"
#include "ComponentFiles.h"
#include "FormRepair.h"
#include "IniFile.h"
#include "ModuleRegsvr32.h"
#include "OwnFile.h"
#include "Registrar.h"
#include "SystemFolder.h"

#include <QCoreApplication>

namespace tollisk {

int runTollisk(Prompter &prompter, const std::function<void(FormRepair &)> &windowShown)
{
    makeDataDirAbsolute();
    QString error;
    ToolPaths paths;
    paths.toolDir = QCoreApplication::applicationDirPath();
    // The data folder is looked at before anything is made in it.
    paths.dataDir = getDataDir(&error);
    if (!paths.dataDir.isEmpty())
        paths.systemDir = getSystemDir(&error);
    if (paths.systemDir.isEmpty() || paths.dataDir.isEmpty()) {
        prompter.message(error, PromptIcon::Critical, PromptButtons::Ok);
        return 1;
    }

    // The ini file is read at every step: a link, a FIFO, a device, a file
    // too large to be its own or an empty folder in its place goes first,
    // with a word, and the first write makes it anew.
    bool refused = false;
    const QString iniNote =
        OwnFile::clearUnusable(paths.iniPath(), QStringLiteral("配置文件"), IniFile::kMaxFileBytes, &refused);
    if (!iniNote.isEmpty())
        prompter.message(iniNote, refused ? PromptIcon::Critical : PromptIcon::Information, PromptButtons::Ok);
    if (refused)
        return 1;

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
    if (windowShown && form.isVisible())
        windowShown(form);
    if (ended)
        return exitCode;
    return QCoreApplication::exec();
}

} // namespace tollisk
