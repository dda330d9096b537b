#pragma once
// Answering the modal windows a call opens, for tests that show real ones: a
// zero timer looks at the window once it is up, and closes it.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <functional>

// look sees the modal window of type Dialog that the next call opens, then
// close closes it; another modal window is closed unseen.
template <typename Dialog>
void onNextModal(std::function<void(Dialog &)> look, std::function<void(Dialog &)> close)
{
    QTimer::singleShot(0, [look = std::move(look), close = std::move(close)] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *d = qobject_cast<Dialog *>(modal)) {
            look(*d);
            close(*d);
        } else if (modal) {
            modal->close();
        }
    });
}

// The message box the next call opens: look sees it, then the button
// captioned click answers it (the box is rejected when it has none).
inline void answerNextBox(const QString &click, std::function<void(QMessageBox &)> look)
{
    onNextModal<QMessageBox>(std::move(look), [click](QMessageBox &box) {
        for (QAbstractButton *b : box.buttons())
            if (b->text() == click)
                b->click();
        if (box.isVisible())
            box.reject();
    });
}
