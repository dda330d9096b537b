#pragma once
// A read-only view of a long text: it paints only the lines in view, straight
// from the text, so a text of millions of lines is shown without a document
// laid out for it. The lines are found in steps (findMoreLines), each step a
// slice of the text, so whoever shows the view can let the window breathe
// and show how far it got; the lines found so far can be scrolled meanwhile.
// A text file (GBK) is read in the same steps, a slice of its bytes at a
// time, and held as its bytes: a line is decoded only when it is painted.

#include <QAbstractScrollArea>
#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

#include <vector>

class LargeTextView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit LargeTextView(const QString &text, QWidget *parent = nullptr);
    // The text of the file at path, read in the steps of findMoreLines (then
    // counted in bytes). A file that cannot be opened shows as empty.
    static LargeTextView *ofFile(const QString &path, QWidget *parent = nullptr);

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

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Every kStride-th line's start is kept; a line between them is found by
    // looking for the line ends after the kept start before it.
    static constexpr qsizetype kStride = 64;
    void updateScrollBars();
    qsizetype size() const { return m_fromFile ? m_bytes.size() : m_text.size(); }
    bool endsWithLineEnd() const;
    // Every line was found.
    bool complete() const;

    QString m_text;
    // A file's bytes read so far, and the file while some are still to come.
    bool m_fromFile = false;
    QByteArray m_bytes;
    std::unique_ptr<QFile> m_file;
    qsizetype m_fileSize = 0;
    std::vector<qsizetype> m_starts;
    qsizetype m_lines = 0;
    qsizetype m_scanned = 0;
    qsizetype m_longest = 0;
    // Where the line being looked through starts.
    qsizetype m_openLine = 0;
};
