#include "shell/SiteLinks.h"

#include "store/Seams.h"
#include "store/TextHelpers.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

using TextHelpers::descrambleText;

namespace {

// Loads a page while the window keeps handling its events; gives up after a while.
class NetworkPageFetcher : public PageFetcher {
public:
    QString fetch(const QString &url) override
    {
        const QUrl u(url);
        if (!u.isValid() || u.scheme().isEmpty())
            return QString();
        QNetworkAccessManager nam;
        QNetworkRequest request(u);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setTransferTimeout(kTimeoutMs);
        QNetworkReply *reply = nam.get(request);
        QEventLoop loop;
        QTimer::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        QString html;
        if (reply->error() == QNetworkReply::NoError)
            html = QString::fromUtf8(reply->readAll());
        reply->deleteLater();
        return html;
    }

private:
    static constexpr int kTimeoutMs = 10000;
};

NetworkPageFetcher g_network;
PageFetcher *g_fetcher = &g_network;
QString g_cache;

}  // namespace

namespace SiteLinks {

QString getWebHTML(const QString &url) { return g_fetcher->fetch(url); }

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

void setFetcher(PageFetcher *fetcher) { g_fetcher = fetcher ? fetcher : &g_network; }
void resetCache() { g_cache.clear(); }

}  // namespace SiteLinks
