#pragma once
// The ball-colour panel of the "其它" page: choose a colour, then click a
// ball; the number's ball takes that colour at once, here and in every view
// that shows it, and keeps it across runs (BallColor). The colours offered
// are red, blue, green and purple, the ones the panel's instructions name.

#include <QGroupBox>
#include <QMap>
#include <QVector>

class MainServices;
class QLabel;
class QRadioButton;
struct AppState;

// A number's ball that takes clicks, drawn in the number's chosen colour.
class BallButton : public QWidget {
    Q_OBJECT
public:
    BallButton(const AppState &state, int number, QWidget *parent);
    int number() const { return m_number; }

signals:
    void clicked(int number);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    const AppState &m_state;
    int m_number;
};

class BallColorFrame : public QGroupBox {
    Q_OBJECT
public:
    // The colour sets offered, in the order of the options; an option's
    // element index is its colour set (so there is no element 3, grey).
    static const QVector<int> kOfferedSets;
    static const QString kInstructions;

    BallColorFrame(AppState &state, MainServices &services, QWidget *page);

    // Chooses the colour for the next ball click (the frame's tag).
    void Option_setBallColor_Click(int index);
    // Gives number 1..11 the chosen colour; other numbers do nothing.
    void Img_Bred_Click(int number);
    // The chosen colour set, as the frame's tag holds it ("0" at start: red).
    const QString &tag() const { return m_tag; }

    QGroupBox *Frame_BallColor_sub() const { return m_sub; }
    QRadioButton *Option_setBallColor(int index) const { return m_options.value(index, nullptr); }
    BallButton *Img_Bred(int number) const { return m_balls.value(number - 1); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutContents();

    AppState &m_state;
    MainServices &m_services;
    QString m_tag = QStringLiteral("0");
    QGroupBox *m_sub = nullptr;
    QMap<int, QRadioButton *> m_options;
    QVector<BallButton *> m_balls;
    QLabel *m_instructions = nullptr;
};
