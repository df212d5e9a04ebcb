#include "player/system/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

#include "player/content/password_hash.h"
#include "player/system/access_levels.h"
#include "player/system/player_process.h"
#include "player/system/tests/test_folder.h"

namespace {

TEST(EIniFileTest, PortIsReadAndFileRewrittenWithCrLf) {
  TestFolder folder;
  folder.Write("signplayer.ini", "[Internet]\nPort=9000\n");
  EXPECT_EQ(ReadPlayerIni(folder.File("signplayer.ini")).TcpPort, 9000);
  EXPECT_EQ(folder.Read("signplayer.ini"), "[INTERNET]\r\nPORT=9000\r\n");
}

TEST(EIniFileTest, MissingFileIsCreatedEmptyAndGivesDefaultPort) {
  TestFolder folder;
  EXPECT_EQ(ReadPlayerIni(folder.File("signplayer.ini")).TcpPort, 8331);
  EXPECT_EQ(folder.Read("signplayer.ini"), "");
}

TEST(EIniFileTest, IntegerValuesTakeDigitsOnly) {
  TestFolder folder;
  folder.Write("a.ini", "[internet]\n   port = 12a3  \nneg=1-2\nempty=\n");
  EIniFile ini(folder.File("a.ini"));
  EXPECT_EQ(ini.ReadInteger("Internet", "Port", 8331), 123);
  EXPECT_EQ(ini.ReadInteger("INTERNET", "neg", 0), -12);
  EXPECT_EQ(ini.ReadInteger("internet", "empty", 77), 77);
  EXPECT_EQ(ini.ReadInteger("internet", "missing", 78), 78);
}

TEST(EIniFileTest, CrLfValuesLoseTheirCrAndShorterRewriteTruncates) {
  TestFolder folder;
  folder.Write("a.ini", "[B]\r\nkey=a long value\r\n[A]\r\nz=1\r\na=2\r\n; a comment line\r\n");
  {
    EIniFile ini(folder.File("a.ini"));
    EXPECT_EQ(ini.ReadValue("b", "KEY"), "a long value");
    ini.Set("a", "a", "3");
    ini.Set("b", "key", "v");
    ini.Set("b", "new", "4");
    ini.Set("c", "other", "5");
  }
  // The comment line is no entry and stays where it was; new entries go
  // to the end of their section.
  EXPECT_EQ(folder.Read("a.ini"), "[B]\r\nKEY=v\r\nNEW=4\r\n[A]\r\nZ=1\r\nA=3\r\n; a comment line\r\n[C]\r\nOTHER=5\r\n");
}

TEST(EIniFileTest, SectionLinesAndEntriesWithoutSection) {
  TestFolder folder;
  const std::string text = "top=1\n  [Open\nx=2\n[S]junk\ny=3\n\n";
  folder.Write("a.ini", text);
  {
    EIniFile ini(folder.File("a.ini"));
    EXPECT_EQ(ini.ReadValue("", "TOP"), "1");
    EXPECT_EQ(ini.ReadValue("", "X"), "2");  // "[Open" without ']' is an empty section
    EXPECT_EQ(ini.ReadValue("s", "y"), "3");
    EXPECT_EQ(ini.IndexOf("s", "nothing"), -1);
    // Neither "[Open" nor the "junk" after "[S]" is written back cut.
    EXPECT_EQ(ini.TextLines(""), std::vector<std::string>{"[Open"});
    EXPECT_EQ(ini.TextLines("S"), std::vector<std::string>{"[S]junk"});
    EXPECT_FALSE(ini.Save());
  }
  EXPECT_EQ(folder.Read("a.ini"), text);
}

// The file holds the password hashes: a new one is its owner's alone, and
// the rewrite at every start keeps every line the player does not read as
// an entry, and the permissions the file has, but for a file holding a
// password, which is left to its owner alone.
TEST(EIniFileTest, RewriteKeepsThePermissionsAndTheLinesItDoesNotOwn) {
  TestFolder folder;
  const std::string path = folder.File("signplayer.ini");
  ReadPlayerIni(path);
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  struct Case {
    mode_t mode;
    const char* password;
    mode_t after;
  };
  const Case cases[] = {
      {0600, "$hash$", 0600}, {0640, "$hash$", 0600}, {0644, "$hash$", 0600}, {0400, "$hash$", 0400},
      {0600, "", 0600},       {0640, "", 0640},       {0644, "", 0644},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + c.password);
    folder.Write("signplayer.ini", std::string("; the sign's link\r\n[Internet]\r\n# the port the PC uses\r\nPort=9000\r\n"
                                               "[Access]\r\n; kept as it is\r\nFullPassword=") +
                                       c.password + "\r\n");
    ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
    EXPECT_EQ(ReadPlayerIni(path).TcpPort, 9000);
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, c.after);
    EXPECT_EQ(folder.Read("signplayer.ini"), std::string("; the sign's link\r\n[INTERNET]\r\n# the port the PC uses\r\nPORT=9000\r\n"
                                                         "[ACCESS]\r\n; kept as it is\r\nFULLPASSWORD=") +
                                                 c.password + "\r\n");
  }
}

// Something other than a readable file in the settings' place is neither
// waited on nor replaced: the start goes on with the defaults and the
// thing (with whatever password hashes it leads to) stays as it was.
TEST(EIniFileTest, WhatCannotBeReadIsLeftAsItIs) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    mode_t type;
  };
  const Case cases[] = {
      {"FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, S_IFIFO},
      {"folder", [](const std::string& p) { ASSERT_EQ(mkdir(p.c_str(), 0700), 0); }, S_IFDIR},
      {"looping link", [](const std::string& p) { ASSERT_EQ(symlink(p.c_str(), p.c_str()), 0); }, S_IFLNK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestFolder folder;
    const std::string path = folder.File("signplayer.ini");
    c.make(path);
    EXPECT_EQ(ReadPlayerIni(path).TcpPort, 8331);
    EIniFile ini(path);
    EXPECT_FALSE(ini.Readable());
    EXPECT_FALSE(ini.Save());
    struct stat st {};
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & S_IFMT, c.type);
    EXPECT_NE(access(folder.File("signplayer.ini.tmp").c_str(), F_OK), 0);
  }
}

// A settings file kept elsewhere behind a symbolic link (or a chain of
// them, relative or absolute) is rewritten where it lies, beside itself,
// with its permissions: the link stays a link and names the new text.
TEST(EIniFileTest, ALinkedSettingsFileIsRewrittenWhereItLies) {
  struct Case {
    const char* name;
    // The links to make, each {link, what it names}, the first one being
    // signplayer.ini; the real file is kept/real.ini.
    std::vector<std::pair<std::string, std::string>> links;
  };
  const Case cases[] = {
      {"relative", {{"signplayer.ini", "kept/real.ini"}}},
      {"absolute", {{"signplayer.ini", "@/kept/real.ini"}}},
      {"chain", {{"signplayer.ini", "middle.ini"}, {"middle.ini", "kept/real.ini"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestFolder folder;
    ASSERT_EQ(mkdir(folder.File("kept").c_str(), 0700), 0);
    const std::string real = folder.File("kept/real.ini");
    folder.Write("kept/real.ini", "[Internet]\nPort=9000\n");
    ASSERT_EQ(chmod(real.c_str(), 0640), 0);
    for (const auto& link : c.links) {
      const std::string to = link.second[0] == '@' ? folder.Path() + link.second.substr(1) : link.second;
      ASSERT_EQ(symlink(to.c_str(), folder.File(link.first).c_str()), 0);
    }
    const std::string path = folder.File("signplayer.ini");
    {
      EIniFile ini(path);
      ini.Set("Display", "MirrorFile", "face.ppm");
      EXPECT_TRUE(ini.Save());
    }
    for (const auto& link : c.links) {
      struct stat st {};
      ASSERT_EQ(lstat(folder.File(link.first).c_str(), &st), 0);
      EXPECT_TRUE(S_ISLNK(st.st_mode)) << link.first << " is no longer a link";
    }
    EXPECT_EQ(TestFolder::ReadFile(real), "[INTERNET]\r\nPORT=9000\r\n[DISPLAY]\r\nMIRRORFILE=face.ppm\r\n");
    struct stat st {};
    ASSERT_EQ(stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_NE(access(folder.File("kept/real.ini.tmp").c_str(), F_OK), 0);
    EXPECT_NE(access(folder.File("signplayer.ini.tmp").c_str(), F_OK), 0);
  }
}

// A key given twice keeps both lines as the operator wrote them: the file
// is not rewritten with one value on each.
TEST(EIniFileTest, AKeyGivenTwiceLeavesTheFileAsItIs) {
  TestFolder folder;
  const std::string path = folder.File("signplayer.ini");
  const std::string text = "[Access]\r\nFullPassword=hash-one\r\n[Access]\r\nFullPassword=\r\n";
  {
    std::ofstream out(path, std::ios::binary);
    out << text;
  }
  {
    EIniFile ini(path);
    ini.Set("Internet", "Port", "8331");
    EXPECT_FALSE(ini.Save());
  }
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), text);
}

TEST(EIniFileTest, SerialDevicesAreSettings) {
  TestFolder folder;
  folder.Write("signplayer.ini", "[Serial]\nDataPort=/dev/pts/7\nSensorPort=/dev/pts/8\n");
  PlayerIniValues v = ReadPlayerIni(folder.File("signplayer.ini"));
  EXPECT_EQ(v.DataPortDevice, "/dev/pts/7");
  EXPECT_EQ(v.SensorPortDevice, "/dev/pts/8");
  EXPECT_EQ(v.DebugPortDevice, "/dev/s3c2410_serial0");
  EXPECT_EQ(v.TcpPort, 8331);
}

}  // namespace

namespace {

// What the player makes of its settings at its start (the port, then the
// passwords), with what it logs meanwhile.
struct StartReading {
  int port = 0;
  AccessPasswords passwords;
  std::string log;
};
StartReading ReadAtStart(const std::string& path) {
  StartReading read;
  testing::internal::CaptureStdout();
  read.port = ReadPlayerIni(path).TcpPort;
  read.passwords = ReadAccessPasswords(path);
  read.log = testing::internal::GetCapturedStdout();
  return read;
}

// The settings file in every form an editor or a hand saves it: each line
// end, a byte-order mark, UTF-16, typos, no-break spaces, sections and keys
// given twice, a key on the section's line. Each is read whole (the port
// and the passwords as written) and may be rewritten keeping them, or it
// lets no client in and stays on disk byte for byte as it was, with a
// line in the log.
TEST(EIniFileTest, EverySettingsFormIsReadWholeOrLeftAsItIs) {
  const std::string full = MakePasswordHash("full key", {1, 2, 3, 4}, 2);
  const std::string limited = MakePasswordHash("limited key", {5, 6, 7, 8}, 2);
  const auto lines = [](const std::vector<std::string>& text, const std::string& end) {
    std::string out;
    for (const std::string& l : text) out += l + end;
    return out;
  };
  const std::vector<std::string> plain = {"[Internet]", "Port=19141", "[Access]", "FullPassword=" + full,
                                          "LimitedPassword=" + limited};
  const auto utf16 = [](const std::string& text) {
    std::string out = "\xFF\xFE";
    for (char c : text) out += std::string{c, '\0'};
    return out;
  };
  enum Access { kOpen, kBoth, kFullOnly, kNobody };
  struct Case {
    const char* name;
    std::string text;
    int port;
    Access access;
    bool rewritten;
  };
  const Case cases[] = {
      {"LF", lines(plain, "\n"), 19141, kBoth, true},
      {"CR LF", lines(plain, "\r\n"), 19141, kBoth, true},
      {"CR", lines(plain, "\r"), 19141, kBoth, true},
      {"CR in [Access] only", "[Internet]\r\nPort=19141\r\n[Access]\rFullPassword=" + full + "\rLimitedPassword=" +
                                  limited + "\r",
       19141, kBoth, true},
      {"mixed, no end on the last line",
       "[Internet]\rPort=19141\r\n\n[Access]\n\rFullPassword=" + full + "\r\rLimitedPassword=" + limited, 19141, kBoth,
       true},
      {"byte-order mark", "\xEF\xBB\xBF" + lines(plain, "\r\n"), 19141, kBoth, true},
      {"UTF-16", utf16(lines(plain, "\r\n")), 8331, kNobody, false},
      {"comment in [Access]", "[Access]\n; from signplayer --hash-password\nFullPassword=" + full + "\n", 8331,
       kFullOnly, true},
      {"no passwords", "[Internet]\nPort=19141\n", 19141, kOpen, true},
      {"sections given twice",
       "[Access]\nFullPassword=" + full + "\n[Internet]\nPort=19141\n[Access]\nLimitedPassword=" + limited + "\n", 19141,
       kBoth, true},
      {"typo in the key", "[Internet]\nPort=19141\n[Access]\nFull Password=" + full + "\n", 19141, kNobody, false},
      {"misspelt key", "[Access]\nFullPasswrd=" + full + "\n", 8331, kNobody, true},
      {"no-break space before the key (UTF-8)", "[Access]\n\xC2\xA0" "FullPassword=" + full + "\n", 8331, kNobody,
       false},
      {"no-break space before the key (Latin-1)", "[Access]\n\xA0" "FullPassword=" + full + "\n", 8331, kNobody, false},
      {"no-break space before the port", "[Internet]\n\xC2\xA0Port=19141\n", 8331, kOpen, false},
      {"key on the section's line", "[Internet]\nPort=19141\n[Access] FullPassword=" + full + "\n", 19141, kNobody,
       false},
      {"text after a section", "[Internet] ; the link\nPort=19141\n", 19141, kOpen, false},
      {"section without ']'", "[Access\nFullPassword=" + full + "\n", 8331, kNobody, false},
      {"text line in [Access]", "[Access]\nkeep this line\nFullPassword=" + full + "\n", 8331, kNobody, false},
      {"password key given twice", "[Access]\nFullPassword=" + full + "\nFullPassword=" + full + "\n", 8331, kNobody,
       false},
      {"port given twice", "[Internet]\nPort=19141\nPort=19141\n", 19141, kOpen, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestFolder folder;
    const std::string path = folder.File("signplayer.ini");
    folder.Write("signplayer.ini", c.text);
    const StartReading read = ReadAtStart(path);
    const int port = read.port;
    const AccessPasswords& passwords = read.passwords;
    const std::string& log = read.log;
    EXPECT_EQ(port, c.port) << log;
    switch (c.access) {
      case kOpen: EXPECT_TRUE(passwords.FullHash.empty() && passwords.LimitedHash.empty()) << log; break;
      case kBoth: EXPECT_TRUE(passwords.FullHash == full && passwords.LimitedHash == limited) << log; break;
      case kFullOnly: EXPECT_TRUE(passwords.FullHash == full && passwords.LimitedHash.empty()) << log; break;
      case kNobody: EXPECT_EQ(passwords.FullHash, kNoClientHash) << log; break;
    }
    EXPECT_EQ(log.find("no client can log in") != std::string::npos, c.access == kNobody) << log;
    const std::string after = folder.Read("signplayer.ini");
    if (c.rewritten) {
      // Rewritten with the same port and passwords: read again, it gives
      // what it gave.
      EXPECT_NE(after, c.text);
      const StartReading again = ReadAtStart(path);
      EXPECT_EQ(again.port, c.port);
      EXPECT_EQ(again.passwords.FullHash, passwords.FullHash);
      EXPECT_EQ(again.passwords.LimitedHash, passwords.LimitedHash);
    } else {
      EXPECT_EQ(after, c.text);
      EXPECT_TRUE(log.find("not rewritten") != std::string::npos) << log;
    }
  }
}

}  // namespace

namespace {

// A line of the settings that the sign does not take as it stands may hold
// a password (a misspelt key, a blank or a no-break space in the key, a key
// on the section's line, a password on a line of its own): the log names
// the line by its key or its number, and never shows the value.
TEST(EIniFileTest, TheLogNeverShowsAValueThatMayBeAPassword) {
  const std::string secret = "Tr0ub4dor&3";
  struct Case {
    const char* name;
    std::string text;
    const char* named;  // what the log says of the line
  };
  const Case cases[] = {
      {"misspelt key", "[Access]\nFullPasswrd=" + secret + "\n", "FULLPASSWRD=..."},
      {"unknown key", "[Access]\nMasterKey = " + secret + "\n", "MASTERKEY=..."},
      {"blank inside the key", "[Access]\nFull Password=" + secret + "\n", "(\"Full Password=...\")"},
      {"no-break space before the key", "[Access]\n\xA0" "FullPassword=" + secret + "\n", "FullPassword=..."},
      {"key on the section's line", "[Access] FullPassword=" + secret + "\n", "(\"[Access] ...\")"},
      {"section without ']'", "[Access FullPassword=" + secret + "\n", "(\"[Access FullPassword=...\")"},
      {"no '='", "[Access]\nFullPassword: " + secret + "\n", "line 2 is no KEY=value"},
      {"a password on its own line", "[Access]\n" + secret + "\n", "a line that is no KEY=value"},
      {"password in the clear", "[Access]\nFullPassword=" + secret + "\n", "FullPassword is not a password hash"},
      {"misspelt key elsewhere", "[Internet]\nPort=8331\n[Display]\nPasword=" + secret + "\n[Access]\nFulPassword=" +
                                     secret + "\n",
       "FULPASSWORD=..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestFolder folder;
    const std::string path = folder.File("signplayer.ini");
    folder.Write("signplayer.ini", c.text);
    const std::string log = ReadAtStart(path).log;
    EXPECT_EQ(log.find("Tr0ub"), std::string::npos) << log;
    EXPECT_NE(log.find(c.named), std::string::npos) << log;
  }
}

}  // namespace
