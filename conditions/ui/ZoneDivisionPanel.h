#pragma once
// The zone-division panel of the "其它" page: the zone options, the number
// buttons coloured by their zones, "清空重新划分", the text of the current
// division and its help text. Every click is stored at once; the history's
// zone counts are recounted at the next visit of the history tab.

#include <QGroupBox>
#include <QVector>

class MainServices;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
struct AppState;

class ZoneDivisionPanel : public QGroupBox {
    Q_OBJECT
public:
    // The frame and its two text boxes go onto the page.
    ZoneDivisionPanel(QWidget *page, AppState &state, MainServices &services);

    QPushButton *cmm_QujianHuafen(int number) const { return m_numbers.value(number); }
    QRadioButton *Option_QujianDingyi(int zone) const { return m_options.value(zone); }
    QPushButton *cmm_CLSQujianHuafen() const { return m_clear; }
    QPlainTextEdit *Text_QujianHuafen() const { return m_text; }

    // Repaints the number buttons and rewrites the text of the division.
    void refreshQuJianText();
    // The frame and both text boxes together.
    void setPanelVisible(bool visible);

    // A number button: flips the number's membership of the chosen zone.
    void cmm_QujianHuafen_Click(int number);
    // "清空重新划分".
    void cmm_CLSQujianHuafen_Click();

    // The zone being edited (1..4).
    int chosenZone() const;

private:
    AppState &m_state;
    MainServices &m_services;
    QVector<QPushButton *> m_numbers;   // 1..40
    QVector<QRadioButton *> m_options;  // 1..4
    QPushButton *m_clear = nullptr;
    QPlainTextEdit *m_text = nullptr;
    QPlainTextEdit *m_tip = nullptr;
};
