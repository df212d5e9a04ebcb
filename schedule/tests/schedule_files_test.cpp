#include "schedule/schedule_files.h"

#include <gtest/gtest.h>
#include "model/tests/temp_folder.h"

#include <filesystem>

#include "base/file_util.h"
#include "schedule/hotkey_file.h"
#include "schedule/schedule_file_list.h"
#include "schedule/sequence.h"
#include "schedule/tests/test_bytes.h"

namespace fs = std::filesystem;

namespace {

// An archive's list with a message reader of the test's own.
std::function<TScheduleFiles(const ScheduleList&, const std::string&)> WithMessageFiles(TMessageFilesReader reader) {
    return [reader](const ScheduleList& schedule, const std::string& folder) {
        return ListScheduleFiles(schedule, folder, reader);
    };
}
const TDateTime kToday = EncodeDate(2024, 5, 10);

class ScheduleFiles : public testing::Test {
protected:
    void SetUp() override {
        dir_ = folder_.Path();
        dir_.pop_back();
        fs::create_directories(dir_ + "/archive");
        fs::create_directories(dir_ + "/msgs");
    }
    std::string P(const std::string& name) const { return dir_ + "/" + name; }
    void Put(const std::string& name, const std::string& content) const {
        WriteFileAtomic(P(name), content.data(), content.size());
    }
    std::string Read(const std::string& name) const {
        auto v = ReadWholeFile(P(name));
        return std::string(v.begin(), v.end());
    }
    // The save as an archive is refused, naming the file it lacks, and the
    // archive already there stays as it was.
    void ExpectArchiveRefused(ScheduleDocument& doc, const std::string& archive, const std::string& lacking) {
        Put(archive, "the archive as it was");
        try {
            doc.SaveScheduleFile(P(archive));
            ADD_FAILURE() << "saved without " << lacking;
        } catch (const EWriteError& e) {
            EXPECT_NE(std::string(e.what()).find(P(lacking)), std::string::npos) << e.what();
        }
        EXPECT_EQ(Read(archive), "the archive as it was");
    }
    TTempFolder folder_;
    std::string dir_;
};

Scheduledata Entry(const std::string& name, const char* from, const char* to) {
    Scheduledata e(kToday);
    e.Name = name;
    e.SetStartTimeText(from);
    e.SetEndTimeText(to);
    return e;
}

Scheduledata WeekEntry(const std::string& name, int day, const char* from, const char* to) {
    Scheduledata e = Entry(name, from, to);
    e.SetWeekday(day);
    return e;
}

Scheduledata PeriodEntry(const std::string& name) {
    Scheduledata e = Entry(name, "08:00:00", "18:00:00");
    e.StartDate = EncodeDate(2024, 3, 1);
    e.EndDate = EncodeDate(2024, 3, 5);
    e.Weekdays = 0x1F;
    e.Continuous = 1;
    e.SetTriggerBetween(60, 80);
    return e;
}

std::string Token(const std::string& name) { return Bytes().text("~~~TOKE2").text32(name).u8(0).u8(255).str(); }
}  // namespace

TEST_F(ScheduleFiles, WeekFileGoldenAndRoundTrip) {
    ScheduleList list;
    list.Add(WeekEntry("C:\\M\\A.S8H", 2, "08:00:00", "09:00:00"));
    list.Add(WeekEntry(Token("T"), 2, "10:00:00", "11:00:00"));
    DisplayRect d{1, 2, 3, 4};
    TMemoryStream ms;
    WriteWeekSchedule(ms, list, d);

    Bytes b;
    b.u16(0);
    b.u16(2);
    b.u8(9).text("08:00:00").u8(0).u8(9).text("09:00:00").u8(0).u8(11).text("C:\\M\\A.S8H").u8(0);
    b.u8(9).text("10:00:00").u8(0).u8(9).text("11:00:00").u8(0).u8(255).text32(Token("T"));
    for (int day = 3; day <= 7; ++day) b.u16(0);
    b.i32(1).i32(2).i32(3).i32(4);
    EXPECT_EQ(ms.Bytes(), b.get());

    ms.SetPosition(0);
    ScheduleList back;
    ReadWeekSchedule(ms, back);
    EXPECT_TRUE(back == list);
}

TEST_F(ScheduleFiles, WeekFileNames) {
    // A sequence text takes the long form; a plain name that cannot fit
    // its length byte is refused.
    TSequence seq;
    seq.Name = "S";
    for (int i = 0; i < 20; ++i) seq.Add("C:\\MESSAGES\\MESSAGE" + std::to_string(i) + ".S8H");
    ScheduleList list;
    list.Add(WeekEntry(seq.SaveToString(), 1, "00:00:00", "23:59:59"));
    list.Add(WeekEntry(std::string(253, 'n'), 1, "00:00:00", "23:59:59"));
    TMemoryStream ms;
    WriteWeekSchedule(ms, list, DisplayRect{});
    ms.SetPosition(0);
    ScheduleList back;
    ReadWeekSchedule(ms, back);
    EXPECT_TRUE(back == list);

    list.Add(WeekEntry(std::string(254, 'n'), 1, "00:00:00", "23:59:59"));
    TMemoryStream refused;
    EXPECT_THROW(WriteWeekSchedule(refused, list, DisplayRect{}), EWriteError);
}

TEST_F(ScheduleFiles, DateFileGoldenAndRoundTrip) {
    ScheduleList list;
    Scheduledata e = Entry("C:\\M\\A.S8H", "07:00:00", "08:30:00");
    e.SetDate(EncodeDate(2024, 7, 4));
    list.Add(e);
    TMemoryStream ms;
    WriteDateSchedule(ms, list, DisplayRect{5, 6, 7, 8});
    Bytes b;
    b.i32(1).f64(EncodeDate(2024, 7, 4)).u8(8).text("07:00:00").u8(8).text("08:30:00").text32("C:\\M\\A.S8H");
    b.i32(5).i32(6).i32(7).i32(8);
    EXPECT_EQ(ms.Bytes(), b.get());
    ms.SetPosition(0);
    ScheduleList back;
    ReadDateSchedule(ms, back);
    ASSERT_EQ(back.Count(), 1);
    back.Items(0).StartDate = e.StartDate;  // defaults of a new entry besides the date
    EXPECT_TRUE(back == list);
}

TEST_F(ScheduleFiles, PeriodFilesWithAndWithoutTriggers) {
    ScheduleList list;
    list.Add(PeriodEntry("C:\\M\\A.S8H"));
    TMemoryStream seh, sfh;
    WritePeriodSchedule(seh, list, DisplayRect{}, false);
    WritePeriodSchedule(sfh, list, DisplayRect{}, true);
    EXPECT_EQ(sfh.Size() - seh.Size(), 5);

    Bytes b;
    b.i32(1).f64(EncodeDate(2024, 3, 1)).f64(EncodeDate(2024, 3, 5)).u8(0x1F);
    b.u8(8).text("40:00:00").u8(8).text("18:00:00").text32("C:\\M\\A.S8H");
    b.u8(3).i32((60 << 16) | 80).i32(0).i32(0).i32(0).i32(0);
    EXPECT_EQ(sfh.Bytes(), b.get());

    sfh.SetPosition(0);
    ScheduleList back;
    ReadPeriodSchedule(sfh, back, true);
    EXPECT_TRUE(back == list);
    EXPECT_EQ(back.Items(0).Continuous, 1);
    EXPECT_EQ(back.Items(0).FormatStartTime(), "08:00:00");

    seh.SetPosition(0);
    ScheduleList noTrigger;
    ReadPeriodSchedule(seh, noTrigger, false);
    EXPECT_EQ(noTrigger.Items(0).TriggerKind, 0);
}

TEST_F(ScheduleFiles, ShortFileRaisesAndKeepsEntriesRead) {
    ScheduleList list;
    list.Add(PeriodEntry("A"));
    list.Add(PeriodEntry("B"));
    TMemoryStream ms;
    WritePeriodSchedule(ms, list, DisplayRect{}, true);
    ms.SetSize(ms.Size() - 16 - 10);
    ms.SetPosition(0);
    ScheduleList back;
    EXPECT_THROW(ReadPeriodSchedule(ms, back, true), EReadError);
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.Items(0).Name, "A");
}

// A file that does not read leaves the open schedule as it was: its
// entries, kind and name, and the files of an open archive.
TEST_F(ScheduleFiles, AFileThatDoesNotReadLeavesTheOpenScheduleAsItWas) {
    ScheduleDocument doc(kToday);
    doc.ArchiveFolder = P("archive");
    doc.Reset(ScheduleKind::Archive);
    Put("msgs/ONE.S8H", "one");
    doc.Schedule.Add(PeriodEntry(P("msgs/ONE.S8H")));
    doc.Schedule.Add(PeriodEntry(Token("B")));
    doc.LoadShown();
    doc.SaveScheduleFile(P("open.sar"));
    doc.LoadScheduleFile(P("open.sar"));
    ASSERT_EQ(Read("archive/ONE.S8H"), "one");

    // 3,000 random bytes; a count that is negative or too large for the
    // bytes behind it; entries whose times, dates or trigger are not ones;
    // a file cut short; an empty file.
    std::string random;
    uint32_t seed = 12345;
    for (int i = 0; i < 3000; ++i) {
        seed = seed * 1103515245u + 12345u;
        random += static_cast<char>(seed >> 16);
    }
    const Bytes good = Bytes().i32(1).f64(kToday).f64(kToday).u8(0x7F);
    TMemoryStream whole;
    ScheduleList two;
    two.Add(PeriodEntry("A"));
    two.Add(PeriodEntry("B"));
    WritePeriodSchedule(whole, two, DisplayRect{}, true);
    const std::string cut(whole.Bytes().begin(), whole.Bytes().end() - 16 - 10);
    // Whole files of another kind, or with bytes after their end.
    const std::string sfh(whole.Bytes().begin(), whole.Bytes().end());
    TMemoryStream wholeSeh;
    WritePeriodSchedule(wholeSeh, two, DisplayRect{}, false);
    const std::string seh(wholeSeh.Bytes().begin(), wholeSeh.Bytes().end());
    ScheduleList oneEntry;
    oneEntry.Add(PeriodEntry("A"));
    TMemoryStream oneSfh;
    WritePeriodSchedule(oneSfh, oneEntry, DisplayRect{}, true);
    const std::vector<uint8_t> archive = ReadWholeFile(P("open.sar"));
    const struct {
        const char* file;
        std::string bytes;
    } cases[] = {
        {"random.sfh", random},
        {"random.sar", random},
        {"random.sch", random},
        {"random.sdh", random},
        {"negative.sfh", Bytes().i32(-5).i32(0).i32(0).i32(0).i32(0).str()},
        {"negative.sdh", Bytes().i32(-1).str()},
        {"large.sfh", Bytes().i32(1000000).str() + random},
        {"notime.sfh", Bytes(good).u8(8).text("AB:CD:EF").u8(8).text("18:00:00").text32("A").u8(0).i32(0).str()},
        {"nodate.sfh", Bytes().i32(1).f64(1e300).f64(kToday).u8(0).u8(8).text("08:00:00").u8(8).text("18:00:00")
                           .text32("A").u8(0).i32(0).str()},
        {"notrigger.sfh",
         Bytes(good).u8(8).text("08:00:00").u8(8).text("18:00:00").text32("A").u8(200).i32(0).str()},
        {"noweektime.sch", Bytes().u16(1).u8(8).text("08:00:00").u8(8).text("09:00:00").u8(2).text("A").str()},
        {"cut.sfh", cut},
        {"empty.sfh", ""},
        {"sfh.seh", sfh},
        {"one-sfh.seh", std::string(oneSfh.Bytes().begin(), oneSfh.Bytes().end())},
        {"seh.sfh", seh},
        {"extra.sfh", sfh + "x"},
        {"nodisplay-extra.sfh", std::string(sfh, 0, sfh.size() - 16) + "x"},
        {"extra.sar", std::string(archive.begin(), archive.end()) + std::string(1, '\0')},
    };
    for (const auto& c : cases) {
        Put(c.file, c.bytes);
        EXPECT_THROW(doc.LoadScheduleFile(P(c.file)), EReadError) << c.file;
        EXPECT_EQ(doc.Kind, ScheduleKind::Archive) << c.file;
        EXPECT_EQ(doc.FileName, P("open.sar")) << c.file;
        ASSERT_EQ(doc.Shown.Count(), 2) << c.file;
        EXPECT_EQ(doc.Shown.Items(1).Name, Token("B")) << c.file;
        EXPECT_EQ(doc.Schedule.Count(), 2) << c.file;
        EXPECT_TRUE(FileExists(P("archive/ONE.S8H"))) << c.file;
    }
    // A missing file too.
    EXPECT_THROW(doc.LoadScheduleFile(P("missing.sfh")), EFOpenError);
    EXPECT_EQ(doc.Shown.Count(), 2);
    EXPECT_TRUE(FileExists(P("archive/ONE.S8H")));

    // A file that reads replaces it all.
    doc.LoadScheduleFile(P("open.sar"));
    TMemoryStream one;
    ScheduleList list;
    list.Add(PeriodEntry("C"));
    WritePeriodSchedule(one, list, DisplayRect{}, true);
    one.SaveToFile(P("one.sfh"));
    doc.LoadScheduleFile(P("one.sfh"));
    EXPECT_EQ(doc.Kind, ScheduleKind::File);
    EXPECT_EQ(doc.FileName, P("one.sfh"));
    ASSERT_EQ(doc.Shown.Count(), 1);
    EXPECT_FALSE(FileExists(P("archive/ONE.S8H")));
}

TEST_F(ScheduleFiles, EveryKindSavesAndLoadsBackEqual) {
    struct Case {
        ScheduleKind kind;
        const char* file;
    } cases[] = {{ScheduleKind::Week, "w.sch"},
                 {ScheduleKind::Date, "d.sdh"},
                 {ScheduleKind::File, "f.seh"},
                 {ScheduleKind::File, "f.sfh"},
                 {ScheduleKind::Archive, "a.sar"}};
    for (const Case& c : cases) {
        ScheduleDocument doc(kToday);
        doc.ArchiveFolder = P("archive");
        doc.Reset(c.kind);
        if (c.kind == ScheduleKind::Week) {
            doc.Schedule.Add(WeekEntry("A.S8H", 1, "01:00:00", "02:00:00"));
            doc.Schedule.Add(WeekEntry("B.S8H", 5, "03:00:00", "04:00:00"));
        } else if (c.kind == ScheduleKind::Date) {
            Scheduledata e = Entry("A.S8H", "01:00:00", "02:00:00");
            e.SetDate(kToday);
            doc.Schedule.Add(e);
            e.SetDate(kToday + 3);
            doc.Schedule.Add(e);
        } else {
            Scheduledata e = PeriodEntry("A.S8H");
            if (std::string(c.file) == "f.seh") e.TriggerKind = 0, e.TriggerValue = 0;
            doc.Schedule.Add(e);
            doc.Schedule.Add(Entry(Token("Tk"), "05:00:00", "06:00:00"));
        }
        doc.LoadShown();
        ScheduleList before = doc.Schedule;
        // An archive carries the file its entry plays.
        Put("archive/A.S8H", "a");
        doc.SaveScheduleFile(P(c.file));
        // Merging the shown day back may move its entries to the end.
        ScheduleList expected = doc.Schedule;
        EXPECT_EQ(expected.Count(), before.Count());

        ScheduleDocument loaded(kToday);
        loaded.ArchiveFolder = P("archive");
        loaded.LoadScheduleFile(P(c.file));
        EXPECT_EQ(loaded.Kind, c.kind) << c.file;
        if (c.kind == ScheduleKind::Week) {
            // The week file keeps entries by weekday, Monday first.
            for (int day = 1; day <= 7; ++day) {
                ScheduleList a, b;
                loaded.Schedule.CopyWeekday(a, day);
                expected.CopyWeekday(b, day);
                EXPECT_TRUE(a == b) << day;
            }
        } else {
            EXPECT_TRUE(loaded.Schedule == expected) << c.file;
        }
        EXPECT_EQ(loaded.FileName, P(c.file));
        EXPECT_FALSE(loaded.Modified);
    }
}

TEST_F(ScheduleFiles, SavingAWeekScheduleAsFileScheduleKeepsEveryDay) {
    ScheduleDocument doc(kToday);
    doc.Schedule.Add(WeekEntry("MON.S8H", 1, "01:00:00", "02:00:00"));
    doc.Schedule.Add(WeekEntry("FRI.S8H", 5, "01:00:00", "02:00:00"));
    doc.SelectedWeekday = 1;
    doc.LoadShown();
    ASSERT_EQ(doc.Shown.Count(), 1);
    doc.Shown.Add(WeekEntry("MON2.S8H", 1, "03:00:00", "04:00:00"));

    doc.SaveScheduleFile(P("all.sfh"));
    EXPECT_EQ(doc.Kind, ScheduleKind::File);
    EXPECT_EQ(doc.Schedule.Count(), 3);
    EXPECT_EQ(doc.Shown.Count(), 3);

    ScheduleDocument loaded(kToday);
    loaded.LoadScheduleFile(P("all.sfh"));
    ASSERT_EQ(loaded.Schedule.Count(), 3);
    EXPECT_EQ(loaded.Schedule.Items(0).Name, "FRI.S8H");

    // No extension: the kind's own is added.
    EXPECT_EQ(loaded.SaveScheduleFile(P("plain")), P("plain.sfh"));
}

TEST_F(ScheduleFiles, KindFollowsTheExtensionWhenOpening) {
    ScheduleDocument week(kToday);
    week.Schedule.Add(WeekEntry("A.S8H", 2, "01:00:00", "02:00:00"));
    week.LoadShown();
    week.SaveScheduleFile(P("w.sch"));
    fs::copy_file(P("w.sch"), P("w.txt"));

    ScheduleDocument doc(kToday);
    doc.Reset(ScheduleKind::File);
    doc.LoadScheduleFile(P("w.sch"));
    EXPECT_EQ(doc.Kind, ScheduleKind::Week);
    EXPECT_EQ(doc.SelectedWeekday, 1);
    EXPECT_EQ(doc.Shown.Count(), 0);
    doc.LoadScheduleFile(P("w.txt"));  // read with the current kind's reader
    EXPECT_EQ(doc.Kind, ScheduleKind::Week);
    EXPECT_EQ(doc.Schedule.Count(), 1);

    // A date file with no entries leaves the reset state.
    Put("empty.sdh", Bytes().i32(0).i32(0).i32(0).i32(0).i32(0).str());
    doc.LoadScheduleFile(P("empty.sdh"));
    EXPECT_EQ(doc.Kind, ScheduleKind::Date);
    EXPECT_EQ(doc.FileName, "Untitled.sdh");
    EXPECT_EQ(doc.SelectedDate, kToday);
}

TEST_F(ScheduleFiles, ArchiveCarriesFilesAndEmptyRecords) {
    Put("msgs/ONE.S8H", "one");
    fs::create_directories(P("other"));
    Put("other/ONE.S8H", "later");
    Put("msgs/FONT.PTN", "font");
    ScheduleDocument doc(kToday);
    doc.ArchiveFolder = P("archive");
    doc.Reset(ScheduleKind::Archive);
    doc.Schedule.Add(Entry(P("msgs/ONE.S8H"), "01:00:00", "02:00:00"));
    doc.Schedule.Add(Entry(Token("clock"), "01:00:00", "02:00:00"));
    doc.Schedule.Add(Entry(P("other/ONE.S8H"), "01:00:00", "02:00:00"));
    doc.ListFiles = WithMessageFiles([&](const std::string& path, std::vector<std::string>& found,
                                  std::vector<std::string>&) {
        if (ExtractFileName(path) == "ONE.S8H") found.push_back(P("msgs/FONT.PTN"));
        return std::string();
    });
    doc.LoadShown();
    // Two files of one name: unpacked into one folder, one would take the
    // other's place. Both are named, and nothing is written.
    ExpectArchiveRefused(doc, "pack.sar", "msgs/ONE.S8H");
    ExpectArchiveRefused(doc, "pack.sar", "other/ONE.S8H");
    doc.Schedule.Delete(2);
    doc.Schedule.Add(Entry(P("msgs/ONE.S8H"), "01:00:00", "02:00:00"));
    doc.LoadShown();
    doc.SaveScheduleFile(P("pack.sar"));

    // The entries carry bare names; the file list follows them.
    ScheduleDocument loaded(kToday);
    loaded.ArchiveFolder = P("archive");
    Put("archive/STALE.BIN", "x");
    loaded.LoadScheduleFile(P("pack.sar"));
    EXPECT_EQ(loaded.Kind, ScheduleKind::Archive);
    ASSERT_EQ(loaded.Schedule.Count(), 3);
    EXPECT_EQ(loaded.Schedule.Items(0).Name, "ONE.S8H");
    // A file the document did not unpack is not its own to delete.
    EXPECT_EQ(Read("archive/STALE.BIN"), "x");
    EXPECT_EQ(Read("archive/ONE.S8H"), "one");
    EXPECT_EQ(Read("archive/FONT.PTN"), "font");
    EXPECT_EQ(loaded.Schedule.Items(1).Name, Token("clock"));
    // The next schedule opened removes what the archive unpacked, and that
    // only.
    ScheduleDocument plain(kToday);
    plain.Reset(ScheduleKind::File);
    plain.SaveScheduleFile(P("plain.seh"));
    loaded.LoadScheduleFile(P("plain.seh"));
    EXPECT_FALSE(FileExists(P("archive/ONE.S8H")));
    EXPECT_FALSE(FileExists(P("archive/FONT.PTN")));
    EXPECT_EQ(Read("archive/STALE.BIN"), "x");

    // Each file once, what the message needs before it: FONT, ONE (the
    // token list and the second entry of ONE add none).
    TMemoryStream ms;
    ms.LoadFromFile(P("pack.sar"));
    ScheduleList entries;
    ReadPeriodSchedule(ms, entries, true);
    EXPECT_EQ(ms.ReadU16(), 2);
    EXPECT_EQ(ms.ReadString16(), "FONT.PTN");
}

// A sequence's messages travel in the archive with what they need, as an
// entry's own message does; reopened where the messages' folders are gone,
// the sequence plays the archived copies.
TEST_F(ScheduleFiles, AnArchiveCarriesTheMessagesOfItsSequences) {
    Put("msgs/S1.S8H", "first");
    Put("msgs/S2.S8H", "second");
    Put("msgs/CLIP.AVI", "video");
    TSequence sequence;
    sequence.Name = "Show";
    sequence.Add(P("msgs/S1.S8H"));
    sequence.Add(Token("clock"));
    sequence.Add(P("msgs/S2.S8H"));
    ScheduleDocument doc(kToday);
    doc.ArchiveFolder = P("archive");
    doc.Reset(ScheduleKind::Archive);
    doc.Schedule.Add(Entry(sequence.SaveToString(), "01:00:00", "02:00:00"));
    doc.ListFiles = WithMessageFiles([&](const std::string& path, std::vector<std::string>& found,
                                  std::vector<std::string>&) {
        if (ExtractFileName(path) == "S2.S8H") found.push_back(P("msgs/CLIP.AVI"));
        return std::string();
    });
    doc.LoadShown();
    doc.SaveScheduleFile(P("show.sar"));
    fs::remove_all(P("msgs"));

    ScheduleDocument loaded(kToday);
    loaded.ArchiveFolder = P("archive");
    loaded.LoadScheduleFile(P("show.sar"));
    ASSERT_EQ(loaded.Schedule.Count(), 1);
    TSequence read;
    read.LoadFromString(loaded.Schedule.Items(0).Name);
    ASSERT_EQ(read.Count(), 3);
    EXPECT_EQ(ResolveArchivedFile(loaded.ArchiveFolder, read.GetItem(0)), P("archive/S1.S8H"));
    EXPECT_EQ(ResolveArchivedFile(loaded.ArchiveFolder, read.GetItem(2)), P("archive/S2.S8H"));
    EXPECT_EQ(Read("archive/S1.S8H"), "first");
    EXPECT_EQ(Read("archive/S2.S8H"), "second");
    EXPECT_EQ(Read("archive/CLIP.AVI"), "video");

    // A message of the sequence found nowhere: nothing is written, and the
    // file is named.
    doc.ArchiveFolder = P("elsewhere");
    ExpectArchiveRefused(doc, "show.sar", "msgs/S1.S8H");
}

// An entry whose file is gone (from its folder and from the archive
// folder): the archive is not written, the file is named, and the schedule
// keeps the kind of the file it came from.
TEST_F(ScheduleFiles, AnArchiveWhoseFileIsGoneIsNotWritten) {
    Put("msgs/ONE.S8H", "one");
    ScheduleDocument doc(kToday);
    doc.ArchiveFolder = P("archive");
    doc.Reset(ScheduleKind::File);
    doc.Schedule.Add(Entry(P("msgs/ONE.S8H"), "01:00:00", "02:00:00"));
    doc.Schedule.Add(Entry(P("msgs/GONE.S8H"), "01:00:00", "02:00:00"));
    doc.LoadShown();
    ExpectArchiveRefused(doc, "pack.sar", "msgs/GONE.S8H");
    EXPECT_EQ(doc.Kind, ScheduleKind::File);
    EXPECT_EQ(doc.Shown.Count(), 2);
    // Found in the archive folder under its bare name, it is carried.
    Put("archive/GONE.S8H", "archived");
    doc.SaveScheduleFile(P("pack.sar"));
    EXPECT_EQ(doc.Kind, ScheduleKind::Archive);
    ScheduleDocument loaded(kToday);
    loaded.ArchiveFolder = P("archive");
    loaded.LoadScheduleFile(P("pack.sar"));
    EXPECT_EQ(Read("archive/GONE.S8H"), "archived");
    EXPECT_EQ(Read("archive/ONE.S8H"), "one");
    // So is a file that a message needs and that is found nowhere.
    doc.ListFiles = WithMessageFiles([this](const std::string&, std::vector<std::string>&,
                                     std::vector<std::string>& missing) {
        missing.push_back(P("media/CLIP.AVI"));
        return std::string();
    });
    ExpectArchiveRefused(doc, "pack.sar", "media/CLIP.AVI");
    // So is a message the reader could not read whole: the sign could not
    // play it from wherever the archive is opened.
    doc.ListFiles = WithMessageFiles([](const std::string& path, std::vector<std::string>&,
                                        std::vector<std::string>&) {
        return ExtractFileName(path) == "ONE.S8H" ? std::string("its CRC32 does not match its bytes") : std::string();
    });
    ExpectArchiveRefused(doc, "pack.sar", "msgs/ONE.S8H");
}

// Each file goes into an archive once, however many entries play it: the
// file records after the entries, by hand. Opening an archive made when
// every entry carried its own record stores each name once, the later
// record's bytes (which would have taken the earlier one's place).
TEST_F(ScheduleFiles, AnArchiveHoldsEachFileOnce) {
    Put("msgs/M1.S8H", "one");
    Put("msgs/M2.S8H", "two!");
    ScheduleDocument doc(kToday);
    doc.ArchiveFolder = P("archive");
    doc.Reset(ScheduleKind::Archive);
    for (const char* name : {"msgs/M1.S8H", "msgs/M2.S8H", "msgs/M1.S8H", "msgs/M1.S8H"})
        doc.Schedule.Add(Entry(P(name), "01:00:00", "02:00:00"));
    doc.LoadShown();
    doc.SaveScheduleFile(P("once.sar"));
    TMemoryStream entries;
    WriteArchiveEntries(entries, doc.Schedule);
    const std::string expected = std::string(entries.Bytes().begin(), entries.Bytes().end()) +
                                 Bytes().u16(2).u16(6).text("M1.S8H").i32(3).text("one").u16(6).text("M2.S8H").i32(4).text(
                                     "two!").str();
    EXPECT_EQ(Read("once.sar"), expected);

    ScheduleList one;
    one.Add(Entry("A.S8H", "01:00:00", "02:00:00"));
    TMemoryStream old;
    WriteArchiveEntries(old, one);
    // An archive made when each entry carried its own copy: the copies of
    // one file are one file.
    const std::string records =
        Bytes().u16(3).u16(5).text("A.S8H").i32(3).text("one").u16(0).u16(5).text("A.S8H").i32(3).text("one").str();
    Put("old.sar", std::string(old.Bytes().begin(), old.Bytes().end()) + records);
    ScheduleDocument loaded(kToday);
    loaded.ArchiveFolder = P("archive");
    loaded.LoadScheduleFile(P("old.sar"));
    EXPECT_EQ(Read("archive/A.S8H"), "one");
    int files = 0;
    for (const auto& f : fs::directory_iterator(P("archive"))) files += f.is_regular_file();
    EXPECT_EQ(files, 1);
    loaded.RemoveArchivedFiles();
    EXPECT_FALSE(FileExists(P("archive/A.S8H")));
}

// Two different files of one name, in any case, cannot both be unpacked
// into the archive folder, nor told apart by the entries that name them:
// the archive is refused, both named, and nothing of it is unpacked nor
// replaces the open schedule. The same file twice is one file.
TEST_F(ScheduleFiles, AnArchiveWithTwoDifferentFilesOfOneNameIsRefused) {
    struct Case {
        const char* first;
        const char* second;
        const char* secondData;
        bool refused;
    };
    const Case cases[] = {
        {"MSG.S8B", "msg.s8b", "TWO", true},
        {"MSG.S8B", "MSG.S8B", "TWO", true},
        {"MSG.S8B", "Msg.S8b", "ONE", false},
        {"MSG.S8B", "OTHER.S8B", "TWO", false},
    };
    ScheduleList one;
    one.Add(Entry("MSG.S8B", "01:00:00", "02:00:00"));
    TMemoryStream entries;
    WriteArchiveEntries(entries, one);
    const std::string head(entries.Bytes().begin(), entries.Bytes().end());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " " + c.second);
        fs::remove_all(P("archive"));
        const std::string first = c.first, second = c.second;
        Put("clash.sar", head + Bytes()
                                    .u16(2)
                                    .u16(static_cast<uint16_t>(first.size()))
                                    .text(first)
                                    .i32(3)
                                    .text("ONE")
                                    .u16(static_cast<uint16_t>(second.size()))
                                    .text(second)
                                    .i32(3)
                                    .text(c.secondData)
                                    .str());
        ScheduleDocument doc(kToday);
        doc.ArchiveFolder = P("archive");
        doc.Reset(ScheduleKind::Week);
        if (c.refused) {
            try {
                doc.LoadScheduleFile(P("clash.sar"));
                ADD_FAILURE() << "opened";
            } catch (const EArchiveNameClash& e) {
                EXPECT_EQ(std::string(e.what()),
                          "The schedule archive holds two different files of one name: " + first + ", " + second);
            }
            EXPECT_EQ(doc.Kind, ScheduleKind::Week);
            EXPECT_FALSE(fs::exists(P("archive")) && !fs::is_empty(P("archive")));
        } else {
            doc.LoadScheduleFile(P("clash.sar"));
            EXPECT_EQ(doc.Kind, ScheduleKind::Archive);
            EXPECT_EQ(Read("archive/" + first), "ONE");
        }
        doc.RemoveArchivedFiles();
    }
}

// A large archive shows its progress from the start of its reading, not
// only once its files are unpacked; the share done only grows, to the end.
TEST_F(ScheduleFiles, OpeningAnArchiveReportsProgressFromTheStartOfItsReading) {
    const std::string big(9 << 20, 'x');
    Put("msgs/BIG.S8H", big);
    Put("msgs/SMALL.S8H", "small");
    ScheduleDocument saved(kToday);
    saved.ArchiveFolder = P("made");
    saved.Reset(ScheduleKind::Archive);
    for (const char* name : {"msgs/BIG.S8H", "msgs/SMALL.S8H"})
        saved.Schedule.Add(Entry(P(name), "01:00:00", "02:00:00"));
    saved.LoadShown();
    saved.SaveScheduleFile(P("big.sar"));

    struct Step {
        int64_t done, total;
        bool unpacked;  // a file of the archive is in its folder already
    };
    std::vector<Step> steps;
    ScheduleDocument doc(kToday);
    doc.ArchiveFolder = P("archive");
    doc.OnArchiveProgress = [&](int64_t done, int64_t total) {
        steps.push_back({done, total, fs::exists(P("archive/BIG.S8H")) || fs::exists(P("archive/SMALL.S8H"))});
    };
    doc.LoadScheduleFile(P("big.sar"));
    ASSERT_GE(steps.size(), 4u);
    EXPECT_EQ(steps.front().done, 0);
    EXPECT_FALSE(steps.front().unpacked);
    int beforeUnpacking = 0;
    for (const Step& step : steps) beforeUnpacking += step.unpacked ? 0 : 1;
    EXPECT_GE(beforeUnpacking, 3) << "the reading shows no progress";
    for (size_t i = 1; i < steps.size(); ++i)
        EXPECT_GE(static_cast<double>(steps[i].done) / steps[i].total,
                  static_cast<double>(steps[i - 1].done) / steps[i - 1].total)
            << i;
    EXPECT_EQ(steps.back().done, steps.back().total);
    EXPECT_EQ(Read("archive/BIG.S8H"), big);
    doc.RemoveArchivedFiles();
}

TEST_F(ScheduleFiles, ArchiveRecordsStayInsideTheArchiveFolder) {
    // An archive of one entry and the given file record, as the scheduler
    // opens it.
    ScheduleList one;
    one.Add(Entry("A.S8H", "01:00:00", "02:00:00"));
    auto open = [&](const std::string& record) {
        TMemoryStream ms;
        WriteArchiveEntries(ms, one);
        ms.WriteU16(1);
        const std::vector<uint8_t> bytes = ms.Bytes();
        Put("r.sar", std::string(bytes.begin(), bytes.end()) + record);
        ScheduleDocument doc(kToday);
        doc.ArchiveFolder = P("archive");
        doc.LoadScheduleFile(P("r.sar"));
    };
    for (const char* stored : {"..\\..\\evil.txt", "../evil.txt", "/tmp/evil.txt", "C:evil.txt"}) {
        open(Bytes().u16(static_cast<uint16_t>(std::string(stored).size())).text(stored).i32(2).text("ab").str());
        EXPECT_EQ(Read("archive/evil.txt"), "ab") << stored;
        EXPECT_FALSE(FileExists(P("evil.txt"))) << stored;
    }
    EXPECT_THROW(open(Bytes().u16(2).text("..").i32(0).str()), EReadError);
    EXPECT_THROW(open(Bytes().u16(1).text("a").i32(1000).text("ab").str()), EReadError);
    open(Bytes().u16(1).text("z").i32(0).str());
    EXPECT_EQ(FileSize(P("archive/z")), 0);
}

TEST_F(ScheduleFiles, Hotkeys) {
    HotkeySlots slots;
    slots[0] = {"C:\\A.S8H", 3};
    slots[2] = {Token("T"), 100};
    SaveHotkeys(P(kHotkeyFileName), slots);
    Bytes b;
    b.i32(5).text32("C:\\A.S8H").i32(3).text32("").i32(1).text32(Token("T")).i32(100).text32("").i32(1).text32("").i32(1);
    EXPECT_EQ(Read(kHotkeyFileName), b.str());
    HotkeySlots back;
    EXPECT_TRUE(LoadHotkeys(P(kHotkeyFileName), back).Whole);
    EXPECT_EQ(back, slots);

    Put("four.dat", Bytes().i32(4).text32("1").i32(1).text32("2").i32(2).text32("3").i32(3).text32("4").i32(4).str());
    EXPECT_TRUE(LoadHotkeys(P("four.dat"), back).Whole);
    EXPECT_EQ(back[3].Name, "4");
    EXPECT_EQ(back[4].Name, "");

    EXPECT_TRUE(LoadHotkeys(P("missing.dat"), back).Whole);
    EXPECT_EQ(back, HotkeySlots{});
}

// A damaged hotkey file keeps the slots read whole before the damage and
// says "Stream read error".
TEST_F(ScheduleFiles, DamagedHotkeysKeepWhatReadWhole) {
    struct Case {
        const char* name;
        std::string bytes;
        int whole;  // slots read whole
    };
    const Case cases[] = {
        {"cut count", "ab", 0},
        {"negative count", Bytes().i32(-1).text32("1").i32(1).str(), 0},
        {"second length too large", Bytes().i32(5).text32("ONE.S8H").i32(2).i32(1000).text("TWO").i32(1).str(), 1},
        {"second length negative", Bytes().i32(5).text32("ONE.S8H").i32(2).i32(-5).text("TWO").i32(1).str(), 1},
        {"third play count cut", Bytes().i32(5).text32("1").i32(1).text32("2").i32(2).text32("3").u8(1).str(), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put("damaged.dat", c.bytes);
        HotkeySlots back;
        back[4] = {"left over", 9};
        const HotkeyFileRead read = LoadHotkeys(P("damaged.dat"), back);
        EXPECT_FALSE(read.Whole);
        EXPECT_EQ(read.Error, "Stream read error");
        for (int i = 0; i < kHotkeyCount; ++i) EXPECT_EQ(back[i].Name.empty(), i >= c.whole) << i;
        if (c.whole > 0) {
            EXPECT_EQ(back[0].PlayCount, c.bytes.find("ONE") != std::string::npos ? 2 : 1);
        }
    }
}
