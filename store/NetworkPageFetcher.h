#pragma once
// The page fetcher over HTTP (QtNetwork): follows redirects that stay as safe,
// keeps the body of error answers, waits in a local event loop, and tells why
// a page did not come (FetchFailure).

#include "store/PageFetcher.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>

class QNetworkReply;

class NetworkPageFetcher : public QObject, public PageFetcher {
    Q_OBJECT
public:
    explicit NetworkPageFetcher(QObject *parent = nullptr);
    FetchedPage fetch(const QUrl &url, const std::function<bool()> &giveUp) override;
    bool isBusy() const override { return !m_reply.isNull(); }
    void stop() override;

private:
    QNetworkAccessManager m_nam;
    QPointer<QNetworkReply> m_reply;
};
