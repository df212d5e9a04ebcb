// Figures of the controller for the sign-information record and the network
// commands, read from the kernel's own interfaces on every call.
#pragma once

#include <cstdint>

#include "player/foundation/ansi_string.h"

int64_t GetDiskFreeBytes(const AnsiString& path);
int64_t GetDiskTotalBytes(const AnsiString& path);
// out[0] = MemTotal, out[1] = MemFree in kB from /proc/meminfo; both stay
// unchanged when the file cannot be read.
void GetMemInfo(int32_t out[2]);
// Dotted address and net mask of "eth0" (16 bytes each); 0, or -1 when the
// interface is not up (the texts are then left unchanged).
[[nodiscard]] int32_t GetEth0Address(char ip[16], char mask[16]);
// The same for any interface name.
[[nodiscard]] int32_t GetInterfaceAddress(const char* interfaceName, char ip[16], char mask[16]);
// The default gateway as dotted text from the kernel's route table; the
// output is left unchanged when there is no default route.
void GetDefaultGateway(char out[16]);
