#include "widgets/WidgetPrompter.h"

#include "store/ResultsSites.h"
#include "widgets/DialogRunner.h"
#include "widgets/StopButtons.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTreeView>
#include <QUrl>

#include <algorithm>
#include <cstdio>

QWidget *WidgetPrompter::parentWindow()
{
    QWidget *w = QApplication::activeWindow();
    return w && w->isVisible() ? w : nullptr;
}

namespace {

// The frame beside a window's title: its icon and its buttons (96 dpi pixels).
constexpr int kTitleBarRoom = 150;

// QMessageBox takes Escape and its close box for a click on one of its
// buttons (否 of a Yes/No box). Here both close the box with no button
// clicked: it was left without an answer.
class LeftWithoutButton : public QObject {
public:
    explicit LeftWithoutButton(QMessageBox &box) : m_box(box) { box.installEventFilter(this); }
    bool left() const { return m_left; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != &m_box)
            return false;
        const bool escape =
            event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Cancel);
        // A button's click closes the box too, its button noted first.
        const bool closeBox = event->type() == QEvent::Close && !m_box.clickedButton();
        if (!escape && !closeBox)
            return false;
        m_left = true;
        m_box.reject();
        return true;
    }

private:
    QMessageBox &m_box;
    bool m_left = false;
};

// Once the session ends nobody reads a box: what it would have said goes to
// the error output, one line.
void noteUnshown(const QString &text)
{
    QString line = text;
    line.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

}  // namespace

int WidgetPrompter::titleFitWidth(const QString &title, const QWidget *window)
{
    const QFontMetrics fm(QApplication::font("QMdiSubWindowTitleBar"));
    return fm.horizontalAdvance(title) + kTitleBarRoom * window->logicalDpiX() / 96;
}

QString WidgetPrompter::titleOr(const QString &title) const
{
    if (!title.isEmpty())
        return title;
    return m_untitled.isEmpty() ? QApplication::applicationDisplayName() : m_untitled;
}

void WidgetPrompter::setUpBox(QMessageBox &box, const QString &text, PromptIcon icon, const QString &title) const
{
    box.setWindowTitle(titleOr(title));
    box.setText(text);
    switch (icon) {
    case PromptIcon::Information: box.setIcon(QMessageBox::Information); break;
    case PromptIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case PromptIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case PromptIcon::Question: box.setIcon(QMessageBox::Question); break;
    case PromptIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    }
    // The box sizes itself to its text; a row as wide as the title keeps the
    // title whole beside the frame's buttons.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(titleFitWidth(box.windowTitle(), &box), 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
}

PromptAnswer WidgetPrompter::message(const QString &text, PromptIcon icon, PromptButtons buttons,
                                     const QString &title)
{
    if (DialogRunner::sessionEnding()) {
        noteUnshown(text);
        return PromptAnswer::Unanswered;
    }
    // A stop pressed just before the box opens is not lost to it.
    StopButtons::deliverPendingPresses();
    QMessageBox box(parentWindow());
    setUpBox(box, text, icon, title);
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
    const LeftWithoutButton leaving(box);
    box.exec();
    // Closed by the session's end, whatever was clicked last.
    if (DialogRunner::sessionEnding() || leaving.left())
        return PromptAnswer::Unanswered;
    for (const auto &[button, answer] : map)
        if (box.clickedButton() == button)
            return answer;
    // Closed some other way, by no button.
    return PromptAnswer::Unanswered;
}

void WidgetPrompter::notice(const QString &text, PromptIcon icon)
{
    if (DialogRunner::sessionEnding()) {
        noteUnshown(text);
        return;
    }
    QWidget *focus = QApplication::focusWidget();
    auto *box = new QMessageBox(parentWindow());
    setUpBox(*box, text, icon, QString());
    box->addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setAttribute(Qt::WA_ShowWithoutActivating);
    box->setWindowModality(Qt::NonModal);
    if (!focus) {
        box->show();
        return;
    }
    // Under the box that is being typed into, and the keys go on to it. The
    // place is given before the box is shown: a window manager then puts the
    // box's frame there; moved once shown, before the frame is known, the
    // box's inside would go there and its title bar over the box typed in.
    box->adjustSize();
    const QRect screen = focus->screen()->availableGeometry();
    QPoint at = focus->mapToGlobal(QPoint(0, focus->height() + 4));
    at.setX(std::clamp(at.x(), screen.left(), std::max(screen.left(), screen.right() - box->frameGeometry().width())));
    at.setY(std::clamp(at.y(), screen.top(), std::max(screen.top(), screen.bottom() - box->frameGeometry().height())));
    box->move(at);
    box->show();
    focus->activateWindow();
    focus->setFocus(Qt::OtherFocusReason);
}

QString WidgetPrompter::input(const QString &prompt, const QString &title, const QString &defaultText,
                              bool *cancelled)
{
    if (DialogRunner::sessionEnding()) {
        if (cancelled)
            *cancelled = true;
        return QString();
    }
    StopButtons::deliverPendingPresses();
    QInputDialog dlg(parentWindow());
    dlg.setWindowTitle(titleOr(title));
    dlg.setLabelText(prompt);
    dlg.setTextValue(defaultText);
    dlg.setOkButtonText(QStringLiteral("确定"));
    dlg.setCancelButtonText(QStringLiteral("取消"));
    // The dialog's layout sets its least size; a row as wide as the title keeps the title whole.
    if (QLayout *layout = dlg.layout())
        layout->addItem(new QSpacerItem(titleFitWidth(dlg.windowTitle(), &dlg), 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
    const bool ok = dlg.exec() == QDialog::Accepted && !DialogRunner::sessionEnding();
    if (cancelled)
        *cancelled = !ok;
    return ok ? dlg.textValue() : QString();
}

QString WidgetPrompter::fileDialog(const FileDialogRequest &r)
{
    if (DialogRunner::sessionEnding())
        return QString();
    StopButtons::deliverPendingPresses();
    // "All files" are all names here, those without an extension too.
    const QString filter = r.filterDesc + QStringLiteral("(*.") + r.ext + QStringLiteral(");;所有文件(*)");
    const bool open = r.mode == FileDialogMode::Open;
    QFileDialog dialog(parentWindow(), r.title, open ? QString() : r.defaultName, filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // A name typed without the extension gets it inside the dialog, so that
    // its question about a file that is there asks about the file written.
    if (!open)
        dialog.setDefaultSuffix(r.ext);
    if (!r.confirmOverwrite)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // The size, type and date columns as wide as what they show; the name
    // takes the rest.
    if (auto *details = dialog.findChild<QTreeView *>(QStringLiteral("treeView"))) {
        QHeaderView *header = details->header();
        header->setStretchLastSection(false);
        for (int column = 0; column < header->count(); ++column)
            header->setSectionResizeMode(column, column == 0 ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
    }
    if (dialog.exec() != QDialog::Accepted || DialogRunner::sessionEnding())
        return QString();
    return dialog.selectedFiles().value(0);
}

bool WidgetPrompter::startProgram(const QString &program, const QStringList &arguments, const QString &workingDir)
{
    return QProcess::startDetached(program, arguments, workingDir);
}

namespace {
int g_openersAlive = 0;
}  // namespace

int WidgetPrompter::openersAlive() { return g_openersAlive; }

QString WidgetPrompter::cannotOpenText(const QString &url, int openerExit)
{
    QString why;
    if (openerExit == kNoProgram)
        why = QStringLiteral("系统中没有可以打开网址的程序");
    else if (openerExit > 0)
        why = QStringLiteral("打开网址的程序运行失败（退出码 %1）").arg(openerExit);
    else
        why = QStringLiteral("打开网址的程序运行失败");
    // Only the start of a long address: the box stays on the screen.
    return QStringLiteral("无法打开网页：") + why + QStringLiteral("。\r\n\r\n") + ResultsSites::shownAddress(url);
}

// The desktop's opener, xdg-open, says only by its exit status, and often
// after a while, whether a program took the address (3: none was found; 4:
// the program failed); QDesktopServices only knows that it started. The
// program goes on meanwhile and says which when the opener failed, in a box
// that waits for no answer: it may come in the middle of anything.
bool WidgetPrompter::openUrl(const QString &url)
{
    const QUrl address(url);
    if (!address.isValid() || address.isRelative())
        return false;
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return QDesktopServices::openUrl(address);
    // No parent: a process object deleted with the program would take the
    // opener (and a browser it runs) with it; one still running at the
    // program's end is left to finish on its own.
    auto *process = new QProcess;
    ++g_openersAlive;
    QObject::connect(process, &QObject::destroyed, [] { --g_openersAlive; });
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    process->start(opener, {QString::fromLatin1(address.toEncoded())});
    if (!process->waitForStarted()) {
        delete process;
        return false;
    }
    QObject::connect(process, &QProcess::finished, process, [process, url](int code, QProcess::ExitStatus status) {
        process->deleteLater();
        if (status != QProcess::NormalExit || code != 0)
            Seams::prompter().notice(cannotOpenText(url, status == QProcess::NormalExit ? code : -1),
                                     PromptIcon::Exclamation);
    });
    return true;
}
