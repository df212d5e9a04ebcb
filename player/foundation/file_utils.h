// Name, path and file helpers of the player. Names arrive as Windows paths
// and upper-case names from the PC; the sign stores files in lower case, so
// the file helpers find a stored file in any spelling (FindStoredFile).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "player/foundation/ansi_string.h"
#include "player/foundation/file_names.h"
#include "player/hardware/system_paths.h"

// The working folder with a trailing '/'.
AnsiString GetCurrentDir();
// "192.168.0.250" -> bytes C0 A8 00 FA in memory.
uint32_t IpTextToAddress(const char* text);

// True when StoredFilePath finds the file.
bool FileExists(const AnsiString& name);
[[nodiscard]] bool DeleteFile(const AnsiString& name);
// Size of the file (with the lower-case retry); 0 when it cannot be opened.
int32_t GetFileSize(const AnsiString& name);

// The stamp companion of a file: folder part + lower-case name + ".data".
AnsiString FileStampName(const AnsiString& name);
// Writes the 4-byte little-endian stamp. Throws Exception when the
// companion cannot be created, EWriteError when it cannot be written whole.
void SaveFileStamp(const AnsiString& name, uint32_t stamp);
// The stamp; 0 when the file is missing or the companion unreadable/short.
uint32_t LoadFileStamp(const AnsiString& name);

// Deletes a message file and its companions (under its given and its
// lower-case name); "__DEF__.S8?" and "__COPYRIGHT__.S8?" are never deleted.
void DeleteMessageFile(const AnsiString& name);
// Deletes, with their ".data" companions, the files of the folder (a
// trailing '/' is expected) whose name is `name` in another case, so that
// the file of that name replaces them rather than standing beside them.
void DeleteOtherSpellings(const AnsiString& folder, const AnsiString& name);
// The one way the player finds a file it stored under a name the PC gave
// (in any spelling): the path of the file in the folder (with a trailing
// '/', or empty for the working folder) whose name is the bare `name` in
// any spelling of its letters. The lower-case spelling, in which the sign
// stores names, comes first; else the first of the other spellings in
// byte order, so every spelling of a name finds the same file. Empty when
// there is none, or when `name` is no bare name (empty, ".", "..", or with
// a folder part).
AnsiString FindStoredFile(const AnsiString& folder, const AnsiString& name);
// Every file of the folder (as for FindStoredFile) whose name is the bare
// `name` in any spelling of its letters, paths in byte order of the names.
// Empty when there is none or `name` is no bare name.
std::vector<AnsiString> StoredSpellings(const AnsiString& folder, const AnsiString& name);
// The same for a path: the folder part through the last '/', and the name.
AnsiString StoredFilePath(const AnsiString& path);
// Removes ".data" companions whose file is gone from one folder
// (a trailing '/' is expected).
void CleanStampFolder(const AnsiString& folder);
// The same for the video folder and then the message folder.
void CleanMessageFolder();
// Appends the external files (animations, videos; lower-case names) that a
// message file refers to. Throws Exception when the file cannot be opened
// or its lists run past its end.
void CollectMessageFiles(const AnsiString& messageFile, std::vector<AnsiString>& names);

// The files the player keeps for itself (the global variables, its own
// messages, the play state): read and written only where a regular file
// or nothing stands, under the name given (no lower-case second try).
// Anything else in the place (a folder, a FIFO, a device, a symbolic link)
// is left alone and logged. A write replaces the file whole (temporary
// file, sync, rename), so that a failure or a power cut leaves the old
// file or the new one; a failed write is logged. False on every refusal
// or failure.
[[nodiscard]] bool WriteOwnFile(const AnsiString& path, const void* data, size_t size);
// Several such files as one step (WriteFilesTogether): none is changed
// unless all can be written.
[[nodiscard]] bool WriteOwnFiles(const std::vector<FileToWrite>& files);
// Reads the whole file (at most `limit` bytes). A missing file gives false
// without a log line; a file that is in the way or cannot be read is
// logged.
[[nodiscard]] bool ReadOwnFile(const AnsiString& path, std::string& bytes, size_t limit);
