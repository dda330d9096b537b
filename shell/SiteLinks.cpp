#include "shell/SiteLinks.h"

#include "store/NetworkPageFetcher.h"
#include "store/Seams.h"
#include "store/TextHelpers.h"
#include "store/UrlPageText.h"

#include <QUrl>

using TextHelpers::descrambleText;

namespace {

PageFetcher &network()
{
    static NetworkPageFetcher fetcher;
    return fetcher;
}

PageFetcher *g_fetcher = nullptr;  // nullptr: the network
int g_waitTickMs = 0;
QString g_cache;

}  // namespace

namespace SiteLinks {

QString getWebHTML(const QString &url)
{
    UrlPageText reader(g_fetcher ? *g_fetcher : network());
    if (g_waitTickMs > 0)
        reader.setTickInterval(g_waitTickMs);
    return reader.openURL_getText(url, false);
}

QString getSiteBaseURL()
{
    if (!g_cache.isEmpty())
        return g_cache;
    const QString prefix = descrambleText(kTestPrefix, 0, kTestPrefixKey);
    const QString marker = descrambleText(kMarker, 0, kMarkerKey);
    for (const QString &candidate : kSiteCandidates) {
        const QString html = getWebHTML(prefix + descrambleText(candidate, 0, kSiteKey));
        if (!marker.isEmpty() && html.contains(marker, Qt::CaseSensitive)) {
            g_cache = candidate;
            return g_cache;
        }
    }
    return QString();
}

QString siteAddress() { return descrambleText(getSiteBaseURL(), 0, kSiteKey); }

void openSite() { Seams::prompter().openUrl(siteAddress()); }

QString drawPageAddress(const QString &lastFive)
{
    // What was typed goes into the address as text, never as address syntax.
    return descrambleText(kDrawPageBase, 0, kDrawPageKey) +
           QString::fromLatin1(QUrl::toPercentEncoding(lastFive)) + QStringLiteral(".html");
}

void setFetcher(PageFetcher *fetcher, int waitTickMs)
{
    g_fetcher = fetcher;
    g_waitTickMs = waitTickMs;
}
void resetCache() { g_cache.clear(); }

}  // namespace SiteLinks
