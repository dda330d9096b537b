#include "conditions/ElseTips.h"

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
    tips[6] = text.right(std::max<qsizetype>(0, text.size() - at[5] - 3));
    return tips;
}

QString designText()
{
    // Every text explains a grouping ("把01～11按...分组") and the form names
    // built from it; the chart footers tell these texts from the value tips by
    // those characters.
    const QString tips[6] = {
        QStringLiteral("尾数设置说明：\r\n"
                       "把01～11按尾数（个位上的数字）分为10组：01和11的尾数都是1，同为一组，02～10各自为一组。\r\n"
                       "把开出的5个号码按组统计个数，从多到少排列，就是尾数形式：\r\n"
                       "5个号码分别来自5个不同的组，记为“1，1，1，1，1”；\r\n"
                       "有2个号码来自同一组（即01和11同时开出），记为“2，1，1，1”；\r\n"
                       "依此类推，“2，2，1”“3，1，1”“3，2”“4，1”，直到5个号码全部来自同一组，记为“5”。\r\n"
                       "由于只有01和11同在一组，实际开奖只会出现前两种形式。"),
        QStringLiteral("间距九说明：\r\n"
                       "把01～11按号码间距9分组，共9组：01和10为一组，02和11为一组，03～09各自为一组。\r\n"
                       "5个号码来自5个不同的组，记为“1，1，1，1，1”；\r\n"
                       "有一组开出2个号码，记为“2，1，1，1”；有两组各开出2个号码，记为“2，2，1”。"),
        QStringLiteral("间距七说明：\r\n"
                       "把01～11按号码间距7分组，共7组：01和08、02和09、03和10、04和11各为一组，05、06、07各自为一组。\r\n"
                       "5个号码来自5个不同的组，记为“1，1，1，1，1”；\r\n"
                       "有一组开出2个号码，记为“2，1，1，1”；有两组各开出2个号码，记为“2，2，1”。"),
        QStringLiteral("间距十一说明：\r\n"
                       "把01～11按号码间距11分组，共11组，每个号码各自为一组。\r\n"
                       "开出的5个号码总是来自5个不同的组，只有“1，1，1，1，1”一种情况。"),
        QStringLiteral("间距十二说明：\r\n"
                       "把01～11按号码间距12分组，共11组，每个号码各自为一组。\r\n"
                       "开出的5个号码总是来自5个不同的组，只有“1，1，1，1，1”一种情况。"),
        QStringLiteral("头数设置说明：\r\n"
                       "把01～11按头数（十位上的数字）分为2组：01～09的头数是0，10和11的头数是1。\r\n"
                       "把开出的5个号码按组统计个数，从多到少排列，就是头数形式：\r\n"
                       "“3，2”表示一组开出3个号码、另一组开出2个号码；\r\n"
                       "“4，1”表示一组开出4个号码、另一组开出1个号码；\r\n"
                       "“5”表示5个号码全部来自同一组（都在01～09之中）。"),
    };
    // The line break before a marker stays with the text before it; the one
    // character dropped after "#5" is the line feed that follows it.
    const QString crlf = QStringLiteral("\r\n");
    QString text = tips[0];
    for (int k = 1; k <= 5; ++k)
        text += crlf + QStringLiteral("#") + QString::number(k) + (k == 5 ? QStringLiteral("\n") : crlf) + tips[k];
    return text;
}

}  // namespace ElseTips
