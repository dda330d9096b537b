#pragma once
// The page fetcher over HTTP/1.1: one connection a request (through the
// proxy the system names for the address), redirects followed as long as
// they stay as safe, the body of error answers kept, the wait in a local
// event loop, and why a page did not come told (FetchFailure). The answer is
// read as it comes within its bounds (HttpAnswer): a head past its bound, or
// a body past kMaxPageBytes, ends the reading there.

#include "store/PageFetcher.h"

#include <QObject>

class HttpAnswer;
class QUrl;

class NetworkPageFetcher : public QObject, public PageFetcher {
    Q_OBJECT
public:
    explicit NetworkPageFetcher(QObject *parent = nullptr, qint64 maxHeadBytes = kMaxHeadBytes);
    FetchedPage fetch(const QUrl &url, const std::function<bool()> &giveUp,
                      const FetchProgress &progress = {}) override;
    bool isBusy() const override { return m_abandon != nullptr; }
    void stop() override;

    // Redirects followed for one page; one more is a loop.
    static constexpr int kMaxRedirects = 20;

private:
    struct Exchange;
    // One request on a connection of its own, read until its answer is
    // complete or faulty, the connection fails or the wait is given up.
    Exchange exchange(const QUrl &url, HttpAnswer &answer, const std::function<bool()> &giveUp,
                      const std::function<void()> &heard);

    qint64 m_maxHead;
    // The running fetch's flag that stop() sets; nullptr when none runs.
    bool *m_abandon = nullptr;
};
