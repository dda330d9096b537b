#pragma once
// The history grid: two views over one windowed model. The left part shows
// the issue and the five balls and stays in place; the right part shows the
// indicator columns and scrolls. Both carry the filter row, share the
// selection and scroll together; cells are read-only. With a whole row
// selected (by its row header), the Delete key asks to delete that draw.

#include "store/HistoryFilter.h"

#include <QWidget>

class BallDelegate;
class FilterHeader;
class HistoryTableModel;
class QTableView;

class HistoryGrid : public QWidget {
    Q_OBJECT
public:
    explicit HistoryGrid(HistoryTableModel *model, QWidget *parent = nullptr);

    HistoryTableModel *model() const { return m_model; }
    QTableView *leftView() const { return m_left; }
    QTableView *rightView() const { return m_right; }
    FilterHeader *rightHeader() const { return m_rightHeader; }
    BallDelegate *ballDelegate() const { return m_balls; }

    // The column and split settings of the history grid.
    void applyHistoryLayout();

    // Every column with its filter text, in column order (the grid's FilterColumns).
    QList<FilterColumn> filterColumns() const;
    void setFilterText(int column, const QString &text);
    // Empties every filter cell without counting as an edit.
    void clearFilters();

    int currentColumn() const;
    void setCurrentColumn(int column);

    // Set once the search tip has been shown in this run.
    QString tag;

signals:
    // A filter cell was changed by the user.
    void filterEdited();
    // Delete pressed with the whole row selected.
    void deleteRequested(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int twips(int value) const;
    // The header whose filter cell of column is in use: the part that shows the column.
    FilterHeader *headerOf(int column) const;

    HistoryTableModel *m_model;
    QTableView *m_left;
    QTableView *m_right;
    FilterHeader *m_leftHeader;
    FilterHeader *m_rightHeader;
    BallDelegate *m_balls;
    bool m_clearing = false;
};
