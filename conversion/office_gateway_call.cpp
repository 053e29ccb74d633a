/*
 * Posts the form over HTTP and waits in a local event loop, which turns Qt's asynchronous reply
 * into one blocking call. While the loop runs, signal handlers collect the body, restart the idle
 * timer, and set a flag before aborting the request. The finished signal ends the loop, and the
 * flags are then turned into a failure or cancel state in the returned GatewayReply. Time limit,
 * size limit and extra certificates come from the shared gateway_transport settings.
 */
#include "conversion/office_gateway_call.h"

#include <QEventLoop>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>

namespace conversion {

// Returns the single instance by reference, so a change made through it applies to later requests
// as well.
GatewayTransport& gateway_transport()
{
    static GatewayTransport transport;
    return transport;
}

// The flag is set before the signal, so a handler already sees it, and a request made while
// nothing is connected is not lost.
void OfficeCancel::request()
{
    requested_ = true;
    Q_EMIT cancel_requested();
}

namespace {

// Whole seconds are shown without decimals: 30000 gives "30", 1500 gives "1.5".
QString seconds_text(int ms)
{
    return ms % 1000 == 0 ? QString::number(ms / 1000) : QString::number(ms / 1000.0, 'f', 1);
}

} // namespace

GatewayReply post_office_form(const QString& url, const OfficeMultipart& form, const QByteArray& accept,
                              OfficeCancel* cancel)
{
    GatewayReply result;
    // Cancelled before the start: nothing is sent, and the caller sees the same state as for an
    // abort on the way.
    if (cancel && cancel->requested()) {
        result.cancel = GatewayReply::Cancel::during_request;
        return result;
    }
    const GatewayTransport& transport = gateway_transport();

    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, "multipart/form-data; boundary=" + form.boundary);
    request.setRawHeader("Accept", accept);
    request.setRawHeader("User-Agent", "Tarvelo-Folivex-4.0");
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    // Added to the default authorities, not put in their place, so ordinary certificates keep
    // working.
    if (!transport.extra_ca_certificates.isEmpty())
        tls.addCaCertificates(transport.extra_ca_certificates);
    request.setSslConfiguration(tls);

    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.post(request, form.body);
    QEventLoop loop;
    QTimer idle;
    idle.setSingleShot(true);
    idle.setInterval(transport.timeout_ms);

    bool sent = false;
    bool timed_out = false;
    bool aborted_by_user = false;
    bool too_large = false;
    // The running test keeps a reply that has already ended from being aborted and marked as too
    // large.
    const auto refuse_if_over = [&](qint64 size) {
        if (size > transport.max_reply_bytes && reply->isRunning()) {
            too_large = true;
            reply->abort();
        }
    };
    // Each sign of life restarts the timer, so the limit applies to silence and not to the whole
    // transfer. After the end it must not start again.
    const auto progress = [&] {
        if (reply->isRunning())
            idle.start();
    };
    QObject::connect(reply, &QNetworkReply::encrypted, &loop, progress);
    // Records that the whole form has gone out, which later separates a failed connection from a
    // missing answer. A total of 0 or -1 says nothing about that, hence the test.
    QObject::connect(reply, &QNetworkReply::uploadProgress, &loop, [&](qint64 done, qint64 total) {
        if (total > 0 && done >= total)
            sent = true;
        progress();
    });
    // Headers can arrive only from a server that was reached, so the form counts as sent. Without
    // a Content-Length the value is 0, and the limit then rests on the bytes received.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        sent = true;
        progress();
        refuse_if_over(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
    });
    // taken as it arrives, so an answer without a length is bounded too
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        result.body += reply->readAll();
        refuse_if_over(result.body.size());
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, progress);
    // abort() makes the reply emit finished, which is what ends the loop below.
    QObject::connect(&idle, &QTimer::timeout, &loop, [&] {
        if (!reply->isRunning())
            return;
        timed_out = true;
        reply->abort();
    });
    // The loop is the context object, so this connection ends with it. cancel may outlive this
    // call, and the lambda refers to local variables that will be gone by then.
    if (cancel)
        QObject::connect(cancel, &OfficeCancel::cancel_requested, &loop, [&] {
            if (reply->isRunning()) {
                aborted_by_user = true;
                reply->abort();
            }
        });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that finished before the signals were connected would never quit the loop, so
    // waiting is skipped for it.
    if (reply->isRunning()) {
        idle.start();
        loop.exec();
    }
    idle.stop();

    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.content_type = reply->rawHeader("Content-Type").toLower();
    // An aborted reply is closed and can no longer be read; otherwise this picks up bytes that
    // readyRead has not delivered.
    if (reply->isOpen())
        result.body += reply->readAll();
    const QNetworkReply::NetworkError error = reply->error();
    // The flags are tested before the network error because abort() itself leaves an error behind,
    // which would hide the real cause. The user's cancel comes first.
    if (aborted_by_user) {
        result.cancel = GatewayReply::Cancel::during_request;
    } else if (too_large) {
        result.failure = GatewayReply::Failure::too_large;
        result.reason = QString::fromUtf8("La risposta del server Tarvelo supera il limite di %1 MB.")
                            .arg(QString::number(transport.max_reply_bytes / 1048576.0, 'g',
                                                 QLocale::FloatingPointShortest));
    } else if (timed_out) {
        const QString limit = seconds_text(transport.timeout_ms);
        // Nothing fully sent and no status means the server was not reached; in the other case it
        // had the request but fell silent.
        if (!sent && result.status == 0) {
            result.failure = GatewayReply::Failure::cannot_connect;
            result.reason = QString::fromUtf8("nessuna risposta entro %1 secondi").arg(limit);
        } else {
            result.failure = GatewayReply::Failure::no_answer;
            result.reason = QString::fromUtf8("Il server Tarvelo non ha risposto entro %1 secondi.").arg(limit);
        }
    } else if (error != QNetworkReply::NoError && result.status < 400) {
        // an error status is decided from its body; anything else means no usable answer
        if (!sent && result.status == 0) {
            result.failure = GatewayReply::Failure::cannot_connect;
            result.reason = reply->errorString();
        } else {
            result.failure = GatewayReply::Failure::no_answer;
            result.reason = QString::fromUtf8("Risposta del server Tarvelo interrotta: ") + reply->errorString();
        }
    }
    // Catches a cancel that came when the reply was no longer running, so the caller can tell it
    // from one that stopped the request.
    if (result.cancel == GatewayReply::Cancel::none && cancel && cancel->requested())
        result.cancel = GatewayReply::Cancel::after_answer;
    // Deleted while the manager, its parent, still exists; the manager is destroyed when the
    // function returns.
    delete reply;
    return result;
}

} // namespace conversion
