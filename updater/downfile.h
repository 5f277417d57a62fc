#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>

namespace updater {

// Update files come over HTTPS with certificate verification; plain HTTP is accepted only
// for a loopback host.
bool download_allowed(const QUrl& url);

}  // namespace updater

// Fetches one URL into a local file. The call returns when the transfer has ended; the
// caller's window keeps painting but takes no input meanwhile.
class TDownFile : public QObject {
    Q_OBJECT
public:
    explicit TDownFile(QObject* parent = nullptr);

    // True only when the server answered 2xx and every byte was written to target.
    bool Download(const QUrl& source, const QString& target);

    QString error_text() const { return error_; }
    // Lower-case hex SHA-256 of the bytes received by the last successful Download.
    QString sha256() const { return sha256_; }

private:
    QNetworkAccessManager manager_;
    QString error_;
    QString sha256_;
};
