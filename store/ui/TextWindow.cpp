#include "store/ui/TextWindow.h"

#include "store/Gbk.h"
#include "store/MemoryRelease.h"
#include "store/Seams.h"
#include "store/TextHelpers.h"
#include "store/ui/LargeTextView.h"
#include "widgets/DialogRunner.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeySequence>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSaveFile>
#include <QVBoxLayout>

namespace {
// A short file's text: Unicode behind its byte-order mark, else GBK, as a
// long one is read. A file that cannot be read shows as empty.
QString shortFileText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = file.read(TextWindow::kLongText + 1);
    const bool marked =
        bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    return marked ? Gbk::decodeTextFile(bytes) : Gbk::decode(bytes);
}

// The text with CR LF line ends and nothing else, as the window saves it.
QString withCrLf(QStringView text)
{
    QString out = text.toString();
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return out;
}
}  // namespace

TextWindow::TextWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("无标题 - 文本"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *menus = new QMenuBar(this);
    QMenu *file = menus->addMenu(QStringLiteral("文件(&F)"));
    QAction *save = file->addAction(QStringLiteral("另存为(&A)..."));
    save->setShortcut(QKeySequence::SaveAs);
    connect(save, &QAction::triggered, this, [this] { saveAs(); });
    QAction *close = file->addAction(QStringLiteral("关闭(&X)"));
    connect(close, &QAction::triggered, this, &QWidget::close);
    // What the editor offers for a text that is only read and saved.
    QMenu *edit = menus->addMenu(QStringLiteral("编辑(&E)"));
    QAction *copy = edit->addAction(QStringLiteral("复制(&C)"));
    copy->setShortcut(QKeySequence::Copy);
    connect(copy, &QAction::triggered, this, [this] {
        if (m_long)
            m_long->copySelection();
        else if (m_edit)
            m_edit->copy();
    });
    QAction *all = edit->addAction(QStringLiteral("全选(&A)"));
    all->setShortcut(QKeySequence::SelectAll);
    connect(all, &QAction::triggered, this, [this] {
        if (m_long)
            m_long->selectAll();
        else if (m_edit)
            m_edit->selectAll();
    });
    layout->setMenuBar(menus);
    resize(640, 480);
}

TextWindow *TextWindow::ofFile(const QString &path, QWidget *parent)
{
    auto *w = new TextWindow(parent);
    const QFileInfo info(path);
    const qint64 bytes = info.size();
    if (bytes <= kLongText)
        w->showShort(shortFileText(path));
    else
        w->showLong(LargeTextView::ofFile(path, w), bytes);
    // The window names the file it shows, as the editor would.
    w->setWindowTitle(info.fileName() + QStringLiteral(" - 文本"));
    return w;
}

void TextWindow::showShort(const QString &text)
{
    m_edit = new QPlainTextEdit(this);
    m_edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_edit->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    layout()->addWidget(m_edit);
}

void TextWindow::showLong(LargeTextView *view, qsizetype length)
{
    // The lines are found a slice at a time while the event loop turns.
    m_long = view;
    layout()->addWidget(m_long);
    setFocusProxy(m_long);
    m_long->setFocus();
    m_bar = new QProgressBar(this);
    m_bar->setTextVisible(false);
    m_bar->hide();
    layout()->addWidget(m_bar);
    m_progress = std::make_unique<BarProgress>(*m_bar, std::function<void(const QString &)>());
    m_progress->start(int(length / kSliceChars) + 1);
    m_steps.setInterval(0);
    connect(&m_steps, &QTimer::timeout, this, &TextWindow::findMoreLines);
    m_steps.start();
}

TextWindow::~TextWindow()
{
    m_steps.stop();
    if (m_long) {
        // The long text's memory goes back to the system with the window: a
        // file's bytes by themselves (they are memory of their own); a text
        // given, which the heap held, by giving the heap's free pages back.
        const bool fromFile = m_long->fromFile();
        delete m_long;
        m_long = nullptr;
        if (!fromFile)
            MemoryRelease::giveBackSoon();
    }
}

void TextWindow::findMoreLines()
{
    // Slices until the step's time is up, so that a step stays short on a
    // busy machine too, and the window answers between two of them.
    QElapsedTimer step;
    step.start();
    bool more = true;
    qsizetype looked = 0;
    do {
        more = m_long->findMoreLines(kSliceChars);
        looked += kSliceChars;
    } while (more && looked < kStepChars && step.elapsed() < kStepMs);
    m_progress->setValue(int(m_long->scanned() / kSliceChars));
    if (!more) {
        m_steps.stop();
        m_progress->finish();
    }
}

TextWindow *TextWindow::showWindow(TextWindow *w)
{
    // Over the window it came from, not where the window manager puts new windows.
    DialogRunner::centre(*w);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

TextWindow *TextWindow::showFileInNotepad(const QString &path, QWidget *parent)
{
    return showWindow(ofFile(path, parent));
}

QString TextWindow::text() const
{
    // A file's text counts once it was read whole.
    if (m_long)
        return m_long->text().replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return m_edit->toPlainText();
}

bool TextWindow::saveAs()
{
    const QString path = showFileDialog(QStringLiteral("save"), QStringLiteral("另存为"), QStringLiteral("txt"),
                                        QStringLiteral("文本文件"), QString());
    if (path.isEmpty())
        return false;
    return saveTo(path);
}

bool TextWindow::saveTo(const QString &path)
{
    QSaveFile file(path);
    // QSaveFile would keep the mode of the file it replaces, however open.
    bool written = file.open(QIODevice::WriteOnly) &&
                   file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (m_long) {
        // All of a file first.
        while (loading())
            findMoreLines();
        // A slice at a time, each ending after a line end, so a long text is
        // never copied whole.
        const qsizetype length = m_long->length();
        for (qsizetype at = m_long->textStart(); written && at < length;) {
            qsizetype end = m_long->indexOfLineEnd(std::min(length, at + kStepChars));
            end = end < 0 ? length : end + m_long->lineEndSize();
            written = file.write(Gbk::encode(withCrLf(m_long->textPart(at, end)))) >= 0;
            at = end;
        }
    } else {
        written = written && file.write(Gbk::encode(withCrLf(m_edit->toPlainText()))) >= 0;
    }
    if (!written || !file.commit()) {
        Seams::prompter().message(QStringLiteral("无法写入文件：") + path, PromptIcon::Critical);
        return false;
    }
    setWindowTitle(QFileInfo(path).fileName() + QStringLiteral(" - 文本"));
    return true;
}
