#pragma once
// A read-only view of a long text: it paints only the lines in view, straight
// from the text, so a text of millions of lines is shown without a document
// laid out for it. The lines are found in steps (findMoreLines), each step a
// slice of the text, so whoever shows the view can let the window breathe
// and show how far it got; the lines found so far can be scrolled meanwhile.
// A text file is read in the same steps, a slice of its bytes at a time, and
// held as its bytes in memory of its own (given back whole when the view
// goes): a line is decoded only when it is painted or copied. The file is GBK,
// or Unicode when it starts with a byte-order mark (UTF-8, UTF-16 either way).
//
// It is moved through as in an editor: a caret, the arrows, Home and End
// (with Ctrl: the start and the end of the text), PgUp and PgDn, a selection
// made with the mouse or with Shift and any of those keys, Ctrl+A, and Ctrl+C
// to copy the selection. A selection of more than kMaxCopyChars is not
// copied: the prompter says so (a copy that size would hold the window).

#include <QAbstractScrollArea>
#include <QFile>
#include <QString>

#include <compare>
#include <memory>
#include <vector>

class LargeTextView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit LargeTextView(const QString &text, QWidget *parent = nullptr);
    // The text of the file at path, read in the steps of findMoreLines (then
    // counted in bytes). A file that cannot be opened shows as empty.
    static LargeTextView *ofFile(const QString &path, QWidget *parent = nullptr);
    ~LargeTextView() override;

    // How the text is held: a text given, or a file's bytes in its code.
    enum class Encoding { Text, Gbk, Utf8, Utf16Le, Utf16Be };
    Encoding encoding() const { return m_encoding; }

    // Looks for the line ends in the next chars characters of the text (the
    // next chars bytes of a file, read now); true while some of it is still
    // to be looked through.
    bool findMoreLines(qsizetype chars);
    // How much of the text was looked through, of its length.
    qsizetype scanned() const { return m_scanned; }
    qsizetype length() const { return m_fromFile ? m_fileSize : m_text.size(); }
    // The lines found so far (the whole count once every step was taken).
    qsizetype lineCount() const;
    // One line without its line end ("\n" or "\r\n"); a null string past the end.
    QString line(qsizetype index) const;
    // The first line in view.
    qsizetype firstLineShown() const;
    // The text shown: a file's, decoded from its bytes, only once it was read whole.
    QString text() const;
    // The part of the text from `from` up to `to` (characters, or a file's bytes).
    QString textPart(qsizetype from, qsizetype to) const;
    bool fromFile() const { return m_fromFile; }
    // Where the first line end at or after from lies (as textPart counts), -1 when none.
    qsizetype indexOfLineEnd(qsizetype from) const;
    // How long a line end is as textPart counts (2 in a UTF-16 file), and
    // where the text starts (after a file's byte-order mark).
    qsizetype lineEndSize() const { return m_unit; }
    qsizetype textStart() const { return m_textStart; }

    // A place in the text: a line and a column (characters of the line).
    struct Position {
        qsizetype line = 0;
        qsizetype column = 0;
        auto operator<=>(const Position &) const = default;
    };
    Position caret() const { return m_caret; }
    Position anchor() const { return m_anchor; }
    bool hasSelection() const { return m_caret != m_anchor; }
    // Puts the caret at p (kept within the text), the selection's other end
    // staying where it was when extend, else moving with it; scrolls it into view.
    void setCaret(Position p, bool extend);
    void selectAll();
    // The selected text, lines ended by "\n" ("" when nothing is selected).
    QString selectedText() const;
    // About how much is selected, as textPart counts.
    qsizetype selectionSize() const;
    // The selection to the clipboard; false, and a message, when it is longer
    // than kMaxCopyChars; false when nothing is selected.
    bool copySelection();
    static constexpr qsizetype kMaxCopyChars = qsizetype(4) << 20;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    // Memory of its own for a file's bytes, sized for the whole file at once.
    class Bytes;

    // Every kStride-th line's start is kept; a line between them is found by
    // looking for the line ends after the kept start before it.
    static constexpr qsizetype kStride = 64;
    void updateScrollBars();
    qsizetype size() const;
    const char *data() const;
    bool endsWithLineEnd() const;
    // A carriage return right before pos.
    bool crBefore(qsizetype pos) const;
    // Every line was found.
    bool complete() const;
    // Where line index starts, and where its text ends (before "\r\n").
    qsizetype lineStart(qsizetype index) const;
    qsizetype lineTextEnd(qsizetype start) const;
    // The place under a point of the viewport.
    Position positionAt(const QPoint &point) const;
    int lineHeight() const;
    // Where the text of the lines starts on the viewport, across.
    int textLeft() const;
    void scrollToCaret();

    QString m_text;
    Encoding m_encoding = Encoding::Text;
    // A file's bytes read so far, and the file while some are still to come.
    bool m_fromFile = false;
    std::unique_ptr<Bytes> m_bytes;
    std::unique_ptr<QFile> m_file;
    qsizetype m_fileSize = 0;
    qsizetype m_unit = 1;
    qsizetype m_textStart = 0;
    std::vector<qsizetype> m_starts;
    qsizetype m_lines = 0;
    qsizetype m_scanned = 0;
    qsizetype m_longest = 0;
    // Where the line being looked through starts.
    qsizetype m_openLine = 0;
    Position m_caret;
    Position m_anchor;
    // The column up and down keep to, as an editor does.
    qsizetype m_goalColumn = 0;
};
