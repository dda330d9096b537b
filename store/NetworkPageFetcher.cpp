#include "store/NetworkPageFetcher.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringList>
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

// What went wrong, in the user's words: Qt's own texts are English.
QString reasonOf(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("服务器中途关闭了连接");
    case QNetworkReply::TimeoutError:
        return QStringLiteral("连接超时");
    case QNetworkReply::OperationCanceledError:
        return QStringLiteral("连接被中止");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("找不到服务器");
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("服务器拒绝连接");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("无法建立安全连接");
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
        return QStringLiteral("网络暂时不通");
    case QNetworkReply::TooManyRedirectsError:
        return QStringLiteral("网页转向次数过多");
    case QNetworkReply::InsecureRedirectError:
        return QStringLiteral("网页转向了不安全的地址");
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return QStringLiteral("代理服务器无法使用");
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
        return QStringLiteral("不是 http 或 https 网址");
    case QNetworkReply::ProtocolFailure:
        return QStringLiteral("服务器的回答不合规范");
    default:
        return QStringLiteral("错误代码 %1").arg(int(error));
    }
}

// A body sent compressed is counted by the server before it is unpacked.
bool sentAsIs(const QNetworkReply &reply)
{
    const QByteArray encoding = reply.rawHeader("Content-Encoding").trimmed().toLower();
    return encoding.isEmpty() || encoding == "identity";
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
    if (!isWebAddress(url)) {
        // Nothing is opened: a file or a pipe under such an address could
        // block or give away what it holds.
        FetchedPage page;
        page.failure = FetchFailure::NotWebAddress;
        page.errorText = QStringLiteral("不是 http 或 https 网址");
        return page;
    }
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
        page.errorText = QStringLiteral("网页超过 %1 MB").arg(kMaxPageBytes / (1024 * 1024));
    } else if (reply->isFinished()) {
        page.complete = true;
        page.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        page.body = std::move(body);
        page.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        const QNetworkReply::NetworkError error = reply->error();
        const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
        const qint64 expected = declared.isValid() && sentAsIs(*reply) ? declared.toLongLong() : -1;
        const bool cutShort = expected > page.body.size();
        if (error == QNetworkReply::TooManyRedirectsError) {
            // The last answer was a redirect again: its status says nothing more.
            page.failure = FetchFailure::RedirectLoop;
            page.errorText = reasonOf(error);
        } else if (page.status != 0 && (page.status < 200 || page.status >= 300)) {
            page.failure = FetchFailure::HttpStatus;
            page.errorText = QStringLiteral("HTTP %1").arg(page.status);
        } else if (page.status != 0 && (error != QNetworkReply::NoError || cutShort)) {
            // The answer began and broke off: what came of it is no page.
            page.failure = FetchFailure::CutOff;
            QStringList how;
            if (error != QNetworkReply::NoError)
                how << reasonOf(error);
            if (cutShort)
                how << QStringLiteral("只收到 %1 字节中的 %2 字节").arg(expected).arg(page.body.size());
            page.errorText = how.join(QStringLiteral("，"));
        } else if (error != QNetworkReply::NoError) {
            page.failure = failureOf(error, certificateRefused);
            page.errorText = reasonOf(error);
        } else if (page.status == 0) {
            page.failure = FetchFailure::Network;
            page.errorText = QStringLiteral("没有收到 HTTP 回答");
        }
        if (page.failure == FetchFailure::CutOff) {
            page.complete = false;
            page.body.clear();
        }
    } else {
        page.failure = FetchFailure::GivenUp;
        page.errorText = QStringLiteral("等待网页时放弃了");
    }
    if (!reply->isFinished()) {
        QObject::disconnect(reply, nullptr, &loop, nullptr);
        reply->abort();
    }
    m_reply = nullptr;
    reply->deleteLater();
    return page;
}
