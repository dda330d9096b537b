#pragma once
// The splash window shown, without blocking, while start-up does its slow steps.

#include <QWidget>

class QLabel;

class SplashWindow : public QWidget {
    Q_OBJECT
public:
    explicit SplashWindow(QWidget *parent = nullptr);
    // Shows the window and paints it at once, before the slow steps run.
    void showNow();

private:
    // The window takes the size of its picture, which sits at its top left.
    void Form_Initialize();

    QLabel *m_image = nullptr;
};
