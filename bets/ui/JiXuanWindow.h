#pragma once
// The random pick window "机选号码": up to five tickets of five random numbers,
// each shown as a row of red balls in the order drawn. A pastime: it reads no
// condition and no history and hands nothing back.

#include "bets/RandomPick.h"

#include <QDialog>
#include <QTimer>

#include <array>

class QLabel;
class QPushButton;

class JiXuanWindow : public QDialog {
    Q_OBJECT
public:
    // count: tickets to draw, 1..5.
    explicit JiXuanWindow(int count, QWidget *parent = nullptr);

    // Asks how many tickets and shows the window modally; nothing when the
    // answer is no number, 0 or less, or cancelled.
    static void cmm_jixuan_Click(QWidget *parent = nullptr);

    // The one tick, 300 ms after the window opens: fills every ticket.
    void Timer1_Timer();
    void cmdOK_Click() { accept(); }

    int count() const { return m_count; }
    const std::vector<RandomPick::Ticket> &tickets() const { return m_tickets; }
    QWidget *Picture1() const { return m_panel; }
    QLabel *Label1(int t) const { return m_rowLabels[size_t(t)]; }
    QLabel *Img_jixuan_red(int slot) const { return m_balls[size_t(slot)]; }
    QTimer &Timer1() { return m_timer; }

private:
    int m_count;
    QWidget *m_panel = nullptr;
    std::array<QLabel *, 6> m_rowLabels{};
    std::array<QLabel *, 26> m_balls{};
    QTimer m_timer;
    std::vector<RandomPick::Ticket> m_tickets;
};
