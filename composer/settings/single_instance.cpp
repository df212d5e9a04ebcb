#include "composer/settings/single_instance.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <unistd.h>

#include "winkit/guarded_connect.h"

namespace {

// How long a later start waits for the running composer: it answers from
// its event loop, also under a box, so only a composer that hangs or is
// stopped takes this long.
constexpr int kAnswerWaitMs = 30000;

QString CanonicalFolder(const QString& folder) {
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QDir(folder).absolutePath()) : canonical;
}

}  // namespace

TSingleInstance::TSingleInstance(const QString& programFolder, QObject* parent)
    : QObject(parent), folder_(programFolder) {}

TSingleInstance::~TSingleInstance() = default;

QString TSingleInstance::SocketName(const QString& programFolder) {
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty()) runtime = QDir::tempPath();
    const QByteArray digest =
        QCryptographicHash::hash(CanonicalFolder(programFolder).toUtf8(), QCryptographicHash::Sha256).toHex();
    return QString("%1/nuvix-signcomposer-%2-%3.socket")
        .arg(runtime)
        .arg(getuid())
        .arg(QString::fromLatin1(digest.left(16)));
}

QString TSingleInstance::LockFileName(const QString& programFolder) {
    return CanonicalFolder(programFolder) + "/signcomposer.lock";
}

TSingleInstance::TRole TSingleInstance::Acquire() {
    socketName_ = SocketName(folder_);
    lock_ = std::make_unique<QLockFile>(LockFileName(folder_));
    // A lock whose composer has ended is taken over; a running one's never.
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(100)) {
        const bool held = lock_->error() == QLockFile::LockFailedError;
        lock_.reset();
        return held ? TRole::Running : TRole::Unlocked;
    }
    // A socket that answers belongs to a running composer (one whose lock
    // went astray): it is never taken away from it.
    {
        QLocalSocket probe;
        probe.connectToServer(socketName_);
        if (probe.waitForConnected(200)) {
            probe.abort();
            lock_.reset();
            return TRole::Running;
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
            QPointer<QLocalSocket> guard(socket);
            winkit::Connect(socket, &QLocalSocket::readyRead, this, [this, guard] {
                if (!guard) return;
                QDataStream in(guard.data());
                in.startTransaction();
                QStringList request;
                in >> request;
                if (!in.commitTransaction()) return;
                // The answer goes back and the socket is let go before the
                // request is worked on: nothing is shown in between.
                const QStringList notTaken = onRequest ? onRequest(request) : request;
                if (!guard) return;
                QDataStream out(guard.data());
                out << notTaken;
                guard->flush();
                guard->disconnectFromServer();
            });
        }
    });
    return TRole::First;
}

bool TSingleInstance::HandOver(const QStringList& request, QStringList& notTaken) {
    notTaken.clear();
    QLocalSocket socket;
    socket.connectToServer(SocketName(folder_));
    if (!socket.waitForConnected(kAnswerWaitMs)) return false;
    {
        QDataStream out(&socket);
        out << request;
    }
    const QDeadlineTimer deadline(kAnswerWaitMs);
    while (socket.bytesToWrite() > 0 && !deadline.hasExpired())
        if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) break;
    QDataStream in(&socket);
    for (;;) {
        in.startTransaction();
        QStringList answer;
        in >> answer;
        if (in.commitTransaction()) {
            notTaken = answer;
            return true;
        }
        if (deadline.hasExpired() || socket.state() != QLocalSocket::ConnectedState) return false;
        socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
    }
}
