/*
 * Draws tabs as rounded boxes over a base line and keeps the 1-based selection in m_selected (0
 * for none). tabWidths measures the captions, arrange breaks the widths into rows of rectangles,
 * and tabRects fits those rows to the widget's height. Painting and hit testing both recompute
 * tabRects, so they always agree for the current font, size and captions.
 */
#include "widgets/TabStrip.h"

#include <QMouseEvent>
#include <QPainter>

TabStrip::TabStrip(QWidget *parent) : QWidget(parent) { setFocusPolicy(Qt::TabFocus); }

void TabStrip::setCaptions(const QStringList &captions)
{
    m_captions = captions;
    // Only a selection past the new end is cleared: tab 4 of 3 captions becomes 0, while tab 3
    // stays 3. No Click is raised either way.
    if (m_selected > count())
        m_selected = 0;
    update();
}

QString TabStrip::caption(int index) const
{
    return index >= 1 && index <= count() ? m_captions.at(index - 1) : QString();
}

void TabStrip::setSelectedQuietly(int index)
{
    m_selected = index >= 1 && index <= count() ? index : 0;
    update();
}

void TabStrip::selectTab(int index)
{
    if (index < 1 || index > count())
        return;
    m_selected = index;
    update();
    // Raised even when index is already selected; only the mouse path filters that case.
    emit Click();
}

void TabStrip::setMultiRow(bool multiRow)
{
    m_multiRow = multiRow;
    update();
}

int TabStrip::rowHeight() const { return fontMetrics().height() + 8; }

namespace {
// Room for the caption in bold (the selected tab) and a margin on each side.
int captionWidth(const QFont &font, const QString &caption)
{
    QFont bold = font;
    bold.setBold(true);
    // Every tab is measured in bold, so a tab keeps its width when it becomes selected.
    return QFontMetrics(bold).horizontalAdvance(caption) + 14;
}
}  // namespace

QVector<int> TabStrip::tabWidths() const
{
    QVector<int> widths;
    for (const QString &c : m_captions)
        widths << captionWidth(font(), c);
    return widths;
}

QVector<QRect> TabStrip::arrange(const QVector<int> &widths, int stripWidth, int rowHeight, bool multiRow)
{
    QVector<QVector<int>> rows(1);
    int used = 0;
    for (int i = 0; i < widths.size(); ++i) {
        // A new row opens only once the current one holds a tab, so a tab wider than the strip
        // sits alone in its row. Without multiRow all tabs stay in row 0 and may run past the
        // edge.
        if (multiRow && !rows.last().isEmpty() && used + widths[i] > stripWidth) {
            rows.append(QVector<int>());
            used = 0;
        }
        rows.last() << i;
        used += widths[i];
    }
    QVector<QRect> rects(widths.size());
    for (int r = 0; r < rows.size(); ++r) {
        const QVector<int> &row = rows[r];
        int total = 0;
        for (int i : row)
            total += widths[i];
        // With several rows each row shares out its free room so that it
        // reaches the right edge; a single row keeps its natural widths.
        const bool stretch = multiRow && rows.size() > 1 && total < stripWidth;
        const int extra = stretch ? stripWidth - total : 0;
        int x = 0, given = 0;
        for (int k = 0; k < row.size(); ++k) {
            // Cumulative rounding hands out exactly extra: with extra 10 over 3 tabs the shares
            // are 3, 3 and 4, so the row ends at stripWidth.
            const int share = stretch ? (extra * (k + 1)) / int(row.size()) - given : 0;
            given += share;
            const int w = widths[row[k]] + share;
            rects[row[k]] = QRect(x, r * rowHeight, w, rowHeight);
            x += w;
        }
    }
    return rects;
}

QVector<QRect> TabStrip::tabRects() const
{
    const QVector<int> widths = tabWidths();
    const int natural = rowHeight();
    QVector<QRect> rects = arrange(widths, width(), natural, m_multiRow);
    int rows = 0;
    for (const QRect &r : rects)
        rows = std::max(rows, r.y() / natural + 1);
    // The rows share the strip's height: a single row fills it, several rows
    // squeeze to fit it.
    if (rows > 0 && height() > 0 && (rows == 1 ? height() > natural : rows * natural > height()))
        rects = arrange(widths, width(), height() / rows, m_multiRow);
    return rects;
}

QSize TabStrip::sizeHint() const
{
    int w = 0;
    for (int tw : tabWidths())
        w += tw;
    return QSize(w, rowHeight());
}

void TabStrip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QVector<QRect> rects = tabRects();
    const QPalette &pal = palette();
    int bottom = 0;
    for (const QRect &r : rects)
        bottom = std::max(bottom, r.bottom());
    // Base line under the tabs; the selected tab opens into it.
    p.setPen(pal.color(QPalette::Mid));
    p.drawLine(0, bottom, width() - 1, bottom);
    for (int i = 0; i < rects.size(); ++i) {
        const bool selected = i + 1 == m_selected;
        // Unselected tabs lose 2 px at the top and 1 at the bottom, so the selected one stands
        // taller. Every tab gives up its last column as a gap before the next.
        QRect r = rects[i].adjusted(0, selected ? 0 : 2, -1, selected ? 0 : -1);
        p.setPen(pal.color(QPalette::Mid));
        p.setBrush(selected ? pal.color(QPalette::Window) : pal.color(QPalette::Button).darker(104));
        p.drawRoundedRect(r, 3, 3);
        if (selected) {
            p.setPen(pal.color(QPalette::Window));
            // Paints over the bottom edge and the base line beneath it, leaving the corners.
            p.drawLine(r.left() + 1, r.bottom(), r.right() - 1, r.bottom());
        }
        p.setPen(isEnabled() ? pal.color(QPalette::WindowText) : pal.color(QPalette::Disabled, QPalette::WindowText));
        QFont f = font();
        f.setBold(selected);
        p.setFont(f);
        p.drawText(r, Qt::AlignCenter, m_captions.at(i));
    }
}

void TabStrip::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QVector<QRect> rects = tabRects();
    for (int i = 0; i < rects.size(); ++i)
        if (rects[i].contains(event->position().toPoint())) {
            if (i + 1 != m_selected)
                selectTab(i + 1);
            return;
        }
}
