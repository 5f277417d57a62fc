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

// Fetches one URL into a local file. The call returns when the transfer has ended.
class TDownFile : public QObject {
    Q_OBJECT
public:
    explicit TDownFile(QObject* parent = nullptr);

    // True only when the server answered 2xx and every byte was written to target. While it
    // runs the caller's window keeps taking input, so the user can cancel().
    bool Download(const QUrl& source, const QString& target);
    // Ends the running download as failed.
    void cancel();
    bool cancelled() const { return cancelled_; }
    // A transfer that receives nothing for this long is given up (30 s).
    void set_idle_timeout(int ms) { idle_timeout_ms_ = ms; }

    QString error_text() const { return error_; }
    // Lower-case hex SHA-256 of the bytes received by the last successful Download.
    QString sha256() const { return sha256_; }

private:
    QNetworkAccessManager manager_;
    QString error_;
    QString sha256_;
    class QNetworkReply* reply_ = nullptr;
    bool cancelled_ = false;
    int idle_timeout_ms_ = 30000;
};
