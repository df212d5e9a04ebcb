#include "composer/settings/single_instance.h"

#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <unistd.h>

#include "winkit/guarded_connect.h"

TSingleInstance::TSingleInstance(const QString& key, QObject* parent) : QObject(parent), key_(key) {}

TSingleInstance::~TSingleInstance() = default;

QString TSingleInstance::UserKey() { return QString("nuvix-signcomposer-%1").arg(getuid()); }

QString TSingleInstance::Folder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QDir::tempPath();
    return folder;
}

bool TSingleInstance::Acquire() {
    // The lock and the socket lie side by side under one name: a composer
    // that holds the lock owns the socket beside it, and a composer started
    // with another runtime folder has a lock and a socket of its own.
    const QString base = Folder() + "/" + key_;
    socketName_ = base + ".socket";
    lock_ = std::make_unique<QLockFile>(base + ".lock");
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(100)) {
        lock_.reset();
        return false;
    }
    // A socket that answers belongs to a running composer (one whose lock
    // went astray): it is never taken away from it.
    {
        QLocalSocket probe;
        probe.connectToServer(socketName_);
        if (probe.waitForConnected(200)) {
            probe.abort();
            lock_.reset();
            return false;
        }
    }
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // What is left there is the socket of a composer that ended without
    // removing it.
    QLocalServer::removeServer(socketName_);
    // Without its socket the composer still runs; later starts then tell
    // that it is running.
    server_->listen(socketName_);
    winkit::Connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            winkit::Connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            winkit::Connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                QDataStream in(socket);
                in.startTransaction();
                QString file;
                in >> file;
                if (!in.commitTransaction()) return;
                if (onFileReceived) onFileReceived(file);
                socket->disconnectFromServer();
            });
        }
    });
    return true;
}

bool TSingleInstance::SendToFirst(const QString& file) {
    QLocalSocket socket;
    socket.connectToServer(Folder() + "/" + key_ + ".socket");
    if (!socket.waitForConnected(1000)) return false;
    QDataStream out(&socket);
    out << file;
    socket.flush();
    socket.waitForBytesWritten(1000);
    socket.waitForDisconnected(1000);
    return true;
}
