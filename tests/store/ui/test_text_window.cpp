// The text window of an export: a short text stands in an editable document
// as it always did; a long one (an export of millions of bets) is shown in
// the view that paints only the lines in view, its lines found in steps
// while a bar shows how far that got, and it saves what it shows.
#include "WidgetChecks.h"
#include "store/Gbk.h"
#include "store/ui/LargeTextView.h"
#include "store/ui/TextWindow.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString betLine(int i)
{
    return QStringLiteral("%1 %2 %3 %4 %5 %6")
        .arg(i)
        .arg(1 + i % 7, 2, 10, QLatin1Char('0'))
        .arg(2 + i % 7, 2, 10, QLatin1Char('0'))
        .arg(3 + i % 7, 2, 10, QLatin1Char('0'))
        .arg(4 + i % 7, 2, 10, QLatin1Char('0'))
        .arg(11);
}

// lines numbered lines, each ended by CR LF.
QString numberedLines(int lines)
{
    QString text;
    for (int i = 1; i <= lines; ++i)
        text += betLine(i) + QStringLiteral("\r\n");
    return text;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(TextWindowTest, AShortTextStandsInAnEditableDocument)
{
    QTemporaryDir dir;
    const QString text = numberedLines(3);
    TextWindow w(text);
    EXPECT_EQ(w.longTextView(), nullptr);
    auto *edit = w.findChild<QPlainTextEdit *>();
    ASSERT_NE(edit, nullptr);
    EXPECT_FALSE(edit->isReadOnly());
    EXPECT_EQ(w.text(), QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    const QString saved = dir.filePath(QStringLiteral("short.txt"));
    ASSERT_TRUE(w.saveTo(saved));
    EXPECT_EQ(fileBytes(saved), Gbk::encode(text));
}

TEST(TextWindowTest, ALongTextIsShownInStepsWithoutADocument)
{
    QTemporaryDir dir;
    constexpr int kLines = 800000;  // about 20 million characters: several steps
    QString text = numberedLines(kLines - 1) + betLine(kLines);  // the last line without a line end
    ASSERT_GT(text.size(), TextWindow::kLongText);

    auto *w = new TextWindow(text);
    w->resize(640, 480);
    w->show();
    ASSERT_NE(w->longTextView(), nullptr);
    EXPECT_EQ(w->findChild<QPlainTextEdit *>(), nullptr) << "no document laid out for the whole text";
    EXPECT_TRUE(w->loading()) << "the lines are found after the window is up";
    EXPECT_TRUE(w->loadingBar()->isVisible());
    LargeTextView &view = *w->longTextView();
    EXPECT_LT(view.lineCount(), kLines);

    // A step at each turn of the event loop; the bar moves with them.
    int turns = 0;
    while (w->loading() && turns < 1000) {
        QApplication::processEvents();
        ++turns;
    }
    EXPECT_GT(turns, 2);
    EXPECT_FALSE(w->loading());
    EXPECT_FALSE(w->loadingBar()->isVisible());
    ASSERT_EQ(view.lineCount(), kLines);
    for (int i : {0, 1, 63, 64, 65, 399999, kLines - 2, kLines - 1})
        EXPECT_EQ(view.line(i), betLine(i + 1)) << i;
    EXPECT_TRUE(view.line(kLines).isNull());

    // Scrolled to the middle: the lines there are painted.
    view.verticalScrollBar()->setValue(400000 - 1);
    EXPECT_EQ(view.firstLineShown(), 400000 - 1);
    QApplication::processEvents();
    saveScreenshot(w, QStringLiteral("text_window_long.png"));

    // It saves the text with CR LF line ends, as a short one.
    const QString saved = dir.filePath(QStringLiteral("long.txt"));
    ASSERT_TRUE(w->saveTo(saved));
    EXPECT_EQ(fileBytes(saved), Gbk::encode(text));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("long.txt - 文本"));
    EXPECT_EQ(w->text(), text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    w->close();  // deletes itself
}

TEST(TextWindowTest, AFileIsReadInStepsAndDecodedOnlyWhereShown)
{
    QTemporaryDir dir;
    // An export as the program writes it: GBK with CR LF, Chinese on every
    // tenth line, the last line without a line end; several steps long.
    constexpr int kLines = 600000;
    QString text;
    for (int i = 1; i < kLines; ++i)
        text += (i % 10 == 0 ? QStringLiteral("第%1注：").arg(i) : betLine(i)) + QStringLiteral("\r\n");
    text += betLine(kLines);
    const QByteArray bytes = Gbk::encode(text);
    const QString path = dir.filePath(QStringLiteral("export.txt"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    ASSERT_GT(bytes.size(), qsizetype(TextWindow::kLongText));

    TextWindow *w = TextWindow::ofFile(path);
    w->resize(640, 480);
    w->show();
    ASSERT_NE(w->longTextView(), nullptr);
    LargeTextView &view = *w->longTextView();
    EXPECT_TRUE(view.fromFile());
    EXPECT_EQ(w->findChild<QPlainTextEdit *>(), nullptr);
    EXPECT_TRUE(w->loading()) << "the file is read after the window is up";
    EXPECT_TRUE(w->loadingBar()->isVisible());
    EXPECT_EQ(view.length(), bytes.size());
    int turns = 0;
    while (w->loading() && turns < 1000) {
        QApplication::processEvents();
        ++turns;
    }
    EXPECT_GT(turns, 2);
    EXPECT_FALSE(w->loadingBar()->isVisible());
    ASSERT_EQ(view.lineCount(), kLines);
    for (int i : {0, 8, 9, 63, 64, 65, 299999, kLines - 2, kLines - 1}) {
        const int n = i + 1;
        EXPECT_EQ(view.line(i), n % 10 == 0 && n < kLines ? QStringLiteral("第%1注：").arg(n) : betLine(n)) << i;
    }
    EXPECT_TRUE(view.line(kLines).isNull());
    view.verticalScrollBar()->setValue(300000 - 1);
    QApplication::processEvents();
    saveScreenshot(w, QStringLiteral("text_window_file.png"));

    // The file may go: the window holds what it read. It saves the same bytes.
    ASSERT_TRUE(QFile::remove(path));
    const QString saved = dir.filePath(QStringLiteral("saved.txt"));
    ASSERT_TRUE(w->saveTo(saved));
    EXPECT_EQ(fileBytes(saved), bytes);
    EXPECT_EQ(w->text(), text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    w->close();

    // A short file stands in the editable document.
    const QString shortPath = dir.filePath(QStringLiteral("short.txt"));
    {
        QFile f(shortPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Gbk::encode(numberedLines(3)));
    }
    TextWindow *s = TextWindow::ofFile(shortPath);
    EXPECT_EQ(s->longTextView(), nullptr);
    EXPECT_EQ(s->text(), numberedLines(3).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    s->close();
}

}  // namespace
