// pravik: the main program.
#include "shell/AppFonts.h"
#include "shell/AppMain.h"
#include "shell/AppTranslations.h"
#include "store/Seams.h"

#include <QApplication>

int main(int argc, char **argv)
{
    AppTranslations::useChineseSystemLocale();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("pravik"));
    QApplication::setApplicationName(QStringLiteral("pravik"));
    AppFonts::apply();
    AppTranslations::apply();
    Seams::setPrompter(&programPrompter());

    const std::optional<AppPaths> paths = takeDataFolder();
    if (!paths)
        return 1;
    return runPravik(*paths);
}
