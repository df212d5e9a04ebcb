// The scheduler's window sending a schedule to the running player over a
// slow link, while the operator goes on working in the window: whatever he
// does meanwhile, the sign gets every message the command file it got
// names, or the send says it failed.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QTableWidget>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/file_util.h"
#include "base/tests/silent_listener.h"
#include "base/ini_file.h"
#include "base/text.h"
#include "interop/tests/host_send.h"
#include "interop/tests/pc_side.h"
#include "interop/tests/running_player.h"
#include "scheduler/schedule_edit_form.h"
#include "scheduler/send/tests/send_test_support.h"
#include "scheduler/tests/main_window_entries.h"
#include "scheduler/tests/scheduler_fixture.h"
#include "transfer/transfer_logs.h"

using interop_test::HostFolder;
using interop_test::kPlayerSignId;
using interop_test::kSignLines;
using interop_test::kSignWidth;
using interop_test::RunningPlayer;
using interop_test::WaitFor;

namespace {

// Passes the bytes between the PC and the sign, the sign's after a pause of
// its own; while held, the sign's bytes wait, so that the PC waits for the
// sign as on a slow line.
class SlowRelay {
public:
    explicit SlowRelay(uint16_t signPort) : signPort_(signPort) {
        port_ = ListenOnLoopback(listener_);
        thread_ = std::thread([this] { Run(); });
    }
    ~SlowRelay() {
        stop_ = true;
        thread_.join();
        ::close(listener_);
    }
    uint16_t Port() const { return port_; }
    // Holds the sign's bytes from now on, until Release().
    void Hold() {
        connected_ = false;
        hold_ = true;
    }
    void Release() { hold_ = false; }
    // A PC has connected since Hold().
    bool PcConnected() const { return connected_; }

private:
    static bool SendAll(int fd, const char* data, size_t count) {
        while (count > 0) {
            const ssize_t n = ::send(fd, data, count, MSG_NOSIGNAL);
            if (n <= 0) return false;
            data += n;
            count -= static_cast<size_t>(n);
        }
        return true;
    }
    void Run() {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const int pc = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (pc < 0) continue;
            const int sign = signplayer_test::ConnectLoopback(signPort_);
            if (sign >= 0) {
                connected_ = true;
                Pipe(pc, sign);
                ::close(sign);
            }
            ::close(pc);
        }
    }
    void Pipe(int pc, int sign) {
        std::string toPc;
        std::vector<char> buffer(65536);
        bool signOpen = true;
        while (!stop_) {
            pollfd p[2] = {{pc, POLLIN, 0}, {sign, static_cast<short>(signOpen ? POLLIN : 0), 0}};
            ::poll(p, 2, 10);
            if (p[0].revents & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t n = ::recv(pc, buffer.data(), buffer.size(), 0);
                if (n <= 0 || !SendAll(sign, buffer.data(), static_cast<size_t>(n))) return;
            }
            if (signOpen && (p[1].revents & (POLLIN | POLLHUP | POLLERR))) {
                const ssize_t n = ::recv(sign, buffer.data(), buffer.size(), 0);
                if (n > 0)
                    toPc.append(buffer.data(), static_cast<size_t>(n));
                else
                    signOpen = false;
            }
            if (!hold_ && !toPc.empty()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                if (!SendAll(pc, toPc.data(), toPc.size())) return;
                toPc.clear();
            }
            if (!signOpen && toPc.empty()) return;
        }
    }

    uint16_t signPort_;
    int listener_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false}, hold_{false}, connected_{false};
    std::thread thread_;
};

// The message names of the schedule block of a command file as the window
// writes it for list 1: code 2, entries (code 236 or 1, weekdays, two
// dates, two times, the name, with 236 the trigger), code 4.
std::vector<std::string> NamesOfScheduleBlock(const std::vector<uint8_t>& cmd) {
    std::vector<std::string> names;
    size_t at = 1;
    while (at < cmd.size() && (cmd[at] == 236 || cmd[at] == 1)) {
        const bool trigger = cmd[at] == 236;
        at += 1 + 1 + 8 + 8 + 3 + 3;
        if (at + 4 > cmd.size()) break;
        const uint32_t length = uint32_t(cmd[at]) | uint32_t(cmd[at + 1]) << 8 | uint32_t(cmd[at + 2]) << 16 |
                                uint32_t(cmd[at + 3]) << 24;
        at += 4;
        names.emplace_back(cmd.begin() + static_cast<std::ptrdiff_t>(at),
                           cmd.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(at + length, cmd.size())));
        at += length + (trigger ? 1 + 4 : 0);
    }
    return names;
}

class SchedulerWindowSendTest : public ::testing::Test {
protected:
    void SetUp() override {
        send_test::EnsureApplication();
        ASSERT_TRUE(player.Listening()) << player.Output();
        ASSERT_NE(relay.Port(), 0);
        TIniFile ini(host.Path() + "signscheduler.ini");
        ini.WriteBool("Setup", "LOCAL", false);
        ini.WriteBool("Setup", "UseInternet", true);
        ini.WriteString("Setup", "TargetIP", "127.0.0.1");
        ini.WriteInteger("Setup", "InternetPort", relay.Port());
        ini.WriteInteger("Setup", "TargetSignID", kPlayerSignId);
        ini.WriteString("Setup", "SrcFileExt", ".S8B");
        ini.WriteInteger("Setup", "SignWidth", kSignWidth);
        ini.WriteInteger("Setup", "SignHeight", kSignLines * 8);
    }
    void TearDown() override {
        CloseSendLog();
        // The window makes its default folder (the host folder, removed
        // after the test) the working folder: the tests after this one
        // work where they started.
        if (::chdir(startFolder_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << startFolder_;
    }
    // A message for the player's sign in the host folder, and a file
    // schedule that plays it.
    std::string Schedule(const std::string& name) {
        interop_test::SavePcMessage(host.Path() + name + ".S8B", kSignWidth, kSignLines);
        scheduler_test::WriteFileSchedule(host.Path() + name + ".sfh", {host.Path() + name + ".S8B"});
        return host.Path() + name + ".sfh";
    }

    const std::string startFolder_ = std::filesystem::current_path().string();
    RunningPlayer player;
    SlowRelay relay{player.Port()};
    HostFolder host;
    scheduler_test::TMessageRecorder messages;
    scheduler_test::TFileChooser chooser;
};

// One table over the commands an operator may give while the schedule is
// on its way: New, Open, Delete, Paste, and Exit (kept, then confirmed).
TEST_F(SchedulerWindowSendTest, CommandsDuringASendLeaveTheSentScheduleWhole) {
    struct Row {
        const char* command;
        std::function<void(TScheduleEditForm&, const std::string& other)> act;
        TReportAnswer answer;
        bool asks;  // a question comes
    };
    const Row rows[] = {
        {"New", [](TScheduleEditForm& f, const std::string&) { f.NewFileSchedule1->trigger(); }, TReportAnswer::No,
         false},
        {"Open",
         [this](TScheduleEditForm& f, const std::string& other) {
             chooser.paths.push_back(other);
             f.OpenSchedule1->trigger();
         },
         TReportAnswer::No, false},
        {"Delete",
         [](TScheduleEditForm& f, const std::string&) {
             f.EditGrid->selectAll();
             QKeyEvent key(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
             QApplication::sendEvent(f.EditGrid, &key);
             f.DeleteBtn->click();
         },
         TReportAnswer::Yes, false},
        {"Paste", [](TScheduleEditForm& f, const std::string&) { f.Paste1->trigger(); }, TReportAnswer::Yes, false},
        {"Exit, kept", [](TScheduleEditForm& f, const std::string&) { f.Exit1->trigger(); }, TReportAnswer::No, true},
        {"Exit, confirmed", [](TScheduleEditForm& f, const std::string&) { f.Exit1->trigger(); }, TReportAnswer::Yes,
         true},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        const std::string sent = Schedule("SENT" + IntToStr(n)), other = Schedule("OTHER" + IntToStr(n));
        ++n;
        TScheduleEditForm::TOptions options;
        options.startFolder = host.Path();
        auto form = std::make_unique<TScheduleEditForm>(options);
        form->show();
        chooser.paths.clear();
        chooser.paths.push_back(sent);
        form->OpenSchedule1->trigger();
        form->EditGrid->selectAll();
        form->Copy1->trigger();
        messages.messages.clear();
        messages.questions.clear();
        messages.answers.assign(4, row.answer);

        // The command comes while the send waits for the sign.
        relay.Hold();
        bool acted = false;
        // The send's own command file, read while the send holds it.
        std::vector<uint8_t> commandFile;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (acted || !relay.PcConnected()) return;
            acted = true;
            for (const std::string& name : ListFolder(host.Path()))
                if (name.rfind("~cmd", 0) == 0) commandFile = ReadWholeFile(host.Path() + name);
            row.act(*form, other);
            relay.Release();
        });
        poll.start(5);
        form->SendSchedule1->trigger();
        poll.stop();
        relay.Release();
        EXPECT_TRUE(acted);

        const std::vector<std::string> named = NamesOfScheduleBlock(commandFile);
        // One word ends the send: its success, its cancel (told as a cancel,
        // not as an error) or its errors.
        int infos = 0, cancels = 0, errors = 0;
        for (const std::string& m : messages.messages) {
            const bool cancel = m == "INFO|User Canceled...";
            cancels += cancel;
            infos += !cancel && m.rfind("INFO|", 0) == 0;
            errors += m.rfind("ERROR|", 0) == 0;
        }
        std::string all;
        for (const std::string& m : messages.messages) all += m + "\n";
        EXPECT_EQ(infos + cancels + (errors > 0 ? 1 : 0), 1) << all;
        if (infos == 1) {
            EXPECT_FALSE(named.empty());
            for (const std::string& name : named)
                EXPECT_TRUE(WaitFor([&] { return FileExists(player.Folder() + "Movie/" + LowerCase(name)); }))
                    << name << " is named by the command file but not on the sign\n" << all << player.Output();
        }
        EXPECT_EQ(messages.questions.size(), row.asks ? 1u : 0u);
        // The window stays unless the operator confirmed the exit; the
        // schedule sent is still the one shown.
        EXPECT_EQ(form->isVisible(), row.answer != TReportAnswer::Yes || !row.asks);
        if (form->isVisible()) {
            EXPECT_EQ(form->Document().Shown.Count(), 1) << "the schedule changed under the send";
        }
        CloseSendLog();
    }
}

}  // namespace
