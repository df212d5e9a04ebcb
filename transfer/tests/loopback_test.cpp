/*
 * Sends a 5 MiB plus 123 byte file from a PC engine to a sign engine that serves from a thread of
 * its own, over loopback TCP, over a pseudo-terminal serial line and through a relay thread that
 * loses and damages frames. The fixture writes the content to a file, points both engines at one
 * folder, and records each transfer the sign receives under a mutex. SendAndCheck connects, sends,
 * disconnects and stops the sign thread before checking for exactly one transfer holding a
 * byte-for-byte copy.
 */
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <mutex>

#include "sign_thread.h"
#include "temp_folder.h"
#include "transfer_test_support.h"

using namespace transfer_test;

namespace {
// The files of a received transfer, by name.
std::map<std::string, Bytes> DecodeFiles(TStream& s) {
    std::map<std::string, Bytes> files;
    std::string name;
    // Tag 1 starts a file (its name, then a 32-bit value that is read and ignored). Tag 2 carries
    // size-prefixed data, stored under the latest name. Tag 3 has no payload. Any other tag
    // throws.
    while (s.Remaining() > 0) {
        uint8_t tag = s.ReadU8();
        if (tag == 1) {
            name = s.ReadString8();
            s.ReadI32();
        } else if (tag == 2) {
            int32_t size = s.ReadI32();
            Bytes b(static_cast<size_t>(size));
            s.ReadBuffer(b.data(), size);
            files[name] = b;
        } else if (tag != 3) {
            throw EReadError("unknown tag");
        }
    }
    return files;
}

// Passes frames between a PC and a sign, losing and damaging some of them.
class TLossyRelay {
public:
    explicit TLossyRelay(int32_t signPort) : signPort_(signPort) {
        EXPECT_TRUE(listener_.Listen("127.0.0.1", 0));
        thread_ = std::thread([this]() { Run(); });
    }
    ~TLossyRelay() {
        stop_ = true;
        thread_.join();
    }
    int32_t Port() const { return listener_.LocalPort(); }
    int dropped = 0, damaged = 0, forged = 0, acksLost = 0;

private:
    // Whole frames at the front of buf; a decision for each.
    void Pass(Bytes& buf, TTcpClientSocket& to, TTcpClientSocket& back, bool fromPc) {
        while (buf.size() >= kTransferFrameOverhead) {
            // The payload length is little-endian in bytes 6 and 7. A partial frame stays in buf
            // for the next call.
            size_t length = buf[6] | (buf[7] << 8);
            size_t size = length + kTransferFrameOverhead;
            if (buf.size() < size) return;
            Bytes frame(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(size));
            buf.erase(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(size));
            // The packet number is little-endian in bytes 10 to 13.
            int32_t number = static_cast<int32_t>(frame[10] | (frame[11] << 8) | (frame[12] << 16) | (frame[13] << 24));
            // Only PC frames numbered 1 and up count. The checks run in order, so frame 30 is
            // forged, 7, 14 and 21 are dropped, and 11 and 22 are damaged. Frame 77 is dropped,
            // not damaged, because the drop check comes first.
            if (fromPc && number >= 1) {
                ++dataFrames_;
                if (dataFrames_ == 30) {
                    // Lost, and a stale OK makes the PC go on: the sign asks
                    // for the packet again.
                    ++forged;
                    // The PC gets an OK in place of the lost frame reaching the sign.
                    Bytes ok = OkFrame();
                    back.Send(ok.data(), ok.size(), 2000);
                    continue;
                }
                if (dataFrames_ % 7 == 0) {
                    ++dropped;
                    continue;
                }
                if (dataFrames_ % 11 == 0) {
                    ++damaged;
                    // Flips bits in the first payload byte, so the frame arrives with its content
                    // changed.
                    frame[kTransferHeaderSize] ^= 0x5A;
                }
            }
            // Because of short-circuiting, acks_ counts only ack control frames from the sign.
            // Every fifth one is swallowed.
            if (!fromPc && number == kPacketControl && frame[kTransferHeaderSize] == kCodeAck && ++acks_ % 5 == 0) {
                ++acksLost;
                continue;
            }
            to.Send(frame.data(), frame.size(), 2000);
        }
    }
    void Run() {
        TTcpClientSocket pc, sign;
        // Waits in 10 ms polls for one PC connection, so a stop from the destructor is still seen.
        while (!stop_ && !pc.Opened()) {
            pollfd p{listener_.Handle(), POLLIN, 0};
            if (::poll(&p, 1, 10) > 0) pc.Attach(listener_.Accept());
        }
        if (stop_) return;
        EXPECT_TRUE(sign.Open("127.0.0.1", signPort_));
        while (!stop_ && !sign.CheckConnected()) SleepMs(1);
        Bytes fromPc, fromSign;
        uint8_t buf[65536];
        while (!stop_) {
            pollfd p[2] = {{pc.Handle(), POLLIN, 0}, {sign.Handle(), POLLIN, 0}};
            // On a timeout the loop goes round again to recheck stop_.
            if (::poll(p, 2, 10) <= 0) continue;
            long n;
            while ((n = pc.Receive(buf, sizeof buf)) > 0) fromPc.insert(fromPc.end(), buf, buf + n);
            // A negative result from Receive on either side ends the relay.
            if (n < 0) break;
            while ((n = sign.Receive(buf, sizeof buf)) > 0) fromSign.insert(fromSign.end(), buf, buf + n);
            if (n < 0) break;
            Pass(fromPc, sign, pc, true);
            Pass(fromSign, pc, sign, false);
        }
    }

    int32_t signPort_;
    TTcpServerSocket listener_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    int dataFrames_ = 0;
    int acks_ = 0;
};

class LoopbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // No pump work is needed, since the sign serves from its own thread.
        SetPumpHook([] {});
        // The sign answers from a thread of its own.
        pc.Timings = PatientTimings();
        pc.ProgramFolder = folder.Path();
        pc.WakeupResponse = true;
        pc.ClockFlag = 0;
        TDataTransfer& sign = signThread.sign;
        sign.Timings = PatientTimings();
        sign.ProgramFolder = folder.Path();
        sign.OnTransferReceived = [this](TStream& s) {
            auto files = DecodeFiles(s);
            std::lock_guard<std::mutex> lock(m);
            for (auto& f : files) received[f.first] = f.second;
            ++transfers;
        };
        // The size is not a multiple of 1024, so the last packet is partial. Bits 16 to 23 of a
        // linear congruential sequence with seed 12345 make the content the same on every run.
        content.resize(5 * 1024 * 1024 + 123);
        uint32_t x = 12345;
        for (auto& b : content) {
            x = x * 1103515245u + 12345u;
            b = static_cast<uint8_t>(x >> 16);
        }
        path = folder / "big.bin";
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
    }
    void TearDown() override {
        signThread.Stop();
        SetPumpHook(nullptr);
    }
    void SendAndCheck() {
        pc.Connect();
        ASSERT_TRUE(pc.Connected()) << pc.ErrorText();
        EXPECT_EQ(pc.SendFile(path, "Big.bin"), 0) << pc.ErrorText();
        pc.Disconnect();
        // The sign thread is stopped before received and transfers are read under the lock.
        signThread.Stop();
        std::lock_guard<std::mutex> lock(m);
        EXPECT_EQ(transfers, 1);
        ASSERT_EQ(received.count("Big.bin"), 1u);
        EXPECT_TRUE(received["Big.bin"] == content);
    }

    TTempFolder folder;
    TDataTransfer pc;
    TSignThread signThread;
    std::mutex m;
    std::map<std::string, Bytes> received;
    int transfers = 0;
    Bytes content;
    std::string path;
};
}  // namespace

TEST_F(LoopbackTest, FiveMegabytesOverTcp) {
    ASSERT_TRUE(signThread.sign.Listen("127.0.0.1", 0));
    signThread.Start();
    pc.UseInternet = true;
    pc.SetTargetIP("127.0.0.1");
    pc.SetTcpPort(signThread.sign.ListeningPort());
    SendAndCheck();
}

TEST_F(LoopbackTest, FiveMegabytesOverASerialLine) {
    TPtyPair pty;
    ASSERT_TRUE(pty.Ok());
    ASSERT_TRUE(signThread.StartOnPty(pty.TakeMaster()));
    TAfComPort port;
    port.SetDeviceName(pty.SlavePath());
    EXPECT_TRUE(port.SetBaudRate(115200));
    pc.Comm = &port;
    SendAndCheck();
    // The serial run is expected to settle on 1024-byte packets.
    EXPECT_EQ(pc.PackageSize, 1024);
}

TEST_F(LoopbackTest, FiveMegabytesThroughALossyLine) {
    ASSERT_TRUE(signThread.sign.Listen("127.0.0.1", 0));
    signThread.Start();
    TLossyRelay relay(signThread.sign.ListeningPort());
    // A 50 ms packet reply wait keeps the many losses from slowing the run much.
    pc.Timings.PacketReplyMs = 50;
    pc.UseInternet = true;
    pc.SetTargetIP("127.0.0.1");
    pc.SetTcpPort(relay.Port());
    SendAndCheck();
    EXPECT_GT(relay.dropped, 0);
    EXPECT_GT(relay.damaged, 0);
    // dataFrames_ passes 30 only once, so exactly one OK is forged.
    EXPECT_EQ(relay.forged, 1);
    EXPECT_GT(relay.acksLost, 0);
}
