#include "WidgetPrompter.h"

#include "FormRepair.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGridLayout>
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

bool WidgetPrompter::openUrl(const QString &url)
{
    return QDesktopServices::openUrl(QUrl(url));
}

} // namespace tollisk
