#include "schedule/schedule_files.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "base/file_util.h"
#include "base/text.h"
#include "base/user_file.h"
#include "schedule/schedule_commands.h"
#include "schedule/sequence.h"
#include "schedule/time_text_private.h"
#include "schedule/token_list_text.h"

namespace {

constexpr uint8_t kLongNameMark = 255;
// A short-form name is stored with its length plus one and a final 0.
constexpr size_t kMaxShortName = 253;

// The 8-character time text; a time that does not fit two digits a field
// would shift every field after it, so it is refused.
std::string TimeText(int hour, int minute, int second) {
    std::string t = FormatTimeText(hour, minute, second);
    if (t.size() != 8) throw EWriteError("The time " + t + " cannot be stored in a schedule file");
    return t;
}

void WriteTimeText(TStream& s, const std::string& text, bool terminated) {
    s.WriteU8(static_cast<uint8_t>(text.size() + (terminated ? 1 : 0)));
    s.WriteBytes(text);
    if (terminated) s.WriteU8(0);
}

// A time text as the writers store it: "hh:mm:ss", with a final 0 in the
// week file. Anything else is no schedule file (a file of another kind, or
// random bytes), and reading it would fill the schedule with made-up
// entries.
std::string ReadTimeText(TStream& s, bool terminated = false) {
    std::string t = s.ReadString8();
    if (terminated) {
        if (t.size() != 9 || t.back() != '\0') throw EReadError("A schedule entry holds no time text");
        t.pop_back();
    }
    auto digit = [&t](size_t i) { return t[i] >= '0' && t[i] <= '9'; };
    if (t.size() != 8 || t[2] != ':' || t[5] != ':' || !digit(0) || !digit(1) || !digit(3) || !digit(4) ||
        !digit(6) || !digit(7))
        throw EReadError("A schedule entry holds no time text");
    return t;
}

// An entry count: a negative one is no schedule.
int32_t ReadCount(TStream& s) {
    const int32_t count = s.ReadI32();
    if (count < 0) throw EReadError("The file holds no schedule: its entry count is negative");
    return count;
}

// A date: whole days from year 1 to year 9999, as the writers store them.
TDateTime ReadDate(TStream& s) {
    const double d = s.ReadDouble();
    if (!(d >= -693594.0 && d < 2958466.0)) throw EReadError("A schedule entry holds no date");
    return d;
}

// The trigger kinds: not assigned, above, below, between.
constexpr uint8_t kLastTriggerKind = 3;

// One file record of an archive, read but not yet stored.
struct ArchivedData {
    std::string name;  // bare name; empty for an empty record
    std::string data;
};

ArchivedData ReadArchivedData(TStream& s) {
    ArchivedData file;
    std::string stored = s.ReadString16();
    if (stored.empty()) return file;
    // Only the bare name counts: a stored folder, ".." or an absolute path
    // must not place a file outside the archive folder (the names road's
    // check: no "." or "..", no separator, no control character).
    file.name = ExtractFileName(stored);
    if (!PlainFileName(file.name))
        throw EReadError("The schedule archive holds a file without a valid name: " + stored);
    int32_t size = s.ReadI32();
    if (size < 0 || size > s.Remaining()) throw EReadError("Stream read error");
    file.data = s.ReadBytes(size);
    return file;
}

std::string StoreArchivedData(const ArchivedData& file, const std::string& folder) {
    if (file.name.empty()) return "";
    if (folder.empty()) throw EWriteError("No archive folder is set for the files of the schedule archive");
    // A folder that could not be made fails the write below, which says so.
    static_cast<void>(ForceDirectories(folder));
    std::string target = IncludeTrailingPathDelimiter(folder) + file.name;
    WriteFileAtomic(target, file.data.data(), file.data.size());
    return target;
}

void WriteDisplay(TStream& s, const DisplayRect& d) {
    s.WriteI32(d.Left);
    s.WriteI32(d.Top);
    s.WriteI32(d.Width);
    s.WriteI32(d.Height);
}

void WriteText32(TStream& s, const std::string& text) {
    if (text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw EWriteError("A schedule entry's name is too long to be stored");
    s.WriteString32(text);
}

std::string ReadText32(TStream& s) {
    int32_t length = s.ReadI32();
    if (length < 0) throw EReadError("Stream read error");
    return s.ReadBytes(length);
}

// Entries of the file and archive schedules.
void WritePeriodEntry(TStream& s, const Scheduledata& e, const std::string& name, bool withTriggers) {
    s.WriteDouble(e.StartDate);
    s.WriteDouble(e.EndDate);
    s.WriteU8(e.Weekdays);
    int startHour = e.StartHour + (e.Continuous == 1 ? 32 : 0);
    WriteTimeText(s, TimeText(startHour, e.StartMinute, e.StartSecond), false);
    WriteTimeText(s, TimeText(e.EndHour, e.EndMinute, e.EndSecond), false);
    WriteText32(s, name);
    if (withTriggers) {
        s.WriteU8(e.TriggerKind);
        s.WriteI32(e.TriggerValue);
    }
}

}  // namespace

bool ReadPeriodSchedule(TStream& s, ScheduleList& schedule, bool withTriggers) {
    int32_t count = ReadCount(s);
    for (int32_t i = 0; i < count; ++i) {
        auto e = std::make_unique<Scheduledata>();
        e->StartDate = ReadDate(s);
        e->EndDate = ReadDate(s);
        e->Weekdays = s.ReadU8();
        e->SetStartTimeText(ReadTimeText(s));
        if (e->StartHour >= 32) {
            e->Continuous = 1;
            e->StartHour = static_cast<uint8_t>(e->StartHour - 32);
        }
        e->SetEndTimeText(ReadTimeText(s));
        e->Name = ReadText32(s);
        if (withTriggers) {
            e->TriggerKind = s.ReadU8();
            if (e->TriggerKind > kLastTriggerKind) throw EReadError("A schedule entry holds no trigger kind");
            e->TriggerValue = s.ReadI32();
        }
        schedule.Add(std::move(e));
    }
    return count > 0;
}

bool ReadDateSchedule(TStream& s, ScheduleList& schedule) {
    int32_t count = ReadCount(s);
    for (int32_t i = 0; i < count; ++i) {
        auto e = std::make_unique<Scheduledata>();
        e->SetDate(ReadDate(s));
        e->SetStartTimeText(ReadTimeText(s));
        e->SetEndTimeText(ReadTimeText(s));
        e->Name = ReadText32(s);
        schedule.Add(std::move(e));
    }
    return count > 0;
}

namespace {

// The archive's files, each name once: several records of one name (an
// archive made when each entry carried its own copy) are one file when
// their contents agree. Two different files of one name, in any case, are
// refused, both named: they are unpacked by that name into one folder, and
// the schedule names them by it, so one would silently take the other's
// place. Empty records are dropped.
std::vector<ArchivedData> ReadArchiveFiles(TStream& s) {
    std::vector<ArchivedData> files;
    std::unordered_map<std::string, size_t> index;
    uint16_t count = s.ReadU16();
    for (uint16_t i = 0; i < count; ++i) {
        ArchivedData file = ReadArchivedData(s);
        if (file.name.empty()) continue;
        const auto at = index.emplace(UpperCase(file.name), files.size());
        if (at.second) {
            files.push_back(std::move(file));
            continue;
        }
        const ArchivedData& held = files[at.first->second];
        if (held.data != file.data)
            throw EArchiveNameClash("The schedule archive holds two different files of one name: " + held.name +
                                    ", " + file.name);
    }
    return files;
}

}  // namespace

// ---------------------------------------------------------------------------

void WriteWeekSchedule(TStream& s, const ScheduleList& schedule, const DisplayRect& display) {
    for (int day = 1; day <= 7; ++day) {
        std::vector<const Scheduledata*> entries;
        for (int i = 0; i < schedule.Count(); ++i)
            if (schedule.Items(i).GetWeekday() == day) entries.push_back(&schedule.Items(i));
        if (entries.size() > 0xFFFF) throw EWriteError("Too many entries on one day for a week schedule");
        s.WriteU16(static_cast<uint16_t>(entries.size()));
        for (const Scheduledata* e : entries) {
            WriteTimeText(s, TimeText(e->StartHour, e->StartMinute, e->StartSecond), true);
            WriteTimeText(s, TimeText(e->EndHour, e->EndMinute, e->EndSecond), true);
            // Token-list and sequence texts take the long form, which any
            // length fits; a plain name must fit its length byte.
            if (IsTokenListData(e->Name) || IsSequenceData(e->Name)) {
                s.WriteU8(kLongNameMark);
                WriteText32(s, e->Name);
            } else {
                if (e->Name.size() > kMaxShortName)
                    throw EWriteError(Format("The name \"%s\" is longer than %d characters and cannot be stored "
                                             "in a week schedule",
                                             e->Name.c_str(), static_cast<int>(kMaxShortName)));
                s.WriteU8(static_cast<uint8_t>(e->Name.size() + 1));
                s.WriteBytes(e->Name);
                s.WriteU8(0);
            }
        }
    }
    WriteDisplay(s, display);
}

void ReadWeekSchedule(TStream& s, ScheduleList& schedule) {
    for (int day = 1; day <= 7; ++day) {
        uint16_t count = s.ReadU16();
        for (uint16_t i = 0; i < count; ++i) {
            auto e = std::make_unique<Scheduledata>();
            e->SetWeekday(day);
            e->SetStartTimeText(ReadTimeText(s, true));
            e->SetEndTimeText(ReadTimeText(s, true));
            uint8_t length = s.ReadU8();
            if (length == kLongNameMark) {
                e->Name = ReadText32(s);
            } else {
                e->Name = s.ReadBytes(length);
                if (!e->Name.empty() && e->Name.back() == '\0') e->Name.pop_back();
            }
            schedule.Add(std::move(e));
        }
    }
}

void WriteDateSchedule(TStream& s, const ScheduleList& schedule, const DisplayRect& display) {
    s.WriteI32(schedule.Count());
    for (int i = 0; i < schedule.Count(); ++i) {
        const Scheduledata& e = schedule.Items(i);
        s.WriteDouble(e.StartDate);
        WriteTimeText(s, TimeText(e.StartHour, e.StartMinute, e.StartSecond), false);
        WriteTimeText(s, TimeText(e.EndHour, e.EndMinute, e.EndSecond), false);
        WriteText32(s, e.Name);
    }
    WriteDisplay(s, display);
}

void WritePeriodSchedule(TStream& s, const ScheduleList& schedule, const DisplayRect& display, bool withTriggers) {
    s.WriteI32(schedule.Count());
    for (int i = 0; i < schedule.Count(); ++i)
        WritePeriodEntry(s, schedule.Items(i), schedule.Items(i).Name, withTriggers);
    WriteDisplay(s, display);
}

void WriteArchiveEntries(TStream& s, const ScheduleList& schedule) {
    s.WriteI32(schedule.Count());
    for (int i = 0; i < schedule.Count(); ++i)
        WritePeriodEntry(s, schedule.Items(i), CommandEntryName(schedule.Items(i)), true);
}

void WriteArchivedFile(TStream& s, const std::string& path) {
    if (path.empty()) {
        s.WriteU16(0);
        return;
    }
    std::string name = ExtractFileName(path);
    std::vector<uint8_t> data = ReadWholeFile(FoundOr(path));
    if (data.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw EWriteError("The file " + name + " is too large for a schedule archive");
    s.WriteString16(name);
    s.WriteI32(static_cast<int32_t>(data.size()));
    s.WriteBytes(data);
}

std::string ResolveArchivedFile(const std::string& archiveFolder, const std::string& name) {
    if (name.empty()) return "";
    const std::string bare = ExtractFileName(name);
    // A path with a folder is a file someone chose: it is taken where it
    // is whenever it is there, never swapped for an archived file of the
    // same name.
    const bool chosen = bare != name;
    if (chosen && FileExists(name)) return name;
    if (!archiveFolder.empty() && !bare.empty()) {
        std::string inArchive = FindFileNoCase(IncludeTrailingPathDelimiter(archiveFolder) + bare);
        if (!inArchive.empty() && FileExists(inArchive)) return inArchive;
    }
    if (!chosen && FileExists(name)) return name;
    return "";
}

// ---------------------------------------------------------------------------

ScheduleDocument::ScheduleDocument(TDateTime today) : today_(DateOf(today)) { Reset(ScheduleKind::Week); }

std::string ScheduleDocument::KindExtension(ScheduleKind kind) {
    switch (kind) {
        case ScheduleKind::Week: return ".sch";
        case ScheduleKind::Date: return ".sdh";
        case ScheduleKind::File: return ".sfh";
        case ScheduleKind::Archive: return ".sar";
    }
    return ".sch";
}

void ScheduleDocument::Reset(ScheduleKind kind) {
    Kind = kind;
    Schedule.Clear();
    Shown.Clear();
    SelectedWeekday = 1;
    SelectedDate = today_;
    FileName = "Untitled" + KindExtension(kind);
    Modified = false;
}

bool ScheduleDocument::NeverSaved() const {
    return ExtractFilePath(FileName).empty() && StartsText("Untitled.", FileName);
}

void ScheduleDocument::MergeShown() {
    switch (Kind) {
        case ScheduleKind::Week: Schedule.DeleteWeekday(SelectedWeekday); break;
        case ScheduleKind::Date: Schedule.DeleteDate(SelectedDate); break;
        default: Schedule.Clear(); break;
    }
    Schedule.MoveFrom(Shown);
}

void ScheduleDocument::LoadShown() {
    switch (Kind) {
        case ScheduleKind::Week: Schedule.CopyWeekday(Shown, SelectedWeekday); break;
        case ScheduleKind::Date: Schedule.CopyDate(Shown, SelectedDate); break;
        default: Shown.Assign(Schedule); break;
    }
}

TScheduleFiles ScheduleDocument::ArchiveFilesOf(const ScheduleList& entries) const {
    return ListFiles ? ListFiles(entries, ArchiveFolder) : ListScheduleFiles(entries, ArchiveFolder, nullptr);
}

void ScheduleDocument::SaveArchive(TStream& s) {
    WriteArchiveEntries(s, Schedule);
    // Each file once, with what its message needs after it, as every road
    // that moves the schedule lists them.
    const TScheduleFiles list = ArchiveFiles();
    // An archive without a file it carries would lose the file for good:
    // nothing is written, and the file is named.
    if (!list.Missing.empty()) {
        std::string missing;
        for (const std::string& name : list.Missing) missing += (missing.empty() ? "" : ", ") + name;
        throw EWriteError("The schedule archive was not saved, a file it carries cannot be found: " + missing);
    }
    // A message that could not be read whole would be carried as good into
    // every place the archive is opened: nothing is written, and it is named.
    if (!list.Bad.empty()) {
        std::string bad;
        for (const TScheduleFiles::TBadFile& file : list.Bad)
            bad += (bad.empty() ? "" : ", ") + file.Path + " (" + file.Why + ")";
        throw EWriteError("The schedule archive was not saved, a message it carries is not valid: " + bad);
    }
    // The archive's files are unpacked by their bare names into one folder:
    // of two files of one name, one would take the other's place.
    if (list.Clashes())
        throw EWriteError("The schedule archive was not saved, two of its files have one name: " + list.Clash + ", " +
                          list.ClashWith);
    if (list.Files.size() > 0xFFFF) throw EWriteError("Too many files for a schedule archive");
    s.WriteU16(static_cast<uint16_t>(list.Files.size()));
    int64_t total = 0, done = 0;
    for (const std::string& f : list.Files) total += std::max<int64_t>(FileSize(f), 0);
    for (const std::string& f : list.Files) {
        WriteArchivedFile(s, f);
        done += std::max<int64_t>(FileSize(f), 0);
        if (OnArchiveProgress) OnArchiveProgress(done, total);
    }
}

std::string ScheduleDocument::SaveTarget(const std::string& path) const {
    const std::string ext = ExtractFileExt(path);
    return ext.empty() || ext == "." ? WithExtension(path, KindExtension(Kind)) : path;
}

namespace {

// The kind a schedule of the kind is saved as under a file of the
// extension (lower case), as SaveScheduleFile switches it.
ScheduleKind KindSavedAs(ScheduleKind kind, const std::string& ext) {
    if (ext == ".seh" || ext == ".sfh") return ScheduleKind::File;
    if (ext == ".sar") return ScheduleKind::Archive;
    return kind;
}

}  // namespace

std::string ScheduleDocument::SaveAsTarget(const std::string& path) const {
    const std::string ext = LowerCase(ExtractFileExt(path));
    const ScheduleKind kind = KindSavedAs(Kind, ext);
    if ((ext == ".sch" && kind != ScheduleKind::Week) || (ext == ".sdh" && kind != ScheduleKind::Date)) return "";
    for (const char* known : {".sch", ".sdh", ".seh", ".sfh", ".sar"})
        if (ext == known) return path;
    return WithExtension(path, KindExtension(kind));
}

bool ScheduleDocument::KeepsAllIn(const std::string& path) const {
    if (LowerCase(ExtractFileExt(SaveTarget(path))) != ".seh") return true;
    for (const ScheduleList* list : {&Schedule, &Shown})
        for (int i = 0; i < list->Count(); ++i)
            if (list->Items(i).TriggerKind != 0) return false;
    return true;
}

std::string ScheduleDocument::SaveScheduleFile(const std::string& path) {
    const std::string target = SaveTarget(path);
    std::string ext = LowerCase(ExtractFileExt(target));

    // Merge with the kind the working list was made for, then switch.
    MergeShown();
    const ScheduleKind before = Kind;
    if (ext == ".seh" || ext == ".sfh")
        Kind = ScheduleKind::File;
    else if (ext == ".sar")
        Kind = ScheduleKind::Archive;

    TMemoryStream ms;
    try {
        switch (Kind) {
            case ScheduleKind::Week: WriteWeekSchedule(ms, Schedule, Display); break;
            case ScheduleKind::Date: WriteDateSchedule(ms, Schedule, Display); break;
            case ScheduleKind::File: WritePeriodSchedule(ms, Schedule, Display, ext == ".sfh"); break;
            case ScheduleKind::Archive: SaveArchive(ms); break;
        }
        // The operator's schedule file: the user-file road (the save dialog
        // asked about an existing file).
        WriteConfirmedUserFile(target, ms.Bytes());
    } catch (...) {
        // Nothing was written: the schedule stays of the kind of its file.
        Kind = before;
        LoadShown();
        throw;
    }
    // A ".seh" holds no triggers: the schedule is what its file now holds.
    if (ext == ".seh")
        for (int i = 0; i < Schedule.Count(); ++i) {
            Schedule.Items(i).TriggerKind = kTriggerNone;
            Schedule.Items(i).TriggerValue = 0;
        }
    LoadShown();
    FileName = target;
    Modified = false;
    return target;
}

std::vector<std::string> ScheduleDocument::ArchivedFilesIn(const ScheduleList& entries) const {
    std::vector<std::string> used;
    if (archivedFiles_.empty() && carriedFiles_.empty()) return used;
    for (const std::string& file : ArchiveFilesOf(entries).Files)
        for (const std::vector<std::string>* files : {&archivedFiles_, &carriedFiles_}) {
            const auto found = std::find_if(files->begin(), files->end(),
                                            [&file](const std::string& archived) { return SameFile(file, archived); });
            if (found == files->end()) continue;
            used.push_back(file);
            break;
        }
    return used;
}

std::vector<std::string> ScheduleDocument::ArchivedFilesInUse() const { return ArchivedFilesIn(Schedule); }

void ScheduleDocument::RenameFiles(ScheduleList& entries, const std::function<std::string(const std::string&)>& newName) {
    for (int i = 0; i < entries.Count(); ++i) {
        Scheduledata& e = entries.Items(i);
        if (IsTokenListData(e.Name)) continue;
        if (!IsSequenceData(e.Name)) {
            e.Name = newName(e.Name);
            continue;
        }
        TSequence sequence;
        try {
            sequence.LoadFromString(e.Name);
        } catch (const std::exception&) {
            continue;
        }
        for (int k = 0; k < sequence.Count(); ++k) sequence.SetItem(k, newName(sequence.GetItem(k)));
        e.Name = sequence.SaveToString();
    }
}

namespace {

// The name that plays a file of the list in the folder: for a name that
// plays one of the files, the folder's file of its bare name.
std::function<std::string(const std::string&)> NamesIn(const std::string& archiveFolder,
                                                       const std::vector<std::string>& files,
                                                       const std::string& folder) {
    const std::string target = IncludeTrailingPathDelimiter(folder);
    return [archiveFolder, files, target](const std::string& name) {
        if (name.empty() || IsTokenListData(name)) return name;
        const std::string path = ResolveArchivedFile(archiveFolder, name);
        for (const std::string& file : files)
            if (!path.empty() && SameFile(path, file)) return target + ExtractFileName(file);
        return name;
    };
}

}  // namespace

void ScheduleDocument::MoveArchivedNamesTo(const std::string& folder) {
    RenameFiles(Schedule, NamesIn(ArchiveFolder, ArchivedFilesInUse(), folder));
    LoadShown();
}

void ScheduleDocument::RemoveArchivedFiles() {
    for (const std::string& path : archivedFiles_)
        // Unpacked copies: one that stays is only clutter, never a file of the operator's.
        if (FileExists(path)) static_cast<void>(DeleteFile(path));
    archivedFiles_.clear();
}

void ScheduleDocument::CarryArchivedFiles(ScheduleList& entries, const std::string& folder) {
    const std::vector<std::string> used = ArchivedFilesIn(entries);
    if (used.empty()) return;
    const std::string target = IncludeTrailingPathDelimiter(folder);
    std::vector<std::string> copies;
    try {
        for (const std::string& file : used) {
            const std::string copy = target + ExtractFileName(file);
            // Two files of one bare name cannot both be carried in one
            // folder: one would take the other's place.
            for (const std::string& made : copies)
                if (SameText(ExtractFileName(made), ExtractFileName(file)))
                    throw EWriteError("Two of the files of these rows have one name: " + ExtractFileName(file));
            const std::vector<uint8_t> bytes = ReadWholeFile(file);
            WriteFileAtomic(copy, bytes);
            copies.push_back(copy);
        }
    } catch (...) {
        // The copy's failure is rethrown; a copy that stays is only clutter.
        for (const std::string& copy : copies) static_cast<void>(DeleteFile(copy));
        throw;
    }
    RenameFiles(entries, NamesIn(ArchiveFolder, used, folder));
    carriedFiles_.insert(carriedFiles_.end(), copies.begin(), copies.end());
}

std::string ScheduleDocument::AdoptCarriedNames(ScheduleList& entries) const {
    if (carriedFiles_.empty()) return "";
    // The carried copies the entries play whose bare names the archive's
    // own files take.
    std::vector<std::string> same;
    for (const std::string& file : ArchivedFilesIn(entries)) {
        const auto carried = std::find_if(carriedFiles_.begin(), carriedFiles_.end(),
                                          [&file](const std::string& c) { return SameFile(file, c); });
        if (carried == carriedFiles_.end()) continue;
        const auto own = std::find_if(archivedFiles_.begin(), archivedFiles_.end(), [&file](const std::string& a) {
            return SameText(ExtractFileName(a), ExtractFileName(file));
        });
        if (own == archivedFiles_.end() || !FileExists(*own)) continue;
        if (ReadWholeFile(*own) != ReadWholeFile(file)) return ExtractFileName(file);
        same.push_back(file);
    }
    if (same.empty()) return "";
    const auto bare = [this, same](const std::string& name) {
        if (name.empty() || IsTokenListData(name)) return name;
        const std::string path = ResolveArchivedFile(ArchiveFolder, name);
        for (const std::string& file : same)
            if (!path.empty() && SameFile(path, file)) return ExtractFileName(file);
        return name;
    };
    RenameFiles(entries, bare);
    return "";
}

void ScheduleDocument::RemoveCarriedFiles() {
    for (const std::string& path : carriedFiles_)
        // Unpacked copies: one that stays is only clutter, never a file of the operator's.
        if (FileExists(path)) static_cast<void>(DeleteFile(path));
    carriedFiles_.clear();
}

void ScheduleDocument::LoadScheduleFile(const std::string& path) {
    std::string ext = LowerCase(ExtractFileExt(path));
    ScheduleKind kind = Kind;
    if (ext == ".sch")
        kind = ScheduleKind::Week;
    else if (ext == ".sdh")
        kind = ScheduleKind::Date;
    else if (ext == ".seh" || ext == ".sfh")
        kind = ScheduleKind::File;
    else if (ext == ".sar")
        kind = ScheduleKind::Archive;

    TMemoryStream ms;
    const std::string found = FoundOr(path);
    // An archive can be large: its reading shows progress from the start,
    // as the first part of the work (the unpacking, at most as much again,
    // is the rest).
    int64_t fileSize = 0;
    if (kind == ScheduleKind::Archive && OnArchiveProgress) {
        TFileStream file(found, fmOpenRead);
        fileSize = file.Size();
        ms.SetSize(fileSize);
        OnArchiveProgress(0, 2 * fileSize);
        constexpr int64_t kChunk = 4 << 20;
        for (int64_t done = 0; done < fileSize;) {
            const int64_t n = std::min(kChunk, fileSize - done);
            file.ReadBuffer(ms.Memory() + done, n);
            done += n;
            OnArchiveProgress(done, 2 * fileSize);
        }
        ms.SetPosition(0);
    } else {
        ms.LoadFromFile(found);
    }

    // The whole file is read before anything changes: one that does not
    // read leaves the open schedule, and the files of an open archive, as
    // they were.
    ScheduleList read;
    std::vector<ArchivedData> files;
    bool any = true;
    switch (kind) {
        case ScheduleKind::Week: ReadWeekSchedule(ms, read); break;
        case ScheduleKind::Date: any = ReadDateSchedule(ms, read); break;
        case ScheduleKind::File: any = ReadPeriodSchedule(ms, read, ext == ".sfh"); break;
        case ScheduleKind::Archive:
            any = ReadPeriodSchedule(ms, read, true);
            files = ReadArchiveFiles(ms);
            if (!any) files.clear();
            break;
    }
    // The file must end where its schedule does: after the display window
    // (or without one) in the week, date and file kinds, after the last
    // file record in an archive. Bytes left over are a file of another
    // kind under this extension (an ".sfh" named ".seh", whose triggers a
    // save would drop) or a damaged one.
    const int64_t left = ms.Remaining();
    constexpr int64_t kDisplayBytes = 16;
    if (kind == ScheduleKind::Archive ? left != 0 : left != 0 && left != kDisplayBytes)
        throw EReadError("Stream read error");
    for (const ArchivedData& f : files)
        if (!f.name.empty() && ArchiveFolder.empty())
            throw EWriteError("No archive folder is set for the files of the schedule archive");

    RemoveArchivedFiles();
    // An archive without entries opens as an empty file schedule.
    Reset(kind == ScheduleKind::Archive && !any ? ScheduleKind::File : kind);
    Schedule.Assign(read);
    try {
        int64_t total = fileSize, done = fileSize;
        for (const ArchivedData& f : files) total += static_cast<int64_t>(f.data.size());
        for (const ArchivedData& f : files) {
            const std::string stored = StoreArchivedData(f, ArchiveFolder);
            if (!stored.empty()) archivedFiles_.push_back(stored);
            done += static_cast<int64_t>(f.data.size());
            if (OnArchiveProgress) OnArchiveProgress(done, total);
        }
    } catch (...) {
        LoadShown();
        throw;
    }
    LoadShown();
    if (any) FileName = path;
}
