#pragma once
// The page "其它": one of three panels at a time, the zone division, the ball
// colours, or a text page showing the help or the game rules.

#include <QWidget>

class BallColorFrame;
class MainServices;
class QPlainTextEdit;
class ZoneDivisionPanel;
struct AppState;

class OtherPage : public QWidget {
    Q_OBJECT
public:
    enum class Panel { Zones, BallColours, Text };

    OtherPage(AppState &state, MainServices &services, QWidget *parent = nullptr);

    void showPanel(Panel panel);
    ZoneDivisionPanel *zones() const { return m_zones; }
    BallColorFrame *ballColours() const { return m_balls; }
    QPlainTextEdit *Text_TiaojianDY() const { return m_text; }

private:
    ZoneDivisionPanel *m_zones = nullptr;
    BallColorFrame *m_balls = nullptr;
    QPlainTextEdit *m_text = nullptr;
};
