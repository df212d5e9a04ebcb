/*
 * Builds the stream classes. TStream provides whole-buffer transfers, little-endian integers,
 * doubles and length-prefixed texts on top of the Read, Write and Seek that TMemoryStream and
 * TFileStream supply. TMemoryStream keeps its bytes in a vector with its own position and grows on
 * writes past the end. TFileStream wraps a descriptor that is opened only on a regular file.
 * ReadWholeFile, and through it TMemoryStream::LoadFromFile, reads a file in one pass through
 * TFileStream.
 */
#include "base/stream.h"
#include "base/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

template <typename T>
T LoadLe(const uint8_t* p) {
    T v = 0;
    // Byte i goes to bits 8i, so the bytes 34 12 give 0x1234 whatever the host's byte order.
    for (size_t i = 0; i < sizeof(T); ++i) v |= static_cast<T>(p[i]) << (8 * i);
    return v;
}

template <typename T>
void StoreLe(uint8_t* p, T v) {
    for (size_t i = 0; i < sizeof(T); ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

int64_t TStream::Position() { return Seek(0, soFromCurrent); }

void TStream::SetPosition(int64_t position) { Seek(position, soFromBeginning); }

int64_t TStream::Size() {
    // Size seeks to the end and back, so it needs a seekable stream and leaves the position where
    // it was.
    int64_t here = Seek(0, soFromCurrent);
    int64_t end = Seek(0, soFromEnd);
    Seek(here, soFromBeginning);
    return end;
}

void TStream::ReadBuffer(void* buffer, int64_t count) {
    if (count < 0) throw EReadError("Stream read error");
    int64_t done = 0;
    auto* out = static_cast<uint8_t*>(buffer);
    while (done < count) {
        int64_t n = Read(out + done, count - done);
        // A short read is repeated until count bytes have arrived. A zero return means the data
        // ended and becomes an error, so a truncated record never yields a partial value.
        if (n <= 0) throw EReadError("Stream read error");
        done += n;
    }
}

void TStream::WriteBuffer(const void* buffer, int64_t count) {
    if (count < 0) throw EWriteError("Stream write error");
    int64_t done = 0;
    const auto* in = static_cast<const uint8_t*>(buffer);
    while (done < count) {
        int64_t n = Write(in + done, count - done);
        // A Write that returns 0 (TFileStream does so on a write error) ends the loop with an
        // exception rather than looping forever.
        if (n <= 0) throw EWriteError("Stream write error");
        done += n;
    }
}

uint8_t TStream::ReadU8() {
    uint8_t b;
    ReadBuffer(&b, 1);
    return b;
}
uint16_t TStream::ReadU16() {
    uint8_t b[2];
    ReadBuffer(b, 2);
    return LoadLe<uint16_t>(b);
}
uint32_t TStream::ReadU32() {
    uint8_t b[4];
    ReadBuffer(b, 4);
    return LoadLe<uint32_t>(b);
}
uint64_t TStream::ReadU64() {
    uint8_t b[8];
    ReadBuffer(b, 8);
    return LoadLe<uint64_t>(b);
}
double TStream::ReadDouble() {
    uint64_t bits = ReadU64();
    double d;
    // memcpy takes the eight bytes as the double's bit pattern without breaking aliasing rules.
    std::memcpy(&d, &bits, sizeof d);
    return d;
}
void TStream::WriteU8(uint8_t v) { WriteBuffer(&v, 1); }
void TStream::WriteU16(uint16_t v) {
    uint8_t b[2];
    StoreLe(b, v);
    WriteBuffer(b, 2);
}
void TStream::WriteU32(uint32_t v) {
    uint8_t b[4];
    StoreLe(b, v);
    WriteBuffer(b, 4);
}
void TStream::WriteU64(uint64_t v) {
    uint8_t b[8];
    StoreLe(b, v);
    WriteBuffer(b, 8);
}
void TStream::WriteDouble(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    WriteU64(bits);
}

std::string TStream::ReadBytes(int64_t count) {
    // The length is checked against Remaining before anything is allocated, so a damaged prefix
    // such as 0xFFFFFFFF throws instead of reserving gigabytes.
    if (count < 0 || count > Remaining()) throw EReadError("Stream read error");
    std::string s(static_cast<size_t>(count), '\0');
    if (count > 0) ReadBuffer(&s[0], count);
    return s;
}

std::string TStream::ReadString32() { return ReadBytes(ReadU32()); }
std::string TStream::ReadString16() { return ReadBytes(ReadU16()); }
std::string TStream::ReadString8() { return ReadBytes(ReadU8()); }

void TStream::WriteString32(const std::string& s) {
    WriteU32(static_cast<uint32_t>(s.size()));
    WriteBytes(s);
}
void TStream::WriteString16(const std::string& s) {
    // The 16-bit and 8-bit forms refuse longer texts so the prefix always matches the bytes that
    // follow; a 300-byte text fails WriteString8 but fits WriteString16.
    if (s.size() > 0xFFFF) throw EWriteError("Text too long for its length field");
    WriteU16(static_cast<uint16_t>(s.size()));
    WriteBytes(s);
}
void TStream::WriteString8(const std::string& s) {
    if (s.size() > 0xFF) throw EWriteError("Text too long for its length field");
    WriteU8(static_cast<uint8_t>(s.size()));
    WriteBytes(s);
}

// ---- TMemoryStream ----

int64_t TMemoryStream::Read(void* buffer, int64_t count) {
    int64_t size = Size();
    if (count <= 0 || position_ >= size) return 0;
    // Reads stop at the end: at position 8 of 10 bytes, a request for 5 gives 2.
    int64_t n = count < size - position_ ? count : size - position_;
    std::memcpy(buffer, data_.data() + position_, static_cast<size_t>(n));
    position_ += n;
    return n;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count) {
    if (count <= 0) return 0;
    int64_t end = position_ + count;
    // A write past the end grows the vector; resize fills any gap left by an earlier seek beyond
    // the end with zeros.
    if (end > Size()) data_.resize(static_cast<size_t>(end));
    std::memcpy(data_.data() + position_, buffer, static_cast<size_t>(count));
    position_ = end;
    return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
    int64_t base = origin == soFromBeginning ? 0 : origin == soFromCurrent ? position_ : Size();
    int64_t target = base + offset;
    // Seeking past the end is allowed and only seeking before the start is refused; from there
    // Read returns 0 and Write extends the data.
    if (target < 0) throw EStreamError("Stream seek before the start");
    position_ = target;
    return position_;
}

void TMemoryStream::SetSize(int64_t size) {
    if (size < 0) throw EStreamError("Negative stream size");
    data_.resize(static_cast<size_t>(size));
    // Shrinking pulls the position back to the new end so later reads and writes stay within the
    // data.
    if (position_ > size) position_ = size;
}

void TMemoryStream::Clear() {
    data_.clear();
    position_ = 0;
}

void TMemoryStream::LoadFromFile(const std::string& path) {
    data_ = ReadWholeFile(path);
    position_ = 0;
}

void TMemoryStream::SaveToFile(const std::string& path) const {
    TFileStream f(path, fmCreate);
    f.WriteBuffer(data_.data(), static_cast<int64_t>(data_.size()));
}

// ---- TFileStream ----

TFileStream::TFileStream(const std::string& path, unsigned mode) : path_(path) {
    int flags;
    if (mode == fmCreate) {
        flags = O_RDWR | O_CREAT | O_TRUNC;
    } else if ((mode & 3) == fmOpenWrite) {
        flags = O_WRONLY;
    } else if ((mode & 3) == fmOpenReadWrite) {
        flags = O_RDWR;
    } else {
        flags = O_RDONLY;
    }
    // Only a regular file is a file: a folder has no bytes, and a FIFO, a
    // socket or a device would block or never end. What lies under the
    // name is looked at before it is opened (opening a FIFO waits for its
    // writer), and again after the open, which does not wait, in case it
    // was replaced in between.
    if (NotRegularFile(path)) throw EFOpenError(NotRegularFileText(path));
    // O_NONBLOCK keeps the open itself from waiting on a FIFO swapped in after the check above; it
    // is cleared again once fstat confirms a regular file.
    fd_ = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd_ < 0) {
        if (mode == fmCreate)
            throw EFOpenError("Cannot create file \"" + path + "\". " + std::strerror(errno));
        throw EFOpenError("Cannot open file \"" + path + "\". " + std::strerror(errno));
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        throw EFOpenError(NotRegularFileText(path));
    }
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
}

std::string NotRegularFileText(const std::string& path) {
    return "Cannot open file \"" + path + "\". It is not a regular file.";
}

TFileStream::~TFileStream() {
    if (fd_ >= 0) ::close(fd_);
}

int64_t TFileStream::Read(void* buffer, int64_t count) {
    if (count <= 0) return 0;
    for (;;) {
        ssize_t n = ::read(fd_, buffer, static_cast<size_t>(count));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw EReadError("Stream read error: " + std::string(std::strerror(errno)));
        // On a regular file, 0 means end of file, which ReadBuffer turns into an error when bytes
        // are still owed.
        return n;
    }
}

int64_t TFileStream::Write(const void* buffer, int64_t count) {
    if (count <= 0) return 0;
    for (;;) {
        ssize_t n = ::write(fd_, buffer, static_cast<size_t>(count));
        if (n < 0 && errno == EINTR) continue;
        // A failed write reports 0 so that WriteBuffer throws; the errno text is not passed on.
        if (n < 0) return 0;
        return n;
    }
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin) {
    int whence = origin == soFromBeginning ? SEEK_SET : origin == soFromCurrent ? SEEK_CUR : SEEK_END;
    off_t r = ::lseek(fd_, offset, whence);
    if (r < 0) throw EStreamError("Stream seek error");
    return r;
}

void TFileStream::SetSize(int64_t size) {
    if (::ftruncate(fd_, size) != 0) throw EWriteError("Cannot set the file size");
    // As in TMemoryStream::SetSize, a position beyond the new size is pulled back to it.
    if (Position() > size) SetPosition(size);
}

void TFileStream::Flush() {
    ::fsync(fd_);
}

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
    TFileStream f(path, fmOpenRead);
    int64_t n = f.Size();
    // The buffer is sized from the size taken at open and filled by ReadBuffer, which throws if
    // the file has become shorter by then.
    std::vector<uint8_t> bytes(static_cast<size_t>(n));
    if (n > 0) f.ReadBuffer(bytes.data(), n);
    return bytes;
}
