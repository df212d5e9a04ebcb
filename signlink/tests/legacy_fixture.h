#pragma once
// A test fixture for the legacy sign protocol: a fake sign on a real file
// descriptor (pseudo-terminal or loopback TCP, chosen by the test
// parameter), a temporary program folder, recorded message boxes and log
// lines, and a message pump without the idle sleep.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/report.h"
#include "base/wait.h"
#include "model/program_data.h"
#include "model/tests/temp_folder.h"
#include "signlink/connect_status.h"
#include "signlink/legacy_link.h"
#include "signlink/link_progress.h"
#include "signlink/tests/fake_legacy_sign.h"
#include "signlink/transfer_log.h"

class LegacyFixture : public ::testing::TestWithParam<TFakeLegacySign::TTransport> {
protected:
    void SetUp() override {
        savedData_ = ProgramData();
        ProgramData().ProgramFolder = temp_.Path();
        ProgramData().SignIdList = "1";
        ProgramData().CurrentSignId = 1;
        ProgramData().SlotCounter = 0;
        SetReportHandler([this](const std::string& text, const std::string& caption, TReportIcon) {
            reports_.push_back(caption + ": " + text);
        });
        SetPumpHook([] { std::this_thread::yield(); });
        LinkProgress().ClearCancel();
        LinkProgress().Hide();
        ClearLogList();
        sign_ = std::make_unique<TFakeLegacySign>(GetParam());
        sign_->Attach(link_);
    }
    void TearDown() override {
        link_.Disconnect();
        link_.clock = nullptr;
        sign_.reset();
        SetPumpHook(nullptr);
        SetReportHandler(nullptr);
        LinkProgress().ClearCancel();
        ProgramData() = savedData_;
    }
    bool LogHas(const std::string& text) const {
        for (const std::string& line : LogList())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    // Waits for the fake sign to have seen what the link sent: half a
    // minute at most, far above what its thread needs.
    template <class F>
    static bool Eventually(F condition) {
        const uint64_t deadline = TickCountMs() + 30000;
        while (!condition()) {
            if (TickCountMs() > deadline) return false;
            SleepMs(2);
        }
        return true;
    }
    // Opens the link and wakes sign 1.
    void ConnectAndWake() {
        ASSERT_EQ(link_.Connect(), 0);
        ASSERT_TRUE(link_.connected);
        ASSERT_EQ(link_.WakeUp(kWakeSingle, kWakeMode, 1), 0);
        ASSERT_TRUE(link_.awake);
    }
    // A message file of the older kind: 44-byte header with the parameter
    // in byte 4 and the data length in bytes 42-43, then the data.
    std::string WriteMessageFile(const std::string& name, const std::vector<uint8_t>& data, uint8_t param = 0) {
        std::vector<uint8_t> bytes(44, 0);
        bytes[4] = param;
        bytes[42] = static_cast<uint8_t>(data.size() & 0xFF);
        bytes[43] = static_cast<uint8_t>(data.size() >> 8);
        bytes.insert(bytes.end(), data.begin(), data.end());
        return temp_.Write(name, bytes);
    }
    static std::vector<uint8_t> Pattern(size_t n, uint8_t seed = 1) {
        std::vector<uint8_t> v(n);
        for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 31 + seed);
        return v;
    }

    TTempFolder temp_;
    TProgramData savedData_;
    std::vector<std::string> reports_;
    TSend link_;
    std::unique_ptr<TFakeLegacySign> sign_;
};

inline std::string TransportName(const ::testing::TestParamInfo<TFakeLegacySign::TTransport>& info) {
    return info.param == TFakeLegacySign::TTransport::Pty ? "Pty" : "Tcp";
}

#define LEGACY_BOTH_TRANSPORTS(suite)                                                                 \
    INSTANTIATE_TEST_SUITE_P(Transports, suite,                                                       \
                             ::testing::Values(TFakeLegacySign::TTransport::Pty,                      \
                                               TFakeLegacySign::TTransport::Tcp),                     \
                             TransportName)
#define LEGACY_PTY_ONLY(suite) \
    INSTANTIATE_TEST_SUITE_P(Serial, suite, ::testing::Values(TFakeLegacySign::TTransport::Pty), TransportName)
