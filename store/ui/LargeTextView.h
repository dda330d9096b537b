#pragma once
// A read-only view of a long text: it paints only the lines in view, straight
// from the text, so a text of millions of lines is shown without a document
// laid out for it. The lines are found in steps (findMoreLines), each step a
// slice of the text, so whoever shows the view can let the window breathe
// and show how far it got; the lines found so far can be scrolled meanwhile.

#include <QAbstractScrollArea>
#include <QString>

#include <vector>

class LargeTextView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit LargeTextView(const QString &text, QWidget *parent = nullptr);

    // Looks for the line ends in the next chars characters of the text; true
    // while some of it is still to be looked through.
    bool findMoreLines(qsizetype chars);
    // How much of the text was looked through, of its length.
    qsizetype scanned() const { return m_scanned; }
    qsizetype length() const { return m_text.size(); }
    // The lines found so far (the whole count once every step was taken).
    qsizetype lineCount() const;
    // One line without its line end ("\n" or "\r\n").
    QStringView line(qsizetype index) const;
    // The first line in view.
    qsizetype firstLineShown() const;
    const QString &text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Every kStride-th line's start is kept; a line between them is found by
    // looking for the line ends after the kept start before it.
    static constexpr qsizetype kStride = 64;
    void updateScrollBars();

    QString m_text;
    std::vector<qsizetype> m_starts;
    qsizetype m_lines = 0;
    qsizetype m_scanned = 0;
    qsizetype m_longest = 0;
    // Where the line being looked through starts.
    qsizetype m_openLine = 0;
};
