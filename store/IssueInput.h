#pragma once
// An issue the user typed into a question or a box. Every issue the store
// accepts (1 to 2147483646, whatever its length) reads as itself; any other
// text is refused with a message that says what an issue may be, never cut to
// fit. QtCore only, so the fuzz build can take it.

#include <QString>

struct IssueReading {
    enum class Kind { Empty, Issue, Refused };
    Kind kind = Kind::Empty;
    qint32 issue = 0;  // with Kind::Issue
    QString message;   // with Kind::Refused: why, for a message box

    bool isIssue() const { return kind == Kind::Issue; }
    bool isEmpty() const { return kind == Kind::Empty; }
};

namespace IssueInput {

// Blanks around the text do not count; a text of blanks only (or a cancelled
// question) is Empty. Otherwise the text must be decimal digits naming an
// issue of 1 to 2147483646.
IssueReading read(const QString &text);

// What an issue may be, for the hints of the questions.
QString acceptedText();

}  // namespace IssueInput
