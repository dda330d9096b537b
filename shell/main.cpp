// pravik: the main program.
#include "shell/AppMain.h"

#include <QApplication>

int main(int argc, char **argv)
{
    const std::unique_ptr<QApplication> app = makeApplication(argc, argv);

    const std::optional<AppPaths> paths = takeDataFolder();
    if (!paths)
        return 1;
    return runPravik(*paths);
}
