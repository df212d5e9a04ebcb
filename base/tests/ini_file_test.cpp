#include <gtest/gtest.h>

#include <sys/stat.h>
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
        for (const auto& n : ListFolder(dir_)) DeleteFile(dir_ + n);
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

// A folder where the file should be reads as empty; writing it fails with
// the write error (also as root).
TEST_F(IniFileTest, AFolderInPlaceOfTheFileReadsEmptyAndRefusesWrites) {
    ASSERT_TRUE(ForceDirectories(dir_ + "blocked.ini"));
    TIniFile ini(dir_ + "blocked.ini");
    EXPECT_EQ(ini.ReadInteger("S", "K", 7), 7);
    EXPECT_THROW(ini.WriteInteger("S", "K", 1), EWriteError);
    EXPECT_THROW(ReadWholeFile(dir_ + "blocked.ini"), EFOpenError);
    rmdir((dir_ + "blocked.ini").c_str());
}

TEST_F(IniFileTest, MissingFileReadsEmptyAndIsCreatedOnWrite) {
    TIniFile ini(dir_ + "new.ini");
    EXPECT_FALSE(ini.ValueExists("S", "F"));
    ini.WriteString("S", "F", "2.5");
    EXPECT_DOUBLE_EQ(TIniFile(dir_ + "NEW.INI").ReadFloat("s", "f", 0), 2.5);
}

// signscheduler.ini holds the FTP password and the cipher key of the
// access key, signcomposer.ini the login hash and its key: a new one is
// its owner's alone, as the registry store is. Other settings files are
// made as before, and an existing file keeps its permissions.
TEST_F(IniFileTest, SettingsFilesThatHoldSecretsAreCreatedForTheirOwnerOnly) {
    struct Row {
        const char* name;
        int existingMode;  // -1: the write creates the file
        unsigned mode;
    } rows[] = {
        {"signscheduler.ini", -1, 0600}, {"signcomposer.ini", -1, 0600}, {"SignComposer.INI", -1, 0600},
        {"GRAPHICMAKER.INI", -1, 0644},  {"signscheduler.ini", 0640, 0640},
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
        DeleteFile(path);
    }
}
