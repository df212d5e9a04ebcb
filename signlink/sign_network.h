#pragma once
// The sign's network settings, MAC address and firmware update as the
// composer sends them: address checks, the MAC steps behind the maker's
// prefix 02:4C:19, the firmware package (payload, CRC-32, three version
// texts, the payload length at the end) and the version fields of the
// sign's information record.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TIniFile;

// Exactly four groups of one to three decimal digits (each below 256)
// separated by three dots, nothing else: the addresses the sign takes.
bool IsValidIpText(const std::string& text);

// The network settings last sent: [SIGN] NetIP, NetNetmask, NetGateway.
struct TNetSettings {
    std::string ip = "192.168.0.250";
    std::string netmask = "255.255.255.0";
    std::string gateway = "192.168.0.1";
};
TNetSettings ReadNetSettings(const TIniFile& ini);
void WriteNetSettings(TIniFile& ini, const TNetSettings& net);
// "" when the three texts pass, else the message to show.
[[nodiscard]] std::string CheckNetSettings(const TNetSettings& net);

using TMacAddress = std::array<uint8_t, 6>;
constexpr TMacAddress kDefaultMac = {0x02, 0x4C, 0x19, 0x00, 0x00, 0x00};
// "%02X:%02X:%02X:%02X:%02X:%02X"; false for anything else.
[[nodiscard]] bool ParseMacAddress(const std::string& text, TMacAddress& mac);
// The address with its last three bytes stepped by delta as one 24-bit
// number (wrapping), behind the fixed prefix.
TMacAddress StepMacAddress(const TMacAddress& mac, int delta);
// [SIGN] LastUsedMAC (default 02:4C:19:00:00:00).
TMacAddress ReadLastUsedMac(const TIniFile& ini);
void WriteLastUsedMac(TIniFile& ini, const TMacAddress& mac);

// The name of a display-mode code ("UNKNOWN" for codes not listed).
std::string DisplayModeName(int code);

// Versions from the sign's 328-byte information record: kernel text at 0
// (within 20 bytes), player text at 20 (20 bytes), the mode code as int16
// at 40.
struct TSignVersions {
    std::string kernel;
    std::string player;
    int mode = 0;
};
constexpr size_t kSignInfoRecordSize = 328;
TSignVersions SignVersionsFromRecord(const uint8_t* record);

// A firmware package.
struct TFirmwarePackage {
    uint32_t payloadSize = 0;
    uint32_t crc = 0;
    std::string mode;
    std::string kernel;
    std::string player;
};
enum class TFirmwareRead { Ok, OpenError, FormatError };
// Reads and checks the package: the stored payload length must leave room
// for the CRC, the texts and the length itself, the CRC must match and the
// texts must lie within the file.
[[nodiscard]] TFirmwareRead ReadFirmwarePackage(const std::string& path, TFirmwarePackage& package);
// The bytes of a package around a payload (for tools and tests).
std::vector<uint8_t> BuildFirmwarePackage(const std::vector<uint8_t>& payload, const std::string& mode,
                                          const std::string& kernel, const std::string& player);
// Copies the first payloadSize bytes of the package into target, in pieces
// of 10240 bytes, through a temporary file that then takes target's place;
// false when either file fails, and target is then as it was.
[[nodiscard]] bool CopyFirmwarePayload(const std::string& path, uint32_t payloadSize, const std::string& target);
constexpr const char* kUpdateArchiveName = "UpdateSign.tar";

// Makes the PC forget the cached hardware address of the sign after its
// network settings changed: runs "ip neigh flush to <address>" (argument
// list, no shell) when the program may change the neighbour table, and
// otherwise only writes a line to the log. Returns true when it ran.
using TArpRunner = std::function<bool(const std::string& program, const std::vector<std::string>& args)>;
[[nodiscard]] bool ClearArpEntry(const std::string& address, const std::function<void(const std::string&)>& log,
                   const TArpRunner& runner = {});
// Whether this process may change the neighbour table (root or
// CAP_NET_ADMIN).
[[nodiscard]] bool MayChangeNeighbourTable();
