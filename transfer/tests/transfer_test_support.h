#pragma once
// Test doubles for the transfer engine: a UI that records what it shows and
// a scripted peer that answers the engine's frames without any transport.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "base/stream.h"
#include "base/wait.h"
#include "model/frame.h"
#include "model/link_settings.h"
#include "model/logo_manager.h"
#include "transfer/data_transfer.h"
#include "transfer/transfer_packet.h"
#include "transfer/transfer_ui.h"

namespace transfer_test {

using Bytes = std::vector<uint8_t>;

// The bytes of a message file that every road takes as whole: the magic of
// a message without a CRC (401), the header of an 80-column sign of two
// lines, no sub-files, no animations, no back logos and no logos, one empty
// frame and the link block; the text after them, where the readers look no
// further (so that two texts give two files, and the text is the file's
// end).
inline std::string WholeMessage(const std::string& text) {
    TMemoryStream s;
    s.WriteBytes(std::string("\x91\x01\xFD\x00\x50\x00\x10\x00\x01\x00\x00\x00", 12));
    ELogoManager().SaveToStream(s);
    EFrame(80, 2).SaveToStream(s);
    WriteLinkBlock(s, 1, std::string(), TLinkSettings());
    return std::string(s.Bytes().begin(), s.Bytes().end()) + text;
}

inline Bytes I32(int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    return Bytes{static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
                 static_cast<uint8_t>(u >> 24)};
}
inline Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
inline Bytes Control(const Bytes& msg) { return EncodeTransferPacket(kPacketControl, msg); }
inline Bytes OkFrame() { return Control({kCodeOk}); }
inline Bytes AckFrame(int32_t n) { return Control(Cat({{kCodeAck}, I32(n)})); }
inline Bytes ResendFrame(int32_t n) { return Control(Cat({{kCodeResend}, I32(n)})); }
inline Bytes Text32(const std::string& s) {
    return Cat({I32(static_cast<int32_t>(s.size())), Bytes(s.begin(), s.end())});
}

struct Packet {
    int32_t number;
    Bytes data;
};

// Splits a byte stream into packets.
inline std::vector<Packet> Frames(const Bytes& bytes) {
    std::vector<Packet> out;
    TPacketReceiver r([&](int32_t n, const uint8_t* d, size_t size) {
        out.push_back({n, Bytes(d, d + size)});
        return true;
    });
    r.Feed(bytes.data(), bytes.size(), 0);
    return out;
}

// Polls the condition until it holds or half a minute, far above what a
// sign thread needs, has passed.
template <class F>
bool WaitUntil(F condition) {
    const uint64_t start = TickCountMs();
    while (!condition()) {
        if (TickCountMs() - start > 30000) return false;
        SleepMs(2);
    }
    return true;
}

// Short protocol times so that time-outs cost milliseconds.
inline TTransferTimings FastTimings() {
    TTransferTimings t;
    t.WakeupReplyMs = 30;
    t.FirstPacketReplyMs = 300;
    t.PacketReplyMs = 150;
    t.EndPacketReplyMs = 200;
    t.RetryPauseMs = 5;
    t.ResendPauseMs = 5;
    t.ClockPauseMs = 5;
    t.TcpConnectMs = 2000;
    t.ModemInitWaitMs = 60;
    t.ModemDialMs = 1000;
    t.ModemConnectedPauseMs = 5;
    t.ModemHangupPauseMs = 5;
    t.ModemCharPauseMs = 0;
    t.SendStallMs = 3000;
    return t;
}

// The short pauses of FastTimings with limits far above what an answer
// needs, for a sign or a modem served by another thread or process: on a
// busy machine its answer may come seconds late, and only a failing test
// waits the whole limit. A test of a sign that never answers takes
// FastTimings, whose time-outs are then certain.
inline TTransferTimings PatientTimings() {
    TTransferTimings t = FastTimings();
    t.WakeupReplyMs = 1000;
    t.FirstPacketReplyMs = 10000;
    t.PacketReplyMs = 10000;
    t.EndPacketReplyMs = 10000;
    t.TcpConnectMs = 15000;
    t.ModemDialMs = 15000;
    t.SendStallMs = 15000;
    return t;
}

class TRecordingUi : public ITransferUi {
public:
    struct Entry {
        std::string kind, text, caption;
        int32_t packageSize;
    };
    std::vector<Entry> log;
    TDataTransfer* watched = nullptr;
    // Called for every status text shown (a test may press Cancel here).
    std::function<void(const std::string&, TDataTransfer*)> onShow;

    void ShowConnectInfo(const std::string& text, TDataTransfer* target) override {
        log.push_back({"info", text, "", watched ? watched->PackageSize : 0});
        if (onShow) onShow(text, target);
    }
    void CloseConnectInfo() override { log.push_back({"close", "", "", 0}); }
    void ShowMessage(const std::string& text, const std::string& caption) override {
        log.push_back({"message", text, caption, 0});
    }
    int Execute(const std::string& text, const std::string& caption, int) override {
        log.push_back({"box", text, caption, 0});
        return 1;
    }
    bool Has(const std::string& kind, const std::string& text, const std::string& caption = "") const {
        for (const auto& e : log)
            if (e.kind == kind && e.text == text && e.caption == caption) return true;
        return false;
    }
};

// Takes every frame the engine sends; answers come back through the
// message pump, as a transport's input would.
class TScriptedPeer {
public:
    explicit TScriptedPeer(TDataTransfer& t) : transfer_(t) {
        t.SetRawOutput([this](const uint8_t* b, size_t n) {
            raw.insert(raw.end(), b, b + n);
            receiver_.Feed(b, n, 0);
        });
        SetPumpHook([this]() { Deliver(); });
    }
    ~TScriptedPeer() {
        SetPumpHook(nullptr);
        transfer_.SetRawOutput(nullptr);
    }
    TScriptedPeer(const TScriptedPeer&) = delete;
    TScriptedPeer& operator=(const TScriptedPeer&) = delete;

    // Answers to each packet the engine sends (empty: none).
    std::function<Bytes(const Packet&)> answer;
    std::vector<Packet> sent;
    Bytes raw;

    void Queue(const Bytes& bytes) { queue_.push_back(bytes); }
    // Bytes that come apart from what is queued: in a pump of their own,
    // after one that found nothing queued.
    void Later(const Bytes& bytes) { later_.push_back(bytes); }
    std::vector<int32_t> SentNumbers() const {
        std::vector<int32_t> out;
        for (const auto& p : sent) out.push_back(p.number);
        return out;
    }
    std::vector<int32_t> SentDataNumbers() const {
        std::vector<int32_t> out;
        for (const auto& p : sent)
            if (p.number != kPacketControl) out.push_back(p.number);
        return out;
    }

private:
    void Deliver() {
        if (queue_.empty() && !later_.empty()) {
            queue_.push_back(std::move(later_.front()));
            later_.pop_front();
            return;
        }
        while (!queue_.empty()) {
            Bytes b = std::move(queue_.front());
            queue_.pop_front();
            transfer_.ReceiveBytes(b.data(), b.size());
        }
    }
    TDataTransfer& transfer_;
    std::deque<Bytes> queue_;
    std::deque<Bytes> later_;
    TPacketReceiver receiver_{[this](int32_t n, const uint8_t* d, size_t size) {
        sent.push_back({n, Bytes(d, d + size)});
        if (answer) {
            Bytes a = answer(sent.back());
            if (!a.empty()) queue_.push_back(a);
        }
        return true;
    }};
};

}  // namespace transfer_test
