#pragma once
// The progress control with a stop button ("Vudaza.myJinDuCTL"): a tip line,
// a bar, the current value and the maximum as numbers, and a stop button that
// records a stop request for the caller to poll. It does no work of its own.
//
// The stop request is not the control's own: in the program it is the one
// stop flag of long operations, AppState::UserStop, handed over with
// setStopFlag(). Tingzhi is a view of that flag. A control that was given no
// flag (a test of the control alone) keeps one of its own.

#include "widgets/JinDuState.h"

#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class MyJinDuCTL : public QWidget {
    Q_OBJECT
public:
    static constexpr double kWidthTwips = 4500;
    static constexpr double kHeightTwips = 1230;

    explicit MyJinDuCTL(QWidget *parent = nullptr);

    qint32 minJindu() const { return m_s.minJindu; }
    void setMinJindu(qint32 v);
    qint32 maxJindu() const { return m_s.maxJindu; }
    void setMaxJindu(qint32 v);
    // The text the tip line shows now.
    QString tipTxt() const;
    void setTipTxt(const QString &s);
    qint32 ValueJindu() const { return m_s.ValueJindu; }
    void setValueJindu(qint32 v);
    void setStopEnabled(bool b);
    bool Tingzhi() const { return *m_stopFlag; }
    void setTingzhi(bool b);
    // The flag the stop button sets and Tingzhi shows; it must outlive the control.
    void setStopFlag(bool &flag);

    // The stop button's click: a stop request, then the button goes grey.
    void cmm_stop_Click();

    QProgressBar *bar() const { return m_bar; }
    QLabel *labelJindu() const { return m_labelJindu; }
    QLabel *labelJinduAll() const { return m_labelJinduAll; }
    QPushButton *stopButton() const { return m_stop; }

signals:
    // A property changed (the container would save it).
    void PropertyChanged(const QString &name);
    // Raised when the control becomes visible.
    void Show();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void applySurface();

    JinDuState m_s;
    // Where the stop request lives: m_s.Tingzhi until a flag is given.
    bool *m_stopFlag = &m_s.Tingzhi;
    QLineEdit *m_textTip = nullptr;
    QProgressBar *m_bar = nullptr;
    QFrame *m_frame4 = nullptr;
    QLabel *m_labelJindu = nullptr;
    QLabel *m_labelJinduAll = nullptr;
    QFrame *m_frameStop = nullptr;
    QPushButton *m_stop = nullptr;
};
