#include "shell/SiteLinks.h"

#include "store/NetworkPageFetcher.h"
#include "store/PageFetcher.h"
#include "store/Seams.h"
#include "store/UrlPageText.h"
#include "widgets/WidgetPrompter.h"


namespace {

PageFetcher &network()
{
    static NetworkPageFetcher fetcher;
    return fetcher;
}

PageFetcher *g_fetcher = nullptr;  // nullptr: the network
int g_waitTickMs = 0;

}  // namespace

namespace SiteLinks {

QString getWebHTML(const QString &url)
{
    UrlPageText reader(g_fetcher ? *g_fetcher : network());
    if (g_waitTickMs > 0)
        reader.setTickInterval(g_waitTickMs);
    return reader.openURL_getText(url, false);
}

QString notSetText(const ResultsSites &sites, const QString &key)
{
    // A file that is not read may well hold the address: only why it is
    // not read is said, and what to do, not a word that none is set.
    if (const QString unread = sites.unreadText(); !unread.isEmpty())
        return unread;
    const bool drawPages = key == ResultsSites::drawPagesKey();
    return (drawPages ? QStringLiteral("没有设置开奖详情网页的地址。") : QStringLiteral("没有设置网站的地址。")) +
           QStringLiteral("\r\n\r\n") +
           sites.howToSet(key, drawPages ? QStringLiteral("网页地址的开头(其后接期号和.html)") : QStringLiteral("网站地址"));
}

void openSite(const ResultsSites &sites)
{
    const QString address = sites.siteAddress();
    if (address.isEmpty()) {
        Seams::prompter().message(notSetText(sites, ResultsSites::siteKey()), PromptIcon::Information);
        return;
    }
    openAddress(address);
}

QString cannotOpenText(const QString &url)
{
    return WidgetPrompter::cannotOpenText(url);
}

QString notWebAddressText(const QString &url)
{
    return QStringLiteral("无法打开网页：只能打开 http:// 或 https:// 开头的网页地址。\r\n\r\n") +
           ResultsSites::shownAddress(url);
}

QString tooLongText(const QString &url)
{
    if (url.size() <= ResultsSites::kMaxAddressChars)
        return QString();
    return QStringLiteral("无法打开网页：网址太长（超过 %1 个字符）。\r\n\r\n")
               .arg(ResultsSites::kMaxAddressChars) +
           ResultsSites::shownAddress(url);
}

bool openAddress(const QString &url)
{
    // No web page has so long an address, and the opener takes none past
    // 128 KB: it is refused before it is looked at any further.
    if (const QString tooLong = tooLongText(url); !tooLong.isEmpty()) {
        Seams::prompter().message(tooLong, PromptIcon::Exclamation);
        return false;
    }
    // An address from the settings file is handed to the desktop's opener
    // only when it is a web page: file:, smb: or a program's name would
    // open something on this machine.
    if (!isWebAddress(QUrl(url))) {
        Seams::prompter().message(notWebAddressText(url), PromptIcon::Exclamation);
        return false;
    }
    if (Seams::prompter().openUrl(url))
        return true;
    Seams::prompter().message(cannotOpenText(url), PromptIcon::Exclamation);
    return false;
}

QString drawPageAddress(const ResultsSites &sites, qint32 issue)
{
    return sites.drawPageBase() + QString::number(issue).right(5) + QStringLiteral(".html");
}

void setFetcher(PageFetcher *fetcher, int waitTickMs)
{
    g_fetcher = fetcher;
    g_waitTickMs = waitTickMs;
}

}  // namespace SiteLinks
