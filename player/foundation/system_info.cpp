/*
 * Reads disk, memory and network figures straight from the kernel on each call: statfs for a path,
 * the meminfo and route files under the hardware's proc paths, and getifaddrs for interface
 * addresses. The functions share no state. Each leaves its outputs unchanged, or returns 0 or -1,
 * when the source cannot be read or holds no match.
 */
#include "player/foundation/system_info.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/statfs.h>

#include <cstdio>
#include <cstring>

#include "player/hardware/hardware.h"

int64_t GetDiskFreeBytes(const AnsiString& path) {
  struct statfs fs {};
  if (statfs(path.c_str() ? path.c_str() : "", &fs) != 0) return 0;
  // f_bfree counts every free block, including those reserved for the superuser, and the product
  // is in bytes. A failed statfs gives 0, the same as a full disk.
  return static_cast<int64_t>(fs.f_bsize) * static_cast<int64_t>(fs.f_bfree);
}

int64_t GetDiskTotalBytes(const AnsiString& path) {
  struct statfs fs {};
  if (statfs(path.c_str() ? path.c_str() : "", &fs) != 0) return 0;
  return static_cast<int64_t>(fs.f_bsize) * static_cast<int64_t>(fs.f_blocks);
}

void GetMemInfo(int32_t out[2]) {
  std::string path = Hardware::Instance().Paths().ProcFile(kMemInfoFile);
  std::FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return;
  char line[100];
  while (std::fgets(line, sizeof line, f)) {
    // strstr finds the key anywhere in the line. The parse starts right after the colon, so a line
    // such as "MemTotal:  513024 kB" gives 513024. A key that never appears leaves its slot
    // unchanged.
    if (const char* p = std::strstr(line, "MemTotal:")) out[0] = AnsiString(p + 9).IntValue();
    if (const char* p = std::strstr(line, "MemFree:")) out[1] = AnsiString(p + 8).IntValue();
  }
  std::fclose(f);
}

int32_t GetInterfaceAddress(const char* interfaceName, char ip[16], char mask[16]) {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return -1;
  int32_t result = -1;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    // Only IPv4 entries count. The first address of the named interface that is up fills the
    // outputs, and any later addresses are not looked at.
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
    if (std::strcmp(a->ifa_name, interfaceName) != 0 || !(a->ifa_flags & IFF_UP)) continue;
    char ipText[INET_ADDRSTRLEN] = "";
    char maskText[INET_ADDRSTRLEN] = "0.0.0.0";
    inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(a->ifa_addr)->sin_addr, ipText, sizeof ipText);
    if (a->ifa_netmask)
      inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(a->ifa_netmask)->sin_addr, maskText, sizeof maskText);
    std::snprintf(ip, 16, "%s", ipText);
    std::snprintf(mask, 16, "%s", maskText);
    result = 0;
    break;
  }
  freeifaddrs(list);
  return result;
}

int32_t GetEth0Address(char ip[16], char mask[16]) { return GetInterfaceAddress("eth0", ip, mask); }

void GetDefaultGateway(char out[16]) {
  // Lines of /proc/net/route: Iface Destination Gateway Flags ... with the
  // addresses as hexadecimal numbers in the kernel's (network) byte order.
  std::string path = Hardware::Instance().Paths().ProcFile(kRouteTableFile);
  std::FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return;
  char line[256];
  while (std::fgets(line, sizeof line, f)) {
    char iface[64];
    unsigned destination = 0, gateway = 0, flags = 0, refcnt = 0, use = 0, metric = 0, netmask = 0;
    // The column header line does not parse as eight fields and is skipped, as is any shorter
    // line.
    if (std::sscanf(line, "%63s %x %x %x %u %u %u %x", iface, &destination, &gateway, &flags, &refcnt, &use,
                    &metric, &netmask) != 8)
      continue;
    const unsigned kRouteUp = 0x1, kRouteGateway = 0x2;
    // The default route is the one whose destination and mask are both 0 and whose flags say it is
    // up and goes through a gateway. Only the first such line is used.
    if (destination != 0 || netmask != 0 || !(flags & kRouteUp) || !(flags & kRouteGateway)) continue;
    in_addr address{};
    // The hex figure is already in network byte order, so it goes into s_addr unchanged. For
    // example, on a little-endian host "0101A8C0" prints as 192.168.1.1.
    address.s_addr = gateway;
    char text[INET_ADDRSTRLEN];
    if (inet_ntop(AF_INET, &address, text, sizeof text)) std::snprintf(out, 16, "%s", text);
    break;
  }
  std::fclose(f);
}
