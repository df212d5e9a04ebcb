#pragma once
// The frame of the transfer protocol that the PC programs and the sign speak
// over every transport (serial line, modem line, TCP), in both directions.
//
// Frame layout, all integers little-endian:
//
//   offset  size  field
//   0       5     sync bytes, each 0x06
//   5       1     start byte 0x01
//   6       2     uint16 data length L
//   8       2     uint16 L XOR 0xFFFF
//   10      4     int32 packet number
//   14      L     data
//   14 + L  2     uint16 CRC-16/XMODEM of the data bytes only, low byte first
//
// A frame is L + 16 bytes; the header is not covered by the CRC.
//
// Packet numbers: -2 control message (a code byte and its operands), -1 end
// of a transfer (L = 0), 0 the first data packet of a transfer (it opens a
// new receive file), then 1, 2, ... strictly consecutive. The data packets of
// one transfer carry one byte stream cut into pieces of the sender's package
// size; the receiver concatenates them in number order.
//
// The receiver needs only three sync bytes before the start byte (further
// sync bytes and any other noise before the start byte are skipped), and a
// gap of more than 300 ms between two pieces of input resets it to hunting
// for sync bytes.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

constexpr uint8_t kTransferSyncByte = 0x06;
constexpr uint8_t kTransferStartByte = 0x01;
constexpr int kTransferSyncCount = 5;
// Sync bytes the receiver needs before it looks for the start byte.
constexpr int kTransferSyncNeeded = 3;
constexpr size_t kTransferHeaderSize = 14;
constexpr size_t kTransferFrameOverhead = 16;
// The sender's frame buffer; the largest data part ever sent is
// kTransferMaxPackageSize (the LAN package size), so every frame fits.
constexpr size_t kTransferFrameBufferSize = 65536;
constexpr int32_t kTransferMaxPackageSize = 65500;
constexpr uint32_t kTransferReceiveGapMs = 300;

// Packet numbers with a meaning of their own.
constexpr int32_t kPacketControl = -2;
constexpr int32_t kPacketEnd = -1;

// Codes of the answers to packets (control messages).
constexpr uint8_t kCodeResend = 4;      // + int32 packet number to continue from
constexpr uint8_t kCodeAck = 251;       // + int32 number of the accepted packet
constexpr uint8_t kCodeTimeout = 253;   // what a wait yields when no answer came; never sent
constexpr uint8_t kCodeOk = 254;        // positive answer; also the answer to an end packet

// Builds one frame: Begin with the packet number and the data length, Append
// exactly that many data bytes (in any number of pieces), then Finish.
class TPacketFrame {
public:
    TPacketFrame();
    // Writes sync, start, the length, its complement and the number, and
    // clears the CRC register.
    void Begin(int32_t number, uint16_t length);
    // Feeds the bytes to the CRC and appends them. Throws
    // std::length_error when more bytes are appended than Begin announced.
    void Append(const void* data, size_t count);
    // Appends count data bytes that `fill` writes straight into the frame
    // (a read from a file, say), with the same checks as Append.
    void AppendFrom(size_t count, const std::function<void(uint8_t* into, size_t count)>& fill);
    // Appends the CRC, low byte first. Throws std::logic_error when fewer
    // data bytes were appended than announced.
    void Finish();

    const uint8_t* Data() const { return buffer_.data(); }
    size_t Size() const { return fill_; }

private:
    std::vector<uint8_t> buffer_;
    size_t fill_ = 0;
    uint16_t length_ = 0;
    size_t appended_ = 0;
    uint16_t crc_ = 0;
};

// One whole frame as bytes.
std::vector<uint8_t> EncodeTransferPacket(int32_t number, const void* data, uint16_t length);
inline std::vector<uint8_t> EncodeTransferPacket(int32_t number, const std::vector<uint8_t>& data) {
    return EncodeTransferPacket(number, data.data(), static_cast<uint16_t>(data.size()));
}

// The receiving state machine. Takes input in chunks of any size and hands
// every complete frame whose length complement and CRC are right to the
// handler. Frames with a bad complement or CRC are dropped without a word.
class TPacketReceiver {
public:
    // Returns false to drop the rest of the current input chunk. The data
    // stays valid until the handler returns: it may lie in the chunk given
    // to Feed, where a whole frame came in one.
    using PacketHandler = std::function<bool(int32_t number, const uint8_t* data, size_t size)>;

    explicit TPacketReceiver(PacketHandler handler = nullptr) : handler_(std::move(handler)) {}
    void SetHandler(PacketHandler handler) { handler_ = std::move(handler); }

    // Processes a chunk that arrived at nowMs (a millisecond clock). A gap
    // of more than GapMs() since the previous chunk first resets the state.
    // An exception of the handler ends the chunk and propagates.
    void Feed(const uint8_t* bytes, size_t count, uint64_t nowMs);
    void Reset();

    int State() const { return state_; }
    void SetGapMs(uint32_t ms) { gapMs_ = ms; }
    uint32_t GapMs() const { return gapMs_; }

private:
    PacketHandler handler_;
    int state_ = 0;
    uint32_t counter_ = 0;
    uint16_t length_ = 0;
    uint16_t complement_ = 0;
    uint32_t number_ = 0;
    uint16_t receivedCrc_ = 0;
    uint16_t crc_ = 0;
    std::vector<uint8_t> data_;
    // The data of a frame that came whole in the chunk being fed.
    const uint8_t* inPlace_ = nullptr;
    uint64_t lastInput_ = 0;
    bool hadInput_ = false;
    uint32_t gapMs_ = kTransferReceiveGapMs;
};
