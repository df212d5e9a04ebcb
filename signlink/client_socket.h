#pragma once
// The TCP client of the legacy link: a non-blocking socket that connects in
// the background, sends single bytes and hands over what has arrived.
#include <cstdint>
#include <string>

class TClientSocket {
public:
    TClientSocket() = default;
    ~TClientSocket();
    TClientSocket(const TClientSocket&) = delete;
    TClientSocket& operator=(const TClientSocket&) = delete;

    void SetAddress(const std::string& address) { address_ = address; }
    const std::string& Address() const { return address_; }
    void SetPort(int32_t port) { port_ = port; }
    int32_t Port() const { return port_; }

    // Starts connecting to the address and port; false when that cannot
    // start (no such host, no socket, a port outside 1..65535).
    [[nodiscard]] bool Open();
    void Close();
    // Checks a pending connection without waiting; true once it is up.
    [[nodiscard]] bool CheckConnected();
    bool Connected() const { return fd_ >= 0 && connected_; }
    bool Opened() const { return fd_ >= 0; }

    // Sends all bytes, waiting up to timeoutMs in all for room; returns the
    // number sent.
    size_t Send(const void* data, size_t count, uint32_t timeoutMs = 5000);
    // Reads what is waiting: the count, 0 when nothing is there, -1 when
    // the peer closed the connection or it broke (the socket is then closed).
    long Receive(void* buffer, size_t max);

private:
    int fd_ = -1;
    bool connected_ = false;
    std::string address_;
    int32_t port_ = 4000;
};
