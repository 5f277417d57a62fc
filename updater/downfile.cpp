/*
 * Streams one URL to disk and hashes it on the way, blocking the caller in a nested event loop
 * until the reply finishes. Download first resets the error, digest and cancel flag; a failure
 * leaves its text in error_, and the digest is set only on success. cancel() reaches the transfer
 * through reply_, which is non-null only while one runs.
 */
#include "downfile.h"

#include <QCryptographicHash>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace updater {

bool download_allowed(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"https")
        return true;
    if (scheme != u"http")
        return false;
    const QString host = url.host().toLower();
    if (host == u"localhost")
        return true;
    QHostAddress address;
    return address.setAddress(host) && address.isLoopback();
}

}  // namespace updater

TDownFile::TDownFile(QObject* parent) : QObject(parent) {}

void TDownFile::cancel()
{
    cancelled_ = true;
    if (reply_)
        reply_->abort();
}

bool TDownFile::Download(const QUrl& source, const QString& target)
{
    error_.clear();
    sha256_.clear();
    cancelled_ = false;
    if (!updater::download_allowed(source)) {
        error_ = QStringLiteral("refused address: %1").arg(source.toDisplayString());
        return false;
    }
    QFile out(target);
    // The target is emptied before any byte arrives, so after a failure it may be empty or
    // partial.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error_ = out.errorString();
        return false;
    }

    QNetworkRequest request(source);
    // Each redirect target has to pass the same address rule as the first address.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    // A stalled server must not hold the update for ever.
    request.setTransferTimeout(idle_timeout_ms_);
    QNetworkReply* reply = manager_.get(request);
    reply_ = reply;

    QCryptographicHash hash(QCryptographicHash::Sha256);
    bool written = true;
    const auto drain = [&] {
        if (!reply->isOpen())
            return;
        const QByteArray data = reply->readAll();
        hash.addData(data);
        if (written && out.write(data) != data.size()) {
            written = false;
            error_ = out.errorString();
            reply->abort();
        }
    };
    connect(reply, &QNetworkReply::readyRead, reply, drain);
    connect(reply, &QNetworkReply::redirected, reply, [&](const QUrl& to) {
        if (updater::download_allowed(to)) {
            emit reply->redirectAllowed();
        } else {
            error_ = QStringLiteral("refused redirect: %1").arg(to.toDisplayString());
            reply->abort();
        }
    });
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    reply_ = nullptr;
    // Takes what arrived after the last readyRead; an aborted reply is already closed, so drain
    // then returns at once.
    drain();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A write error or refused redirect set error_ before aborting, so its text wins over the
    // reply's own abort message.
    bool ok = written && error_.isEmpty() && !cancelled_;
    if (cancelled_ && error_.isEmpty())
        error_ = QStringLiteral("cancelled");
    if (ok && reply->error() != QNetworkReply::NoError) {
        error_ = reply->errorString();
        ok = false;
    }
    if (ok && (status < 200 || status > 299)) {
        error_ = QStringLiteral("HTTP status %1").arg(status);
        ok = false;
    }
    // The lambdas capture locals by reference; deleting their context object disconnects them
    // before those locals go.
    delete reply;
    // QFile buffers writes, so a full disk may show only here.
    if (ok && !out.flush()) {
        error_ = out.errorString();
        ok = false;
    }
    out.close();
    if (ok)
        sha256_ = QString::fromLatin1(hash.result().toHex());
    return ok;
}
