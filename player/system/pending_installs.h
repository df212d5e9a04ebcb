// Received files that wait for the file list's upkeep to take their final
// name survive a power cut: beside each such file lies its install record
// (the file's path + ".inst": "INST", uint32 size of the whole file, uint16
// length and the file name it takes in the same folder), written and synced
// before the PC is told the file is stored. At start-up each whole file
// with a record goes back into the file list; whatever cannot be finished
// is deleted, so the folders keep no temporary file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class EFileList;

// "temp<n>.t" (a received file under its temporary name) or "control.tmp".
bool IsTemporaryName(const std::string& name);
// The install record of a file under a temporary name ("temp<n>.t.inst").
bool IsInstallRecordName(const std::string& name);
// The record's path for a file.
std::string InstallRecordPath(const std::string& source);
// Writes and syncs the record (the folder is not synced here).
[[nodiscard]] bool WriteInstallRecord(const std::string& source, const std::string& targetName, uint32_t size);
// The target name of a record whose source is `size` bytes (any size when
// size is negative); empty when the record is missing or damaged.
[[nodiscard]] std::string ReadInstallRecord(const std::string& source, int64_t* size = nullptr);

// Start-up: in each folder (trailing '/'), a temporary file whose record
// holds its size goes back into the list, oldest record first; a record
// whose file is gone (the upkeep's rename ran) puts the file's stamp
// companion in place; every other temporary file, with its companion and
// record, is deleted.
void RecoverPendingInstalls(EFileList& list, const std::vector<std::string>& folders);
