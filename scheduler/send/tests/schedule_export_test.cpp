// Local mode and the export to a volume, checked on the files written: the
// copies, their stamps, the file-pair records and the schedule block of
// "Control.cmd".
#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <filesystem>
#include <map>

#include "base/file_util.h"
#include <QTimer>
#include <unistd.h>

#include "schedlink/windows/file_send_progress_form.h"
#include "schedlink/forms/select_disk_form.h"
#include "schedule/schedule_commands.h"
#include "schedule/sequence.h"
#include "schedule/token_list.h"
#include "scheduler/send/schedule_sender.h"
#include "scheduler/send/tests/send_test_support.h"
#include "transfer/file_stamp.h"
#include "winkit/window_wait.h"

using namespace send_test;
using transfer_test::TTempFolder;

namespace {

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// One file-pair record as read back from the command file.
struct Pair {
    std::string path;
    int32_t stamp = 0;
    std::string name;
};

int32_t I32At(const std::string& s, size_t at) {
    return static_cast<int32_t>(uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 |
                                uint32_t(uint8_t(s[at + 2])) << 16 | uint32_t(uint8_t(s[at + 3])) << 24);
}

// Reads the code 6 records at the start of the bytes, by the layout: code,
// block length (path + 6), path, 0, tag 5, stamp, name length, name.
std::vector<Pair> ReadPairs(const std::string& bytes, size_t& at) {
    std::vector<Pair> pairs;
    while (at < bytes.size() && uint8_t(bytes[at]) == 6) {
        const int32_t block = I32At(bytes, at + 1);
        Pair p;
        p.path = bytes.substr(at + 5, static_cast<size_t>(block - 6));
        size_t k = at + 5 + p.path.size();
        EXPECT_EQ(bytes[k], 0);
        EXPECT_EQ(bytes[k + 1], 5);
        p.stamp = I32At(bytes, k + 2);
        const int32_t nameLength = I32At(bytes, k + 6);
        p.name = bytes.substr(k + 10, static_cast<size_t>(nameLength));
        at = k + 10 + p.name.size();
        pairs.push_back(p);
    }
    return pairs;
}

std::string ScheduleBlock(const ScheduleList& schedule, int index) {
    TMemoryStream s;
    WriteScheduleCommand(s, schedule, index, false);
    const std::vector<uint8_t>& b = s.Bytes();
    return std::string(b.begin(), b.end());
}

Scheduledata Entry(const std::string& name) {
    Scheduledata e(EncodeDate(2026, 1, 5));
    e.Name = name;
    return e;
}

class ScheduleExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureApplication();
        sender.Settings.StartFolder = start.Path();
        sender.Settings.Local = true;
        EXPECT_TRUE(ForceDirectories(media.Path() + "my msgs"));
    }
    // A source file with its bytes and a stamp of its own.
    std::string Source(const std::string& name, const std::string& bytes, int32_t stamp = 0x5C2D6A10) {
        const std::string path = media.Path() + "my msgs/" + name;
        WriteBytes(path, bytes);
        SetFileStamp(path, stamp);
        return path;
    }
    // Exports messages A and B to the volume; gives A's source.
    std::string ExportAAndB(const std::string& volume) {
        const std::string a = Source("A.S8B", "message A"), b = Source("B.S8B", "message B");
        ScheduleList both;
        both.Add(Entry(a));
        both.Add(Entry(b));
        EXPECT_TRUE(sender.ExportToVolume(volume, both)) << recorded.All();
        EXPECT_EQ(ReadBytes(TScheduleSender::ExportFolderOf(volume) + "B.S8B"), "message B");
        return a;
    }
    std::vector<std::string> MovieFiles() const {
        std::vector<std::string> names = ListFolder(start.Path() + "Movie/");
        std::sort(names.begin(), names.end());
        return names;
    }

    TTempFolder start, media;
    TRecordedMessages recorded;
    TDataTransfer transfer;
    TScheduleSender sender{transfer};
};

// A message, a sequence of three files with a token list among them, a
// token list and the same message again: each file copied once, in
// schedule order, then the schedule block.
TEST_F(ScheduleExportTest, LocalSendCopiesEachFileOnceAndWritesPairsBeforeTheBlock) {
    const std::string a = Source("A.S8B", "message A"), s1 = Source("S1.S8B", "one"),
                      s2 = Source("S2.S8B", "two two"), s3 = Source("S3.avi", "three three");
    TSequence sequence;
    sequence.Name = "Show";
    sequence.Add(s1);
    sequence.Add(TTokenList(80, 16).SaveToString());
    sequence.Add(s2);
    sequence.Add(s3);
    ScheduleList schedule;
    schedule.Add(Entry(a));
    schedule.Add(Entry(sequence.SaveToString()));
    schedule.Add(Entry(TTokenList(80, 16).SaveToString()));
    schedule.Add(Entry(a));

    ASSERT_TRUE(sender.SendSchedule(schedule)) << recorded.All();
    EXPECT_TRUE(recorded.messages.empty()) << recorded.All();

    const std::string cmd = ReadBytes(start.Path() + "Control.cmd");
    size_t at = 0;
    const std::vector<Pair> pairs = ReadPairs(cmd, at);
    const std::vector<std::string> sources{a, s1, s2, s3};
    ASSERT_EQ(pairs.size(), sources.size());
    for (size_t i = 0; i < pairs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pairs[i].name, ExtractFileName(sources[i]));
        EXPECT_EQ(ExtractFilePath(pairs[i].path), start.Path() + "Movie/");
        EXPECT_EQ(ReadBytes(pairs[i].path), ReadBytes(sources[i]));
        EXPECT_EQ(pairs[i].stamp, GetFileStamp(sources[i]));
        EXPECT_EQ(GetFileStamp(pairs[i].path), GetFileStamp(sources[i]));
    }
    EXPECT_EQ(cmd.substr(at), ScheduleBlock(schedule, 1));
    EXPECT_EQ(MovieFiles().size(), sources.size());
    EXPECT_EQ(sender.RenameList().Count(), static_cast<int>(sources.size()));
}

// Many entries of one message make one copy; a second send before the
// player took the copies names the same copies again and copies nothing.
TEST_F(ScheduleExportTest, LocalSendReusesTheCopiesStillInPlace) {
    const std::string a = Source("A.S8B", "message A");
    ScheduleList schedule;
    for (int i = 0; i < 50; ++i) schedule.Add(Entry(a));
    ASSERT_TRUE(sender.SendSchedule(schedule)) << recorded.All();
    const std::string first = ReadBytes(start.Path() + "Control.cmd");
    ASSERT_EQ(MovieFiles().size(), 1u);
    ASSERT_TRUE(sender.SendSchedule(schedule)) << recorded.All();
    EXPECT_EQ(MovieFiles().size(), 1u);
    EXPECT_EQ(ReadBytes(start.Path() + "Control.cmd"), first);
    // A source changed since is copied anew, and the copy the replaced
    // command file named, which nothing names any more, goes.
    Source("A.S8B", "message A, changed");
    ASSERT_TRUE(sender.SendSchedule(schedule)) << recorded.All();
    ASSERT_EQ(sender.RenameList().Count(), 1);
    EXPECT_EQ(ReadBytes(sender.RenameList().Items(0).TempPath), "message A, changed");
    EXPECT_EQ(MovieFiles(), std::vector<std::string>{ExtractFileName(sender.RenameList().Items(0).TempPath)});
    // So does the copy of a message the schedule plays no more; the files
    // of the Movie folder that no send made stay.
    WriteBytes(start.Path() + "Movie/MINE.S8B", "mine");
    const std::string b = Source("B.S8B", "message B");
    ScheduleList other;
    other.Add(Entry(b));
    ASSERT_TRUE(sender.SendSchedule(other)) << recorded.All();
    ASSERT_EQ(sender.RenameList().Count(), 1);
    EXPECT_EQ(MovieFiles(), (std::vector<std::string>{"MINE.S8B",
                                                      ExtractFileName(sender.RenameList().Items(0).TempPath)}));
}

// Once the player has given the copies their names, the unchanged schedule
// copies nothing and the command file holds the block alone; a source that
// changed meanwhile is copied again.
TEST_F(ScheduleExportTest, SecondLocalSendSkipsWhatTheMovieFolderHolds) {
    const std::string a = Source("A.S8B", "message A"), b = Source("B.S8B", "message B");
    ScheduleList schedule;
    schedule.Add(Entry(a));
    schedule.Add(Entry(b));
    ASSERT_TRUE(sender.SendSchedule(schedule));
    for (int i = 0; i < sender.RenameList().Count(); ++i) {
        const TRenameListItem& item = sender.RenameList().Items(i);
        ASSERT_TRUE(RenameFile(item.TempPath, start.Path() + "Movie/" + item.TargetName));
    }

    ASSERT_TRUE(sender.SendSchedule(schedule));
    EXPECT_EQ(ReadBytes(start.Path() + "Control.cmd"), ScheduleBlock(schedule, 1));
    EXPECT_EQ(MovieFiles(), (std::vector<std::string>{"A.S8B", "B.S8B"}));

    // Stamps 2 units apart still match; 3 apart do not.
    SetFileStamp(a, GetFileStamp(a) + 2);
    SetFileStamp(b, GetFileStamp(b) + 3);
    ASSERT_TRUE(sender.SendSchedule(schedule));
    const std::string cmd = ReadBytes(start.Path() + "Control.cmd");
    size_t at = 0;
    const std::vector<Pair> pairs = ReadPairs(cmd, at);
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].name, "B.S8B");
    EXPECT_EQ(cmd.substr(at), ScheduleBlock(schedule, 1));
}

// The export copies every file once under its name and writes the schedule
// block with triggers for list 2. A later export removes what the earlier
// one wrote and this schedule does not play; the user's own files (hidden
// ones too) and subfolders stay.
TEST_F(ScheduleExportTest, ExportRemovesOnlyWhatAnEarlierExportWrote) {
    TTempFolder volume;
    const std::string folder = volume.Path() + "LumaboardExport/";
    EXPECT_TRUE(ForceDirectories(folder + "keep"));
    WriteBytes(folder + "mine.S8B", "the user's");
    WriteBytes(folder + ".hidden", "the user's");
    const std::string a = ExportAAndB(volume.Path());
    ASSERT_FALSE(HasFailure());

    ScheduleList schedule;
    Scheduledata triggered = Entry(a);
    triggered.TriggerKind = kTriggerAbove;
    triggered.TriggerValue = 80;
    schedule.Add(triggered);
    schedule.Add(Entry(a));
    sender.Settings.ScheduleIndex = 2;
    ASSERT_TRUE(sender.ExportToVolume(volume.Path(), schedule)) << recorded.All();
    EXPECT_EQ(TScheduleSender::ExportFolderOf(volume.Path()), folder);
    EXPECT_FALSE(FileExists(folder + "B.S8B"));
    EXPECT_EQ(ReadBytes(folder + "mine.S8B"), "the user's");
    EXPECT_EQ(ReadBytes(folder + ".hidden"), "the user's");
    EXPECT_TRUE(DirectoryExists(folder + "keep"));
    EXPECT_EQ(ReadBytes(folder + "A.S8B"), "message A");
    EXPECT_EQ(GetFileStamp(folder + "A.S8B"), GetFileStamp(a));
    EXPECT_EQ(sender.RenameList().Count(), 1);
    const std::string cmd = ReadBytes(folder + "Control.cmd");
    EXPECT_EQ(cmd, ScheduleBlock(schedule, 2));
    EXPECT_EQ(uint8_t(cmd[0]), 239);
    EXPECT_EQ(uint8_t(cmd[1]), 237);
    // Nothing went to the start folder.
    EXPECT_FALSE(FileExists(start.Path() + "Control.cmd"));
    EXPECT_TRUE(recorded.messages.empty()) << recorded.All();
    EXPECT_TRUE(recorded.questions.empty());
}

// The volume is the operator's, never one of the program's own folders:
// the export writes its copies, its list and its command file there, and
// removes what an earlier export wrote, through the user-file road.
TEST_F(ScheduleExportTest, AnExportWritesOnTheOperatorsVolumeOutsideTheProgramsOwnFolders) {
    struct TOnlyOwn {
        explicit TOnlyOwn(const std::string& folder) { SetOwnFolders({folder}); }
        ~TOnlyOwn() { ResetOwnFolders(); }
    } own(start.Path());
    TTempFolder volume;
    const std::string folder = volume.Path() + "LumaboardExport/";
    const std::string a = ExportAAndB(volume.Path());
    ASSERT_FALSE(HasFailure());
    ScheduleList one;
    one.Add(Entry(a));
    ASSERT_TRUE(sender.ExportToVolume(volume.Path(), one)) << recorded.All();
    EXPECT_FALSE(FileExists(folder + "B.S8B"));
    EXPECT_EQ(ReadBytes(folder + "A.S8B"), "message A");
    EXPECT_EQ(ReadBytes(folder + "Control.cmd"), ScheduleBlock(one, sender.Settings.ScheduleIndex));
    EXPECT_TRUE(recorded.messages.empty()) << recorded.All();
}

// Messages that live in the export folder itself (an earlier export's
// copies, or the user's own) are exported where they are, never deleted.
TEST_F(ScheduleExportTest, ExportKeepsTheMessagesItExports) {
    TTempFolder volume;
    const std::string folder = volume.Path() + "LumaboardExport/";
    ScheduleList first;
    first.Add(Entry(Source("A.S8B", "message A")));
    ASSERT_TRUE(sender.ExportToVolume(volume.Path(), first)) << recorded.All();
    WriteBytes(folder + "OWN.S8B", "own message");
    ScheduleList schedule;
    schedule.Add(Entry(folder + "A.S8B"));
    schedule.Add(Entry(folder + "OWN.S8B"));
    ASSERT_TRUE(sender.ExportToVolume(volume.Path(), schedule)) << recorded.All();
    EXPECT_EQ(ReadBytes(folder + "A.S8B"), "message A");
    EXPECT_EQ(ReadBytes(folder + "OWN.S8B"), "own message");
    EXPECT_EQ(ReadBytes(folder + "Control.cmd"), ScheduleBlock(schedule, 1));
    EXPECT_TRUE(recorded.messages.empty()) << recorded.All();
    EXPECT_TRUE(recorded.questions.empty());
}

// The operator's own message kept in the export folder and played there is
// not the export's: an export that no longer plays it leaves it, and one
// that plays it again still finds it. A copy that an export made and a later
// one played in place stays the export's, to remove once unplayed.
TEST_F(ScheduleExportTest, AMessagePlayedInPlaceIsNeverTheExportsToRemove) {
    TTempFolder volume;
    const std::string folder = volume.Path() + "LumaboardExport/";
    EXPECT_TRUE(ForceDirectories(folder));
    WriteBytes(folder + "OWN.S8B", "own message");
    ScheduleList first;
    first.Add(Entry(Source("A.S8B", "message A")));
    ASSERT_TRUE(sender.ExportToVolume(volume.Path(), first)) << recorded.All();
    ScheduleList inPlace;
    inPlace.Add(Entry(folder + "OWN.S8B"));
    inPlace.Add(Entry(folder + "A.S8B"));
    ASSERT_TRUE(sender.ExportToVolume(volume.Path(), inPlace)) << recorded.All();
    ScheduleList other;
    other.Add(Entry(Source("B.S8B", "message B")));
    ASSERT_TRUE(sender.ExportToVolume(volume.Path(), other)) << recorded.All();
    EXPECT_EQ(ReadBytes(folder + "OWN.S8B"), "own message");
    EXPECT_FALSE(FileExists(folder + "A.S8B"));
    EXPECT_EQ(ReadBytes(folder + "B.S8B"), "message B");
    EXPECT_TRUE(recorded.messages.empty()) << recorded.All();
    EXPECT_TRUE(recorded.questions.empty());
}

// The export's name taken by a file no export wrote: the operator is asked
// before anything changes. On No nothing is exported, above all no command
// file that would play the operator's file under the schedule's name, and
// the last export stays whole; on Yes the file is replaced once, without a
// second question.
TEST_F(ScheduleExportTest, NoToReplacingTheOperatorsFileExportsNothing) {
    TTempFolder volume;
    const std::string folder = volume.Path() + "LumaboardExport/";
    ScheduleList first;
    first.Add(Entry(Source("C.S8B", "message C")));
    ASSERT_TRUE(sender.ExportToVolume(volume.Path(), first)) << recorded.All();
    const std::string control = ReadBytes(folder + "Control.cmd");
    WriteBytes(folder + "A.S8B", "the user's A");
    ScheduleList schedule;
    schedule.Add(Entry(Source("B.S8B", "message B")));
    schedule.Add(Entry(Source("A.S8B", "message A")));
    recorded.answer = TReportAnswer::No;
    EXPECT_FALSE(sender.ExportToVolume(volume.Path(), schedule));
    ASSERT_EQ(recorded.questions.size(), 1u);
    EXPECT_NE(recorded.questions[0].find(folder + "A.S8B"), std::string::npos) << recorded.questions[0];
    EXPECT_EQ(ReadBytes(folder + "A.S8B"), "the user's A");
    EXPECT_EQ(ReadBytes(folder + "Control.cmd"), control);
    EXPECT_FALSE(FileExists(folder + "B.S8B"));
    EXPECT_EQ(ReadBytes(folder + "C.S8B"), "message C");

    recorded.questions.clear();
    recorded.answer = TReportAnswer::Yes;
    ASSERT_TRUE(sender.ExportToVolume(volume.Path(), schedule)) << recorded.All();
    EXPECT_EQ(recorded.questions.size(), 1u);
    EXPECT_EQ(ReadBytes(folder + "A.S8B"), "message A");
    EXPECT_EQ(ReadBytes(folder + "Control.cmd"), ScheduleBlock(schedule, 1));
    EXPECT_TRUE(recorded.messages.empty()) << recorded.All();
}

// A file of the export's name that no export wrote is the user's: replaced
// only after a Yes; on No it stays and the name is reported as not copied,
// as is a name found nowhere.
TEST_F(ScheduleExportTest, ANameThatCannotBeExportedIsReported) {
    TTempFolder volume;
    const std::string folder = volume.Path() + "LumaboardExport/";
    EXPECT_TRUE(ForceDirectories(folder));
    const std::string a = Source("A.S8B", "message A");
    const std::string gone = media.Path() + "my msgs/GONE.S8B";
    ScheduleList schedule;
    schedule.Add(Entry(a));
    schedule.Add(Entry(gone));
    for (const TReportAnswer answer : {TReportAnswer::No, TReportAnswer::Yes}) {
        const bool yes = answer == TReportAnswer::Yes;
        SCOPED_TRACE(yes);
        WriteBytes(folder + "A.S8B", "the user's A");
        recorded.messages.clear();
        recorded.questions.clear();
        recorded.buttons.clear();
        recorded.answer = answer;
        // What is checked is the question and the files the answer leaves.
        static_cast<void>(sender.ExportFiles(folder, schedule));
        ASSERT_EQ(recorded.questions.size(), 1u);
        EXPECT_NE(recorded.questions[0].find(folder + "A.S8B"), std::string::npos) << recorded.questions[0];
        // A question before a replace defaults to No.
        EXPECT_EQ(recorded.buttons.back(), TReportButtons::YesNoDefaultNo);
        EXPECT_EQ(ReadBytes(folder + "A.S8B"), yes ? "message A" : "the user's A");
        ASSERT_EQ(recorded.messages.size(), 1u) << recorded.All();
        EXPECT_NE(recorded.messages[0].find(gone + " was not copied"), std::string::npos) << recorded.All();
        EXPECT_EQ(recorded.messages[0].find(a + " was not copied") != std::string::npos, !yes) << recorded.All();
    }
}

// Two files of one name from different folders cannot both be exported:
// the export is refused, naming both, before anything changes, whether the
// folder is new or an earlier export wrote that name. Asked for twice
// through ExportFiles itself, the second is reported and the first kept.
TEST_F(ScheduleExportTest, TwoFilesOfOneNameRefuseTheExport) {
    TTempFolder volume;
    const std::string folder = volume.Path() + "LumaboardExport/";
    const std::string a = Source("A.S8B", "message A");
    EXPECT_TRUE(ForceDirectories(media.Path() + "other"));
    const std::string other = media.Path() + "other/a.s8b";
    WriteBytes(other, "the other A");
    ScheduleList both;
    both.Add(Entry(a));
    both.Add(Entry(other));
    ScheduleList first;
    first.Add(Entry(a));
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier);
        if (earlier) {
            ASSERT_TRUE(sender.ExportToVolume(volume.Path(), first)) << recorded.All();
        }
        const std::string control = earlier ? ReadBytes(folder + "Control.cmd") : "";
        recorded.messages.clear();
        EXPECT_FALSE(sender.ExportToVolume(volume.Path(), both));
        ASSERT_EQ(recorded.messages.size(), 1u) << recorded.All();
        EXPECT_NE(recorded.messages[0].find(a), std::string::npos) << recorded.All();
        EXPECT_NE(recorded.messages[0].find(other), std::string::npos) << recorded.All();
        // It is the export that stopped: nothing was being sent.
        EXPECT_TRUE(EndsWith(recorded.messages[0], "\nExport stopped...")) << recorded.All();
        EXPECT_TRUE(recorded.questions.empty());
        EXPECT_EQ(FileExists(folder + "A.S8B"), earlier);
        if (earlier) {
            EXPECT_EQ(ReadBytes(folder + "A.S8B"), "message A");
            EXPECT_EQ(ReadBytes(folder + "Control.cmd"), control);
        }
    }
    recorded.messages.clear();
    // What is checked is the file kept and the one named as not copied.
    static_cast<void>(sender.ExportFiles(folder, both));
    EXPECT_TRUE(recorded.questions.empty());
    EXPECT_EQ(ReadBytes(folder + "A.S8B"), "message A");
    ASSERT_EQ(recorded.messages.size(), 1u) << recorded.All();
    EXPECT_NE(recorded.messages[0].find(other + " was not copied"), std::string::npos) << recorded.All();
}

// Local mode's player gives each copy its bare name in its one Movie
// folder: two files of one name are refused, both named, before anything
// is copied, and the command file of an earlier send stays as it was.
TEST_F(ScheduleExportTest, TwoFilesOfOneNameRefuseTheLocalSend) {
    const std::string a = Source("A.S8B", "message A"), b = Source("B.S8B", "message B");
    EXPECT_TRUE(ForceDirectories(media.Path() + "other"));
    const std::string other = media.Path() + "other/a.s8b";
    WriteBytes(other, "the other A");
    ScheduleList first;
    first.Add(Entry(b));
    ASSERT_TRUE(sender.SendSchedule(first)) << recorded.All();
    const std::string control = ReadBytes(start.Path() + "Control.cmd");
    const std::vector<std::string> movie = MovieFiles();
    ScheduleList both;
    both.Add(Entry(a));
    both.Add(Entry(b));
    both.Add(Entry(other));
    recorded.messages.clear();
    EXPECT_FALSE(sender.SendSchedule(both));
    ASSERT_EQ(recorded.messages.size(), 1u) << recorded.All();
    EXPECT_NE(recorded.messages[0].find(a), std::string::npos) << recorded.All();
    EXPECT_NE(recorded.messages[0].find(other), std::string::npos) << recorded.All();
    EXPECT_TRUE(recorded.questions.empty());
    EXPECT_EQ(MovieFiles(), movie);
    EXPECT_EQ(ReadBytes(start.Path() + "Control.cmd"), control);
}

// An open archive's entries name their files bare; the files lie in the
// archive folder. The local send and the export copy them from there, as a
// send to the sign does.
TEST_F(ScheduleExportTest, AnArchivesFilesAreTakenFromTheArchiveFolder) {
    const std::string archive = media.Path() + "archive/";
    EXPECT_TRUE(ForceDirectories(archive));
    WriteBytes(archive + "A.S8B", "archived A");
    SetFileStamp(archive + "A.S8B", 0x5C2D6A10);
    sender.Settings.ArchiveFolder = archive;
    ScheduleList schedule;
    schedule.Add(Entry("A.S8B"));

    ASSERT_TRUE(sender.SendSchedule(schedule)) << recorded.All();
    const std::string cmd = ReadBytes(start.Path() + "Control.cmd");
    size_t at = 0;
    const std::vector<Pair> pairs = ReadPairs(cmd, at);
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].name, "A.S8B");
    EXPECT_EQ(ReadBytes(pairs[0].path), "archived A");
    EXPECT_EQ(cmd.substr(at), ScheduleBlock(schedule, 1));

    TTempFolder volume;
    ASSERT_TRUE(sender.ExportToVolume(volume.Path(), schedule)) << recorded.All();
    EXPECT_EQ(ReadBytes(volume.Path() + "LumaboardExport/A.S8B"), "archived A");
    EXPECT_EQ(ReadBytes(volume.Path() + "LumaboardExport/Control.cmd"), ScheduleBlock(schedule, 1));
    EXPECT_TRUE(recorded.messages.empty()) << recorded.All();

    // A file the user chose keeps its own bytes, whatever the archive holds
    // under the same name, on both roads.
    ScheduleList chosen;
    chosen.Add(Entry(Source("A.S8B", "the user's A")));
    ASSERT_TRUE(sender.SendSchedule(chosen)) << recorded.All();
    ASSERT_EQ(sender.RenameList().Count(), 1);
    EXPECT_EQ(ReadBytes(sender.RenameList().Items(0).TempPath), "the user's A");
    ASSERT_TRUE(sender.ExportToVolume(volume.Path(), chosen)) << recorded.All();
    EXPECT_EQ(ReadBytes(volume.Path() + "LumaboardExport/A.S8B"), "the user's A");
    EXPECT_TRUE(recorded.messages.empty()) << recorded.All();
}

// "&Export to disk...": the volume chosen in the disk dialog; Cancel
// exports nothing.
TEST_F(ScheduleExportTest, ExportToDiskTakesTheVolumeOfTheDialog) {
    TTempFolder volume;
    ScheduleList schedule;
    schedule.Add(Entry(Source("A.S8B", "message A")));
    TSelectDiskForm& form = sender.SelectDiskForm();
    auto choose = [&](bool ok) {
        QTimer::singleShot(0, &form, [&form, &volume, ok] {
            form.FillDrives({{"/", "root"}, {volume.Path(), "Stick"}});
            QTest::mouseClick(ok ? form.BitBtn1 : form.BitBtn2, Qt::LeftButton);
        });
    };
    choose(false);
    EXPECT_FALSE(sender.ExportToDisk(schedule));
    EXPECT_FALSE(DirectoryExists(volume.Path() + "LumaboardExport"));
    choose(true);
    ASSERT_TRUE(sender.ExportToDisk(schedule));
    EXPECT_EQ(ReadBytes(volume.Path() + "LumaboardExport/A.S8B"), "message A");
    EXPECT_EQ(ReadBytes(volume.Path() + "LumaboardExport/Control.cmd"), ScheduleBlock(schedule, 1));
}

// The disk dialog lists the volumes mounted when the export asks, not
// those of an earlier export; the system's root is never chosen for the
// operator, and OK with nothing chosen exports nothing.
TEST_F(ScheduleExportTest, TheDiskDialogOffersTheVolumesOfNowAndNeverTheRootByDefault) {
    ScheduleList schedule;
    schedule.Add(Entry(Source("A.S8B", "message A")));
    TSelectDiskForm& form = sender.SelectDiskForm();
    form.FillDrives({{"/gone/stick/", "Gone"}});
    QStringList offered;
    QTimer::singleShot(0, &form, [&form, &offered] {
        for (int i = 0; i < form.DriveList->count(); ++i)
            offered << form.DriveList->item(i)->data(Qt::UserRole).toString();
        QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    });
    EXPECT_FALSE(sender.ExportToDisk(schedule));
    EXPECT_FALSE(offered.contains("/gone/stick/")) << offered.join(' ').toStdString();

    form.FillDrives({{"/", "root"}});
    EXPECT_TRUE(form.DriveList->selectedItems().isEmpty());
    QTimer::singleShot(0, &form, [&form] { QTest::mouseClick(form.BitBtn1, Qt::LeftButton); });
    std::string drive;
    EXPECT_FALSE(form.Execute(drive));
    EXPECT_EQ(drive, "");
}

// A copy is made beside its place and renamed into it: it never writes
// through a link that stands there (one to a full disk here).
TEST_F(ScheduleExportTest, ACopyNeverWritesThroughALinkInItsPlace) {
    TTempFolder volume;
    const std::string folder = volume.Path() + "LumaboardExport/";
    EXPECT_TRUE(ForceDirectories(folder));
    ASSERT_EQ(::symlink("/dev/full", (folder + "C.S8B").c_str()), 0);
    ScheduleList schedule;
    schedule.Add(Entry(Source("C.S8B", "message C")));
    schedule.Add(Entry(Source("B.S8B", "message B")));
    EXPECT_TRUE(sender.ExportToVolume(volume.Path(), schedule)) << recorded.All();
    EXPECT_TRUE(recorded.messages.empty()) << recorded.All();
    EXPECT_EQ(ReadBytes(folder + "B.S8B"), "message B");
    EXPECT_EQ(ReadBytes(folder + "C.S8B"), "message C");
    ASSERT_EQ(sender.RenameList().Count(), 2);
    EXPECT_EQ(sender.RenameList().Items(1).TargetName, "B.S8B");
}

// Every regular file under the folder, by its path there, with its bytes.
std::map<std::string, std::string> FilesUnder(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
        if (e.is_regular_file()) files[e.path().lexically_relative(folder).string()] = ReadBytes(e.path().string());
    return files;
}

int CountBytes(const std::map<std::string, std::string>& files, const std::string& bytes) {
    return static_cast<int>(
        std::count_if(files.begin(), files.end(), [&](const auto& f) { return f.second == bytes; }));
}

// A copy that fails (a folder where the file must go, a file where the
// folder must go) or the operator's Cancel, in the export and in local
// mode: the result is false, no command file and no list are written, the
// last run's files all stay as they were and none of this run's copies is
// left. The next whole run then replaces the last one.
TEST_F(ScheduleExportTest, ACopyThatFailsOrIsCancelledWritesNoCommandFile) {
    enum class Fault { FolderInPlace, FileInPlace, Cancel };
    struct Case {
        const char* name;
        bool local;
        Fault fault;
    };
    const ScheduleList first = [&] {
        ScheduleList l;
        l.Add(Entry(Source("A.S8B", "message A")));
        l.Add(Entry(Source("OLD.S8B", "message OLD")));
        return l;
    }();
    const ScheduleList second = [&] {
        ScheduleList l;
        l.Add(Entry(Source("N.S8B", "message N")));
        l.Add(Entry(Source("B.S8B", std::string(3 * 32768, 'b'))));
        return l;
    }();
    for (const Case c : {Case{"export, a folder in a copy's place", false, Fault::FolderInPlace},
                         Case{"export cancelled", false, Fault::Cancel},
                         Case{"local, a file in the Movie folder's place", true, Fault::FileInPlace},
                         Case{"local send cancelled", true, Fault::Cancel}}) {
        SCOPED_TRACE(c.name);
        TTempFolder dest;
        TScheduleSender s{transfer};
        s.Settings.StartFolder = dest.Path();
        s.Settings.Local = c.local;
        const std::string folder = c.local ? dest.Path() + "Movie/" : TScheduleSender::ExportFolderOf(dest.Path());
        const auto run = [&](const ScheduleList& l) {
            return c.local ? s.SendSchedule(l) : s.ExportToVolume(dest.Path(), l);
        };
        std::string obstacle;
        if (c.fault == Fault::FileInPlace) {
            WriteBytes(dest.Path() + "Control.cmd", "an earlier command");
            obstacle = dest.Path() + "Movie";
            WriteBytes(obstacle, "not a folder");
        } else {
            ASSERT_TRUE(run(first)) << recorded.All();
        }
        if (c.fault == Fault::FolderInPlace) {
            obstacle = folder + "B.S8B";
            EXPECT_TRUE(ForceDirectories(obstacle));
        }
        const std::map<std::string, std::string> before = FilesUnder(dest.Path());
        recorded.messages.clear();
        bool clicked = false;
        if (c.fault == Fault::Cancel)
            SetPumpHook([&] {
                // Cancel halfway through B's copy (its first 32768 bytes, the
                // message's header among them), after N's copy is in place.
                TFileSendProgressForm& form = s.ProgressForm();
                if (!clicked && form.isVisible() && CountBytes(FilesUnder(dest.Path()), std::string(32768 - transfer_test::WholeMessage("").size(), 'b')) == 1) {
                    clicked = true;
                    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
                }
                QApplication::processEvents();
            });
        EXPECT_FALSE(run(second));
        SetPumpHook(nullptr);
        EXPECT_EQ(clicked, c.fault == Fault::Cancel);
        EXPECT_EQ(FilesUnder(dest.Path()), before);
        if (c.fault == Fault::FolderInPlace) {
            EXPECT_EQ(recorded.Count(folder + "B.S8B Create error..."), 1) << recorded.All();
        } else if (c.fault == Fault::FileInPlace) {
            EXPECT_EQ(recorded.Count(folder + "N.S8B Create error..."), 1) << recorded.All();
        }
        EXPECT_EQ(recorded.messages.size(), c.fault == Fault::Cancel ? 0u : 1u) << recorded.All();

        // Without the obstacle the run is whole, and only then does the
        // last run's files go.
        if (!obstacle.empty()) std::filesystem::remove(obstacle);
        ASSERT_TRUE(run(second)) << recorded.All();
        const std::map<std::string, std::string> after = FilesUnder(dest.Path());
        EXPECT_EQ(CountBytes(after, "message N"), 1);
        EXPECT_EQ(CountBytes(after, std::string(3 * 32768, 'b')), 1);
        EXPECT_EQ(CountBytes(after, "message A"), 0);
        EXPECT_EQ(CountBytes(after, "message OLD"), 0);
    }
}

// Cancel in the progress window ends the copy; the cut copy is removed and
// not listed, so the player never gives it the source's name, and the send
// is not done.
TEST_F(ScheduleExportTest, CancelDuringACopyDropsTheCutCopy) {
    const std::string big = Source("BIG.S8B", std::string(5 * 32768 + 7, 'x'));
    ScheduleList schedule;
    schedule.Add(Entry(big));
    int blocks = 0;
    SetPumpHook([&] {
        TFileSendProgressForm& form = sender.ProgressForm();
        if (form.isVisible() && ++blocks == 3) QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
        QApplication::processEvents();
    });
    EXPECT_FALSE(sender.SendSchedule(schedule));
    SetPumpHook(nullptr);
    EXPECT_GE(blocks, 3);
    EXPECT_EQ(sender.RenameList().Count(), 0);
    EXPECT_TRUE(MovieFiles().empty());
    // No command file plays what was not copied.
    EXPECT_FALSE(FileExists(start.Path() + "Control.cmd"));
    EXPECT_FALSE(sender.ProgressForm().isVisible());
}

// The export and the local send run while the window they were started
// from waits, disabled with the windows it owns: their progress window
// stays usable, and its Cancel ends the copy.
TEST_F(ScheduleExportTest, TheProgressWindowTakesCancelWhileItsWindowWaits) {
    const std::string big = Source("BIG.S8B", std::string(5 * 32768 + 7, 'x'));
    ScheduleList schedule;
    schedule.Add(Entry(big));
    for (const bool local : {false, true}) {
        SCOPED_TRACE(local ? "local send" : "export");
        QWidget window;
        window.show();
        TTempFolder volume;
        TScheduleSender s{transfer, &window};
        s.Settings.StartFolder = volume.Path();
        s.Settings.Local = local;
        // The progress window as an earlier run left it.
        s.ProgressForm();
        int blocks = 0;
        bool usable = false;
        SetPumpHook([&] {
            TFileSendProgressForm& form = s.ProgressForm();
            if (form.isVisible() && ++blocks == 3) {
                usable = form.isEnabled() && form.BitBtn1->isEnabled();
                QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
            }
            QApplication::processEvents();
        });
        bool done = false;
        {
            const winkit::TWindowWait wait(window, "Exporting...");
            done = local ? s.SendSchedule(schedule) : s.ExportToVolume(volume.Path(), schedule);
        }
        SetPumpHook(nullptr);
        EXPECT_GE(blocks, 3);
        EXPECT_TRUE(usable);
        EXPECT_FALSE(done);
        EXPECT_EQ(s.RenameList().Count(), 0);
        EXPECT_FALSE(s.ProgressForm().isVisible());
    }
}

// A file of the export folder that the operator agreed to replace stays as
// it was when the copy over it is cancelled, and no part of the copy stays.
TEST_F(ScheduleExportTest, ACancelledCopyLeavesTheFileItWouldReplace) {
    const std::string big = Source("BIG.S8B", std::string(5 * 32768 + 7, 'x'));
    ScheduleList schedule;
    schedule.Add(Entry(big));
    TTempFolder volume;
    const std::string folder = TScheduleSender::ExportFolderOf(volume.Path());
    EXPECT_TRUE(ForceDirectories(folder));
    WriteFileAtomic(folder + "BIG.S8B", std::vector<uint8_t>{'m', 'i', 'n', 'e'});
    recorded.answer = TReportAnswer::Yes;
    int blocks = 0;
    SetPumpHook([&] {
        TFileSendProgressForm& form = sender.ProgressForm();
        if (form.isVisible() && ++blocks == 3) QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
        QApplication::processEvents();
    });
    EXPECT_FALSE(sender.ExportToVolume(volume.Path(), schedule));
    SetPumpHook(nullptr);
    ASSERT_EQ(recorded.questions.size(), 1u) << recorded.All();
    EXPECT_EQ(ReadBytes(folder + "BIG.S8B"), "mine");
    for (const std::string& name : ListFolder(folder))
        EXPECT_TRUE(name == "BIG.S8B" || name == "Control.cmd" || name == ".signscheduler-export") << name;
}

}  // namespace
