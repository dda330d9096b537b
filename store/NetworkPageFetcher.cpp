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
    // The body is taken as it comes, so that no more than the limit is ever
    // held; the reply's own buffer stays small.
    reply->setReadBufferSize(256 * 1024);

    QEventLoop loop;
    QByteArray body;
    bool tooLarge = false;
    const auto refuse = [&] {
        tooLarge = true;
        loop.quit();
    };
    const auto take = [&] {
        if (tooLarge)
            return;
        body += reply->read(kMaxPageBytes + 1 - body.size());
        if (body.size() > kMaxPageBytes)
            refuse();
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > kMaxPageBytes)
            refuse();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, take);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (giveUp && giveUp())
            loop.quit();
    });
    poll.start();
    if (!reply->isFinished() && !tooLarge)
        loop.exec();
    poll.stop();
    if (reply->isFinished())
        take();

    FetchedPage page;
    if (tooLarge) {
        page.tooLarge = true;
        page.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        page.errorText = QStringLiteral("page larger than %1 bytes").arg(kMaxPageBytes);
    } else if (reply->isFinished()) {
        page.complete = true;
        page.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        page.body = std::move(body);
        page.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        if (reply->error() != QNetworkReply::NoError && page.status == 0)
            page.errorText = reply->errorString();
        else if (page.status < 200 || page.status >= 300)
            page.errorText = QStringLiteral("HTTP %1").arg(page.status);
    } else {
        page.errorText = QStringLiteral("timeout");
    }
    if (!reply->isFinished()) {
        QObject::disconnect(reply, nullptr, &loop, nullptr);
        reply->abort();
    }
    m_reply = nullptr;
    reply->deleteLater();
    return page;
}
