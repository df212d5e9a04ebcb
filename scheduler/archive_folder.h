#pragma once
// The folder where one running scheduler unpacks schedule archives.
//
// Schedulers started in the same start folder (the composer starts one in
// its program folder at every "Schedule Messages") each get a folder of
// their own under "Archive/", so that one that ends, or starts a new
// schedule, never empties the files of an archive another one has open.
// The folder is locked while its scheduler runs and removed when it ends;
// one left behind by a scheduler that did not end (a crash, a power cut)
// is removed by the next scheduler that starts in that start folder. A
// scheduler's folder holds its mark (kArchiveRunMark): a folder without it
// is the operator's, whatever its name, and is never removed.
#include <string>
#include <vector>

// The file a scheduler puts in the folder it made for itself.
constexpr char kArchiveRunMark[] = ".signscheduler-run";

class TArchiveFolder {
public:
    // Makes and locks a folder of its own under archiveRoot (created when
    // missing; where it cannot be, as when a file takes its name, a root of
    // this user's own in the system's temporary folder takes its place).
    // Where no folder of its own can be made, the root itself is used, as
    // one folder shared by every scheduler.
    explicit TArchiveFolder(const std::string& archiveRoot);
    // Deletes the folder of its own with its files; a shared root is left
    // as it is (its files are the operator's and other schedulers').
    ~TArchiveFolder();
    TArchiveFolder(const TArchiveFolder&) = delete;
    TArchiveFolder& operator=(const TArchiveFolder&) = delete;

    // With a closing '/'.
    const std::string& Path() const { return path_; }

    // A new folder of this scheduler's own inside, for the files that
    // copied rows carry ("" when none can be made); it goes, with its
    // files, when this object does (also from a shared root).
    [[nodiscard]] std::string MakeCarryFolder();

private:
    std::string path_;
    int lock_ = -1;
    std::vector<std::string> carryFolders_;
};
