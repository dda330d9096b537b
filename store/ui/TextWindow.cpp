#include "store/ui/TextWindow.h"

#include "store/Gbk.h"
#include "store/Seams.h"
#include "store/TextHelpers.h"
#include "widgets/DialogRunner.h"

#include <QAction>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeySequence>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QVBoxLayout>

TextWindow::TextWindow(const QString &text, QWidget *parent) : QWidget(parent, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("无标题 - 文本"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *menus = new QMenuBar(this);
    QMenu *file = menus->addMenu(QStringLiteral("文件(&F)"));
    QAction *save = file->addAction(QStringLiteral("另存为(&A)..."));
    save->setShortcut(QKeySequence::SaveAs);
    connect(save, &QAction::triggered, this, [this] { saveAs(); });
    QAction *close = file->addAction(QStringLiteral("关闭(&X)"));
    connect(close, &QAction::triggered, this, &QWidget::close);
    layout->setMenuBar(menus);

    m_edit = new QPlainTextEdit(this);
    m_edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_edit->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    layout->addWidget(m_edit);
    resize(640, 480);
}

TextWindow *TextWindow::showTextInNotepad(const QString &text, QWidget *parent)
{
    auto *w = new TextWindow(text, parent);
    // Over the window it came from, not where the window manager puts new windows.
    DialogRunner::centre(*w);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

QString TextWindow::text() const { return m_edit->toPlainText(); }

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
    QString text = m_edit->toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    QSaveFile file(path);
    // QSaveFile would keep the mode of the file it replaces, however open.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(Gbk::encode(text)) < 0 || !file.commit()) {
        Seams::prompter().message(QStringLiteral("无法写入文件：") + path, PromptIcon::Critical);
        return false;
    }
    setWindowTitle(QFileInfo(path).fileName() + QStringLiteral(" - 文本"));
    return true;
}
