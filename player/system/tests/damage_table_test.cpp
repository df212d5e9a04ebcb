// The damage walk over the sign's readers of stored files: each reader is
// given its file cut at 0 bytes, 1 byte and half, another kind's bytes
// under its name, a count or length larger than the data, and a folder and
// a FIFO in the file's place. Each must say that it did not read the file
// whole, log it (naming the file), keep what it had, and come back (the
// FIFO is never waited on). Forms a reader cannot tell from a whole file
// are named in the table with the reason.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "player/content/back_logo_list.h"
#include "player/content/frame.h"
#include "player/content/message_loader.h"
#include "player/foundation/crc32.h"
#include "player/foundation/file_container.h"
#include "player/foundation/garbage_list.h"
#include "player/foundation/global_variables.h"
#include "player/foundation/sign_geometry.h"
#include "player/hardware/eeprom.h"
#include "player/system/control_commands.h"
#include "player/system/play_lists.h"
#include "player/system/schedule_state.h"
#include "player/system/sign_settings.h"
#include "player/system/tests/schedule_fixture.h"
#include "player/system/tests/token_list_sample.h"

namespace {

enum class Damage { Cut0, Cut1, CutHalf, OtherKind, CountLarger, Folder, Fifo };

const char* DamageName(Damage d) {
  switch (d) {
    case Damage::Cut0: return "cut at 0 bytes";
    case Damage::Cut1: return "cut at 1 byte";
    case Damage::CutHalf: return "cut at half";
    case Damage::OtherKind: return "another kind's bytes";
    case Damage::CountLarger: return "a count larger than the data";
    case Damage::Folder: return "a folder under the name";
    case Damage::Fifo: return "a FIFO under the name";
  }
  return "";
}

// A picture's first bytes: another kind under each reader's name.
std::string PictureBytes() {
  std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x40\0\0\0\x10\x08\x06\0\0\0", 29);
  return png + std::string(40, '\x7f');
}

void PutLe32(std::string& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
}

// A message of the sign's own size, as the player writes its default one.
std::string SampleMessage() {
  const std::string here = __FILE__;
  const std::string root = here.substr(0, here.rfind("player/system/tests/"));
  return TestFolder::ReadFile(root + "player/content/fuzz/corpus/message_file_fuzz/two_frames");
}

struct Reader {
  const char* what;
  std::string path;  // under the program folder
  std::string good;
  // The good bytes with a count or length raised past the data.
  std::function<std::string(std::string)> countLarger;
  // Forms the reader cannot tell from a whole file, with the reason.
  std::vector<std::pair<Damage, const char*>> cannotTell;
  // Reads the file: true when read whole.
  std::function<bool()> read;
  // What the reader keeps is as it was before (empty: keeps nothing).
  std::function<bool()> kept;
};

class DamageTableTest : public ScheduleFixture {
 protected:
  void TearDown() override {
    FrameList().Clear();
    BackLogoList().Clear();
    EmbeddedFileContainer().Clear();
    GarbageList().FreeAll();
    ForgetLoadedMessage();
    GlobalVariables().Clear();
    ScheduleFixture::TearDown();
  }
  void Place(const Reader& r, Damage d) {
    const std::string path = program_ + r.path;
    switch (d) {
      case Damage::Cut0: folder_.Write(r.path, ""); break;
      case Damage::Cut1: folder_.Write(r.path, r.good.substr(0, 1)); break;
      case Damage::CutHalf: folder_.Write(r.path, r.good.substr(0, r.good.size() / 2)); break;
      case Damage::OtherKind: folder_.Write(r.path, PictureBytes()); break;
      case Damage::CountLarger: folder_.Write(r.path, r.countLarger(r.good)); break;
      case Damage::Folder: ASSERT_EQ(mkdir(path.c_str(), 0700), 0); break;
      case Damage::Fifo: ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); break;
    }
  }
  void Remove(const Reader& r) {
    const std::string path = program_ + r.path;
    ::unlink(path.c_str());
    ::rmdir(path.c_str());
  }
};

TEST_F(DamageTableTest, EveryReaderRefusesEveryDamagedFormAndKeepsWhatItHad) {
  SetPlayerGeometry(64, 2, 8);
  settings_.Columns = 64;
  // What the sign has before each reading.
  const ScheduleState old = OldSchedule();
  ASSERT_TRUE(SaveScheduleState(program_, ScheduleGeometry{64, 2, 0}, old));
  const std::string oldState = folder_.Read(kStateFileName), oldList2 = folder_.Read(kList2FileName);
  const std::string statePath = program_ + "state/";
  mkdir(statePath.c_str(), 0700);

  EGlobalVariables variables;
  const auto fillOld = [&variables] {
    for (int i = 0; i < kGlobalVariableCount; ++i) variables.Set(i, "old", {});
  };
  EGlobalVariables written;
  for (int i = 0; i < kGlobalVariableCount; ++i) written.Set(i, ("new" + std::to_string(i)).c_str(), {});
  ASSERT_TRUE(written.Save((program_ + "table.dat").c_str()));
  const std::string table = folder_.Read("table.dat");

  FileEeprom eeprom(program_ + "sys/eeprom.bin");
  const SettingsNetwork network = FixedNetwork();
  SignSettings stored;
  stored.SoftId = 4321;
  const SignSettingsRecord record = BuildSignSettingsRecord(stored);

  const Bytes command = Bytes().U8(1).Entry("NEW.S8B", 0, 0, 0, 23, 59, 59).U8(4);
  const char* noLength = "text: a sequence file has no length or count of its own, so a cut at a line's end "
                         "reads as a shorter sequence (its missing names are logged when they play)";

  const std::string tokenList = token_list_sample::Text();
  const Bytes tokenCommand = Bytes().U8(1).Entry(tokenList, 0, 0, 0, 23, 59, 59).U8(4);
  // A state file whose play list 1 holds the token list.
  const std::string tokenStatePath = program_ + "tokens/";
  mkdir(tokenStatePath.c_str(), 0700);
  ScheduleState withTokens;
  withTokens.List1.push_back(std::make_unique<PlayListEntry>());
  withTokens.List1.back()->Name = AnsiString(tokenList.c_str(), static_cast<int32_t>(tokenList.size()));
  ASSERT_TRUE(SaveScheduleState(tokenStatePath, ScheduleGeometry{64, 2, 0}, withTokens));
  const std::string tokenState = folder_.Read(std::string("tokens/") + kStateFileName);
  const size_t tokenAt = tokenState.find("~~~TOKE2");
  ASSERT_NE(tokenAt, std::string::npos);
  const char* emptyCommandFile = "an empty command file holds no record: it runs nothing (logged)";
  // Runs the command file as the player does: true when play list 1 then
  // holds `name`.
  const auto runCommandFile = [&](const AnsiString& name) {
    folder_.Write(kStateFileName, oldState);
    folder_.Write(kList2FileName, oldList2);
    manager_.reset();
    EControlProcessor(Manager(), settings_, ControlHooks()).ProcessControlFile();
    const auto names = Manager().ListNames(1);
    return std::find(names.begin(), names.end(), name) != names.end();
  };
  const auto commandFileKept = [&] {
    return folder_.Read(kStateFileName) == oldState && folder_.Read(kList2FileName) == oldList2 &&
           Manager().ListNames(1) == std::vector<AnsiString>{AnsiString("OLD.S8B")};
  };

  const std::vector<Reader> readers = {
      {"message", "Movie/news.s8b", SampleMessage(),
       [](std::string b) {
         // The sub-file count, with the CRC put right so the lists are read.
         b[7] = '\xff';
         const uint32_t crc = ComputeCrc32(reinterpret_cast<const uint8_t*>(b.data()) + 6,
                                           static_cast<int32_t>(b.size() - 6));
         PutLe32(b, 2, crc);
         return b;
       },
       {},
       [&] {
         // As the player plays it: a message that does not load is told
         // by the schedule, and the next one plays.
         ForgetLoadedMessage();
         manager_.reset();
         if (LoadMessageFile(Message("NEWS.S8B").c_str()) == 0) return true;
         Manager().MessageLoadFailed(Message("NEWS.S8B").c_str());
         return false;
       },
       nullptr},
      {"sequence", "Movie/tour.seq", "ONE.S8B\r\nTWO.S8B\r\n", nullptr,
       {{Damage::Cut0, noLength}, {Damage::Cut1, noLength}, {Damage::CutHalf, noLength},
        {Damage::CountLarger, noLength}},
       [&] {
         bool readable = false;
         const auto items = SequenceItems((program_ + "Movie/").c_str(), "TOUR.SEQ", &readable);
         return readable && items.size() == 2;
       },
       nullptr},
      {"command file", "control.cmd", command.str(),
       [](std::string b) {
         PutLe32(b, 24, 1000);  // the entry's name length
         return b;
       },
       {{Damage::Cut0, emptyCommandFile}}, [&] { return runCommandFile(AnsiString("NEW.S8B")); }, commandFileKept},
      // A play-list entry that names a token list holds the whole list.
      {"token list (a play-list entry of a command file)", "control.cmd", tokenCommand.str(),
       [](std::string b) {
         PutLe32(b, 28 + token_list_sample::kTokenCountAt, 1000);  // the list's token count
         return b;
       },
       {{Damage::Cut0, emptyCommandFile}},
       [&] { return runCommandFile(AnsiString(tokenList.c_str(), static_cast<int32_t>(tokenList.size()))); },
       commandFileKept},
      {"state file (play list 1)", std::string("state/") + kStateFileName, oldState,
       [](std::string b) {
         PutLe32(b, 17, 100000);  // the entry count
         return b;
       },
       {},
       [&] {
         ScheduleState state;
         bool whole = false;
         (void)LoadScheduleState(statePath, state, &whole);
         return whole && state.List1.size() == 1;
       },
       nullptr},
      {"token list (a play-list entry of the state file)", std::string("tokens/") + kStateFileName, tokenState,
       [tokenAt](std::string b) {
         PutLe32(b, tokenAt + token_list_sample::kTokenCountAt, 1000);
         return b;
       },
       {},
       [&] {
         ScheduleState state;
         bool whole = false;
         (void)LoadScheduleState(tokenStatePath, state, &whole);
         return whole && state.List1.size() == 1;
       },
       nullptr},
      {"state file (play list 2)", std::string("state/") + kList2FileName, oldList2,
       [](std::string b) {
         PutLe32(b, 0, 100000);
         return b;
       },
       {},
       [&] {
         ScheduleState state;
         bool whole = false;
         (void)LoadScheduleState(statePath, state, &whole);
         return whole && state.List2.size() == 1;
       },
       nullptr},
      {"global variables", "table.dat", table,
       [](std::string b) {
         PutLe32(b, 4, 0x7FFFFFF0);  // the first text's length
         return b;
       },
       {},
       [&] {
         fillOld();
         return variables.Load((program_ + "table.dat").c_str());
       },
       [&] { return std::string(variables.Get(kGlobalVariableCount - 1).Text.c_str()) == "old"; }},
      {"settings record", "sys/eeprom.bin", std::string(record.begin(), record.end()),
       [](std::string b) {
         b[0] = '\xff';  // the columns, past what the sign drives
         b[1] = '\x7f';
         return b;
       },
       {},
       [&] {
         SignSettings loaded;
         LoadSignSettings(loaded, eeprom, network, nullptr);
         return loaded.SoftId == 4321;
       },
       nullptr},
  };

  for (const Reader& r : readers) {
    SCOPED_TRACE(r.what);
    // The whole file reads whole.
    folder_.Write(r.path, r.good);
    testing::internal::CaptureStdout();
    const bool goodWhole = r.read();
    const std::string goodLog = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(goodWhole) << goodLog;
    Remove(r);
    for (Damage d : {Damage::Cut0, Damage::Cut1, Damage::CutHalf, Damage::OtherKind, Damage::CountLarger,
                     Damage::Folder, Damage::Fifo}) {
      SCOPED_TRACE(DamageName(d));
      bool told = true;
      for (const auto& named : r.cannotTell) told &= named.first != d;
      if (d == Damage::CountLarger && !r.countLarger) {
        EXPECT_FALSE(told) << "a count the table does not name";
        continue;
      }
      Place(r, d);
      testing::internal::CaptureStdout();
      const bool whole = r.read();
      const std::string log = testing::internal::GetCapturedStdout();
      if (told) {
        EXPECT_FALSE(whole) << log;
        const std::string bare = UpperCaseText(r.path.substr(r.path.rfind('/') + 1));
        const bool named = UpperCaseText(log).find(bare) != std::string::npos ||
                           (r.path.find("eeprom") != std::string::npos && log.find("Sign Settings") != std::string::npos);
        EXPECT_TRUE(named) << log;
      }
      if (r.kept) {
        EXPECT_TRUE(r.kept()) << log;
      }
      Remove(r);
    }
  }
}

}  // namespace
