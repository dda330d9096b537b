#pragma once
// The tool's start procedure and the hand-over to the main program.

#include "ComponentCheck.h"
#include "IniFile.h"
#include "Prompts.h"
#include "SystemFolder.h"

namespace tollisk {

struct MainOutcome {
    bool loadWindow = false;  // true: the repair window takes over
    int exitCode = 0;
};

class ModuleRegsvr32 {
public:
    ModuleRegsvr32(ToolPaths paths, IniFile &ini, ComponentCheck &check, Prompter &prompter);

    // Decides between the first-run set-up, a quiet hand-over to the main
    // program, the note that nothing needs repair, and the repair window.
    MainOutcome Main();

    // After a successful repair pass: resets "FromMain" and starts the main
    // program quietly when it was set, otherwise tells the user first.
    // Throws RepairError when the main program cannot be started.
    void handOverAfterRepair();

    // Starts the main program; throws RepairError naming its path on failure.
    void startMainProgram();

    // Writes "ocxOK" = 0 before a repair the user asked for.
    void markRepairRequested();

    // The product's download page: the path /Down.asp on the product's site,
    // which the settings file names ([Links] site=, as for pravik); "" when
    // it is not set, or when the file cannot be read (a link, another user's,
    // no regular file, past 1 MB) or the address cannot be used (*problem
    // then says why). No address is built in.
    QString downloadPage(QString *problem = nullptr) const;
    // Opens the download page; when it is not set, cannot be read or used,
    // or the desktop has no program that opens it, says which.
    void openDownloadPage();

private:
    // Resets "FromMain"; a file that cannot be written is reported, and the
    // hand-over goes on.
    void resetFromMain();

    ToolPaths m_paths;
    IniFile &m_ini;
    ComponentCheck &m_check;
    Prompter &m_prompter;
};

} // namespace tollisk
