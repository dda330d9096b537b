#pragma once
// Checks of drawn windows for the UI test programs: captions that do not fit
// their controls, and saving a picture of a window to look at.

#include "TestEnv.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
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

// Saves a picture of the window into the test output folder.
inline void saveScreenshot(QWidget *w, const QString &file) { EXPECT_TRUE(w->grab().save(testOutputPath(file))); }
