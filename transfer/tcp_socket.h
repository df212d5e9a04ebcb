#pragma once
// Non-blocking TCP sockets for the transfer engine: a client that connects
// in the background, and a listening socket for the sign's role. Nothing
// here blocks without a deadline.
#include <cstdint>
#include <string>

// Default TCP port of the sign's transfer service.
constexpr int32_t kDefaultTransferPort = 8331;

class TTcpClientSocket {
public:
    TTcpClientSocket() = default;
    ~TTcpClientSocket();
    TTcpClientSocket(const TTcpClientSocket&) = delete;
    TTcpClientSocket& operator=(const TTcpClientSocket&) = delete;

    // Starts connecting to host:port (a numeric address or a host name).
    // False when that cannot even start (unknown host, no socket).
    [[nodiscard]] bool Open(const std::string& host, int32_t port);
    // Takes over an already connected descriptor (an accepted connection).
    void Attach(int fd);
    void Close();
    // Checks a pending connection without waiting: true once it is up.
    [[nodiscard]] bool CheckConnected();
    bool Active() const { return fd_ >= 0 && connected_; }
    bool Opened() const { return fd_ >= 0; }
    int Handle() const { return fd_; }

    // Sends all bytes, waiting for room up to timeoutMs in all; returns the
    // number sent (fewer on time-out or a broken connection).
    size_t Send(const void* data, size_t count, uint32_t timeoutMs);
    // Reads what is there: the count, 0 when nothing is waiting, -1 when the
    // peer closed the connection or it broke.
    long Receive(void* buffer, size_t max);
    // Reads and drops whatever is waiting.
    void Drain();

private:
    int fd_ = -1;
    bool connected_ = false;
};

class TTcpServerSocket {
public:
    TTcpServerSocket() = default;
    ~TTcpServerSocket();
    TTcpServerSocket(const TTcpServerSocket&) = delete;
    TTcpServerSocket& operator=(const TTcpServerSocket&) = delete;

    // Listens on address:port (port 0 picks a free one); false on failure.
    [[nodiscard]] bool Listen(const std::string& address, int32_t port);
    void Close();
    bool Active() const { return fd_ >= 0; }
    int Handle() const { return fd_; }
    // The port actually bound.
    int32_t LocalPort() const;
    // A new connection's descriptor (non-blocking, no delay), or -1.
    int Accept();

private:
    int fd_ = -1;
};
