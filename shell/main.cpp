// pravik: the main program.
#include "shell/AppFonts.h"
#include "shell/AppMain.h"
#include "shell/AppTranslations.h"
#include "store/Errors.h"
#include "widgets/WidgetPrompter.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("pravik"));
    QApplication::setApplicationName(QStringLiteral("pravik"));
    AppFonts::apply();
    AppTranslations::apply();
    WidgetPrompter widgetPrompter;
    Seams::setPrompter(&widgetPrompter);

    AppPaths paths;
    try {
        paths = AppPaths::detect();
    } catch (const AppError &e) {
        Seams::prompter().message(e.text(), PromptIcon::Critical);
        return 1;
    }
    return runPravik(paths);
}
