#include "player/content/message_loader.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <vector>

#include <sys/stat.h>

#include "player/content/animation.h"
#include "player/content/back_logo_list.h"
#include "player/foundation/clocks.h"
#include "player/foundation/crc32.h"
#include "player/foundation/file_container.h"
#include "player/foundation/file_utils.h"
#include "player/content/frame.h"
#include "player/foundation/garbage_list.h"
#include "player/foundation/inflate_stream.h"
#include "player/content/logo_file.h"
#include "player/content/message_image.h"
#include "player/content/message_model.h"
#include "player/foundation/player_utils.h"
#include "player/foundation/stream_values.h"
#include "player/hardware/display_hardware.h"
#include "player/render/font.h"

namespace {

// What changes with a message file: a file renamed over it (another
// inode), a rewrite in place (the change times, to the nanosecond), and
// its size and stamp.
struct FileIdentity {
  uint64_t Device = 0, Inode = 0;
  int64_t Size = -1;
  int64_t ModifiedNs = 0, ChangedNs = 0;
  uint32_t Stamp = 0;
  bool operator==(const FileIdentity& o) const {
    return Device == o.Device && Inode == o.Inode && Size == o.Size && ModifiedNs == o.ModifiedNs &&
           ChangedNs == o.ChangedNs && Stamp == o.Stamp;
  }
};

FileIdentity IdentityOf(const AnsiString& name) {
  FileIdentity id;
  struct stat st {};
  const AnsiString stored = name.IsEmpty() ? AnsiString() : StoredFilePath(name);
  if (stored.IsEmpty() || ::stat(stored.c_str(), &st) != 0) return id;
  id.Device = static_cast<uint64_t>(st.st_dev);
  id.Inode = static_cast<uint64_t>(st.st_ino);
  id.Size = static_cast<int64_t>(st.st_size);
  id.ModifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  id.ChangedNs = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  id.Stamp = LoadFileStamp(name);
  return id;
}

struct LoadedMessage {
  AnsiString Name;
  FileIdentity Identity;
};

LoadedMessage& Loaded() {
  static LoadedMessage loaded;
  return loaded;
}

// zlib never inflates one byte to more than 1032.
constexpr uint32_t kMaxInflateRatio = 1032;

const char kInfoMessageName[] = "___info___.S89";
const char kExtFontListName[] = "C:\\EXTFONT.CFG";

// The embedded files from the "FILE" trailer, and the external fonts.
void LoadTrailer(TStream& image) {
  if (image.Size < 8) return;
  char tag[4];
  image.Seek(image.Size - 4, soFromBeginning);
  image.ReadBuffer(tag, 4);
  if (std::memcmp(tag, "FILE", 4) != 0) return;
  image.Seek(image.Size - 8, soFromBeginning);
  const uint32_t offset = ReadValue<uint32_t>(image);
  if (offset > static_cast<uint32_t>(image.Size - 8)) throw EReadError();
  image.Seek(static_cast<int32_t>(offset), soFromBeginning);
  TFileContainer& files = EmbeddedFileContainer();
  files.LoadFromStream(image);
  EFont* font = SignFont();
  TMemoryStream* list = files.IndexOf(kExtFontListName) >= 0 ? files.GetStream(kExtFontListName) : nullptr;
  if (list) {
    if (font) {
      try {
        font->FontList().LoadFromStream(*list);
      } catch (...) {
        files.ReleaseStream(list);
        throw;
      }
    }
    files.ReleaseStream(list);
  } else if (font) {
    font->FontList().Clear();
  }
}

// Reads the header and the tables, then the frames.
void LoadModel(TStream& image) {
  MessageFileState& state = MessageState();
  image.Seek(0, soFromBeginning);
  const uint16_t version = ReadValue<uint16_t>(image);
  if (version != 1992 && version != 401 && version != 405) throw Exception("Not a valid QEL file...\n");
  state.NewFormat = version != 1992;
  state.Version405 = version == 405;
  if (version == 405) ReadValue<uint32_t>(image);
  const uint16_t modeWord = ReadValue<uint16_t>(image);
  ReadValue<uint16_t>(image);  // width
  const uint16_t linesWord = ReadValue<uint16_t>(image);
  const int16_t repeat = ReadValue<int16_t>(image);
  state.ColourMode = static_cast<uint8_t>(modeWord & 0xFF);
  state.Repeat = repeat;
  // The composer's sub-file list (names of call frames, which the player
  // does not play): read over so that the tables after it are in step.
  const int32_t subFiles = modeWord >> 8;
  for (int32_t i = 0; i < subFiles; ++i) {
    if (ReadValue<uint16_t>(image) == 0xFFFF) continue;
    uint8_t record[11];
    image.ReadBuffer(record, sizeof record);
  }
  const int32_t animations = linesWord >> 8;
  AnimList().Clear();
  if (animations > 0) AnimList().LoadFromStream(image);
  BackLogoList().LoadFromStream(image);
  LogoManager().Clear();
  LogoManager().LoadFromStream(image);

  LogPrintf("[LoadFrames]");
  while (image.Position < image.Size) {
    char tag[4] = {};
    const int32_t got = image.Read(tag, 4);
    image.Seek(-got, soFromCurrent);
    if (got == 4 && std::memcmp(tag, "RESR", 4) == 0) break;
    auto frame = std::make_unique<EFrame>();
    if (state.Version405) {
      const uint32_t next = ReadValue<uint32_t>(image);
      frame->LoadFromStream(image);
      // The next frame lies after this one and inside the image: a frame
      // is never read twice.
      if (next < static_cast<uint32_t>(image.Position) || next > static_cast<uint32_t>(image.Size))
        throw EReadError();
      image.Seek(static_cast<int32_t>(next), soFromBeginning);
    } else {
      frame->LoadFromStream(image);
    }
    FrameList().Add(frame.release());
    ServeLink();
    WatchdogFeed();
  }
}

int32_t Fail() {
  Loaded().Name = AnsiString();
  return -1;
}

}  // namespace

AnsiString MessageFileExt() {
  AnsiString ext(".S8");
  ext += static_cast<char>(64 + PlayerGeometry().Rows);
  return ext;
}

AnsiString CompressedMessageFileExt() {
  AnsiString ext(".Z8");
  ext += static_cast<char>(64 + PlayerGeometry().Rows);
  return ext;
}

void ForgetLoadedMessage() {
  Loaded().Name = AnsiString();
  Loaded().Identity = FileIdentity();
}

int32_t LoadMessageFile(const AnsiString& name) {
  LoadedMessage& loaded = Loaded();
  // Taken before the file is read: a file that changes while it is read
  // is read again at the next load.
  const FileIdentity identity = IdentityOf(name);
  if (!loaded.Name.IsEmpty() && name == loaded.Name && identity.Size >= 0 && identity == loaded.Identity) return 0;

  const uint32_t start = GetElapsedMs();
  LogPrintf("[clear garbage]");
  for (int n = GarbageCount(); n > 0; --n) FreeOneGarbage();
  LogPrintf("[ClearFrames]");
  FrameList().Clear();
  BackLogoList().Clear();
  LogPrintf("[GarbageCount:%d]", GarbageCount());
  LogPrintf("[CheckExist]");
  if (!FileExists(name)) {
    LogPrintf("%s is not exist... ", name.c_str() ? name.c_str() : "");
    ForgetLoadedMessage();
    return -1;
  }

  try {
    LogPrintf("[open file]");
    WatchdogFeed();
    const AnsiString ext = ExtractFileExt(name).UpperCase();
    TMessageImage image(kMaxMessageImage);
    if (ext == MessageFileExt() || ext == ".S89") {
      TFileStream file(name, fmOpenRead);
      image.ReadFile(file);
    } else if (ext == CompressedMessageFileExt()) {
      TFileStream file(name, fmOpenRead);
      char tag[4] = {};
      if (file.Read(tag, 4) != 4 || std::memcmp(tag, "zzzz", 4) != 0) return Fail();
      // The length of the image: room made ahead when the compressed bytes
      // could hold it.
      const uint32_t length = ReadValue<uint32_t>(file);
      // Only a hint: without the room the image grows as it is inflated.
      if (length / kMaxInflateRatio <= static_cast<uint32_t>(file.Size))
        static_cast<void>(image.Reserve(
            static_cast<int32_t>(std::min<uint32_t>(length, static_cast<uint32_t>(kMaxMessageImage)))));
      LogPrintf("[decompress]");
      // A stream that is damaged or ends early leaves part of an image,
      // which a version 401 image has no CRC to catch: nothing of it is
      // loaded.
      if (InflateStream(file, image) != 0) {
        LogPrintf(" [File Error..., Skip] ");
        return Fail();
      }
    } else {
      LogPrintf("FileExt is not match ...need %s  ", MessageFileExt().c_str());
      return Fail();
    }
    image.Seek(0, soFromBeginning);

    uint16_t version = 0;
    image.Read(&version, 2);
    if (version == 405) {
      LogPrintf("[ChkCRC]");
      const uint32_t stored = ReadValueQuiet<uint32_t>(image);
      if (image.TailCrc() != stored) {
        LogPrintf("  [CRC32 ERROR...]  ");
        return Fail();
      }
    } else if (version != 401 ||
               (name.Pos(kInfoMessageName) == 0 && name.Pos("__DEF__.S8") == 0 && name.Pos("__COPYRIGHT__.S8") == 0)) {
      LogPrintf("Not a valid QEL file...\n");
      return Fail();
    }

    LoadTrailer(image);
    LoadModel(image);
  } catch (const Exception& e) {
    if (std::strcmp(e.Message(), "Not a valid QEL file...\n") == 0) {
      LogPrintf("Not a valid QEL file...\n");
      return Fail();
    }
    LogPrintf(" [File Error..., Skip] ");
    return Fail();
  } catch (const EReadError&) {
    LogPrintf(" [File Error..., Skip] ");
    return Fail();
  } catch (const EWriteError&) {
    LogPrintf(" [File Error..., Skip] ");
    return Fail();
  } catch (const std::bad_alloc&) {
    LogPrintf(" [File Error..., Skip] ");
    return Fail();
  }

  LogPrintf("[close file]");
  // The information screen is written anew for each showing and never
  // remembered; the model it leaves is no longer the remembered message's,
  // so the next load of that message reads its file again.
  if (ExtractFileName(name) != kInfoMessageName) {
    loaded.Name = name;
    loaded.Identity = identity;
  } else {
    ForgetLoadedMessage();
  }
  LogPrintf(" [spend:%2.2f sec] ", static_cast<double>(GetElapsedMs() - start) / 1000.0);
  return 0;
}
