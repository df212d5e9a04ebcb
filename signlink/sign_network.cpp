/*
 * Validates and stores the sign's network settings, handles MAC addresses, decodes the sign's
 * version record, reads and writes firmware packages, and clears the host's neighbour entry for a
 * sign. Network settings and the last used MAC live in the SIGN section of an INI file. A firmware
 * package is the payload followed by its CRC, three length-prefixed texts and the payload length.
 * ReadFirmwarePackage therefore works back from the last four bytes, and CopyFirmwarePayload
 * copies only the first payloadSize bytes. Clearing a neighbour entry runs the ip tool only when
 * the process is root or holds the capability bit checked below.
 */
#include "signlink/sign_network.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "base/regular_file.h"
#include "base/file_util.h"
#include "base/ini_file.h"
#include "base/text.h"
#include "signlink/command_file.h"
#include "signlink/file_helpers.h"
#include "signlink/sign_utils.h"

namespace {

const char kSection[] = "SIGN";
// Firmware payload is copied in pieces of this many bytes.
constexpr size_t kCopyPiece = 10240;
// Bit number tested in the CapEff capability mask.
constexpr int kNetAdminCapability = 12;

// Little-endian, low byte first, matching GetU32 below.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
uint32_t GetU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

// Accepts exactly four dot-separated groups of one to three decimal digits, each at most 255.
// Three groups, a trailing dot, a group above 255 or an empty text fail, while a three-digit group
// with a leading zero passes.
bool IsValidIpText(const std::string& text) {
    int groups = 0;
    size_t i = 0;
    while (true) {
        int value = 0;
        size_t digits = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            value = value * 10 + (text[i] - '0');
            // Checking after every digit rejects long numbers early and keeps value small.
            if (value > 255) return false;
            ++digits;
            ++i;
        }
        // One to three digits a group, as the sign reads them: the sign
        // refuses "0077" and changes nothing.
        if (digits == 0 || digits > 3) return false;
        ++groups;
        // After the fourth group only the end of the text is accepted, so a dot there fails.
        if (i == text.size()) return groups == 4;
        if (text[i] != '.' || groups == 4) return false;
        ++i;
    }
}

// Each key missing from the INI keeps the value TNetSettings starts with.
TNetSettings ReadNetSettings(const TIniFile& ini) {
    TNetSettings net;
    net.ip = ini.ReadString(kSection, "NetIP", net.ip);
    net.netmask = ini.ReadString(kSection, "NetNetmask", net.netmask);
    net.gateway = ini.ReadString(kSection, "NetGateway", net.gateway);
    return net;
}

void WriteNetSettings(TIniFile& ini, const TNetSettings& net) {
    ini.WriteString(kSection, "NetIP", net.ip);
    ini.WriteString(kSection, "NetNetmask", net.netmask);
    ini.WriteString(kSection, "NetGateway", net.gateway);
}

namespace {

// The four numbers of a valid address text as one value.
uint32_t AddressValue(const std::string& text) {
    uint32_t value = 0;
    for (const std::string& part : SplitString(text, '.')) value = (value << 8) | static_cast<uint32_t>(StrToInt(part));
    return value;
}

}  // namespace

std::string CheckNetSettings(const TNetSettings& net) {
    if (net.ip.empty() || net.netmask.empty() || net.gateway.empty())
        return "Please don't leave blank for these settings!!";
    if (!IsValidIpText(net.ip)) return "Invalid IP value!!";
    if (!IsValidIpText(net.netmask)) return "Invalid Netmask value!!";
    if (!IsValidIpText(net.gateway)) return "Invalid Gateway value!!";
    // A netmask is ones followed by zeros (255.255.255.0, never 255.0.255.0),
    // and the gateway must lie in the sign's own network, or the sign reaches
    // nothing beyond it.
    const uint32_t mask = AddressValue(net.netmask);
    if ((~mask & (~mask + 1)) != 0) return "Invalid Netmask value!!";
    const uint32_t ip = AddressValue(net.ip);
    const uint32_t gateway = AddressValue(net.gateway);
    if ((ip & mask) != (gateway & mask) || ip == gateway)
        return "The gateway must be another address in the sign's network (its IP address and netmask)!!";
    return "";
}

// Expects six colon-separated groups of one or two hex digits in either case, after trimming outer
// whitespace. mac is assigned only on success, so it keeps its old value on failure.
bool ParseMacAddress(const std::string& text, TMacAddress& mac) {
    const std::vector<std::string> parts = SplitString(Trim(text), ':');
    if (parts.size() != 6) return false;
    TMacAddress out{};
    for (size_t i = 0; i < 6; ++i) {
        const std::string& p = parts[i];
        if (p.empty() || p.size() > 2) return false;
        int v = 0;
        for (char c : p) {
            int d;
            if (c >= '0' && c <= '9') d = c - '0';
            else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
            else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
            else return false;
            v = v * 16 + d;
        }
        out[i] = static_cast<uint8_t>(v);
    }
    mac = out;
    return true;
}

// The lower three bytes act as a 24-bit counter that wraps: xx:FF:FF:FF plus 1 gives 00:00:00 in
// those bytes, and delta -1 from 00:00:00 gives FF:FF:FF. The upper three bytes always come from
// kDefaultMac, whatever mac holds.
TMacAddress StepMacAddress(const TMacAddress& mac, int delta) {
    uint32_t low = (static_cast<uint32_t>(mac[3]) << 16) | (static_cast<uint32_t>(mac[4]) << 8) | mac[5];
    low = (low + static_cast<uint32_t>(delta)) & 0xFFFFFF;
    return {kDefaultMac[0], kDefaultMac[1], kDefaultMac[2], static_cast<uint8_t>(low >> 16),
            static_cast<uint8_t>(low >> 8), static_cast<uint8_t>(low)};
}

// An absent key yields the default text, and a stored value that does not parse falls back to
// kDefaultMac.
TMacAddress ReadLastUsedMac(const TIniFile& ini) {
    TMacAddress mac = kDefaultMac;
    if (!ParseMacAddress(ini.ReadString(kSection, "LastUsedMAC", "02:4C:19:00:00:00"), mac)) mac = kDefaultMac;
    return mac;
}

void WriteLastUsedMac(TIniFile& ini, const TMacAddress& mac) {
    ini.WriteString(kSection, "LastUsedMAC", FormatMacAddress(mac));
}

// Unlisted codes give "UNKNOWN".
std::string DisplayModeName(int code) {
    switch (code) {
    case 257: return "MONO_L1";
    case 769: return "R4G4_L1";
    case 1025: return "R3G3B2_L1";
    case 1281: return "RED256_L1";
    case 1537: return "R4_L1";
    case 1793: return "RGB24";
    default: return "UNKNOWN";
    }
}

// Needs at least 42 bytes. The kernel text is in bytes 0..19 and the player text in 20..39, each
// ending at its first zero or after 20 characters, followed by the mode as a signed little-endian
// 16-bit value at 40.
TSignVersions SignVersionsFromRecord(const uint8_t* record) {
    TSignVersions v;
    auto text = [&](size_t at, size_t width) {
        size_t n = 0;
        while (n < width && record[at + n] != 0) ++n;
        return std::string(reinterpret_cast<const char*>(record + at), n);
    };
    v.kernel = text(0, 20);
    v.player = text(20, 20);
    v.mode = static_cast<int16_t>(record[40] | (record[41] << 8));
    return v;
}

// A 100-byte payload with mode "RGB24", a 3-byte kernel text and a 4-byte player text gives 100 +
// 4 + 9 + 7 + 8 + 4 = 132 bytes.
std::vector<uint8_t> BuildFirmwarePackage(const std::vector<uint8_t>& payload, const std::string& mode,
                                          const std::string& kernel, const std::string& player) {
    std::vector<uint8_t> out(payload);
    PutU32(out, ComputeCrc32(payload.data(), payload.size()));
    for (const std::string* t : {&mode, &kernel, &player}) {
        PutU32(out, static_cast<uint32_t>(t->size()));
        out.insert(out.end(), t->begin(), t->end());
    }
    PutU32(out, static_cast<uint32_t>(payload.size()));
    return out;
}

TFirmwareRead ReadFirmwarePackage(const std::string& path, TFirmwarePackage& package) {
    if (NotRegularFile(ToNativePath(path))) return TFirmwareRead::OpenError;
    std::ifstream in(ToNativePath(path), std::ios::binary);
    if (!in) return TFirmwareRead::OpenError;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return TFirmwareRead::OpenError;
    const uint64_t size = bytes.size();
    // Payload, CRC, three text lengths and the closing length at least.
    if (size < 20) return TFirmwareRead::FormatError;
    // The last four bytes give the payload length n, and the CRC sits right after the payload at
    // n. The check n + 20 covers the CRC, the three length fields and this trailer when all texts
    // are empty.
    const uint64_t n = GetU32(bytes.data() + size - 4);
    if (n + 20 > size) return TFirmwareRead::FormatError;
    const uint32_t crc = GetU32(bytes.data() + n);
    if (crc != ComputeCrc32(bytes.data(), static_cast<size_t>(n))) return TFirmwareRead::FormatError;
    uint64_t at = n + 4;
    std::string texts[3];
    for (std::string& t : texts) {
        // Each length field and its text must end before the closing four bytes. size - 4 cannot
        // wrap, since size is at least 20.
        if (at + 4 > size - 4) return TFirmwareRead::FormatError;
        const uint64_t length = GetU32(bytes.data() + at);
        at += 4;
        if (length > size - 4 - at) return TFirmwareRead::FormatError;
        t.assign(reinterpret_cast<const char*>(bytes.data() + at), static_cast<size_t>(length));
        at += length;
    }
    package.payloadSize = static_cast<uint32_t>(n);
    package.crc = crc;
    package.mode = texts[0];
    package.kernel = texts[1];
    package.player = texts[2];
    return TFirmwareRead::Ok;
}

// Copies only the first payloadSize bytes, so the CRC, texts and trailer never reach target. A
// file shorter than payloadSize makes a read fail and gives false. With payloadSize 25000 the
// pieces are 10240, 10240 and 4520 bytes.
bool CopyFirmwarePayload(const std::string& path, uint32_t payloadSize, const std::string& target) {
    std::ifstream in(ToNativePath(path), std::ios::binary);
    if (!in) return false;
    // The archive takes its new bytes whole or not at all: a copy that fails
    // leaves the one before as it was.
    struct TCopyFailed {};
    try {
        WriteFileThrough(target, [&](const std::string& temporary) {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            if (!out) throw TCopyFailed{};
            std::vector<char> piece(kCopyPiece);
            uint64_t left = payloadSize;
            while (left > 0) {
                const size_t n = static_cast<size_t>(left < kCopyPiece ? left : kCopyPiece);
                if (!in.read(piece.data(), static_cast<std::streamsize>(n))) throw TCopyFailed{};
                if (!out.write(piece.data(), static_cast<std::streamsize>(n))) throw TCopyFailed{};
                left -= n;
            }
            // Closing flushes the last bytes, so a failure there must be caught as well.
            out.close();
            if (out.fail()) throw TCopyFailed{};
        });
    } catch (const TCopyFailed&) {
        return false;
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// Root is always allowed. Otherwise the effective capability mask, a hexadecimal number on the
// CapEff line of /proc/self/status, must have bit kNetAdminCapability set. An unreadable file or a
// missing line gives false.
bool MayChangeNeighbourTable() {
    if (::geteuid() == 0) return true;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("CapEff:", 0) != 0) continue;
        const unsigned long long caps = std::strtoull(line.c_str() + 7, nullptr, 16);
        return (caps >> kNetAdminCapability) & 1;
    }
    return false;
}

// The address is validated first, so only a four-group dotted text reaches the ip command as an
// argument. When runner is set, it is called with "ip" and the arguments instead of starting
// /sbin/ip, and the result is whatever the runner or RunCommandLine reports. log is called only
// when it is set.
bool ClearArpEntry(const std::string& address, const std::function<void(const std::string&)>& log,
                   const TArpRunner& runner) {
    if (!IsValidIpText(address) || !MayChangeNeighbourTable()) {
        if (log) log("Address cache not cleared for " + address + " (not permitted)");
        return false;
    }
    const std::vector<std::string> args = {"neigh", "flush", "to", address};
    const bool ran = runner ? runner("ip", args) : RunCommandLine("/sbin/ip", args);
    if (!ran && log) log("Address cache not cleared for " + address + " (ip could not be started)");
    return ran;
}
