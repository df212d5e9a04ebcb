#pragma once
// Byte streams with the semantics the file formats rely on: positions and
// sizes are 64-bit, numbers are little-endian, reading past the end raises
// EReadError and a failed write EWriteError.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/exceptions.h"

enum TSeekOrigin { soFromBeginning = 0, soFromCurrent = 1, soFromEnd = 2 };

class TStream {
public:
    virtual ~TStream() = default;

    // Reads up to count bytes; returns how many were read (0 at the end).
    virtual int64_t Read(void* buffer, int64_t count) = 0;
    // Writes up to count bytes; returns how many were written.
    virtual int64_t Write(const void* buffer, int64_t count) = 0;
    // Moves the position; returns the new position.
    virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;
    virtual void SetSize(int64_t size) = 0;

    int64_t Position();
    void SetPosition(int64_t position);
    virtual int64_t Size();
    // Bytes between the position and the end.
    int64_t Remaining() { return Size() - Position(); }

    // Reads exactly count bytes or raises EReadError.
    void ReadBuffer(void* buffer, int64_t count);
    // Writes exactly count bytes or raises EWriteError.
    void WriteBuffer(const void* buffer, int64_t count);

    // Little-endian numbers.
    uint8_t ReadU8();
    int8_t ReadI8() { return static_cast<int8_t>(ReadU8()); }
    uint16_t ReadU16();
    int16_t ReadI16() { return static_cast<int16_t>(ReadU16()); }
    uint32_t ReadU32();
    int32_t ReadI32() { return static_cast<int32_t>(ReadU32()); }
    uint64_t ReadU64();
    int64_t ReadI64() { return static_cast<int64_t>(ReadU64()); }
    double ReadDouble();
    void WriteU8(uint8_t v);
    void WriteI8(int8_t v) { WriteU8(static_cast<uint8_t>(v)); }
    void WriteU16(uint16_t v);
    void WriteI16(int16_t v) { WriteU16(static_cast<uint16_t>(v)); }
    void WriteU32(uint32_t v);
    void WriteI32(int32_t v) { WriteU32(static_cast<uint32_t>(v)); }
    void WriteU64(uint64_t v);
    void WriteI64(int64_t v) { WriteU64(static_cast<uint64_t>(v)); }
    void WriteDouble(double v);

    // Byte texts with a length in front and no terminator. The reader
    // refuses a length larger than what is left in the stream.
    std::string ReadString32();
    std::string ReadString16();
    std::string ReadString8();
    void WriteString32(const std::string& s);
    void WriteString16(const std::string& s);
    void WriteString8(const std::string& s);
    // Exactly count bytes as a text.
    std::string ReadBytes(int64_t count);
    void WriteBytes(const std::string& s) { WriteBuffer(s.data(), static_cast<int64_t>(s.size())); }
    void WriteBytes(const std::vector<uint8_t>& v) { WriteBuffer(v.data(), static_cast<int64_t>(v.size())); }
};

// A stream over a growing block of memory that it owns.
class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::vector<uint8_t> bytes) : data_(std::move(bytes)) {}

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    void SetSize(int64_t size) override;
    int64_t Size() override { return static_cast<int64_t>(data_.size()); }

    void Clear();
    uint8_t* Memory() { return data_.data(); }
    const uint8_t* Memory() const { return data_.data(); }
    const std::vector<uint8_t>& Bytes() const { return data_; }
    std::vector<uint8_t>& Bytes() { return data_; }

    // Replaces the contents with the whole file, position 0; EFOpenError when
    // the file cannot be read.
    void LoadFromFile(const std::string& path);
    // Writes the whole contents to a file.
    void SaveToFile(const std::string& path) const;

private:
    std::vector<uint8_t> data_;
    int64_t position_ = 0;
};

enum TFileMode : unsigned {
    fmOpenRead = 0x0000,
    fmOpenWrite = 0x0001,
    fmOpenReadWrite = 0x0002,
    fmCreate = 0xFF00,
};

// A stream over a file on disk.
class TFileStream : public TStream {
public:
    // Opens or creates the file; EFOpenError when that fails.
    TFileStream(const std::string& path, unsigned mode);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    void SetSize(int64_t size) override;
    // Pushes written bytes to the operating system and the disk.
    void Flush();
    const std::string& FileName() const { return path_; }

private:
    std::string path_;
    int fd_ = -1;
};

// Reads a whole file; EFOpenError when it cannot be read.
std::vector<uint8_t> ReadWholeFile(const std::string& path);
