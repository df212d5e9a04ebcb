#pragma once
// The schedule files of the scheduler and the document that owns the open
// schedule:
//   ".sch" week schedule, ".sdh" date schedule, ".seh" file schedule,
//   ".sfh" file schedule with temperature triggers, ".sar" schedule archive
//   (a file schedule with copies of the files it plays).
//
// The document keeps the whole schedule and the working list of the day,
// date or period being edited, as the main window shows them; the window
// drives it and redraws from it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "base/stream.h"
#include "schedule/schedule_data.h"
#include "schedule/schedule_file_list.h"

enum class ScheduleKind { Week, Date, File, Archive };

// The display window of a PC-based sign, stored after the entries of the
// week, date and file schedules.
struct DisplayRect {
    int32_t Left = 0, Top = 0, Width = 0, Height = 0;
};

// Low-level readers and writers. Readers append entries as they read them;
// a short or damaged stream raises EReadError, the entries read before it
// stay. Writers refuse a name that does not fit its length field with
// EWriteError.
void WriteWeekSchedule(TStream& stream, const ScheduleList& schedule, const DisplayRect& display);
void ReadWeekSchedule(TStream& stream, ScheduleList& schedule);
void WriteDateSchedule(TStream& stream, const ScheduleList& schedule, const DisplayRect& display);
// The date and period readers return false when the count was 0.
bool ReadDateSchedule(TStream& stream, ScheduleList& schedule);
void WritePeriodSchedule(TStream& stream, const ScheduleList& schedule, const DisplayRect& display, bool withTriggers);
bool ReadPeriodSchedule(TStream& stream, ScheduleList& schedule, bool withTriggers);

// The entries of an archive: as ".sfh", file names without their folder.
void WriteArchiveEntries(TStream& stream, const ScheduleList& schedule);
// One file record: uint16 name length (0: an empty record), the bare name,
// int32 size and the data. An empty path gives an empty record.
void WriteArchivedFile(TStream& stream, const std::string& path);

// The file a schedule's name plays. A bare name (as an archive's entries
// name their files): the archive folder's file of that name, else the name
// itself. A path with a folder: the file there; only when it is not there,
// the archive folder's file of its bare name (an archive's sequences keep
// the folders their files had where the archive was made). "" when none
// exists.
std::string ResolveArchivedFile(const std::string& archiveFolder, const std::string& name);

// An archive that holds two different files of one bare name (in any case):
// it is not opened.
class EArchiveNameClash : public EReadError {
public:
    using EReadError::EReadError;
};

class ScheduleDocument {
public:
    explicit ScheduleDocument(TDateTime today = Today());

    ScheduleKind Kind = ScheduleKind::Week;
    // Every entry of the open schedule.
    ScheduleList Schedule;
    // The entries being edited: those of the selected weekday or date, or a
    // copy of all entries in the file and archive kinds.
    ScheduleList Shown;
    int SelectedWeekday = 1;
    TDateTime SelectedDate = 0;
    std::string FileName;
    bool Modified = false;
    DisplayRect Display;
    // Where archives are unpacked and where their files are looked up.
    std::string ArchiveFolder;
    // The files an archive carries: the entries' own and those their
    // messages need (external fonts, media), found and found nowhere, each
    // once. Set by the transfer engine's owner (the archive's road of
    // message_roads.h); without it an archive stores only the entries' own
    // files.
    std::function<TScheduleFiles(const ScheduleList& schedule, const std::string& archiveFolder)> ListFiles;
    // Called as an archive is read (from the start of the reading), and as
    // its files are written or unpacked, each once: bytes done of the whole
    // (the window shows how far it is, and handles its events there).
    std::function<void(int64_t done, int64_t total)> OnArchiveProgress;

    // An empty schedule of a kind: "Untitled" with the kind's extension,
    // Monday or today selected, nothing modified.
    void Reset(ScheduleKind kind);
    // Whether the schedule was never saved nor opened: its name is the bare
    // "Untitled" of Reset, not a file's (one may be called "Untitled...").
    bool NeverSaved() const;
    // Puts the working list back into the schedule: the entries of the
    // selected day (or all, for the file kinds) are replaced by the named
    // entries of the working list, which then is empty.
    void MergeShown();
    // Fills the working list from the schedule.
    void LoadShown();

    // Saves under the path (the kind's extension added when it has none).
    // ".seh"/".sfh" switch to the file kind and ".sar" to the archive kind;
    // the working list is merged before the switch, so no day is lost.
    // An archive is not written when the file of one of its entries cannot
    // be found (EWriteError naming it); on any error nothing is written and
    // the kind stays. A ".seh" holds no triggers: after a save there the
    // schedule holds none either. Returns the path written.
    std::string SaveScheduleFile(const std::string& path);
    // The file a save under the path writes: the path, with the kind's
    // extension when it has none (once after a closing dot: "g." gives
    // "g.sfh").
    std::string SaveTarget(const std::string& path) const;
    // The file Save As writes under the chosen path: with the extension of
    // the kind it is saved as when it has none, or one that names no
    // schedule ("wk.txt" gives "wk.txt.sfh"). "" for a schedule extension
    // of another kind than the one written (".sch" for a file schedule):
    // the file would open as that kind, which it is not.
    std::string SaveAsTarget(const std::string& path) const;
    // Whether a save under the path keeps everything the schedule holds: a
    // ".seh" file holds no triggers.
    bool KeepsAllIn(const std::string& path) const;
    // Opens a schedule: the kind follows the extension (another extension
    // is read with the current kind's reader). A file that does not read
    // whole (cut short, or no schedule at all: a negative count, an entry
    // without its time texts or dates) raises EReadError and leaves the
    // document and the archive folder as they were.
    void LoadScheduleFile(const std::string& path);
    // The files unpacked from the open archive that the schedule plays (an
    // entry's, a sequence's, or one a message needs), each once: they go
    // when the scheduler ends, so a schedule saved as another kind must
    // not name them.
    std::vector<std::string> ArchivedFilesInUse() const;
    // The same for any entries: the unpacked and carried files they play.
    std::vector<std::string> ArchivedFilesIn(const ScheduleList& entries) const;
    // After those files were copied into the folder: every entry and
    // sequence item that plays one of them plays the copy of its name there.
    void MoveArchivedNamesTo(const std::string& folder);
    // Removes the files this document unpacked into the archive folder, and
    // only those: whatever else the folder holds is not the document's.
    // The files carried by copied rows stay.
    void RemoveArchivedFiles();

    // Rows copied out of the open archive carry their files: the archived
    // files the entries play (or their messages need) are copied into the
    // folder (a new one of the caller's), and the entries and their
    // sequences renamed to play the copies. The copies count as files of
    // the archive wherever the schedule goes (ArchivedFilesInUse), but stay
    // when another schedule is opened or made (rows pasted from them play
    // them), until RemoveCarriedFiles. EWriteError when a copy cannot be
    // made: the entries are left as they were.
    void CarryArchivedFiles(ScheduleList& entries, const std::string& folder);
    // Before carried rows are pasted into an archive, whose files go by
    // their bare names: a name that plays a carried copy whose name the
    // archive's own files already take plays the archive's file when the
    // two hold the same bytes. Returns the bare name of the first that
    // holds other bytes (nothing renamed then: the rows cannot go in), ""
    // when all can.
    std::string AdoptCarriedNames(ScheduleList& entries) const;
    // Removes the carried copies (not their folder).
    void RemoveCarriedFiles();

    static std::string KindExtension(ScheduleKind kind);

private:
    // The files an archive of the entries carries (ListFiles).
    TScheduleFiles ArchiveFiles() const { return ArchiveFilesOf(Schedule); }
    [[nodiscard]] TScheduleFiles ArchiveFilesOf(const ScheduleList& entries) const;
    // Gives each file name of the entries (and of their sequences) the
    // name newName returns for it.
    static void RenameFiles(ScheduleList& entries, const std::function<std::string(const std::string&)>& newName);
    void SaveArchive(TStream& stream);
    TDateTime today_;
    // The files unpacked from the open archive.
    std::vector<std::string> archivedFiles_;
    // The copies carried by copied rows.
    std::vector<std::string> carriedFiles_;
};
