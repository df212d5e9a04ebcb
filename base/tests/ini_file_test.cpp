#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "base/file_util.h"
#include "base/ini_file.h"
#include "base/stream.h"

namespace {
class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/initestXXXXXX";
        dir_ = mkdtemp(tmpl);
        dir_ += "/";
    }
    void TearDown() override {
        for (const auto& n : ListFolder(dir_)) EXPECT_TRUE(DeleteFile(dir_ + n));
        rmdir(dir_.c_str());
    }
    void WriteText(const std::string& name, const std::string& text) {
        WriteFileAtomic(dir_ + name, text.data(), text.size());
    }
    std::string ReadText(const std::string& name) {
        auto b = ReadWholeFile(dir_ + name);
        return std::string(b.begin(), b.end());
    }
    std::string dir_;
};
}  // namespace

TEST_F(IniFileTest, ReadsWithoutRegardToCaseAndFindsTheFileByAnyCase) {
    WriteText("SIGNCOMPOSER.INI", "; settings\n[Sign]\nWidth = 96 \nID=\"1,3-5\"\nBad=12x\nwidth=1\n[SETUP]\nHex=$10\n");
    TIniFile ini(dir_ + "signcomposer.ini");
    EXPECT_EQ(ini.ReadInteger("SIGN", "WIDTH", 0), 96);  // first of two equal keys
    EXPECT_EQ(ini.ReadString("sign", "id", ""), "1,3-5");
    EXPECT_EQ(ini.ReadInteger("Sign", "Bad", 7), 7);
    EXPECT_EQ(ini.ReadInteger("Setup", "Hex", 0), 16);
    EXPECT_EQ(ini.ReadString("Setup", "Missing", "def"), "def");
}

TEST_F(IniFileTest, WritesKeepOtherContentAndUseCrLf) {
    WriteText("a.ini", "; keep me\n[One]\nA=1\n\n[Two]\nB=2\n");
    TIniFile ini(dir_ + "a.ini");
    ini.WriteInteger("ONE", "a", 5);
    ini.WriteString("One", "C", "x");
    ini.WriteBool("Three", "D", true);
    EXPECT_EQ(ReadText("a.ini"), "; keep me\r\n[One]\r\na=5\r\nC=x\r\n\r\n[Two]\r\nB=2\r\n[Three]\r\nD=1\r\n");
    ini.DeleteKey("one", "C");
    ini.EraseSection("two");
    TIniFile again(dir_ + "a.ini");
    EXPECT_FALSE(again.ValueExists("One", "C"));
    EXPECT_FALSE(again.ValueExists("Two", "B"));
    EXPECT_EQ(ReadText("a.ini"), "; keep me\r\n[One]\r\na=5\r\n\r\n[Three]\r\nD=1\r\n");
    EXPECT_TRUE(again.ReadBool("Three", "D", false));
}

// A settings file that exists but cannot be read (a folder in its place, a
// socket, which no one can open as a file, a file its user may only write,
// or another kind of file's bytes under its name) reads as empty; every write fails with an error that names the
// file, and the file stays as it was: a write would otherwise replace the
// user's settings with the one key it holds.
TEST_F(IniFileTest, AFileThatCannotBeReadReadsEmptyAndIsNeverReplaced) {
    enum class Kind { kFolder, kSocket, kWriteOnly, kPicture };
    struct Row {
        const char* what;
        Kind kind;
    } rows[] = {{"folder", Kind::kFolder}, {"socket", Kind::kSocket}, {"write-only file", Kind::kWriteOnly},
                  {"a picture's bytes", Kind::kPicture}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string path = dir_ + "blocked.ini";
        int socketFd = -1;
        switch (row.kind) {
            case Kind::kFolder: ASSERT_TRUE(ForceDirectories(path)); break;
            case Kind::kSocket: {
                socketFd = socket(AF_UNIX, SOCK_STREAM, 0);
                ASSERT_GE(socketFd, 0);
                sockaddr_un addr{};
                addr.sun_family = AF_UNIX;
                ASSERT_LT(path.size(), sizeof addr.sun_path);
                std::copy(path.begin(), path.end(), addr.sun_path);
                ASSERT_EQ(bind(socketFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
                break;
            }
            case Kind::kWriteOnly:
                if (geteuid() == 0) continue;  // root reads any file
                WriteText("blocked.ini", "[S]\r\nOther=3\r\n");
                ASSERT_EQ(chmod(path.c_str(), 0200), 0);
                break;
            case Kind::kPicture:
                WriteText("blocked.ini", std::string("\x34\x12\x02\x00\x08\x00[S]\r\nK=3\r\n", 16));
                break;
        }
        struct stat before {};
        ASSERT_EQ(stat(path.c_str(), &before), 0);
        TIniFile ini(path);
        EXPECT_EQ(ini.ReadInteger("S", "K", 7), 7);
        try {
            ini.WriteInteger("S", "K", 1);
            ADD_FAILURE() << "the write replaced the file";
        } catch (const EWriteError& e) {
            EXPECT_NE(e.Message().find(path), std::string::npos) << e.Message();
            EXPECT_NE(e.Message().find("could not be read"), std::string::npos) << e.Message();
        }
        ini.SetAutoSave(false);
        ini.WriteInteger("S", "K", 2);
        EXPECT_THROW(ini.UpdateFile(), EWriteError);
        struct stat after {};
        ASSERT_EQ(stat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(ListFolder(dir_), std::vector<std::string>{"blocked.ini"});  // no temporary file left
        if (socketFd >= 0) close(socketFd);
        if (row.kind == Kind::kFolder) rmdir(path.c_str());
        else EXPECT_TRUE(DeleteFile(path));
    }
}

TEST_F(IniFileTest, MissingFileReadsEmptyAndIsCreatedOnWrite) {
    TIniFile ini(dir_ + "new.ini");
    EXPECT_FALSE(ini.ValueExists("S", "F"));
    ini.WriteString("S", "F", "2.5");
    EXPECT_DOUBLE_EQ(TIniFile(dir_ + "NEW.INI").ReadFloat("s", "f", 0), 2.5);
}

// signscheduler.ini holds the FTP password and the cipher key of the
// access key, signcomposer.ini the login hash and its key: a new one is
// its owner's alone, as the registry store is, and so is one made by hand
// readable by others once the program writes its secret into it. Other
// settings files are made as before, and keep their permissions.
TEST_F(IniFileTest, SettingsFilesThatHoldSecretsAreCreatedForTheirOwnerOnly) {
    struct Row {
        const char* name;
        int existingMode;  // -1: the write creates the file
        unsigned mode;
    } rows[] = {
        {"signscheduler.ini", -1, 0600}, {"signcomposer.ini", -1, 0600}, {"SignComposer.INI", -1, 0600},
        {"GRAPHICMAKER.INI", -1, 0644},  {"signscheduler.ini", 0640, 0600}, {"signscheduler.ini", 0644, 0600},
        {"signcomposer.ini", 0664, 0600}, {"signscheduler.ini", 0400, 0400}, {"GRAPHICMAKER.INI", 0664, 0664},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = dir_ + row.name;
        if (row.existingMode >= 0) {
            WriteText(row.name, "[Setup]\n");
            ASSERT_EQ(chmod(path.c_str(), static_cast<mode_t>(row.existingMode)), 0);
        }
        TIniFile(path).WriteString("FTP", "Password", "enciphered");
        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, row.mode);
        EXPECT_TRUE(DeleteFile(path));
    }
}

// A settings file kept elsewhere behind a symbolic link (relative,
// absolute, or a chain of links) is written where it lies, its permissions
// those of the file there (owner-only, as it holds the scheduler's
// secrets): the link stays a link and the program reads its own write back
// through it.
TEST_F(IniFileTest, ALinkedSettingsFileIsWrittenWhereItLies) {
    char tmpl[] = "/tmp/initestkeptXXXXXX";
    const std::string kept = std::string(mkdtemp(tmpl)) + "/";
    struct Row {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;  // {link in dir_, what it names}
        std::string real;
    } rows[] = {
        {"relative", {{"signscheduler.ini", "real.ini"}}, dir_ + "real.ini"},
        {"absolute", {{"signscheduler.ini", kept + "real.ini"}}, kept + "real.ini"},
        {"chain", {{"signscheduler.ini", "middle.ini"}, {"middle.ini", kept + "real.ini"}}, kept + "real.ini"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string text = "[Setup]\r\nTargetIP=10.0.0.2\r\n";
        WriteFileAtomic(row.real, text.data(), text.size());
        ASSERT_EQ(chmod(row.real.c_str(), 0640), 0);
        for (const auto& link : row.links) ASSERT_EQ(symlink(link.second.c_str(), (dir_ + link.first).c_str()), 0);
        TIniFile(dir_ + "signscheduler.ini").WriteInteger("Setup", "InternetPort", 8332);
        for (const auto& link : row.links) {
            struct stat st {};
            ASSERT_EQ(lstat((dir_ + link.first).c_str(), &st), 0);
            EXPECT_TRUE(S_ISLNK(st.st_mode)) << link.first << " is no longer a link";
        }
        const auto bytes = ReadWholeFile(row.real);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "[Setup]\r\nTargetIP=10.0.0.2\r\nInternetPort=8332\r\n");
        struct stat st {};
        ASSERT_EQ(stat(row.real.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_EQ(TIniFile(dir_ + "signscheduler.ini").ReadInteger("Setup", "InternetPort", 0), 8332);
        // Nothing but the links and the real file stands in either folder.
        EXPECT_EQ(ListFolder(dir_).size(), row.links.size() + (row.real.rfind(dir_, 0) == 0 ? 1 : 0));
        EXPECT_EQ(ListFolder(kept).size(), row.real.rfind(kept, 0) == 0 ? 1u : 0u);
        for (const auto& n : ListFolder(dir_)) ::unlink((dir_ + n).c_str());
        for (const auto& n : ListFolder(kept)) ::unlink((kept + n).c_str());
    }
    rmdir(kept.c_str());
}

namespace {
// The settings text as Windows writes it in UTF-16, with its mark.
std::string Utf16(const std::string& ascii, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : ascii) out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    return out;
}

std::string Joined(const std::vector<std::string>& lines, const std::string& end) {
    std::string out;
    for (const std::string& l : lines) out += l + end;
    return out;
}
}  // namespace

// The settings file in every form an editor or a hand saves it. Each reads
// as Windows reads it, and a write keeps every other line and the file's
// own form (its mark, its encoding). Where Windows reads a name as written
// (a typo, a no-break space), takes the first of two sections or keys, or
// ignores text after a section's "]", so does the reader: the text stays
// in the file all the same.
TEST_F(IniFileTest, EveryFormOfTheFileReadsAsWindowsReadsItAndKeepsItsText) {
    const std::vector<std::string> plain = {"[Sign]", "Port=19141", "[Access]", "Full=abc", "Limited=def"};
    const std::vector<std::string> plainReads = {"Sign|Port|19141", "Access|Full|abc", "Access|Limited|def"};
    struct Row {
        const char* name;
        std::string bytes;
        std::vector<std::string> reads;  // "section|key|value" ("" when not found)
        std::string mark;               // the mark the file keeps
    };
    const Row rows[] = {
        {"LF", Joined(plain, "\n"), plainReads, ""},
        {"CR LF", Joined(plain, "\r\n"), plainReads, ""},
        {"CR", Joined(plain, "\r"), plainReads, ""},
        {"mixed, no end on the last line", "[Sign]\rPort=19141\r\n\n[Access]\n\rFull=abc\r\rLimited=def", plainReads, ""},
        {"UTF-8 mark", "\xEF\xBB\xBF" + Joined(plain, "\r\n"), plainReads, "\xEF\xBB\xBF"},
        {"UTF-16", Utf16(Joined(plain, "\r\n"), false), plainReads, "\xFF\xFE"},
        {"UTF-16 big-endian", Utf16(Joined(plain, "\r\n"), true), plainReads, "\xFE\xFF"},
        // "ë" and a character beyond 16 bits (a surrogate pair).
        {"UTF-16 beyond ASCII", Utf16("[S]\r\nN=", false) + std::string("\xEB\0\x3D\xD8\0\xDE\r\0\n\0", 10),
         {"S|N|\xC3\xAB\xF0\x9F\x98\x80"}, "\xFF\xFE"},
        // Windows rules: a name is as written.
        {"typo in the key", "[Access]\nFull Password=abc\n", {"Access|Full|", "Access|Full Password|abc"}, ""},
        {"no-break space before the key", "[Access]\n\xC2\xA0" "Full=abc\n", {"Access|Full|"}, ""},
        {"sections given twice", "[A]\nK=1\n[B]\nJ=2\n[a]\nK=3\nL=4\n", {"A|K|1", "A|L|", "B|J|2"}, ""},
        {"keys given twice", "[A]\nK=1\nk=2\n", {"A|K|1"}, ""},
        {"key on the section's line", "[Access] Full=abc\nLimited=def\n", {"Access|Full|", "Access|Limited|def"}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteFileAtomic(dir_ + "form.ini", row.bytes.data(), row.bytes.size());
        const auto check = [&row](const TIniFile& ini) {
            for (const std::string& read : row.reads) {
                const size_t a = read.find('|'), b = read.find('|', a + 1);
                EXPECT_EQ(ini.ReadString(read.substr(0, a), read.substr(a + 1, b - a - 1), ""), read.substr(b + 1)) << read;
            }
        };
        TIniFile ini(dir_ + "form.ini");
        check(ini);
        ini.WriteString("Other", "New", "1");
        const std::string after = ReadText("form.ini");
        EXPECT_EQ(after.compare(0, row.mark.size(), row.mark), 0);
        TIniFile again(dir_ + "form.ini");
        check(again);
        EXPECT_EQ(again.ReadString("Other", "New", ""), "1");
    }
    // A line on the section's line, given twice or misspelt stays in the
    // file through a write.
    WriteText("kept.ini", "[Access] Full=abc\nFull Password=x\n[Access]\nFull=y\n");
    TIniFile(dir_ + "kept.ini").WriteString("Access", "Limited", "z");
    EXPECT_EQ(ReadText("kept.ini"), "[Access] Full=abc\r\nFull Password=x\r\nLimited=z\r\n[Access]\r\nFull=y\r\n");
}

// Text that is not a file reads by the same rules as a file of those bytes;
// a section's key names come in their order, none for a missing section.
TEST_F(IniFileTest, TextFromElsewhereReadsAsAFileOfThoseBytes) {
    const std::string text = "\xEF\xBB\xBF; answer\r\n[Sign]\r\n Width = 96 \r\nID=\"1,3-5\"\r\n; note\r\nwidth=1\r\n[Empty]\r\n";
    WriteText("a.ini", text);
    const TIniFile file(dir_ + "a.ini");
    const TIniFile fromText = TIniFile::FromText(text);
    for (const char* key : {"WIDTH", "id", "none"})
        EXPECT_EQ(fromText.ReadString("sign", key, "?"), file.ReadString("sign", key, "?")) << key;
    EXPECT_EQ(fromText.ReadSection("SIGN"), (std::vector<std::string>{"Width", "ID", "width"}));
    EXPECT_EQ(fromText.ReadSection("SIGN"), file.ReadSection("SIGN"));
    EXPECT_TRUE(fromText.ReadSection("Empty").empty());
    EXPECT_TRUE(fromText.ReadSection("Missing").empty());
}
