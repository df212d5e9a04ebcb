#pragma once
// The ways out of a window that shows running work (its Cancel button,
// Escape, the title bar's close button), a poll that acts once the window
// shows the work, and the record of a run: shared by the tables of such
// windows in the programs' tests.
#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <string>

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace work_windows {

// The three ways out of a window.
enum class TWayOut { CancelButton, Escape, TitleBarClose };

inline const char* WayName(TWayOut way) {
    switch (way) {
        case TWayOut::CancelButton: return "Cancel button";
        case TWayOut::Escape: return "Escape";
        case TWayOut::TitleBarClose: return "title bar's close button";
    }
    return "";
}

// Leaves the window the way asked, as the user would: a click on Cancel,
// the Escape key, or the window system's close request of the title bar.
inline void Leave(QWidget& window, QAbstractButton& cancel, TWayOut way) {
    switch (way) {
        case TWayOut::CancelButton:
            QTest::mouseClick(&cancel, Qt::LeftButton);
            break;
        case TWayOut::Escape: {
            QWidget* focus = window.focusWidget();
            QTest::keyClick(focus && window.isAncestorOf(focus) ? focus : &window, Qt::Key_Escape);
            break;
        }
        case TWayOut::TitleBarClose:
            ASSERT_NE(window.windowHandle(), nullptr);
            window.windowHandle()->close();
            break;
    }
}

// Runs action on the first pass of the event loop at which ready() holds
// (polling while the work under test processes events).
class TWhenReady {
public:
    TWhenReady(std::function<bool()> ready, std::function<void()> action)
        : ready_(std::move(ready)), action_(std::move(action)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (done || !ready_()) return;
            done = true;
            timer_.stop();
            action_();
        });
        timer_.start(10);
    }
    bool done = false;

private:
    QTimer timer_;
    std::function<bool()> ready_;
    std::function<void()> action_;
};

// What a run showed: the work was cancelled, what its end shows came, and
// the window is gone (or stays, where the window stays for a new run).
struct TOutcome {
    bool left = false;       // the window was left while the work ran
    bool cancelled = false;  // the work ended as a cancel ends it
    bool endShown = false;   // the log, report or box of the end came
    bool visibleAfter = true;
    std::string detail;
};

struct TRow {
    const char* window;
    // The window stays open after a cancel (it is the window the work is
    // started from).
    bool staysOpen;
    std::function<TOutcome(TWayOut)> run;
};

// Runs every row with every way out and checks the outcome.
inline void CheckRows(std::initializer_list<TRow> rows) {
    for (const TRow& row : rows) {
        for (TWayOut way : {TWayOut::CancelButton, TWayOut::Escape, TWayOut::TitleBarClose}) {
            SCOPED_TRACE(std::string(row.window) + ", " + WayName(way));
            const TOutcome out = row.run(way);
            EXPECT_TRUE(out.left) << "the window never showed the running work";
            EXPECT_TRUE(out.cancelled) << out.detail;
            EXPECT_TRUE(out.endShown) << out.detail;
            EXPECT_EQ(out.visibleAfter, row.staysOpen);
        }
    }
}

// A TCP port on 127.0.0.1 that takes connections (the system completes
// them) and never reads or answers.
struct TSilentServer {
    TSilentServer() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        listening = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
                    ::listen(fd, 8) == 0 &&
                    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
        port = ntohs(address.sin_port);
    }
    ~TSilentServer() {
        if (fd >= 0) ::close(fd);
    }
    TSilentServer(const TSilentServer&) = delete;
    TSilentServer& operator=(const TSilentServer&) = delete;
    int Port() const { return port; }
    int fd = -1;
    int port = 0;
    bool listening = false;
};

}  // namespace work_windows
