#pragma once
// A table header with a filter row: one line edit under each column, where
// the search values are typed.

#include <QHeaderView>
#include <QVector>

class QLineEdit;
class QTableView;

class FilterHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit FilterHeader(QTableView *parent);

    // One edit per column of the model.
    void generateFilters(int columns);
    QString filterText(int column) const;
    void setFilterText(int column, const QString &text);
    void clearFilters();
    QLineEdit *editor(int column) const { return m_editors.value(column); }

    QSize sizeHint() const override;

signals:
    void filterChanged(int column, const QString &text);

protected:
    void updateGeometries() override;

private:
    void adjustPositions();

    QVector<QLineEdit *> m_editors;
};
