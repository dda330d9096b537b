#pragma once
// Checks of drawn windows for the UI test programs: captions, cells and
// fields that do not fit their controls, and saving a picture of a window to
// look at.

#include "TestEnv.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QWidget>

// Captions that do not fit the visible buttons, check boxes, options and labels under root.
inline QStringList cutCaptions(QWidget *root)
{
    QStringList cut;
    for (QAbstractButton *b : root->findChildren<QAbstractButton *>()) {
        if (!b->isVisibleTo(root) || b->text().isEmpty())
            continue;
        const int needed = b->fontMetrics().horizontalAdvance(b->text()) +
                           (qobject_cast<QPushButton *>(b) ? 6 : b->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 6);
        if (needed > b->width())
            cut << b->objectName() + QStringLiteral(": ") + b->text();
    }
    for (QLabel *l : root->findChildren<QLabel *>()) {
        if (!l->isVisibleTo(root) || l->text().isEmpty() || l->wordWrap())
            continue;
        if (l->fontMetrics().horizontalAdvance(l->text()) > l->contentsRect().width())
            cut << l->objectName() + QStringLiteral(": ") + l->text();
    }
    for (QGroupBox *g : root->findChildren<QGroupBox *>()) {
        if (g->isVisibleTo(root) && g->fontMetrics().horizontalAdvance(g->title()) + 16 > g->width())
            cut << g->objectName() + QStringLiteral(": ") + g->title();
    }
    return cut;
}

// The cells of a column, among the rows in view, that the column is too
// narrow to show whole.
inline QStringList cutCells(QTableView *view, int column)
{
    QStringList cut;
    const QRect area = view->viewport()->rect();
    for (int row = view->rowAt(area.top()); row >= 0 && row <= view->rowAt(area.bottom() - 1); ++row) {
        const QModelIndex cell = view->model()->index(row, column);
        QStyleOptionViewItem option;
        option.initFrom(view);
        option.font = view->font();
        option.widget = view;
        // As the view shows numbers: without group separators.
        option.locale = view->locale();
        option.locale.setNumberOptions(QLocale::OmitGroupSeparator);
        option.features |= QStyleOptionViewItem::HasDisplay;
        // A cell is the column less its grid line.
        const int grid = view->showGrid() ? 1 : 0;
        if (view->itemDelegateForIndex(cell)->sizeHint(option, cell).width() + grid > view->columnWidth(column))
            cut << cell.data().toString();
    }
    return cut;
}

// Whether a control is wide enough for its whole text (frame and margins too).
inline bool showsWhole(const QLineEdit *box)
{
    QStyleOptionFrame option;
    option.initFrom(box);
    option.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    const QRect inside = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box);
    return box->fontMetrics().horizontalAdvance(box->text()) + 4 <= inside.width();
}

inline bool showsWhole(const QComboBox *box)
{
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    option.frame = box->hasFrame();
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
    return box->fontMetrics().horizontalAdvance(box->currentText()) + 4 <= field.width();
}

// Saves a picture of the window into the test output folder.
inline void saveScreenshot(QWidget *w, const QString &file) { EXPECT_TRUE(w->grab().save(testOutputPath(file))); }
