#pragma once
// The number-distribution view of the history page: the grid TDBGrid_FenBu
// over the table 号码分布 (the letters of the drawn numbers shown as their
// balls in the chosen colours, the counts as grey digits, the pick row's "*"
// and "+" as the drag and bank marks), the pick row taking clicks (left: drag
// number, right: bank number, again: none), and the output panel Frame_outPut
// floating over the grid's top right corner, never over the pick row.
//
// The view sits in the history page's placeholder for the grid; it only
// reads the window of draws it shows.

#include "charts/NumberDistribution.h"

#include <QAbstractTableModel>
#include <QTableView>
#include <QWidget>

#include <vector>

class DistributionOutputPanel;
class MainServices;
class QStyledItemDelegate;
struct AppState;

class DistributionModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Columns: 0 期号, n = 1..15 the number n ("01".."15"; 12..15 never hold anything).
    static constexpr int kColumns = 16;

    using QAbstractTableModel::QAbstractTableModel;
    void setRows(std::vector<DistributionRow> rows);
    void clear() { setRows({}); }
    void setCell(int row, int column, const QString &text);
    const std::vector<DistributionRow> &rows() const { return m_rows; }
    qint32 issueAt(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    std::vector<DistributionRow> m_rows;
};

// The grid: a read-only table whose mouse buttons pick in the pick row.
class DistributionGrid : public QTableView {
    Q_OBJECT
public:
    explicit DistributionGrid(QWidget *parent = nullptr);

signals:
    // A mouse button went down on a cell.
    void cellPressed(const QModelIndex &index, Qt::MouseButton button);

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

class DistributionView : public QWidget {
    Q_OBJECT
public:
    // Fills `placeholder` (the history page's TDBGrid_FenBu) with the grid and
    // the output panel.
    // progress: the history page's progress display, which shows a rebuild.
    DistributionView(AppState &state, MainServices &services, Progress &progress, QWidget *placeholder);

    // Rebuilds the table for the window ending at lastIssue and shows it; the
    // tip on picking is shown once per run, on the first build asked with
    // showTip that gets so far. A rebuild asked for while one runs is done
    // once more at its end. Errors are shown; the grid stays hidden then.
    void buildHaoMaFenBu(qint32 lastIssue, bool showTip);
    // The pick-row click on the grid's cell (row, column).
    void TDBGrid_FenBu_pickNumberByMouse(int row, int column, Qt::MouseButton button);
    // Puts the output panel at its place over the grid and shows it.
    void placeOutputPanel();
    // Where the pick row stands, in this view, when the grid is scrolled to
    // its end (as high as it ever stands); empty without rows.
    QRect pickRowBand() const;

    DistributionGrid *grid() const { return m_grid; }
    DistributionModel *model() const { return m_model; }
    DistributionOutputPanel *Frame_outPut() const { return m_panel; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build(const RebuildFold::Request &request);
    void formatGrid();
    // Sizes and moves the output panel, shown or not, for the grid as it is.
    void fitOutputPanel();
    int twips(double value) const;

    AppState &m_state;
    MainServices &m_services;
    Progress &m_progress;
    QWidget *m_placeholder;
    DistributionModel *m_model;
    DistributionGrid *m_grid;
    QStyledItemDelegate *m_delegate;
    DistributionOutputPanel *m_panel;
    RebuildFold m_fold;
    int m_tipsShown = 0;
};
