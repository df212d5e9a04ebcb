#include "winkit/open_url.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <utility>

#include "winkit/guarded_connect.h"
#include "winkit/window_wait.h"

namespace winkit {

namespace {
TOpenUrlHook g_openUrlHook;
}  // namespace

void SetOpenUrlHook(TOpenUrlHook hook) { g_openUrlHook = std::move(hook); }

bool OpenUrl(const QUrl& url, std::function<void()> onFailure) {
    if (g_openUrlHook) return g_openUrlHook(url);
    const QString opener = QStandardPaths::findExecutable("xdg-open");
    if (opener.isEmpty()) return QDesktopServices::openUrl(url);
    // The opener ends with an error when the desktop has no browser for the
    // page; it may also run as long as the browser does, so nothing waits
    // for it here.
    auto* process = new QProcess;
    process->setProgram(opener);
    process->setArguments({url.toString(QUrl::FullyEncoded)});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    Connect(process, &QProcess::finished, process,
            [process, onFailure](int exitCode, QProcess::ExitStatus status) {
                process->deleteLater();
                // The opener ends whenever it ends, maybe inside a send's
                // wait: its word waits for the wait's end.
                if ((exitCode != 0 || status != QProcess::NormalExit) && onFailure) RunAfterWaits(onFailure);
            });
    Connect(process, &QProcess::errorOccurred, process, [process, onFailure](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;
        process->deleteLater();
        if (onFailure) RunAfterWaits(onFailure);
    });
    process->start();
    return true;
}

}  // namespace winkit
