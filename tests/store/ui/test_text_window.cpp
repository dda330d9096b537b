// The text window of an export: a short text stands in an editable document
// as it always did; a long one (an export of millions of bets) is shown in
// the view that paints only the lines in view, its lines found in steps
// while a bar shows how far that got, and it saves what it shows.
#include "ScriptedPrompter.h"
#include "WidgetChecks.h"
#include "store/EventsMeanwhile.h"
#include "store/Gbk.h"
#include "store/ResultsPageReader.h"
#include "store/ui/LargeTextView.h"
#include "store/ui/TextWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QStringEncoder>
#include <QTest>
#include <QFile>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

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

// The window of a text as the program opens one: from its file, written in
// GBK into dir.
TextWindow *windowOfText(const QString &text, const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("text.txt"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(Gbk::encode(text)) < 0)
        return nullptr;
    f.close();
    return TextWindow::ofFile(path);
}

TEST(TextWindowTest, AShortTextStandsInAnEditableDocument)
{
    QTemporaryDir dir;
    const QString text = numberedLines(3);
    const std::unique_ptr<TextWindow> w(windowOfText(text, dir));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->longTextView(), nullptr);
    auto *edit = w->findChild<QPlainTextEdit *>();
    ASSERT_NE(edit, nullptr);
    EXPECT_FALSE(edit->isReadOnly());
    EXPECT_EQ(w->text(), QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    const QString saved = dir.filePath(QStringLiteral("short.txt"));
    ASSERT_TRUE(w->saveTo(saved));
    EXPECT_EQ(fileBytes(saved), Gbk::encode(text));
}

TEST(TextWindowTest, ALongTextIsShownInStepsWithoutADocument)
{
    QTemporaryDir dir;
    constexpr int kLines = 800000;  // about 20 million characters: several steps
    QString text = numberedLines(kLines - 1) + betLine(kLines);  // the last line without a line end
    ASSERT_GT(text.size(), TextWindow::kLongText);

    TextWindow *w = windowOfText(text, dir);
    ASSERT_NE(w, nullptr);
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
    EXPECT_EQ(w->windowTitle(), QStringLiteral("export.txt - 文本")) << "the window names its file";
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
    EXPECT_EQ(s->windowTitle(), QStringLiteral("short.txt - 文本"));
    EXPECT_EQ(s->text(), numberedLines(3).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    s->close();
}

// Shows a long text in a window and waits until every line was found.
TextWindow *shownWhole(TextWindow *w)
{
    w->resize(640, 480);
    w->show();
    int turns = 0;
    while (w->loading() && turns < 10000) {
        QApplication::processEvents();
        ++turns;
    }
    return w;
}

using Pos = LargeTextView::Position;

// The long text's view is moved through as the editor is: the keys go where
// they go there, and the caret stays in view.
TEST(TextWindowTest, TheLongTextIsMovedThroughWithTheEditorsKeys)
{
    QTemporaryDir dir;
    constexpr int kLines = 200000;
    const QString text = numberedLines(kLines);
    TextWindow *w = shownWhole(windowOfText(text, dir));
    LargeTextView &view = *w->longTextView();
    ASSERT_EQ(view.lineCount(), kLines);
    const auto len = [&](qsizetype i) { return view.line(i).size(); };
    const int page = view.verticalScrollBar()->pageStep();
    ASSERT_GT(page, 3);

    struct Step {
        const char *what;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        Pos caret;
    } steps[] = {
        {"Ctrl+End: the end of the text", Qt::Key_End, Qt::ControlModifier, {kLines - 1, len(kLines - 1)}},
        {"Ctrl+Home: its start", Qt::Key_Home, Qt::ControlModifier, {0, 0}},
        {"End: the end of the line", Qt::Key_End, Qt::NoModifier, {0, len(0)}},
        {"Home: its start", Qt::Key_Home, Qt::NoModifier, {0, 0}},
        {"Down", Qt::Key_Down, Qt::NoModifier, {1, 0}},
        {"Right", Qt::Key_Right, Qt::NoModifier, {1, 1}},
        {"Left", Qt::Key_Left, Qt::NoModifier, {1, 0}},
        {"Left at a line's start: the end of the line before", Qt::Key_Left, Qt::NoModifier, {0, len(0)}},
        {"Right at a line's end: the start of the next", Qt::Key_Right, Qt::NoModifier, {1, 0}},
        {"PgDn: a page further", Qt::Key_PageDown, Qt::NoModifier, {1 + page, 0}},
        {"PgDn again", Qt::Key_PageDown, Qt::NoModifier, {1 + 2 * page, 0}},
        {"PgUp", Qt::Key_PageUp, Qt::NoModifier, {1 + page, 0}},
        {"Up", Qt::Key_Up, Qt::NoModifier, {page, 0}},
        {"Up at the first line stays there", Qt::Key_Home, Qt::ControlModifier, {0, 0}},
        {"Up at the first line", Qt::Key_Up, Qt::NoModifier, {0, 0}},
        {"Ctrl+End, then Down stays on the last line", Qt::Key_End, Qt::ControlModifier, {kLines - 1, len(kLines - 1)}},
        {"Down on the last line", Qt::Key_Down, Qt::NoModifier, {kLines - 1, len(kLines - 1)}},
        {"Right at the end of the text", Qt::Key_Right, Qt::NoModifier, {kLines - 1, len(kLines - 1)}},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        QTest::keyClick(&view, s.key, s.mods);
        EXPECT_EQ(view.caret(), s.caret) << view.caret().line << ":" << view.caret().column;
        EXPECT_FALSE(view.hasSelection());
        // The caret is in view.
        EXPECT_LE(view.firstLineShown(), view.caret().line);
        EXPECT_GT(view.firstLineShown() + page, view.caret().line);
    }
    w->close();
}

// A selection with Shift and the keys, or with the mouse, is copied as it is
// shown; a selection of more than a few MB is said, not copied.
TEST(TextWindowTest, TheLongTextIsSelectedAndCopied)
{
    ScriptedPrompter ask;
    QTemporaryDir dir;
    constexpr int kLines = 200000;  // about 5 million characters
    const QString text = numberedLines(kLines);
    ASSERT_GT(text.size(), LargeTextView::kMaxCopyChars);
    TextWindow *w = shownWhole(windowOfText(text, dir));
    LargeTextView &view = *w->longTextView();
    QClipboard *clipboard = QGuiApplication::clipboard();

    // Shift with the keys, from where the caret stands.
    QTest::keyClick(&view, Qt::Key_Right);
    QTest::keyClick(&view, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&view, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&view, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(view.anchor(), (Pos{0, 1}));
    EXPECT_EQ(view.caret(), (Pos{2, betLine(3).size()}));
    const QString three = betLine(1).mid(1) + QLatin1Char('\n') + betLine(2) + QLatin1Char('\n') + betLine(3);
    EXPECT_EQ(view.selectedText(), three);
    clipboard->clear();
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), three);
    // Shift+Home back over part of it; a move without Shift ends the selection.
    QTest::keyClick(&view, Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(view.selectedText(), betLine(1).mid(1) + QLatin1Char('\n') + betLine(2) + QLatin1Char('\n'));
    QTest::keyClick(&view, Qt::Key_Right);
    EXPECT_FALSE(view.hasSelection());

    // The mouse: pressed on one place, dragged to another; Shift and a click
    // move the selection's end.
    QTest::keyClick(&view, Qt::Key_Home, Qt::ControlModifier);
    const int height = view.fontMetrics().lineSpacing();
    const QPoint lineStart(1, height / 2);
    // Pressed at one point, moved with the button held, released at another.
    const auto drag = [&](QPoint from, QPoint to) {
        QWidget *area = view.viewport();
        QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), area->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(area, &move);
        QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, to);
    };
    drag(lineStart + QPoint(0, 4 * height), lineStart + QPoint(0, 6 * height));
    EXPECT_EQ(view.anchor(), (Pos{4, 0}));
    EXPECT_EQ(view.caret(), (Pos{6, 0}));
    EXPECT_EQ(view.selectedText(), betLine(5) + QLatin1Char('\n') + betLine(6) + QLatin1Char('\n'));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      QPoint(view.viewport()->width() - 2, lineStart.y() + 7 * height));
    EXPECT_EQ(view.anchor(), (Pos{4, 0}));
    EXPECT_EQ(view.caret(), (Pos{7, betLine(8).size()}));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, lineStart + QPoint(0, 2 * height));
    EXPECT_FALSE(view.hasSelection());
    EXPECT_EQ(view.caret(), (Pos{2, 0}));
    drag(lineStart + QPoint(0, 2 * height), lineStart + QPoint(0, 5 * height));
    EXPECT_EQ(view.selectedText(), betLine(3) + QLatin1Char('\n') + betLine(4) + QLatin1Char('\n') + betLine(5) +
                                       QLatin1Char('\n'));
    QApplication::processEvents();
    saveScreenshot(w, QStringLiteral("text_window_selection.png"));

    // The whole text is too much: said through the prompter, the clipboard left as it was.
    clipboard->setText(QStringLiteral("before"));
    ask.clear();
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(view.anchor(), (Pos{0, 0}));
    EXPECT_EQ(view.caret(), (Pos{kLines - 1, betLine(kLines).size()}));
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    ASSERT_EQ(ask.records().size(), 1);
    EXPECT_EQ(ask.records()[0].icon, PromptIcon::Exclamation);
    EXPECT_TRUE(ask.lastMessage().contains(QStringLiteral("无法复制"))) << ask.lastMessage().toStdString();
    EXPECT_EQ(clipboard->text(), QStringLiteral("before"));
    EXPECT_FALSE(view.copySelection());
    w->close();
}

// A long file is read in its own code: GBK, or Unicode behind a byte-order
// mark, whose line ends are found whole (a UTF-16 character may hold the
// byte of a line end).
TEST(TextWindowTest, ALongFileIsReadInTheCodeItsMarkSays)
{
    QTemporaryDir dir;
    constexpr int kLines = 30000;
    QStringList lines;
    for (int i = 1; i <= kLines; ++i)
        lines << (i % 3 == 0 ? QStringLiteral("第%1注：%2").arg(i).arg(betLine(i)) : betLine(i));
    // Characters outside GBK in the Unicode files: their UTF-16 bytes hold 0A.
    QStringList unicodeLines = lines;
    for (int i = 1; i < kLines; i += 7)
        unicodeLines[i] += QStringLiteral(" \u010A\u0A00\u0A0A\u0D0A");
    const QString gbkText = lines.join(QStringLiteral("\r\n"));
    const QString unicodeText = unicodeLines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    const auto encoded = [](QStringConverter::Encoding e, const QString &t) {
        QStringEncoder encode(e, QStringConverter::Flag::WriteBom);
        return QByteArray(encode(t));
    };
    const struct {
        const char *what;
        QByteArray bytes;
        LargeTextView::Encoding encoding;
        QStringList lines;
    } cases[] = {
        {"GBK", Gbk::encode(gbkText), LargeTextView::Encoding::Gbk, lines},
        {"UTF-8 with its mark", encoded(QStringConverter::Utf8, unicodeText), LargeTextView::Encoding::Utf8,
         unicodeLines},
        {"UTF-16 LE with its mark", encoded(QStringConverter::Utf16LE, unicodeText), LargeTextView::Encoding::Utf16Le,
         unicodeLines},
        {"UTF-16 BE with its mark", encoded(QStringConverter::Utf16BE, unicodeText), LargeTextView::Encoding::Utf16Be,
         unicodeLines},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("long.txt"));
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.bytes);
        }
        ASSERT_GT(c.bytes.size(), qsizetype(TextWindow::kLongText));
        TextWindow *w = shownWhole(TextWindow::ofFile(path));
        LargeTextView &view = *w->longTextView();
        EXPECT_EQ(view.encoding(), c.encoding);
        ASSERT_EQ(view.lineCount(), kLines);
        for (int i : {0, 1, 2, 8, 63, 64, 65, 12345, kLines - 1})
            EXPECT_EQ(view.line(i), c.lines[i]) << i;
        // What is copied and saved is the text shown, without its mark.
        QTest::keyClick(&view, Qt::Key_Down);
        QTest::keyClick(&view, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(&view, Qt::Key_End, Qt::ShiftModifier);
        EXPECT_EQ(view.selectedText(), c.lines[1] + QLatin1Char('\n') + c.lines[2]);
        const QString saved = dir.filePath(QStringLiteral("saved.txt"));
        ASSERT_TRUE(w->saveTo(saved));
        QString shown = c.lines.join(QStringLiteral("\r\n"));
        if (c.encoding != LargeTextView::Encoding::Gbk)
            shown += QStringLiteral("\r\n");
        EXPECT_EQ(fileBytes(saved), Gbk::encode(shown));
        w->close();
    }

    // A short file with its mark too.
    const QString shortPath = dir.filePath(QStringLiteral("short.txt"));
    {
        QFile f(shortPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(encoded(QStringConverter::Utf16LE, QStringLiteral("第1注：01 02 03 04 05\r\n")));
    }
    TextWindow *s = TextWindow::ofFile(shortPath);
    EXPECT_EQ(s->text(), QStringLiteral("第1注：01 02 03 04 05\n"));
    s->close();
}

// A results page is read beside the window, as a download reads it, while
// the window of an export paints its long text, scrolled a step at each turn
// of the events: the page gives all its draws, and every line painted is the
// export's.
TEST(TextWindowTest, APageIsReadBesideTheWindowWhileItPaintsAnExport)
{
    QTemporaryDir dir;
    constexpr int kLines = 200000;
    const auto exportLine = [](int i) { return QStringLiteral("第%1注：").arg(i) + betLine(i); };
    QString text;
    for (int i = 1; i <= kLines; ++i)
        text += exportLine(i) + QStringLiteral("\r\n");
    const QString path = dir.filePath(QStringLiteral("export.txt"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_GT(f.write(Gbk::encode(text)), qint64(TextWindow::kLongText));
    }
    TextWindow *w = TextWindow::ofFile(path);
    w->resize(640, 480);
    w->show();
    ASSERT_NE(w->longTextView(), nullptr);
    LargeTextView &view = *w->longTextView();

    // A page of a site in GBK: a draw a row, Chinese between them.
    constexpr int kDraws = 40000;
    QList<Draw> drawn;
    QString html = QStringLiteral("<html><body><h1>广东11选5开奖结果</h1><table>");
    for (int i = 0; i < kDraws; ++i) {
        const Draw draw{2024000001 + i, {1 + i % 7, 2 + i % 7, 3 + i % 7, 4 + i % 7, 11}};
        drawn << draw;
        html += QStringLiteral("<tr><td>%1</td>").arg(draw.issue);
        for (int n : draw.numbers)
            html += QStringLiteral("<td>%1</td>").arg(n, 2, 10, QLatin1Char('0'));
        html += QStringLiteral("</tr><tr><td>第%1期 广东十一选五 开奖公告</td></tr>").arg(draw.issue);
    }
    html += QStringLiteral("</table></body></html>");
    const QByteArray page = Gbk::encode(html);
    const auto allDrawn = [&](const QList<Draw> &read) {
        if (read.size() != drawn.size())
            return false;
        for (qsizetype i = 0; i < read.size(); ++i)
            if (read[i].issue != drawn[i].issue || read[i].numbers != drawn[i].numbers)
                return false;
        return true;
    };

    // A scroll step and a paint at each turn of the events, the line at the
    // top read back as the paint read it.
    constexpr int kPaints = 200;
    std::atomic<int> paints{0};
    int wrongLines = 0;
    QScrollBar &bar = *view.verticalScrollBar();
    QTimer steps;
    steps.setInterval(0);
    QObject::connect(&steps, &QTimer::timeout, [&] {
        bar.setValue(bar.value() + 7 > bar.maximum() ? 0 : bar.value() + 7);
        view.viewport()->repaint();
        const qsizetype top = view.firstLineShown();
        if (view.line(top) != exportLine(int(top) + 1))
            ++wrongLines;
        ++paints;
        paints.notify_all();
    });
    steps.start();
    // The page is read once the window paints, and again until it has
    // painted kPaints times meanwhile.
    int readings = 0, wrongReadings = 0;
    {
        WorkBeside read([&] {
            paints.wait(0);
            do {
                const auto reading = readResultsPage(page, QByteArrayLiteral("text/html; charset=gb2312"),
                                                   [](qsizetype) { return false; });
                ++readings;
                if (!reading || !reading->hasMark || !allDrawn(reading->draws))
                    ++wrongReadings;
            } while (paints < kPaints);
        });
        EXPECT_TRUE(read.waitWithEvents());
    }
    steps.stop();
    EXPECT_GE(paints, kPaints);
    EXPECT_GE(readings, 1);
    EXPECT_EQ(wrongReadings, 0);
    EXPECT_EQ(wrongLines, 0);
    w->close();
}

}  // namespace
