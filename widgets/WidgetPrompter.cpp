#include "widgets/WidgetPrompter.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QUrl>

QWidget *WidgetPrompter::parentWindow()
{
    QWidget *w = QApplication::activeWindow();
    return w && w->isVisible() ? w : nullptr;
}

PromptAnswer WidgetPrompter::message(const QString &text, PromptIcon icon, PromptButtons buttons,
                                     const QString &title)
{
    QMessageBox box(parentWindow());
    box.setWindowTitle(title.isEmpty() ? QApplication::applicationDisplayName() : title);
    box.setText(text);
    switch (icon) {
    case PromptIcon::Information: box.setIcon(QMessageBox::Information); break;
    case PromptIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case PromptIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case PromptIcon::Question: box.setIcon(QMessageBox::Question); break;
    case PromptIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    }
    QList<std::pair<QAbstractButton *, PromptAnswer>> map;
    auto add = [&](const QString &caption, QMessageBox::ButtonRole role, PromptAnswer a) {
        map.append({box.addButton(caption, role), a});
    };
    switch (buttons) {
    case PromptButtons::Ok: add(QStringLiteral("确定"), QMessageBox::AcceptRole, PromptAnswer::Ok); break;
    case PromptButtons::OkCancel:
        add(QStringLiteral("确定"), QMessageBox::AcceptRole, PromptAnswer::Ok);
        add(QStringLiteral("取消"), QMessageBox::RejectRole, PromptAnswer::Cancel);
        break;
    case PromptButtons::YesNo:
        add(QStringLiteral("是(&Y)"), QMessageBox::YesRole, PromptAnswer::Yes);
        add(QStringLiteral("否(&N)"), QMessageBox::NoRole, PromptAnswer::No);
        break;
    case PromptButtons::YesNoCancel:
        add(QStringLiteral("是(&Y)"), QMessageBox::YesRole, PromptAnswer::Yes);
        add(QStringLiteral("否(&N)"), QMessageBox::NoRole, PromptAnswer::No);
        add(QStringLiteral("取消"), QMessageBox::RejectRole, PromptAnswer::Cancel);
        break;
    case PromptButtons::RetryCancel:
        add(QStringLiteral("重试(&R)"), QMessageBox::AcceptRole, PromptAnswer::Retry);
        add(QStringLiteral("取消"), QMessageBox::RejectRole, PromptAnswer::Cancel);
        break;
    }
    box.setDefaultButton(qobject_cast<QPushButton *>(map.first().first));
    box.exec();
    for (const auto &[button, answer] : map)
        if (box.clickedButton() == button)
            return answer;
    // Closed with the window's close box: the cancelling answer.
    switch (buttons) {
    case PromptButtons::Ok: return PromptAnswer::Ok;
    case PromptButtons::YesNo: return PromptAnswer::No;
    default: return PromptAnswer::Cancel;
    }
}

QString WidgetPrompter::input(const QString &prompt, const QString &title, const QString &defaultText,
                              bool *cancelled)
{
    QInputDialog dlg(parentWindow());
    dlg.setWindowTitle(title.isEmpty() ? QApplication::applicationDisplayName() : title);
    dlg.setLabelText(prompt);
    dlg.setTextValue(defaultText);
    dlg.setOkButtonText(QStringLiteral("确定"));
    dlg.setCancelButtonText(QStringLiteral("取消"));
    const bool ok = dlg.exec() == QDialog::Accepted;
    if (cancelled)
        *cancelled = !ok;
    return ok ? dlg.textValue() : QString();
}

QString WidgetPrompter::fileDialog(const FileDialogRequest &r)
{
    const QString filter = r.filterDesc + QStringLiteral("(*.") + r.ext + QStringLiteral(");;所有文件(*.*)");
    if (r.mode == FileDialogMode::Open)
        return QFileDialog::getOpenFileName(parentWindow(), r.title, QString(), filter);
    QString path = QFileDialog::getSaveFileName(parentWindow(), r.title, r.defaultName, filter);
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty() && !r.ext.isEmpty())
        path += QLatin1Char('.') + r.ext;
    return path;
}

bool WidgetPrompter::startProgram(const QString &program, const QStringList &arguments, const QString &workingDir)
{
    return QProcess::startDetached(program, arguments, workingDir);
}

bool WidgetPrompter::openUrl(const QString &url) { return QDesktopServices::openUrl(QUrl(url)); }
