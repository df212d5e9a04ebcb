/*
 * Turns SIGINT and SIGTERM into a call on the event-loop thread by the self-pipe pattern. The
 * handler writes a byte to a socket pair, a QSocketNotifier on the other end wakes the loop, and
 * the loop drains the bytes and calls the callback. The pair is a single global, so a second
 * instance finds it in use and stays inert.
 */
#include "winkit/close_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>
#include <cerrno>

#include "winkit/guarded_connect.h"

namespace winkit {

namespace {

// The pair that carries a signal from its handler to the event loop: the
// handler writes one byte to [1], the loop reads [0].
int g_pipe[2] = {-1, -1};

// Only write is called here, because it may run inside a signal handler. errno is restored so that
// the interrupted code sees no change. On the non-blocking socket, a full buffer drops the byte
// instead of blocking.
void OnCloseSignal(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

void SetHandler(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls that were interrupted by the signal resume instead of failing
    // with EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

TCloseSignals::TCloseSignals(std::function<void()> onSignal, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal)) {
    // If the pair already exists or cannot be made, notifier_ stays null and the destructor does
    // nothing.
    if (g_pipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0) return;
    notifier_ = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    Connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char bytes[64];
        bool any = false;
        while (::read(g_pipe[0], bytes, sizeof bytes) > 0) any = true;
        if (any && onSignal_) onSignal_();
    });
    SetHandler(&OnCloseSignal);
}

TCloseSignals::~TCloseSignals() {
    if (notifier_ == nullptr) return;
    // The default handlers are restored before the descriptors close, so no handler writes to a
    // closed socket.
    SetHandler(SIG_DFL);
    delete notifier_;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

bool CloseWhenFree(QWidget& window) {
    // This refuses while a modal dialog or a popup is active, where a close would act under the
    // operator's open question or menu.
    if (QApplication::activeModalWidget() != nullptr || QApplication::activePopupWidget() != nullptr) return false;
    window.close();
    return true;
}

}  // namespace winkit
