#include "store/NetworkPageFetcher.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#if QT_CONFIG(ssl)
#include <QSslError>
#endif
#include <QTimer>

namespace {

FetchFailure failureOf(QNetworkReply::NetworkError error, bool certificateRefused)
{
    switch (error) {
    case QNetworkReply::HostNotFoundError:
        return FetchFailure::HostNotFound;
    case QNetworkReply::ConnectionRefusedError:
        return FetchFailure::ConnectionRefused;
    case QNetworkReply::SslHandshakeFailedError:
        return certificateRefused ? FetchFailure::Certificate : FetchFailure::Network;
    case QNetworkReply::TooManyRedirectsError:
        return FetchFailure::RedirectLoop;
    default:
        return FetchFailure::Network;
    }
}

}  // namespace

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
    // The handshake fails after these; they tell a refused certificate from
    // other faults of the secure connection.
    bool certificateRefused = false;
#if QT_CONFIG(ssl)
    QObject::connect(reply, &QNetworkReply::sslErrors, &loop, [&](const QList<QSslError> &errors) {
        if (!errors.isEmpty())
            certificateRefused = true;
    });
#endif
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
        page.failure = FetchFailure::TooLarge;
        page.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        page.errorText = QStringLiteral("page larger than %1 bytes").arg(kMaxPageBytes);
    } else if (reply->isFinished()) {
        page.complete = true;
        page.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        page.body = std::move(body);
        page.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        const QNetworkReply::NetworkError error = reply->error();
        if (error == QNetworkReply::TooManyRedirectsError) {
            // The last answer was a redirect again: its status says nothing more.
            page.failure = FetchFailure::RedirectLoop;
            page.errorText = reply->errorString();
        } else if (page.status != 0 && (page.status < 200 || page.status >= 300)) {
            page.failure = FetchFailure::HttpStatus;
            page.errorText = QStringLiteral("HTTP %1").arg(page.status);
        } else if (error != QNetworkReply::NoError && page.status == 0) {
            page.failure = failureOf(error, certificateRefused);
            page.errorText = reply->errorString();
        } else if (page.status == 0) {
            // An address of another kind than http or https.
            page.failure = FetchFailure::Network;
            page.errorText = QStringLiteral("没有收到 HTTP 回答");
        }
    } else {
        page.failure = FetchFailure::GivenUp;
        page.errorText = QStringLiteral("given up");
    }
    if (!reply->isFinished()) {
        QObject::disconnect(reply, nullptr, &loop, nullptr);
        reply->abort();
    }
    m_reply = nullptr;
    reply->deleteLater();
    return page;
}
