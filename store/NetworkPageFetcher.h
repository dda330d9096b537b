#pragma once
// The page fetcher over HTTP/1.1: one connection a request (through the
// proxy the system names for the address), redirects followed as long as
// they stay as safe (with the cookies the pages on the way set, for that
// fetch alone), the body of error answers kept, and why a page did not come
// told (FetchFailure). The answer is read as it comes within its bounds
// (HttpAnswer): a head past its bound, or a body past kMaxPageBytes, ends the
// reading there. The proxy's look-up, the connections and the reading and
// unpacking of the answers run on a thread of the fetch's own; the caller's
// thread waits with its events going through, reads the stop and the bounds
// of the wait, and hears of the page's progress.

#include "store/PageFetcher.h"

#include <QAbstractSocket>
#include <QObject>

#include <memory>
#include <vector>

class NetworkPageFetcher : public QObject, public PageFetcher {
public:
    explicit NetworkPageFetcher(QObject *parent = nullptr, qint64 maxHeadBytes = kMaxHeadBytes);
    // Waits for the fetches given up on that are still ending.
    ~NetworkPageFetcher() override;
    FetchedPage fetch(const QUrl &url, const std::function<bool()> &giveUp,
                      const FetchProgress &progress = {}) override;
    bool isBusy() const override { return m_abandon != nullptr; }
    void stop() override;

    // Redirects followed for one page; one more is a loop.
    static constexpr int kMaxRedirects = 20;
    // What a socket's error means, in the user's words (Qt's own texts are English).
    static QString socketErrorText(QAbstractSocket::SocketError error);

private:
    struct Job;
    // Joins the fetches given up on that have ended.
    void reapEnded();

    qint64 m_maxHead;
    // The running fetch's flag that stop() sets; nullptr when none runs.
    bool *m_abandon = nullptr;
    // Fetches given up on: their threads end by themselves, soon.
    std::vector<std::shared_ptr<Job>> m_ending;
};
