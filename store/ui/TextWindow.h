#pragma once
// Shows exported text in a window of its own, in place of the system's text
// editor: the text stands in an editable, unsaved document that can be saved
// as a GBK file with CR LF line ends. Each export opens a new window, which
// the main window does not wait for.
//
// A long text (an export of millions of bets) is not laid out as a document:
// it stands read-only in a view that paints only the lines in view, and its
// lines are found in steps between which the window stays live, a bar at the
// foot of the window showing how far that got. A long text file is read in
// the same steps and held as its bytes, never decoded whole. Either view is
// moved through, selected and copied from as in an editor. A file's window
// is titled with the file's name. Closing the window gives the memory the
// text held back.

#include "widgets/BarProgress.h"

#include <QTimer>
#include <QWidget>

#include <memory>

class LargeTextView;
class QPlainTextEdit;
class QProgressBar;

class TextWindow : public QWidget {
    Q_OBJECT
public:
    // Texts longer than this many characters are shown in the long text's view.
    static constexpr qsizetype kLongText = qsizetype(1) << 18;

    // The text of the file at path (GBK or a marked Unicode file): a file of
    // more than kLongText bytes is read in steps into the long text's view.
    static TextWindow *ofFile(const QString &path, QWidget *parent = nullptr);
    ~TextWindow() override;

    // Opens a new window with the text of the file at path; it deletes
    // itself when closed.
    static TextWindow *showFileInNotepad(const QString &path, QWidget *parent = nullptr);

    QString text() const;
    // Asks for a file and saves the text there; false when cancelled or not written.
    bool saveAs();
    // Writes the text to path in GBK with CR LF; false (and a message) when it cannot.
    bool saveTo(const QString &path);

    // The view of a long text (null for a short one), its bar, and whether
    // its lines are still being found.
    LargeTextView *longTextView() const { return m_long; }
    QProgressBar *loadingBar() const { return m_bar; }
    bool loading() const { return m_steps.isActive(); }

private:
    explicit TextWindow(QWidget *parent);
    void showShort(const QString &text);
    void showLong(LargeTextView *view, qsizetype length);
    static TextWindow *showWindow(TextWindow *w);
    // Characters (a file's bytes) looked through for line ends between two
    // turns of the event loop at most (and written at a time when a long
    // text is saved); they are looked through in slices, and the slices of
    // one turn stop sooner when their time is up.
    static constexpr qsizetype kStepChars = qsizetype(1) << 22;
    static constexpr qsizetype kSliceChars = qsizetype(1) << 18;
    static constexpr int kStepMs = 12;
    void findMoreLines();

    QPlainTextEdit *m_edit = nullptr;
    LargeTextView *m_long = nullptr;
    QProgressBar *m_bar = nullptr;
    std::unique_ptr<BarProgress> m_progress;
    QTimer m_steps;
};
