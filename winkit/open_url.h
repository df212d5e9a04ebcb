#pragma once
// Opens a page (a manual) in the desktop's browser; the hook that tests
// install gets the address instead.
#include <functional>

class QUrl;

namespace winkit {

using TOpenUrlHook = std::function<bool(const QUrl& url)>;
void SetOpenUrlHook(TOpenUrlHook hook);
// False when the desktop's opener could not be started. The opener may
// still find no browser for the page afterwards: onFailure is then called
// (from the event loop) so that the program can say the page was not shown.
[[nodiscard]] bool OpenUrl(const QUrl& url, std::function<void()> onFailure = {});

}  // namespace winkit
