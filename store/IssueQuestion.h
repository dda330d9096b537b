#pragma once
// Asks the user for an issue and reads the answer as every typed issue is
// read (IssueInput): an answer that is no issue is refused with its message,
// never cut to fit; Cancel or an empty answer asks nothing more.

#include <QString>

#include <optional>

namespace IssueQuestion {

// The issue given, or nothing when the question was cancelled, left empty or
// refused (the refusal is said before this returns).
std::optional<qint32> ask(const QString &prompt, const QString &title, qint32 offered);

}  // namespace IssueQuestion
