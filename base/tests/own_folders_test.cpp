// The own-file road writes only in the program's own folders.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/exceptions.h"
#include "base/file_util.h"
#include "base/report.h"
#include "base/stream.h"
#include "base/user_file.h"

namespace {

namespace fs = std::filesystem;

const std::vector<uint8_t> kOld{'o', 'l', 'd'};
const std::vector<uint8_t> kNew{'n', 'e', 'w'};

// A root with the program's own folder and a folder beside it that is not
// one: own/ holds sub/, a link to the other folder (away/) and a link to a
// file there (away.txt); out/ holds the files the links lead to.
class OwnFolders : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/ownfoldersXXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
        own_ = root_ + "/own/";
        fs::create_directories(own_ + "sub");
        fs::create_directories(root_ + "/out");
        fs::create_directory_symlink("../out", own_ + "away");
        SetOwnFolders({own_});
    }
    void TearDown() override {
        ResetOwnFolders();
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    // Puts the old bytes at every place a case can name.
    void Fill() {
        for (const char* name : {"/own/f.dat", "/own/sub/f.dat", "/out/f.dat", "/out/target.dat"}) {
            std::error_code ignored;
            fs::remove(root_ + name, ignored);
            FillOld(root_ + name);
        }
        std::error_code ignored;
        fs::remove(own_ + "away.dat", ignored);
        fs::create_symlink("../out/target.dat", own_ + "away.dat");
    }
    static void FillOld(const std::string& path) {
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(kOld.data(), 1, kOld.size(), f);
        std::fclose(f);
    }
    // The names of every entry under out/, with their bytes.
    std::vector<std::string> OutsideState() const {
        std::vector<std::string> state;
        for (const auto& e : fs::recursive_directory_iterator(root_ + "/out")) {
            std::string line = e.path().string();
            if (e.is_regular_file()) {
                const std::vector<uint8_t> bytes = ReadWholeFile(e.path().string());
                line += "=" + std::string(bytes.begin(), bytes.end());
            }
            state.push_back(line);
        }
        std::sort(state.begin(), state.end());
        return state;
    }

    std::string root_, own_;
};

}  // namespace

// Each function of the own-file road, given a path inside the own folder,
// outside it, out through "..", out through a link to a folder, and onto a
// link to a file outside: refused outside with the road's text, nothing
// written or removed there; done inside.
TEST_F(OwnFolders, TheOwnFileRoadRefusesEveryPathOutsideTheProgramsFolders) {
    const struct {
        const char* place;
        std::string path;  // under root_
        bool inside;
    } places[] = {
        {"inside", "/own/f.dat", true},
        {"inside, through a folder and back", "/own/sub/../f.dat", true},
        {"outside", "/out/f.dat", false},
        {"out through ..", "/own/../out/f.dat", false},
        {"out through sub/../..", "/own/sub/../../out/f.dat", false},
        {"out through a link to a folder", "/own/away/f.dat", false},
    };
    // What each function does to a path; true when it says it did it.
    const struct {
        const char* function;
        std::function<bool(const std::string&)> run;
        // Whether a refusal throws (the writers) or returns false.
        bool throws;
    } functions[] = {
        {"WriteFileAtomic", [](const std::string& p) { WriteFileAtomic(p, kNew); return true; }, true},
        {"WriteFileThrough",
         [](const std::string& p) {
             WriteFileThrough(p, [](const std::string& t) { FillTemporaryFile(t, kNew.data(), kNew.size(), t); });
             return true;
         },
         true},
        {"WriteFileThroughStream",
         [](const std::string& p) {
             WriteFileThroughStream(p, [](TStream& out) { out.WriteBuffer(kNew.data(), kNew.size()); });
             return true;
         },
         true},
        {"DeleteFile", [](const std::string& p) { return DeleteFile(p); }, false},
        {"RenameFile from", [this](const std::string& p) { return RenameFile(p, own_ + "renamed.dat"); }, false},
        {"RenameFile to", [this](const std::string& p) {
             FillOld(own_ + "from.dat");
             return RenameFile(own_ + "from.dat", p);
         },
         false},
        {"DeleteFilesInFolder", [](const std::string& p) { return DeleteFilesInFolder(ExtractFilePath(p)); }, false},
    };
    for (const auto& f : functions) {
        for (const auto& c : places) {
            SCOPED_TRACE(std::string(f.function) + " " + c.place);
            Fill();
            const std::vector<std::string> before = OutsideState();
            const std::string path = root_ + c.path;
            bool done = false, thrown = false;
            std::string refusal;
            {
                TQuietReports reports;
                try {
                    done = f.run(path);
                } catch (const EWriteError& e) {
                    thrown = true;
                    refusal = e.what();
                }
                if (!reports.Texts().empty()) refusal = reports.Texts().front();
            }
            if (c.inside) {
                EXPECT_TRUE(done);
                EXPECT_EQ(refusal, "");
            } else {
                EXPECT_FALSE(done);
                EXPECT_NE(refusal.find("not in the program's own folders"), std::string::npos) << refusal;
                EXPECT_EQ(thrown, f.throws);
                EXPECT_EQ(OutsideState(), before);
            }
            // No temporary file is left anywhere.
            for (const auto& e : fs::recursive_directory_iterator(root_))
                EXPECT_NE(e.path().filename().string().rfind(".", 0), 0u) << e.path();
        }
    }
}

// A link in the own folder to a file outside: a write replaces the file the
// link leads to, so it is refused; a removal takes the link itself, which
// stands inside, and the file outside stays.
TEST_F(OwnFolders, ALinkToAFileOutsideIsNoWayOut) {
    Fill();
    const std::vector<std::string> before = OutsideState();
    EXPECT_THROW(WriteFileAtomic(own_ + "away.dat", kNew), EWriteError);
    EXPECT_THROW(WriteFileThroughStream(own_ + "away.dat", [](TStream&) {}), EWriteError);
    EXPECT_EQ(OutsideState(), before);
    EXPECT_TRUE(fs::is_symlink(own_ + "away.dat"));
    EXPECT_TRUE(DeleteFile(own_ + "away.dat"));
    EXPECT_FALSE(fs::is_symlink(own_ + "away.dat"));
    EXPECT_EQ(OutsideState(), before);
}

// The folders a program names at its start, and the temporary folders, are
// its own; until it names one, the folder it was started in is one.
TEST_F(OwnFolders, TheProgramFolderTheTemporaryFoldersAndTheStartFolder) {
    ResetOwnFolders();
    const std::string tmp = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
    EXPECT_TRUE(InOwnFolder(tmp + "/x.dat"));
    EXPECT_TRUE(InOwnFolder("/tmp/x.dat"));
    EXPECT_TRUE(InOwnFolder("relative.dat"));
    EXPECT_FALSE(InOwnFolder("/tmp"));
    EXPECT_FALSE(InOwnFolder(""));
    const std::string elsewhere = fs::current_path().root_path().string() + "no-such-own-folder/x.dat";
    EXPECT_FALSE(InOwnFolder(elsewhere));

    // A named program folder stands in for the start folder (the test's
    // own folder, outside the temporary folders when it is built there).
    char here[4096];
    ASSERT_NE(::getcwd(here, sizeof here), nullptr);
    const std::string start = std::string(here) + "/";
    const bool startInTemp = start.rfind("/tmp/", 0) == 0 || start.rfind(tmp + "/", 0) == 0;
    AddOwnFolder(own_);
    if (!startInTemp) {
        EXPECT_FALSE(InOwnFolder("relative.dat"));
    }
    ASSERT_EQ(::chdir((root_ + "/out").c_str()), 0);
    EXPECT_TRUE(InOwnFolder("../own/relative.dat"));
    EXPECT_TRUE(InOwnFolder(own_ + "sub/deeper/new.dat"));
    SetOwnFolders({own_});
    EXPECT_FALSE(InOwnFolder("relative.dat"));
    EXPECT_FALSE(InOwnFolder(own_ + "sub/new/../../../out/x.dat"));
    EXPECT_FALSE(InOwnFolder(own_ + "sub/../../out/x.dat"));
    ASSERT_EQ(::chdir(here), 0);
}

// A file the operator named goes through the user-file road, which is not
// bound to the own folders.
TEST_F(OwnFolders, TheUserFileRoadWritesTheOperatorsFileWherever) {
    Fill();
    WriteConfirmedUserFile(root_ + "/out/f.dat", kNew);
    EXPECT_EQ(ReadWholeFile(root_ + "/out/f.dat"), kNew);
    // Through a link, the file it leads to.
    WriteConfirmedUserFile(own_ + "away.dat", kNew);
    EXPECT_EQ(ReadWholeFile(root_ + "/out/target.dat"), kNew);
    EXPECT_TRUE(fs::is_symlink(own_ + "away.dat"));
    EXPECT_TRUE(RemoveWrittenUserFile(root_ + "/out/f.dat"));
    EXPECT_FALSE(fs::exists(root_ + "/out/f.dat"));
}
