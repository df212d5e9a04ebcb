#pragma once
// A later start of the composer on a program folder, as main() runs it,
// from a thread of its own: the running composer answers from its event
// loop, which the test keeps running meanwhile.
#include <QString>
#include <QStringList>
#include <atomic>
#include <string>
#include <thread>

#include "composer/app/command_line.h"
#include "composer/settings/single_instance.h"

class TLaterStartThread {
public:
    // arguments: the later start's command line without the program name.
    TLaterStartThread(const std::string& folder, const QStringList& arguments)
        : thread_([this, folder, arguments] {
              TSingleInstance instance(QString::fromStdString(folder));
              role = instance.Acquire();
              if (role == TSingleInstance::TRole::Running) {
                  const TCommandLine line = ParseCommandLine(QStringList{"signcomposer"} + arguments);
                  result = HandOverToRunningComposer(instance, line, QString::fromStdString(folder));
              }
              done = true;
          }) {}
    ~TLaterStartThread() { thread_.join(); }
    TLaterStartThread(const TLaterStartThread&) = delete;
    TLaterStartThread& operator=(const TLaterStartThread&) = delete;

    // Set once the start has its answer (or runs on its own).
    std::atomic<bool> done{false};
    TSingleInstance::TRole role = TSingleInstance::TRole::Unlocked;
    TLaterStart result;

private:
    std::thread thread_;
};
