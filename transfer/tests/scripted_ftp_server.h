#pragma once
// A small FTP server on 127.0.0.1 for the upload's failure cases that a real
// server does not produce on purpose: it refuses a STOR with the code a
// file's name asks for, cuts the data connection after 64 KB, answers PASV
// with a port where nobody listens, or never answers a folder change or a
// data transfer. It keeps the files of one folder by name, and renames and
// deletes them. Every wait is bounded by a stop flag polled every 20 ms.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace transfer_test {

class TScriptedFtpServer {
public:
    // How STOR of a name answers: stored; refused with 553 or 452; cut
    // after 64 KB (then 426); the data connection read from never.
    enum class TStore { Normal, Refuse553, Full452, CutAt64K, StallData };

    TScriptedFtpServer() {
        listener_ = Listen(&port_);
        thread_ = std::thread([this] { Run(); });
    }
    ~TScriptedFtpServer() {
        stop_ = true;
        thread_.join();
        for (std::thread& t : sessions_) t.join();
        ::close(listener_);
    }
    int32_t Port() const { return port_; }
    // The folder whose files the server keeps.
    static constexpr const char* kFolder = "up";

    void SetStore(const std::string& name, TStore how) {
        std::lock_guard<std::mutex> lock(mutex_);
        store_[name] = how;
    }
    // PASV names a closed port.
    std::atomic<bool> pasvToClosedPort{false};
    // CWD is never answered.
    std::atomic<bool> stallFolderChange{false};
    // RNTO onto a name that holds a file is refused.
    std::atomic<bool> renameOntoFileRefused{false};
    // RNFR and RNTO are refused: the server renames nothing.
    std::atomic<bool> renameRefused{false};
    // DELE of this name is refused, the file kept.
    void RefuseDelete(const std::string& name) {
        std::lock_guard<std::mutex> lock(mutex_);
        undeletable_.push_back(name);
    }
    // The commands of every session, in order.
    std::vector<std::string> Commands() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return commands_;
    }

    // The bytes each STOR received (also those of a cut transfer).
    std::map<std::string, std::string> Files() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return files_;
    }
    // The arguments of every STOR, in order.
    std::vector<std::string> Stores() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return stores_;
    }
    // The arguments of every DELE, in order.
    std::vector<std::string> Deletes() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return deletes_;
    }
    // A file the server holds before the test.
    void Hold(const std::string& name, const std::string& bytes) {
        std::lock_guard<std::mutex> lock(mutex_);
        files_[name] = bytes;
    }

private:
    static int Listen(int32_t* port) {
        int s = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(s, 8);
        socklen_t len = sizeof a;
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
        *port = ntohs(a.sin_port);
        return s;
    }
    // Waits for fd to become readable; false when stopped first.
    bool Readable(int fd) const {
        while (!stop_) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 20) > 0) return true;
        }
        return false;
    }
    static void Say(int fd, const std::string& line) {
        const std::string out = line + "\r\n";
        (void)!::send(fd, out.data(), out.size(), MSG_NOSIGNAL);
    }

    void Run() {
        while (Readable(listener_)) {
            int fd = accept(listener_, nullptr, nullptr);
            if (fd >= 0) sessions_.emplace_back([this, fd] { Session(fd); });
        }
    }

    void Session(int fd) {
        Say(fd, "220 scripted server");
        std::string input;
        int dataListener = -1;
        for (;;) {
            size_t end;
            while ((end = input.find("\r\n")) == std::string::npos) {
                char buffer[512];
                if (!Readable(fd)) goto done;
                ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                if (n <= 0) goto done;
                input.append(buffer, static_cast<size_t>(n));
            }
            {
                const std::string line = input.substr(0, end);
                input.erase(0, end + 2);
                const std::string verb = line.substr(0, line.find(' '));
                const std::string arg = line.size() > verb.size() + 1 ? line.substr(verb.size() + 1) : "";
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    commands_.push_back(line);
                }
                if (verb == "USER") {
                    Say(fd, "331 Password please.");
                } else if (verb == "PASS") {
                    Say(fd, "230 Logged in.");
                } else if (verb == "PWD") {
                    Say(fd, "257 \"/\" is the folder.");
                } else if (verb == "CWD") {
                    if (!stallFolderChange) Say(fd, "250 Folder changed.");
                } else if (verb == "TYPE") {
                    Say(fd, "200 Type set.");
                } else if (verb == "PASV") {
                    if (dataListener >= 0) ::close(dataListener);
                    int32_t port = 0;
                    dataListener = Listen(&port);
                    if (pasvToClosedPort) {
                        ::close(dataListener);  // nobody listens there any more
                        dataListener = -1;
                    }
                    Say(fd, "227 Entering Passive Mode (127,0,0,1," + std::to_string(port >> 8) + "," +
                                std::to_string(port & 0xFF) + ").");
                } else if (verb == "STOR") {
                    Store(fd, arg, dataListener);
                    if (dataListener >= 0) ::close(dataListener);
                    dataListener = -1;
                } else if (verb == "DELE") {
                    std::lock_guard<std::mutex> lock(mutex_);
                    deletes_.push_back(arg);
                    if (std::find(undeletable_.begin(), undeletable_.end(), BareName(arg)) != undeletable_.end())
                        Say(fd, "550 Permission denied.");
                    else
                        Say(fd, files_.erase(BareName(arg)) ? "250 Deleted." : "550 No such file.");
                } else if (verb == "NLST") {
                    std::string names;
                    {
                        std::lock_guard<std::mutex> lock(mutex_);
                        for (const auto& [name, bytes] : files_) names += name + "\r\n";
                    }
                    if (dataListener < 0 || !Readable(dataListener)) {
                        Say(fd, "425 Can't open data connection.");
                    } else {
                        int data = accept(dataListener, nullptr, nullptr);
                        Say(fd, "150 Here comes the listing.");
                        if (data >= 0) {
                            (void)!::send(data, names.data(), names.size(), MSG_NOSIGNAL);
                            ::close(data);
                        }
                        Say(fd, "226 Listing sent.");
                    }
                    if (dataListener >= 0) ::close(dataListener);
                    dataListener = -1;
                } else if ((verb == "RNFR" || verb == "RNTO") && renameRefused) {
                    Say(fd, "550 Renaming is not allowed.");
                } else if (verb == "RNFR") {
                    std::lock_guard<std::mutex> lock(mutex_);
                    renameFrom_ = BareName(arg);
                    // Its one folder can be renamed too (nothing asks for
                    // more than the answer).
                    Say(fd, files_.count(renameFrom_) || arg == kFolder ? "350 Ready for RNTO." : "550 No such file.");
                } else if (verb == "RNTO") {
                    std::lock_guard<std::mutex> lock(mutex_);
                    auto it = files_.find(renameFrom_);
                    if (it == files_.end()) {
                        Say(fd, "503 RNFR first.");
                    } else if (renameOntoFileRefused && files_.count(BareName(arg))) {
                        Say(fd, "553 The name is taken.");
                    } else {
                        std::string bytes = it->second;
                        files_.erase(it);
                        files_[BareName(arg)] = bytes;
                        Say(fd, "250 Renamed.");
                    }
                } else if (verb == "QUIT") {
                    Say(fd, "221 Bye.");
                    break;
                } else {
                    Say(fd, "502 Not implemented.");
                }
            }
        }
    done:
        if (dataListener >= 0) ::close(dataListener);
        ::close(fd);
    }

    // The file name of a path (the server keeps one folder's files).
    static std::string BareName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

    void Store(int fd, const std::string& name, int dataListener) {
        TStore how = TStore::Normal;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stores_.push_back(name);
            // A file sent under its temporary name answers as its own.
            const std::string part = ".part";
            std::string own = name;
            if (own.size() > part.size() && own.compare(own.size() - part.size(), part.size(), part) == 0)
                own.resize(own.size() - part.size());
            auto it = store_.find(own);
            if (it != store_.end()) how = it->second;
        }
        if (how == TStore::Refuse553) return Say(fd, "553 Could not create file.");
        if (how == TStore::Full452) return Say(fd, "452 Insufficient storage space.");
        if (dataListener < 0 || !Readable(dataListener)) return Say(fd, "425 Can't open data connection.");
        int data = accept(dataListener, nullptr, nullptr);
        if (data < 0) return Say(fd, "425 Can't open data connection.");
        Say(fd, "150 Ok to send data.");
        std::string received;
        if (how == TStore::StallData) {
            while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } else {
            const size_t limit = how == TStore::CutAt64K ? 64 * 1024 : SIZE_MAX;
            char buffer[16384];
            while (received.size() < limit && Readable(data)) {
                ssize_t n = ::recv(data, buffer, std::min(sizeof buffer, limit - received.size()), 0);
                if (n <= 0) break;
                received.append(buffer, static_cast<size_t>(n));
            }
        }
        ::close(data);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            files_[name] = received;
        }
        Say(fd, how == TStore::CutAt64K ? "426 Failure reading network stream." : "226 Transfer complete.");
    }

    int listener_ = -1;
    int32_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::vector<std::thread> sessions_;
    mutable std::mutex mutex_;
    std::map<std::string, TStore> store_;
    std::map<std::string, std::string> files_;
    std::vector<std::string> stores_;
    std::vector<std::string> deletes_;
    std::vector<std::string> undeletable_;
    std::vector<std::string> commands_;
    std::string renameFrom_;
};

}  // namespace transfer_test
