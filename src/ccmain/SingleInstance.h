// One window per user: a second start of the program hands its request (come to the front, and
// open this file) to the window already running, over a local socket, and ends.
#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;

namespace qv {

class SingleInstance : public QObject {
    Q_OBJECT

public:
    /// A request: the file to open, empty to only come to the front.
    using Handler = std::function<void(const QString& fileName)>;

    /// The channel of this user: a socket in $XDG_RUNTIME_DIR, else in the temporary folder
    /// under a name that holds the user's id.
    static QString DefaultChannel();

    explicit SingleInstance(QString channel = DefaultChannel());
    ~SingleInstance() override;

    /// True when a running window took the request (fileName may be empty); this process
    /// should then end. False when no window answers: then call Listen.
    bool HandOver(const QString& fileName);
    /// Serves requests from later starts; false when the channel cannot be opened (the program
    /// then simply runs without it).
    bool Listen(Handler handler);

private:
    void ReadRequest(QLocalSocket* socket);

    QString m_channel;
    QLockFile m_startLock;
    QLocalServer* m_server = nullptr;
    Handler m_handler;
};

}  // namespace qv
