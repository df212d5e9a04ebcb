#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "base/file_util.h"
#include "base/stream.h"
#include "base/wait.h"
#include "schedule/rename_list.h"
#include "temp_folder.h"
#include "transfer/file_stamp.h"
#include "transfer/sign_requests.h"
#include "transfer_test_support.h"

using namespace transfer_test;

namespace {

Bytes Str8(const std::string& s) {
    Bytes b{static_cast<uint8_t>(s.size())};
    b.insert(b.end(), s.begin(), s.end());
    return b;
}
Bytes Str16(const std::string& s) {
    Bytes b{static_cast<uint8_t>(s.size()), static_cast<uint8_t>(s.size() >> 8)};
    b.insert(b.end(), s.begin(), s.end());
    return b;
}
Bytes U16(uint16_t v) { return Bytes{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }
// One received file as the sender's stream carries it.
Bytes FileRecords(const std::string& name, const std::string& body, int32_t stamp = 0x58A56000) {
    return Cat({{1}, Str8(name), I32(stamp), {2}, I32(static_cast<int32_t>(body.size())), Bytes(body.begin(), body.end()),
                {3}});
}
// An answer transfer: packet 0 with the records, then the end packet.
Bytes AnswerTransfer(const Bytes& records) {
    return Cat({EncodeTransferPacket(0, records), EncodeTransferPacket(kPacketEnd, Bytes{})});
}
std::string ReadText(const std::string& path) {
    std::vector<uint8_t> b = ReadWholeFile(path);
    return std::string(b.begin(), b.end());
}

class ParseTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.ProgramFolder = folder.Path();
        requests.RenameList = &renames;
    }
    void Parse(const Bytes& bytes) {
        TMemoryStream s;
        s.WriteBytes(bytes);
        requests.ParseReceivedStream(s);
    }
    // Files of the folder other than the expected ones.
    std::vector<std::string> Names() {
        std::vector<std::string> n = ListFolder(folder.Path());
        std::sort(n.begin(), n.end());
        return n;
    }
    TTempFolder folder;
    TDataTransfer t;
    TRenameList renames;
    TSignRequests requests{t};
};

}  // namespace

TEST(RemoteBlocksTest, BlockSizeFollowsTheLineAndSizesRoundUp) {
    TDataTransfer t;
    t.UseInternet = true;
    EXPECT_EQ(RemoteBlockSize(t), 32000);
    t.UseModem = true;
    EXPECT_EQ(RemoteBlockSize(t), 1024);
    t.UseModem = false;
    t.UseInternet = false;
    EXPECT_EQ(RemoteBlockSize(t), 1024);
    EXPECT_EQ(RemoteBlockCount(32000, 32000), 1);
    EXPECT_EQ(RemoteBlockCount(32001, 32000), 2);
    EXPECT_EQ(RemoteBlockCount(0, 32000), 0);
    EXPECT_EQ(RemoteBlockCount(1025, 1024), 2);
}

TEST(RemoteBlocksTest, WireNamesKeepTheirLastComponent) {
    EXPECT_EQ(SafeWireFileName("Movie/clip.avi"), "clip.avi");
    EXPECT_EQ(SafeWireFileName("../../etc/passwd"), "passwd");
    EXPECT_EQ(SafeWireFileName("C:\\x\\A.LOG"), "A.LOG");
    EXPECT_EQ(SafeWireFileName(".."), "");
    EXPECT_EQ(SafeWireFileName("Movie/"), "");
    EXPECT_EQ(SafeWireFileName("Movie/a"), "a");
}

// A file record is taken only while that file is asked for, and only under
// the name asked for: records the sign sends unasked write nothing (the
// composer's own log and a second command file among them).
TEST_F(ParseTest, OnlyTheFileAskedForIsTaken) {
    std::vector<std::string> logged;
    t.OnCommLog = [&logged](const std::string& line) { logged.push_back(line); };
    const Bytes unasked = Cat({FileRecords("CONTROL.CMD", "cmd-bytes"), FileRecords("SIGNCOMPOSER.LOG", "REPLACED"),
                               FileRecords("Message.S8D", "message-bytes"), FileRecords("../../escape.LOG", "x")});
    Parse(unasked);
    EXPECT_FALSE(t.ErrorFlag());
    EXPECT_TRUE(Names().empty());
    EXPECT_EQ(renames.Count(), 0);
    EXPECT_EQ(logged.size(), 4u);
    {
        const TSignRequests::TAskedRecord asked(requests, "03.LOG");
        Parse(Cat({unasked, FileRecords("sub/../03.log", "log line\n")}));
    }
    EXPECT_EQ(Names(), std::vector<std::string>{"03.LOG"});
    EXPECT_EQ(ReadText(folder / "03.LOG"), "log line\n");
    EXPECT_EQ(GetFileStamp(folder / "03.LOG"), 0x58A56000);
    EXPECT_EQ(renames.Count(), 0);
    // Once the answer is in, the same name is refused again.
    Parse(FileRecords("03.LOG", "again"));
    EXPECT_EQ(ReadText(folder / "03.LOG"), "log line\n");
}

TEST_F(ParseTest, ADamagedStreamIsATransmissionErrorAndLeavesNoFile) {
    const TSignRequests::TAskedRecord asked(requests, "A.LOG");
    Bytes whole = FileRecords("A.LOG", "message-bytes");
    Parse(Bytes(whole.begin(), whole.end() - 5));
    EXPECT_TRUE(t.ErrorFlag());
    EXPECT_EQ(t.ErrorText(), "Transmition ERROR...");
    EXPECT_EQ(renames.Count(), 0);
    EXPECT_TRUE(Names().empty());
    // A size larger than what follows is refused before anything is written.
    t.ClearError();
    Parse(Cat({{1}, Str8("A.LOG"), I32(0), {2}, I32(1 << 30), {1, 2, 3}}));
    EXPECT_EQ(t.ErrorText(), "Transmition ERROR...");
    EXPECT_TRUE(Names().empty());
}

TEST_F(ParseTest, AnswersFillTheirStateAndSetTheDoneFlag) {
    Parse(Cat({{12}, Str8("CLIP.AVI"), I32(0x11223344), I32(5000), {99}}));  // 99: unknown, skipped
    EXPECT_TRUE(t.Done());
    EXPECT_TRUE(requests.FileInfoValid);
    EXPECT_EQ(requests.FileInfoName, "CLIP.AVI");
    EXPECT_EQ(requests.FileInfoStamp, 0x11223344);
    EXPECT_EQ(requests.FileInfoSize, 5000);

    t.SetDone(false);
    Parse(Cat({{10}, Str8("[T] News"), U16(2024), U16(5), U16(5), U16(17), U16(13), U16(45), U16(59), U16(500)}));
    EXPECT_TRUE(t.Done());
    EXPECT_EQ(requests.PlayInfo.Name, "[T] News");
    EXPECT_EQ(requests.PlayInfo.PlayTime.wYear, 2024);
    EXPECT_EQ(requests.PlayInfo.PlayTime.wMilliseconds, 500);

    t.SetDone(false);
    Parse({255});
    EXPECT_TRUE(t.Done());
}

TEST_F(ParseTest, StatusBlocksAreTakenOnlyAtTheirOwnLength) {
    t.SignStatus.fill(0xEE);
    Bytes identity(26, 0x22), table(30, 0x33);
    // A first block of 19 bytes leaves the status block unchanged.
    Parse(Cat({{14, 19}, Bytes(19, 0x11), {26}, identity, {30}, table}));
    EXPECT_TRUE(t.Done());
    EXPECT_EQ(t.SignStatus[0], 0xEE);
    EXPECT_EQ(t.SignIdentity[25], 0x22);
    EXPECT_EQ(t.BrightnessTable[29], 0x33);
    EXPECT_TRUE(t.BrightnessTableValid);
    // A length byte 0 ends the record.
    t.BrightnessTableValid = false;
    Parse(Cat({{14, 20}, Bytes(20, 0x44), {0}}));
    EXPECT_EQ(t.SignStatus[19], 0x44);
    EXPECT_FALSE(t.BrightnessTableValid);
}

TEST_F(ParseTest, AnswerBufferBlocksMustLieInsideTheBuffer) {
    Parse(Cat({{30}, I32(6), {31}, I32(2), U16(3), {7, 8, 9}}));
    EXPECT_FALSE(t.ErrorFlag());
    EXPECT_EQ(t.ReplyBuffer().Bytes(), (Bytes{0, 0, 7, 8, 9, 0}));
    Parse(Cat({{31}, I32(4), U16(3), {1, 2, 3}}));
    EXPECT_EQ(t.ErrorText(), "Transmition ERROR...");
    EXPECT_EQ(t.ReplyBuffer().Bytes(), (Bytes{0, 0, 7, 8, 9, 0}));
}

TEST(RemoteScheduleTest, DatesTravelHighWordFirstAndEntriesDecode) {
    TMemoryStream s;
    WriteSwappedDouble(s, 45000.5);
    uint64_t bits;
    double v = 45000.5;
    std::memcpy(&bits, &v, 8);
    const Bytes& b = s.Bytes();
    ASSERT_EQ(b.size(), 8u);
    // The high half of the double comes first, each half little-endian.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(b[k], static_cast<uint8_t>(bits >> (32 + 8 * k)));
    for (int k = 0; k < 4; ++k) EXPECT_EQ(b[4 + k], static_cast<uint8_t>(bits >> (8 * k)));

    TMemoryStream list;
    list.WriteI32(1);
    WriteSwappedDouble(list, 45000.5);
    WriteSwappedDouble(list, 45100.0);
    list.WriteU8(0x1F);
    list.WriteString8("08:30:00");
    list.WriteString8("17:45:10");
    list.WriteString32("NEWS.S8D");
    list.SetPosition(0);
    ScheduleList entries;
    DecodeRemoteSchedule(list, entries);
    ASSERT_EQ(entries.Count(), 1);
    const Scheduledata& e = entries.Items(0);
    EXPECT_EQ(e.StartDate, 45000.5);
    EXPECT_EQ(e.EndDate, 45100.0);
    EXPECT_EQ(e.Weekdays, 0x1F);
    EXPECT_EQ(e.FormatStartTime(), "08:30:00");
    EXPECT_EQ(e.FormatEndTime(), "17:45:10");
    EXPECT_EQ(e.Name, "NEWS.S8D");

    TMemoryStream files;
    files.WriteI32(2);
    files.WriteString16("Movie/a.avi");
    files.WriteI32(100);
    files.WriteI32(0);
    files.WriteString16("Font/F.PTN");
    files.WriteI32(7);
    files.WriteI32(0);
    files.SetPosition(0);
    std::vector<RemoteFileItem> items;
    DecodeRemoteFileList(files, items);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].Name, "Font/F.PTN");
    EXPECT_EQ(items[1].Size, 7);
    files.SetSize(files.Size() - 1);
    files.SetPosition(0);
    items.clear();
    EXPECT_THROW(DecodeRemoteFileList(files, items), EReadError);
}

// ---- Requests against a scripted sign ---------------------------------------

namespace {
class RequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.Timings = FastTimings();
        t.ProgramFolder = folder.Path();
        t.WaitTime = 500;
        t.UseInternet = true;  // LAN block size
        requests.RenameList = &renames;
        requests.BlockRetryPauseMs = 1;
        peer.answer = [this](const Packet& p) -> Bytes {
            if (p.number == 0) {
                last = p.data;
                return AckFrame(0);
            }
            if (p.number == kPacketEnd) {
                Bytes a = sign ? sign(last) : Bytes{};
                return a.empty() ? OkFrame() : Cat({OkFrame(), AnswerTransfer(a)});
            }
            return Bytes{};
        };
    }
    std::vector<Bytes> Requests() const {
        std::vector<Bytes> out;
        for (const auto& p : peer.sent)
            if (p.number == 0) out.push_back(p.data);
        return out;
    }
    TTempFolder folder;
    TDataTransfer t;
    TRenameList renames;
    TSignRequests requests{t};
    TScriptedPeer peer{t};
    Bytes last;
    // The sign's answer records to a request (empty: none).
    std::function<Bytes(const Bytes&)> sign;
};
}  // namespace

TEST_F(RequestTest, AnswerBufferOf32001BytesTakesTwoBlocks) {
    Bytes content(32001);
    for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<uint8_t>(i * 7);
    sign = [&](const Bytes& r) -> Bytes {
        if (r[0] == 27) return Cat({{30}, I32(32001)});
        if (r[0] == 28) {
            int32_t off = r[1] | (r[2] << 8) | (r[3] << 16) | (r[4] << 24);
            int len = r[5] | (r[6] << 8);
            return Cat({{31}, I32(off), U16(static_cast<uint16_t>(len)),
                        Bytes(content.begin() + off, content.begin() + off + len)});
        }
        return {};
    };
    ASSERT_EQ(requests.ReadRemoteBuffer(), 0);
    EXPECT_EQ(t.ReplyBuffer().Bytes(), content);
    auto r = Requests();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[1], Cat({{28}, I32(0), U16(32000)}));
    EXPECT_EQ(r[2], Cat({{28}, I32(32000), U16(1)}));
}

// The sign ends every answer with a separate "done". One that arrives late
// marks the next request done before its own answer; a late size must not
// empty the buffer being filled. The size and each block are asked for
// again until they come.
TEST_F(RequestTest, LateDonesAndALateSizeLeaveTheAnswerBufferWhole) {
    Bytes content(32001);
    for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<uint8_t>(i * 7 + 1);
    std::map<int32_t, int> blockAsks;
    int sizeAsks = 0;
    sign = [&](const Bytes& r) -> Bytes {
        if (r[0] == 27) return ++sizeAsks == 1 ? Bytes{255} : Cat({{30}, I32(32001)});
        if (r[0] == 28) {
            int32_t off = r[1] | (r[2] << 8) | (r[3] << 16) | (r[4] << 24);
            int len = r[5] | (r[6] << 8);
            // The first ask for each block: the last answer's late done
            // (and, for the second block, its late size) comes first.
            if (++blockAsks[off] == 1) return off == 0 ? Bytes{255} : Cat({{30}, I32(32001)});
            return Cat({{31}, I32(off), U16(static_cast<uint16_t>(len)),
                        Bytes(content.begin() + off, content.begin() + off + len)});
        }
        return {};
    };
    ASSERT_EQ(requests.ReadRemoteBuffer(), 0);
    EXPECT_EQ(t.ReplyBuffer().Bytes(), content);
    EXPECT_EQ(sizeAsks, 2);
    EXPECT_EQ(blockAsks[0], 2);
    EXPECT_EQ(blockAsks[32000], 2);
}

TEST_F(RequestTest, ASilentSignFailsAfterItsTries) {
    EXPECT_EQ(requests.DeleteRemoteFile("Movie/a.avi"), -1);
    auto r = Requests();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0], Cat({{37}, Str16("Movie/a.avi")}));
    int32_t stamp = 0, size = 0;
    requests.FileInfoWaitMs = 50;
    EXPECT_FALSE(requests.QueryRemoteFile("/local/CLIP.AVI", stamp, size));
}

// A request that fails always says why: the sign's reason for a refusal,
// which comes in a message after the refusal (waited for), or a text of the
// engine's own when the sign gave no reason or did not answer at all.
TEST_F(RequestTest, AFailedRequestAlwaysSaysWhy) {
    const std::string reason = "[sign] Request 37 needs full access...";
    struct Case {
        const char* what;
        bool refuse;
        bool giveReason;
        std::string text;
    };
    const Case cases[] = {
        {"no answer", false, false, "The sign did not answer the request..."},
        {"a refusal, its reason apart", true, true, reason},
        {"a refusal without a reason", true, false, "The sign refused the request..."},
    };
    t.Timings.RefusalReasonMs = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        t.ClearError();
        peer.answer = [&](const Packet& p) -> Bytes {
            if (p.number == 0) return AckFrame(0);
            if (p.number != kPacketEnd || !c.refuse) return Bytes{};
            if (c.giveReason) peer.Later(Control(Cat({{kCtlMessage}, Text32(reason), Text32("ERROR")})));
            return Control({kCtlRefused});
        };
        EXPECT_EQ(requests.DeleteRemoteFile("Movie/a.avi"), -1);
        EXPECT_TRUE(t.ErrorFlag());
        EXPECT_EQ(t.ErrorText(), c.text);
    }
}

// The folder a fetch goes to is the operator's (the remote file window's
// local folder), not one of the program's own: the fetched file takes its
// place there through the user-file road.
TEST_F(RequestTest, AFetchLandsInTheOperatorsFolderOutsideTheProgramsOwnFolders) {
    const std::string body = "the sign's file";
    sign = [&](const Bytes& r) -> Bytes {
        if (r[0] == 34) return Cat({{32}, I32(static_cast<int32_t>(body.size())), Str16("Movie/A.S8B"), I32(0)});
        if (r[0] == 35) return Cat({{33}, I32(0), U16(static_cast<uint16_t>(body.size())), Bytes(body.begin(), body.end())});
        if (r[0] == 36) return {255};
        return {};
    };
    TTempFolder own, dest;
    SetOwnFolders({own.Path()});
    const int result = requests.ReceiveRemoteFile(dest.Path(), "Movie/A.S8B");
    ResetOwnFolders();
    ASSERT_EQ(result, 0);
    EXPECT_EQ(ReadText(dest / "A.S8B"), body);
}

TEST_F(RequestTest, FetchedFileLandsUnderItsNameInTheFolder) {
    std::string body(1500, 'q');
    body[1499] = 'E';
    t.UseInternet = false;  // 1024-byte blocks
    int wrongOffsets = 1;
    sign = [&](const Bytes& r) -> Bytes {
        if (r[0] == 34) return Cat({{32}, I32(1500), Str16("Movie/clip.avi"), I32(0)});
        if (r[0] == 35) {
            int32_t off = r[1] | (r[2] << 8) | (r[3] << 16) | (r[4] << 24);
            int len = r[5] | (r[6] << 8);
            // One answer for a wrong block: asked again.
            if (off == 1024 && wrongOffsets-- > 0) return Cat({{33}, I32(0), U16(0)});
            return Cat({{33}, I32(off), U16(static_cast<uint16_t>(len)), Bytes(body.begin() + off, body.begin() + off + len)});
        }
        if (r[0] == 36) return {255};
        return {};
    };
    TTempFolder dest;
    ASSERT_EQ(requests.ReceiveRemoteFile(dest.Path(), "Movie/clip.avi"), 0);
    EXPECT_EQ(ReadText(dest / "clip.avi"), body);
    auto r = Requests();
    ASSERT_EQ(r.size(), 5u);  // open, block 0, block 1 twice, close
    EXPECT_EQ(r[0], Cat({{34}, Str16("Movie/clip.avi")}));
    EXPECT_EQ(r[3], Cat({{35}, I32(1024), U16(476)}));
    EXPECT_EQ(r[4], Bytes{36});
    EXPECT_EQ(t.WaitTime, 4000u);
}

// The late "done" of the sign's last answer arrives before the open's own
// answer: the open is asked again, and the file is fetched whole.
TEST_F(RequestTest, ALateDoneBeforeTheOpenAnswerStillFetchesTheFile) {
    const std::string body = "remote-bytes";
    int opens = 0;
    sign = [&](const Bytes& r) -> Bytes {
        if (r[0] == 34) {
            if (++opens == 1) return {255};
            return Cat({{32}, I32(static_cast<int32_t>(body.size())), Str16("Movie/A.S8B"), I32(0)});
        }
        if (r[0] == 35)
            return Cat({{33}, I32(0), U16(static_cast<uint16_t>(body.size())), Bytes(body.begin(), body.end())});
        return r[0] == 36 ? Bytes{255} : Bytes{};
    };
    TTempFolder dest;
    ASSERT_EQ(requests.ReceiveRemoteFile(dest.Path(), "Movie/A.S8B"), 0);
    EXPECT_EQ(ReadText(dest / "A.S8B"), body);
    EXPECT_EQ(opens, 2);
}

// The engine is not idle while a delete or a fetch waits for the sign, so
// the remote file manager's keep-alive sends nothing inside their waits;
// it is idle again afterwards.
TEST_F(RequestTest, DeleteAndFetchKeepTheEngineBusyWhileTheyWait) {
    std::vector<bool> idleSeen;
    sign = [&](const Bytes& r) -> Bytes {
        idleSeen.push_back(t.Idle());
        if (r[0] == 34) return Cat({{32}, I32(2), Str16("Movie/A.S8B"), I32(0)});
        if (r[0] == 35) return Cat({{33}, I32(0), U16(2), {'o', 'k'}});
        return {255};
    };
    ASSERT_TRUE(t.Idle());
    EXPECT_EQ(requests.DeleteRemoteFile("Movie/A.S8B"), 0);
    EXPECT_TRUE(t.Idle());
    TTempFolder dest;
    EXPECT_EQ(requests.ReceiveRemoteFile(dest.Path(), "Movie/A.S8B"), 0);
    EXPECT_TRUE(t.Idle());
    ASSERT_EQ(idleSeen.size(), 4u);  // delete, open, block, close
    for (size_t i = 0; i < idleSeen.size(); ++i) EXPECT_FALSE(idleSeen[i]) << "request " << i;
}

// The local file takes the name asked for; a sign that answers with another
// file (the composer's settings) gets nothing written.
TEST_F(RequestTest, AFetchAnsweredWithAnotherNameWritesNothing) {
    std::vector<std::string> logged;
    t.OnCommLog = [&logged](const std::string& line) { logged.push_back(line); };
    sign = [&](const Bytes& r) -> Bytes {
        if (r[0] == 34) return Cat({{32}, I32(2), Str16("signcomposer.ini"), I32(0)});
        if (r[0] == 35) return Cat({{33}, I32(0), U16(2), {'o', 'k'}});
        return r[0] == 36 ? Bytes{255} : Bytes{};
    };
    TTempFolder dest;
    WriteFileAtomic(dest / "signcomposer.ini", std::vector<uint8_t>{'k', 'e', 'e', 'p'});
    EXPECT_NE(requests.ReceiveRemoteFile(dest.Path(), "Movie/keep.s8b"), 0);
    EXPECT_EQ(ReadText(dest / "signcomposer.ini"), "keep");
    EXPECT_EQ(ListFolder(dest.Path()), std::vector<std::string>{"signcomposer.ini"});
    ASSERT_FALSE(logged.empty());
    EXPECT_NE(logged.back().find("signcomposer.ini"), std::string::npos);
}

TEST_F(RequestTest, FetchedNameCannotLeaveTheFolder) {
    sign = [&](const Bytes& r) -> Bytes {
        if (r[0] == 34) return Cat({{32}, I32(2), Str16("../../evil"), I32(0)});
        if (r[0] == 35) return Cat({{33}, I32(0), U16(2), {'o', 'k'}});
        return r[0] == 36 ? Bytes{255} : Bytes{};
    };
    TTempFolder dest;
    ASSERT_EQ(requests.ReceiveRemoteFile(dest.Path(), "../../evil"), 0);
    EXPECT_EQ(ReadText(dest / "evil"), "ok");
}

// ---- The engine in the sign's role on loopback ------------------------------

TEST(SignRoleTest, AnswersFileInfoPlayInfoAndLogFiles) {
    TTempFolder signFolder, pcFolder;
    TDataTransfer sign;
    sign.Timings = FastTimings();
    sign.ProgramFolder = signFolder.Path();
    ASSERT_TRUE(sign.Listen("127.0.0.1", 0));
    TRenameList signRenames;
    TSignRequests signSide(sign);
    signSide.RenameList = &signRenames;
    signSide.OnPlayInfo = [] { return TPlayInfo{"~~~SEQ~~", LocalSystemTime()}; };
    WriteFileAtomic(signFolder / "clip.avi", std::vector<uint8_t>(777, 1));
    SetFileStamp(signFolder / "clip.avi", 0x58A56000);
    WriteFileAtomic(signFolder / "05.LOG", std::vector<uint8_t>{'l', 'o', 'g'});
    SetPumpHook([&] { sign.ServiceIo(0); });

    TDataTransfer pc;
    pc.Timings = FastTimings();
    pc.ProgramFolder = pcFolder.Path();
    pc.UseInternet = true;
    pc.WakeupResponse = true;
    pc.SetTargetIP("127.0.0.1");
    pc.SetTcpPort(sign.ListeningPort());
    TRenameList pcRenames;
    TSignRequests pcSide(pc);
    pcSide.RenameList = &pcRenames;
    pc.Connect();
    ASSERT_TRUE(pc.Connected());

    int32_t stamp = 0, size = 0;
    ASSERT_TRUE(pcSide.QueryRemoteFile("C:\\msg\\CLIP.AVI", stamp, size));
    EXPECT_EQ(size, 777);
    EXPECT_EQ(stamp, 0x58A56000);
    ASSERT_TRUE(pcSide.QueryRemoteFile("missing.avi", stamp, size));
    EXPECT_EQ(size, 0);
    EXPECT_EQ(stamp, 0);

    ASSERT_TRUE(pcSide.RequestPlayInfo());
    EXPECT_EQ(pcSide.PlayInfo.Name, "[G] ...");

    pc.Disconnect();
    EXPECT_EQ(pcSide.RequestLogFile(5), TSignRequests::TLogFileResult::Received);
    EXPECT_EQ(ReadText(pcFolder / "05.LOG"), "log");
    EXPECT_EQ(pc.WaitTime, 10000u);
    // A month the sign keeps no log of: its answer says so at once.
    EXPECT_EQ(pcSide.RequestLogFile(6), TSignRequests::TLogFileResult::NoLog);
    EXPECT_FALSE(FileExists(pcFolder / "06.LOG"));
    EXPECT_EQ(pc.WaitTime, 10000u);
    SetPumpHook(nullptr);
}
