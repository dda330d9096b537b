/*
 * Places a line edit under every header section. The header's viewport keeps a bottom margin one
 * edit high, so the sections stay on top and the edits fill the strip below. adjustPositions moves
 * each edit under its section whenever sections resize, their count changes or the table scrolls
 * sideways. Every edit's text goes out as filterChanged with its column.
 */
#include "store/ui/FilterHeader.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>

FilterHeader::FilterHeader(QTableView *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(false);
    setDefaultAlignment(Qt::AlignCenter);
    connect(this, &QHeaderView::sectionResized, this, &FilterHeader::adjustPositions);
    connect(this, &QHeaderView::sectionCountChanged, this, &FilterHeader::adjustPositions);
    connect(parent->horizontalScrollBar(), &QScrollBar::valueChanged, this, &FilterHeader::adjustPositions);
}

void FilterHeader::generateFilters(int columns)
{
    // Earlier edits are deleted first, so a second call for a new column count leaves exactly one
    // edit per column.
    qDeleteAll(m_editors);
    m_editors.clear();
    for (int c = 0; c < columns; ++c) {
        auto *edit = new QLineEdit(this);
        edit->setPlaceholderText(QString());
        edit->setAlignment(Qt::AlignCenter);
        // The column is captured by value, so each edit reports its own index.
        connect(edit, &QLineEdit::textChanged, this, [this, c](const QString &t) { emit filterChanged(c, t); });
        m_editors.append(edit);
    }
    updateGeometries();
}

QString FilterHeader::filterText(int column) const
{
    const QLineEdit *e = m_editors.value(column);
    return e ? e->text() : QString();
}

void FilterHeader::setFilterText(int column, const QString &text)
{
    if (QLineEdit *e = m_editors.value(column))
        e->setText(text);
}

void FilterHeader::clearFilters()
{
    for (QLineEdit *e : m_editors)
        e->clear();
}

QSize FilterHeader::sizeHint() const
{
    QSize s = QHeaderView::sizeHint();
    if (!m_editors.isEmpty())
        s.setHeight(s.height() + m_editors.first()->sizeHint().height());
    return s;
}

void FilterHeader::updateGeometries()
{
    // The margin equals the height sizeHint adds, so the edit strip lies just under the sections.
    if (!m_editors.isEmpty())
        setViewportMargins(0, 0, 0, m_editors.first()->sizeHint().height());
    else
        setViewportMargins(0, 0, 0, 0);
    QHeaderView::updateGeometries();
    adjustPositions();
}

void FilterHeader::adjustPositions()
{
    const int top = QHeaderView::sizeHint().height();
    for (int c = 0; c < m_editors.size(); ++c) {
        QLineEdit *e = m_editors[c];
        // Edits past the header's section count, or under hidden sections, are hidden rather than
        // left at stale positions.
        if (c >= count() || isSectionHidden(c)) {
            e->hide();
            continue;
        }
        e->move(sectionViewportPosition(c), top);
        e->resize(sectionSize(c), e->sizeHint().height());
        e->show();
    }
}
