#include "store/ui/LargeTextView.h"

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

bool LargeTextView::findMoreLines(qsizetype chars)
{
    const qsizetype end = std::min(m_text.size(), m_scanned + std::max<qsizetype>(chars, 1));
    const QStringView all(m_text);
    qsizetype at = m_scanned;
    while (at < end) {
        const qsizetype nl = all.indexOf(u'\n', at);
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
    if (m_scanned >= m_text.size())
        m_longest = std::max(m_longest, m_text.size() - m_openLine);
    updateScrollBars();
    viewport()->update();
    return m_scanned < m_text.size();
}

qsizetype LargeTextView::lineCount() const
{
    // A last line without a line end counts once the whole text was looked through.
    const bool lastOpen = m_scanned >= m_text.size() && !m_text.isEmpty() && !m_text.endsWith(QLatin1Char('\n'));
    return m_lines + (lastOpen ? 1 : 0);
}

QStringView LargeTextView::line(qsizetype index) const
{
    if (index < 0 || index >= lineCount())
        return {};
    const QStringView all(m_text);
    qsizetype start = m_starts[size_t(index / kStride)];
    for (qsizetype k = index % kStride; k > 0; --k)
        start = all.indexOf(u'\n', start) + 1;
    qsizetype end = all.indexOf(u'\n', start);
    if (end < 0)
        end = all.size();
    if (end > start && all.at(end - 1) == u'\r')
        --end;
    return all.mid(start, end - start);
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
        p.drawText(x, y + fm.ascent(), line(first + y / lineHeight).toString());
}
