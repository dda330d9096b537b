// The draw text import on arbitrary bytes: the streamed line reader (every
// encoding, both passes, over-long lines) and the line rule. Whatever it
// reads must be a real draw, and every draw it reads must read back the same
// from its export line.
#include "FuzzTextLines.h"
#include "store/DrawTextFormat.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    for (const QString &line : FuzzTextLines::linesOf(data, size)) {
        const auto d = DrawTextFormat::parseImportLine(line);
        if (!d)
            continue;
        if (d->issue < 1)
            std::abort();
        for (size_t k = 0; k < 5; ++k)
            if (d->numbers[k] < 1 || d->numbers[k] > 11 || (k > 0 && d->numbers[k - 1] >= d->numbers[k]))
                std::abort();
        const auto again = DrawTextFormat::parseImportLine(DrawTextFormat::exportLine(d->issue, d->numbers));
        if (!again || again->issue != d->issue || again->numbers != d->numbers)
            std::abort();
    }
    return 0;
}
