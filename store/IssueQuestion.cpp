/*
 * Puts the question through the seam's prompter with the offered issue filled in, reads the answer
 * as IssueInput does, and shows any refusal before returning nothing.
 */
#include "store/IssueQuestion.h"

#include "store/IssueInput.h"
#include "store/Seams.h"

namespace IssueQuestion {

std::optional<qint32> ask(const QString &prompt, const QString &title, qint32 offered)
{
    Prompter &ask = Seams::prompter();
    const IssueReading r = IssueInput::read(ask.input(prompt, title, QString::number(offered)));
    if (r.kind == IssueReading::Kind::Refused)
        ask.message(r.message, PromptIcon::Exclamation);
    // Refused and empty answers both end here, but only a refusal was shown.
    if (!r.isIssue())
        return std::nullopt;
    return r.issue;
}

}  // namespace IssueQuestion
