#pragma once
// Loads a web page for the download. The wait lets events through, so the
// window stays live, and ends when the page is complete or the caller gives up.

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>

struct FetchedPage {
    bool complete = false;  // an answer arrived in full
    int status = 0;         // HTTP status, 0 without an answer
    QByteArray body;
    QByteArray contentType;
    QString errorText;      // why there is no usable page
    bool ok() const { return complete && errorText.isEmpty() && status >= 200 && status < 300; }
};

class PageFetcher {
public:
    virtual ~PageFetcher() = default;
    // Loads url and waits until it is complete or giveUp() answers true; a
    // page given up on is not complete.
    virtual FetchedPage fetch(const QUrl &url, const std::function<bool()> &giveUp) = 0;
    virtual bool isBusy() const = 0;
    // Abandons the load in progress.
    virtual void stop() = 0;
};
