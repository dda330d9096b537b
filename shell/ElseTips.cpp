/*
 * Cuts a tip text into six pieces at the markers "#1" to "#5". It throws AppError when a marker is
 * missing or overlaps the one before it.
 */
#include "shell/ElseTips.h"

#include "store/Errors.h"

namespace ElseTips {

std::array<QString, 7> split(const QString &text)
{
    std::array<qsizetype, 6> at{};  // 0-based positions of "#1".."#5" at 1..5
    for (int k = 1; k <= 5; ++k) {
        at[size_t(k)] = text.indexOf(QLatin1Char('#') + QString::number(k));
        if (at[size_t(k)] < 0 || (k > 1 && at[size_t(k)] < at[size_t(k - 1)] + 2))
            throw AppError(QStringLiteral("条件说明文字缺少分隔标记#") + QString::number(k));
    }
    std::array<QString, 7> tips;
    tips[1] = text.left(at[1]);
    for (int k = 2; k <= 5; ++k)
        tips[size_t(k)] = text.mid(at[size_t(k - 1)] + 2, at[size_t(k)] - at[size_t(k - 1)] - 2);
    // The 3 skips "#5" and one more character: with size 20 and "#5" at 10, the last 7 characters
    // remain.
    tips[6] = text.right(std::max<qsizetype>(0, text.size() - at[5] - 3));
    return tips;
}

}  // namespace ElseTips
