/*
 * Plays a legacy sign for link tests, on a pseudo-terminal or a loopback TCP port, served by a
 * thread that the constructor starts and the destructor stops. Run hands the line to Serve, which
 * buffers input and lets ParseOne cut out wake-up frames and SYN-framed packets. Handle records
 * each packet, asks the test's plan how to answer, updates the sign's state (awake flag, image
 * uploads, memory, version) and builds the payload that Reply frames, damages or paces as the plan
 * says. Tests read and set that state through getters and setters that share mutex_ with the
 * thread. Attach points a TSend at the sign and gives it a clock that jumps ahead once both sides
 * have nothing in flight.
 */
#include "signlink/tests/fake_legacy_sign.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include "base/crc.h"
#include "base/wait.h"
#include "signlink/legacy_link.h"

namespace {

// Writes the bytes; the count written (short only when the line failed).
size_t WriteAll(int fd, const uint8_t* data, size_t n) {
    // On EAGAIN or EINTR it waits up to 10 ms for the descriptor to accept more, then retries. Any
    // other error ends the loop with the partial count, which Write adds to writtenCount_.
    size_t written = 0;
    while (n > 0) {
        ssize_t w = ::write(fd, data, n);
        if (w < 0) {
            if (errno == EAGAIN || errno == EINTR) {
                struct pollfd p {fd, POLLOUT, 0};
                poll(&p, 1, 10);
                continue;
            }
            return written;
        }
        data += w;
        n -= static_cast<size_t>(w);
        written += static_cast<size_t>(w);
    }
    return written;
}

void Sleep(uint32_t ms) {
    // A wait of zero returns at once instead of sleeping.
    if (ms) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace

TFakeLegacySign::TFakeLegacySign(TTransport transport) : transport_(transport) {
    if (transport == TTransport::Pty) {
        // The thread reads and writes the master side; the link opens the slave through
        // slavePath_.
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        grantpt(master_);
        unlockpt(master_);
        slavePath_ = ptsname(master_);
        // holder_ keeps a descriptor on the slave open for the sign's whole life. Raw mode, set
        // through it, stops the terminal from echoing or translating the binary frames.
        holder_ = ::open(slavePath_.c_str(), O_RDWR | O_NOCTTY);
        struct termios t {};
        tcgetattr(holder_, &t);
        cfmakeraw(&t);
        tcsetattr(holder_, TCSANOW, &t);
    } else {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        // The zeroed port asks the kernel for any free port on 127.0.0.1. getsockname then reads
        // the chosen port into port_, which Attach hands to the link.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(listener_, 4);
        socklen_t len = sizeof addr;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
    }
    // The thread starts only after every descriptor is set up, because Run uses them at once.
    thread_ = std::thread([this] { Run(); });
}

TFakeLegacySign::~TFakeLegacySign() {
    // Run and Serve check stop_ after each poll of at most 20 ms. Descriptors are closed only
    // after the join, so the thread never uses a closed one.
    stop_ = true;
    thread_.join();
    if (holder_ >= 0) ::close(holder_);
    if (master_ >= 0) ::close(master_);
    if (listener_ >= 0) ::close(listener_);
}

void TFakeLegacySign::Attach(TSend& link) {
    if (transport_ == TTransport::Pty) {
        link.useInternet = false;
        link.SetComPortName(slavePath_);
    } else {
        link.useInternet = true;
        link.SetInternetIP("127.0.0.1");
        link.SetInternetPort(port_);
    }
    link.useModem = false;
    // The sign answers from a thread of its own, which a busy machine may
    // hold back for seconds: the limits are far above an answer's need. A
    // missing answer is told by the quiet clock; a test of a late or
    // trickling answer sets its own limits.
    link.times.replyStartMs = 10000;
    link.times.replyGapMs = 10000;
    // Because of QuietClock, the 10-second limits only matter while the sign still has bytes to
    // take in or send. Once quiet, each reading jumps an hour ahead and the link's wait ends at
    // once.
    link.clock = [this, &link] { return QuietClock(link); };
    link.times.wakeCommandGapMs = 5;
    // What the line still delivers before a wake-up is drained until the
    // sign is quiet (the quiet clock ends the drain).
    link.times.wakeDrainMs = 10000;
    link.times.wakeRetryMs = 10;
    link.times.settleMs = 5;
}

bool TFakeLegacySign::Quiet(const TSend& link) const {
    // Quiet needs four things: every byte Serve read has been handled, the link has sent exactly
    // those bytes, it has received all the sign wrote, and it holds no unread bytes.
    std::lock_guard<std::mutex> lock(mutex_);
    return handledCount_ == byteCount_ && handledCount_ == link.bytesSent && writtenCount_ == link.bytesReceived &&
           link.rxCount == 0;
}

uint64_t TFakeLegacySign::QuietClock(const TSend& link) {
    // Each quiet reading adds another hour to skippedMs_, which is never taken back. The clock
    // therefore never runs backwards when activity resumes, and real ticks go on counting on top
    // of the skipped time.
    if (Quiet(link)) skippedMs_ += 3600000;
    return TickCountMs() + skippedMs_;
}

void TFakeLegacySign::SetId(uint16_t id) {
    std::lock_guard<std::mutex> lock(mutex_);
    id_ = id;
}

void TFakeLegacySign::SetVersion(const std::string& version, std::array<int, 4> numbers, int check) {
    std::lock_guard<std::mutex> lock(mutex_);
    version_ = version;
    numbers_ = numbers;
    check_ = check;
}

void TFakeLegacySign::SetMemory(uint16_t a, uint16_t b, uint16_t c) {
    std::lock_guard<std::mutex> lock(mutex_);
    memory_[0] = a;
    memory_[1] = b;
    memory_[2] = c;
}

void TFakeLegacySign::SetInfoAnswer(uint8_t byte4, const std::vector<uint8_t>& rest) {
    std::lock_guard<std::mutex> lock(mutex_);
    infoByte4_ = byte4;
    infoRest_ = rest;
}

void TFakeLegacySign::SetReplyPreamble(int synCount, const std::vector<uint8_t>& noise) {
    std::lock_guard<std::mutex> lock(mutex_);
    synCount_ = synCount;
    noise_ = noise;
}

void TFakeLegacySign::SetPlan(std::function<TFakeAnswer(const TFakePacket&)> plan) {
    std::lock_guard<std::mutex> lock(mutex_);
    plan_ = std::move(plan);
}

std::vector<TFakePacket> TFakeLegacySign::Packets() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return packets_;
}

std::vector<TFakePacket> TFakeLegacySign::Commands(uint8_t command) const {
    std::vector<TFakePacket> found;
    // Only class 'C' packets count, valid or not; wake-ups ('W') and upload blocks ('M') are left
    // out.
    for (const TFakePacket& p : Packets())
        if (p.cls == 'C' && p.command == command) found.push_back(p);
    return found;
}

std::map<uint16_t, TFakeImage> TFakeLegacySign::Images() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return images_;
}

bool TFakeLegacySign::Awake() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return awake_;
}

size_t TFakeLegacySign::ByteCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return byteCount_;
}

size_t TFakeLegacySign::WrittenCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return writtenCount_;
}

std::vector<uint8_t> TFakeLegacySign::Raw() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return raw_;
}

void TFakeLegacySign::Run() {
    if (transport_ == TTransport::Pty) {
        // The pseudo-terminal is served until stop. TCP accepts one connection at a time and
        // serves it until the peer closes it.
        Serve(master_);
        return;
    }
    while (!stop_) {
        struct pollfd p {listener_, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) continue;
        int fd = accept(listener_, nullptr, nullptr);
        if (fd < 0) continue;
        Serve(fd);
        ::close(fd);
    }
}

void TFakeLegacySign::Serve(int fd) {
    std::vector<uint8_t> input;
    while (!stop_) {
        struct pollfd p {fd, POLLIN, 0};
        // The 20 ms bound on the poll lets stop_ be seen while the line is idle.
        if (poll(&p, 1, 20) <= 0) continue;
        uint8_t buffer[4096];
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        // On the pseudo-terminal a zero or failed read only pauses 5 ms, since that transport ends
        // only at stop_.
        if (n == 0 && transport_ == TTransport::Tcp) return;  // the link closed
        if (n <= 0) {
            Sleep(5);
            continue;
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // byteCount_ rises before the bytes are parsed, and handledCount_ rises only after
            // every reply to them has been written. Quiet stays false for that whole span, so the
            // quiet clock cannot skip while an answer is delayed or paced.
            byteCount_ += static_cast<size_t>(n);
            raw_.insert(raw_.end(), buffer, buffer + n);
        }
        input.insert(input.end(), buffer, buffer + n);
        // ParseOne returns false when the buffer holds only part of a frame; the rest waits in
        // input and joins the next read.
        while (!input.empty() && ParseOne(input, fd)) {
        }
        std::lock_guard<std::mutex> lock(mutex_);
        handledCount_ += static_cast<size_t>(n);
    }
}

bool TFakeLegacySign::ParseOne(std::vector<uint8_t>& input, int fd) {
    auto drop = [&input](size_t n) { input.erase(input.begin(), input.begin() + static_cast<long>(n)); };
    // The first byte picks the frame: 0x1B starts an eight-byte wake-up, 0x16 starts the SYN
    // preamble of a packet, and anything else is dropped one byte at a time.
    const uint8_t first = input[0];
    if (first == 0x1B) {
        if (input.size() < 8) return false;
        TFakePacket wake;
        wake.cls = 'W';
        wake.command = input[2];
        wake.data = {input[4], input[6]};
        // Byte 1 must be 0x90, and bytes 3, 5 and 7 must be the complements of bytes 2, 4 and 6.
        // An invalid wake-up is still dropped and recorded.
        wake.valid = input[1] == 0x90 && (input[2] ^ 0xFF) == input[3] && (input[4] ^ 0xFF) == input[5] &&
                     (input[6] ^ 0xFF) == input[7];
        drop(8);
        Handle(wake, fd);
        return true;
    }
    if (first != 0x16) {
        drop(1);  // the zero bytes of the wake-up, or noise
        return true;
    }
    // at counts the SYN bytes. The frame then needs 0x01, the length and its complement before
    // anything else can be judged.
    size_t at = 0;
    while (at < input.size() && input[at] == 0x16) ++at;
    if (at + 3 > input.size()) return false;
    if (input[at] != 0x01) {
        // A wrong start byte drops only the SYNs, so that byte is examined afresh on the next
        // call.
        drop(at);
        return true;
    }
    const uint8_t length = input[at + 1];
    // Total = SYNs + 3 header bytes + body + 2 CRC bytes + 3 trailer bytes. With 2 SYNs and a
    // 5-byte body that is 2+3+5+2+3 = 15; a shorter buffer waits for more.
    const size_t total = at + 3 + length + 2 + 3;
    if (input.size() < total) return false;
    TFakePacket packet;
    const uint8_t* body = input.data() + at + 3;
    packet.cls = static_cast<char>(body[0]);
    packet.command = body[1];
    packet.data.assign(body + 2, body + length);
    // The CRC covers the length, its complement and the body (length + 2 bytes from at + 1) and is
    // compared high byte first. The body must hold at least class and command, and three 0x17
    // bytes close the frame.
    const uint16_t crc = Crc16Xmodem(input.data() + at + 1, static_cast<size_t>(length) + 2);
    const uint8_t* tail = body + length;
    packet.valid = length >= 2 && input[at + 2] == (length ^ 0xFF) && tail[0] == (crc >> 8) &&
                   tail[1] == (crc & 0xFF) && tail[2] == 0x17 && tail[3] == 0x17 && tail[4] == 0x17;
    // The claimed length is dropped even for an invalid packet, so a bad frame does not hold up
    // the bytes behind it.
    drop(total);
    Handle(packet, fd);
    return true;
}

void TFakeLegacySign::Write(int fd, const uint8_t* data, size_t n) {
    const size_t written = WriteAll(fd, data, n);
    std::lock_guard<std::mutex> lock(mutex_);
    // Only the bytes the write accepted are counted, which is what the link can receive.
    writtenCount_ += written;
}

void TFakeLegacySign::Record(const TFakePacket& packet) {
    std::lock_guard<std::mutex> lock(mutex_);
    packets_.push_back(packet);
}

void TFakeLegacySign::Handle(const TFakePacket& packet, int fd) {
    // Every packet is recorded, valid or not. Only valid ones can change state or get an answer.
    Record(packet);
    if (!packet.valid) return;
    std::function<TFakeAnswer(const TFakePacket&)> plan;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The plan is copied under the lock and called without it, so a plan may call the sign's
        // getters, which take the same non-recursive mutex. Without a plan the default TFakeAnswer
        // is used.
        plan = plan_;
    }
    const TFakeAnswer answer = plan ? plan(packet) : TFakeAnswer{};
    // A silent answer also skips every state change below, so, for example, a silenced wake-up
    // does not wake the sign.
    if (answer.kind == TFakeAnswerKind::Silent) return;

    std::vector<uint8_t> data;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (packet.cls == 'W') {
            const uint16_t id = packet.WakeId();
            // A wake-up wakes the sign only for its own id and answers with the ack that carries
            // 249. Id 60000 wakes it without a reply. Any other wake-up changes nothing and, with
            // data empty, gets no answer.
            if (packet.command == 'A' && id == id_) {
                awake_ = true;
                data = {6, 'C', 249, 0};
            } else if (packet.command == 'G' && id == 60000) {
                awake_ = true;
            }
        } else if (!awake_) {
            return;  // a sign that is not addressed keeps quiet
        } else if (answer.kind == TFakeAnswerKind::Nak) {
            data = {21, static_cast<uint8_t>(packet.cls), packet.command, answer.nakCode};
        } else if (packet.cls == 'M') {
            data = {6, 'M', packet.command, 0};
            // Blocks that arrive with no upload announced by command 244 are acked, but their data
            // is discarded.
            if (receiving_) {
                pending_.data.insert(pending_.data.end(), packet.data.begin(), packet.data.end());
                ++pending_.blocksReceived;
                // The upload ends when the block count reaches the count announced by command 244.
                if (pending_.blocksReceived == pending_.announcedBlocks) {
                    receiving_ = false;
                    // The image: header of 43 bytes, data, CRC, 0x12.
                    TFakeImage image = pending_;
                    const std::vector<uint8_t> raw = pending_.data;
                    image.data.clear();
                    // Layout checked: 0x11 at 0, file id low byte first at 1–2, the three params
                    // at 3–5, kind at 39, 1 at 40, data length low byte first at 41–42, data from
                    // 43, then the CRC high byte first over bytes 1 to 42+length, then 0x12. With
                    // 10 data bytes the image is 56 bytes long and 0x12 sits at 55.
                    if (raw.size() >= 46 && raw[0] == 0x11) {
                        const size_t length = raw[41] | (raw[42] << 8);
                        if (raw.size() == length + 46) {
                            const uint16_t crc = Crc16Xmodem(raw.data() + 1, 42 + length);
                            image.kind = static_cast<char>(raw[39]);
                            image.valid = (raw[1] | (raw[2] << 8)) == image.fileId && raw[3] == image.param[0] &&
                                          raw[4] == image.param[1] && raw[5] == image.param[2] && raw[40] == 1 &&
                                          raw[43 + length] == (crc >> 8) && raw[44 + length] == (crc & 0xFF) &&
                                          raw[45 + length] == 0x12;
                            image.data.assign(raw.begin() + 43, raw.begin() + 43 + static_cast<long>(length));
                        }
                    }
                    // The image is stored under the announced file id and replaces any earlier
                    // one. When its size or first byte does not fit the layout, it is stored with
                    // empty data.
                    images_[image.fileId] = image;
                }
            }
        } else {
            data = {6, 'C', packet.command, 0};
            switch (packet.command) {
                case 248:
                    // The ack is still sent, but from now on only wake-ups are handled.
                    awake_ = false;
                    break;
                case 252: {
                    // A negative check_ means the check number is worked out from the numbers.
                    // Each number and the check are written as two decimal digits, so numbers {1,
                    // 2, 3, 4} give "01020304" after "V:" and the version, followed by the check.
                    const int check = check_ >= 0 ? check_ : VersionCheckNumber(numbers_);
                    std::string text = "V:" + version_;
                    for (int n : numbers_) text += std::to_string(n / 10) + std::to_string(n % 10);
                    text += std::to_string(check / 10) + std::to_string(check % 10);
                    data.push_back(0);
                    data.push_back(0);
                    data.insert(data.end(), text.begin(), text.end());
                    break;
                }
                case 245: {
                    // The file id comes low byte first. Deleting a stored image falls through to
                    // report memory as 246 does, while a missing one gets a NAK with code 4.
                    const uint16_t id = static_cast<uint16_t>(packet.data[0] | (packet.data[1] << 8));
                    if (images_.erase(id) == 0) {
                        data = {21, 'C', 245, 4};  // nothing there
                        break;
                    }
                }
                    [[fallthrough]];
                case 246:
                    for (uint16_t m : memory_) {
                        // Each of the three memory values is added high byte first after the
                        // four-byte ack.
                        data.push_back(static_cast<uint8_t>(m >> 8));
                        data.push_back(static_cast<uint8_t>(m & 0xFF));
                    }
                    break;
                case 244:
                    pending_ = TFakeImage{};
                    // data[0] is not read here. Bytes 1–2 give the file id low byte first, byte 3
                    // the block count, byte 4 the last block size, and bytes 5–7 the params that
                    // the image header is later checked against.
                    pending_.fileId = static_cast<uint16_t>(packet.data[1] | (packet.data[2] << 8));
                    pending_.announcedBlocks = packet.data[3];
                    pending_.lastBlockSize = packet.data[4];
                    pending_.param[0] = packet.data[5];
                    pending_.param[1] = packet.data[6];
                    pending_.param[2] = packet.data[7];
                    receiving_ = true;
                    break;
                case 240:
                    // Only ids of 32 and above are erased; ids 0 to 31 stay.
                    for (auto it = images_.begin(); it != images_.end();)
                        it = it->first >= 32 ? images_.erase(it) : std::next(it);
                    break;
                case 251:
                    data.push_back(infoByte4_);
                    data.insert(data.end(), infoRest_.begin(), infoRest_.end());
                    break;
                default:
                    break;
            }
        }
    }
    // The damage is done to the payload before framing: the echoed command's low bit flips, the
    // payload is cut to 4 bytes, its first byte becomes 'X', or only half of it is kept (a 4-byte
    // ack keeps 2).
    if (answer.kind == TFakeAnswerKind::WrongEcho && data.size() >= 3) data[2] ^= 0x01;
    if (answer.kind == TFakeAnswerKind::Truncated && data.size() > 4) data.resize(4);
    if (answer.kind == TFakeAnswerKind::Foreign && !data.empty()) data[0] = 'X';
    if (answer.kind == TFakeAnswerKind::HalfData) data.resize(data.size() / 2);
    // Padding with zeros never goes past 255, the most a one-byte length can state.
    if (data.size() < std::min<size_t>(answer.padTo, 255)) data.resize(std::min<size_t>(answer.padTo, 255), 0);
    // An empty payload sends nothing, as for a wake-up meant for another id.
    if (!data.empty()) Reply(fd, data, answer);
}

void TFakeLegacySign::Reply(int fd, const std::vector<uint8_t>& data, const TFakeAnswer& answer) {
    std::vector<uint8_t> frame;
    int synCount;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Noise and SYNs go before the 0x01 start byte. lengthAt marks the length byte, where the
        // CRC and the damage below begin.
        frame = noise_;
        synCount = synCount_;
    }
    frame.insert(frame.end(), static_cast<size_t>(synCount), 0x16);
    frame.push_back(0x01);
    const size_t lengthAt = frame.size();
    frame.push_back(static_cast<uint8_t>(data.size()));
    frame.push_back(static_cast<uint8_t>(data.size() ^ 0xFF));
    frame.insert(frame.end(), data.begin(), data.end());
    // The CRC covers the length, its complement and the payload and is sent high byte first. The
    // reply ends with a single 0x17.
    uint16_t crc = Crc16Xmodem(frame.data() + lengthAt, data.size() + 2);
    if (answer.kind == TFakeAnswerKind::BadCrc) crc ^= 0x0001;
    // The complement is damaged after the CRC is worked out, so the CRC still matches the true
    // header.
    if (answer.kind == TFakeAnswerKind::BadComplement) frame[lengthAt + 1] ^= 0x10;
    frame.push_back(static_cast<uint8_t>(crc >> 8));
    frame.push_back(static_cast<uint8_t>(crc & 0xFF));
    frame.push_back(0x17);
    // LongLength claims up to 20 more bytes with a matching complement but keeps the true frame's
    // CRC; a 4-byte payload, for example, claims 24.
    if (answer.kind == TFakeAnswerKind::LongLength) {
        const uint8_t claimed = static_cast<uint8_t>(std::min<size_t>(data.size() + 20, 255));
        frame[lengthAt] = claimed;
        frame[lengthAt + 1] = static_cast<uint8_t>(claimed ^ 0xFF);
    }
    // CutFrame keeps the length, the complement and the first half of the payload, and drops the
    // CRC and end byte; a 4-byte payload ends after 2 of its bytes.
    if (answer.kind == TFakeAnswerKind::CutFrame) frame.resize(lengthAt + 2 + data.size() / 2);

    Sleep(answer.delayMs);
    if (answer.byteGapMs > 0) {
        // Paced replies write everything up to the 0x01 start byte at once, then one byte per gap,
        // stopping early when the sign is stopped.
        Write(fd, frame.data(), lengthAt + 1);
        for (size_t i = lengthAt + 1; i < frame.size() && !stop_; ++i) {
            Sleep(answer.byteGapMs);
            Write(fd, frame.data() + i, 1);
        }
        return;
    }
    if (answer.stallMs == 0) {
        Write(fd, frame.data(), frame.size());
        return;
    }
    // A stall splits the frame at the same point: preamble and start byte, then the pause, then
    // the rest in one write.
    Write(fd, frame.data(), lengthAt + 1);
    Sleep(answer.stallMs);
    Write(fd, frame.data() + lengthAt + 1, frame.size() - lengthAt - 1);
}
