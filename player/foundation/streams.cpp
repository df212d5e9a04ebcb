/*
 * Defines the player's streams: TStream's shared copy and write-or-throw helpers, a file stream
 * over a C library FILE, and a growable memory stream made of fixed-size blocks. Each stream keeps
 * its public Position and Size current after every call, and the helpers at the end (CopyTo,
 * ReadStreamLine, ReadStreamString) use those two fields to tell when the data ends. The file
 * stream opens through one non-blocking open that refuses FIFOs and sockets, and it tracks whether
 * the last call read or wrote. This lets it add the positioning call that the C library needs
 * between the two.
 */
#include "player/foundation/streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <new>

#include "player/foundation/file_names.h"
#include "player/foundation/file_utils.h"

Exception::Exception(const char* message) {
  // snprintf cuts a longer message to 255 characters plus the terminator, and a null message gives
  // an empty text.
  std::snprintf(text_, sizeof text_, "%s", message ? message : "");
}

Exception::Exception(const AnsiString& message) : Exception(message.c_str()) {}

void TStream::WriteBuffer(const void* buffer, int32_t n) {
  // A short write is never reported by a return value, so callers of WriteBuffer never see part of
  // a buffer taken without an exception.
  if (Write(buffer, n) != n) throw EWriteError();
}

int32_t TStream::CopyFrom(TStream& source, int32_t count) { return source.CopyTo(*this, count); }

// Reads from this stream's Position in pieces of at most 100 KiB. For example, a count of 250000
// is read as 102400, 102400 and 45200. A zero or negative count copies nothing. The loop also
// stops when Read gives nothing, even before count is reached.
int32_t TStream::CopyTo(TStream& destination, int32_t count) {
  const int32_t kWork = 102400;
  std::unique_ptr<uint8_t[]> work(new uint8_t[kWork]);
  int32_t copied = 0;
  while (copied < count && Position < Size) {
    int32_t want = std::min(count - copied, kWork);
    int32_t got = Read(work.get(), want);
    if (got <= 0) break;
    // WriteBuffer throws EWriteError when destination takes fewer bytes, so the count returned
    // only ever reflects bytes that were stored whole.
    destination.WriteBuffer(work.get(), got);
    copied += got;
  }
  return copied;
}

namespace {

// The fdopen mode must agree with the open flags from OpenFlags for the same mode, and any unknown
// mode falls back to read-only in both.
const char* ModeText(uint16_t mode) {
  switch (mode) {
    case fmCreate: return "wb+";
    case fmOpenWrite: return "wb";
    case fmOpenReadWrite: return "rb+";
    default: return "rb";
  }
}

int OpenFlags(uint16_t mode) {
  switch (mode) {
    case fmCreate: return O_RDWR | O_CREAT | O_TRUNC;
    case fmOpenWrite: return O_WRONLY | O_CREAT | O_TRUNC;
    case fmOpenReadWrite: return O_RDWR;
    default: return O_RDONLY;
  }
}

// Opens a file without waiting: a FIFO in a file's place would hold the
// player up at the open (and at every read). A FIFO or a socket is always
// refused; anything else but a regular file too when `regularOnly`.
std::FILE* OpenWithoutWaiting(const char* name, uint16_t mode, bool regularOnly) {
  // O_NONBLOCK makes an open of a FIFO with no writer return at once instead of waiting. The flag
  // is cleared again below, so reads of a regular file behave normally.
  int fd = ::open(name, OpenFlags(mode) | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) ||
      (regularOnly && !S_ISREG(st.st_mode))) {
    ::close(fd);
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // The descriptor is closed here if fdopen fails. On success the FILE owns it, and fclose
  // releases both.
  std::FILE* f = ::fdopen(fd, ModeText(mode));
  if (!f) ::close(fd);
  return f;
}

}  // namespace

std::FILE* OpenRegularFile(const char* name, uint16_t mode) { return OpenWithoutWaiting(name, mode, true); }

TFileStream::TFileStream(const AnsiString& fileName, uint16_t mode) {
  const char* name = fileName.c_str() ? fileName.c_str() : "";
  // Only the reading modes look the name up through StoredFilePath. If that gives an empty path,
  // file_ stays null and the exception below reports the name as given.
  if (mode == fmOpenRead || mode == fmOpenReadWrite) {
    // A file is read where the sign stored it, in whatever spelling.
    const AnsiString stored = StoredFilePath(fileName);
    if (!stored.IsEmpty()) file_ = OpenWithoutWaiting(stored.c_str(), mode, false);
  } else {
    file_ = OpenWithoutWaiting(name, mode, false);
  }
  if (!file_) {
    char text[256];
    std::snprintf(text, sizeof text, "%s Open error...", name);
    std::puts(text);
    throw Exception(text);
  }
  Position = 0;
  // The size of a file just opened is the system's: asked of it directly,
  // without seeking to the end and back (which reads the last block).
  struct stat st {};
  // The fallback to UpdateSize covers non-regular files and sizes above INT32_MAX, which Size
  // cannot hold.
  if (::fstat(fileno(file_), &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= INT32_MAX)
    Size = static_cast<int32_t>(st.st_size);
  else
    UpdateSize();
}

TFileStream::~TFileStream() {
  if (file_) std::fclose(file_);
}

void TFileStream::Switch(LastOp next) {
  // The C library needs a positioning call between reading and writing.
  if (last_ != LastOp::None && last_ != next) std::fseek(file_, 0, SEEK_CUR);
  last_ = next;
}

int32_t TFileStream::Read(void* buffer, int32_t n) {
  if (n <= 0) return 0;
  Switch(LastOp::Read);
  size_t got = std::fread(buffer, 1, static_cast<size_t>(n), file_);
  // Position is taken from ftell rather than added up from the counts, so it stays right after a
  // short read too.
  Position = static_cast<int32_t>(std::ftell(file_));
  return static_cast<int32_t>(got);
}

int32_t TFileStream::ReadAt(int32_t offset, void* buffer, int32_t n) {
  if (n <= 0 || offset < 0) return 0;
  // Bytes written through the C library reach the file first.
  if (last_ == LastOp::Write) std::fflush(file_);
  const int fd = fileno(file_);
  auto* to = static_cast<uint8_t*>(buffer);
  int32_t done = 0;
  while (done < n) {
    // pread takes an explicit offset and leaves the descriptor's file offset alone, which is why
    // Position and the FILE state stay untouched. A short result is read again from where it
    // stopped. A signal (EINTR) retries the call, and end of file or any other error ends the
    // loop.
    const ssize_t got = ::pread(fd, to + done, static_cast<size_t>(n - done), static_cast<off_t>(offset) + done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<int32_t>(got);
  }
  return done;
}

int32_t TFileStream::Write(const void* buffer, int32_t n) {
  if (n <= 0) return 0;
  Switch(LastOp::Write);
  size_t put = std::fwrite(buffer, 1, static_cast<size_t>(n), file_);
  Position = static_cast<int32_t>(std::ftell(file_));
  // Size only ever grows here, because writing inside the file cannot make it shorter.
  if (Position > Size) Size = Position;
  return static_cast<int32_t>(put);
}

int32_t TFileStream::Seek(int32_t offset, uint16_t origin) {
  int whence = origin == soFromCurrent ? SEEK_CUR : origin == soFromEnd ? SEEK_END : SEEK_SET;
  std::fseek(file_, offset, whence);
  // The fseek itself is the positioning call between reading and writing, so Switch need not add
  // another.
  last_ = LastOp::None;
  Position = static_cast<int32_t>(std::ftell(file_));
  return Position;
}

void TFileStream::UpdateSize() {
  std::fseek(file_, 0, SEEK_END);
  Size = static_cast<int32_t>(std::ftell(file_));
  // The saved Position is restored, so finding the size does not move the stream.
  std::fseek(file_, Position, SEEK_SET);
  last_ = LastOp::None;
}

void TFileStream::Flush() {
  if (std::fflush(file_) != 0) throw EWriteError();
}

TMemoryStream::TMemoryStream() { AddBlock(); }

TMemoryStream::~TMemoryStream() {
  for (uint8_t* block : blocks_) delete[] block;
}

void TMemoryStream::AddBlock() {
  // nothrow turns an allocation failure into a missing block, which BlockAt reports as null
  // instead of throwing.
  uint8_t* block = new (std::nothrow) uint8_t[kBlockSize];
  if (block) blocks_.push_back(block);
}

uint8_t* TMemoryStream::BlockAt(int32_t p) {
  if (p < 0) return nullptr;
  // For example, p = 5000 lands in block 1 at offset 904 when the block size is 4096.
  size_t index = static_cast<size_t>(p / kBlockSize);
  while (blocks_.size() <= index) {
    size_t before = blocks_.size();
    AddBlock();
    // When no block could be added, null is returned. Blocks added before the failure stay in
    // place for later calls.
    if (blocks_.size() == before) return nullptr;
  }
  return blocks_[index] + p % kBlockSize;
}

int32_t TMemoryStream::Read(void* buffer, int32_t n) {
  if (n <= 0 || Position >= Size) return 0;
  // Reading stops at Size. Every byte below Size was written through Write, so its block already
  // exists and no block is added here.
  int32_t count = std::min(n, Size - Position);
  uint8_t* out = static_cast<uint8_t*>(buffer);
  int32_t done = 0;
  while (done < count) {
    int32_t offset = Position % kBlockSize;
    int32_t piece = std::min(count - done, kBlockSize - offset);
    // Each piece ends at a block boundary. For example, 200 bytes from Position 4000 are copied as
    // 96 bytes from block 0 and then 104 from block 1.
    std::memcpy(out + done, blocks_[static_cast<size_t>(Position / kBlockSize)] + offset, static_cast<size_t>(piece));
    done += piece;
    Position += piece;
  }
  return done;
}

int32_t TMemoryStream::Write(const void* buffer, int32_t n) {
  if (n <= 0) return 0;
  const uint8_t* in = static_cast<const uint8_t*>(buffer);
  int32_t done = 0;
  while (done < n) {
    // Position never exceeds INT32_MAX. A write that meets this limit or runs out of memory
    // returns the bytes done so far, and WriteBuffer then throws.
    if (Position == INT32_MAX) break;
    uint8_t* target = BlockAt(Position);
    if (!target) break;
    int32_t offset = Position % kBlockSize;
    int32_t piece = std::min({n - done, kBlockSize - offset, INT32_MAX - Position});
    std::memcpy(target, in + done, static_cast<size_t>(piece));
    done += piece;
    Position += piece;
  }
  if (Position > Size) Size = Position;
  return done;
}

int32_t TMemoryStream::Seek(int32_t offset, uint16_t origin) {
  // The target is worked out in 64 bits, so Position or Size plus the offset cannot overflow. It
  // is then clamped to the range 0 to Size; for example, Size 100 with soFromEnd and offset -150
  // gives 0. An unknown origin leaves Position as it was.
  int64_t target;
  switch (origin) {
    case soFromBeginning: target = offset; break;
    case soFromCurrent: target = static_cast<int64_t>(Position) + offset; break;
    case soFromEnd: target = static_cast<int64_t>(Size) + offset; break;
    default: return Position;
  }
  if (target > Size) target = Size;
  if (target < 0) target = 0;
  Position = static_cast<int32_t>(target);
  return Position;
}

void TMemoryStream::Clear() {
  Size = 0;
  Position = 0;
}

AnsiString ReadStreamLine(TStream& stream) {
  std::vector<char> line;
  // Reading one byte at a time stops right after the LF, so the next line begins at Position.
  while (stream.Position < stream.Size) {
    char c = 0;
    if (stream.Read(&c, 1) != 1) break;
    if (c == '\n') break;
    line.push_back(c);
  }
  return AnsiString(line.data(), static_cast<int32_t>(line.size()));
}

void WriteStreamLine(TStream& stream, const AnsiString& text) {
  if (text.Length() > 0) stream.WriteBuffer(text.c_str(), text.Length());
  stream.WriteBuffer("\r\n", 2);
}

AnsiString ReadStreamString(TStream& stream) {
  int32_t n = 0;
  stream.ReadBuffer(&n, 4);
  // A length of zero gives a string with no buffer.
  if (n == 0) return AnsiString();
  // The length is checked against the bytes still left before anything is allocated. A damaged
  // length can therefore never ask for more memory than the stream holds.
  if (n < 0 || n > stream.Size - stream.Position) throw EReadError();
  std::vector<char> bytes(static_cast<size_t>(n));
  stream.ReadBuffer(bytes.data(), n);
  return AnsiString(bytes.data(), n);
}
