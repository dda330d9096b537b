#pragma once
// What the download tests of failures share: the network message, the
// recording display with its stop, a TLS server of a certificate of its
// own, and a download on a fetcher over the network against servers of the
// test's own on 127.0.0.1.

#include "FixtureServer.h"
#include "Recorders.h"
#include "ScriptedPrompter.h"
#include "TestEnv.h"
#include "store/HistoryDownloader.h"
#include "store/IssueQueries.h"
#include "store/NetworkPageFetcher.h"
#include "store/Seams.h"
#include "store/Sql.h"

#include <QFile>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>


inline const QString kNetwork = QStringLiteral(
    "服务器忙或网络链接断开,无法完成更新!\r\n\r\n要正常更新需要电脑与互联网联接正常.\r\n\r\n"
    "若无法更新可能是由于你的防火墙设为禁止程序访问网络,\r\n\r\n你可以重新更改设置或关闭防火墙后再试.)");

inline int storedCount() { return Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT count(*) FROM 历史记录")).toInt(); }

inline QByteArray fixture(const char *name)
{
    QFile f(QStringLiteral(HISTORY_FIXTURES "/") + QString::fromUtf8(name));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(std::string("missing fixture ") + name);
    return f.readAll();
}

// A redirect to itself, for every request.
inline const QByteArray kRedirectLoop = "HTTP/1.1 302 Found\r\nLocation: /loop?again\r\nContent-Length: 0\r\n"
                                 "Connection: close\r\n\r\n";

// A TLS server whose certificate is its own (signed by nobody, for the name
// "localhost"): the fetch refuses it, unless the test trusts it
// (TrustedSelfSigned). Trusted, it sends `reply` to every request.
class SelfSignedServer : public QObject {
public:
    explicit SelfSignedServer(QByteArray reply = {}) : m_reply(std::move(reply))
    {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(certificate());
        tls.setPrivateKey(QSslKey(fixture("selfsigned-key.pem"), QSsl::Rsa));
        m_server.setSslConfiguration(tls);
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QSslServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                s->setParent(this);
                QObject::connect(s, &QTcpSocket::readyRead, this, [this, s] {
                    if (!s->readAll().isEmpty() && !m_reply.isEmpty()) {
                        s->write(m_reply);
                        s->disconnectFromHost();
                    }
                });
            }
        });
    }
    static QSslCertificate certificate() { return QSslCertificate(fixture("selfsigned-cert.pem")); }
    QString base() const { return QStringLiteral("https://127.0.0.1:%1").arg(m_server.serverPort()); }
    // The address by the certificate's own name.
    QString namedBase() const { return QStringLiteral("https://localhost:%1").arg(m_server.serverPort()); }

private:
    QSslServer m_server;
    QByteArray m_reply;
};

// The server's certificate taken as a trusted one for the scope.
class TrustedSelfSigned {
public:
    TrustedSelfSigned() : m_before(QSslConfiguration::defaultConfiguration())
    {
        QSslConfiguration trusting = m_before;
        trusting.addCaCertificate(SelfSignedServer::certificate());
        QSslConfiguration::setDefaultConfiguration(trusting);
    }
    ~TrustedSelfSigned() { QSslConfiguration::setDefaultConfiguration(m_before); }
    TrustedSelfSigned(const TrustedSelfSigned &) = delete;
    TrustedSelfSigned &operator=(const TrustedSelfSigned &) = delete;

private:
    QSslConfiguration m_before;
};

// The first bytes of a results page: enough to hold "11选5" and a whole draw line.
inline QByteArray pageStart(qsizetype size)
{
    QByteArray part = QStringLiteral("<html><body><p>山东11选5</p><pre>\n17080601 01 03 05 07 09 2017-08-06 09:10:00\n"
                                     "17080602 02 04 06 08 10 2017-08-06 09:20:00\n")
                          .toUtf8();
    part.append(QByteArray(size - part.size(), ' '));
    return part;
}

inline QByteArray answerOf(const QByteArray &fields, const QByteArray &body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n" + fields + "Content-Length: " +
           QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

inline QString refusedText(const QString &what, const QString &settingsFile)
{
    return what + QStringLiteral(",不是开奖结果网页,无法完成更新!\r\n\r\n请检查设置文件 %1 中开奖结果网页的地址.").arg(settingsFile);
}

// No Latin letter in a text meant for the user (Qt's own texts are English).
inline bool chineseOnly(const QString &text) { return !text.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))); }

// A recording display that tells the test of each text it is given.
struct HookedProgress : RecordingProgress {
    bool stop = false;
    QStringList shown;
    std::function<void(const QString &)> onText;
    std::function<void(int)> onValue;
    bool stopRequested() const override { return stop; }
    void setValue(int value) override
    {
        RecordingProgress::setValue(value);
        if (onValue)
            onValue(value);
    }
    void setText(const QString &text) override
    {
        RecordingProgress::setText(text);
        shown << text;
        if (onText)
            onText(text);
    }
};

// The download's display with its stop (the progress control of the main
// window, which the fixture puts in the session's AppState::operations), the history page's progress (the status bar's panel 2) and the
// session's end (the session's AppState::SessionEnding), as the test sets them.
struct StoppableServices : RecordingServices {
    HookedProgress display;
    HookedProgress history;
    StoppableServices() { history.texts = &statusTexts; }
    Progress &historyProgress() override { return history; }
};

inline const QString kReceived = QStringLiteral("正在下载数据，已收到 ");

class DownloadFixture : public ::testing::Test {
protected:
    FixtureServer server;  // first: it keeps proxies of the environment out
    TestEnv env;
    ScriptedPrompter ask;
    FixedClock clock{QDateTime(QDate(2026, 3, 1), QTime(10, 0))};
    StoppableServices services;
    RecordingView view;
    NetworkPageFetcher fetcher;
    HistoryDownloader downloader{fetcher, ResultsSites(env.paths().settingsFile()), env.state(), services, services.historyProgress(), view};

    void SetUp() override
    {
        Seams::setClock(&clock);
        env.state().operations.setJinDuProgress(&services.display);
        TestEnv::clearHistory();
        services.listenTo(downloader);
    }
    void TearDown() override
    {
        env.state().operations.setJinDuProgress(nullptr);
        Seams::setClock(nullptr);
    }

    // The type in use is the first shipped one, 山东11选5.
    void setPage(const QString &address) const { env.setSetting(QStringLiteral("Results/shandong"), address); }
    // What the download said, in the one box it showed; "" when it showed none or more.
    QString downloadSays(const QString &address)
    {
        ask.clear();
        setPage(address);
        downloader.downloadHistory(QDate(2026, 3, 1), true, kNoEarlierIssue);
        return ask.records().size() == 1 ? ask.lastMessage() : QString();
    }
};

// The network message with the line of what happened to the page at address.
inline QString networkFailure(const QString &reason, const QString &address)
{
    return kNetwork + QStringLiteral("\r\n\r\n原因：") + reason + QStringLiteral("。网址：") + address;
}

