#pragma once
// The damage walk's shared pieces: the forms of damage a file a command
// opens is given (cut at 0 bytes, 1 byte and half, another kind's bytes
// under its name, a count larger than the data, a folder and a FIFO under
// its name), the extensions of a file dialog's filter, what lies under a
// name (to see it unchanged), and a feeder that keeps a reader that waits
// on a FIFO from hanging the walk.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QRegularExpression>
#include <QString>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <pthread.h>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace damage_walk {

// One form of damage: makes it under the path from the good bytes of the
// file's kind.
struct TDamageForm {
    std::string name;
    std::function<void(const std::string& path)> make;
};

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Removes whatever lies under the name: a file, a FIFO or a folder.
inline void Clear(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

// The forms of damage for a kind whose whole file is `good`: `foreign` is
// another kind's bytes (a picture under a message's name, text under a
// picture's), `counted` the good file with a count or length field larger
// than the data that follows ("" where the kind has none the walk can
// reach).
inline std::vector<TDamageForm> DamageForms(const std::string& good, const std::string& foreign,
                                            const std::string& counted = std::string()) {
    auto bytes = [](std::string b) { return [b](const std::string& path) { WriteBytes(path, b); }; };
    std::vector<TDamageForm> forms{
        {"cut at 0 bytes", bytes(std::string())},
        {"cut at 1 byte", bytes(good.substr(0, 1))},
        {"cut at half", bytes(good.substr(0, good.size() / 2))},
        {"another kind's bytes", bytes(foreign)},
    };
    if (!counted.empty()) forms.push_back({"a count larger than the data", bytes(counted)});
    forms.push_back({"a folder", [](const std::string& path) { std::filesystem::create_directory(path); }});
    forms.push_back({"a FIFO", [](const std::string& path) { ::mkfifo(path.c_str(), 0600); }});
    return forms;
}

// The forms of damage a settings file's reader cannot tell from a whole
// file, with the reason: a settings file is text, and one cut short is a
// whole settings file of fewer lines.
inline const std::map<std::string, std::string>& SettingsCutsLeftOut() {
    static const std::map<std::string, std::string> left{
        {"cut at 0 bytes", "an empty settings file is a whole one: every setting takes its default"},
        {"cut at 1 byte", "a settings file cut at a line is a whole one (its first character is a line)"},
        {"cut at half", "a settings file cut at a line is a whole one: the settings after it take their defaults"},
    };
    return left;
}

// The extensions a filter offers ("Messages (*.S8B *.s8b);;All (*.*)"),
// upper-cased, each once, in order; wildcards ("*", "*.*") left out.
inline std::vector<std::string> FilterExtensions(const QString& filter) {
    std::vector<std::string> found;
    std::set<std::string> seen;
    static const QRegularExpression pattern("\\*\\.([A-Za-z0-9_]+)");
    for (auto it = pattern.globalMatch(filter); it.hasNext();) {
        const std::string ext = it.next().captured(1).toUpper().toStdString();
        if (seen.insert(ext).second) found.push_back(ext);
    }
    return found;
}

// What lies under the name, to see it unchanged: its kind and, for a file,
// its bytes.
inline std::string Fingerprint(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return "nothing";
    if (S_ISDIR(st.st_mode)) return "a folder";
    if (S_ISFIFO(st.st_mode)) return "a FIFO";
    if (!S_ISREG(st.st_mode)) return "something else";
    return "a file: " + ReadBytes(path);
}

// While one lives, a FIFO under the name that a reader opens is given the
// good bytes and closed: a reader that waits on it reads a whole file and
// takes it, which the walk sees as a fault, in place of hanging. (A reader
// that refuses what is not a regular file never waits on it.)
class TFifoFeeder {
public:
    TFifoFeeder(std::string path, std::string good)
        : path_(std::move(path)), good_(std::move(good)), thread_([this] { Run(); }) {}
    ~TFifoFeeder() {
        stop_ = true;
        thread_.join();
    }
    TFifoFeeder(const TFifoFeeder&) = delete;
    TFifoFeeder& operator=(const TFifoFeeder&) = delete;

private:
    void Run() {
        // A reader that closes first makes the write fail, not end the test.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        while (!stop_) {
            struct stat st {};
            if (::lstat(path_.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) {
                // Opens only while a reader holds it open (else ENXIO).
                const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    (void)!::write(fd, good_.data(), good_.size());
                    ::close(fd);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    const std::string path_, good_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace damage_walk
