#pragma once
// An engine in the sign's role served on a thread of its own, and a
// pseudo-terminal pair standing for a serial cable.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "transfer/data_transfer.h"

namespace transfer_test {

class TSignThread {
public:
    TDataTransfer sign;

    ~TSignThread() { Stop(); }
    // Serves the master end of a pseudo-terminal (see TPtyPair).
    bool StartOnPty(int master) {
        sign.SetOwnedComm(std::make_unique<TAfComPort>());
        sign.Comm->OpenHandle(master);
        if (!sign.OpenSignSerial()) return false;
        Start();
        return true;
    }
    // Serves until Stop(); configure `sign` before.
    void Start() {
        stop_ = false;
        thread_ = std::thread([this]() {
            while (!stop_) sign.ServiceIo(5);
        });
    }
    void Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A pseudo-terminal: the master end goes to the sign's engine, the slave
// device path to the PC's port. A slave descriptor is held open so the
// master never sees a hang-up between the PC's opens.
class TPtyPair {
public:
    TPtyPair() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
        slavePath_ = ::ptsname(master_);
        holder_ = ::open(slavePath_.c_str(), O_RDWR | O_NOCTTY);
        termios t{};
        ::tcgetattr(holder_, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(holder_, TCSANOW, &t);
    }
    ~TPtyPair() {
        if (holder_ >= 0) ::close(holder_);
        if (master_ >= 0) ::close(master_);
    }
    bool Ok() const { return master_ >= 0 && holder_ >= 0; }
    const std::string& SlavePath() const { return slavePath_; }
    // Hands the master descriptor to a port (which then owns it).
    int TakeMaster() {
        int fd = master_;
        master_ = -1;
        return fd;
    }

private:
    int master_ = -1;
    int holder_ = -1;
    std::string slavePath_;
};

}  // namespace transfer_test
