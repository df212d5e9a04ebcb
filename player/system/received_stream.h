// EReceivedStream: the data stream of the PC's numbered packets. A transfer
// holds tagged file records (1 name and stamp, 2 size and bytes, 3 end),
// which are stored in the folder of their kind, or, when it does not start
// with a file record, one command per packet of the PC's command mode (log
// files, play and file information, folder and play-list listings, remote
// file access, live view). The parser keeps its place across packets in
// every state, and a tag 1 after a file's end starts the next file.
//
// Files are written under a temporary name and only take their final name
// once the end tag has arrived, so a transfer that breaks off never
// replaces a good file of the same name. The packet layer answers the
// packet that ends a file only after it is stored. The player keeps
// messages of the sign's size, sequence files, "Control.cmd", the firmware
// package "UpdateSign.tar", logs, fonts, animations and videos; a file of
// any other kind is refused at its start, so that nothing answered as
// stored is deleted later.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "player/foundation/ansi_string.h"
#include "player/system/data_stream.h"

class EScheduleManager;
struct SignSettings;

// What the stream holds for one session: the transfer's place in its file
// records, the file being received, the file opened for the PC and the
// answer buffer. EReceivedStream::EndSession closes the two files and gives
// the whole struct its start value: a field added here is reset with the
// rest.
struct StreamSession {
  EDataStream::State Stage = EDataStream::kCommand;
  // The header as it arrives: step and collected bytes.
  int HeaderStep = 0;
  std::vector<uint8_t> Header;
  size_t HeaderNeed = 0;
  std::string Name;
  uint32_t Stamp = 0;
  int32_t Size = 0;
  int64_t Written = 0;
  std::string Target;
  std::string PartPath;
  std::FILE* File = nullptr;
  std::vector<uint8_t> Staging;
  // The answer buffer of commands 27, 28, 29, 38 and 39, and the stored
  // file opened for the PC (command 34).
  std::vector<uint8_t> Answer;
  std::FILE* PcFile = nullptr;
};

class EReceivedStream : public EDataStream {
 public:
  static constexpr size_t kStagingLimit = 512000;
  static constexpr size_t kLiveViewPieceTcp = 32000;
  static constexpr size_t kLiveViewPieceSerial = 1024;

  // manager may be null (no play lists, no file list); folders come from
  // PlayerFolders().
  EReceivedStream(EStreamPeer& peer, SignSettings& settings, EScheduleManager* manager);
  ~EReceivedStream() override;
  EReceivedStream(const EReceivedStream&) = delete;
  EReceivedStream& operator=(const EReceivedStream&) = delete;

  // Packet 0 starts a transfer: a file left open by a broken transfer is
  // dropped and the stream expects a file header.
  void BeginTransfer() override;
  // The session has ended: a file still being received is dropped (its
  // temporary file deleted), the file opened for the PC is closed, the
  // answer buffer emptied and the live view stopped.
  void EndSession() override;
  // Run on a received "Control.cmd" (its stored path) before the PC is
  // told it arrived; a text that is not empty refuses the file with it.
  void SetCommandFileCheck(std::function<std::string(const std::string&)> check) { commandFileCheck_ = std::move(check); }
  // The data of one accepted data packet, in order; returns the state the
  // stream is in after it.
  State HandleDataPacket(const uint8_t* data, size_t n) override;
  // While an answer is sent only the end of answer (255) is taken; any
  // other command is logged and left, so that no answer starts inside
  // another.
  State HandleReplyPacket(const uint8_t* data, size_t n) override;

  State StreamState() const { return session_.Stage; }
  // Upper-cased extension of the file closed last.
  const std::string& LastExtension() const { return lastExtension_; }
  // Where the file being received goes (empty when none).
  const std::string& TargetPath() const { return session_.Target; }

  // Live view (the presenter stores, the link thread sends).
  void StoreLiveViewFrame(const void* pixels, size_t n, int16_t width, int16_t height, int16_t depth);
  // Command 19: on and waiting for a picture, from now.
  void StartLiveView();
  void SendLiveViewFrame() override;
  void StopLiveView() override;
  int LiveViewState() const override { return liveViewState_; }
  uint32_t LiveViewStartMs() const override { return liveViewStartMs_; }

  // The answer buffer of commands 27, 28, 29, 38 and 39.
  const std::vector<uint8_t>& AnswerBuffer() const { return session_.Answer; }
  // What the stream holds for the session now.
  const StreamSession& Session() const { return session_; }

 private:
  void HeaderByte(uint8_t b, size_t& i);
  // Refuses the file when its name may not be used.
  void NameComplete();
  [[nodiscard]] bool OpenFile();
  void FileBytes(const uint8_t* data, size_t n, size_t& i);
  void EndTag(uint8_t b);
  // A received command file is kept only when the session may send every
  // record it holds; otherwise it is deleted and refused with the reason.
  [[nodiscard]] bool CommandFileAllowed();
  [[nodiscard]] bool WriteStaged();
  void CloseFile(bool keep);
  void Refuse(const std::string& text, bool clearWakeUp = false);
  void RunCommand(const uint8_t* data, size_t n);
  // Refuses a request for a usable name outside the media folders.
  [[nodiscard]] bool RefusedOutsideMedia(const std::string& name);

  void SendLogFile(int32_t month);
  void SendPlayInfo();
  void SendFileInfo(const std::string& name);
  void ListFolders();
  void OpenFileForPc(const std::string& name);
  void SendFileBlock(int32_t offset, int32_t count);
  void SendAnswerBlock(int32_t offset, int32_t count);
  void CloseFileForPc();

  EStreamPeer& peer_;
  SignSettings& settings_;
  EScheduleManager* manager_;
  std::function<std::string(const std::string&)> commandFileCheck_;

  StreamSession session_;
  // A refusal ended the session inside the packet being handled: the rest
  // of the packet is dropped.
  bool sessionEnded_ = false;
  std::string lastExtension_;

  std::atomic<int> liveViewState_{0};
  std::atomic<uint32_t> liveViewStartMs_{0};
  std::mutex liveMutex_;
  std::vector<uint8_t> livePicture_;
  size_t liveSize_ = 0;
  int16_t liveWidth_ = 0, liveHeight_ = 0, liveDepth_ = 0;
};

// The kinds of file the sign keeps from the PC and where each goes; a file
// of any other kind is refused at its start.
enum class ReceivedPlace : uint8_t {
  kCommandFile,  // "control.tmp" of the program folder, run by the player
  kFirmware,     // "UpdateSign.tar" of the message folder
  kMessages,     // the message folder, under its own name
  kFonts,        // "ExtFont/" of the program folder
  kAnimations,   // the animation folder
  kVideos,       // the video folder, named at the file list's upkeep
  kFileList,     // the message folder, named at the file list's upkeep
};
struct ReceivedKind {
  // The upper-cased bare name of a file of a fixed name, or null.
  const char* Name;
  // The upper-cased extension (with its dot) of a kind; null for a fixed
  // name, and for the messages, whose extension is the sign's own
  // (MessageExtForRows).
  const char* Ext;
  ReceivedPlace Place;
};
const std::vector<ReceivedKind>& ReceivedFileKinds();
// The kind of a received file by its upper-cased bare name and extension,
// with the sign's message extension; null for a kind the sign keeps not.
const ReceivedKind* FindReceivedKind(const std::string& upperName, const std::string& ext,
                                     const std::string& messageExt);

// True when a name from the PC may be used at all: no NUL or other control
// character (the file calls would stop at a NUL and see another name), no
// longer than a path can be, and a bare file name left once the folders
// are taken off, which does not begin with a dot. Every name from the wire passes here before any use.
bool IsUsableWireName(const std::string& name);
// A name from the PC as a path inside the program folder: "Movie/",
// "ExtFont/", "Animations/" or "Video/" (in any case) followed by a bare
// name, as the folder listing gives them. Empty for any other name: the
// PC's requests reach no file outside the media folders.
std::string PlayerRelativePath(const std::string& name);
// The first "temp%u.t" that does not exist in the folder (trailing '/').
std::string MakeTempFileIn(const std::string& folder);
