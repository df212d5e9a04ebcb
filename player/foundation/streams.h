// The player's stream classes: the abstract TStream, the file stream over a
// C library FILE (with a lower-case retry when opening) and the block-based
// memory stream, plus their exceptions and a few helpers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "player/foundation/ansi_string.h"

// An error with a message of at most 255 characters.
class Exception {
 public:
  explicit Exception(const char* message);
  explicit Exception(const AnsiString& message);
  const char* Message() const { return text_; }

 private:
  char text_[256];
};

// A read that delivered fewer bytes than asked for.
class EReadError {};
// A write that stored fewer bytes than given (a full disk, a failed flush).
class EWriteError {};

// Stream origins for Seek.
enum : uint16_t { soFromBeginning = 0, soFromCurrent = 1, soFromEnd = 2 };

class TStream {
 public:
  TStream() = default;
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;
  virtual ~TStream() = default;

  virtual int32_t Read(void* buffer, int32_t n) = 0;
  virtual int32_t Write(const void* buffer, int32_t n) = 0;
  virtual int32_t Seek(int32_t offset, uint16_t origin) = 0;

  // Throws EReadError unless exactly n bytes arrive.
  void ReadBuffer(void* buffer, int32_t n) {
    if (ReadFromView(buffer, n)) return;
    if (Read(buffer, n) != n) throw EReadError();
  }
  // Up to n bytes, as Read gives them.
  int32_t ReadSome(void* buffer, int32_t n) {
    if (ReadFromView(buffer, n)) return n;
    return Read(buffer, n);
  }
  // Throws EWriteError unless exactly n bytes are taken.
  void WriteBuffer(const void* buffer, int32_t n);
  // Copies up to count bytes from source's Position into this stream.
  [[nodiscard]] int32_t CopyFrom(TStream& source, int32_t count);
  // Copies up to count bytes from Position into destination; stops early at
  // the end of this stream; throws EWriteError when destination falls short.
  [[nodiscard]] int32_t CopyTo(TStream& destination, int32_t count);

  int32_t Size = 0;
  int32_t Position = 0;

 protected:
  // A stream whose Size bytes lie whole in memory shows them here, so that
  // the many small values of a file are copied without a call. A stream
  // that sets it reads exactly as Read would from these bytes.
  const uint8_t* view_ = nullptr;

 private:
  // n bytes from the view when they are all there.
  [[nodiscard]] bool ReadFromView(void* buffer, int32_t n) {
    if (!view_ || n <= 0 || Position < 0 || n > Size - Position) return false;
    std::memcpy(buffer, view_ + Position, static_cast<size_t>(n));
    Position += n;
    return true;
  }
};

// Open modes of TFileStream.
enum : uint16_t {
  fmCreate = 0xFFFF,     // "wb+"
  fmOpenRead = 0,        // "rb"
  fmOpenWrite = 1,       // "wb"
  fmOpenReadWrite = 2,   // "rb+"
};

// Opens a regular file with a TFileStream mode, never waiting: null when
// it cannot be opened or anything but a regular file stands there (a FIFO,
// a socket, a device, a folder).
std::FILE* OpenRegularFile(const char* name, uint16_t mode);

class TFileStream : public TStream {
 public:
  // Opens the file; when that fails, retries with the lower-case file-name
  // part. Throws Exception("<name> Open error...") when both fail.
  TFileStream(const AnsiString& fileName, uint16_t mode);
  ~TFileStream() override;

  int32_t Read(void* buffer, int32_t n) override;
  int32_t Write(const void* buffer, int32_t n) override;
  int32_t Seek(int32_t offset, uint16_t origin) override;
  // Up to n bytes from offset on, read straight from the file past the C
  // library's buffer in as few system calls as the system allows; the
  // stream's position does not move. Returns the bytes read (0 at the end
  // or on an error). For a whole file read at once.
  int32_t ReadAt(int32_t offset, void* buffer, int32_t n);
  void UpdateSize();
  // Pushes buffered bytes to the file; throws EWriteError when the system
  // does not take them (a full disk shows here at the latest).
  void Flush();

 private:
  enum class LastOp { None, Read, Write };
  void Switch(LastOp next);
  std::FILE* file_ = nullptr;
  LastOp last_ = LastOp::None;
};

class TMemoryStream : public TStream {
 public:
  static constexpr int32_t kBlockSize = 4096;

  TMemoryStream();
  ~TMemoryStream() override;

  int32_t Read(void* buffer, int32_t n) override;
  int32_t Write(const void* buffer, int32_t n) override;
  int32_t Seek(int32_t offset, uint16_t origin) override;
  // Size and Position 0; the blocks stay for reuse.
  void Clear();
  // The byte at offset p, adding blocks as needed; null when out of memory.
  uint8_t* BlockAt(int32_t p);
  void AddBlock();
  int32_t BlockCount() const { return static_cast<int32_t>(blocks_.size()); }

 private:
  std::vector<uint8_t*> blocks_;
};

// One line: single bytes up to a LF, which is consumed and not stored (a CR
// before it stays); at the end of the stream, what was read so far.
AnsiString ReadStreamLine(TStream& stream);
// The text followed by CR LF. A short write throws EWriteError, as every
// other write of the player's files does, rather than losing the line's end
// unseen.
void WriteStreamLine(TStream& stream, const AnsiString& text);
// An int32 length and that many bytes. Throws EReadError when the length is
// negative or more than the bytes left in the stream.
AnsiString ReadStreamString(TStream& stream);
