#pragma once
// The operation log of the bets page: the exact text the box shows. The
// expansion, the filter run and the bet list write their entries here; the
// page's box only mirrors the text, so what a run wrote can be read back
// character for character without a window. Entries are separated by an empty
// line (two CR LF pairs); counts and issues in entries are in full-width digits.

#include <QObject>
#include <QString>

class OperationLog : public QObject {
    Q_OBJECT
public:
    static inline const QString kCrLf = QStringLiteral("\r\n");
    // What separates two entries.
    static inline const QString kGap = QStringLiteral("\r\n\r\n");

    using QObject::QObject;

    const QString &text() const { return m_text; }
    // Replaces the whole text.
    void setText(const QString &text);
    // The text becomes text & CR LF & CR LF & entry.
    void append(const QString &entry);
    // keepOld: the entry goes in front (text & CR LF CR LF & previous log);
    // otherwise the log becomes text & CR LF CR LF alone.
    void addChaoZuoTip(const QString &text, bool keepOld);
    // Asks the box to put its caret at the end, so the latest entries show.
    void moveCaretToEnd();
    // Asks the box to show the text now, not at the pace it follows a busy
    // run (a stop's report).
    void showNow();

signals:
    void changed(const QString &text);
    void caretToEndRequested();
    void showNowRequested();

private:
    QString m_text;
};
