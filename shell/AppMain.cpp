#include "shell/AppMain.h"

#include "session/SessionEnd.h"
#include "shell/AppFonts.h"
#include "shell/AppTranslations.h"
#include "shell/MainWindow.h"
#include "store/Errors.h"
#include "store/Seams.h"
#include "widgets/WidgetPrompter.h"

#include <QApplication>
#include <QLockFile>
#include <QSettings>

#include <sys/stat.h>

std::unique_ptr<QApplication> makeApplication(int &argc, char **argv)
{
    AppTranslations::useChineseSystemLocale();
    auto app = std::make_unique<QApplication>(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("pravik"));
    QApplication::setApplicationName(QStringLiteral("pravik"));
    AppFonts::apply();
    AppTranslations::apply();
    Seams::setPrompter(&programPrompter());
    return app;
}

Prompter &programPrompter()
{
    static WidgetPrompter prompter(MainWindow::caption());
    return prompter;
}

std::optional<AppPaths> takeDataFolder()
{
    // Everything the program writes holds the user's data: private by default.
    ::umask(077);
    try {
        AppPaths paths = AppPaths::detect();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, paths.dataDir());
        // Said now, not first when the exit cannot save.
        if (!paths.dataDirWritable())
            Seams::prompter().message(QStringLiteral("数据文件夹无法写入，本次运行的修改将无法保存！\r\n") + paths.dataDir(),
                                      PromptIcon::Exclamation);
        return paths;
    } catch (const AppError &e) {
        Seams::prompter().message(e.text(), PromptIcon::Critical);
        return std::nullopt;
    }
}

int runPravik(const AppPaths &paths, SessionEnd *sessionEnd)
{
    // Before any file is touched: a second instance would otherwise replace
    // the working database under the running one.
    QLockFile instanceLock(paths.instanceLockFile());
    instanceLock.setStaleLockTime(0);
    if (!instanceLock.tryLock(0)) {
        Seams::prompter().message(QStringLiteral("程序正在运行,不允许同时打开多个!!!"), PromptIcon::Information);
        return 0;
    }
    std::optional<SessionEnd> ownWatch;
    if (!sessionEnd)
        sessionEnd = &ownWatch.emplace();
    if (sessionEnd->ended())
        return 0;
    MainWindow window(paths);
    // A logout, a shutdown or a SIGTERM leaves through the exit path too, so
    // the run's changes are packed; during the start, once the start has
    // stopped at its next step.
    QObject::connect(sessionEnd, &SessionEnd::ending, &window, &MainWindow::sessionEnding);
    if (!window.Form_Load())
        return 0;
    return QApplication::exec();
}
