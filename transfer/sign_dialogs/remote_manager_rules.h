#pragma once
// Rules of the remote file and schedule managers: the player versions they
// need, the sign-file tree, the service code that guards sending and
// deleting, and the schedule table with its joined entries and the period
// schedule file (".seh") it saves.
#include <cstdint>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "base/stream.h"
#include "schedule/schedule_data.h"
#include "transfer/sign_info_block.h"
#include "transfer/sign_requests.h"

constexpr int32_t kRemoteFilesMinVersion = 1865;
constexpr int32_t kRemoteScheduleMinVersion = 1866;
// "Wrong version!!  need signplayer V1.865 and above..."
std::string WrongVersionMessage(int32_t minVersion);
// True when the block's player version is at least minVersion (thousandths).
[[nodiscard]] bool PlayerVersionAtLeast(const TSignInfoBlock& block, int32_t minVersion);

// One folder of the sign and the texts of its files ("A.S8H    (100)").
struct TRemoteFolderNode {
    std::string Folder;  // with its closing "/"
    std::vector<std::string> Children;
};
// The tree of the listing: a new folder node whenever an item's folder
// differs from the previous item's.
std::vector<TRemoteFolderNode> BuildRemoteFileTree(const std::vector<RemoteFileItem>& items);
// The file name of a child text: the text before the last "(" less the
// four blanks; the whole text when "(" comes first; "" without "(".
std::string RemoteChildFileName(const std::string& childText);
// The local list's mask for a message extension ("*.S8H;*.PTN;*.ANI").
std::string RemoteLocalFileMask(const std::string& messageExt);

// The service code that unlocks sending and deleting: kept as the hex
// SHA-256 digest of the code in [Setup] RemoteFileCode of the settings
// file; the digest of "7206418855" when the key is missing. A key that is
// there but empty or holds no digest is a damaged setting: the stored
// digest is "", no code matches, and ServiceCodeSettingFault names the file
// and key ("" while the setting is sound).
extern const char* const kDefaultServiceCode;
std::string ServiceCodeDigest(const std::string& code);
std::string StoredServiceCodeDigest(const std::string& iniPath);
std::string ServiceCodeSettingFault(const std::string& iniPath);
[[nodiscard]] bool ServiceCodeMatches(const std::string& typed, const std::string& iniPath);

// The schedule manager joins a continuous entry that the scheduler split
// into first day, last day and middle days back into one entry.
void JoinSplitEntries(const ScheduleList& source, ScheduleList& joined);
// The 14 cell texts of table row `row` (from 1) showing an entry.
std::vector<std::string> ScheduleTableRow(const Scheduledata& entry, int row);
// The caption row.
std::vector<std::string> ScheduleTableCaptions();
// The period schedule file: count, then per entry dates, weekday mask,
// start time (hour + 32 when continuous), end time, name and the display
// rectangle 0, 0, width, height.
void WritePeriodScheduleFile(TStream& out, const ScheduleList& list, int32_t width, int32_t height);
// Whether an entry plays at the moment now ("Preview All").
bool EntryPlaysAt(const Scheduledata& entry, TDateTime now);
// The bare file name of an entry's name.
std::string EntryFileName(const Scheduledata& entry);
