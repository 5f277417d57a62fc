/*
 * Turns the table filled by serve() into HTTP replies on the event loop of the thread that owns
 * the server, so a client there must let events run. start() connects the signals and listens;
 * on_connection passes each accepted socket's data to on_ready_read, which gathers the request up
 * to its blank line, logs it, announces it and answers.
 */
#include "local_http_server.h"

#include <QTcpSocket>
#include <QUrl>

bool LocalHttpServer::start()
{
    connect(&server_, &QTcpServer::newConnection, this, &LocalHttpServer::on_connection);
    // Port 0 lets the system pick a free port, so base_url() is useful after this succeeds.
    return server_.listen(QHostAddress::LocalHost, 0);
}

QString LocalHttpServer::base_url() const
{
    return QStringLiteral("http://127.0.0.1:%1/updata/").arg(port());
}

void LocalHttpServer::on_connection()
{
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { on_ready_read(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void LocalHttpServer::on_ready_read(QTcpSocket* socket)
{
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    if (!request.contains("\r\n\r\n"))
        return;
    const QList<QByteArray> line = request.left(request.indexOf("\r\n")).split(' ');
    // A request sent to the server as a proxy names the whole address.
    const QString target = line.size() > 1 ? QString::fromLatin1(line[1]) : QString();
    const QString path = target.startsWith(u'/') ? target : QUrl(target).path();
    requests << target;

    Answer answer{404, "not found", {}};
    answer = answers_.value(path, answer);
    // The answer is already copied, so a slot that calls serve() here changes later requests only.
    emit requested(path);
    if (answer.stall)
        return;
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(answer.status) + " X\r\n";
    if (!answer.location.isEmpty())
        reply += "Location: " + answer.location + "\r\n";
    reply += "Content-Type: application/octet-stream\r\nContent-Length: " +
             QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n\r\n" + answer.body;
    socket->write(reply);
    socket->disconnectFromHost();
}
