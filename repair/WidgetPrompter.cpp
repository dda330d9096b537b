#include "WidgetPrompter.h"

#include "FormRepair.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

namespace tollisk {

namespace {

// QMessageBox takes Escape and its close box for a click on its 否 button.
// Here both close the box with no button clicked: it was left without an
// answer.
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

} // namespace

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
    const LeftWithoutButton leaving(box);
    box.exec();
    if (leaving.left())
        return PromptAnswer::Unanswered;
    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Yes:
        return PromptAnswer::Yes;
    case QMessageBox::No:
        return PromptAnswer::No;
    case QMessageBox::Ok:
        return PromptAnswer::Ok;
    default:
        return PromptAnswer::Unanswered;
    }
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
// The opener's exit status when the desktop has no program for the address.
constexpr int kNoProgram = 3;

} // namespace

// The desktop's opener, xdg-open, says by its exit status whether a program
// took the address (3: none was found; 4: the program failed);
// QDesktopServices only knows that it started. The tool has nothing else to
// do meanwhile and ends right after, so it waits for that word, letting
// events through.
UrlOpened WidgetPrompter::openUrl(const QString &url)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    const QUrl address(url);
    if (address.isRelative() || !address.isValid())
        return UrlOpened::NoProgram;
    if (opener.isEmpty())
        return QDesktopServices::openUrl(address) ? UrlOpened::Opened : UrlOpened::NoProgram;

    // Nobody's child: one left running with its browser outlives the tool,
    // and nothing the browser writes goes to a pipe that ends with it.
    auto *process = new QProcess;
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start(opener, QStringList{QString::fromLatin1(address.toEncoded())});
    bool ended = !process->waitForStarted();
    UrlOpened opened = UrlOpened::NoProgram;
    if (!ended) {
        QEventLoop loop;
        QObject::connect(process, &QProcess::finished, &loop, [&](int code, QProcess::ExitStatus status) {
            ended = true;
            if (status == QProcess::NormalExit && code == 0)
                opened = UrlOpened::Opened;
            else if (status != QProcess::NormalExit || code != kNoProgram)
                opened = UrlOpened::ProgramFailed;
            loop.quit();
        });
        QTimer::singleShot(kOpenerWaitMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (!ended) {
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        return UrlOpened::Opened;
    }
    delete process;
    return opened;
}

} // namespace tollisk
