#include "winkit/open_url.h"

#include <QDesktopServices>
#include <QUrl>
#include <utility>

namespace winkit {

namespace {
TOpenUrlHook g_openUrlHook;
}  // namespace

void SetOpenUrlHook(TOpenUrlHook hook) { g_openUrlHook = std::move(hook); }

bool OpenUrl(const QUrl& url) {
    if (g_openUrlHook) return g_openUrlHook(url);
    return QDesktopServices::openUrl(url);
}

}  // namespace winkit
