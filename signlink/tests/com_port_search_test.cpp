// The search for usable COM ports: serial devices that open get their COM
// number, an adapter without one gets a free number written to the settings,
// and the port in use is always offered.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/ini_file.h"
#include "base/serial_device.h"
#include "model/tests/temp_folder.h"
#include "signlink/com_port_search.h"

namespace {

class TFakePortSearch : public TComPortSearch {
public:
    std::map<std::string, bool> devices;  // device -> opens
    std::vector<std::string> Devices() const override {
        std::vector<std::string> all;
        for (const auto& d : devices) all.push_back(d.first);
        return all;
    }
    bool Opens(const std::string& device) const override { return devices.at(device); }
};

TEST(ComPortSearch, DevicesThatOpenGetTheirNumbersAndAdaptersAFreeOne) {
    TTempFolder temp;
    const std::string ini = temp.File("signcomposer.ini");
    {
        TIniFile settings(ini);
        settings.WriteString("ComPorts", "COM7", "/dev/ttyUSB1");
    }
    TFakePortSearch search;
    search.devices = {{"/dev/ttyS0", true},   {"/dev/ttyS1", false},   {"/dev/ttyS2", true},
                      {"/dev/ttyUSB0", true}, {"/dev/ttyUSB1", true}, {"/dev/ttyACM0", false}};
    // ttyS0 is COM1, ttyS2 COM3, ttyUSB1 COM7 by the settings; ttyUSB0 has
    // no number and takes COM2, the first whose device (ttyS1) does not
    // open; COM5 is the port in use, offered whatever its device does.
    EXPECT_EQ(search.Find(5, ini), (std::vector<int32_t>{1, 2, 3, 5, 7}));
    EXPECT_EQ(ComPortDevice(2, ini), "/dev/ttyUSB0");
    // The next search finds the adapter under the same number.
    EXPECT_EQ(search.Find(5, ini), (std::vector<int32_t>{1, 2, 3, 5, 7}));

    // Nothing opens: only the port in use; no port in use: nothing.
    for (auto& d : search.devices) d.second = false;
    EXPECT_EQ(search.Find(2, ini), (std::vector<int32_t>{2}));
    EXPECT_TRUE(search.Find(0, ini).empty());
}

TEST(ComPortSearch, OnlySerialDeviceNamesAreLookedAt) {
    // The machine's own search lists only ttyS, ttyUSB and ttyACM nodes.
    TComPortSearch machine;
    for (const std::string& d : machine.Devices()) {
        SCOPED_TRACE(d);
        EXPECT_TRUE(d.rfind("/dev/ttyS", 0) == 0 || d.rfind("/dev/ttyUSB", 0) == 0 || d.rfind("/dev/ttyACM", 0) == 0);
    }
    EXPECT_FALSE(machine.Opens("/dev/null"));
}

}  // namespace
