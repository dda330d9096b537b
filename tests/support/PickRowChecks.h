#pragma once
// Checks of the number-distribution view as the user meets it: the output
// panel covers no cell of the pick row, wherever the grid is scrolled
// sideways, and every button of the panel can be reached.

#include "charts/ui/DistributionOutputPanel.h"
#include "charts/ui/DistributionView.h"

#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>

// What is wrong, one line each; empty when all is well. The grid is scrolled
// to its end (the pick row as high as it stands) and then sideways to each
// number's pick cell.
inline QStringList pickRowFaults(DistributionView *view)
{
    QStringList faults;
    DistributionGrid *grid = view->grid();
    DistributionModel *model = view->model();
    DistributionOutputPanel *panel = view->Frame_outPut();
    const int pickRow = model->rowCount() - 1;
    if (pickRow < 0 || !grid->isVisible() || !panel->isVisible())
        return {QStringLiteral("no grid or no panel on show")};
    grid->scrollToBottom();
    for (int column = 1; column <= 11; ++column) {
        const QModelIndex cell = model->index(pickRow, column);
        grid->scrollTo(cell);
        QApplication::processEvents();
        const QRect shown = grid->visualRect(cell).intersected(grid->viewport()->rect());
        if (shown.isEmpty()) {
            faults << QStringLiteral("pick cell %1 cannot be scrolled into view").arg(column);
            continue;
        }
        const QRect inView(grid->viewport()->mapTo(view, shown.topLeft()), shown.size());
        if (inView.intersects(panel->geometry()))
            faults << QStringLiteral("pick cell %1 at (%2,%3 %4x%5) is under the panel at (%6,%7 %8x%9)")
                          .arg(column)
                          .arg(inView.x())
                          .arg(inView.y())
                          .arg(inView.width())
                          .arg(inView.height())
                          .arg(panel->x())
                          .arg(panel->y())
                          .arg(panel->width())
                          .arg(panel->height());
        if (view->childAt(inView.center()) != grid->viewport())
            faults << QStringLiteral("pick cell %1: its centre is not the grid's").arg(column);
    }
    if (!view->rect().contains(panel->geometry()))
        faults << QStringLiteral("the panel runs out of the view");
    for (QPushButton *b : panel->findChildren<QPushButton *>()) {
        panel->scrollArea()->ensureWidgetVisible(b, 0, 0);
        const QRect r(b->mapTo(panel, QPoint(0, 0)), b->size());
        if (!panel->rect().contains(r))
            faults << QStringLiteral("button %1 cannot be reached").arg(b->text());
    }
    panel->scrollArea()->verticalScrollBar()->setValue(0);
    return faults;
}
