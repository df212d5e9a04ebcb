#pragma once
// The sign operations of the legacy link that the composer's menus start:
// adjusting signs, reading their information and sending a message file of
// the older kind. Each walks the sign-ID list, shows its steps in the
// progress window (LinkProgress) and writes them to the transfer log.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "signlink/legacy_link.h"

// The extension of the message files of the older kind.
constexpr char kLegacyMessageExtension[] = ".Z99";
// A message file of the older kind must be smaller than this.
constexpr int64_t kLegacyMessageFileLimit = 63696;
// The buffer a message file is read into.
constexpr size_t kLegacyMessageBufferSize = 63712;
// The message data follows a 44-byte header.
constexpr size_t kLegacyMessageHeaderSize = 44;

// Adjust kinds of SendLegacyAdjustCommand.
constexpr int kAdjustPhotocell = 121;
constexpr int kAdjustTimeOfDay = 122;
constexpr int kAdjustDirect = 123;
constexpr int kAdjustCelsius = 130;
constexpr int kAdjustFahrenheit = 131;
constexpr int kAdjustDateNames = 552;

// The clock the sign operations set the sign's clock from (local time);
// an empty function restores the PC's clock.
void SetLegacyClockSource(std::function<TDateTime()> clock);
TDateTime LegacyClockNow();

// Wakes sign id, sets its clock and, with clearMemory, erases its message
// memory: 0 or the failing step's result.
int WakeAndSetClock(TSend& link, int32_t id, bool clearMemory);

// What became of an operation over the sign-ID list: done for every sign,
// failed for one or more, or cancelled by the operator (the progress
// window's Cancel, Escape or close button), which ends it at once. A cancel
// is logged as "Cancelled by user...", never as the failure of a step.
enum class TLegacyOutcome { Done, Failed, Cancelled };

// Adjusts every sign of the sign-ID list: kind 121 photocell, 122 time of
// day (data: the window "hhmmhhmm"), 123 direct, 130/131 temperature
// offset, 552 date names (data: the 241-byte block), else full brightness.
[[nodiscard]] TLegacyOutcome SendLegacyAdjustCommand(TSend& link, int kind, int value, const std::string& data);

// Reads the information of every sign of the list into the buffer and
// shows the report (caption "Sign Information"), which it also gives in
// report when that is not null.
[[nodiscard]] TLegacyOutcome GetLegacySignInfo(TSend& link, TLegacySignInfo& buffer, std::string* report = nullptr);

// The report text of an information block; the text is also logged.
void FormatSignInfo(const TLegacySignInfo& block, std::string& text);

// Reads a message file of the older kind into the buffer (at least
// kLegacyMessageBufferSize bytes, zero beyond the file): its data length,
// or 0 after a message box.
[[nodiscard]] int32_t LoadLegacyMessageFile(const std::string& path, std::vector<uint8_t>& buffer);

// Sends one message file to the current sign ID as file `index` of a batch
// of `count`: index + 1, or -1 (-2 for a cancelled dial). A send the
// operator cancelled leaves LinkProgress().Cancelled() set.
[[nodiscard]] int SendLegacyMessageFile(TSend& link, const std::string& path, int index, int count);

// The message files of the older kind that the hotkeys may name: the
// extension ".Z99" (in any case), for a file that is not a packed message
// of the current kind (one that begins with "zzzz").
bool IsLegacyMessageFile(const std::string& path);

// The hotkey send of a message file of the older kind: for every ID of the
// sign-ID list, SlotCounter set to 0 and the file sent as file 1 of a batch
// of 1. Ends at a cancel.
[[nodiscard]] TLegacyOutcome SendLegacyHotkeyFile(TSend& link, const std::string& path);
