// The local sign of scripts/run.sh (scripts/local-sign.sh): it starts only
// where it can listen, and it answers to the sign ID the composer sends to.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "interop/tests/pc_side.h"
#include "player/system/tests/signplayer_process.h"

namespace {

namespace fs = std::filesystem;

class LocalSign : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/local_sign_XXXXXX";
    root_ = ::mkdtemp(pattern);
    port_ = signplayer_test::FreePort();
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // Runs the shell commands after sourcing the script, with the sign's
  // folders in the test's own; what they print, both streams.
  std::string Run(const std::string& environment, const std::string& commands) const {
    const std::string script = "source '" SIGN_SCRIPTS_DIR "/local-sign.sh'; bin='" SIGN_BIN_DIR "'; probe='" SCHEDLINK_PROBE
                               "'; sign_dir='" + root_ + "/sign'; " + commands +
                               "; [ -n \"${player_pid:-}\" ] && kill \"$player_pid\" && wait \"$player_pid\"; true";
    return interop_test::RunCommand("cd '" + root_ + "' && SIGN_PORT=" + std::to_string(port_) + " SENDER_DIR='" +
                                    root_ + "/sender' " + environment + " bash -c '" + Quoted(script) + "' 2>&1");
  }
  static std::string Quoted(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out;
  }

  std::string root_;
  uint16_t port_ = 0;
};

// Another program on the sign's port would take this run's sends while the
// sign stays dark: the start stops and says so, and no player is left.
TEST_F(LocalSign, StopsWhenAnotherProgramHoldsThePort) {
  const int holder = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port_);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(::listen(holder, 4), 0);
  const std::string out = Run("", "if start_local_sign; then echo STARTED; else echo REFUSED; fi");
  ::close(holder);
  EXPECT_NE(out.find("REFUSED"), std::string::npos) << out;
  EXPECT_NE(out.find("port " + std::to_string(port_) + " is taken"), std::string::npos) << out;
  EXPECT_EQ(out.find("listening on port"), std::string::npos) << out;
  EXPECT_FALSE(fs::exists(root_ + "/sign/signplayer.lock")) << out;
}

// A second run on the folder of a running sign writes nothing there (its
// port stays the one it listens on at its next start) and says why; a
// composer folder is in use while the composer named in its lock runs.
TEST_F(LocalSign, NothingIsWrittenIntoTheFolderOfARunningSignOrComposer) {
  const std::string out = Run("",
                              "start_local_sign || exit 1; first=$player_pid; "
                              "rm -f \"$sign_dir\"/*.PTN; SIGN_PORT=$((SIGN_PORT + 1)); "
                              "if start_local_sign; then echo STARTED2; else echo REFUSED2; fi; player_pid=$first; "
                              "grep -i '^Port=' \"$sign_dir/signplayer.ini\"; ls \"$sign_dir\"");
  EXPECT_NE(out.find("REFUSED2"), std::string::npos) << out;
  EXPECT_NE(out.find("a signplayer already runs in " + root_ + "/sign: this run writes nothing there"),
            std::string::npos)
      << out;
  // Read from the file itself: the running player's log lines share the
  // run's output and may stand on the same line.
  std::ifstream settings(root_ + "/sign/signplayer.ini");
  std::string upper((std::istreambuf_iterator<char>(settings)), std::istreambuf_iterator<char>());
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  upper = "\n" + upper;
  const size_t portLine = upper.find("\nPORT=" + std::to_string(port_));
  ASSERT_NE(portLine, std::string::npos) << upper << out;
  EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(upper[portLine + 6 + std::to_string(port_).size()]))) << upper;
  for (const auto& entry : fs::directory_iterator(root_ + "/sign"))
    EXPECT_NE(entry.path().extension(), ".PTN") << "fonts copied into a running sign's folder: " << entry.path();

  // A composer's lock: in use while the process it names runs the composer;
  // a lock left behind (its process gone, or another program under its
  // number) is not.
  fs::create_directories(root_ + "/composer");
  fs::copy_file("/bin/sleep", root_ + "/signcomposer");
  const std::string lockCheck =
      "check() { if composer_folder_in_use \"$1\"; then echo \"$2 IN USE\"; else echo \"$2 FREE\"; fi; }; "
      "lock=" + root_ + "/composer/signcomposer.lock; check " + root_ + "/composer none; "
      "./signcomposer 60 & c=$!; sleep 60 & o=$!; "
      "until [ \"$(cat /proc/$c/comm 2>/dev/null)\" = signcomposer ]; do sleep 0.05; done; "
      "printf '%s\\nNuvix Message Composer\\nhost\\n' $c >\"$lock\"; check " + root_ + "/composer running; "
      "printf '%s\\nNuvix Message Composer\\nhost\\n' $o >\"$lock\"; check " + root_ + "/composer other; "
      "kill $c $o; wait $c $o 2>/dev/null; "
      "printf '%s\\nNuvix Message Composer\\nhost\\n' $c >\"$lock\"; check " + root_ + "/composer ended";
  const std::string locks = Run("", lockCheck);
  EXPECT_NE(locks.find("none FREE"), std::string::npos) << locks;
  EXPECT_NE(locks.find("running IN USE"), std::string::npos) << locks;
  EXPECT_NE(locks.find("other FREE"), std::string::npos) << locks;
  EXPECT_NE(locks.find("ended FREE"), std::string::npos) << locks;
}

// The settings the run gives the sign and the composer reach them in every
// form the programs read: the key is set where they look, the rest of the
// file stays as it was, and a file the script cannot read as text is left
// alone and refused.
TEST_F(LocalSign, SettingsAreSetInEveryFormOfTheFileAndTheRestKept) {
  const struct {
    const char* name;
    std::string before, after;
    bool refused;
  } rows[] = {
      {"new file", "", "[Internet]\nPort=24567\n", false},
      {"no final line end", "[Display]\nMirrorFile=face.ppm", "[Display]\nMirrorFile=face.ppm\n[Internet]\nPort=24567\n",
       false},
      {"blanks and case", "[ internet ]\r\n  PORT = 8331\r\n[Access]\r\nFullPassword=h\r\n",
       "[ internet ]\r\nPort=24567\r\n[Access]\r\nFullPassword=h\r\n", false},
      {"CR line ends", "[Internet]\rPort=8331\r[Access]\rFullPassword=h\r",
       "[Internet]\rPort=24567\r[Access]\rFullPassword=h\r", false},
      {"byte-order mark, section first", "\xEF\xBB\xBF[Internet]\r\nTimeout=5\r\n",
       "\xEF\xBB\xBF[Internet]\r\nPort=24567\r\nTimeout=5\r\n", false},
      {"the key twice", "[Internet]\nPort=1\n[Internet]\nPort=2\n", "[Internet]\nPort=24567\n[Internet]\nPort=24567\n",
       false},
      {"UTF-16", std::string("\xFF\xFE[\0I\0]\0", 8), std::string("\xFF\xFE[\0I\0]\0", 8), true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string ini = root_ + "/set.ini";
    fs::remove(ini);
    if (std::string(row.name) != "new file") std::ofstream(ini, std::ios::binary) << row.before;
    const std::string out = Run("", "if set_ini_key '" + ini + "' Internet Port 24567; then echo SET; else echo REFUSED; fi");
    EXPECT_NE(out.find(row.refused ? "REFUSED" : "SET"), std::string::npos) << out;
    std::ifstream in(ini, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), row.after) << out;
    if (row.refused) {
      EXPECT_NE(out.find("by hand"), std::string::npos) << out;
    }
    // A file the script makes is its owner's alone, as the programs' are.
    if (std::string(row.name) == "new file") {
      EXPECT_EQ(fs::status(ini).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
    }
  }
}

// The script's temporary copy is its own: whatever an earlier run or
// another hand left under its name (a link to another file, a FIFO) is
// neither written through nor waited on, and the file set stays a file.
TEST_F(LocalSign, TheTemporaryCopyOfASettingsFileIsMadeAfresh) {
  for (const char* what : {"link", "fifo"}) {
    SCOPED_TRACE(what);
    const std::string ini = root_ + "/fresh.ini", temporary = ini + ".set_ini_key", other = root_ + "/other.txt";
    fs::remove(ini);
    fs::remove(temporary);
    std::ofstream(ini, std::ios::binary) << "[Access]\nFullPassword=h\n";
    fs::permissions(ini, fs::perms::owner_read | fs::perms::owner_write);
    std::ofstream(other, std::ios::binary) << "keep";
    if (std::string(what) == "link")
      fs::create_symlink(other, temporary);
    else
      ASSERT_EQ(::mkfifo(temporary.c_str(), 0600), 0);
    const std::string out = Run("", "if set_ini_key '" + ini + "' Internet Port 24567; then echo SET; else echo REFUSED; fi");
    EXPECT_NE(out.find("SET"), std::string::npos) << out;
    EXPECT_FALSE(fs::is_symlink(ini));
    std::ifstream in(ini, std::ios::binary), kept(other, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "[Access]\nFullPassword=h\n[Internet]\nPort=24567\n");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep");
    EXPECT_EQ(fs::status(ini).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(fs::exists(fs::symlink_status(temporary)));
  }
}

// A settings file kept elsewhere behind a symbolic link (or a chain of
// them) is set where it lies: the links stay links, and the file they name
// holds the new value with its permissions. Something other than a file in
// its place (a FIFO, a folder) is refused at once, never waited on.
TEST_F(LocalSign, SettingsBehindALinkAreSetWhereTheyLie) {
  fs::create_directories(root_ + "/kept");
  const std::string real = root_ + "/kept/real.ini", ini = root_ + "/set.ini";
  std::ofstream(real, std::ios::binary) << "[Internet]\r\nPort=8331\r\n";
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink("middle.ini", ini);
  fs::create_symlink("kept/real.ini", root_ + "/middle.ini");
  const std::string out = Run("", "if set_ini_key '" + ini + "' Internet Port 24567; then echo SET; else echo REFUSED; fi");
  EXPECT_NE(out.find("SET"), std::string::npos) << out;
  EXPECT_TRUE(fs::is_symlink(ini)) << out;
  EXPECT_TRUE(fs::is_symlink(root_ + "/middle.ini")) << out;
  std::ifstream in(real, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "[Internet]\r\nPort=24567\r\n") << out;
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(std::distance(fs::directory_iterator(root_ + "/kept"), fs::directory_iterator()), 1) << out;

  for (const char* what : {"fifo", "folder"}) {
    SCOPED_TRACE(what);
    const std::string odd = root_ + "/" + what + ".ini";
    if (std::string(what) == "fifo") ASSERT_EQ(::mkfifo(odd.c_str(), 0600), 0);
    else fs::create_directories(odd);
    const std::string refused =
        Run("", "if set_ini_key '" + odd + "' Internet Port 24567; then echo SET; else echo REFUSED; fi");
    EXPECT_NE(refused.find("REFUSED"), std::string::npos) << refused;
    EXPECT_NE(refused.find("by hand"), std::string::npos) << refused;
  }
}

// A sign that its settings guard with a password refuses the sample send,
// which gives none: the run says so at once and sends nothing, rather than
// waiting on refusals and taking the unread answer for the sign's size.
TEST_F(LocalSign, AGuardedSignGetsNoSampleAndTheRunSaysWhy) {
  fs::create_directories(root_ + "/sign");
  std::ofstream(root_ + "/sign/signplayer.ini", std::ios::binary)
      << "[Access]\r\nFullPassword=pbkdf2-sha256$1000$00$00\r\n";
  const std::string out = Run("", "start_local_sign && send_sample");
  EXPECT_NE(out.find("listening on port " + std::to_string(port_)), std::string::npos) << out;
  EXPECT_NE(out.find("no sample message was sent: the sign's settings"), std::string::npos) << out;
  EXPECT_EQ(out.find("43690"), std::string::npos) << out;
  EXPECT_EQ(out.find("the sign is "), std::string::npos) << out;
  EXPECT_EQ(out.find("result 1"), std::string::npos) << out;

  // A refusal the settings did not foretell (the send reads another
  // folder's settings) ends the wait for the sign's answer at the first
  // refusal.
  const std::string refused = Run("", "start_local_sign && sign_dir='" + root_ + "/open' && send_sample");
  EXPECT_NE(refused.find("no sample message was sent: the sign refused the sample send"), std::string::npos)
      << refused;
  EXPECT_EQ(refused.find("43690"), std::string::npos) << refused;
  EXPECT_EQ(refused.find("the sign is "), std::string::npos) << refused;
}

// A relative sign folder is the one under where the run started: the
// player, which runs inside it, mirrors its face there.
TEST_F(LocalSign, ARelativeSignFolderHoldsTheMirroredFace) {
  const std::string out = Run("",
                              "sign_dir=rel-sign; start_local_sign || exit 1; echo \"folder $sign_dir\"; "
                              "for i in $(seq 200); do [ -s rel-sign/face.ppm ] && break; sleep 0.1; done; "
                              "ls rel-sign/face.ppm");
  EXPECT_NE(out.find("folder " + root_ + "/rel-sign"), std::string::npos) << out;
  EXPECT_TRUE(fs::exists(root_ + "/rel-sign/face.ppm")) << out;
}

// The start line says "with no password" only when the sign's settings
// set none; a password in any form of the file is not hidden behind it.
TEST_F(LocalSign, TheStartLineSaysWhetherAPasswordGuardsTheSign) {
  const struct {
    const char* what;
    const char* ini;
    bool open;
  } rows[] = {
      {"no settings file", nullptr, true},
      {"no [Access]", "[Internet]\nPort=1\n", true},
      {"empty passwords", "[Access]\nFullPassword=\nLimitedPassword=\n", true},
      {"a full password", "[Access]\nFullPassword=pbkdf2-sha256$1000$00$00\n", false},
      {"a limited password in the clear, CR LF, other case", "[access]\r\n  limitedpassword = secret\r\n", false},
      {"after a byte-order mark", "\xef\xbb\xbf[Access]\nFullPassword=x\n", false},
      // Lines the sign takes as closing it to every client.
      {"a misspelt key in [Access]", "[Access]\nFullPasswrd=x\n", false},
      {"a key with a blank inside", "[Access]\nFull Password=x\n", false},
      {"a comment in [Access]", "[Access]\n; none yet\n", true},
      // Every line end and the byte-order mark, with and without a value.
      {"CR line ends, a full password", "[Internet]\rPort=1\r[Access]\rFullPassword=x\r", false},
      {"CR line ends, empty passwords", "[Access]\rFullPassword=\rLimitedPassword=\r", true},
      {"byte-order mark, CR, a limited password", "\xef\xbb\xbf[access]\rLimitedPassword=x", false},
      {"byte-order mark, CR LF, empty passwords", "\xef\xbb\xbf[Access]\r\nFullPassword=\r\nLimitedPassword=\r\n", true},
      {"mixed line ends, a full password", "[Internet]\r\nPort=1\n[Access]\rFullPassword = x \r\n", false},
      // A value the sign takes as one, though a script might read it as a
      // blank.
      {"a no-break space for a value", "[Access]\nFullPassword=\xa0\n", false},
      {"a form feed for a value", "[Access]\r\nLimitedPassword=\x0c\r\n", false},
      // Lines that close the sign to every client, even with no value.
      {"an empty password in another section", "[Internet]\nFullPassword=\n", false},
      {"an empty password given twice", "[Access]\nFullPassword=\n[Access]\nFullPassword=\n", false},
      // A line the sign reads as blank.
      {"control characters alone in [Access]", "[Access]\n\x01\x02\n", true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    fs::remove_all(root_ + "/sign");
    if (row.ini) {
      fs::create_directories(root_ + "/sign");
      std::ofstream(root_ + "/sign/signplayer.ini", std::ios::binary) << row.ini;
    }
    const std::string out = Run("", "start_local_sign");
    EXPECT_NE(out.find("listening on port " + std::to_string(port_)), std::string::npos) << out;
    EXPECT_EQ(out.find("with no password") != std::string::npos, row.open) << out;
  }
}

// SIGN_ID reaches the sign as well as the composer: the sample send,
// addressed to that ID, is taken.
TEST_F(LocalSign, TheSignAnswersToTheGivenSignId) {
  const std::string out = Run("SIGN_ID=300", "start_local_sign && send_sample");
  EXPECT_NE(out.find("listening on port " + std::to_string(port_)), std::string::npos) << out;
  EXPECT_EQ(out.find("failed"), std::string::npos) << out;
  EXPECT_NE(out.find("result 1"), std::string::npos) << out;
  EXPECT_EQ(out.find("Wrong Sign ID"), std::string::npos) << out;
}

// A port or a sign ID the sign cannot take stops the start before a player
// runs, naming the setting; a port written with a leading zero is the same
// port.
TEST_F(LocalSign, StopsAtAPortOrASignIdThatIsNoNumberOfTheSign) {
  const struct {
    const char* environment;
    const char* named;
  } refused[] = {
      {"SIGN_PORT=0", "SIGN_PORT=0 is not a number from 1 to 65535"},
      {"SIGN_PORT=65536", "SIGN_PORT=65536 is not"},
      {"SIGN_PORT=99999999999999999999", "SIGN_PORT=99999999999999999999 is not"},
      {"SIGN_PORT=x", "SIGN_PORT=x is not"},
      {"SIGN_ID=abc", "SIGN_ID=abc is not a number from 1 to 65535"},
      {"SIGN_ID=0", "SIGN_ID=0 is not"},
      {"SIGN_ID=70000", "SIGN_ID=70000 is not"},
      {"SIGN_ID=300,301", "SIGN_ID=300,301 is not"},
      {"SIGN_ID=18446744073709551617", "SIGN_ID=18446744073709551617 is not"},
  };
  for (const auto& row : refused) {
    SCOPED_TRACE(row.environment);
    // The later setting wins over the fixture's SIGN_PORT.
    const std::string out = Run(row.environment, "if start_local_sign; then echo STARTED; else echo REFUSED; fi");
    EXPECT_NE(out.find("REFUSED"), std::string::npos) << out;
    EXPECT_NE(out.find(row.named), std::string::npos) << out;
    EXPECT_EQ(out.find("integer expression"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(root_ + "/sign")) << out;
  }
  const std::string out = Run("SIGN_PORT=0" + std::to_string(port_) + " SIGN_ID=0300",
                              "start_local_sign && echo \"port $SIGN_PORT id $SIGN_ID\"");
  EXPECT_NE(out.find("port " + std::to_string(port_) + " id 300"), std::string::npos) << out;
  EXPECT_NE(out.find("listening on port " + std::to_string(port_)), std::string::npos) << out;
}

// A sign that asks its controller for a reboot (a new sign size, the reboot
// command) or a restart starts again and listens as before; stopping the
// run stops the player it runs then.
TEST_F(LocalSign, ASignThatAsksForARebootStartsAgain) {
  const std::string bin = root_ + "/bin";
  fs::create_directories(bin);
  // The first start asks for a reboot at once; the next ones are the
  // player itself.
  {
    std::ofstream player(bin + "/signplayer");
    player << "#!/bin/sh\n"
              "if [ ! -e asked ]; then : > asked; exit 2; fi\n"
              "exec '" SIGN_BIN_DIR "/signplayer' \"$@\"\n";
  }
  fs::permissions(bin + "/signplayer", fs::perms::owner_all);
  const std::string out =
      Run("", "bin='" + bin + "'; start_local_sign && port_answers \"$SIGN_PORT\" && echo ANSWERS");
  EXPECT_NE(out.find("asked for a reboot"), std::string::npos) << out;
  EXPECT_NE(out.find("listening on port " + std::to_string(port_)), std::string::npos) << out;
  EXPECT_NE(out.find("ANSWERS"), std::string::npos) << out;
  // The run's end ended the player that was started again.
  const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port_);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_NE(::connect(probe, reinterpret_cast<sockaddr*>(&a), sizeof a), 0) << "a player still listens";
  ::close(probe);
}

// The sign's controller starts the player again after every request that
// needs a new start: a time zone change (in force from the next start, the
// zone the player stored), a firmware upgrade or an erase (neither done on a
// local sign, which says so); the player started again listens as before.
TEST_F(LocalSign, EveryRequestForANewStartGivesAListeningSignInItsStoredZone) {
  const struct {
    int code;
    const char* said;
  } rows[] = {
      {1, "asked for a restart"},
      {3, "firmware upgrade"},
      {4, "erase"},
  };
  const std::string bin = root_ + "/bin";
  fs::create_directories(bin);
  // The first start stores a zone, as the time zone command does, and asks
  // for the row's new start; the next one notes the zone it runs in and is
  // the player itself.
  {
    std::ofstream player(bin + "/signplayer");
    player << "#!/bin/sh\n"
              "if [ ! -e asked ]; then : > asked; mkdir -p sysroot/usr; printf 'TZ=TTT-3' > sysroot/usr/SetTZ;\n"
              "  exit \"$ASKED_CODE\"; fi\n"
              "printf '%s' \"$TZ\" > zone-seen\n"
              "exec '" SIGN_BIN_DIR "/signplayer' \"$@\"\n";
  }
  fs::permissions(bin + "/signplayer", fs::perms::owner_all);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.code);
    std::error_code ec;
    fs::remove_all(root_ + "/sign", ec);
    const std::string out = Run("ASKED_CODE=" + std::to_string(row.code),
                                "bin='" + bin + "'; start_local_sign && port_answers \"$SIGN_PORT\" && echo ANSWERS");
    EXPECT_NE(out.find(row.said), std::string::npos) << out;
    EXPECT_NE(out.find("ANSWERS"), std::string::npos) << out;
    std::ifstream seen(root_ + "/sign/zone-seen");
    const std::string zone((std::istreambuf_iterator<char>(seen)), std::istreambuf_iterator<char>());
    EXPECT_EQ(zone, "TTT-3") << out;
  }
}

}  // namespace
