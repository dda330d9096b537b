#pragma once
// The window of a combination omission statistic: the rows of TBLyilouZhuhe,
// longest current omission first, in a read-only grid. It reads all its rows
// (at most 462) when it opens and shows them as they were then; the next
// statistic puts it out of sight before it deletes the rows. It opens beside the main
// window without blocking it.

#include <QAbstractTableModel>
#include <QPointer>
#include <QVector>
#include <QWidget>

#include <array>

class MainServices;
class QTableView;
struct AppState;

// The rows of TBLyilouZhuhe as read once: the combination and its five
// figures, centred and read-only.
class ZhuheResultsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kColumns = 6;

    explicit ZhuheResultsModel(QObject *parent = nullptr);

    // Reads the rows anew in the window's order; throws DbError (the model is then empty).
    void reload();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    struct Row {
        QString haoma;
        std::array<int, kColumns - 1> figures{};
    };
    QVector<Row> m_rows;
};

class FormZhuheYLTJ : public QWidget {
    Q_OBJECT
public:
    // Designed inner size, in twips.
    static constexpr double kWidth = 7620;
    static constexpr double kHeight = 7095;

    // A window of its own; the main window is its owner so it goes with it.
    FormZhuheYLTJ(const AppState &state, QWidget *owner);

    // Caption and rows from the stored results; throws DbError.
    void Form_Load();
    // The designed size, centred over the owner's screen, the grid in focus.
    void placeAsDesigned();
    // Captions, alignment and widths of the six columns.
    void setupTDBGridZhuheYL();

    QTableView *TDBGridZhuheYL() const { return m_grid; }
    QAbstractItemModel *model() const { return m_model; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    const AppState &m_state;
    QTableView *m_grid;
    ZhuheResultsModel *m_model;
};

// Starts the statistic of an output-panel button and keeps its window: the
// window open from the last statistic goes out of sight first, and shows the
// new results as a newly opened window would once they are written.
class ComboStatisticsLauncher {
public:
    ComboStatisticsLauncher(AppState &state, MainServices &services, QWidget *owner);
    void cmmHaomayltj_Click(int index);
    // The window open now, if any.
    FormZhuheYLTJ *window() const { return m_window && m_window->isVisible() ? m_window.data() : nullptr; }

private:
    AppState &m_state;
    MainServices &m_services;
    QWidget *m_owner;
    QPointer<FormZhuheYLTJ> m_window;
};
