#include "store/ResultsSites.h"

#include <utility>

namespace {

struct ProvincePage {
    const char16_t *word;
    const char *host;
};

// In the order the words are tested. 湖北 shares the page of 河北.
constexpr ProvincePage kPages[] = {
    {u"广东", "gd11x5.kaijiang.example.net"}, {u"浙江", "zj11x5.kaijiang.example.net"},
    {u"山东", "sd11x5.kaijiang.example.net"}, {u"山西", "sx11x5.kaijiang.example.net"},
    {u"辽宁", "ln11x5.kaijiang.example.net"}, {u"陕西", "shx11x5.kaijiang.example.net"},
    {u"内蒙", "nmg11x5.kaijiang.example.net"}, {u"贵州", "gz11x5.kaijiang.example.net"},
    {u"天津", "tj11x5.kaijiang.example.net"}, {u"河北", "heb11x5.kaijiang.example.net"},
    {u"福建", "fj11x5.kaijiang.example.net"}, {u"北京", "bj11x5.kaijiang.example.net"},
    {u"江西", "jx11x5.kaijiang.example.net"}, {u"安徽", "ah11x5.kaijiang.example.net"},
    {u"新疆", "xj11x5.kaijiang.example.net"}, {u"黑龙", "hlj11x5.kaijiang.example.net"},
    {u"湖北", "heb11x5.kaijiang.example.net"}, {u"云南", "yn11x5.kaijiang.example.net"},
    {u"广西", "gx11x5.kaijiang.example.net"}, {u"吉林", "jl11x5.kaijiang.example.net"},
    {u"宁夏", "nx11x5.kaijiang.example.net"}, {u"江苏", "js11x5.kaijiang.example.net"},
    {u"上海", "sh11x5.kaijiang.example.net"}, {u"甘肃", "gs11x5.kaijiang.example.net"},
};

}  // namespace

QString ResultsSites::pageForName(const QString &lotteryName)
{
    QString address;
    for (const ProvincePage &p : kPages)
        if (lotteryName.contains(QString::fromUtf16(p.word)))
            address = QStringLiteral("http://") + QLatin1String(p.host) + QLatin1Char('/') + provinceQuery();
    return address;
}

QString ResultsSites::chartPageURL() { return QStringLiteral("http://chart.kaijiang.example.net/chart.asp?siteid=2"); }

QString ResultsSites::dayPageURL(const QString &pageName)
{
    return QStringLiteral("http://lssj.kaijiang.example.net/syxw/syxwlssj/") + pageName + QStringLiteral(".html");
}
