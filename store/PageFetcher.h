#pragma once
// Loads a web page for the download. The wait lets events through, so the
// window stays live, and ends when the page is complete or the caller gives up.

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>

// A results page is a few hundred kB: a page above this is no results page,
// and reading it would hold its whole size in memory.
constexpr qint64 kMaxPageBytes = 16 * 1024 * 1024;

// Why a page did not come.
enum class FetchFailure {
    None,
    GivenUp,            // the caller gave up waiting (its time-out or a stop)
    HttpStatus,         // the server answered with a status outside 200..299 (status)
    HostNotFound,       // the host name does not resolve
    ConnectionRefused,  // nothing listens at the address
    Certificate,        // the server's certificate was refused
    RedirectLoop,       // redirects without end
    TooLarge,           // refused at kMaxPageBytes
    Network,            // any other network fault (errorText)
};

struct FetchedPage {
    bool complete = false;  // an answer arrived in full
    int status = 0;         // HTTP status, 0 without an answer
    QByteArray body;
    QByteArray contentType;
    QString errorText;      // why there is no usable page
    FetchFailure failure = FetchFailure::None;
    bool tooLarge = false;  // refused at kMaxPageBytes; reading stopped there
    bool ok() const { return complete && errorText.isEmpty() && status >= 200 && status < 300; }
};

class PageFetcher {
public:
    virtual ~PageFetcher() = default;
    // Loads url and waits until it is complete or giveUp() answers true; a
    // page given up on is not complete. A page larger than kMaxPageBytes is
    // refused as soon as it is known to be (tooLarge), and not read further.
    virtual FetchedPage fetch(const QUrl &url, const std::function<bool()> &giveUp) = 0;
    virtual bool isBusy() const = 0;
    // Abandons the load in progress.
    virtual void stop() = 0;
};
