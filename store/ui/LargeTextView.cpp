/*
 * Shows text read-only and scrollable, holding either a QString or a file's raw bytes in anonymous
 * mapped memory, and decodes only the lines it draws. For a file, ofFile picks the encoding from a
 * byte-order mark (GBK without one), and findMoreLines reads the file slice by slice. While
 * reading it counts line ends, keeps the longest line, and records the start of every kStride-th
 * line in m_starts, so lineStart reaches a line by walking fewer than kStride line ends. Caret and
 * anchor are line and column positions in decoded characters; painting, copying, and the key and
 * mouse handlers all work from that pair. findMoreLines returns true until the whole text is
 * counted, and lineCount grows with each call.
 */
#include "store/ui/LargeTextView.h"

#include "store/Gbk.h"
#include "store/Seams.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStringDecoder>

#include <sys/mman.h>

#include <algorithm>
#include <cstring>

// Anonymous memory of the whole file's size: the bytes never move while they
// are read, and go back to the system the moment the view goes, with no heap
// to trim.
class LargeTextView::Bytes {
public:
    // mmap of zero length fails, so an empty file still gets a one-byte mapping.
    explicit Bytes(qsizetype capacity) : m_capacity(std::max<qsizetype>(capacity, 1))
    {
        // Private anonymous memory is zero-filled and not tied to the file; the file's bytes come
        // in only through readFrom.
        void *p = ::mmap(nullptr, size_t(m_capacity), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        // On failure the capacity becomes 0, so room() is 0 and readFrom reads nothing.
        if (p != MAP_FAILED)
            m_data = static_cast<char *>(p);
        else
            m_capacity = 0;
    }
    ~Bytes()
    {
        // Only a successful mapping is unmapped, with the length it was mapped with.
        if (m_data)
            ::munmap(m_data, size_t(m_capacity));
    }
    // A copy would unmap the same region a second time in its destructor.
    Bytes(const Bytes &) = delete;
    Bytes &operator=(const Bytes &) = delete;

    char *data() const { return m_data; }
    qsizetype size() const { return m_size; }
    qsizetype room() const { return m_capacity - m_size; }
    // Reads up to max bytes of file after those held; how many came.
    qsizetype readFrom(QFile &file, qsizetype max)
    {
        // Never writes past the mapping: with capacity 100, 90 bytes held and max 64, only 10 are
        // read.
        max = std::min(max, room());
        if (max <= 0)
            return 0;
        const qint64 got = file.read(m_data + m_size, max);
        if (got > 0)
            m_size += got;
        // A read error (-1) counts as no bytes, so the held size never shrinks.
        return std::max<qint64>(got, 0);
    }

private:
    char *m_data = nullptr;
    qsizetype m_capacity = 0;
    qsizetype m_size = 0;
};

LargeTextView::LargeTextView(const QString &text, QWidget *parent) : QAbstractScrollArea(parent), m_text(text)
{
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    setFocusPolicy(Qt::StrongFocus);
    m_starts.push_back(0);
}

LargeTextView::~LargeTextView() = default;

// Returns a view even when the file cannot be opened; that view holds an empty buffer and shows no
// lines.
LargeTextView *LargeTextView::ofFile(const QString &path, QWidget *parent)
{
    auto *view = new LargeTextView(QString(), parent);
    view->m_fromFile = true;
    view->m_encoding = Encoding::Gbk;
    // The file stays owned here and moves into the view only if the whole file fits, so
    // findMoreLines reads only a file it can hold entirely.
    auto file = std::make_unique<QFile>(path);
    if (file->open(QIODevice::ReadOnly)) {
        view->m_fileSize = file->size();
        // The byte-order mark says the code; without one the file is GBK.
        const QByteArray head = file->peek(3);
        // peek leaves the read position at 0, so the mark is copied into the buffer too and
        // m_textStart skips it.
        if (head.startsWith("\xEF\xBB\xBF")) {
            view->m_encoding = Encoding::Utf8;
            view->m_textStart = 3;
        } else if (head.startsWith("\xFF\xFE")) {
            view->m_encoding = Encoding::Utf16Le;
            view->m_textStart = 2;
        } else if (head.startsWith("\xFE\xFF")) {
            view->m_encoding = Encoding::Utf16Be;
            view->m_textStart = 2;
        }
        // In UTF-16 a code unit is two bytes, and every position step and length division uses
        // m_unit.
        if (view->m_encoding == Encoding::Utf16Le || view->m_encoding == Encoding::Utf16Be)
            view->m_unit = 2;
        // All the memory is taken up front, so pointers into it stay valid while more of the file
        // is read.
        view->m_bytes = std::make_unique<Bytes>(view->m_fileSize);
        // If the mapping failed, room is 0 and the file is dropped, leaving nothing to read.
        if (view->m_bytes->room() >= view->m_fileSize)
            view->m_file = std::move(file);
    }
    // An unopened file still gets a buffer, so data() and size() work on an empty text.
    if (!view->m_bytes)
        view->m_bytes = std::make_unique<Bytes>(1);
    // The first line, the scan and the line being counted all begin after the byte-order mark.
    view->m_starts[0] = view->m_textStart;
    view->m_scanned = view->m_textStart;
    view->m_openLine = view->m_textStart;
    view->m_caret = view->m_anchor = Position{};
    return view;
}

// Positions are bytes for a file and QChar indexes for a string; every method below uses these
// units.
qsizetype LargeTextView::size() const { return m_fromFile ? m_bytes->size() : m_text.size(); }

const char *LargeTextView::data() const { return m_bytes ? m_bytes->data() : nullptr; }

// Finds the first line end at or after from and returns the position where its code unit starts,
// or -1 when there is none.
qsizetype LargeTextView::indexOfLineEnd(qsizetype from) const
{
    if (!m_fromFile)
        return m_text.indexOf(QLatin1Char('\n'), from);
    const qsizetype end = size();
    const char *bytes = data();
    while (from < end) {
        const void *hit = std::memchr(bytes + from, '\n', size_t(end - from));
        if (!hit)
            return -1;
        const qsizetype at = static_cast<const char *>(hit) - bytes;
        // A GBK or UTF-8 character's other bytes never are a line end's; in
        // UTF-16 the line end is a whole code unit of its own.
        switch (m_encoding) {
        case Encoding::Utf16Le:
            // In little-endian the '\n' byte opens an even-offset unit whose second byte is 0:
            // with m_textStart 2 and bytes "A\0\n\0", the hit at 4 is accepted.
            if ((at - m_textStart) % 2 == 0 && at + 1 < end && bytes[at + 1] == 0)
                return at;
            break;
        case Encoding::Utf16Be:
            // In big-endian the unit is 0 then '\n', so the '\n' byte sits at an odd offset and
            // the unit starts one byte before it.
            if ((at - m_textStart) % 2 == 1 && bytes[at - 1] == 0)
                return at - 1;
            break;
        default:
            return at;
        }
        // A '\n' byte inside some other UTF-16 unit is skipped, and the search goes on after it.
        from = at + 1;
    }
    return -1;
}

// Tells whether the code unit just before pos is a carriage return, so a CRLF line shows without
// its '\r'.
bool LargeTextView::crBefore(qsizetype pos) const
{
    if (pos - m_unit < m_textStart)
        return false;
    if (!m_fromFile)
        return m_text.at(pos - 1) == u'\r';
    const char *bytes = data();
    switch (m_encoding) {
    case Encoding::Utf16Le:
        return bytes[pos - 2] == '\r' && bytes[pos - 1] == 0;
    case Encoding::Utf16Be:
        return bytes[pos - 2] == 0 && bytes[pos - 1] == '\r';
    default:
        return bytes[pos - 1] == '\r';
    }
}

// Tells whether the text's last code unit is a line end; this decides whether a trailing open line
// is counted.
bool LargeTextView::endsWithLineEnd() const
{
    const qsizetype end = size();
    return end - m_unit >= m_textStart && indexOfLineEnd(end - m_unit) == end - m_unit;
}

// Complete once the file is closed and every byte it gave has been scanned; a string view has no
// file, so only the scan counts.
bool LargeTextView::complete() const { return !m_file && m_scanned >= size(); }

// chars is the size of the file slice to read, or for a string how far to scan; at least one unit
// is always asked for.
bool LargeTextView::findMoreLines(qsizetype chars)
{
    chars = std::max<qsizetype>(chars, 1);
    qsizetype end = std::min(size(), m_scanned + chars);
    if (m_file) {
        // The next slice of the file; the end of the file ends the reading.
        const qsizetype got = m_bytes->readFrom(*m_file, chars);
        // A short read, the end of the file or a full buffer closes the file, and m_fileSize
        // becomes the byte count actually held.
        if (got < chars || m_file->atEnd() || m_bytes->room() == 0) {
            m_file.reset();
            m_fileSize = m_bytes->size();
        }
        // For a file, the scan goes up to everything read so far, not just m_scanned + chars.
        end = m_bytes->size();
        // A UTF-16 line end split by the slice is found with the next one.
        if (m_file && m_unit == 2 && (end - m_textStart) % 2 != 0)
            --end;
    }
    qsizetype at = m_scanned;
    while (at < end) {
        const qsizetype nl = indexOfLineEnd(at);
        // A line end that does not fit before end leaves the rest as the open line, and its length
        // keeps counting from m_openLine on the next call.
        if (nl < 0 || nl + m_unit > end) {
            at = end;
            break;
        }
        // Lengths are in code units, including a trailing '\r': bytes for GBK and UTF-8,
        // characters for UTF-16 and strings.
        m_longest = std::max(m_longest, (nl - m_openLine) / m_unit);
        ++m_lines;
        at = nl + m_unit;
        m_openLine = at;
        if (m_lines % kStride == 0)
            m_starts.push_back(at);
    }
    m_scanned = std::max(m_scanned, at);
    // The last line has no line end, so its length counts only once nothing more can follow it.
    if (complete())
        m_longest = std::max(m_longest, (size() - m_openLine) / m_unit);
    // The scroll ranges follow the new line count, and the newly counted lines are drawn.
    updateScrollBars();
    viewport()->update();
    return !complete();
}

qsizetype LargeTextView::lineCount() const
{
    // A last line without a line end counts once the whole text was looked through.
    const bool lastOpen = complete() && size() > m_textStart && !endsWithLineEnd();
    return m_lines + (lastOpen ? 1 : 0);
}

// Decodes the range [from, to) in the view's encoding; the range is clamped to the held text, so
// an out-of-range call yields a shorter or empty string.
QString LargeTextView::textPart(qsizetype from, qsizetype to) const
{
    from = std::clamp<qsizetype>(from, 0, size());
    to = std::clamp<qsizetype>(to, from, size());
    const qsizetype n = to - from;
    switch (m_encoding) {
    case Encoding::Text:
        return m_text.mid(from, n);
    case Encoding::Gbk:
        // fromRawData wraps the mapped bytes without copying them for the decoder.
        return Gbk::decode(QByteArray::fromRawData(data() + from, n));
    case Encoding::Utf8:
        return QString::fromUtf8(data() + from, n);
    case Encoding::Utf16Le:
    case Encoding::Utf16Be: {
        // A stateless decoder decodes each range on its own, with no leftover half unit from an
        // earlier call.
        QStringDecoder decode(m_encoding == Encoding::Utf16Le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                              QStringConverter::Flag::Stateless);
        return decode(QByteArrayView(data() + from, n));
    }
    }
    return {};
}

// The whole text, without the byte-order mark.
QString LargeTextView::text() const { return textPart(m_textStart, size()); }

qsizetype LargeTextView::lineStart(qsizetype index) const
{
    qsizetype start = m_starts[size_t(index / kStride)];
    for (qsizetype k = index % kStride; k > 0; --k)
        start = indexOfLineEnd(start) + m_unit;
    return start;
}

// End of the line's visible text: before its line end and any '\r' just ahead of it, or the text's
// end for an open last line.
qsizetype LargeTextView::lineTextEnd(qsizetype start) const
{
    qsizetype end = indexOfLineEnd(start);
    if (end < 0)
        end = size();
    if (end > start && crBefore(end))
        end -= m_unit;
    return end;
}

QString LargeTextView::line(qsizetype index) const
{
    if (index < 0 || index >= lineCount())
        return {};
    const qsizetype start = lineStart(index);
    QString out = textPart(start, lineTextEnd(start));
    // An empty line is an empty string, not a null one.
    if (out.isNull())
        out = QLatin1String("");
    return out;
}

// The vertical scroll bar counts lines, so its value is the index of the top line.
qsizetype LargeTextView::firstLineShown() const { return verticalScrollBar()->value(); }

// At least 1, so the divisions by it below never divide by zero.
int LargeTextView::lineHeight() const { return std::max(1, QFontMetrics(font()).lineSpacing()); }

// A half-character margin, shifted left by the horizontal scroll in pixels.
int LargeTextView::textLeft() const
{
    return QFontMetrics(font()).averageCharWidth() / 2 - horizontalScrollBar()->value();
}

// The vertical range is in lines, so the last page ends at the last line: 10 lines with 4 in view
// give 0 to 6. The horizontal range is in pixels, from the longest line at the width of 'M' plus a
// margin.
void LargeTextView::updateScrollBars()
{
    const QFontMetrics fm(font());
    const int inView = std::max(1, viewport()->height() / lineHeight());
    const qsizetype lines = lineCount();
    verticalScrollBar()->setPageStep(inView);
    verticalScrollBar()->setSingleStep(1);
    // The line count is a qsizetype and the scroll bar takes an int, so it is capped at INT_MAX.
    verticalScrollBar()->setRange(0, int(std::min<qsizetype>(std::max<qsizetype>(0, lines - inView), INT_MAX)));
    const qsizetype width = m_longest * fm.horizontalAdvance(QLatin1Char('M')) + 2 * fm.averageCharWidth();
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(fm.averageCharWidth() * 4);
    horizontalScrollBar()->setRange(
        0, int(std::min<qsizetype>(std::max<qsizetype>(0, width - viewport()->width()), INT_MAX)));
}

// A new size changes the lines in view and the width, so both scroll ranges are redone.
void LargeTextView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

// Only the lines that fit the viewport are decoded and drawn, starting from the top one shown.
void LargeTextView::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    const QFontMetrics fm(font());
    const int height = lineHeight();
    const int x = textLeft();
    const qsizetype first = firstLineShown();
    const qsizetype lines = lineCount();
    const Position from = std::min(m_caret, m_anchor);
    const Position to = std::max(m_caret, m_anchor);
    const QColor text = palette().color(QPalette::Text);
    // Rows stop at the viewport's bottom or after the last line, whichever comes first.
    for (int y = 0; y < viewport()->height() && first + y / height < lines; y += height) {
        const qsizetype index = first + y / height;
        const QString shown = line(index);
        p.setPen(text);
        p.drawText(x, y + fm.ascent(), shown);
        if (hasSelection() && index >= from.line && index <= to.line) {
            // The selected part over it, as an editor shows it; a line end
            // inside the selection shows as a blank's width.
            const qsizetype a = index == from.line ? std::min(from.column, shown.size()) : 0;
            const qsizetype b = index == to.line ? std::min(to.column, shown.size()) : shown.size();
            const int left = x + fm.horizontalAdvance(shown.left(a));
            const QString part = shown.mid(a, b - a);
            int width = fm.horizontalAdvance(part);
            if (index != to.line)
                width += fm.averageCharWidth();
            p.fillRect(left, y, width, height, palette().color(QPalette::Highlight));
            p.setPen(palette().color(QPalette::HighlightedText));
            p.drawText(left, y + fm.ascent(), part);
        }
        // The caret is a one-pixel bar, drawn only while the view has the focus.
        if (index == m_caret.line && hasFocus()) {
            const int cx = x + fm.horizontalAdvance(shown.left(std::min(m_caret.column, shown.size())));
            p.fillRect(cx, y, 1, height, text);
        }
    }
    // An empty view still shows the caret at the top left.
    if (lines == 0 && hasFocus())
        p.fillRect(x, 0, 1, height, text);
}

// Maps a viewport point to a line and the nearest column. Points above the top, as in a drag past
// the edge, map to lines above the first one shown.
LargeTextView::Position LargeTextView::positionAt(const QPoint &point) const
{
    const qsizetype lines = lineCount();
    if (lines == 0)
        return {};
    // Integer division truncates toward zero, hence the explicit minus one: with rows 16 pixels
    // high, y -1 gives first-1 and y -20 gives first-2.
    const qsizetype row = point.y() < 0 ? firstLineShown() - 1 - (-point.y()) / lineHeight()
                                        : firstLineShown() + point.y() / lineHeight();
    const qsizetype index = std::clamp<qsizetype>(row, 0, lines - 1);
    const QString shown = line(index);
    const QFontMetrics fm(font());
    const int x = point.x() - textLeft();
    // The column whose left edge is nearest: the advance grows with the column.
    qsizetype low = 0;
    qsizetype high = shown.size();
    // Binary search for the longest prefix whose advance is still within x.
    while (low < high) {
        const qsizetype mid = (low + high + 1) / 2;
        if (fm.horizontalAdvance(shown.left(mid)) <= x)
            low = mid;
        else
            high = mid - 1;
    }
    // Then rounds to the nearer edge: if the edge before is at 40, the edge after at 48 and x is
    // 45, the caret goes after the character.
    if (low < shown.size()) {
        const int before = fm.horizontalAdvance(shown.left(low));
        const int after = fm.horizontalAdvance(shown.left(low + 1));
        if (x - before > after - x)
            ++low;
    }
    return {index, low};
}

// Clamps the position to an existing line and column; with extend the anchor stays put, so the
// selection grows.
void LargeTextView::setCaret(Position p, bool extend)
{
    const qsizetype lines = lineCount();
    p.line = lines == 0 ? 0 : std::clamp<qsizetype>(p.line, 0, lines - 1);
    p.column = std::clamp<qsizetype>(p.column, 0, line(p.line).size());
    m_caret = p;
    if (!extend)
        m_anchor = p;
    scrollToCaret();
    viewport()->update();
}

// The anchor goes to the text's start and the caret to the end of the last line.
void LargeTextView::selectAll()
{
    const qsizetype last = std::max<qsizetype>(0, lineCount() - 1);
    m_anchor = {};
    m_caret = {last, line(last).size()};
    m_goalColumn = m_caret.column;
    scrollToCaret();
    viewport()->update();
}

// Scrolls only as far as needed: vertically until the caret's line is in view, horizontally
// keeping a two-character margin.
void LargeTextView::scrollToCaret()
{
    const int inView = std::max(1, viewport()->height() / lineHeight());
    QScrollBar *down = verticalScrollBar();
    if (m_caret.line < down->value())
        down->setValue(int(std::min<qsizetype>(m_caret.line, INT_MAX)));
    else if (m_caret.line >= down->value() + inView)
        down->setValue(int(std::min<qsizetype>(m_caret.line - inView + 1, INT_MAX)));
    const QFontMetrics fm(font());
    const QString shown = line(m_caret.line);
    const int x = fm.horizontalAdvance(shown.left(std::min(m_caret.column, shown.size())));
    const int margin = fm.averageCharWidth() * 2;
    QScrollBar *across = horizontalScrollBar();
    if (x < across->value())
        across->setValue(std::max(0, x - margin));
    else if (x + margin > across->value() + viewport()->width())
        across->setValue(x + margin - viewport()->width());
}

// Units from the first selected line's start to the last selected line's text end, an upper bound
// used to limit copying.
qsizetype LargeTextView::selectionSize() const
{
    if (!hasSelection())
        return 0;
    const Position from = std::min(m_caret, m_anchor);
    const Position to = std::max(m_caret, m_anchor);
    const qsizetype start = lineStart(from.line);
    // The lines from the first selected one to the end of the last.
    return lineTextEnd(lineStart(to.line)) - start;
}

QString LargeTextView::selectedText() const
{
    if (!hasSelection())
        return {};
    const Position from = std::min(m_caret, m_anchor);
    const Position to = std::max(m_caret, m_anchor);
    // The whole lines decoded at once, then the parts outside the selection
    // taken off the first and the last.
    const qsizetype lastStart = lineStart(to.line);
    QString out = textPart(lineStart(from.line), lineTextEnd(lastStart));
    const qsizetype lastLength = line(to.line).size();
    // Takes off what follows the caret's column on the last line, then what precedes the first
    // column; the '\r' of the last line is already left out by lineTextEnd.
    out.chop(lastLength - std::min(to.column, lastLength));
    out.remove(0, from.column);
    // The CRs of the inner line ends are dropped, so the clipboard gets '\n' line ends.
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return out;
}

bool LargeTextView::copySelection()
{
    if (!hasSelection())
        return false;
    const qsizetype size = selectionSize();
    if (size > kMaxCopyChars) {
        const qsizetype perMb = m_unit * 1024 * 1024;
        // Rounded up: a 5,000,000-byte UTF-16 selection with 2,097,152 bytes per MB reports 3 MB.
        const qsizetype mb = (size + perMb - 1) / perMb;
        Seams::prompter().message(
            QStringLiteral("选中的文字约有 %1 MB，太多了，无法复制（最多 %2 MB）。").arg(mb).arg(kMaxCopyChars >> 20) +
                QStringLiteral("\r\n\r\n请少选一些再复制，或用“文件”菜单的“另存为”把全部文字存成文件。"),
            PromptIcon::Exclamation);
        return false;
    }
    // The size check comes first, so a selection that is too large is never decoded.
    QGuiApplication::clipboard()->setText(selectedText());
    return true;
}

bool LargeTextView::event(QEvent *event)
{
    // Copy and select all are the view's own while it has the focus, as in an editor.
    if (event->type() == QEvent::ShortcutOverride) {
        // Accepting the override keeps the window's own shortcuts from taking these keys, so they
        // reach keyPressEvent.
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll)) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void LargeTextView::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    const bool whole = event->modifiers() & Qt::ControlModifier;
    const qsizetype lines = lineCount();
    const qsizetype last = std::max<qsizetype>(0, lines - 1);
    const qsizetype page = std::max(1, viewport()->height() / lineHeight());
    Position p = m_caret;
    // Horizontal moves reset the goal column; vertical ones keep it, so a pass through a short
    // line returns to the first column.
    bool across = true;
    switch (event->key()) {
    case Qt::Key_Home:
        p = whole ? Position{} : Position{p.line, 0};
        break;
    case Qt::Key_End:
        p.line = whole ? last : p.line;
        p.column = line(p.line).size();
        break;
    case Qt::Key_Left:
        if (p.column > 0)
            --p.column;
        else if (p.line > 0)
            p = {p.line - 1, line(p.line - 1).size()};
        break;
    case Qt::Key_Right:
        if (p.column < line(p.line).size())
            ++p.column;
        else if (p.line < last)
            p = {p.line + 1, 0};
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const bool pageKey = event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown;
        const qsizetype step = pageKey ? page : 1;
        const bool up = event->key() == Qt::Key_Up || event->key() == Qt::Key_PageUp;
        p.line = std::clamp<qsizetype>(p.line + (up ? -step : step), 0, last);
        // The goal column may pass the line's end; setCaret clamps it to the line's length.
        p.column = m_goalColumn;
        across = false;
        if (pageKey) {
            // The page moves with the caret.
            QScrollBar *down = verticalScrollBar();
            // The scroll value is clamped below at 0; the scroll bar keeps it within its own
            // range.
            down->setValue(int(std::clamp<qsizetype>(down->value() + (up ? -step : step), 0, INT_MAX)));
        }
        break;
    }
    default:
        // Other keys get the scroll area's own handling.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    setCaret(p, extend);
    if (across)
        m_goalColumn = m_caret.column;
    event->accept();
}

void LargeTextView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    // The focus comes first, so the caret is drawn at the new position; a shift-click extends the
    // selection from the anchor.
    setFocus(Qt::MouseFocusReason);
    setCaret(positionAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
    m_goalColumn = m_caret.column;
}

void LargeTextView::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    // Dragging with the left button extends from the anchor; points beyond the top edge select
    // upward through positionAt.
    setCaret(positionAt(event->position().toPoint()), true);
    m_goalColumn = m_caret.column;
}
