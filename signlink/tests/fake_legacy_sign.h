#pragma once
// A sign of the older kind for the tests: a thread on the master side of a
// pseudo-terminal pair, or on a loopback TCP listener with a port from the
// OS, that decodes what the link sends (wake-up sequences, command and data
// packets), keeps what a sign keeps (awake state, stored data images) and
// answers with reply frames. A plan decides per packet how it answers:
// normally, not at all, late, with a bad CRC or complement, or with a NAK.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TSend;

struct TFakePacket {
    // 'C' command, 'M' data block, 'W' wake-up sequence.
    char cls = 0;
    // The command, the block's sequence number, or the wake-up's letter.
    uint8_t command = 0;
    // The data bytes; for a wake-up the id (high byte, low byte).
    std::vector<uint8_t> data;
    // Whether the packet passed the sign's checks (frame, CRC, complements).
    bool valid = true;
    uint16_t WakeId() const { return static_cast<uint16_t>((data[0] << 8) | data[1]); }
};

struct TFakeImage {
    uint16_t fileId = 0;
    uint8_t announcedBlocks = 0;
    uint8_t lastBlockSize = 0;
    uint8_t param[3] = {};
    char kind = 0;
    std::vector<uint8_t> data;
    // Header, CRC and trailer of the assembled image were right.
    bool valid = false;
    int blocksReceived = 0;
};

// Normal: as a sign answers. Silent: the packet is lost. BadCrc,
// BadComplement: the reply frame is damaged. Nak: NAK with the code.
// WrongEcho: the ACK names another command. Truncated: only the first four
// reply bytes. Foreign: a well-framed reply whose first byte is neither ACK
// nor NAK. HalfData: a well-framed reply carrying only the first half of
// its data. CutFrame: the frame stops half-way and nothing follows.
// LongLength: the frame's length byte (with its complement) says more than
// the bytes that follow.
enum class TFakeAnswerKind {
    Normal,
    Silent,
    BadCrc,
    BadComplement,
    Nak,
    WrongEcho,
    Truncated,
    Foreign,
    HalfData,
    CutFrame,
    LongLength
};

struct TFakeAnswer {
    TFakeAnswerKind kind = TFakeAnswerKind::Normal;
    uint8_t nakCode = 0;
    // Pause before the reply, and once more after its length byte.
    uint32_t delayMs = 0;
    uint32_t stallMs = 0;
    // Zero bytes appended to the reply data up to this size (at most 255),
    // and a pause before each byte after the length byte.
    size_t padTo = 0;
    uint32_t byteGapMs = 0;
};

class TFakeLegacySign {
public:
    enum class TTransport { Pty, Tcp };

    explicit TFakeLegacySign(TTransport transport);
    ~TFakeLegacySign();
    TFakeLegacySign(const TFakeLegacySign&) = delete;
    TFakeLegacySign& operator=(const TFakeLegacySign&) = delete;

    // Points the link at this sign (serial device path, or 127.0.0.1 and
    // the port), takes the time limits of the tests and sets the link's
    // reply clock to QuietClock.
    void Attach(TSend& link);
    // Whether nothing more can reach the link: the sign has handled every
    // byte the link sent, is not writing, and the link has read every byte
    // the sign wrote. A silence is so told to the link as a condition, not
    // guessed from a short limit.
    bool Quiet(const TSend& link) const;
    // The link's reply clock: the monotonic clock, moved on by an hour each
    // time it is read while the sign is quiet, so that a reply wait on a
    // sign that will not answer ends at once while one on a sign that is
    // still at work runs its whole limit.
    uint64_t QuietClock(const TSend& link);
    const std::string& SlavePath() const { return slavePath_; }
    int Port() const { return port_; }

    // --- behaviour (set before the link talks to the sign) ---
    void SetId(uint16_t id);
    // The version digits "d.dd" and the four numbers of the version answer;
    // the check number is computed unless one is given (>= 0).
    void SetVersion(const std::string& version, std::array<int, 4> numbers, int check = -1);
    // The three memory figures in units of 16 bytes.
    void SetMemory(uint16_t a, uint16_t b, uint16_t c);
    // Reply byte 4 and the bytes from reply byte 5 on of the answer to 251.
    void SetInfoAnswer(uint8_t byte4, const std::vector<uint8_t>& rest);
    // SYN bytes before the SOH of each reply, and noise before them.
    void SetReplyPreamble(int synCount, const std::vector<uint8_t>& noise);
    void SetPlan(std::function<TFakeAnswer(const TFakePacket&)> plan);

    // --- what the sign saw and holds ---
    std::vector<TFakePacket> Packets() const;
    // Command packets of one command, in order.
    std::vector<TFakePacket> Commands(uint8_t command) const;
    std::map<uint16_t, TFakeImage> Images() const;
    bool Awake() const;
    size_t ByteCount() const;
    // Every byte the sign has written.
    size_t WrittenCount() const;
    // Every byte received, in order.
    std::vector<uint8_t> Raw() const;

private:
    void Run();
    void Serve(int fd);
    // Consumes complete items from the front of the input; false when more
    // bytes are needed.
    bool ParseOne(std::vector<uint8_t>& input, int fd);
    void Handle(const TFakePacket& packet, int fd);
    void Reply(int fd, const std::vector<uint8_t>& data, const TFakeAnswer& answer);
    void Record(const TFakePacket& packet);
    void Write(int fd, const uint8_t* data, size_t n);

    TTransport transport_;
    int master_ = -1;
    int holder_ = -1;
    int listener_ = -1;
    int port_ = 0;
    std::string slavePath_;
    std::thread thread_;
    std::atomic<bool> stop_{false};

    mutable std::mutex mutex_;
    uint16_t id_ = 1;
    std::string version_ = "6.01";
    std::array<int, 4> numbers_ = {12, 34, 56, 78};
    int check_ = -1;
    uint16_t memory_[3] = {0x1000, 0x0800, 0x0400};
    uint8_t infoByte4_ = 0;
    std::vector<uint8_t> infoRest_ = {0};
    int synCount_ = 3;
    std::vector<uint8_t> noise_;
    std::function<TFakeAnswer(const TFakePacket&)> plan_;
    std::vector<TFakePacket> packets_;
    std::map<uint16_t, TFakeImage> images_;
    TFakeImage pending_;
    bool receiving_ = false;
    bool awake_ = false;
    size_t byteCount_ = 0;
    // The bytes received and fully handled (answers written), and the
    // bytes written.
    size_t handledCount_ = 0;
    size_t writtenCount_ = 0;
    std::atomic<uint64_t> skippedMs_{0};
    std::vector<uint8_t> raw_;
};
