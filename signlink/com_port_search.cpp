/*
 * Lists the serial device nodes under /dev, keeps those that open as a terminal, and gives each a
 * COM number. A device the ini already maps keeps its number. An unmapped adapter gets a free
 * number, which is written back to the ini. ComPortSearch returns the instance set with
 * SetComPortSearch when there is one, and a process-wide default otherwise.
 */
#include "signlink/com_port_search.h"

#include <dirent.h>

#include <algorithm>
#include <set>

#include "base/ini_file.h"
#include "base/serial_device.h"
#include "base/text.h"

namespace {
TComPortSearch* g_search = nullptr;

// Matches only the prefix followed by one or more digits and nothing else, such as ttyS0, ttyUSB1
// or ttyACM12.
bool IsSerialName(const std::string& name) {
    for (const char* prefix : {"ttyS", "ttyUSB", "ttyACM"}) {
        const std::string p = prefix;
        if (name.size() > p.size() && name.compare(0, p.size(), p) == 0 &&
            std::all_of(name.begin() + static_cast<long>(p.size()), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return true;
    }
    return false;
}
}  // namespace

std::vector<std::string> TComPortSearch::Devices() const {
    std::vector<std::string> devices;
    if (DIR* dir = opendir("/dev")) {
        while (const dirent* entry = readdir(dir))
            if (IsSerialName(entry->d_name)) devices.push_back(std::string("/dev/") + entry->d_name);
        closedir(dir);
    }
    // Sorted so that the order readdir yields does not decide which adapter takes a free number
    // first.
    std::sort(devices.begin(), devices.end());
    return devices;
}

bool TComPortSearch::Opens(const std::string& device) const {
    const int fd = OpenSerialDevice(device);
    if (fd < 0) return false;
    // A device node without hardware behind it opens but is no terminal.
    const bool line = SetSerialLine(fd, TSerialLine{}) != TSerialSetup::NotATerminal;
    CloseSerialDevice(fd);
    return line;
}

std::vector<int32_t> TComPortSearch::Find(int32_t currentPort, const std::string& iniPath) const {
    // mapped[n] is the device that COM n stands for. Index 0 is never searched, so numberOf
    // returns 0 for a device that no number maps.
    std::vector<std::string> mapped(kMaxComPortNumber + 1);
    for (int32_t n = 1; n <= kMaxComPortNumber; ++n) mapped[n] = ComPortDevice(n, iniPath);
    auto numberOf = [&mapped](const std::string& device) {
        const auto at = std::find(mapped.begin() + 1, mapped.end(), device);
        return at == mapped.end() ? 0 : static_cast<int32_t>(at - mapped.begin());
    };
    std::set<int32_t> found;
    if (currentPort >= 1 && currentPort <= kMaxComPortNumber) found.insert(currentPort);
    // The port in use is not probed: the link may hold it open.
    std::vector<std::string> usable;
    for (const std::string& device : Devices())
        if ((numberOf(device) != currentPort || currentPort == 0) && Opens(device)) usable.push_back(device);
    std::vector<std::string> unnumbered;
    for (const std::string& device : usable) {
        const int32_t n = numberOf(device);
        if (n != 0)
            found.insert(n);
        else
            unnumbered.push_back(device);
    }
    // An adapter without a number takes the first one that is not in use
    // and whose device does not open.
    for (const std::string& device : unnumbered) {
        int32_t n = 0;
        // Example: found holds {1,3} and /dev/ttyS1 (COM 2) opens. Number 2 is passed over because
        // its device is usable, so a new /dev/ttyUSB0 gets 4 as long as mapped[4] is not usable.
        for (int32_t free = 1; free <= kMaxComPortNumber && n == 0; ++free)
            if (found.count(free) == 0 && std::find(usable.begin(), usable.end(), mapped[free]) == usable.end())
                n = free;
        // No free number is left, so the remaining adapters stay without a number.
        if (n == 0) break;
        mapped[n] = device;
        if (!iniPath.empty()) TIniFile(iniPath).WriteString("ComPorts", "COM" + IntToStr(n), device);
        found.insert(n);
    }
    return std::vector<int32_t>(found.begin(), found.end());
}

TComPortSearch& ComPortSearch() {
    static TComPortSearch machine;
    return g_search ? *g_search : machine;
}

void SetComPortSearch(TComPortSearch* search) { g_search = search; }
