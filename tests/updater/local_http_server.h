#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTcpServer>

// A minimal HTTP/1.1 server on 127.0.0.1 answering GET requests from a table of paths; any
// other path gets 404. It also answers requests sent to it as an HTTP proxy, by the path of
// the address. Each answer closes its connection.
class LocalHttpServer : public QObject {
    Q_OBJECT
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        QByteArray location;  // for a redirect
        bool stall = false;   // never answer: the connection stays open and silent
    };

    bool start();
    quint16 port() const { return server_.serverPort(); }
    QString base_url() const;  // http://127.0.0.1:<port>/updata/

    void serve(const QString& path, const Answer& answer) { answers_.insert(path, answer); }
    QStringList requests;  // request targets in arrival order

signals:
    void requested(const QString& path);

private:
    void on_connection();
    void on_ready_read(class QTcpSocket* socket);

    QTcpServer server_;
    QHash<QString, Answer> answers_;
};
