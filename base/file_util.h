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
bool DeleteFile(const std::string& path);
bool RenameFile(const std::string& from, const std::string& to);
// Makes the folder and those above it ('\' or '/' between them; a part
// such as "C:" is a folder's name). False when one cannot be made, or a
// file stands in its place.
bool ForceDirectories(const std::string& folder);
// Names of the entries of a folder (not "." and "..").
std::vector<std::string> ListFolder(const std::string& folder);

// Replaces a file whole or not at all: the bytes go to a temporary file in
// the same folder, which is flushed and then renamed over the target. An
// existing file keeps its permissions; a new one is made 0644, or
// newFileMode. Throws EWriteError when any step fails, leaving the old file
// in place.
void WriteFileAtomic(const std::string& path, const void* data, size_t size);
void WriteFileAtomic(const std::string& path, const void* data, size_t size, unsigned newFileMode);
void WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes);
// A new empty file beside path, hidden, its name ending in path's extension
// (so that a program that goes by the extension takes it for the same
// kind); raises EWriteError when none can be made.
std::string NewFileBeside(const std::string& path);
// Writes a file through a temporary one beside it (NewFileBeside): writer
// fills the temporary file, which then takes the place of the file (any
// case), with its permissions (newFileMode for a new one). A writer that
// throws, or a rename that fails (EWriteError), leaves the file as it was
// and no temporary file; the error goes on to the caller.
void WriteFileThrough(const std::string& path, const std::function<void(const std::string& temporary)>& writer,
                      unsigned newFileMode = 0644);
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
