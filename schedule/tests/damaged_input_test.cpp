// The scheduler's file readers fed damaged copies of valid files: each must
// return its documented result or raise one of the programs' own errors,
// and never read outside a buffer, hang or ask for a size that only the
// damage made up.
#include <gtest/gtest.h>
#include "model/tests/temp_folder.h"

#include <filesystem>

#include "base/file_util.h"
#include "model/file_container.h"
#include "model/tests/damaged_input.h"
#include "schedule/brightness_schedule.h"
#include "schedule/hotkey_file.h"
#include "schedule/schedule_files.h"
#include "schedule/sequence.h"
#include "schedule/stored_name_private.h"

using namespace damaged_input;
namespace fs = std::filesystem;

namespace {

const TDateTime kToday = EncodeDate(2024, 5, 10);

class DamagedSchedulerInput : public testing::Test {
protected:
    void SetUp() override {
        dir_ = folder_.Path();
        // The last character of Path() is dropped because P and Put add their own "/".
        dir_.pop_back();
        // The folder that the loaders use for files unpacked from archives.
        fs::create_directories(dir_ + "/archive");
    }
    std::string P(const std::string& name) const { return dir_ + "/" + name; }
    // Writes the bytes with WriteFileAtomic and returns the full path, so a test can hand the
    // result straight to a loader.
    std::string Put(const std::string& name, const Bytes& b) const {
        WriteFileAtomic(P(name), b.data(), b.size());
        return P(name);
    }
    TTempFolder folder_;
    std::string dir_;
};

// Builds an entry for kToday + weekday, running 08:00 to 18:30 over ten days, on weekday mask
// 0x1F, with a between-60-and-80 trigger. The three entries in a schedule differ only in name and
// weekday.
Scheduledata Entry(const std::string& name, int weekday) {
    Scheduledata e(kToday);
    e.Name = name;
    e.SetStartTimeText("08:00:00");
    e.SetEndTimeText("18:30:00");
    e.SetWeekday(weekday);
    e.SetDate(kToday + weekday);
    e.StartDate = kToday;
    e.EndDate = kToday + 9;
    e.Weekdays = 0x1F;
    e.SetTriggerBetween(60, 80);
    return e;
}

// A sequence naming two messages. The archive case finds them in the archive folder by their bare
// names ONE.S8H and TWO.S8H.
std::string SequenceText() {
    TSequence s;
    s.Name = "Morning";
    s.Add("C:\\MSG\\ONE.S8H");
    s.Add("C:\\MSG\\TWO.S8H");
    return s.SaveToString();
}

}  // namespace

// Every schedule kind through the document's loader; an archive unpacks its
// files into the archive folder only.
TEST_F(DamagedSchedulerInput, ScheduleFiles) {
    const Bytes body = {'o', 'n', 'e'};
    // The message, and the sequence's messages, which the archive carries,
    // where it finds them by their bare names.
    const std::string message = Put("archive/ONE.S8H", body);
    Put("archive/TWO.S8H", {'t', 'w', 'o'});
    struct Case {
        ScheduleKind kind;
        const char* file;
    } cases[] = {{ScheduleKind::Week, "w.sch"},
                 {ScheduleKind::Date, "d.sdh"},
                 {ScheduleKind::File, "f.seh"},
                 {ScheduleKind::File, "f.sfh"},
                 {ScheduleKind::Archive, "a.sar"}};
    // The seed goes up by one for each file kind, so each kind gets a different set of damaged
    // copies.
    uint32_t seed = 100;
    for (const Case& c : cases) {
        ScheduleDocument doc(kToday);
        doc.ArchiveFolder = P("archive");
        doc.Reset(c.kind);
        doc.Schedule.Add(Entry(message, 1));
        doc.Schedule.Add(Entry(SequenceText(), 3));
        // A token list: an empty file record in the archive.
        doc.Schedule.Add(Entry(std::string("~~~TOKE2\0\0\0\0", 12), 5));
        doc.LoadShown();
        // The bytes of the saved file are the valid input that RunDamaged makes damaged copies of.
        const Bytes valid = ReadWholeFile(doc.SaveScheduleFile(P(c.file)));
        {
            ScheduleDocument loaded(kToday);
            loaded.ArchiveFolder = P("archive");
            loaded.LoadScheduleFile(P(c.file));
            // The undamaged file must load all three entries back before any damaged copy is
            // tried.
            EXPECT_EQ(loaded.Schedule.Count(), 3) << c.file;
        }
        // Each damaged copy is written under a "case" name with the same extension and then
        // loaded. An exception is accepted only if it satisfies ProjectError.
        RunDamaged(c.file, valid, [&](const Bytes& b) {
            ScheduleDocument loaded(kToday);
            loaded.ArchiveFolder = P("archive");
            loaded.LoadScheduleFile(Put(std::string("case") + c.file, b));
            // Every name that a damaged load produced is also run through GetSequenceName, which
            // must not read past the end of a text.
            for (int i = 0; i < loaded.Schedule.Count(); ++i) GetSequenceName(loaded.Schedule.Items(i).Name);
        }, ProjectError, seed++, 300);
        // Nothing was written outside the archive folder.
        for (const auto& e : fs::directory_iterator(dir_)) {
            const std::string name = e.path().filename().string();
            const std::string ext = e.path().extension().string();
            EXPECT_TRUE(name == "archive" || name == "ONE.S8H" || ext == ".sch" || ext == ".sdh" || ext == ".seh" ||
                        ext == ".sfh" || ext == ".sar")
                << name;
        }
    }
}

// The container of message files, brightness plans, sequences and the
// hotkey file.
TEST_F(DamagedSchedulerInput, ContainersPlansSequencesAndHotkeys) {
    TMemoryStream container;
    // Container layout: an int32 item count, then for each item an int32 name length, the name, an
    // int32 size and that many bytes. C:\EMPTY has size 0, so zero-length items are covered too.
    container.WriteI32(3);
    for (std::string name : {"C:\\A.CX4", "C:\\EXTFONT.CFG", "C:\\EMPTY"}) {
        container.WriteI32(static_cast<int32_t>(name.size()));
        container.WriteBytes(name);
        const int32_t size = name == "C:\\EMPTY" ? 0 : 9;
        container.WriteI32(size);
        container.WriteBytes(Bytes(static_cast<size_t>(size), 0x5A));
    }
    RunDamaged("message file container", container.Bytes(), [](const Bytes& b) {
        TMemoryStream s(b);
        TFileContainer c(TFileContainerRules::Reader);
        try {
            c.LoadFromStream(s);
        } catch (const EFileContainerError&) {
            // A failed load must leave the container empty. The rethrow lets RunDamaged check the
            // error type.
            EXPECT_EQ(c.Count(), 0);
            throw;
        }
        // After a load that succeeds, every listed item must be extractable by its name.
        for (int i = 0; i < c.Count(); ++i) c.ExtractItem(c.Items(i).name);
    }, [](const std::exception& e) { return dynamic_cast<const EFileContainerError*>(&e) != nullptr; },
               201, 400);

    BrightnessSettings plan(kToday);
    // The extra slot makes period 2's count differ from the default 5.
    plan.Periods[1].Add(BrightScheduleData(kToday));
    TMemoryStream planBytes;
    plan.SaveToStream(planBytes);
    RunDamaged("brightness plan", planBytes.Bytes(), [&](const Bytes& b) {
        BrightnessSettings read(kToday);
        TMemoryStream s(b);
        read.LoadFromStream(s);
        // The stream load and the file load must both finish without an exception, and the file
        // load must report true for any damaged bytes.
        EXPECT_TRUE(read.LoadFromFile(Put("Bright.brs", b)));
    }, NoException, 202, 400);

    const std::string sequence = SequenceText();
    RunDamaged("sequence", Bytes(sequence.begin(), sequence.end()), [](const Bytes& b) {
        const std::string text(b.begin(), b.end());
        // Besides the loader, the two name readers run on each damaged text; only ESequenceError
        // is accepted from the lambda.
        GetSequenceName(text);
        ReadStoredName(text);
        TSequence s;
        s.LoadFromString(text);
    }, [](const std::exception& e) { return dynamic_cast<const ESequenceError*>(&e) != nullptr; }, 203, 400);

    HotkeySlots slots;
    // Slots 0 and 2 hold a file path and a sequence text, and slot 1 stays empty, so both kinds of
    // name and an empty slot go into the file.
    slots[0] = {"C:\\MSG\\ONE.S8H", 2};
    slots[2] = {SequenceText(), 1};
    SaveHotkeys(P(kHotkeyFileName), slots);
    RunDamaged("hotkeys", ReadWholeFile(P(kHotkeyFileName)), [&](const Bytes& b) {
        HotkeySlots read;
        (void)LoadHotkeys(Put(kHotkeyFileName, b), read);
    }, NoException, 204, 400);
}
