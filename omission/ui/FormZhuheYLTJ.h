#pragma once
// The window of a combination omission statistic: the rows of TBLyilouZhuhe,
// longest current omission first, in a read-only grid. It reads all its rows
// (at most 462) when it opens and shows them as they were then; the next
// statistic closes it before it deletes the rows. It opens beside the main
// window without blocking it.

#include <QPointer>
#include <QWidget>

class MainServices;
class QStandardItemModel;
class QTableView;
struct AppState;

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
    // Captions, alignment and widths of the six columns.
    void setupTDBGridZhuheYL();

    QTableView *TDBGridZhuheYL() const { return m_grid; }
    QStandardItemModel *model() const { return m_model; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    const AppState &m_state;
    QTableView *m_grid;
    QStandardItemModel *m_model;
};

// Starts the statistic of an output-panel button and keeps its window: the
// window open from the last statistic is closed first, a new one opens when
// the results are written.
class ComboStatisticsLauncher {
public:
    ComboStatisticsLauncher(AppState &state, MainServices &services, QWidget *owner);
    void cmmHaomayltj_Click(int index);
    // The window open now, if any.
    FormZhuheYLTJ *window() const { return m_window; }

private:
    AppState &m_state;
    MainServices &m_services;
    QWidget *m_owner;
    QPointer<FormZhuheYLTJ> m_window;
};
