#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <dirent.h>
#include <fstream>
#include <sys/stat.h>

#include "player/content/animation.h"
#include "player/content/message_loader.h"
#include "player/foundation/file_utils.h"
#include "player/render/font_list.h"
#include "player/system/control_commands.h"
#include "player/system/play_lists.h"
#include "player/system/file_sync.h"
#include "player/system/pending_installs.h"
#include "player/system/player_process.h"
#include "player/system/received_stream.h"
#include "player/system/player_link.h"
#include "player/system/tests/packet_helpers.h"
#include "player/system/tests/schedule_fixture.h"
#include "player/system/transfer_receiver.h"

namespace {

class FakePeer : public EStreamPeer {
 public:
  void AbortTransfer() override { ++aborts; }
  void SendErrorMessage(const std::string& text, const std::string& title) override { errors.push_back(title + ":" + text); }
  void ClearWakeUp() override { ++wakeUpsCleared; }
  void SendAnswer(const std::vector<uint8_t>& bytes) override { answers.push_back(bytes); }
  void SendEndOfAnswer() override { ++endsOfAnswer; }
  void SendAnswerFile(const std::vector<uint8_t>& records) override { files.push_back(records); }
  void SetOutgoingNumber(int32_t n) override { outgoing = n; }
  void SetEndOfAnswer() override { endOfAnswer = true; }
  void SendControl(const std::vector<uint8_t>& bytes) override { controls.push_back(bytes); }
  bool TcpSession() const override { return tcp; }
  uint8_t GrantedLevel() const override { return level; }

  int aborts = 0, wakeUpsCleared = 0, endsOfAnswer = 0, outgoing = -1;
  bool endOfAnswer = false, tcp = true;
  uint8_t level = 2;
  std::vector<std::string> errors;
  std::vector<std::vector<uint8_t>> answers, files, controls;
};

class ReceivedStreamTest : public ScheduleFixture {
 protected:
  void SetUp() override {
    ScheduleFixture::SetUp();
    stream_ = std::make_unique<EReceivedStream>(peer_, settings_, &Manager());
  }
  void TearDown() override {
    stream_.reset();
    ScheduleFixture::TearDown();
  }
  static Bytes FileRecord(const std::string& name, const std::string& data, bool end = true) {
    Bytes b;
    b.U8(1).Str8(name).I32(0x12345678).U8(2).I32(static_cast<int32_t>(data.size())).Raw(data);
    if (end) b.U8(3);
    return b;
  }
  // Sends the bytes as one transfer cut into packets of `packet` bytes.
  void Transfer(const Bytes& b, size_t packet = 30) {
    stream_->BeginTransfer();
    const std::string& s = b.str();
    for (size_t at = 0; at < s.size(); at += packet) {
      std::string p = s.substr(at, packet);
      stream_->HandleDataPacket(reinterpret_cast<const uint8_t*>(p.data()), p.size());
    }
  }
  void Command(const Bytes& b) {
    stream_->BeginTransfer();
    stream_->HandleDataPacket(reinterpret_cast<const uint8_t*>(b.str().data()), b.size());
  }
  // Temporary files ("temp<n>.t") of a folder.
  std::vector<std::string> TempFiles(const std::string& folder) {
    std::vector<std::string> out;
    DIR* dir = opendir(folder.c_str());
    while (dirent* d = dir ? readdir(dir) : nullptr) {
      std::string n = d->d_name;
      if (n.compare(0, 4, "temp") == 0 && n.size() > 2 && n.substr(n.size() - 2) == ".t") out.push_back(n);
    }
    if (dir) closedir(dir);
    return out;
  }
  std::vector<std::string> MovieFiles() { return TempFiles(program_ + "Movie"); }

  FakePeer peer_;
  std::unique_ptr<EReceivedStream> stream_;
};

TEST_F(ReceivedStreamTest, FilesThatComeTwiceBeforeTheUpkeepLoseNothing) {
  // Two command files: both run, the older first. Two copies of a message:
  // the newer one stays.
  const std::string first = "\x0D", second = "\x0D\x0D";
  Transfer(FileRecord("CONTROL.CMD", first));
  Transfer(FileRecord("A.S8B", "old text"));
  Transfer(FileRecord("Control.cmd", second));
  Transfer(FileRecord("A.S8B", "new text"));
  EXPECT_TRUE(peer_.errors.empty());
  EXPECT_EQ(folder_.Read("control.tmp"), first);
  EFileList& list = Manager().FileList();
  list.Upkeep("", "");
  EXPECT_EQ(folder_.Read("control.cmd"), first);
  EXPECT_EQ(folder_.Read("Movie/a.s8b"), "new text");
  EXPECT_TRUE(MovieFiles().empty());
  // The second waits while the first has not run.
  list.Upkeep("", "");
  EXPECT_EQ(folder_.Read("control.cmd"), first);
  ::unlink((program_ + "control.cmd").c_str());
  list.Upkeep("", "");
  EXPECT_EQ(folder_.Read("control.cmd"), second);
  EXPECT_EQ(list.Count(), 0u);
  EXPECT_TRUE(TempFiles(program_).empty());
}

TEST_F(ReceivedStreamTest, FilesLandInTheFolderOfTheirKind) {
  std::string longName = std::string(40, 'M') + ".S8B";  // splits the header at 30 bytes a packet
  Bytes b;
  b.Raw(FileRecord("CONTROL.CMD", "\x02\x04").str()).Raw(FileRecord("UPDATESIGN.TAR", "tar").str());
  b.Raw(FileRecord(longName, std::string(100, 'm')).str()).Raw(FileRecord("A.PTN", "font").str());
  b.Raw(FileRecord("C:\\x\\..\\LOOP.ANI", "ani").str()).Raw(FileRecord("CLIP.AVI", "avi").str());
  b.Raw(FileRecord("LIST.SEQ", "seq").str());
  Transfer(b);
  EXPECT_TRUE(peer_.errors.empty());
  EXPECT_EQ(stream_->StreamState(), EReceivedStream::kCommand);
  EXPECT_EQ(folder_.Read("control.tmp"), "\x02\x04");
  EXPECT_EQ(folder_.Read("control.tmp.data"), "\x78\x56\x34\x12");
  EXPECT_EQ(folder_.Read("Movie/UpdateSign.tar"), "tar");
  EXPECT_EQ(folder_.Read("ExtFont/A.PTN"), "font");
  EXPECT_EQ(folder_.Read("Animations/LOOP.ANI"), "ani");
  // The message, the sequence file and the video wait under temporary names.
  EXPECT_EQ(MovieFiles().size(), 2u);
  auto pairs = Manager().FileList().Pairs();
  ASSERT_EQ(pairs.size(), 4u);
  EXPECT_STREQ(pairs[0].second.c_str(), "control.cmd");
  EXPECT_EQ(std::string(pairs[1].second.c_str()), std::string(40, 'm') + ".s8b");
  EXPECT_EQ(stream_->LastExtension(), ".SEQ");

  Manager().FileList().Upkeep("", "");
  EXPECT_EQ(folder_.Read("control.cmd"), "\x02\x04");
  EXPECT_EQ(folder_.Read("Movie/" + std::string(40, 'm') + ".s8b"), std::string(100, 'm'));
  EXPECT_EQ(folder_.Read("Video/clip.avi"), "avi");
  EXPECT_EQ(folder_.Read("Movie/list.seq"), "seq");
  EXPECT_TRUE(MovieFiles().empty());
}

// A file of a kind the sign never uses would only wait under a temporary
// name until the next start deleted it: it is refused at its start, the
// PC hears the refusal, and nothing of it is stored or waits to be
// installed.
TEST_F(ReceivedStreamTest, FilesOfAKindTheSignNeverUsesAreRefusedAtTheirStart) {
  for (const char* name : {"DATA.TAR", "update.tar", "NOTES.TXT", "PIC.BMP", "NONAME"}) {
    SCOPED_TRACE(name);
    peer_.errors.clear();
    const int aborts = peer_.aborts;
    Transfer(FileRecord(name, "bytes"));
    EXPECT_EQ(peer_.errors, std::vector<std::string>{std::string("ERROR:[sign] ") + name + " create error..."});
    EXPECT_EQ(peer_.aborts, aborts + 1);
    EXPECT_EQ(stream_->StreamState(), EReceivedStream::kDiscard);
    EXPECT_TRUE(MovieFiles().empty());
    EXPECT_TRUE(TempFiles(program_).empty());
    EXPECT_EQ(Manager().FileList().Count(), 0u);
  }
}

// A name whose bare name begins with a dot would be stored hidden, never
// listed nor found by the name the PC gave: it is refused at its start.
TEST_F(ReceivedStreamTest, NamesBeginningWithADotAreRefused) {
  for (const char* name : {".LOG", ".S8B", "Movie\\.A.S8B", "Movie/.a.s8b"}) {
    SCOPED_TRACE(name);
    peer_.errors.clear();
    testing::internal::CaptureStdout();
    Transfer(FileRecord(name, "bytes"));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(peer_.errors, std::vector<std::string>{std::string("ERROR:[sign] ") + name + " create error..."});
    EXPECT_NE(log.find("a leading dot"), std::string::npos) << log;
    EXPECT_TRUE(MovieFiles().empty());
    EXPECT_TRUE(TempFiles(program_).empty());
    EXPECT_EQ(Manager().FileList().Count(), 0u);
  }
}

// Records the file-system calls in their order, and makes them.
class RecordingSync : public EFileSync {
 public:
  bool SyncFile(int fd, const std::string& path) override {
    calls.push_back("file " + path);
    return EFileSync::SyncFile(fd, path);
  }
  bool Rename(const std::string& from, const std::string& to) override {
    calls.push_back("rename " + from + " " + to);
    return EFileSync::Rename(from, to);
  }
  bool SyncFolder(const std::string& folder) override {
    calls.push_back("folder " + folder);
    return EFileSync::SyncFolder(folder);
  }
  std::vector<std::string> calls;
};

// A file takes its final name only once its bytes are on storage, and its
// folder is synced after the rename: both for a file renamed at its end
// tag and for one that the upkeep installs.
TEST_F(ReceivedStreamTest, AFileIsDurableBeforeItTakesItsName) {
  RecordingSync sync;
  SetFileSync(&sync);
  Transfer(FileRecord("A.PTN", "font"));
  Transfer(FileRecord("A.S8B", "message"));
  Transfer(FileRecord("CLIP.AVI", "clip"));
  Manager().FileList().Upkeep("", "");
  SetFileSync(nullptr);
  EXPECT_EQ(folder_.Read("ExtFont/A.PTN"), "font");
  EXPECT_EQ(folder_.Read("Movie/a.s8b"), "message");
  EXPECT_EQ(folder_.Read("Video/clip.avi"), "clip");
  const std::vector<std::string>& calls = sync.calls;
  int renames = 0;
  for (size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].compare(0, 7, "rename ") != 0) continue;
    ++renames;
    const size_t gap = calls[i].find(' ', 7);
    const std::string from = calls[i].substr(7, gap - 7), to = calls[i].substr(gap + 1);
    EXPECT_NE(std::find(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(i), "file " + from),
              calls.begin() + static_cast<std::ptrdiff_t>(i))
        << calls[i] << ": its bytes were not synced before";
    EXPECT_NE(std::find(calls.begin() + static_cast<std::ptrdiff_t>(i), calls.end(), "folder " + FolderOf(to)),
              calls.end())
        << calls[i] << ": its folder was not synced after";
  }
  EXPECT_EQ(renames, 5);  // A.PTN, a.s8b and clip.avi, and the stamps of the last two
}

// A power cut after files were received whole but before the upkeep ran,
// one in the middle of the upkeep's two renames, and transfers cut off:
// at start-up the whole files are installed and nothing temporary stays.
TEST_F(ReceivedStreamTest, StartUpInstallsWholeReceivedFilesAndDeletesTheRest) {
  folder_.Write("Movie/b.s8b", "old B");
  folder_.Write("Movie/b.s8b.data", "1111");
  Transfer(FileRecord("A.S8B", "new A"));
  Transfer(FileRecord("CONTROL.CMD", "\x0D"));
  Transfer(FileRecord("CLIP.AVI", "clip"));
  Transfer(FileRecord("B.S8B", "new B"));
  // B's file took its name, its stamp did not.
  for (const auto& pair : Manager().FileList().Pairs()) {
    if (std::string(pair.second.c_str()) == "b.s8b") {
      ASSERT_EQ(::rename(pair.first.c_str(), Message("b.s8b").c_str()), 0);
    }
  }
  // Cut off: part of a file, and a file shorter than its record says.
  folder_.Write("Movie/temp77.t", "part of a mess");
  folder_.Write("Movie/temp78.t", "short");
  ASSERT_TRUE(WriteInstallRecord(program_ + "Movie/temp78.t", "c.s8b", 100));
  folder_.Write("Video/temp79.t", "part of a clip");
  stream_.reset();
  manager_.reset();

  RecoverPendingInstalls(Manager().FileList(), {program_, program_ + "Movie/", program_ + "Video/"});
  Manager().FileListUpkeep();
  EXPECT_EQ(folder_.Read("Movie/a.s8b"), "new A");
  EXPECT_EQ(folder_.Read("Movie/a.s8b.data"), "\x78\x56\x34\x12");
  EXPECT_EQ(folder_.Read("Movie/b.s8b"), "new B");
  EXPECT_EQ(folder_.Read("Movie/b.s8b.data"), "\x78\x56\x34\x12");
  EXPECT_EQ(folder_.Read("control.cmd"), "\x0D");
  EXPECT_EQ(folder_.Read("Video/clip.avi"), "clip");
  EXPECT_FALSE(Exists(Message("c.s8b")));
  for (const std::string& folder : {program_, program_ + "Movie", program_ + "Video"}) {
    DIR* dir = opendir(folder.c_str());
    while (dirent* d = dir ? readdir(dir) : nullptr) {
      const std::string name = d->d_name;
      EXPECT_FALSE(IsTemporaryName(name)) << folder << "/" << name;
      EXPECT_EQ(name.find(".inst"), std::string::npos) << folder << "/" << name;
    }
    if (dir) closedir(dir);
  }
  EXPECT_EQ(Manager().FileList().Count(), 0u);
}

// A kill right after a command file's schedule was stored ahead, before
// the PC heard the file arrived: at the next start the whole file runs,
// its other records (play times) with it, since its install
// record was on storage before anything of it was stored.
TEST_F(ReceivedStreamTest, ACommandFileKilledAfterItsStoreAheadRunsWholeAtTheNextStart) {
  const std::string file = Bytes()
                               .U8(2)
                               .U8(1)
                               .Entry("NEW.S8B", 0, 0, 0, 23, 59, 59)
                               .U8(4)
                               .U8(5)
                               .Str32("TIMES.S8B")
                               .I32(3)
                               .U8(245)
                               .I16(-4)
                               .str();
  // What the folder holds at the moment of the kill.
  std::string killedFile, killedRecord;
  bool recordWasThere = false;
  stream_->SetCommandFileCheck([&](const std::string& path) {
    recordWasThere = Exists(InstallRecordPath(path));
    const std::string refusal = StoreCommandFileAhead(path, &Manager(), settings_, [](const SignSettings&) {
      return true;
    });
    killedFile = TestFolder::ReadFile(path);
    killedRecord = TestFolder::ReadFile(InstallRecordPath(path));
    return refusal;
  });
  Transfer(FileRecord("Control.cmd", file));
  ASSERT_TRUE(peer_.errors.empty()) << peer_.errors[0];
  EXPECT_TRUE(recordWasThere);
  EXPECT_EQ(killedFile, file);

  // The restart: the folder as the kill left it.
  stream_.reset();
  manager_.reset();
  ::unlink((program_ + "control.tmp").c_str());
  ::unlink((program_ + "control.tmp.inst").c_str());
  ::unlink((program_ + "control.tmp.data").c_str());
  folder_.Write("control.tmp", killedFile);
  if (!killedRecord.empty()) folder_.Write("control.tmp.inst", killedRecord);
  RecoverPendingInstalls(Manager().FileList(), {program_, program_ + "Movie/", program_ + "Video/"});
  Manager().FileListUpkeep();
  ASSERT_EQ(folder_.Read("control.cmd"), file);
  ControlHooks hooks;
  hooks.SaveSettings = [] {};
  testing::internal::CaptureStdout();
  EControlProcessor(Manager(), settings_, hooks).ProcessControlFile();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(Manager().ListNames(1), std::vector<AnsiString>{AnsiString("NEW.S8B")});
  EXPECT_EQ(Manager().PlayTimesName, AnsiString("TIMES.S8B"));
  EXPECT_EQ(Manager().PlayTimesCount, 3);
  EXPECT_EQ(settings_.TemperatureOffset, -4);
}

// Every reader of a file the sign stored finds it by the PC's name in any
// spelling, whatever spelling it was stored under; with two spellings
// stored, every spelling of the name reads the same one (the lower-case
// one, the sign's own).
TEST_F(ReceivedStreamTest, EveryReaderFindsAStoredFileInAnySpelling) {
  std::string ptn = std::string("\0\0\x08\0\x08\0", 6) + std::string(8 * 100, '\x55');
  struct Reader {
    const char* what;
    std::string folder;  // under the program folder
    std::string name;    // lower case
    std::string bytes;
    // Whether the reader found the file under the asked spelling.
    std::function<bool(const std::string& asked)> found;
  };
  // Runs a reader with its log captured; an exception is part of its answer.
  const auto quiet = [](const std::function<void()>& run) {
    testing::internal::CaptureStdout();
    try {
      run();
    } catch (...) {
    }
    return testing::internal::GetCapturedStdout();
  };
  const std::vector<Reader> readers = {
      {"message loader", "Movie/", "news.s8b", "not a message",
       [&](const std::string& asked) {
         ForgetLoadedMessage();
         const std::string log = quiet([&] { (void)LoadMessageFile(Message(asked).c_str()); });
         return log.find("is not exist") == std::string::npos;
       }},
      {"animation", "Animations/", "walk.zan", "zani",
       [&](const std::string& asked) {
         TAnimPreview preview;
         const std::string log = quiet([&] { (void)preview.LoadAnimationFile(asked.c_str()); });
         return log.find("is not exists") == std::string::npos;
       }},
      {"font", "ExtFont/", "font7.ptn", ptn,
       [&](const std::string& asked) {
         ExtFontManager fonts((program_ + "ExtFont/").c_str(), ExtFontItem(), "");
         ExtFontItem item;
         quiet([&] { item = ExtFontItem::Load(fonts, asked.c_str()); });
         std::free(item.GlyphData);
         return item.Width == 8;
       }},
      {"sequence", "Movie/", "tour.seq", "A.S8B\n",
       [&](const std::string& asked) {
         bool readable = false;
         const auto items = SequenceItems((program_ + "Movie/").c_str(), asked.c_str(), &readable);
         return readable && items.size() == 1;
       }},
      {"play list", "Movie/", "news.s8b", "x",
       [&](const std::string& asked) { return Manager().Selection().MessageExists(asked.c_str()); }},
      {"size and stamp", "Movie/", "news.s8b", "12345",
       [&](const std::string& asked) { return GetFileSize(Message(asked).c_str()) == 5; }},
      {"file information for the PC", "Movie/", "news.s8b", "12345",
       [&](const std::string& asked) {
         peer_.answers.clear();
         Command(Bytes().U8(11).Str8(asked));
         return !peer_.answers.empty() && peer_.answers.back().size() >= 4 && peer_.answers.back().back() == 0 &&
                peer_.answers.back()[peer_.answers.back().size() - 4] == 5;
       }},
      {"file opened for the PC", "Movie/", "news.s8b", "12345",
       [&](const std::string& asked) {
         peer_.answers.clear();
         const std::string wire = "Movie/" + asked;
         Command(Bytes().U8(34).U8(static_cast<uint8_t>(wire.size())).U8(0).Raw(wire));
         return !peer_.answers.empty() && peer_.answers.back().size() > 1 && peer_.answers.back()[1] == 5;
       }},
      {"command file", "", "control.cmd", Bytes().U8(254).I16(77).str(),
       [&](const std::string&) {
         settings_.SoftId = 0;
         ControlHooks hooks;
         hooks.SaveSettings = [] {};
         quiet([&] { EControlProcessor(Manager(), settings_, hooks).ProcessControlFile(); });
         return settings_.SoftId == 77;
       }},
  };
  const auto spell = [](std::string name, int how) {
    for (size_t i = 0; i < name.size(); ++i)
      if (how == 1 || (how == 2 && i % 2 == 0)) name[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
    return name;
  };
  const char* spellings[] = {"lower", "upper", "mixed"};
  for (const Reader& r : readers)
    for (int stored = 0; stored < 3; ++stored)
      for (int asked = 0; asked < 3; ++asked) {
        SCOPED_TRACE(std::string(r.what) + ": stored " + spellings[stored] + ", asked " + spellings[asked]);
        const std::string path = r.folder + spell(r.name, stored);
        folder_.Write(path, r.bytes);
        EXPECT_TRUE(r.found(spell(r.name, asked)));
        ::unlink((program_ + path).c_str());
      }
  // Two spellings stored: every spelling reads the lower-case file.
  folder_.Write("Movie/news.s8b", "12345");
  folder_.Write("Movie/NEWS.S8B", "1234567");
  folder_.Write("Movie/News.s8b", "123");
  for (int asked = 0; asked < 3; ++asked) {
    SCOPED_TRACE(spellings[asked]);
    EXPECT_EQ(StoredFilePath(Message(spell("news.s8b", asked)).c_str()), AnsiString(Message("news.s8b").c_str()));
    EXPECT_EQ(GetFileSize(Message(spell("news.s8b", asked)).c_str()), 5);
  }
  ::unlink(Message("news.s8b").c_str());
  for (int asked = 0; asked < 3; ++asked)
    EXPECT_EQ(StoredFilePath(Message(spell("news.s8b", asked)).c_str()), AnsiString(Message("NEWS.S8B").c_str()));
}

TEST_F(ReceivedStreamTest, FileEndingWithAPacketWaitsForTheEndTag) {
  std::string body(30, 'x');
  stream_->BeginTransfer();
  Bytes first;
  first.U8(1).Str8("A.S8B").I32(1).U8(2).I32(30);
  stream_->HandleDataPacket(reinterpret_cast<const uint8_t*>(first.str().data()), first.size());
  stream_->HandleDataPacket(reinterpret_cast<const uint8_t*>(body.data()), body.size());
  EXPECT_EQ(stream_->StreamState(), EReceivedStream::kFileBytes);
  const uint8_t end = 3;
  stream_->HandleDataPacket(&end, 1);
  EXPECT_EQ(stream_->StreamState(), EReceivedStream::kCommand);
  EXPECT_EQ(Manager().FileList().Count(), 1u);
  EXPECT_EQ(MovieFiles().size(), 1u);
  EXPECT_EQ(folder_.Read("Movie/" + MovieFiles()[0]), body);
}

TEST_F(ReceivedStreamTest, ALargeFileLandsWholeInLanPackets) {
  // Several staging buffers' worth, written behind the link's back.
  std::string body(1500007, '\0');
  uint32_t x = 7;
  for (char& c : body) {
    x = x * 1664525u + 1013904223u;
    c = static_cast<char>(x >> 24);
  }
  Transfer(FileRecord("BIG.LOG", body), 65500);
  EXPECT_TRUE(peer_.errors.empty());
  EXPECT_EQ(stream_->StreamState(), EReceivedStream::kCommand);
  EXPECT_EQ(folder_.Read("Movie/BIG.LOG"), body);
}

TEST_F(ReceivedStreamTest, WrongSizeIsRefused) {
  Transfer(FileRecord("A.S8B", "ok"));
  EXPECT_TRUE(peer_.errors.empty());
  for (const char* name : {"A.S8C", "A.Z8B"}) {
    peer_ = FakePeer();
    Transfer(FileRecord(name, "no"));
    EXPECT_EQ(peer_.aborts, 1) << name;
    EXPECT_EQ(peer_.wakeUpsCleared, 1);
    EXPECT_EQ(peer_.errors, std::vector<std::string>{"ERROR: [sign] Wrong Size !!  must be 80X16 "});
    EXPECT_EQ(stream_->StreamState(), EReceivedStream::kDiscard);
  }
  EXPECT_EQ(Manager().FileList().Count(), 1u);
}

TEST_F(ReceivedStreamTest, BrokenTransferNeverReplacesTheGoodFile) {
  Transfer(FileRecord("A.PTN", "good"));
  Transfer(Bytes().Raw(FileRecord("A.PTN", "badbadbad", false).str().substr(0, 20)));  // breaks off
  Transfer(FileRecord("B.PTN", "next"));  // a new transfer drops the half file
  EXPECT_EQ(folder_.Read("ExtFont/A.PTN"), "good");
  EXPECT_EQ(folder_.Read("ExtFont/B.PTN"), "next");
  EXPECT_TRUE(TempFiles(program_ + "ExtFont").empty());
  // A negative size is refused and leaves no file.
  Bytes neg;
  neg.U8(1).Str8("C.PTN").I32(0).U8(2).I32(-5);
  Transfer(neg);
  EXPECT_EQ(peer_.errors, std::vector<std::string>{"ERROR:[sign] C.PTN create error..."});
  EXPECT_FALSE(Exists(program_ + "ExtFont/C.PTN"));
}

TEST_F(ReceivedStreamTest, TempMessageIsFlagged) {
  Transfer(FileRecord("__TEMP__.S8B", "t"));
  EXPECT_EQ(Manager().TempMessageReceived.load(), 1);
}

TEST_F(ReceivedStreamTest, FileRequestsOfTheCommandMode) {
  Command(Bytes().U8(34).I16(13).Raw("Movie/missing"));
  ASSERT_EQ(peer_.answers.size(), 1u);
  EXPECT_EQ(peer_.answers[0], std::vector<uint8_t>(Bytes().U8(32).Raw(std::string(10, '\0')).vec()));
  EXPECT_EQ(peer_.endsOfAnswer, 1);

  Touch(Message("A.S8B"), "0123456789");
  Touch(Message("a.s8b.data"), std::string("\x01\0\0\0", 4));
  Command(Bytes().U8(34).I16(11).Raw("Movie/A.S8B"));
  EXPECT_EQ(peer_.answers[1], Bytes().U8(32).I32(10).I16(11).Raw("Movie/A.S8B").I32(1).vec());
  Command(Bytes().U8(35).I32(8).I16(5));
  EXPECT_EQ(peer_.answers[2], Bytes().U8(33).I32(8).I16(2).Raw("89").vec());
  Command(Bytes().U8(35).I32(-1).I16(5));
  EXPECT_EQ(peer_.answers[3], Bytes().U8(33).I32(-1).I16(0).vec());
  Command(Bytes().U8(35).I32(0).I16(-4));
  EXPECT_EQ(peer_.answers[4], Bytes().U8(33).I32(0).I16(0).vec());
  Command(Bytes().U8(36));
  Command(Bytes().U8(35).I32(0).I16(4));
  EXPECT_EQ(peer_.answers[5], Bytes().U8(33).I32(0).I16(0).vec());

  // Names stay inside the player's folders.
  Touch(program_ + "secret", "s");
  Command(Bytes().U8(34).I16(15).Raw("../../etc/passw"));
  EXPECT_EQ(peer_.answers.size(), 6u);
  EXPECT_EQ(peer_.errors, std::vector<std::string>{
                              "ERROR:[sign] ../../etc/passw is not a file of Movie/, ExtFont/, Animations/ or Video/..."});
  Command(Bytes().U8(37).I16(11).Raw("Movie/A.S8B"));
  EXPECT_FALSE(Exists(Message("A.S8B")));

  Command(Bytes().U8(11).Str8("NONE.S8B"));
  EXPECT_EQ(peer_.answers.back(), Bytes().U8(12).Str8("NONE.S8B").I32(0).I32(0).vec());
}

// Reading (34) and deleting (37) reach only the files the folder listing
// gives: a name of Movie/, ExtFont/, Animations/ or Video/. Any other name
// is refused with the reason, and the file stays.
TEST_F(ReceivedStreamTest, RequestsReachOnlyTheMediaFolders) {
  mkdir((program_ + "Logs").c_str(), 0700);
  struct Row {
    std::string name;  // as the PC sends it
    std::string file;  // the file it would reach
    bool media;
  } rows[] = {
      {"Movie/A.S8B", "Movie/A.S8B", true},
      {"movie/A.S8B", "Movie/A.S8B", true},
      {"Movie\\A.S8B", "Movie/A.S8B", true},
      {"ExtFont/F.PTN", "ExtFont/F.PTN", true},
      {"Animations/L.ANI", "Animations/L.ANI", true},
      {"Video/V.AVI", "Video/V.AVI", true},
      {"signplayer.ini", "signplayer.ini", false},
      {"FONT1.PTN", "FONT1.PTN", false},
      {"Logs/03.LOG", "Logs/03.LOG", false},
      {"Movie/../signplayer.ini", "signplayer.ini", false},
      {"Movie/Logs/../../FONT1.PTN", "FONT1.PTN", false},
      {program_ + "signplayer.ini", "signplayer.ini", false},
      {"C:\\Movie\\A.S8B", "Movie/A.S8B", false},
      {"sys/eeprom.bin", "sys/eeprom.bin", false},
  };
  for (const Row& row : rows) {
    for (uint8_t request : {34, 37}) {
      SCOPED_TRACE(row.name + (request == 34 ? " read" : " deleted"));
      Touch(program_ + row.file, "content");
      peer_ = FakePeer();
      Command(Bytes().U8(request).I16(static_cast<int16_t>(row.name.size())).Raw(row.name));
      if (row.media) {
        EXPECT_TRUE(peer_.errors.empty());
        if (request == 34) {
          ASSERT_EQ(peer_.answers.size(), 1u);
          EXPECT_EQ(peer_.answers[0], Bytes().U8(32).I32(7).I16(static_cast<int16_t>(row.name.size())).Raw(row.name).I32(0).vec());
        } else {
          EXPECT_FALSE(Exists(program_ + row.file));
        }
      } else {
        EXPECT_EQ(peer_.aborts, 1);
        EXPECT_EQ(peer_.errors, std::vector<std::string>{"ERROR:[sign] " + row.name +
                                                         " is not a file of Movie/, ExtFont/, Animations/ or Video/..."});
        EXPECT_TRUE(peer_.answers.empty());
        EXPECT_EQ(folder_.Read(row.file), "content");
      }
    }
  }
}

// The PC asks again for a file's opening when a late "done" stood in for
// the answer: a second open of the same file answers the same and reads
// from the start, and the file opened first is closed.
TEST_F(ReceivedStreamTest, ARepeatedOpenAnswersTheSameAndReadsFromTheStart) {
  Touch(Message("A.S8B"), "0123456789");
  Command(Bytes().U8(34).I16(11).Raw("Movie/A.S8B"));
  Command(Bytes().U8(35).I32(0).I16(4));
  Command(Bytes().U8(34).I16(11).Raw("Movie/A.S8B"));
  Command(Bytes().U8(35).I32(0).I16(10));
  ASSERT_EQ(peer_.answers.size(), 4u);
  EXPECT_EQ(peer_.answers[2], peer_.answers[0]);
  EXPECT_EQ(peer_.answers[3], Bytes().U8(33).I32(0).I16(10).Raw("0123456789").vec());
  EXPECT_EQ(peer_.endsOfAnswer, 4);
}

TEST_F(ReceivedStreamTest, ListingsThroughTheAnswerBuffer) {
  Touch(Message("A.S8B"), "12345");
  Touch(Message("a.s8b.data"), "1234");
  Command(Bytes().U8(29));
  EXPECT_EQ(stream_->AnswerBuffer(), Bytes().I32(1).I16(11).Raw("Movie/A.S8B").I32(5).I32(0).vec());
  Command(Bytes().U8(27));
  EXPECT_EQ(peer_.answers.back(), Bytes().U8(30).I32(25).vec());
  Command(Bytes().U8(28).I32(4).I16(100));
  EXPECT_EQ(peer_.answers.back(), Bytes().U8(31).I32(4).I16(21).I16(11).Raw("Movie/A.S8B").I32(5).I32(0).vec());
  Command(Bytes().U8(28).I32(-4).I16(2));
  EXPECT_EQ(peer_.answers.back(), Bytes().U8(31).I32(-4).I16(0).vec());
  Command(Bytes().U8(39));
  EXPECT_EQ(stream_->AnswerBuffer(), Bytes().I32(0).vec());
  Command(Bytes().U8(255));
  EXPECT_TRUE(peer_.endOfAnswer);
  Command(Bytes().U8(5));
  EXPECT_EQ(peer_.outgoing, 0);
}

// Files received but not yet installed (the file list's upkeep gives them
// their names) are listed as the sign will hold them: under that name, in
// place of the stored file of that name in any case, with their size; no
// temporary file or install record is listed.
TEST_F(ReceivedStreamTest, TheListingShowsReceivedFilesUnderTheNamesTheyTake) {
  Touch(Message("NEWS.S8B"), "old");
  Touch(Message("KEEP.S8B"), "keep");
  Touch(Message("temp3.t"), "newnews");
  ASSERT_TRUE(WriteInstallRecord(Message("temp3.t"), "news.s8b", 7));
  Touch(Message("temp4.t"), "half");  // still coming: no record yet
  Command(Bytes().U8(29));
  const std::vector<uint8_t> expected = Bytes().I32(2).I16(14).Raw("Movie/KEEP.S8B").I32(4).I32(0).I16(14)
                                       .Raw("Movie/news.s8b").I32(7).I32(0).vec();
  EXPECT_EQ(stream_->AnswerBuffer(), expected);
}

TEST_F(ReceivedStreamTest, LogFileAndLiveView) {
  mkdir((program_ + "Logs").c_str(), 0700);
  Touch(program_ + "Logs/03.LOG", "log");
  Command(Bytes().U8(7).I32(3));
  ASSERT_EQ(peer_.files.size(), 1u);
  EXPECT_EQ(peer_.files[0], Bytes().U8(1).Str8("03.LOG").I32(0).U8(2).I32(3).Raw("log").U8(3).vec());

  Command(Bytes().U8(19));
  EXPECT_EQ(stream_->LiveViewState(), 1);
  std::vector<uint8_t> pixels(2500, 7);
  stream_->StoreLiveViewFrame(pixels.data(), pixels.size(), 25, 25, 32);
  EXPECT_EQ(stream_->LiveViewState(), 2);
  peer_.tcp = false;
  stream_->SendLiveViewFrame();
  ASSERT_EQ(peer_.controls.size(), 4u);
  EXPECT_EQ(peer_.controls[0], Bytes().U8(29).I16(25).I16(25).I16(32).I32(2500).vec());
  EXPECT_EQ(peer_.controls[3].size(), 1u + 2500 - 2048);
  EXPECT_EQ(stream_->LiveViewState(), 1);
  Command(Bytes().U8(20));
  EXPECT_EQ(stream_->LiveViewState(), 0);
}

// The link service ends the live view with the connection and after its time
// limit, and sends the stored pictures, through the player's link; the
// transfer receiver answers for the live view of the data stream.
TEST_F(ScheduleFixture, TransferReceiverAnswersForTheLiveViewOfTheStream) {
  EPlayerProcess process{PlayerOptions{}};
  packet_helpers::SilentPort wire;
  EPlayerLink player(process, wire);
  EReceivedStream* stream = &player.Stream();
  ELinkReceiver& link = player;

  stream->StartLiveView();
  EXPECT_EQ(link.LiveViewState(), 1);
  EXPECT_EQ(link.LiveViewStartMs(), stream->LiveViewStartMs());
  const uint8_t pixels[4] = {1, 2, 3, 4};
  stream->StoreLiveViewFrame(pixels, 4, 1, 1, 32);
  EXPECT_EQ(link.LiveViewState(), 2);
  link.SendLiveViewFrame();
  EXPECT_EQ(wire.sent.size(), (16u + 11) + (16u + 1 + 4));  // [29, sizes] and one [30, piece]
  EXPECT_EQ(stream->LiveViewState(), 1);
  link.StopLiveView();
  EXPECT_EQ(stream->LiveViewState(), 0);
}

// A name from the wire with a NUL or another control character, or one that
// leaves no file name, is refused before it is used: no file of the
// player's folders is replaced, nothing waits to be renamed, and the
// commands treat it as a name that is not there.
TEST_F(ReceivedStreamTest, NamesWithControlCharactersAreRefused) {
  const std::string ini = "[Internet]\r\nPort=8331\r\n";
  Touch(program_ + "signplayer.ini", ini);
  const std::string names[] = {std::string("signplayer.ini\0.LOG", 19), std::string("victim\0.S8B", 11),
                               "tab\t.PTN", "del\x7f.ANI", "Movie/", "../"};
  for (const std::string& name : names) {
    peer_ = FakePeer();
    Transfer(FileRecord(name, "evil"));
    EXPECT_EQ(peer_.aborts, 1) << name;
    ASSERT_EQ(peer_.errors.size(), 1u) << name;
    EXPECT_NE(peer_.errors[0].find("create error..."), std::string::npos);
    EXPECT_EQ(stream_->StreamState(), EReceivedStream::kDiscard);
  }
  EXPECT_EQ(folder_.Read("signplayer.ini"), ini);
  EXPECT_EQ(Manager().FileList().Count(), 0u);
  EXPECT_TRUE(MovieFiles().empty());
  EXPECT_TRUE(TempFiles(program_).empty());
  Manager().FileList().Upkeep("", "");
  EXPECT_FALSE(Exists(Message("victim")));

  Touch(Message("A.S8B"), "keep");
  const std::string hidden("Movie/A.S8B\0.LOG", 16);
  Command(Bytes().U8(37).I16(16).Raw(hidden));
  EXPECT_TRUE(Exists(Message("A.S8B")));
  peer_ = FakePeer();
  Command(Bytes().U8(34).I16(16).Raw(hidden));
  ASSERT_EQ(peer_.answers.size(), 1u);
  EXPECT_EQ(peer_.answers[0].size(), 11u);
  Command(Bytes().U8(11).Str8(std::string("A.S8B\0", 6)));
  EXPECT_EQ(peer_.answers[1], Bytes().U8(12).U8(0).I32(0).I32(0).vec());
}

// A name longer than any path of the player's folders is refused, so no
// answer can outgrow one packet; and an answer that would is not sent
// with a length that wraps.
TEST_F(ReceivedStreamTest, OverlongNameGivesTheMissingFileAnswer) {
  Touch(program_ + "A.S8B", "0123");
  const std::string name = std::string(65527, '/') + "A.S8B";
  ASSERT_EQ(name.size(), 65532u);
  Command(Bytes().U8(34).I16(static_cast<int16_t>(static_cast<uint16_t>(name.size()))).Raw(name));
  ASSERT_EQ(peer_.answers.size(), 1u);
  EXPECT_EQ(peer_.answers[0].size(), 11u);

  packet_helpers::SilentPort wire;
  EPacketWriter writer(wire);
  EXPECT_FALSE(writer.SendSingleAnswer(std::vector<uint8_t>(0x10000, 1)));
  EXPECT_TRUE(wire.sent.empty());
  EXPECT_TRUE(writer.SendSingleAnswer(std::vector<uint8_t>(0xFFFF, 1)));
  EXPECT_EQ(wire.sent.size(), (16u + 0xFFFF) + 16u);
}

// While the player sends an answer it reads the PC's replies; a "send log
// file" command that arrives then does not start a second answer inside
// the first, however many follow.
TEST_F(ScheduleFixture, LogFileCommandsDuringAnAnswerDoNotNest) {
  mkdir((program_ + "Logs").c_str(), 0700);
  Touch(program_ + "Logs/01.LOG", "log");
  const packet_helpers::Bytes command = packet_helpers::Frame(0, {7, 1, 0, 0, 0});

  // Each read of the reply wait brings one more such command.
  class CommandPort : public ELinkPort {
   public:
    explicit CommandPort(packet_helpers::Bytes frame) : frame_(std::move(frame)) {}
    void Send(const uint8_t* data, size_t n) override {
      // Packet 0 that starts with a file record: an answer file begins.
      if (n > 14 && data[10] == 0 && data[11] == 0 && data[12] == 0 && data[13] == 0 && data[14] == 1) ++answers;
    }
    bool IsTcp() const override { return true; }
    long ReadInput(uint8_t* buffer, size_t n, int) override {
      if (left == 0 || n < frame_.size()) return 0;
      --left;
      std::copy(frame_.begin(), frame_.end(), buffer);
      return static_cast<long>(frame_.size());
    }
    int answers = 0;
    int left = 3000;

   private:
    packet_helpers::Bytes frame_;
  } port(command);

  EPlayerProcess process{PlayerOptions{}};
  EPlayerLink player(process, port);
  player.Transfer().AnswerDoneWaitMs = 50;
  packet_helpers::Bytes wake = packet_helpers::Frame(-2, {6, 0, 0});
  player.Receive(wake.data(), wake.size());
  testing::internal::CaptureStdout();
  player.Receive(command.data(), command.size());
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(port.answers, 1);
  EXPECT_EQ(port.left, 0);
  EXPECT_NE(log.find("command 7 ignored while an answer is sent"), std::string::npos);
  // The PC never said the answer had ended: that is told.
  EXPECT_NE(log.find("answer end not confirmed"), std::string::npos) << log;
}

// The answer to the packet that ends a file comes only once the file and
// its install record are on storage, so a file the PC counts as sent
// survives a power cut right after the answer; the answer to a command's
// packet still comes before the command's own answer.
TEST_F(ScheduleFixture, APacketThatEndsAFileIsAnsweredOnceTheFileIsStored) {
  // Notes, for each packet the player sends, its number, its first data
  // byte and how many install records Movie/ holds at that moment.
  class WatchingPort : public ELinkPort {
   public:
    explicit WatchingPort(std::string movie) : movie_(std::move(movie)) {}
    void Send(const uint8_t* data, size_t n) override {
      if (n < 16) return;
      const int32_t number = static_cast<int32_t>(data[10] | data[11] << 8 | data[12] << 16 |
                                                  static_cast<uint32_t>(data[13]) << 24);
      int records = 0;
      if (DIR* dir = opendir(movie_.c_str())) {
        while (dirent* d = readdir(dir)) {
          const std::string name = d->d_name;
          records += name.size() > 5 && name.compare(name.size() - 5, 5, ".inst") == 0;
        }
        closedir(dir);
      }
      sent.push_back({number, n > 16 ? data[14] : uint8_t{0}, records});
    }
    bool IsTcp() const override { return true; }
    long ReadInput(uint8_t*, size_t, int) override { return 0; }
    struct Sent {
      int32_t number;
      uint8_t first;
      int records;
    };
    std::vector<Sent> sent;

   private:
    std::string movie_;
  } port(program_ + "Movie/");

  EPlayerProcess process{PlayerOptions{}};
  EPlayerLink player(process, port);
  const packet_helpers::Bytes wake = packet_helpers::Frame(-2, {6, 0, 0});
  player.Receive(wake.data(), wake.size());
  for (const uint8_t numbered : {0, 1}) {
    SCOPED_TRACE(numbered ? "numbered answers" : "plain answers");
    const packet_helpers::Bytes mode = packet_helpers::Frame(-2, {26, numbered});
    player.Receive(mode.data(), mode.size());
    port.sent.clear();
    const std::string name = numbered ? "B.S8B" : "A.S8B";
    packet_helpers::Bytes records{1, static_cast<uint8_t>(name.size())};
    records.insert(records.end(), name.begin(), name.end());
    records.insert(records.end(), {0, 0, 0, 0, 2, 3, 0, 0, 0, 'a', 'b', 'c', 3});
    const packet_helpers::Bytes file = packet_helpers::Frame(0, records);
    player.Receive(file.data(), file.size());
    ASSERT_EQ(port.sent.size(), 1u);
    EXPECT_EQ(port.sent[0].number, -2);
    EXPECT_EQ(port.sent[0].first, numbered ? 251 : 254);
    EXPECT_EQ(port.sent[0].records, numbered + 1) << "answered before the file and its record were stored";
  }
  // Command 9 (play information): the packet's answer, then the command's.
  port.sent.clear();
  const packet_helpers::Bytes command = packet_helpers::Frame(0, {9});
  player.Receive(command.data(), command.size());
  ASSERT_GE(port.sent.size(), 2u);
  EXPECT_EQ(port.sent[0].number, -2);
  EXPECT_EQ(port.sent[0].first, 251);
  EXPECT_EQ(port.sent[1].number, 0);
  EXPECT_EQ(port.sent[1].first, 10);
}

}  // namespace
