#include "store/NetworkPageFetcher.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

NetworkPageFetcher::NetworkPageFetcher(QObject *parent) : QObject(parent) {}

void NetworkPageFetcher::stop()
{
    if (m_reply)
        m_reply->abort();
}

FetchedPage NetworkPageFetcher::fetch(const QUrl &url, const std::function<bool()> &giveUp)
{
    stop();
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Mozilla/5.0 (compatible; pravik)"));
    QNetworkReply *reply = m_nam.get(request);
    m_reply = reply;

    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (giveUp && giveUp())
            loop.quit();
    });
    poll.start();
    if (!reply->isFinished())
        loop.exec();
    poll.stop();

    FetchedPage page;
    if (reply->isFinished()) {
        page.complete = true;
        page.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        page.body = reply->readAll();
        page.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        if (reply->error() != QNetworkReply::NoError && page.status == 0)
            page.errorText = reply->errorString();
        else if (page.status < 200 || page.status >= 300)
            page.errorText = QStringLiteral("HTTP %1").arg(page.status);
    } else {
        page.errorText = QStringLiteral("timeout");
        QObject::disconnect(reply, nullptr, &loop, nullptr);
        reply->abort();
    }
    m_reply = nullptr;
    reply->deleteLater();
    return page;
}
