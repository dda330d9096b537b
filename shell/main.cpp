// pravik: the main program.
#include "shell/AppFonts.h"
#include "shell/AppMain.h"
#include "widgets/WidgetPrompter.h"
#include "store/Errors.h"

#include <QApplication>
#include <QSettings>

#include <sys/stat.h>

int main(int argc, char **argv)
{
    // Everything the program writes holds the user's data: private by default.
    umask(077);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("pravik"));
    QApplication::setApplicationName(QStringLiteral("pravik"));
    AppFonts::apply();
    WidgetPrompter widgetPrompter;
    Seams::setPrompter(&widgetPrompter);

    AppPaths paths;
    try {
        paths = AppPaths::detect();
    } catch (const AppError &e) {
        Seams::prompter().message(e.text(), PromptIcon::Critical);
        return 1;
    }
    // The settings live in the data folder too.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, paths.programDir());
    return runPravik(paths);
}
