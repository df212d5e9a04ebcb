#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>

#include "base/file_util.h"
#include "base/report.h"
#include "base/stream.h"
#include "base/user_file.h"

namespace {

// A folder of its own with the operator's answers recorded.
struct UserFileFolder : ::testing::Test {
    std::string dir;
    std::vector<std::string> questions, messages;
    TReportAnswer answer = TReportAnswer::No;

    void SetUp() override {
        char tmpl[] = "/tmp/userfileXXXXXX";
        dir = std::string(mkdtemp(tmpl)) + "/";
        SetQuestionHandler([this](const std::string& text, const std::string&, TReportButtons buttons) {
            questions.push_back(text);
            EXPECT_EQ(buttons, TReportButtons::YesNoDefaultNo);
            return answer;
        });
        SetReportHandler([this](const std::string& text, const std::string&, TReportIcon) { messages.push_back(text); });
    }
    void TearDown() override {
        SetQuestionHandler(nullptr);
        SetReportHandler(nullptr);
        for (const std::string& name : ListFolder(dir)) ::unlink((dir + name).c_str());
        ::rmdir(dir.c_str());
    }
    std::string Put(const std::string& name, const std::vector<uint8_t>& bytes) {
        WriteFileAtomic(dir + name, bytes);
        return dir + name;
    }
    std::vector<uint8_t> Bytes(const std::string& name) { return ReadWholeFile(dir + name); }
};

}  // namespace

TEST(UserFileNames, TheExtensionIsAddedOnlyWhenMissing) {
    EXPECT_EQ(WithExtension("/a/mysched", ".seh"), "/a/mysched.seh");
    EXPECT_EQ(WithExtension("/a/mysched.SEH", ".seh"), "/a/mysched.SEH");
    EXPECT_EQ(WithExtension("/a/my.sched", ".seh"), "/a/my.sched.seh");
    EXPECT_EQ(WithExtension("", ".seh"), "");
    EXPECT_EQ(WithExtension("/a/g.", ".seh"), "/a/g.seh");
    EXPECT_EQ(WithExtension("/a/g.b.", ".seh"), "/a/g.b.seh");
}

// Each way the road meets a target: what the operator is asked, what he
// answers, and what the folder then holds.
TEST_F(UserFileFolder, ReplacesOnlyWhatTheOperatorAgreedTo) {
    struct Case {
        const char* what;
        const char* existing;  // a file already there, or nullptr
        const char* target;
        bool document;         // the target is the open document's file
        bool confirmed;
        TReportAnswer answer;
        bool asked;
        TUserWrite result;
    };
    const Case cases[] = {
        {"a new file", nullptr, "new.seh", false, false, TReportAnswer::No, false, TUserWrite::Written},
        {"replacing, Yes", "old.seh", "old.seh", false, false, TReportAnswer::Yes, true, TUserWrite::Written},
        {"replacing, No", "old.seh", "old.seh", false, false, TReportAnswer::No, true, TUserWrite::Kept},
        {"another case of the name", "Old.SEH", "old.seh", false, false, TReportAnswer::No, true, TUserWrite::Kept},
        {"asked by the dialog", "old.seh", "old.seh", false, true, TReportAnswer::No, false, TUserWrite::Written},
        {"the open document", "msg.S8B", "MSG.s8b", true, true, TReportAnswer::Yes, false, TUserWrite::Kept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        questions.clear();
        messages.clear();
        answer = c.answer;
        const std::vector<uint8_t> before{1, 2, 3};
        if (c.existing) Put(c.existing, before);
        const TUserFile file(dir + c.target, c.document ? dir + c.existing : dir + "other.S8B", c.confirmed);
        EXPECT_EQ(WriteUserFile(file, {9}), c.result);
        EXPECT_EQ(questions.size(), c.asked ? 1u : 0u);
        const std::string stored = c.existing ? c.existing : c.target;
        EXPECT_EQ(Bytes(stored), c.result == TUserWrite::Written ? std::vector<uint8_t>{9} : before);
        EXPECT_EQ(messages.size(), c.document ? 1u : 0u);
        // A file already there is named as it stands on disk.
        for (const std::string& said : questions) EXPECT_NE(said.find(dir + c.existing), std::string::npos) << said;
        for (const std::string& said : messages) EXPECT_NE(said.find(dir + c.existing), std::string::npos) << said;
        // Nothing but the target is left: no temporary, no second case.
        EXPECT_EQ(ListFolder(dir), std::vector<std::string>{stored});
        ::unlink((dir + stored).c_str());
    }
}

TEST_F(UserFileFolder, AFailedWriteIsShownAndKeepsTheOldFile) {
    const std::string kept = Put("keep.cx9", {4, 5});
    // A writer that fails half way.
    answer = TReportAnswer::Yes;
    EXPECT_EQ(WriteUserFileWith(TUserFile(kept),
                                [](const std::string& temporary) {
                                    WriteFileAtomic(temporary, std::vector<uint8_t>{7});
                                    throw EWriteError("Cannot write keep.cx9: disk full");
                                }),
              TUserWrite::Failed);
    EXPECT_EQ(Bytes("keep.cx9"), (std::vector<uint8_t>{4, 5}));
    EXPECT_EQ(ListFolder(dir), std::vector<std::string>{"keep.cx9"});
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("disk full"), std::string::npos);
    // A folder that does not exist.
    messages.clear();
    EXPECT_EQ(WriteUserFile(TUserFile(dir + "none/x.seh"), {1}), TUserWrite::Failed);
    EXPECT_EQ(messages.size(), 1u);
    // A folder standing under the name: refused with its reason, no
    // question, and not a file the operator kept.
    messages.clear();
    questions.clear();
    ASSERT_EQ(::mkdir((dir + "pic.bmp").c_str(), 0755), 0);
    EXPECT_EQ(WriteUserFile(TUserFile(dir + "pic.bmp"), {1}), TUserWrite::Failed);
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(messages.size(), 1u);
    ::rmdir((dir + "pic.bmp").c_str());
}

TEST_F(UserFileFolder, CopiesKeepTheSourceAndItsTime) {
    const std::string source = Put("src.cx4", {1, 2});
    struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ::utimensat(AT_FDCWD, source.c_str(), times, 0);
    ASSERT_EQ(::mkdir((dir + "out").c_str(), 0755), 0);
    EXPECT_EQ(CopyUserFile(source, TUserFile(dir + "out/src.cx4")), TUserWrite::Written);
    struct stat st {};
    ASSERT_EQ(::stat((dir + "out/src.cx4").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
    EXPECT_EQ(ReadWholeFile(dir + "out/src.cx4"), (std::vector<uint8_t>{1, 2}));
    // Onto itself: nothing is asked and the file stays.
    EXPECT_EQ(CopyUserFile(source, TUserFile(dir + "SRC.cx4")), TUserWrite::Written);
    EXPECT_TRUE(questions.empty());
    ::unlink((dir + "out/src.cx4").c_str());
    ::rmdir((dir + "out").c_str());
}

// A copy is no more readable than its source (nor than the file it
// replaces): an owner-only file stays owner-only.
TEST_F(UserFileFolder, CopiesKeepTheSourcesPermissions) {
    const struct {
        const char* what;
        unsigned source;
        int existing;  // -1: no file there yet
        unsigned copy;
    } rows[] = {
        {"owner-only, new", 0600, -1, 0600},
        {"owner-only over a readable file", 0600, 0644, 0600},
        {"readable, new", 0644, -1, 0644},
        {"readable over an owner-only file", 0644, 0600, 0600},
    };
    answer = TReportAnswer::Yes;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string source = Put("secret.ptn", {1, 2});
        ASSERT_EQ(::chmod(source.c_str(), row.source), 0);
        if (row.existing >= 0) {
            ASSERT_EQ(::chmod(Put("copy.ptn", {5}).c_str(), static_cast<mode_t>(row.existing)), 0);
        }
        EXPECT_EQ(CopyUserFile(source, TUserFile(dir + "copy.ptn")), TUserWrite::Written);
        struct stat st {};
        ASSERT_EQ(::stat((dir + "copy.ptn").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, row.copy);
        EXPECT_EQ(Bytes("copy.ptn"), (std::vector<uint8_t>{1, 2}));
        ::unlink((dir + "copy.ptn").c_str());
        ::unlink(source.c_str());
    }
}

// The road writes the file a symbolic link leads to, and the link stays;
// the question names the link the operator chose.
TEST_F(UserFileFolder, WritesThroughASymbolicLinkToItsFile) {
    ASSERT_EQ(::mkdir((dir + "real").c_str(), 0755), 0);
    const std::string real = Put("real/REAL.CX4", {1});
    ASSERT_EQ(::symlink("real/REAL.CX4", (dir + "LINK.CX4").c_str()), 0);
    answer = TReportAnswer::Yes;
    EXPECT_EQ(WriteUserFile(TUserFile(dir + "link.cx4"), {7, 7}), TUserWrite::Written);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_NE(questions[0].find(dir + "LINK.CX4"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(::lstat((dir + "LINK.CX4").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadWholeFile(real), (std::vector<uint8_t>{7, 7}));
    EXPECT_EQ(CopyUserFile(real, TUserFile(dir + "LINK.CX4")), TUserWrite::Written);
    ::unlink((dir + "LINK.CX4").c_str());
    ::unlink(real.c_str());
    ::rmdir((dir + "real").c_str());
}

// A file that takes others with it (here a ".msg" file listing the names
// of its lines, each looked for beside it) goes whole through the road:
// copied, or written from bytes, its files are put beside it first, one
// there already with the same bytes stays, and one found nowhere refuses
// the whole, naming it, with nothing written.
TEST_F(UserFileFolder, AFileThatTakesOthersGoesWholeOrNotAtAll) {
    struct TReader {
        TReader() {
            SetCarriedFilesReader([](const std::string& path, std::vector<std::string>& found,
                                     std::vector<std::string>& missing) {
                if (ExtractFileExt(path) != ".msg") return std::string();
                const std::vector<uint8_t> bytes = ReadWholeFile(path);
                std::istringstream lines(std::string(bytes.begin(), bytes.end()));
                for (std::string line; std::getline(lines, line);) {
                    const std::string beside = ExtractFilePath(path) + line;
                    if (FileExists(line))
                        found.push_back(line);
                    else if (FileExists(beside))
                        found.push_back(beside);
                    else
                        missing.push_back(line);
                }
                return std::string();
            });
        }
        ~TReader() { SetCarriedFilesReader(nullptr); }
    } reader;
    ASSERT_EQ(::mkdir((dir + "out").c_str(), 0755), 0);
    const std::string font = Put("FONT.PTN", {1}), video = Put("CLIP.AVI", {2, 2});
    const auto text = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
    const std::string message = Put("NEWS.msg", text(font + "\nCLIP.AVI"));
    // Copied: both files go beside the copy; written again: they stay.
    EXPECT_EQ(CopyUserFile(message, TUserFile(dir + "out/NEWS.msg")), TUserWrite::Written);
    EXPECT_EQ(Bytes("out/FONT.PTN"), (std::vector<uint8_t>{1}));
    EXPECT_EQ(Bytes("out/CLIP.AVI"), (std::vector<uint8_t>{2, 2}));
    answer = TReportAnswer::Yes;
    EXPECT_EQ(WriteUserFile(TUserFile(dir + "out/OTHER.msg"), text(font)), TUserWrite::Written);
    EXPECT_TRUE(questions.empty());
    // A file found nowhere: nothing is written, and it is named.
    messages.clear();
    EXPECT_EQ(WriteUserFile(TUserFile(dir + "out/GONE.msg"), text("GONE.AVI\n" + font)), TUserWrite::Failed);
    EXPECT_FALSE(FileExists(dir + "out/GONE.msg"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("GONE.AVI"), std::string::npos);
    const std::string gone = Put("GONE.msg", text("GONE.AVI"));
    EXPECT_EQ(CopyUserFile(gone, TUserFile(dir + "out/GONE.msg")), TUserWrite::Failed);
    EXPECT_FALSE(FileExists(dir + "out/GONE.msg"));
    // A file beside the target that the operator keeps keeps the message
    // from being written.
    WriteFileAtomic(dir + "out/CLIP.AVI", std::vector<uint8_t>{9});
    answer = TReportAnswer::No;
    questions.clear();
    EXPECT_EQ(CopyUserFile(message, TUserFile(dir + "out/NEWS2.msg")), TUserWrite::Kept);
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_FALSE(FileExists(dir + "out/NEWS2.msg"));
    for (const std::string& name : ListFolder(dir + "out")) ::unlink((dir + "out/" + name).c_str());
    ::rmdir((dir + "out").c_str());
}
