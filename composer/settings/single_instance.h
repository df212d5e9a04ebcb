#pragma once
// One running composer per program folder: the first start on a folder
// holds the lock "signcomposer.lock" beside that folder's settings and
// listens on a local socket named after the folder; a later start on the
// same folder hands its request (its file and options) to the first one,
// which answers at once with what it could not take, and ends. A start on
// another folder runs on its own.
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QLocalServer;

class TSingleInstance : public QObject {
    Q_OBJECT
public:
    // programFolder: the folder of the settings the composer works on.
    explicit TSingleInstance(const QString& programFolder, QObject* parent = nullptr);
    ~TSingleInstance() override;

    enum class TRole {
        // No composer runs on the folder: this one holds it and listens.
        First,
        // A composer runs on the folder.
        Running,
        // The lock cannot be made (a folder that cannot be written): this
        // start runs on its own, and the composer reports the folder.
        Unlocked,
    };
    TRole Acquire();
    // Hands a request to the running composer and waits for its answer:
    // false when none came; notTaken then holds what the running composer
    // could not take (nothing when it took everything).
    [[nodiscard]] bool HandOver(const QStringList& request, QStringList& notTaken);
    // In the first composer: takes a later start's request and returns
    // what it cannot take. It must show nothing: the later start waits
    // for this answer.
    std::function<QStringList(const QStringList& request)> onRequest;

    // The socket of the composer on a program folder: in the user's runtime
    // folder (else the temporary folder), named after the user and the
    // folder's canonical path.
    static QString SocketName(const QString& programFolder);
    static QString LockFileName(const QString& programFolder);

private:
    QString folder_;
    QString socketName_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
};
