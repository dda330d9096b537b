#pragma once
// The tool's start procedure and the hand-over to the main program.

#include "ComponentCheck.h"
#include "IniFile.h"
#include "Prompts.h"
#include "SystemFolder.h"

namespace tollisk {

// The product's download page, offered when nothing needs repair.
inline constexpr char kDownloadPage[] = "https://www.brenlow.example/Down.asp";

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
