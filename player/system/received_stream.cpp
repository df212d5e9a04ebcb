#include "player/system/received_stream.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "player/foundation/clocks.h"
#include "player/foundation/file_utils.h"
#include "player/foundation/player_folders.h"
#include "player/foundation/player_utils.h"
#include "player/foundation/streams.h"
#include "player/foundation/system_info.h"
#include "player/system/access_levels.h"
#include "player/system/control_commands.h"
#include "player/system/file_sync.h"
#include "player/system/pending_installs.h"
#include "player/system/player_state.h"
#include "player/system/schedule_manager.h"
#include "player/system/sign_settings.h"
#include "player/system/stream_bytes.h"

namespace {

std::string Str(const AnsiString& s) {
  return s.IsEmpty() ? std::string() : std::string(s.c_str(), static_cast<size_t>(s.Length()));
}

// The stream's tags, the PC's commands and the player's answers.
enum StreamCode : uint8_t {
  // File records.
  kTagFileName = 1,
  kTagFileData = 2,
  kTagFileEnd = 3,
  // Commands of the command mode.
  kCmdResetNumber = 5,
  kCmdLogFile = 7,
  kCmdPlayInfo = 9,
  kCmdFileInfo = 11,
  kCmdLiveViewOn = 19,
  kCmdLiveViewOff = 20,
  kCmdAnswerSize = 27,
  kCmdAnswerBlock = 28,
  kCmdListFolders = 29,
  kCmdOpenFile = 34,
  kCmdFileBlock = 35,
  kCmdCloseFile = 36,
  kCmdDeleteFile = 37,
  kCmdListSchedule1 = 38,
  kCmdListSchedule2 = 39,
  kCmdEndOfAnswer = 255,
  // Answers, and the live view's control messages.
  kAnsPlayInfo = 10,
  kAnsFileInfo = 12,
  kAnsLiveHeader = 29,
  kAnsLiveData = 30,
  kAnsAnswerSize = 30,
  kAnsAnswerBlock = 31,
  kAnsFileOpened = 32,
  kAnsFileBlock = 33,
};

// Longer names than this cannot be a path of the player's folders.
constexpr size_t kMaxWireName = 4095;

std::string ExtOf(const std::string& name) {
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : UpperCaseText(name.substr(dot));
}



void PutLe(std::vector<uint8_t>& out, uint64_t v, int n) {
  for (int i = 0; i < n; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutBytes(std::vector<uint8_t>& out, const std::string& s) { out.insert(out.end(), s.begin(), s.end()); }

int32_t LeI32(const uint8_t* p) {
  return static_cast<int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24));
}
int16_t LeI16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }

std::string ProgramFolder() { return Str(PlayerFolders().ProgramFolder); }

}  // namespace

const std::vector<ReceivedKind>& ReceivedFileKinds() {
  static const std::vector<ReceivedKind> kinds = {
      {"CONTROL.CMD", nullptr, ReceivedPlace::kCommandFile},
      {"UPDATESIGN.TAR", nullptr, ReceivedPlace::kFirmware},
      // Kept with the messages: a sent file never lands among the
      // program's own files.
      {nullptr, ".LOG", ReceivedPlace::kMessages},
      {nullptr, ".PTN", ReceivedPlace::kFonts},
      {nullptr, ".ANI", ReceivedPlace::kAnimations},
      {nullptr, ".ZAN", ReceivedPlace::kAnimations},
      {nullptr, ".AVI", ReceivedPlace::kVideos},
      {nullptr, ".MPG", ReceivedPlace::kVideos},
      {nullptr, ".MPEG", ReceivedPlace::kVideos},
      {nullptr, ".KRM", ReceivedPlace::kVideos},
      // Messages and sequence files take their name at the file list's
      // upkeep.
      {nullptr, nullptr, ReceivedPlace::kFileList},
      {nullptr, ".SEQ", ReceivedPlace::kFileList},
  };
  return kinds;
}

const ReceivedKind* FindReceivedKind(const std::string& upperName, const std::string& ext,
                                     const std::string& messageExt) {
  for (const ReceivedKind& kind : ReceivedFileKinds()) {
    if (kind.Name ? upperName == kind.Name : ext == (kind.Ext ? kind.Ext : messageExt.c_str())) return &kind;
  }
  return nullptr;
}

namespace {

bool IsVideoExt(const std::string& ext) {
  const ReceivedKind* kind = FindReceivedKind(std::string(), ext, std::string());
  return !ext.empty() && kind && kind->Place == ReceivedPlace::kVideos;
}

}  // namespace

bool IsUsableWireName(const std::string& name) {
  if (name.size() > kMaxWireName) return false;
  for (char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  // A leading dot would store the file hidden: never listed, never found
  // by the name the PC gave.
  const std::string bare = Str(BareFileName(AnsiString(name.c_str(), static_cast<int32_t>(name.size()))));
  return !bare.empty() && bare[0] != '.';
}

std::string PlayerRelativePath(const std::string& name) {
  std::string bare = Str(BareFileName(AnsiString(name.c_str(), static_cast<int32_t>(name.size()))));
  if (bare.empty()) return std::string();
  size_t sep = name.find_last_of("/\\");
  if (sep == std::string::npos) return std::string();
  std::string folder = UpperCaseText(name.substr(0, sep));
  for (const char* known : {"Movie", "ExtFont", "Animations", "Video"})
    if (folder == UpperCaseText(known)) return std::string(known) + "/" + bare;
  return std::string();
}

std::string MakeTempFileIn(const std::string& folder) {
  static std::atomic<unsigned> counter{0};
  for (;;) {
    std::string path = folder + "temp" + std::to_string(++counter) + ".t";
    if (access(path.c_str(), F_OK) != 0) return path;
  }
}

EReceivedStream::EReceivedStream(EStreamPeer& peer, SignSettings& settings, EScheduleManager* manager)
    : peer_(peer), settings_(settings), manager_(manager) {}

EReceivedStream::~EReceivedStream() {
  CloseFile(false);
  CloseFileForPc();
}

void EReceivedStream::BeginTransfer() {
  session_.Stage = kHeader;
  session_.HeaderStep = 0;
}

void EReceivedStream::EndSession() {
  // The files it opened are closed (a file half received is deleted), then
  // everything it held goes back to its start value at once.
  CloseFile(false);
  CloseFileForPc();
  session_ = StreamSession{};
  StopLiveView();
}

EDataStream::State EReceivedStream::HandleReplyPacket(const uint8_t* data, size_t n) {
  if (n > 0 && data[0] == kCmdEndOfAnswer) peer_.SetEndOfAnswer();
  else LogPrintf("command %d ignored while an answer is sent\n", n > 0 ? data[0] : -1);
  return session_.Stage;
}

EDataStream::State EReceivedStream::HandleDataPacket(const uint8_t* data, size_t n) {
  size_t i = 0;
  sessionEnded_ = false;
  while (i < n && !sessionEnded_) {
    switch (session_.Stage) {
      case kHeader:
        HeaderByte(data[i], i);
        break;
      case kFileBytes:
        FileBytes(data, n, i);
        break;
      case kEndTag:
        if (data[i] == kTagFileEnd) {
          ++i;
          EndTag(kTagFileEnd);
        } else {
          session_.Stage = kCommand;
        }
        break;
      case kCommand:
        // After a file, a tag 1 starts the next file of the same transfer.
        if (data[i] == kTagFileName) {
          session_.Stage = kHeader;
          session_.HeaderStep = 0;
          break;
        }
        RunCommand(data + i, n - i);
        return session_.Stage;
      case kDiscard:
        return session_.Stage;
    }
  }
  return session_.Stage;
}

void EReceivedStream::HeaderByte(uint8_t b, size_t& i) {
  switch (session_.HeaderStep) {
    case 0:
      if (b != kTagFileName) {
        session_.Stage = kCommand;  // the packet holds a command
        return;
      }
      ++i;
      // A file left open by a broken transfer is dropped, never kept.
      CloseFile(false);
      session_.Header.clear();
      session_.Name.clear();
      session_.HeaderStep = 1;
      return;
    case 1:
      ++i;
      session_.HeaderNeed = b;
      session_.HeaderStep = b == 0 ? 3 : 2;
      if (b == 0) NameComplete();
      return;
    case 2:
      ++i;
      session_.Name.push_back(static_cast<char>(b));
      if (session_.Name.size() == session_.HeaderNeed) {
        session_.HeaderStep = 3;
        NameComplete();
      }
      return;
    case 3:
      ++i;
      session_.Header.push_back(b);
      if (session_.Header.size() < 4) return;
      session_.Stamp = static_cast<uint32_t>(LeI32(session_.Header.data()));
      session_.Header.clear();
      if (!OpenFile()) return;
      session_.HeaderStep = 4;
      return;
    case 4:
      if (b != kTagFileData) {
        session_.Stage = kCommand;
        return;
      }
      ++i;
      session_.HeaderStep = 5;
      return;
    default: {
      ++i;
      session_.Header.push_back(b);
      if (session_.Header.size() < 4) return;
      session_.Size = LeI32(session_.Header.data());
      session_.Header.clear();
      std::string folder = Str(ExtractFilePath(session_.Target.c_str()));
      int64_t freeBytes = GetDiskFreeBytes(folder.c_str());
      LogPrintf("FreeSpace on %s = %llu KB\n", folder.c_str(), static_cast<unsigned long long>(freeBytes / 1024));
      if (session_.Size < 0) {
        CloseFile(false);
        char text[320];
        std::snprintf(text, sizeof text, "[sign] %s create error...", session_.Name.c_str());
        Refuse(text);
        return;
      }
      if (freeBytes < session_.Size) {
        CloseFile(false);
        char text[128];
        std::snprintf(text, sizeof text, "[sign] Not enough space on Sign storage:  %u KB left...",
                      static_cast<unsigned>(freeBytes / 1024));
        LogPrintf("%s", text);
        Refuse(text);
        return;
      }
      session_.Written = 0;
      session_.Staging.clear();
      session_.Stage = kFileBytes;
      return;
    }
  }
}

void EReceivedStream::NameComplete() {
  if (IsUsableWireName(session_.Name)) return;
  // Refused like any file that cannot be created; nothing is stored.
  LogPrintf("file name refused (control character, too long, no name or a leading dot)\n");
  char text[320];
  std::snprintf(text, sizeof text, "[sign] %s create error...", session_.Name.c_str());
  Refuse(text);
}

bool EReceivedStream::OpenFile() {
  std::string bare = Str(BareFileName(AnsiString(session_.Name.c_str(), static_cast<int32_t>(session_.Name.size()))));
  std::string upper = UpperCaseText(bare), ext = ExtOf(bare);
  std::string signExt = MessageExtForRows(settings_.Rows);
  if (ext.find("Z8") != std::string::npos || ext.find("S8") != std::string::npos) {
    if (ext != signExt) {
      char text[128];
      std::snprintf(text, sizeof text, " [sign] Wrong Size !!  must be %dX%d ", settings_.Columns, settings_.Rows * 8);
      LogPrintf("%s", text);
      Refuse(text, true);
      return false;
    }
  }
  if (ReceivedFileAccessLevel(upper) > peer_.GrantedLevel()) {
    std::string text = AccessRefusal(bare, ReceivedFileAccessLevel(upper));
    LogPrintf("%s\n", text.c_str());
    Refuse(text);
    return false;
  }
  PlayerFolderSet& f = PlayerFolders();
  std::string program = ProgramFolder(), messages = Str(f.MessageFolder);
  bool temporary = false;
  if (bare.empty()) {
    session_.Target.clear();
  } else if (const ReceivedKind* kind = FindReceivedKind(upper, ext, signExt)) {
    switch (kind->Place) {
      case ReceivedPlace::kCommandFile:
        // A command file that has not been taken yet is not replaced: the
        // new one waits under a name of its own and runs after it.
        session_.Target = program + "control.tmp";
        if (access(session_.Target.c_str(), F_OK) == 0) {
          session_.Target = MakeTempFileIn(program);
          temporary = true;
        }
        break;
      case ReceivedPlace::kFirmware:
        session_.Target = messages + "UpdateSign.tar";
        break;
      case ReceivedPlace::kMessages:
        session_.Target = messages + bare;
        break;
      case ReceivedPlace::kFonts:
        session_.Target = program + "ExtFont/" + bare;
        break;
      case ReceivedPlace::kAnimations:
        session_.Target = Str(f.AnimationFolder) + bare;
        break;
      case ReceivedPlace::kVideos:
        session_.Target = MakeTempFileIn(Str(f.VideoFolder));
        temporary = true;
        break;
      case ReceivedPlace::kFileList:
        session_.Target = MakeTempFileIn(messages);
        temporary = true;
        break;
    }
  } else {
    // A kind the player never uses would only lie under a temporary name
    // until the next start deleted it: it is refused before anything is
    // stored, so the PC does not count it as sent.
    LogPrintf("%s refused: the sign keeps no file of this kind\n", session_.Name.c_str());
    char text[320];
    std::snprintf(text, sizeof text, "[sign] %s create error...", session_.Name.c_str());
    Refuse(text);
    return false;
  }
  if (!session_.Target.empty()) {
    LogPrintf("Create %s\n", session_.Target.c_str());
    // Fixed names are written under a temporary name of their folder and
    // renamed at the end tag.
    session_.PartPath = temporary ? session_.Target : MakeTempFileIn(Str(ExtractFilePath(session_.Target.c_str())));
    session_.File = OpenRegularFile(session_.PartPath.c_str(), fmCreate);
  }
  if (!session_.File) {
    char text[320];
    std::snprintf(text, sizeof text, "[sign] %s create error...", session_.Name.c_str());
    Refuse(text);
    return false;
  }
  return true;
}

void EReceivedStream::FileBytes(const uint8_t* data, size_t n, size_t& i) {
  size_t chunk = n - i;
  int64_t left = static_cast<int64_t>(session_.Size) - session_.Written - static_cast<int64_t>(session_.Staging.size());
  if (static_cast<int64_t>(chunk) >= left) {
    // Exactly the rest of the file in this packet keeps state 1 when the
    // packet ends there; any byte after it is the end tag.
    if (static_cast<int64_t>(chunk) > left) session_.Stage = kEndTag;
    chunk = static_cast<size_t>(left);
  }
  session_.Staging.insert(session_.Staging.end(), data + i, data + i + chunk);
  i += chunk;
  if (session_.Staging.size() > kStagingLimit && !WriteStaged()) {
    char text[320];
    std::snprintf(text, sizeof text, "[sign] %s write error...", session_.Name.c_str());
    CloseFile(false);
    Refuse(text);
  }
}

bool EReceivedStream::WriteStaged() {
  if (session_.Staging.empty()) return true;
  size_t done = std::fwrite(session_.Staging.data(), 1, session_.Staging.size(), session_.File);
  bool ok = done == session_.Staging.size();
  session_.Written += static_cast<int64_t>(done);
  session_.Staging.clear();
  return ok;
}

void EReceivedStream::EndTag(uint8_t) {
  // The bytes are durable before the file takes its name (now, or for the
  // files of the file list at its upkeep), and the folder is synced after
  // the name changed: a power cut leaves the old or the new file whole.
  bool ok = WriteStaged();
  ok = std::fflush(session_.File) == 0 && ok;
  if (ok && !CommandFileAllowed()) return;
  ok = FileSync().SyncFile(fileno(session_.File), session_.PartPath) && ok;
  ok = std::fclose(session_.File) == 0 && ok;
  session_.File = nullptr;
  if (ok && session_.PartPath != session_.Target) {
    ok = FileSync().Rename(session_.PartPath, session_.Target);
    // A file of a fixed name replaces the file of that name in any case.
    if (ok) DeleteOtherSpellings(ExtractFilePath(session_.Target.c_str()), ExtractFileName(session_.Target.c_str()));
  }
  if (!ok) {
    ::unlink(session_.PartPath.c_str());
    session_.PartPath.clear();
    char text[320];
    std::snprintf(text, sizeof text, "[sign] %s close error...", session_.Name.c_str());
    Refuse(text);
    return;
  }
  session_.PartPath.clear();
  std::string bare = Str(BareFileName(AnsiString(session_.Name.c_str(), static_cast<int32_t>(session_.Name.size()))));
  std::string upper = UpperCaseText(bare);
  lastExtension_ = ExtOf(bare);
  // Sequence files are read from the message folder by name, so they take
  // their name like the messages do. The install record says where the
  // file goes should the power fail before the upkeep; a command file's
  // record is written before what it keeps is stored ahead, so that a
  // kill between the two runs the whole file at the next start.
  std::string listed;
  if (manager_) {
    if (lastExtension_.find(".S8") != std::string::npos || lastExtension_ == ".SEQ" || upper == "CONTROL.CMD")
      listed = LowerCaseText(bare);
    else if (IsVideoExt(lastExtension_))
      listed = Str(PlayerFolders().VideoFolder) + LowerCaseText(bare);
  }
  const auto dropFile = [this](const std::string& refusal) {
    ::unlink(InstallRecordPath(session_.Target).c_str());
    ::unlink(session_.Target.c_str());
    Refuse(refusal);
  };
  if (!listed.empty() && !WriteInstallRecord(session_.Target, LowerCaseText(bare), static_cast<uint32_t>(session_.Written))) {
    LogPrintf("%s write error\n", InstallRecordPath(session_.Target).c_str());
    char text[320];
    std::snprintf(text, sizeof text, "[sign] %s close error...", session_.Name.c_str());
    dropFile(text);
    return;
  }
  if (upper == "CONTROL.CMD" && commandFileCheck_) {
    // Synced again below, where a failure is told.
    static_cast<void>(FileSync().SyncFolder(FolderOf(session_.Target)));
    const std::string refusal = commandFileCheck_(session_.Target);
    if (!refusal.empty()) {
      dropFile(refusal);
      return;
    }
  }
  LogPrintf("[Close file]  ");
  try {
    SaveFileStamp(session_.Target.c_str(), session_.Stamp);
    // The stamp only spares a send: one lost to a power cut makes the PC
    // send the file again.
    static_cast<void>(SyncFileAt(Str(FileStampName(session_.Target.c_str()))));
  } catch (...) {
  }
  if (!FileSync().SyncFolder(FolderOf(session_.Target))) LogPrintf("%s not synced\n", FolderOf(session_.Target).c_str());
  if (!listed.empty()) manager_->FileList().Add(session_.Target.c_str(), listed.c_str());
  if (manager_) {
    std::string signExt = MessageExtForRows(settings_.Rows);
    if (upper == "__TEMP__" + signExt || upper == "__TEMP2__" + signExt) manager_->TempMessageReceived = 1;
  }
  session_.Stage = kCommand;
}

bool EReceivedStream::CommandFileAllowed() {
  std::string bare = Str(BareFileName(AnsiString(session_.Name.c_str(), static_cast<int32_t>(session_.Name.size()))));
  if (UpperCaseText(bare) != "CONTROL.CMD") return true;
  // Every record is checked before the file may run: one the session may
  // not send, or one the sign does not run, refuses the whole file.
  TMemoryStream records;
  const bool read = LoadFileToStream(session_.PartPath, records);
  const int32_t refused = read ? FirstRefusedControlCode(records, peer_.GrantedLevel()) : -1;
  if (read && refused < 0) return true;
  CloseFile(false);
  std::string text;
  if (read) {
    const uint8_t code = static_cast<uint8_t>(refused);
    text = AccessRefusal("Command " + std::to_string(refused) + " of " + bare, ControlCodeAccessLevel(code),
                         ControlCodeNote(code));
  } else {
    text = "[sign] " + session_.Name + " close error...";
  }
  LogPrintf("%s\n", text.c_str());
  Refuse(text);
  return false;
}

void EReceivedStream::CloseFile(bool) {
  if (session_.File) {
    std::fclose(session_.File);
    session_.File = nullptr;
    if (!session_.PartPath.empty()) ::unlink(session_.PartPath.c_str());
  }
  session_.PartPath.clear();
  session_.Staging.clear();
}

void EReceivedStream::Refuse(const std::string& text, bool clearWakeUp) {
  peer_.AbortTransfer();
  peer_.SendErrorMessage(text, "ERROR");
  session_.Stage = kDiscard;
  if (clearWakeUp) {
    // The session ends with the refusal (its end resets what the stream
    // held): the rest of the packet belongs to it and is dropped.
    sessionEnded_ = true;
    peer_.ClearWakeUp();
  }
}

void EReceivedStream::RunCommand(const uint8_t* data, size_t n) {
  // The command's packet is answered before the command's own answers.
  peer_.AcknowledgePacket();
  uint8_t code = data[0];
  if (RequestAccessLevel(code) > peer_.GrantedLevel()) {
    std::string text = AccessRefusal("Request " + std::to_string(code), RequestAccessLevel(code));
    LogPrintf("%s\n", text.c_str());
    Refuse(text);
    return;
  }
  const uint8_t* p = data + 1;
  size_t left = n - 1;
  // Names of the commands; one that may not be used reads as no name.
  auto usable = [](std::string name) {
    if (IsUsableWireName(name)) return name;
    LogPrintf("file name refused (control character, too long, no name or a leading dot)\n");
    return std::string();
  };
  auto text16 = [&]() {
    if (left < 2) return std::string();
    size_t len = static_cast<uint16_t>(p[0] | (p[1] << 8));
    len = std::min(len, left - 2);
    return usable(std::string(reinterpret_cast<const char*>(p + 2), len));
  };
  switch (code) {
    case kCmdResetNumber:
      peer_.SetOutgoingNumber(0);
      break;
    case kCmdLogFile:
      SendLogFile(left >= 4 ? LeI32(p) : 0);
      break;
    case kCmdPlayInfo:
      SendPlayInfo();
      break;
    case kCmdFileInfo: {
      size_t len = left >= 1 ? std::min<size_t>(p[0], left - 1) : 0;
      SendFileInfo(usable(std::string(reinterpret_cast<const char*>(p + 1), len)));
      break;
    }
    case kCmdLiveViewOn:
      StartLiveView();
      break;
    case kCmdLiveViewOff:
      StopLiveView();
      break;
    case kCmdAnswerSize: {
      std::vector<uint8_t> a{kAnsAnswerSize};
      PutLe(a, session_.Answer.size(), 4);
      peer_.SendAnswer(a);
      peer_.SendEndOfAnswer();
      break;
    }
    case kCmdAnswerBlock:
      SendAnswerBlock(left >= 4 ? LeI32(p) : -1, left >= 6 ? LeI16(p + 4) : -1);
      peer_.SendEndOfAnswer();
      break;
    case kCmdListFolders:
      ListFolders();
      peer_.SendEndOfAnswer();
      break;
    case kCmdOpenFile: {
      std::string name = text16();
      if (RefusedOutsideMedia(name)) break;
      OpenFileForPc(name);
      peer_.SendEndOfAnswer();
      break;
    }
    case kCmdFileBlock:
      SendFileBlock(left >= 4 ? LeI32(p) : -1, left >= 6 ? LeI16(p + 4) : -1);
      peer_.SendEndOfAnswer();
      break;
    case kCmdCloseFile:
      CloseFileForPc();
      peer_.SendEndOfAnswer();
      break;
    case kCmdDeleteFile: {
      std::string name = text16();
      if (RefusedOutsideMedia(name)) break;
      std::string rel = PlayerRelativePath(name);
      if (!rel.empty()) DeleteMessageFile((ProgramFolder() + rel).c_str());
      peer_.SendEndOfAnswer();
      break;
    }
    case kCmdListSchedule1:
    case kCmdListSchedule2: {
      TMemoryStream s;
      if (manager_) manager_->ListSchedule(code == kCmdListSchedule1 ? 1 : 2, s);
      else WriteI32(s, 0);
      session_.Answer = StreamBytes(s);
      peer_.SendEndOfAnswer();
      break;
    }
    case kCmdEndOfAnswer:
      peer_.SetEndOfAnswer();
      break;
    default:
      break;  // 13 and 15
  }
}

bool EReceivedStream::RefusedOutsideMedia(const std::string& name) {
  if (name.empty() || !PlayerRelativePath(name).empty()) return false;
  std::string text = "[sign] " + name + " is not a file of Movie/, ExtFont/, Animations/ or Video/...";
  LogPrintf("%s\n", text.c_str());
  Refuse(text);
  return true;
}

void EReceivedStream::SendLogFile(int32_t month) {
  char name[32];
  std::snprintf(name, sizeof name, "%02d.LOG", month);
  std::string path = ProgramFolder() + "Logs/" + name;
  std::FILE* in = OpenRegularFile(path.c_str(), fmOpenRead);
  if (!in) {
    LogPrintf("%s Open error...\n", path.c_str());
    // No log of that month: the answer ends at once, so the PC says so
    // rather than waiting for a file that never comes.
    peer_.SendEndOfAnswer();
    return;
  }
  std::vector<uint8_t> bytes;
  uint8_t block[8192];
  for (size_t n; (n = std::fread(block, 1, sizeof block, in)) > 0;) bytes.insert(bytes.end(), block, block + n);
  std::fclose(in);
  std::vector<uint8_t> r{kTagFileName, static_cast<uint8_t>(std::strlen(name))};
  PutBytes(r, name);
  PutLe(r, LoadFileStamp(path.c_str()), 4);
  r.push_back(kTagFileData);
  PutLe(r, bytes.size(), 4);
  r.insert(r.end(), bytes.begin(), bytes.end());
  r.push_back(kTagFileEnd);
  peer_.SendAnswerFile(r);
}

void EReceivedStream::SendPlayInfo() {
  PlayInfo info;
  if (manager_) info = manager_->CurrentPlayInfo();
  std::string name = Str(info.Name).substr(0, 255);
  std::vector<uint8_t> a{kAnsPlayInfo, static_cast<uint8_t>(name.size())};
  PutBytes(a, name);
  const SystemTimeRecord& t = info.Time;
  for (uint16_t v : {t.wYear, t.wMonth, t.wDayOfWeek, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds})
    PutLe(a, v, 2);
  LogPrintf("PlayFile= %s , Time= %d\n", name.c_str(), t.wHour * 3600 + t.wMinute * 60 + t.wSecond);
  peer_.SendAnswer(a);
}

void EReceivedStream::SendFileInfo(const std::string& requested) {
  std::string bare = Str(BareFileName(requested.c_str()));
  std::string ext = ExtOf(bare);
  PlayerFolderSet& f = PlayerFolders();
  std::string path;
  if (bare.empty()) path.clear();
  else if (ext == ".PTN") path = ProgramFolder() + "ExtFont/" + bare;
  else if (ext == ".ANI" || ext == ".ZAN") path = ProgramFolder() + "Animations/" + bare;
  else if (IsVideoExt(ext)) path = Str(f.VideoFolder) + bare;
  else path = Str(f.MessageFolder) + bare;
  uint32_t stamp = 0, size = 0;
  if (!path.empty() && FileExists(path.c_str())) {
    stamp = LoadFileStamp(path.c_str());
    size = static_cast<uint32_t>(GetFileSize(path.c_str()));
  }
  std::vector<uint8_t> a{kAnsFileInfo, static_cast<uint8_t>(std::min<size_t>(bare.size(), 255))};
  PutBytes(a, bare.substr(0, 255));
  PutLe(a, stamp, 4);
  PutLe(a, size, 4);
  peer_.SendAnswer(a);
}

void EReceivedStream::ListFolders() {
  // {relative text, size}. A received file that waits for the file list's
  // upkeep is listed as what the sign will hold: under the name it takes
  // then, in place of a file of that name in any case; its temporary file
  // and its install record are not listed, nor is a temporary file that is
  // still being received.
  std::vector<std::pair<std::string, int64_t>> entries;
  std::string program = ProgramFolder();
  for (const char* folder : {"Movie", "ExtFont", "Animations", "Video"}) {
    const std::string path = program + folder + "/";
    DIR* dir = opendir(path.c_str());
    if (!dir) continue;
    std::vector<std::string> names;
    std::vector<std::pair<std::string, int64_t>> pending;
    while (dirent* d = readdir(dir)) {
      std::string name = d->d_name;
      if (name == "." || name == ".." || ExtOf(name) == ".DATA") continue;
      if (IsTemporaryName(name)) {
        int64_t size = -1;
        const std::string target = ReadInstallRecord(path + name, &size);
        if (!target.empty()) pending.emplace_back(target, size);
        continue;
      }
      if (IsInstallRecordName(name)) continue;
      names.push_back(name);
    }
    closedir(dir);
    for (const auto& p : pending)
      names.erase(std::remove_if(names.begin(), names.end(),
                                 [&p](const std::string& n) { return UpperCaseText(n) == UpperCaseText(p.first); }),
                  names.end());
    for (const std::string& name : names) {
      struct stat st {};
      entries.emplace_back(std::string(folder) + "/" + name,
                           stat((path + name).c_str(), &st) == 0 ? static_cast<int64_t>(st.st_size) : 0);
    }
    for (const auto& p : pending) entries.emplace_back(std::string(folder) + "/" + p.first, p.second);
  }
  session_.Answer.clear();
  PutLe(session_.Answer, entries.size(), 4);
  for (const auto& e : entries) {
    PutLe(session_.Answer, std::min<size_t>(e.first.size(), 0xFFFF), 2);
    PutBytes(session_.Answer, e.first.substr(0, 0xFFFF));
    PutLe(session_.Answer, static_cast<uint32_t>(e.second), 4);
    PutLe(session_.Answer, 0, 4);
  }
}

void EReceivedStream::OpenFileForPc(const std::string& name) {
  CloseFileForPc();
  std::string rel = PlayerRelativePath(name);
  std::string path = rel.empty() ? std::string() : Str(StoredFilePath((ProgramFolder() + rel).c_str()));
  if (!path.empty()) session_.PcFile = OpenRegularFile(path.c_str(), fmOpenRead);
  std::vector<uint8_t> a{kAnsFileOpened};
  if (!session_.PcFile) {
    a.resize(11, 0);
  } else {
    struct stat st {};
    if (fstat(fileno(session_.PcFile), &st) != 0) st.st_size = 0;
    PutLe(a, static_cast<uint32_t>(st.st_size), 4);
    std::string shown = name.substr(0, 0xFFFF);
    PutLe(a, shown.size(), 2);
    PutBytes(a, shown);
    PutLe(a, LoadFileStamp(path.c_str()), 4);
  }
  peer_.SendAnswer(a);
}

void EReceivedStream::SendFileBlock(int32_t offset, int32_t count) {
  std::vector<uint8_t> bytes;
  // No open file, or a negative offset or count, gives an empty block.
  if (session_.PcFile && offset >= 0 && count > 0 && std::fseek(session_.PcFile, offset, SEEK_SET) == 0) {
    bytes.resize(static_cast<size_t>(count));
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), session_.PcFile));
  }
  std::vector<uint8_t> a{kAnsFileBlock};
  PutLe(a, static_cast<uint32_t>(offset), 4);
  PutLe(a, bytes.size(), 2);
  a.insert(a.end(), bytes.begin(), bytes.end());
  peer_.SendAnswer(a);
}

void EReceivedStream::SendAnswerBlock(int32_t offset, int32_t count) {
  LogPrintf(" [RMBlock %d  %d] ", offset, count);
  size_t from = 0, n = 0;
  if (offset >= 0 && count > 0 && static_cast<size_t>(offset) < session_.Answer.size()) {
    from = static_cast<size_t>(offset);
    n = std::min<size_t>(static_cast<size_t>(count), session_.Answer.size() - from);
  }
  std::vector<uint8_t> a{kAnsAnswerBlock};
  PutLe(a, static_cast<uint32_t>(offset), 4);
  PutLe(a, n, 2);
  a.insert(a.end(), session_.Answer.begin() + static_cast<std::ptrdiff_t>(from),
           session_.Answer.begin() + static_cast<std::ptrdiff_t>(from + n));
  peer_.SendAnswer(a);
}

void EReceivedStream::CloseFileForPc() {
  if (session_.PcFile) std::fclose(session_.PcFile);
  session_.PcFile = nullptr;
}

void EReceivedStream::StoreLiveViewFrame(const void* pixels, size_t n, int16_t width, int16_t height, int16_t depth) {
  std::lock_guard<std::mutex> lock(liveMutex_);
  if (livePicture_.size() < n) livePicture_.resize(n);
  std::memcpy(livePicture_.data(), pixels, n);
  liveSize_ = n;
  liveWidth_ = width;
  liveHeight_ = height;
  liveDepth_ = depth;
  liveViewState_ = 2;
}

void EReceivedStream::SendLiveViewFrame() {
  std::vector<uint8_t> picture;
  int16_t w, h, d;
  {
    std::lock_guard<std::mutex> lock(liveMutex_);
    picture.assign(livePicture_.begin(), livePicture_.begin() + static_cast<std::ptrdiff_t>(liveSize_));
    w = liveWidth_;
    h = liveHeight_;
    d = liveDepth_;
  }
  std::vector<uint8_t> head{kAnsLiveHeader};
  PutLe(head, static_cast<uint16_t>(w), 2);
  PutLe(head, static_cast<uint16_t>(h), 2);
  PutLe(head, static_cast<uint16_t>(d), 2);
  PutLe(head, picture.size(), 4);
  peer_.SendControl(head);
  size_t piece = peer_.TcpSession() ? kLiveViewPieceTcp : kLiveViewPieceSerial;
  for (size_t at = 0; at < picture.size(); at += piece) {
    size_t n = std::min(piece, picture.size() - at);
    std::vector<uint8_t> m;
    m.reserve(1 + n);
    m.push_back(kAnsLiveData);
    m.insert(m.end(), picture.begin() + static_cast<std::ptrdiff_t>(at),
             picture.begin() + static_cast<std::ptrdiff_t>(at + n));
    peer_.SendControl(m);
  }
  liveViewState_ = 1;
}

void EReceivedStream::StartLiveView() {
  liveViewStartMs_ = GetElapsedMs();
  liveViewState_ = 1;
}

void EReceivedStream::StopLiveView() {
  if (liveViewState_ != 0) {
    liveViewState_ = 0;
    LogPrintf("[Stop image] ");
  }
}
