#pragma once
// A TCP relay on 127.0.0.1 between a PC's engine and a loopback sign,
// served from the message pump of the code under test (one connection at a
// time). It notes every frame the PC sends, in order, and can hold them
// back: the sign then answers nothing until they are let through.
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/tests/silent_listener.h"
#include "transfer/transfer_packet.h"
#include "transfer_test_support.h"

namespace transfer_test {

class TLoopbackRelay {
public:
    explicit TLoopbackRelay(int32_t signPort) : signPort_(signPort) {
        port_ = ListenOnLoopback(listener_);
        // Takes a connection only when one is waiting.
        if (listener_ >= 0) fcntl(listener_, F_SETFL, O_NONBLOCK);
        frames_.SetHandler([this](int32_t number, const uint8_t* data, size_t size) {
            sent.push_back({number, Bytes(data, data + size)});
            return true;
        });
    }
    ~TLoopbackRelay() {
        Drop();
        if (listener_ >= 0) close(listener_);
    }
    TLoopbackRelay(const TLoopbackRelay&) = delete;
    TLoopbackRelay& operator=(const TLoopbackRelay&) = delete;

    // 0 when it could not listen.
    uint16_t Port() const { return port_; }

    // One pass: takes the PC's connection, notes and passes on what the PC
    // sent (unless held) and passes back what the sign sent. Never waits.
    void Service() {
        if (pc_ < 0) Accept();
        if (pc_ < 0) return;
        char buffer[65536];
        ssize_t n = 0;
        while ((n = recv(pc_, buffer, sizeof buffer, MSG_DONTWAIT)) > 0) {
            waiting_.append(buffer, static_cast<size_t>(n));
            frames_.Feed(reinterpret_cast<const uint8_t*>(buffer), static_cast<size_t>(n), 0);
        }
        const bool pcGone = n == 0;
        if (!held && !waiting_.empty()) {
            SendAll(sign_, waiting_.data(), waiting_.size());
            waiting_.clear();
        }
        while ((n = recv(sign_, buffer, sizeof buffer, MSG_DONTWAIT)) > 0)
            SendAll(pc_, buffer, static_cast<size_t>(n));
        if (pcGone || n == 0) Drop();
    }

    // Closes the PC's connection and the relay's own to the sign, as a sign
    // that drops its link does; the next connection of the PC is taken.
    void Cut() { Drop(); }

    // Whether the PC's frame at index is a keep-alive: an end packet that
    // closes no data (the one before it is not a data packet).
    bool KeepAliveAt(size_t index) const {
        return sent[index].number == kPacketEnd && (index == 0 || sent[index - 1].number < 0);
    }
    // How many keep-alives, and data packets (requests), the PC sent from
    // the frame at index on.
    int KeepAlivesFrom(size_t index) const {
        int count = 0;
        for (size_t i = index; i < sent.size(); ++i) count += KeepAliveAt(i);
        return count;
    }
    int DataPacketsFrom(size_t index) const {
        int count = 0;
        for (size_t i = index; i < sent.size(); ++i) count += sent[i].number >= 0;
        return count;
    }

    // While true the PC's frames wait in the relay.
    bool held = false;
    // Every frame the PC sent, in order.
    std::vector<Packet> sent;

private:
    void Accept() {
        pc_ = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (pc_ < 0) return;
        sign_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(signPort_));
        if (sign_ < 0 || connect(sign_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) Drop();
    }
    void Drop() {
        if (pc_ >= 0) close(pc_);
        if (sign_ >= 0) close(sign_);
        pc_ = sign_ = -1;
        waiting_.clear();
        frames_.Reset();
    }
    static void SendAll(int fd, const char* data, size_t size) {
        while (size > 0) {
            const ssize_t w = send(fd, data, size, MSG_NOSIGNAL);
            if (w <= 0) return;
            data += w;
            size -= static_cast<size_t>(w);
        }
    }

    int32_t signPort_;
    int listener_ = -1;
    uint16_t port_ = 0;
    int pc_ = -1, sign_ = -1;
    std::string waiting_;
    TPacketReceiver frames_;
};

}  // namespace transfer_test
