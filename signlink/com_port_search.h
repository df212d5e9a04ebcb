#pragma once
// The search for the COM ports a person could use. The ports of the link
// are named "COM1" to "COM20"; each stands for a device (the [ComPorts] key
// "COMn" of signcomposer.ini, else /dev/ttyS<n-1>). The search looks at the
// serial devices of the machine (/dev/ttyS*, /dev/ttyUSB*, /dev/ttyACM*),
// keeps those that open, and gives each its COM number: the number whose
// device it is, or, for an adapter that has none, the first free number
// whose device does not open, which is then written to [ComPorts] so the
// link opens the adapter under that name.
#include <cstdint>
#include <string>
#include <vector>

class TComPortSearch {
public:
    virtual ~TComPortSearch() = default;
    // The serial device files of the machine, sorted.
    virtual std::vector<std::string> Devices() const;
    // Whether the device opens for reading and writing (it is closed again).
    [[nodiscard]] virtual bool Opens(const std::string& device) const;

    // The available port numbers (1 to 20) in rising order; currentPort
    // always is (the link may hold it open). iniPath is signcomposer.ini.
    std::vector<int32_t> Find(int32_t currentPort, const std::string& iniPath) const;
};

constexpr int32_t kMaxComPortNumber = 20;

// The search in use; never null. Tests install their own (null restores the
// machine's).
TComPortSearch& ComPortSearch();
void SetComPortSearch(TComPortSearch* search);
