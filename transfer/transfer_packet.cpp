/*
 * Builds transfer frames and parses them back. TPacketFrame writes the header into a reusable
 * buffer at Begin, runs the CRC over each appended piece as it is written and adds the CRC at
 * Finish; EncodeTransferPacket makes those three calls once and copies the result out.
 * TPacketReceiver is a byte-driven state machine: 0 counts sync bytes, 1 waits for the start byte,
 * 2 reads the length and its complement, 3 the packet number, 4 the data and 5 the CRC, after
 * which a matching frame goes to the handler and the machine is back at 0.
 */
#include "transfer/transfer_packet.h"

#include <stdexcept>

#include "base/crc.h"

// Preallocating the whole buffer means frames with up to 65520 data bytes never reallocate.
TPacketFrame::TPacketFrame() : buffer_(kTransferFrameBufferSize) {}

void TPacketFrame::Begin(int32_t number, uint16_t length) {
    // The buffer only grows: a length above 65520, up to 65535, enlarges it for this and later
    // frames.
    if (kTransferFrameOverhead + length > buffer_.size()) buffer_.resize(kTransferFrameOverhead + length);
    size_t i = 0;
    for (int k = 0; k < kTransferSyncCount; ++k) buffer_[i++] = kTransferSyncByte;
    buffer_[i++] = kTransferStartByte;
    // Example: length 9 gives the complement 0xFFF6, written F6 FF.
    uint16_t complement = length ^ 0xFFFF;
    buffer_[i++] = static_cast<uint8_t>(length);
    buffer_[i++] = static_cast<uint8_t>(length >> 8);
    buffer_[i++] = static_cast<uint8_t>(complement);
    buffer_[i++] = static_cast<uint8_t>(complement >> 8);
    // The cast to unsigned writes the two's-complement bytes, so -2 becomes FE FF FF FF.
    uint32_t n = static_cast<uint32_t>(number);
    for (int k = 0; k < 4; ++k) buffer_[i++] = static_cast<uint8_t>(n >> (8 * k));
    fill_ = i;
    length_ = length;
    appended_ = 0;
    // The CRC register starts at 0 for every frame, which is also the CRC written for an empty
    // data part.
    crc_ = 0;
}

void TPacketFrame::Append(const void* data, size_t count) {
    if (count == 0) return;
    const auto* p = static_cast<const uint8_t*>(data);
    AppendFrom(count, [p](uint8_t* into, size_t n) { std::copy(p, p + n, into); });
}

void TPacketFrame::AppendFrom(size_t count, const std::function<void(uint8_t* into, size_t count)>& fill) {
    if (count == 0) return;
    // The check comes before the fill, so a caller cannot write past the announced data part.
    if (appended_ + count > length_) throw std::length_error("packet data longer than announced");
    uint8_t* into = buffer_.data() + fill_;
    fill(into, count);
    // The running value is passed back in, so pieces of any size give the same CRC as one call
    // over all the data.
    crc_ = Crc16Xmodem(into, count, crc_);
    fill_ += count;
    appended_ += count;
}

void TPacketFrame::Finish() {
    if (appended_ != length_) throw std::logic_error("packet data shorter than announced");
    buffer_[fill_++] = static_cast<uint8_t>(crc_);
    buffer_[fill_++] = static_cast<uint8_t>(crc_ >> 8);
}

std::vector<uint8_t> EncodeTransferPacket(int32_t number, const void* data, uint16_t length) {
    TPacketFrame frame;
    frame.Begin(number, length);
    frame.Append(data, length);
    frame.Finish();
    return std::vector<uint8_t>(frame.Data(), frame.Data() + frame.Size());
}

// Only the state and counter are reset; the data buffer and CRC register are reinitialised when a
// number field completes.
void TPacketReceiver::Reset() {
    state_ = 0;
    counter_ = 0;
}

void TPacketReceiver::Feed(const uint8_t* bytes, size_t count, uint64_t nowMs) {
    if (count == 0) return;
    // The gap test needs a previous chunk and is strict: a 300 ms gap keeps the state, 301 resets
    // it. An empty chunk returned above without refreshing the time.
    if (hadInput_ && nowMs - lastInput_ > gapMs_) Reset();
    lastInput_ = nowMs;
    hadInput_ = true;

    size_t i = 0;
    while (i < count) {
        if (state_ == 4) {
            // Data: a frame that lies whole in this chunk is handed on from
            // where it lies; else the chunk's share of it is gathered.
            if (counter_ == 0 && count - i >= size_t{length_} + 2) {
                // This path needs the data plus both CRC bytes in the chunk, so the handler runs
                // before Feed returns, while the pointer into the caller's chunk is still valid.
                // Example: 4 data bytes need 6 remaining bytes; with 5 they are gathered instead.
                inPlace_ = bytes + i;
                crc_ = Crc16Xmodem(inPlace_, length_, 0);
                i += length_;
                state_ = 5;
                continue;
            }
            // Takes whichever is smaller, the rest of the data or the rest of the chunk; a frame
            // cut across chunks is copied into data_ piece by piece.
            size_t take = std::min<size_t>(length_ - counter_, count - i);
            data_.insert(data_.end(), bytes + i, bytes + i + take);
            crc_ = Crc16Xmodem(bytes + i, take, crc_);
            counter_ += static_cast<uint32_t>(take);
            i += take;
            if (counter_ == length_) {
                state_ = 5;
                // The counter is cleared because state 5 uses it to tell the low CRC byte from the
                // high one.
                counter_ = 0;
            }
            continue;
        }
        uint8_t b = bytes[i++];
        switch (state_) {
            case 0:
                if (b == kTransferSyncByte) {
                    // Sync bytes beyond the third have no further effect: state 1 skips every byte
                    // but the start byte.
                    if (++counter_ >= kTransferSyncNeeded) state_ = 1;
                } else {
                    counter_ = 0;
                }
                break;
            case 1:
                if (b == kTransferStartByte) {
                    state_ = 2;
                    counter_ = 0;
                }
                break;
            case 2:
                switch (counter_++) {
                    case 0: length_ = b; break;
                    case 1: length_ |= static_cast<uint16_t>(b << 8); break;
                    case 2: complement_ = b; break;
                    default:
                        complement_ |= static_cast<uint16_t>(b << 8);
                        // A mismatch sends the receiver back to hunting sync bytes; for length 9
                        // the complement must read 0xFFF6.
                        state_ = (length_ == static_cast<uint16_t>(complement_ ^ 0xFFFF)) ? 3 : 0;
                        counter_ = 0;
                        break;
                }
                break;
            case 3:
                if (counter_ == 0) number_ = 0;
                number_ |= static_cast<uint32_t>(b) << (8 * counter_);
                if (++counter_ == 4) {
                    // Entering the data state: a fresh buffer and CRC register.
                    state_ = length_ == 0 ? 5 : 4;
                    counter_ = 0;
                    data_.clear();
                    inPlace_ = nullptr;
                    crc_ = 0;
                }
                break;
            case 5:
                if (counter_ == 0) {
                    receivedCrc_ = b;
                    counter_ = 1;
                    break;
                }
                receivedCrc_ |= static_cast<uint16_t>(b << 8);
                // State and counter are cleared before the handler runs, so a handler that returns
                // false or throws leaves the receiver waiting for a new sync run.
                state_ = 0;
                counter_ = 0;
                if (receivedCrc_ != crc_) break;
                if (!handler_) break;
                // inPlace_ is set only by the whole-frame path; otherwise the gathered data_ is
                // handed on.
                if (inPlace_ ? !handler_(static_cast<int32_t>(number_), inPlace_, length_)
                             : !handler_(static_cast<int32_t>(number_), data_.data(), data_.size()))
                    return;
                break;
            default:
                // Any other state value is treated as corrupt and the receiver restarts.
                Reset();
                break;
        }
    }
}
