#pragma once
// Shows exported text in a window of its own, in place of the system's text
// editor: the text stands in an editable, unsaved document that can be saved
// as a GBK file with CR LF line ends. Each export opens a new window, which
// the main window does not wait for.

#include <QWidget>

class QPlainTextEdit;

class TextWindow : public QWidget {
    Q_OBJECT
public:
    explicit TextWindow(const QString &text, QWidget *parent = nullptr);

    // Opens a new window with text; it deletes itself when closed.
    static TextWindow *showTextInNotepad(const QString &text, QWidget *parent = nullptr);

    QString text() const;
    // Asks for a file and saves the text there; false when cancelled or not written.
    bool saveAs();
    // Writes the text to path in GBK with CR LF; false (and a message) when it cannot.
    bool saveTo(const QString &path);

private:
    QPlainTextEdit *m_edit = nullptr;
};
