#include "WidgetPrompter.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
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
    QMessageBox box(boxIcon, QCoreApplication::applicationName(), text, which);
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

void WidgetPrompter::openUrl(const QString &url)
{
    QDesktopServices::openUrl(QUrl(url));
}

} // namespace tollisk
