/*
 * Passes a later start's request to the window already running, over a QLocalSocket on a per-user
 * channel. The constructor takes a lock file beside the channel; HandOver then tries to connect
 * and send one line, "RAISE" or "OPEN name", and when no window answers the caller calls Listen,
 * which clears a leftover socket file, listens and releases the lock. The running window reads
 * each connection's line in ReadRequest and passes the file name, empty for RAISE, to the handler.
 */
#include "ccmain/SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <unistd.h>

#include <utility>

namespace qv {
namespace {

// Kept short: when no window runs, a start waits only this long before going on by itself.
constexpr int kConnectWaitMs = 300;
constexpr int kWriteWaitMs = 1000;
// A request is one line: "OPEN " + the file name, or "RAISE". Anything longer is no request.
constexpr qint64 kRequestLimit = 64 * 1024;

}  // namespace

QString SingleInstance::DefaultChannel() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // The runtime directory is used only when it is set and exists.
    if (!runtime.isEmpty() && QDir(runtime).exists()) {
        return QDir(runtime).filePath("quorvel.socket");
    }
    // The user id in the name keeps users apart in a temporary folder they share.
    return QDir::temp().filePath(QString("quorvel-%1.socket").arg(::getuid()));
}

SingleInstance::SingleInstance(QString channel)
    : m_channel(std::move(channel)), m_startLock(m_channel + ".lock") {
    // Two starts at the same moment: the second waits until the first listens.
    m_startLock.setStaleLockTime(0);
    // The result is ignored: after 2000 ms the start goes on, locked or not.
    m_startLock.tryLock(2000);
}

SingleInstance::~SingleInstance() {
    if (m_startLock.isLocked()) {
        m_startLock.unlock();
    }
}

bool SingleInstance::HandOver(const QString& fileName) {
    QLocalSocket socket;
    socket.connectToServer(m_channel);
    if (!socket.waitForConnected(kConnectWaitMs)) {
        return false;
    }
    // Ends in a line feed: the reader acts only on a whole line.
    const QByteArray request =
        (fileName.isEmpty() ? QString("RAISE") : "OPEN " + fileName).toUtf8() + '\n';
    socket.write(request);
    // True once the bytes have left within kWriteWaitMs; no answer from the window is awaited.
    const bool sent = socket.waitForBytesWritten(kWriteWaitMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) {
        socket.waitForDisconnected(kWriteWaitMs);
    }
    return sent;
}

bool SingleInstance::Listen(Handler handler) {
    m_handler = std::move(handler);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // Nobody answered HandOver, so a socket file left there belongs to a process that is gone.
    QLocalServer::removeServer(m_channel);
    const bool listening = m_server->listen(m_channel);
    // Released whether or not listening worked, so a start waiting in the constructor can go on.
    if (m_startLock.isLocked()) {
        m_startLock.unlock();
    }
    if (!listening) {
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadRequest(socket); });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            // Read once now for data already there; readyRead brings the rest.
            ReadRequest(socket);
        }
    });
    return true;
}

void SingleInstance::ReadRequest(QLocalSocket* socket) {
    if (!socket->canReadLine()) {
        // No whole line yet: wait for more, unless over kRequestLimit bytes have come without one.
        if (socket->bytesAvailable() > kRequestLimit) {
            socket->abort();
        }
        return;
    }
    // chopped(1) drops the line feed; one request is served per connection, and any other line is
    // ignored.
    const QString line = QString::fromUtf8(socket->readLine(kRequestLimit)).chopped(1);
    socket->disconnectFromServer();
    if (line == "RAISE") {
        m_handler(QString());
    } else if (line.startsWith("OPEN ")) {
        m_handler(line.mid(5));
    }
}

}  // namespace qv
