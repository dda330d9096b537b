// pravik: the main program.
#include "session/SessionEnd.h"
#include "shell/AppMain.h"
#include "widgets/DialogRunner.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // A logout or a SIGTERM from the first moment on ends the run the
    // ordinary way; before a window is there, it closes what is asked.
    SessionEnd::watchSignals();
    const std::unique_ptr<QApplication> app = makeApplication(argc, argv);
    SessionEnd sessionEnd;
    QObject::connect(&sessionEnd, &SessionEnd::ending, [] { DialogRunner::setSessionEnding(true); });

    const std::optional<AppPaths> paths = takeDataFolder();
    if (!paths)
        return 1;
    if (sessionEnd.ended())
        return 0;
    return runPravik(*paths, &sessionEnd);
}
