#include "composer/settings/single_instance.h"

#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <unistd.h>

TSingleInstance::TSingleInstance(const QString& key, QObject* parent) : QObject(parent), key_(key) {}

TSingleInstance::~TSingleInstance() = default;

QString TSingleInstance::UserKey() { return QString("nuvix-signcomposer-%1").arg(getuid()); }

bool TSingleInstance::Acquire() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QDir::tempPath();
    lock_ = std::make_unique<QLockFile>(folder + "/" + key_ + ".lock");
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(100)) {
        lock_.reset();
        return false;
    }
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(key_);
    server_->listen(key_);
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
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
    socket.connectToServer(key_);
    if (!socket.waitForConnected(1000)) return false;
    QDataStream out(&socket);
    out << file;
    socket.flush();
    socket.waitForBytesWritten(1000);
    socket.waitForDisconnected(1000);
    return true;
}
