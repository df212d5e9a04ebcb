#pragma once
// One running composer per user: the first start holds a lock and listens
// on a local socket; a later start hands its message file to the first one
// and ends.
#include <QLockFile>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QLocalServer;

class TSingleInstance : public QObject {
    Q_OBJECT
public:
    // key names the instance (the program uses one per user).
    explicit TSingleInstance(const QString& key, QObject* parent = nullptr);
    ~TSingleInstance() override;

    // True when this is the first instance: it then listens for files.
    bool Acquire();
    // Hands a file (may be empty: just come to the front) to the running
    // instance; false when none answered.
    bool SendToFirst(const QString& file);
    // Called in the first instance for every file a later start hands over.
    std::function<void(const QString& file)> onFileReceived;

    static QString UserKey();
    // Where the lock and the socket lie: the user's runtime folder, else
    // the temporary folder.
    static QString Folder();

private:
    QString key_;
    QString socketName_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
};
