/*
 * Collects bytes through chained calls, multi-byte values low byte first, so tests can spell out
 * an expected record field by field and compare it with a writer's output, either as a vector or
 * as a std::string.
 */
#pragma once
// Builds expected byte images by hand for the format tests.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class Bytes {
public:
    Bytes& u8(uint8_t v) {
        b_.push_back(v);
        return *this;
    }
    // Low byte first: 0x1234 is added as 34 then 12.
    Bytes& u16(uint16_t v) { return u8(v & 0xFF).u8(v >> 8); }
    Bytes& i32(int32_t v) {
        uint32_t u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i) u8(static_cast<uint8_t>(u >> (8 * i)));
        return *this;
    }
    // Copies the bits of d unchanged and writes them as eight bytes, low byte first.
    Bytes& f64(double d) {
        uint64_t u;
        std::memcpy(&u, &d, 8);
        for (int i = 0; i < 8; ++i) u8(static_cast<uint8_t>(u >> (8 * i)));
        return *this;
    }
    Bytes& text(const std::string& s) {
        b_.insert(b_.end(), s.begin(), s.end());
        return *this;
    }
    // A four-byte length, then the characters with no terminator.
    Bytes& text32(const std::string& s) { return i32(static_cast<int32_t>(s.size())).text(s); }
    const std::vector<uint8_t>& get() const { return b_; }
    std::string str() const { return std::string(b_.begin(), b_.end()); }

private:
    std::vector<uint8_t> b_;
};
