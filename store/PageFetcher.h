#pragma once
// Loads a web page for the download. The wait lets events through, so the
// window stays live, and ends when the page is complete, the caller gives
// up or the server has sent nothing for kMaxSilenceMs. The answer's head and
// body are read within bounds, whatever the server sends.

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>

// A results page is a few hundred kB: a page above this is no results page,
// and reading it would hold its whole size in memory.
constexpr qint64 kMaxPageBytes = 16 * 1024 * 1024;
// The head of an answer (its status line and fields) is a few hundred bytes;
// one above this is no answer of a results site.
constexpr qint64 kMaxHeadBytes = 256 * 1024;
// A server that sends nothing for this long (on the program's clock,
// Seams::ticks()) has stopped: the wait ends there, whatever is left of the
// caller's own bound.
constexpr int kMaxSilenceMs = 30000;

// Why a page did not come.
enum class FetchFailure {
    None,
    GivenUp,            // the caller gave up waiting (its time-out or a stop)
    Silent,             // the server sent nothing for kMaxSilenceMs
    HttpStatus,         // the server, or the web proxy that was asked in its stead, answered with a
                        // status outside 200..299 (status; errorText says which of the two)
    HostNotFound,       // the host name does not resolve
    ConnectionRefused,  // nothing listens at the address
    Certificate,        // the server's certificate was refused
    RedirectLoop,       // redirects without end
    RedirectRefused,    // a redirect to an address that is not followed (redirectTarget): not http
                        // or https, or from https to http (errorText says which)
    Proxy,              // the proxy the system names failed or wants a password (errorText names it)
    TooLarge,           // refused at kMaxPageBytes (unpacked, for a compressed page)
    HeadTooLarge,       // the answer's head passed its bound; reading stopped there
    Unreadable,         // a compressed page that does not unpack, or is packed in a way not asked for
    CutOff,             // the answer broke off before its end (errorText says how)
    NotWebAddress,      // not an http or https address: nothing was asked for
    Network,            // any other network fault (errorText)
};

struct FetchedPage {
    bool complete = false;  // an answer arrived in full
    int status = 0;         // HTTP status, 0 without an answer
    QByteArray body;
    QByteArray contentType;
    QString errorText;      // why there is no usable page, in Chinese
    FetchFailure failure = FetchFailure::None;
    bool tooLarge = false;  // refused at kMaxPageBytes; reading stopped there
    qint64 received = 0;    // bytes of answers that came, heads included
    int redirects = 0;      // redirects followed
    bool headCame = false;  // the head of the page's own answer (no redirect) came
    QString redirectTarget; // where a refused redirect pointed
    bool ok() const { return complete && errorText.isEmpty() && status >= 200 && status < 300; }
};

// Only these are asked for: http and https with a host. Any other scheme
// (file:, data:, ...) would open something on this machine, never a page.
inline bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 ||
            scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0);
}

// Told as a page comes: the bytes of its body so far (as sent, before any
// unpacking), and the length the server gave it (-1 when it gave none).
using FetchProgress = std::function<void(qint64 bodyBytes, qint64 bodyLength)>;

class PageFetcher {
public:
    virtual ~PageFetcher() = default;
    // Loads url and waits until it is complete or giveUp() answers true; a
    // page given up on is not complete. A page larger than kMaxPageBytes is
    // refused as soon as it is known to be (tooLarge), and not read further.
    // An answer that breaks off (a network fault after its status, or fewer
    // bytes than it said it would send) is not complete and keeps no body.
    // Only http and https addresses are asked for; any other is refused at
    // once, without opening anything (NotWebAddress). progress, when given,
    // hears of every part of the body that comes.
    virtual FetchedPage fetch(const QUrl &url, const std::function<bool()> &giveUp,
                              const FetchProgress &progress = {}) = 0;
    virtual bool isBusy() const = 0;
    // Abandons the load in progress.
    virtual void stop() = 0;
};
