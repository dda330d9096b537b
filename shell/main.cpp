// pravik: the main program.
#include "shell/MainWindow.h"
#include "shell/WidgetPrompter.h"
#include "store/Errors.h"

#include <QApplication>
#include <QLockFile>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("pravik"));
    QApplication::setApplicationName(QStringLiteral("pravik"));
    WidgetPrompter widgetPrompter;
    Seams::setPrompter(&widgetPrompter);
    Prompter &prompter = Seams::prompter();

    AppPaths paths;
    try {
        paths = AppPaths::detect();
    } catch (const AppError &e) {
        prompter.message(e.text(), PromptIcon::Critical);
        return 1;
    }

    // Before any file is touched: a second instance would otherwise replace
    // the working database under the running one.
    QLockFile instanceLock(paths.instanceLockFile());
    instanceLock.setStaleLockTime(0);
    if (!instanceLock.tryLock(0)) {
        prompter.message(QStringLiteral("程序正在运行,不允许同时打开多个!!!"), PromptIcon::Information);
        return 0;
    }

    MainWindow window(paths);
    if (!window.Form_Load())
        return 0;
    return app.exec();
}
