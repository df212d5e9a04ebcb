#pragma once
// Opens a page (a manual) in the desktop's browser; the hook that tests
// install gets the address instead.
#include <functional>

class QUrl;

namespace winkit {

using TOpenUrlHook = std::function<bool(const QUrl& url)>;
void SetOpenUrlHook(TOpenUrlHook hook);
// False when the browser could not be started.
bool OpenUrl(const QUrl& url);

}  // namespace winkit
