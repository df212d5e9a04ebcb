// The preview started with a stand-in for the preview program that records
// its working folder and its arguments.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "base/file_util.h"
#include "schedule/sequence.h"
#include "schedule/token_list.h"
#include "scheduler/send/schedule_preview.h"
#include "scheduler/send/tests/send_test_support.h"

using namespace send_test;
using transfer_test::TTempFolder;

namespace {

class SchedulePreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One line for the folder, then one per argument.
        const std::string program = start.Path() + "signviewer";
        WriteBytes(program, "#!/bin/sh\npwd > \"" + record() + "\"\nfor a in \"$@\"; do echo \"$a\" >> \"" +
                                record() + "\"; done\nsleep 0.2\n");
        ::chmod(program.c_str(), 0755);
        preview.StartFolder = start.Path();
        preview.ArchiveFolder = start.Path() + "Archive/";
        EXPECT_TRUE(ForceDirectories(preview.ArchiveFolder));
        EXPECT_TRUE(ForceDirectories(media.Path() + "my messages"));
    }
    void TearDown() override { SetPumpHook(nullptr); }
    std::string record() const { return start.Path() + "args.txt"; }
    std::string File(const std::string& name) {
        WriteBytes(media.Path() + name, "message");
        return media.Path() + name;
    }
    std::vector<std::string> Recorded() const {
        std::vector<std::string> lines;
        const std::string text = ReadBytes(record());
        size_t from = 0;
        for (size_t at = text.find('\n'); at != std::string::npos; from = at + 1, at = text.find('\n', from))
            lines.push_back(text.substr(from, at - from));
        return lines;
    }

    TTempFolder start, media;
    TRecordedMessages recorded;
    TSchedulePreview preview;
};

// Each path is one argument, blanks and all, in list order; the program runs
// in the start folder and is waited for; a second preview meanwhile is
// ignored.
TEST_F(SchedulePreviewTest, PathsGoAsArgumentsAndTheProgramIsWaitedFor) {
    const std::string a = File("my messages/First one.S8B"), b = File("B.S8B");
    bool sawRunning = false, secondStarted = true;
    SetPumpHook([&] {
        if (preview.Running() && !sawRunning) {
            sawRunning = true;
            secondStarted = preview.RunPreview({b});
        }
    });
    ASSERT_TRUE(preview.RunPreview({a, b}));
    EXPECT_FALSE(preview.Running());
    EXPECT_TRUE(sawRunning);
    EXPECT_FALSE(secondStarted);
    std::string folder = start.Path();
    folder.pop_back();
    EXPECT_EQ(Recorded(), (std::vector<std::string>{folder, a, b}));
}

TEST_F(SchedulePreviewTest, EmptyListMissingFileAndMissingProgram) {
    EXPECT_FALSE(preview.RunPreview({}));
    EXPECT_FALSE(preview.PreviewFile(media.Path() + "gone.S8B"));
    EXPECT_FALSE(FileExists(record()));
    EXPECT_EQ(recorded.messages, std::vector<std::string>{"ERROR|" + media.Path() + "gone.S8B does not exist..."});

    recorded.messages.clear();
    preview.ProgramPath = start.Path() + "no-viewer";
    EXPECT_FALSE(preview.RunPreview({File("A.S8B")}));
    ASSERT_EQ(recorded.messages.size(), 1u);
    EXPECT_EQ(recorded.messages[0].rfind("ERROR|" + start.Path() + "no-viewer cannot be started", 0), 0u);
}

// "Preview All" takes the shown entries that are existing files, each file
// once however many entries play it; in an archive, both it and the preview
// button take the archive folder's copy first.
TEST_F(SchedulePreviewTest, PreviewAllAndTheArchivedCopy) {
    const std::string a = File("A.S8B"), b = File("B.S8B");
    ScheduleList shown;
    for (const std::string& name : {a, media.Path() + "gone.S8B", std::string("~~~SEQ~~"), a, b, a, b}) {
        Scheduledata e;
        e.Name = name;
        shown.Add(e);
    }
    ASSERT_TRUE(preview.PreviewAll(shown, false));
    std::vector<std::string> lines = Recorded();
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), (std::vector<std::string>{a, b}));

    // An archive opened where its files are not: the unpacked copies play
    // for the names it brought (bare, or where nothing is); a file the user
    // chose is never swapped for the archived one of the same name.
    WriteBytes(preview.ArchiveFolder + "A.S8B", "archived");
    WriteBytes(preview.ArchiveFolder + "gone.S8B", "archived");
    Scheduledata bare;
    bare.Name = "A.S8B";
    shown.Add(bare);
    ASSERT_TRUE(preview.PreviewAll(shown, true));
    lines = Recorded();
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()),
              (std::vector<std::string>{a, preview.ArchiveFolder + "gone.S8B", b, preview.ArchiveFolder + "A.S8B"}));

    ASSERT_TRUE(preview.PreviewEntry(a, true));
    EXPECT_EQ(Recorded().back(), a);
    ASSERT_TRUE(preview.PreviewEntry("A.S8B", true));
    EXPECT_EQ(Recorded().back(), preview.ArchiveFolder + "A.S8B");
    ASSERT_TRUE(preview.PreviewEntry(a, false));
    EXPECT_EQ(Recorded().back(), a);
}

// The preview button on a sequence plays its message files in one preview;
// a token list, a damaged sequence or one of token lists only is refused
// in plain words, and nothing starts.
TEST_F(SchedulePreviewTest, PreviewOfASequenceOrATokenListRow) {
    const std::string a = File("A.S8B"), b = File("B.S8B");
    const std::string tokens = TTokenList(80, 16).SaveToString();
    TSequence sequence;
    sequence.Add(a);
    sequence.Add(tokens);
    sequence.Add(b);
    ASSERT_TRUE(preview.PreviewEntry(sequence.SaveToString(), false)) << recorded.All();
    const std::vector<std::string> lines = Recorded();
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), (std::vector<std::string>{a, b}));
    EXPECT_TRUE(recorded.messages.empty()) << recorded.All();

    TSequence onlyTokens;
    onlyTokens.Add(tokens);
    std::string damaged = sequence.SaveToString();
    damaged.resize(damaged.size() - 3);
    const std::pair<std::string, std::string> refused[] = {
        {tokens, "INFO|This entry plays a token list: the preview shows message files only."},
        {damaged, "INFO|The sequence of this entry is damaged: there is nothing to preview."},
        {onlyTokens.SaveToString(), "INFO|This sequence plays token lists only: the preview shows message files only."},
    };
    for (const auto& [name, message] : refused) {
        static_cast<void>(DeleteFile(record()));
        recorded.messages.clear();
        EXPECT_FALSE(preview.PreviewEntry(name, false));
        EXPECT_EQ(recorded.messages, std::vector<std::string>{message});
        EXPECT_FALSE(FileExists(record()));
    }
}

}  // namespace
