// The bet import on arbitrary bytes: the streamed line reader (every
// encoding, both passes, over-long lines) and the three layouts. Whatever it reads must be five distinct
// numbers 1..11 in ascending order (and an issue the store accepts for the
// issue-first layout), and must read back the same from the line this
// program's export writes for it.
#include "FuzzTextLines.h"
#include "bets/BetText.h"
#include "store/DrawLineRule.h"

#include <cstdint>
#include <cstdlib>

namespace {

const QString kSeparators[] = {QStringLiteral(","), QStringLiteral(" "), QStringLiteral("-"), QStringLiteral("+"),
                               QStringLiteral("，"), QStringLiteral("　"), QStringLiteral("#"), QStringLiteral(", ")};

void check(const BetLine &bet, BetLayout layout, const QString &separator, qint64 seq)
{
    int last = 0;
    for (int n : bet.numbers) {
        if (n <= last || n > 11)
            std::abort();
        last = n;
    }
    if (layout == BetLayout::IssueFirst ? !DrawLineRule::issueInRange(bet.issue) : bet.issue != 0)
        std::abort();

    BetExportOptions o;
    o.separator = separator;
    o.fields = {layout == BetLayout::RunningNumberFirst, layout == BetLayout::IssueFirst, true, false};
    QString line;
    BetText::appendExportRow(line, o, 1, {seq, bet.issue, bet.numbers});
    if (!line.endsWith(QStringLiteral("\r\n")))
        std::abort();
    line.chop(2);
    const auto again = BetText::parseImportLine(line, layout);
    if (!again || again->numbers != bet.numbers || again->issue != bet.issue)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString &separator = kSeparators[size > 1 ? data[1] % std::size(kSeparators) : 0];
    const qint64 seq = size > 2 ? qint64(data[2]) * 97 + 1 : 1;
    for (const QString &line : FuzzTextLines::linesOf(data, size))
        for (BetLayout layout : {BetLayout::NumbersOnly, BetLayout::IssueFirst, BetLayout::RunningNumberFirst})
            if (const auto bet = BetText::parseImportLine(line, layout))
                check(*bet, layout, separator, seq);
    return 0;
}
