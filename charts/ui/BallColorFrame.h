#pragma once
// The ball-colour panel of the "其它" page. Filled in with the ball colours.

#include <QGroupBox>

class BallColorFrame : public QGroupBox {
    Q_OBJECT
public:
    explicit BallColorFrame(QWidget *page);
};
