#pragma once
// A sign played by the engine in its sign role on 127.0.0.1, served from
// the message pump of the code under test.
#include <array>
#include <cstring>
#include <functional>
#include <string>

#include "base/file_util.h"
#include "base/ini_file.h"
#include "base/wait.h"
#include "schedule/rename_list.h"
#include "temp_folder.h"
#include "transfer/data_transfer.h"
#include "transfer/sign_requests.h"
#include "transfer_test_support.h"

namespace transfer_test {

// A sign-information record with the fields the send checks read.
inline std::array<uint8_t, kSignInfoSize> SignRecord(int32_t width, int32_t height, const char* version,
                                                     uint32_t totalKb = 1000, uint32_t freeKb = 900) {
    std::array<uint8_t, kSignInfoSize> r{};
    std::memcpy(r.data() + 20, version, std::strlen(version));
    auto put = [&r](size_t at, uint32_t v) {
        for (int k = 0; k < 4; ++k) r[at + k] = static_cast<uint8_t>(v >> (8 * k));
    };
    put(52, static_cast<uint32_t>(width));
    put(56, static_cast<uint32_t>(height));
    put(248, totalKb);
    put(252, freeKb);
    return r;
}

class TLoopbackSign {
public:
    TLoopbackSign() {
        sign.Timings = FastTimings();
        sign.ProgramFolder = folder.Path();
        requests.RenameList = &renames;
        requests.TakesEveryFile = true;
        sign.OnSignRoleRequest = [this](uint8_t code) -> std::vector<uint8_t> {
            if (repliesBefore)
                for (const std::vector<uint8_t>& m : repliesBefore(code)) sign.SendControlMessage(m);
            std::vector<uint8_t> reply;
            if (code == kCtlRequestSignInfo && answerInfo) {
                reply.push_back(kCtlSignInfo);
                reply.insert(reply.end(), record.begin(), record.end());
            } else if (code == kCtlRequestLimiter && answerLists) {
                reply.push_back(kCtlLimiter);
                for (int i = 0; i < 25; ++i) reply.push_back(static_cast<uint8_t>(i + 1));
            } else if (code == kCtlRequestReboot && answerLists) {
                reply = {kCtlRebootList, 1, 0, 0, 0, 1, 3, 30, 0};
            } else if (code == kCtlRequestOnOff && answerLists) {
                reply = {kCtlOnOffList, 1, 0, 0, 0, 1, 6, 0, 0, 22, 0, 0};
            }
            return reply;
        };
        // Notes the viewer's live view switch before the requests' parser
        // reads the stream.
        auto parse = sign.OnTransferReceived;
        sign.OnTransferReceived = [this, parse](TStream& stream) {
            if (stream.Size() > 0) {
                stream.SetPosition(0);
                const uint8_t tag = stream.ReadU8();
                if (tag == kReqLiveViewOn) {
                    liveViewOn_ = true;
                    liveSent_ = false;
                }
                if (tag == kReqLiveViewOff) liveViewOn_ = false;
            }
            if (parse) parse(stream);
        };
        listening = sign.Listen("127.0.0.1", 0);
    }
    ~TLoopbackSign() { sign.StopServing(); }
    // Serves the sign from every pump of this process.
    void ServeFromPump() {
        SetPumpHook([this] { sign.ServiceIo(0); });
    }
    int32_t Port() const { return sign.ListeningPort(); }
    // While the live view is on, sends the live picture (32-bit words, one a
    // pixel) as the sign does: a header, then the data. Called from the loop
    // that serves the sign; each switch of the live view gets it once.
    void StreamLivePicture(uint16_t width, uint16_t height, const std::vector<uint32_t>& words) {
        if (!liveViewOn_ || liveSent_) return;
        liveSent_ = true;
        const uint32_t size = static_cast<uint32_t>(words.size() * 4);
        std::vector<uint8_t> header{kCtlLiveHeader, static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8),
                                    static_cast<uint8_t>(height), static_cast<uint8_t>(height >> 8), 32, 0};
        for (int k = 0; k < 4; ++k) header.push_back(static_cast<uint8_t>(size >> (8 * k)));
        sign.SendControlMessage(header);
        std::vector<uint8_t> data{kCtlLiveData};
        for (uint32_t w : words)
            for (int k = 0; k < 4; ++k) data.push_back(static_cast<uint8_t>(w >> (8 * k)));
        sign.SendControlMessage(data);
    }
    // The received file entered under the name (or "" when none).
    std::string Received(const std::string& name) const {
        for (int i = 0; i < renames.Count(); ++i)
            if (renames.Items(i).TargetName == name) return renames.Items(i).TempPath;
        return std::string();
    }
    // Order of the names received.
    std::vector<std::string> ReceivedOrder() const {
        std::vector<std::string> out;
        for (const std::string& p : requests.ReceivedFiles) {
            std::string name = ExtractFileName(p);
            for (int i = 0; i < renames.Count(); ++i)
                if (renames.Items(i).TempPath == p) name = renames.Items(i).TargetName;
            out.push_back(name);
        }
        return out;
    }

    TTempFolder folder;
    TDataTransfer sign;
    TRenameList renames;
    TSignRequests requests{sign};
    std::array<uint8_t, kSignInfoSize> record = SignRecord(128, 32, "V1.941    2014.05.19");
    bool listening = false;
    bool answerInfo = true;
    bool answerLists = true;
    // Control messages sent ahead of the usual reply to a request.
    std::function<std::vector<std::vector<uint8_t>>(uint8_t request)> repliesBefore;

private:
    bool liveViewOn_ = false;
    bool liveSent_ = false;
};

// Points a PC's engine at the sign over TCP, with the tests' short pauses;
// its send buffer and receive files go into folder.
inline void AimAtLoopbackSign(TDataTransfer& pc, const TLoopbackSign& sign, const std::string& folder) {
    pc.UseInternet = true;
    pc.SetTargetIP("127.0.0.1");
    pc.SetTcpPort(sign.Port());
    pc.WakeupResponse = true;
    pc.ClockFlag = 0;
    pc.Timings = FastTimings();
    pc.ProgramFolder = folder;
}

// signscheduler.ini pointing at the sign.
inline void WriteLoopbackIni(const std::string& folder, int32_t port, const std::string& ext = ".S8D",
                             int width = 128, int height = 32) {
    TIniFile ini(folder + "signscheduler.ini");
    ini.WriteBool("Setup", "UseInternet", true);
    ini.WriteString("Setup", "TargetIP", "127.0.0.1");
    ini.WriteInteger("Setup", "InternetPort", port);
    ini.WriteString("Setup", "SrcFileExt", ext);
    ini.WriteInteger("Setup", "SignWidth", width);
    ini.WriteInteger("Setup", "SignHeight", height);
}

}  // namespace transfer_test
