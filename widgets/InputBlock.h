#pragma once
// Keeps the user's input away from one window and everything in it while a
// short run counts, without greying it: the window looks as it did, and a
// click, a key, the wheel or a shortcut meant for it is dropped. Switching
// every control of a large window off and on again costs more than such a run
// and flickers for nothing. Other windows (a message box, the window of a
// result) keep their input.

#include <QObject>
#include <QPointer>
#include <QWidget>

class InputBlock : public QObject {
    Q_OBJECT
public:
    explicit InputBlock(QWidget &window);
    ~InputBlock() override;

    // On: the window's input is dropped; off: it goes through again.
    void setBlocked(bool blocked);
    bool isBlocked() const { return m_blocked; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isInside(const QObject *object) const;

    QPointer<QWidget> m_window;
    bool m_blocked = false;
};
