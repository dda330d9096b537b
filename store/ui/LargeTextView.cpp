#include "store/ui/LargeTextView.h"

#include "store/Gbk.h"

#include <QFontDatabase>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

LargeTextView::LargeTextView(const QString &text, QWidget *parent) : QAbstractScrollArea(parent), m_text(text)
{
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    m_starts.push_back(0);
}

LargeTextView *LargeTextView::ofFile(const QString &path, QWidget *parent)
{
    auto *view = new LargeTextView(QString(), parent);
    view->m_fromFile = true;
    auto file = std::make_unique<QFile>(path);
    if (file->open(QIODevice::ReadOnly)) {
        view->m_fileSize = file->size();
        // Room for the whole file at once: no copy while it grows.
        view->m_bytes.reserve(view->m_fileSize);
        view->m_file = std::move(file);
    }
    return view;
}

qsizetype LargeTextView::indexOfLineEnd(qsizetype from) const
{
    // A GBK character's second byte never is a line end's.
    return m_fromFile ? m_bytes.indexOf('\n', from) : m_text.indexOf(QLatin1Char('\n'), from);
}

bool LargeTextView::endsWithLineEnd() const
{
    return m_fromFile ? m_bytes.endsWith('\n') : m_text.endsWith(QLatin1Char('\n'));
}

bool LargeTextView::complete() const { return !m_file && m_scanned >= size(); }

bool LargeTextView::findMoreLines(qsizetype chars)
{
    chars = std::max<qsizetype>(chars, 1);
    qsizetype end = std::min(size(), m_scanned + chars);
    if (m_file) {
        // The next slice of the file; the end of the file ends the reading.
        const QByteArray slice = m_file->read(chars);
        m_bytes.append(slice);
        if (slice.size() < chars || m_file->atEnd()) {
            m_file.reset();
            m_fileSize = m_bytes.size();
            m_bytes.squeeze();
        }
        end = m_bytes.size();
    }
    qsizetype at = m_scanned;
    while (at < end) {
        const qsizetype nl = indexOfLineEnd(at);
        if (nl < 0 || nl >= end) {
            at = end;
            break;
        }
        m_longest = std::max(m_longest, nl - m_openLine);
        ++m_lines;
        at = nl + 1;
        m_openLine = at;
        if (m_lines % kStride == 0)
            m_starts.push_back(at);
    }
    m_scanned = at;
    if (complete())
        m_longest = std::max(m_longest, size() - m_openLine);
    updateScrollBars();
    viewport()->update();
    return !complete();
}

qsizetype LargeTextView::lineCount() const
{
    // A last line without a line end counts once the whole text was looked through.
    const bool lastOpen = complete() && size() > 0 && !endsWithLineEnd();
    return m_lines + (lastOpen ? 1 : 0);
}

QString LargeTextView::textPart(qsizetype from, qsizetype to) const
{
    from = std::clamp<qsizetype>(from, 0, size());
    to = std::clamp<qsizetype>(to, from, size());
    if (m_fromFile)
        return Gbk::decode(m_bytes.mid(from, to - from));
    return m_text.mid(from, to - from);
}

QString LargeTextView::text() const { return textPart(0, size()); }

QString LargeTextView::line(qsizetype index) const
{
    if (index < 0 || index >= lineCount())
        return {};
    qsizetype start = m_starts[size_t(index / kStride)];
    for (qsizetype k = index % kStride; k > 0; --k)
        start = indexOfLineEnd(start) + 1;
    qsizetype end = indexOfLineEnd(start);
    if (end < 0)
        end = size();
    const bool cr = end > start && (m_fromFile ? m_bytes.at(end - 1) == '\r' : m_text.at(end - 1) == u'\r');
    if (cr)
        --end;
    QString out = textPart(start, end);
    // An empty line is an empty string, not a null one.
    if (out.isNull())
        out = QLatin1String("");
    return out;
}

qsizetype LargeTextView::firstLineShown() const { return verticalScrollBar()->value(); }

void LargeTextView::updateScrollBars()
{
    const QFontMetrics fm(font());
    const int lineHeight = std::max(1, fm.lineSpacing());
    const int inView = std::max(1, viewport()->height() / lineHeight);
    const qsizetype lines = lineCount();
    verticalScrollBar()->setPageStep(inView);
    verticalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setRange(0, int(std::min<qsizetype>(std::max<qsizetype>(0, lines - inView), INT_MAX)));
    const qsizetype width = m_longest * fm.horizontalAdvance(QLatin1Char('M')) + 2 * fm.averageCharWidth();
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(fm.averageCharWidth() * 4);
    horizontalScrollBar()->setRange(
        0, int(std::min<qsizetype>(std::max<qsizetype>(0, width - viewport()->width()), INT_MAX)));
}

void LargeTextView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void LargeTextView::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    const QFontMetrics fm(font());
    const int lineHeight = std::max(1, fm.lineSpacing());
    const int x = fm.averageCharWidth() / 2 - horizontalScrollBar()->value();
    const qsizetype first = firstLineShown();
    const qsizetype lines = lineCount();
    p.setPen(palette().color(QPalette::Text));
    for (int y = 0; y < viewport()->height() && first + y / lineHeight < lines; y += lineHeight)
        p.drawText(x, y + fm.ascent(), line(first + y / lineHeight));
}
