#pragma once
// File and path helpers. The programs keep Windows-style names in their
// files ("C:\EXTFONT.CFG", upper-case names from other programs); on Linux
// a name is found in its folder without regard to case, and both '\' and '/'
// separate folders in a stored name.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TStream;

constexpr char kPathDelim = '/';

// The part after the last '\', '/' or ':'.
std::string ExtractFileName(const std::string& path);
// Everything up to and including the last '\', '/' or ':'.
std::string ExtractFilePath(const std::string& path);
// The extension with its dot ("" when the name has none).
std::string ExtractFileExt(const std::string& path);
// The path with its extension replaced (ext includes the dot, or is empty).
std::string ChangeFileExt(const std::string& path, const std::string& ext);
// The folder with one closing '/' (or the '\' it already ends with).
std::string IncludeTrailingPathDelimiter(const std::string& folder);
// Backslashes turned into '/'.
std::string ToNativePath(const std::string& path);
// Whether a name from outside (a sign's answer, a download, an upload's
// list) may name a file of the folder the PC writes it to: not empty, not
// "." or "..", no '/' or '\\' and no control character. A name that came
// encoded is decoded first.
bool PlainFileName(const std::string& name);

// The existing file or folder that the path names, found by an exact match
// first and then by a match without regard to case for every part that
// does not exist as written; "" when there is none.
std::string FindFileNoCase(const std::string& path);
// What FindFileNoCase finds, else the path as given (to be opened and fail).
std::string FoundOr(const std::string& path);
// True when FindFileNoCase finds a regular file.
bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
// The size in bytes, -1 when the file does not exist.
int64_t FileSize(const std::string& path);

// The own-file road: WriteFileAtomic, WriteFileThrough and
// WriteFileThroughStream given a path, DeleteFile and RenameFile write only
// in the program's own folders: the program folder and the other folders a
// program names at its start (AddOwnFolder), and the system's temporary
// folders ($TMPDIR and /tmp), where the working files of a run are made.
// Until a program names one, the folder it was started in stands for its
// program folder (it is the program folder when none is given). A file the
// user named (a document, an export, a chooser's result) is written through
// the user-file road (base/user_file.h) instead. The folders of a path are
// taken as they stand on disk, symbolic links followed, so that neither
// ".." nor a link leads the road out of its folders.
void AddOwnFolder(const std::string& folder);
// Replaces the own folders with these, the temporary folders and the
// current folder included only when listed (a test's own; ResetOwnFolders
// puts back the program's start).
void SetOwnFolders(const std::vector<std::string>& folders);
void ResetOwnFolders();
// Whether the entry that path names stands in one of the own folders (a
// file's own name is not followed: a link there is the entry).
bool InOwnFolder(const std::string& path);
// The text of a write the own-file road refuses.
std::string NotOwnFolderText(const std::string& path);

// False when the file is not there, cannot be removed, or stands outside
// the own folders (which is reported).
[[nodiscard]] bool DeleteFile(const std::string& path);
// False when the file is not there, cannot be renamed, or either name
// stands outside the own folders (which is reported).
[[nodiscard]] bool RenameFile(const std::string& from, const std::string& to);
// Deletes every file of a folder (not its subfolders); failures are
// ignored. False, with nothing deleted, when the folder stands outside the
// own folders (which is reported).
bool DeleteFilesInFolder(const std::string& folder);
// Makes the folder and those above it ('\' or '/' between them; a part
// such as "C:" is a folder's name). False when one cannot be made, or a
// file stands in its place.
[[nodiscard]] bool ForceDirectories(const std::string& folder);
// Names of the entries of a folder (not "." and "..").
std::vector<std::string> ListFolder(const std::string& folder);

// Replaces a file whole or not at all: the bytes go to a temporary file in
// the same folder, which is flushed and then renamed over the target. An
// existing file keeps its permissions; a new one is made 0644, or
// newFileMode. Throws EWriteError when any step fails, leaving the old file
// in place, and when the file (the one a link there leads to) stands
// outside the own folders, writing nothing.
void WriteFileAtomic(const std::string& path, const void* data, size_t size);
void WriteFileAtomic(const std::string& path, const void* data, size_t size, unsigned newFileMode);
void WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes);
// A new empty file beside path, hidden, its name ending in path's extension
// (so that a program that goes by the extension takes it for the same
// kind); raises EWriteError when none can be made.
std::string NewFileBeside(const std::string& path);
// A file named from outside, resolved once: each step of a write takes
// this value instead of turning the name native and looking it up again.
struct TFilePlace {
    // The name as given (for the texts shown).
    std::string given;
    // The name with '/' for every '\'.
    std::string native;
    // The existing file or folder it names (any case); "" when none.
    std::string found;
    // found (else native) as an absolute name.
    std::string absolute;
    // The file a write replaces: the regular file that a symbolic link
    // (or a chain of them) at found leads to, else found, else native.
    std::string target;
    // What stands there (links followed): whether anything does, whether
    // it is a regular file, its permissions and its identity on disk.
    bool exists = false;
    bool regular = false;
    unsigned mode = 0;
    uint64_t device = 0, inode = 0;

    // The name as it stands on disk (found), else as given (native).
    const std::string& Name() const { return found.empty() ? native : found; }
};
TFilePlace ResolveFilePlace(const std::string& path);
// Whether two places are the same file (the same file on disk, or the same
// absolute name without regard to case when neither exists).
bool SamePlace(const TFilePlace& a, const TFilePlace& b);

// Writes a file through a temporary one beside it (NewFileBeside): writer
// fills the temporary file, which then takes the place of the file (any
// case), with its permissions (newFileMode for a new one). A symbolic link
// stays a link: the regular file it leads to is the one replaced. A file
// with several hard links is replaced under the name written only (a new
// file takes that name; the other names keep the old bytes), so that the
// replacement stays whole or nothing. A writer that throws, or a rename
// that fails (EWriteError), leaves the file as it was and no temporary
// file; the error goes on to the caller. Given a path, it is the own-file
// road (refused outside the own folders, nothing written); given a place,
// it is the step of the user-file road and of the INI writer.
void WriteFileThrough(const std::string& path, const std::function<void(const std::string& temporary)>& writer,
                      unsigned newFileMode = 0644);
void WriteFileThrough(const TFilePlace& place, const std::function<void(const std::string& temporary)>& writer,
                      unsigned newFileMode = 0644);
// The same, the file written taking exactly these permissions.
void WriteFileThroughWithMode(const TFilePlace& place,
                              const std::function<void(const std::string& temporary)>& writer, unsigned mode);
// Fills the temporary file of a WriteFileThrough writer with the bytes
// (EWriteError naming `shown` when it cannot).
void FillTemporaryFile(const std::string& temporary, const void* data, size_t size, const std::string& shown);
// The same, with writer filling the temporary file through a stream open
// on it (empty, at its start).
void WriteFileThroughStream(const std::string& path, const std::function<void(TStream& out)>& writer,
                            unsigned newFileMode = 0644);

// The regular file that a symbolic link at path (or a chain of them) leads
// to, so that a rewrite replaces that file beside itself and the link
// stays; path itself when it is no link, or when the links end anywhere
// but at a regular file (nothing, a device, a loop).
std::string LinkedFile(const std::string& path);

// The folder of the running program with a closing '/'.
std::string ProgramFileFolder();
