/*
 * Appends fields to a byte vector in little-endian order and hands them back through get(). Each
 * call returns the builder, so calls chain. Wider integers are built from two halves of the next
 * smaller size, low half first.
 */
#pragma once
// Builds expected byte sequences by hand, independent of the stream class.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class Golden {
public:
    Golden& u8(uint8_t v) { b_.push_back(v); return *this; }
    // For example, u16(0x1234) appends 0x34 and then 0x12.
    Golden& u16(uint16_t v) { return u8(v & 0xFF).u8(v >> 8); }
    Golden& u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    Golden& u64(uint64_t v) { return u32(static_cast<uint32_t>(v)).u32(static_cast<uint32_t>(v >> 32)); }
    // Copies the eight bytes of the double into an integer, so its bit pattern is written, low
    // byte first, rather than a converted value.
    Golden& dbl(double d) {
        uint64_t v;
        std::memcpy(&v, &d, 8);
        return u64(v);
    }
    Golden& bytes(const std::string& s) {
        b_.insert(b_.end(), s.begin(), s.end());
        return *this;
    }
    Golden& bytes(const std::vector<uint8_t>& v) {
        b_.insert(b_.end(), v.begin(), v.end());
        return *this;
    }
    Golden& text32(const std::string& s) { return u32(static_cast<uint32_t>(s.size())).bytes(s); }
    Golden& text8(const std::string& s) { return u8(static_cast<uint8_t>(s.size())).bytes(s); }
    // The composer's play-list entry after its code byte.
    Golden& composerEntry(const std::string& name) {
        u8(0x7F).dbl(29221.0).dbl(2958465.0).u8(0).u8(0).u8(0).u8(24).u8(0).u8(0);
        return text32(name);
    }
    const std::vector<uint8_t>& get() const { return b_; }

private:
    std::vector<uint8_t> b_;
};
