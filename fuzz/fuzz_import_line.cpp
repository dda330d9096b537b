// The draw text import on arbitrary bytes: GBK decoding, the line breaks and
// the line rule. Whatever it reads must be a real draw, and every draw it
// reads must read back the same from its export line.
#include "store/DrawTextFormat.h"
#include "store/Gbk.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QString &line : DrawTextFormat::splitLines(Gbk::decodeTextFile(bytes))) {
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
