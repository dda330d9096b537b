/*
 * Draws a strip of clickable tabs with the current style's tab-bar pieces and keeps a 1-based
 * selection, where 0 means none. Painting and mouse hits both take their rectangles from
 * tabRects(), so what is drawn is what can be clicked. selectTab() emits Click, while
 * setSelectedQuietly() changes the selection without a signal. The layout itself is worked out by
 * arrange() from the captions' text widths.
 */
#include "store/TabStrip.h"

#include <QMouseEvent>
#include <QStyleOptionTab>
#include <QStylePainter>

TabStrip::TabStrip(QWidget *parent) : QWidget(parent) { setFocusPolicy(Qt::TabFocus); }

void TabStrip::setCaptions(const QStringList &captions)
{
    m_captions = captions;
    // The selection survives a new caption list while it still names a tab; past the new count it
    // falls back to 0.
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
    emit Click();
}

void TabStrip::setMultiRow(bool multiRow)
{
    m_multiRow = multiRow;
    update();
}

int TabStrip::rowHeight() const { return fontMetrics().height() + 8; }

QVector<int> TabStrip::tabWidths() const
{
    QVector<int> widths;
    for (const QString &c : m_captions)
        widths << fontMetrics().horizontalAdvance(c) + 16;
    return widths;
}

QVector<QRect> TabStrip::arrange(const QVector<int> &widths, int stripWidth, int rowHeight, bool multiRow)
{
    // Starting with one empty row keeps rows.last() valid; an empty widths list gives an empty
    // result.
    QVector<QVector<int>> rows(1);
    int used = 0;
    for (int i = 0; i < widths.size(); ++i) {
        // A new row begins only when the current one is not empty, so a tab wider than the strip
        // still gets a row to itself, left unstretched.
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
        // Full rows share the free room so that they reach the right edge; the
        // last row of a single-row strip keeps its natural widths.
        const bool stretch = multiRow && rows.size() > 1 && total < stripWidth;
        const int extra = stretch ? stripWidth - total : 0;
        int x = 0, given = 0;
        for (int k = 0; k < row.size(); ++k) {
            // Shares come from a running total so they add up to exactly extra: 10 spare pixels
            // over three tabs give 3, 3 and 4. With a strip 120 wide and widths 50, 60, 40, row
            // one holds 50 and 60 and widens them to 55 and 65, and row two holds 40 alone and
            // widens it to 120.
            const int share = stretch ? (extra * (k + 1)) / int(row.size()) - given : 0;
            given += share;
            const int w = widths[row[k]] + share;
            rects[row[k]] = QRect(x, r * rowHeight, w, rowHeight);
            x += w;
        }
    }
    return rects;
}

QVector<QRect> TabStrip::tabRects() const { return arrange(tabWidths(), width(), rowHeight(), m_multiRow); }

QSize TabStrip::sizeHint() const
{
    int w = 0;
    for (int tw : tabWidths())
        w += tw;
    return QSize(w, rowHeight());
}

void TabStrip::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    const QVector<QRect> rects = tabRects();
    int bottom = 0;
    for (const QRect &r : rects)
        bottom = std::max(bottom, r.bottom() + 1);
    QStyleOptionTabBarBase base;
    base.initFrom(this);
    base.shape = QTabBar::RoundedNorth;
    // The base line sits at the bottom edge of the lowest row, however many rows there are.
    base.rect = QRect(0, bottom - 1, width(), 2);
    p.drawPrimitive(QStyle::PE_FrameTabBarBase, base);
    // The selected tab is drawn last so that it overlaps its neighbours.
    auto drawTab = [&](int i) {
        QStyleOptionTab opt;
        opt.initFrom(this);
        opt.shape = QTabBar::RoundedNorth;
        opt.rect = rects[i];
        opt.text = m_captions.at(i);
        opt.row = 0;
        opt.position = QStyleOptionTab::Middle;
        if (i + 1 == m_selected)
            opt.state |= QStyle::State_Selected;
        else
            opt.state &= ~QStyle::State_Selected;
        if (!isEnabled())
            opt.state &= ~QStyle::State_Enabled;
        p.drawControl(QStyle::CE_TabBarTab, opt);
    };
    for (int i = 0; i < rects.size(); ++i)
        if (i + 1 != m_selected)
            drawTab(i);
    if (m_selected >= 1 && m_selected <= rects.size())
        drawTab(m_selected - 1);
}

void TabStrip::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QVector<QRect> rects = tabRects();
    for (int i = 0; i < rects.size(); ++i)
        if (rects[i].contains(event->position().toPoint())) {
            // A click on the tab already selected emits nothing; buttons other than the left are
            // ignored above.
            if (i + 1 != m_selected)
                selectTab(i + 1);
            return;
        }
}
