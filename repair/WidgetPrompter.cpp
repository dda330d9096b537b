#include "WidgetPrompter.h"

#include "FormRepair.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

namespace tollisk {

PromptAnswer WidgetPrompter::message(const QString &text, PromptIcon icon, PromptButtons buttons)
{
    QMessageBox::Icon boxIcon = QMessageBox::NoIcon;
    switch (icon) {
    case PromptIcon::Information:
        boxIcon = QMessageBox::Information;
        break;
    case PromptIcon::Critical:
        boxIcon = QMessageBox::Critical;
        break;
    case PromptIcon::None:
        break;
    }
    const QMessageBox::StandardButtons which =
        buttons == PromptButtons::YesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok;
    QMessageBox box(boxIcon, FormRepair::caption(), text, which);
    // The box sizes itself to its text; a row as wide as the title with the
    // frame's icon and buttons beside it keeps the title whole.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout())) {
        const QFontMetrics fm(QApplication::font("QMdiSubWindowTitleBar"));
        const int width = fm.horizontalAdvance(box.windowTitle()) + 150 * box.logicalDpiX() / 96;
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    const int answer = box.exec();
    if (buttons == PromptButtons::YesNo)
        return answer == QMessageBox::Yes ? PromptAnswer::Yes : PromptAnswer::No;
    return PromptAnswer::Ok;
}

bool WidgetPrompter::startProgram(const QString &program, const QString &workingDir)
{
    const QFileInfo fi(program);
    if (!fi.isFile() || !fi.isExecutable())
        return false;
    return QProcess::startDetached(program, {}, workingDir);
}

namespace {

// How long the tool waits for the opener's word. An opener that runs the
// browser itself ends only with it: one still running then has found its
// program.
constexpr int kOpenerWaitMs = 10000;

} // namespace

// The desktop's opener, xdg-open, says by its exit status whether a program
// took the address (3: none was found); QDesktopServices only knows that it
// started. The tool has nothing else to do meanwhile and ends right after, so
// it waits for that word, letting events through.
bool WidgetPrompter::openUrl(const QString &url)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    const QUrl address(url);
    if (address.isRelative() || !address.isValid())
        return false;
    if (opener.isEmpty())
        return QDesktopServices::openUrl(address);

    // Nobody's child: one left running with its browser outlives the tool,
    // and nothing the browser writes goes to a pipe that ends with it.
    auto *process = new QProcess;
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start(opener, QStringList{QString::fromLatin1(address.toEncoded())});
    bool ended = !process->waitForStarted();
    bool opened = false;
    if (!ended) {
        QEventLoop loop;
        QObject::connect(process, &QProcess::finished, &loop, [&](int code, QProcess::ExitStatus status) {
            ended = true;
            opened = status == QProcess::NormalExit && code == 0;
            loop.quit();
        });
        QTimer::singleShot(kOpenerWaitMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (!ended) {
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        return true;
    }
    delete process;
    return opened;
}

} // namespace tollisk
