#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <zlib.h>

#include "base/crc.h"
#include "base/file_util.h"
#include "base/stream.h"
#include "loopback_sign.h"
#include "model/frame.h"
#include "model/link_settings.h"
#include "model/logo_manager.h"
#include "model/animation.h"
#include "model/message_file.h"
#include "model/ptn_font.h"
#include "signlink/command_file.h"
#include "transfer/file_stamp.h"
#include "transfer/send_files.h"
#include "transfer/sent_files.h"
#include "transfer/transfer_logs.h"
#include "transfer/transfer_settings.h"

using namespace transfer_test;

namespace {

// A message image that refers to an animation file, a video and an
// external font, with an embedded animation and a picture logo in between.
std::vector<uint8_t> MessageImage(uint16_t magic = 405) {
    TMemoryStream s;
    s.WriteU16(magic);
    if (magic == 405) s.WriteU32(0);
    s.WriteU16(255 | (1 << 8));  // colour mode, one sub-file slot
    s.WriteU16(128);
    s.WriteU16(32 | (2 << 8));  // two animations
    s.WriteU16(1);
    s.WriteU16(0);  // sub-file slot 0
    s.WriteBytes(std::string("SUB\0\0\0\0\0\0", 9));
    s.WriteU16(1);
    for (int slot = 0; slot < 255; ++slot) {
        if (slot == 0) {
            s.WriteI16(0);
            s.WriteU32(0xF5F5F5F5u);  // embedded: two pictures
            s.WriteU16(2);
            s.WriteBytes(std::string(20 + 2 * 370, '\x01'));
        } else if (slot == 1) {
            s.WriteI16(1);
            s.WriteU32(0xF6F6F6F6u);
            s.WriteString32("C:\\anims\\Wave.ANI");
        } else {
            s.WriteI16(-1);
        }
    }
    s.WriteU16(2);  // background logos
    s.WriteString16("LOGO.CX4");
    s.WriteU8(4);
    s.WriteU16(1);
    s.WriteU16(8);
    s.WriteU16(8);
    s.WriteU32(5);
    s.WriteBytes(std::string(5, 'p'));
    s.WriteString16("D:\\video\\Intro.AVI");
    s.WriteU8(240);
    s.WriteU16(0);
    ELogoManager().SaveToStream(s);  // no logos
    // One empty frame after its offset, then the link block.
    const int64_t frameAt = s.Position();
    s.WriteU32(0);
    EFrame(128, 4).SaveToStream(s);
    const int64_t linkAt = s.Position();
    s.SetPosition(frameAt);
    s.WriteU32(static_cast<uint32_t>(linkAt));
    s.SetPosition(linkAt);
    WriteLinkBlock(s, 1, std::string(), TLinkSettings());
    // The file container with the external-font list, then its offset.
    int32_t at = static_cast<int32_t>(s.Size());
    TMemoryStream fonts;
    fonts.WriteI32(1);
    fonts.WriteString16("BIG.PTN");
    s.WriteI32(1);
    s.WriteString32("C:\\EXTFONT.CFG");
    s.WriteI32(static_cast<int32_t>(fonts.Size()));
    s.WriteBytes(fonts.Bytes());
    s.WriteI32(at);
    s.WriteBytes(std::string("FILE"));
    std::vector<uint8_t> image = s.Bytes();
    // The CRC-32 of every byte after it, as the writer puts it.
    if (magic == 405) {
        const uint32_t crc = Crc32(image.data() + 6, image.size() - 6);
        for (int i = 0; i < 4; ++i) image[2 + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (8 * i));
    }
    return image;
}

// The image with the CRC-32 after its magic made right for its bytes, as
// a writer that cut or changed it would leave it.
std::vector<uint8_t> WithCrcFixed(std::vector<uint8_t> image) {
    const uint32_t crc = Crc32(image.data() + 6, image.size() - 6);
    for (int i = 0; i < 4; ++i) image[2 + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (8 * i));
    return image;
}

// Where the frame record of MessageImage starts: its offset field.
size_t FrameRecordAt(const std::vector<uint8_t>& image) {
    const std::string bytes(image.begin(), image.end());
    const size_t link = bytes.find("RESR");
    // The record's offset field holds the position of the link block.
    for (size_t at = 0; at + 4 <= link; ++at) {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(image[at + static_cast<size_t>(i)]) << (8 * i);
        if (v == link) return at;
    }
    return std::string::npos;
}

// A whole font and a whole animation of one step, as the composer writes
// them.
std::vector<uint8_t> WholeFont() { return WritePtnFont(TPtnFont::Blank(8, 8)); }
std::vector<uint8_t> WholeAnimation() {
    TTempFolder folder;
    ANIMA animation;
    static_cast<void>(animation.AddStep(CAN()));
    static_cast<void>(WriteAnimationFile(folder / "A.ZAN", animation));
    return ReadWholeFile(folder / "A.ZAN");
}
// The start of a picture: another kind's bytes under a font's or an
// animation's name.
std::vector<uint8_t> PictureBytes() {
    const std::string png = "\x89PNG\r\n\x1a\nthis is a picture, not an animation";
    return std::vector<uint8_t>(png.begin(), png.end());
}
std::vector<uint8_t> FirstBytes(std::vector<uint8_t> bytes, size_t count) {
    bytes.resize(count);
    return bytes;
}
std::vector<uint8_t> FirstHalf(const std::vector<uint8_t>& bytes) { return FirstBytes(bytes, bytes.size() / 2); }

class TRecordingSendUi : public TNullSendFilesUi {
public:
    std::vector<std::pair<std::string, std::string>> messages;
    void ShowMessage(const std::string& text, const std::string& caption) override { messages.push_back({text, caption}); }
    int Execute(const std::string& text, const std::string& caption, int) override {
        messages.push_back({text, caption});
        return 1;
    }
    bool Has(const std::string& text, const std::string& caption) const {
        for (const auto& m : messages)
            if (m.first == text && m.second == caption) return true;
        return false;
    }
};

class SendFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        TransferGlobals() = TTransferGlobals();
        TransferGlobals().ProgramFolder = pc.Path();
        TransferGlobals().SrcFileExt = ".S8D";
        TransferGlobals().SrcFileExtZ = ".Z8D";
        context.Ui = &ui;
        context.FilePauseMs = 0;
        context.OnTransferCreated = [](TDataTransfer& t) { t.Timings = FastTimings(); };
        EXPECT_TRUE(ForceDirectories(pc / "ExtFont"));
        WriteFileAtomic(pc / "ExtFont/BIG.PTN", WholeFont());
        WriteFileAtomic(pc / "Wave.ANI", WholeAnimation());
        Write(pc / "Intro.AVI", "video-bytes");
        Write(pc / "Control.cmd", "\xFC");
    }
    void TearDown() override {
        CloseSendLog();
        SetPumpHook(nullptr);
        TransferGlobals() = TTransferGlobals();
    }
    static void Write(const std::string& path, const std::string& text) {
        WriteFileAtomic(path, std::vector<uint8_t>(text.begin(), text.end()));
    }
    std::string Log() {
        std::string path = SendLogPath();
        CloseSendLog();
        std::vector<uint8_t> b = ReadWholeFile(path);
        return std::string(b.begin(), b.end());
    }
    TTempFolder pc;
    TRecordingSendUi ui;
    TSendFilesContext context;
};

}  // namespace

TEST_F(SendFilesTest, CollectsTheFilesAMessageRefersTo) {
    auto image = MessageImage();
    WriteFileAtomic(pc / "news.S8D", image);
    std::vector<std::string> list;
    {
        std::vector<std::string> missing;
        EXPECT_EQ(ListMessageFiles(pc / "news.S8D", list, missing, &ui), "");
    }
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(ExtractFileName(list[0]), "BIG.PTN");
    EXPECT_EQ(ExtractFileName(list[1]), "Wave.ANI");
    EXPECT_EQ(ExtractFileName(list[2]), "Intro.AVI");

    // The compressed form of the same message.
    std::vector<uint8_t> z(compressBound(image.size()));
    uLongf zlen = z.size();
    ASSERT_EQ(compress(z.data(), &zlen, image.data(), image.size()), Z_OK);
    TMemoryStream packed;
    packed.WriteBytes(std::string("zzzz"));
    packed.WriteI32(static_cast<int32_t>(image.size()));
    packed.WriteBuffer(z.data(), static_cast<int64_t>(zlen));
    WriteFileAtomic(pc / "news.Z8D", packed.Bytes());
    list.clear();
    {
        std::vector<std::string> missing;
        EXPECT_EQ(ListMessageFiles(pc / "news.Z8D", list, missing, &ui), "");
    }
    EXPECT_EQ(list.size(), 3u);

    EXPECT_TRUE(ui.messages.empty());

    // Not a message: said, named, and returned; a damaged one keeps what
    // came before the damage, and is said and returned as well.
    Write(pc / "bad.S8D", "nonsense");
    list.clear();
    {
        std::vector<std::string> missing;
        EXPECT_EQ(ListMessageFiles(pc / "bad.S8D", list, missing, &ui), "it is not a message");
    }
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(ui.Has(pc / "bad.S8D" + " Not a valid QEL file...", "ERROR"));
    // Cut in the back logos' table, in the video's name.
    const std::string bytes(image.begin(), image.end());
    image.resize(bytes.find("Intro.AVI") + 3);
    WriteFileAtomic(pc / "cut.S8D", image);
    list.clear();
    ui.messages.clear();
    {
        std::vector<std::string> missing;
        EXPECT_NE(ListMessageFiles(pc / "cut.S8D", list, missing, &ui), "");
    }
    EXPECT_EQ(list.size(), 1u);
    EXPECT_TRUE(ui.Has(pc / "cut.S8D" + " Not a valid QEL file...", "ERROR"));
}

// The reader of a message says whether it read it whole and why not, for
// each form of damage: every one is refused.
TEST_F(SendFilesTest, AMessageNotReadWholeIsSaidAndReturned) {
    const std::vector<uint8_t> good = MessageImage();
    std::vector<uint8_t> changed = good;
    changed[40] ^= 0x01;
    std::vector<uint8_t> packedJunk = {'z', 'z', 'z', 'z', 100, 0, 0, 0, 1, 2, 3};
    struct Case {
        const char* name;
        std::string file;
        std::vector<uint8_t> bytes;
        const char* why;  // a part of the reason
    };
    const std::vector<Case> cases{
        {"empty", "e.S8D", {}, "not a message"},
        {"one byte", "one.S8D", {good[0]}, "not a message"},
        {"half", "half.S8D", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2), "CRC32"},
        {"a byte changed", "changed.S8D", changed, "CRC32"},
        {"a picture's bytes", "pic.S8D", {0x34, 0x12, 2, 0, 8, 0, 8, 0}, "not a message"},
        {"a packed form that does not inflate", "junk.Z8D", packedJunk, "cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileAtomic(pc / c.file, c.bytes);
        std::vector<std::string> found, missing;
        ui.messages.clear();
        const std::string why = ListMessageFiles(pc / c.file, found, missing, &ui);
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
        EXPECT_TRUE(ui.Has(pc / c.file + " Not a valid QEL file...", "ERROR"));
    }
}

// The send and File > Open give one verdict on a message: what the
// composer's reader refuses is refused by the send, its CRC made right or
// not. The send besides refuses a CRC that does not match, which the sign
// checks and the composer does not.
TEST_F(SendFilesTest, TheSendAndTheOpenAgreeOnADamagedMessage) {
    const std::vector<uint8_t> good = MessageImage();
    const size_t frame = FrameRecordAt(good);
    ASSERT_NE(frame, std::string::npos);
    auto cut = [&good](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)); };
    std::vector<uint8_t> farOffset = good;
    farOffset[frame + 3] = 0x7F;  // the next frame far past the end
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool whole;
    };
    const std::vector<Case> cases{
        {"whole", good, true},
        {"cut at 0 bytes", {}, false},
        {"cut at 1 byte", cut(1), false},
        {"cut at half, its CRC made right", WithCrcFixed(cut(good.size() / 2)), false},
        {"cut in its frame, its CRC made right", WithCrcFixed(cut(frame + 7)), false},
        {"its frame offset past the end, its CRC made right", WithCrcFixed(farOffset), false},
        {"a picture's bytes", {0x34, 0x12, 2, 0, 8, 0, 8, 0, 1, 2, 3, 4}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileAtomic(pc / "M.S8D", c.bytes);
        std::vector<std::string> found, missing;
        const std::string why = ListMessageFiles(pc / "M.S8D", found, missing, &ui);
        EXPECT_EQ(why.empty(), c.whole) << why;
        EXPECT_EQ(CheckMessageFile(pc / "M.S8D").Whole(), c.whole);
    }
    // A changed byte the composer's reader does not see: only the send's
    // CRC check refuses it.
    std::vector<uint8_t> changed = good;
    changed[frame + 4] ^= 0x01;
    WriteFileAtomic(pc / "M.S8D", changed);
    std::vector<std::string> found, missing;
    EXPECT_NE(ListMessageFiles(pc / "M.S8D", found, missing, &ui).find("CRC32"), std::string::npos);
}

TEST_F(SendFilesTest, TempMessageSendsMissingMediaThenMessageThenCommandFile) {
    TLoopbackSign sign;
    ASSERT_TRUE(sign.listening);
    sign.ServeFromPump();
    WriteLoopbackIni(pc.Path(), sign.Port());
    WriteFileAtomic(pc / "__TEMP__.S8D", MessageImage());
    // The sign holds the video already, with the same size and stamp: this
    // PC sent it before.
    Write(sign.folder / "Intro.AVI", "video-bytes");
    SetFileStamp(sign.folder / "Intro.AVI", GetFileStamp(pc / "Intro.AVI"));
    const std::unique_ptr<TDataTransfer> earlier = CreateTransferFromIni(pc / "signscheduler.ini");
    ASSERT_TRUE(earlier);
    ASSERT_TRUE(NoteSentFile(pc.Path(), SentFilesSignKey(*earlier), "Intro.AVI", ReadSentContent(pc / "Intro.AVI")));

    ASSERT_TRUE(SendFilesToSign(pc / "__TEMP__.S8D", context));
    EXPECT_EQ(sign.ReceivedOrder(), (std::vector<std::string>{"BIG.PTN", "Wave.ANI", "__TEMP__.S8D", "CONTROL.CMD"}));
    EXPECT_EQ(ReadWholeFile(sign.Received("__TEMP__.S8D")), ReadWholeFile(pc / "__TEMP__.S8D"));
    EXPECT_EQ(ReadWholeFile(sign.folder / "CONTROL.CMD"), ReadWholeFile(pc / "Control.cmd"));
    std::string log = Log();
    EXPECT_NE(log.find(" Check remote file status...\n"), std::string::npos);
    EXPECT_NE(log.find("remote " + FindMessageFile(pc / "Intro.AVI") + " is exist!\n"), std::string::npos);
    EXPECT_NE(log.find(pc / "__TEMP__.S8D send success!\n"), std::string::npos);
}

// A referenced file changed without a change of size within the two
// seconds of its stamp is sent again; the version the sign holds is not.
TEST_F(SendFilesTest, AFileChangedWithinItsStampIsSentAgain) {
    TLoopbackSign sign;
    ASSERT_TRUE(sign.listening);
    sign.ServeFromPump();
    WriteLoopbackIni(pc.Path(), sign.Port());
    WriteFileAtomic(pc / "__TEMP__.S8D", MessageImage());
    // Versions of the video saved at nanoseconds of the same even second.
    const auto save = [&](const std::string& bytes, long nanoseconds) {
        Write(pc / "Intro.AVI", bytes);
        const timespec times[2] = {{1700000000, nanoseconds}, {1700000000, nanoseconds}};
        ASSERT_EQ(utimensat(AT_FDCWD, (pc / "Intro.AVI").c_str(), times, 0), 0);
    };
    // The sign holds what it received, under its stamp.
    const auto install = [&] {
        WriteFileAtomic(sign.folder / "Intro.AVI", ReadWholeFile(pc / "Intro.AVI"));
        SetFileStamp(sign.folder / "Intro.AVI", GetFileStamp(pc / "Intro.AVI"));
    };
    const auto sent = [&] {
        const std::vector<std::string> order = sign.ReceivedOrder();
        return std::count(order.begin(), order.end(), "Intro.AVI");
    };
    save("video-bytes", 100);
    ASSERT_TRUE(SendFilesToSign(pc / "__TEMP__.S8D", context));
    ASSERT_EQ(sent(), 1);
    install();
    save("VIDEO-BYTES", 900);
    ASSERT_TRUE(SendFilesToSign(pc / "__TEMP__.S8D", context));
    EXPECT_EQ(sent(), 2);
    install();
    ASSERT_TRUE(SendFilesToSign(pc / "__TEMP__.S8D", context));
    EXPECT_EQ(sent(), 2);
    EXPECT_NE(Log().find("remote " + FindMessageFile(pc / "Intro.AVI") + " is exist!\n"), std::string::npos);
}

// Each send of the scheduler's command line, and each start of a host of
// the library, is a process of its own: the sign has a file when it holds
// the content this PC sent it, as the record beside the settings says,
// whatever process sent it. A version of the same size saved in the same
// two seconds, or set back to the sent one's stamp, goes again; the very
// version sent does not, nor does it after a mere touch.
TEST_F(SendFilesTest, WhatTheSignHoldsIsJudgedByContentAcrossProcesses) {
    TLoopbackSign sign;
    ASSERT_TRUE(sign.listening);
    sign.ServeFromPump();
    WriteLoopbackIni(pc.Path(), sign.Port());
    WriteFileAtomic(pc / "__TEMP__.S8D", MessageImage());
    const timespec sentTime[2] = {{1700000000, 100}, {1700000000, 100}};
    const auto stampAs = [&](const timespec* times) {
        ASSERT_EQ(utimensat(AT_FDCWD, (pc / "Intro.AVI").c_str(), times, 0), 0);
    };
    Write(pc / "Intro.AVI", "video-bytes");
    stampAs(sentTime);
    // The first run, in a process of its own: the sign keeps what came
    // under its stamp.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const bool sent = SendFilesToSign(pc / "__TEMP__.S8D", context);
        const std::string received = sign.Received("Intro.AVI");
        if (!received.empty()) {
            WriteFileAtomic(sign.folder / "Intro.AVI", ReadWholeFile(received));
            SetFileStamp(sign.folder / "Intro.AVI", GetFileStamp(pc / "Intro.AVI"));
        }
        _exit(sent && !received.empty() ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the first run's send";
    ASSERT_EQ(ReadWholeFile(sign.folder / "Intro.AVI"), ReadWholeFile(pc / "Intro.AVI"));

    const auto sentAgain = [&] {
        const size_t before = sign.ReceivedOrder().size();
        EXPECT_TRUE(SendFilesToSign(pc / "__TEMP__.S8D", context));
        const std::vector<std::string> order = sign.ReceivedOrder();
        return std::count(order.begin() + static_cast<long>(before), order.end(), "Intro.AVI") == 1;
    };
    // The same version: not sent again, by this other process either.
    EXPECT_FALSE(sentAgain());
    // Changed, same size, stamped within the same two seconds as the one
    // the other process sent.
    Write(pc / "Intro.AVI", "VIDEO-BYTES");
    const timespec sameStep[2] = {{1700000001, 900}, {1700000001, 900}};
    stampAs(sameStep);
    EXPECT_TRUE(sentAgain());
    // Touched only: the content is the one the sign was sent.
    const timespec touched[2] = {{1700000600, 0}, {1700000600, 0}};
    stampAs(touched);
    EXPECT_FALSE(sentAgain());
    // Changed again and set back to the first one's stamp, as touch -r does.
    Write(pc / "Intro.AVI", "video-BYTES");
    stampAs(sentTime);
    EXPECT_TRUE(sentAgain());
}

TEST_F(SendFilesTest, DefaultMessageGoesWithoutCommandFileAndFilesNotSentAloneFail) {
    TLoopbackSign sign;
    sign.ServeFromPump();
    WriteLoopbackIni(pc.Path(), sign.Port());
    WriteFileAtomic(pc / "__DEF__.S8D", MessageImage());
    // The message extension is the one of the settings the send reads.
    TransferGlobals().SrcFileExt = ".Z99";
    ASSERT_TRUE(SendFilesToSign(pc / "__DEF__.S8D", context));
    auto order = sign.ReceivedOrder();
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.back(), "__DEF__.S8D");  // not already on the sign
    EXPECT_EQ(std::count(order.begin(), order.end(), "CONTROL.CMD"), 0);

    sign.requests.ReceivedFiles.clear();
    // A font, a video or a sequence file is not sent on its own: the send
    // fails, says why in the send log and in a box, and sends nothing, not
    // even the command file.
    for (const char* name : {"FONT.PTN", "CLIP.AVI", "CLIP.MPG", "CLIP.KRM", "LIST.SEQ"}) {
        Write(pc / name, "f");
        ui.messages.clear();
        EXPECT_FALSE(SendFilesToSign(pc / name, context)) << name;
        EXPECT_TRUE(sign.ReceivedOrder().empty()) << name;
        const std::string why = pc / name + " not sent: a file of this kind is not sent on its own...";
        EXPECT_NE(Log().find(why + "\n"), std::string::npos) << name;
        EXPECT_EQ(ui.messages, (std::vector<std::pair<std::string, std::string>>{{why, "ERROR"}})) << name;
    }
    // An animation goes with the command file.
    WriteFileAtomic(pc / "LOOP.ZAN", WholeAnimation());
    ASSERT_TRUE(SendFilesToSign(pc / "LOOP.ZAN", context));
    EXPECT_EQ(sign.ReceivedOrder(), (std::vector<std::string>{"LOOP.ZAN", "CONTROL.CMD"}));
    sign.requests.ReceivedFiles.clear();
    ASSERT_TRUE(SendDebugModeCommand(context));
    EXPECT_EQ(sign.ReceivedOrder(), std::vector<std::string>{"CONTROL.CMD"});
    EXPECT_EQ(ReadWholeFile(sign.folder / "CONTROL.CMD"), std::vector<uint8_t>{252});
}

// A file sent on its own is read whole by the reader of its kind before
// anything goes: one cut short, or another kind's bytes under its name,
// would take the place of the sign's good file of that name.
TEST_F(SendFilesTest, AFileSentOnItsOwnThatDoesNotReadWholeIsRefusedByName) {
    TLoopbackSign sign;
    ASSERT_TRUE(sign.listening);
    sign.ServeFromPump();
    WriteLoopbackIni(pc.Path(), sign.Port());
    const struct {
        const char* form;
        std::vector<uint8_t> bytes;
        bool whole;
    } forms[] = {{"whole", WholeAnimation(), true},
                 {"cut in half", FirstHalf(WholeAnimation()), false},
                 {"cut to one byte", FirstBytes(WholeAnimation(), 1), false},
                 {"empty", {}, false},
                 {"a picture", PictureBytes(), false},
                 {"a message", MessageImage(), false}};
    for (const char* name : {"Logo.ZAN", "Logo.ANI"}) {
        for (const auto& form : forms) {
            SCOPED_TRACE(std::string(name) + ", " + form.form);
            WriteFileAtomic(pc / name, form.bytes);
            ui.messages.clear();
            sign.requests.ReceivedFiles.clear();
            EXPECT_EQ(SendFilesToSign(pc / name, context), form.whole);
            if (form.whole) {
                EXPECT_EQ(sign.ReceivedOrder(), (std::vector<std::string>{name, "CONTROL.CMD"}));
                EXPECT_TRUE(ui.messages.empty());
                continue;
            }
            EXPECT_TRUE(sign.ReceivedOrder().empty());
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(ui.messages[0].second, "ERROR");
            const std::string text = ui.messages[0].first;
            EXPECT_EQ(text.rfind(pc / name + " is damaged: nothing was sent...\n", 0), 0u) << text;
            EXPECT_NE(text.find(std::string(name) + " does not read as an animation"), std::string::npos) << text;
            EXPECT_NE(Log().find(pc / name + ": " + name + " does not read as an animation"), std::string::npos);
        }
    }
}

// The files a message needs are read whole as well, by the reader of their
// kind: a damaged animation or font is named, and nothing goes, not even
// the message.
TEST_F(SendFilesTest, AMessageNeedingAFileThatDoesNotReadWholeIsRefusedByItsName) {
    TLoopbackSign sign;
    ASSERT_TRUE(sign.listening);
    sign.ServeFromPump();
    WriteLoopbackIni(pc.Path(), sign.Port());
    WriteFileAtomic(pc / "__TEMP__.S8D", MessageImage());
    const struct {
        const char* file;
        const char* kind;
        std::vector<uint8_t> whole;
    } needed[] = {{"ExtFont/BIG.PTN", "a font", WholeFont()}, {"Wave.ANI", "an animation", WholeAnimation()}};
    for (const auto& need : needed) {
        const std::pair<const char*, std::vector<uint8_t>> damages[] = {
            {"cut in half", FirstHalf(need.whole)},
            {"cut to one byte", FirstBytes(need.whole, 1)},
            {"a picture", PictureBytes()}};
        for (const auto& damage : damages) {
            SCOPED_TRACE(std::string(need.file) + ", " + damage.first);
            WriteFileAtomic(pc / need.file, damage.second);
            ui.messages.clear();
            sign.requests.ReceivedFiles.clear();
            EXPECT_FALSE(SendFilesToSign(pc / "__TEMP__.S8D", context));
            EXPECT_TRUE(sign.ReceivedOrder().empty());
            ASSERT_EQ(ui.messages.size(), 1u);
            const std::string why = ExtractFileName(need.file) + " does not read as " + need.kind;
            EXPECT_NE(ui.messages[0].first.find(why), std::string::npos) << ui.messages[0].first;
        }
        WriteFileAtomic(pc / need.file, need.whole);
    }
    ui.messages.clear();
    EXPECT_TRUE(SendFilesToSign(pc / "__TEMP__.S8D", context));
    EXPECT_EQ(sign.ReceivedOrder(),
              (std::vector<std::string>{"BIG.PTN", "Wave.ANI", "Intro.AVI", "__TEMP__.S8D", "CONTROL.CMD"}));
}

TEST_F(SendFilesTest, SignVersionAndSizeAreChecked) {
    TLoopbackSign sign;
    sign.ServeFromPump();
    WriteLoopbackIni(pc.Path(), sign.Port());
    WriteFileAtomic(pc / "__TEMP__.S8D", MessageImage());

    sign.record = SignRecord(128, 32, "V1.917    2013.01.01");
    EXPECT_FALSE(SendFilesToSign(pc / "__TEMP__.S8D", context));
    EXPECT_TRUE(ui.Has("Wrong version!!  need signplayer V1.918 and above...", "ERROR"));
    EXPECT_TRUE(sign.ReceivedOrder().empty());

    sign.record = SignRecord(128, 32, "V1.918    2013.02.01", 1000, 400);
    EXPECT_TRUE(SendFilesToSign(pc / "__TEMP__.S8D", context));
    EXPECT_TRUE(ui.Has("Free storage size is about 40% ...", "WARNING"));

    sign.record = SignRecord(96, 16, "V1.941");
    EXPECT_FALSE(SendFilesToSign(pc / "__TEMP__.S8D", context));
    EXPECT_TRUE(ui.Has("Wrong size!!  need 96X16...", "ERROR"));
    EXPECT_NE(Log().find("Wrong size!!  need 96X16...\n"), std::string::npos);

    // A sign that sends no record is reported as such, not as a size of 0 x 0.
    sign.answerInfo = false;
    sign.requests.ReceivedFiles.clear();
    EXPECT_FALSE(SendFilesToSign(pc / "__TEMP__.S8D", context));
    EXPECT_TRUE(ui.Has("The sign sent no information!!", "ERROR"));
    EXPECT_FALSE(ui.Has("Wrong size!!  need 0X0...", "ERROR"));
    EXPECT_TRUE(sign.ReceivedOrder().empty());
}

TEST_F(SendFilesTest, NoSignNoSend) {
    WriteLoopbackIni(pc.Path(), 1);  // nothing listens on port 1
    EXPECT_FALSE(SendFilesToSign("", context));
}

// The first file of a list that fails ends the list: the files after it,
// the command file last, are not sent, and the failure is shown and logged.
TEST_F(SendFilesTest, TheFirstFileThatFailsEndsTheListAndIsShown) {
    TLoopbackSign sign;
    sign.ServeFromPump();
    WriteLoopbackIni(pc.Path(), sign.Port());
    std::unique_ptr<TDataTransfer> t = CreateTransferFromIni();
    ASSERT_TRUE(t);
    t->Timings = FastTimings();
    t->Connect();
    ASSERT_TRUE(t->Connected());
    Write(pc / "empty.bin", "");  // an empty file cannot be sent
    Write(pc / "first.bin", "1");
    struct Case {
        std::string failing;
        std::string shown;
    };
    // The engine says why the file did not go, with its name.
    for (const Case& c : {Case{pc / "empty.bin", pc / "empty.bin is empty: it was not sent..."},
                          Case{pc / "gone.bin", pc / "gone.bin is not exist..."}}) {
        SCOPED_TRACE(c.failing);
        sign.requests.ReceivedFiles.clear();
        ui.messages.clear();
        EXPECT_FALSE(SendFileList(*t, {pc / "first.bin", c.failing, GetControlFilePath()}, context));
        EXPECT_EQ(sign.ReceivedOrder(), std::vector<std::string>{"first.bin"});
        EXPECT_TRUE(ui.Has(c.shown, "ERROR"));
        const std::string log = Log();
        EXPECT_NE(log.find(c.shown + "\n"), std::string::npos) << log;
        EXPECT_EQ(log.find("Control.cmd send"), std::string::npos) << log;
    }
    t->Disconnect();
}

// A send that needs a file that is not there (the message, or the command
// file that would play it) fails with a box before anything is sent.
TEST_F(SendFilesTest, AMissingMessageOrCommandFileFailsTheSendBeforeItStarts) {
    TLoopbackSign sign;
    sign.ServeFromPump();
    WriteLoopbackIni(pc.Path(), sign.Port());
    WriteFileAtomic(pc / "news.S8D", MessageImage());
    struct Case {
        std::string path;
        bool withoutCommandFile;
        std::string missing;
    };
    for (const Case& c : {Case{pc / "gone.S8D", false, pc / "gone.S8D"}, Case{pc / "news.S8D", true, GetControlFilePath()},
                          Case{"", true, GetControlFilePath()}}) {
        SCOPED_TRACE(c.path);
        Write(pc / "Control.cmd", "\xFC");
        if (c.withoutCommandFile) {
            EXPECT_TRUE(DeleteFile(pc / "Control.cmd"));
        }
        ui.messages.clear();
        EXPECT_FALSE(SendFilesToSign(c.path, context));
        EXPECT_TRUE(sign.ReceivedOrder().empty());
        const std::string text = c.missing + " is not exist...";
        EXPECT_EQ(ui.messages, (std::vector<std::pair<std::string, std::string>>{{text, "ERROR"}}));
        EXPECT_NE(Log().find(text + "\n"), std::string::npos);
    }
}

// The names of the files in the sign's folder and below.
std::set<std::string> SignFiles(TLoopbackSign& sign) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sign.folder.Path()))
        names.insert(entry.path().string());
    return names;
}

// A message that was not read whole is never sent: not as the message of a
// send, nor as the default message. The send fails before it connects, the
// box and the send log name the file, and the sign receives nothing.
TEST_F(SendFilesTest, AMessageNotReadWholeIsNotSent) {
    TLoopbackSign sign;
    sign.ServeFromPump();
    WriteLoopbackIni(pc.Path(), sign.Port());
    const std::vector<uint8_t> good = MessageImage();
    const std::vector<uint8_t> picture = {0x34, 0x12, 2, 0, 8, 0, 8, 0, 1, 2, 3, 4};
    struct Case {
        const char* name;
        std::string file;
        std::vector<uint8_t> bytes;
    };
    const std::vector<Case> cases{
        {"a picture under a message's name", "PIC.S8D", picture},
        {"cut at 90 bytes", "half.S8D", std::vector<uint8_t>(good.begin(), good.begin() + 90)},
        {"cut at 0 bytes", "zero.S8D", {}},
        {"cut at 1 byte", "one.S8D", {good[0]}},
        {"cut in its frame, its CRC made right", "cutframe.S8D",
         WithCrcFixed(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(FrameRecordAt(good) + 7)))},
        {"a damaged default message", "__DEF__.S8D", std::vector<uint8_t>(good.begin(), good.end() - 7)},
    };
    const std::set<std::string> before = SignFiles(sign);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileAtomic(pc / c.file, c.bytes);
        ui.messages.clear();
        EXPECT_FALSE(SendFilesToSign(pc / c.file, context));
        EXPECT_TRUE(sign.ReceivedOrder().empty());
        const std::string text = pc / c.file + " Not a valid QEL file...";
        EXPECT_EQ(ui.messages, (std::vector<std::pair<std::string, std::string>>{{text + "\n", "ERROR"}}));
        EXPECT_NE(Log().find(text), std::string::npos);
        EXPECT_EQ(ReadWholeFile(pc / c.file), c.bytes);
    }
    // Nothing stray on the sign: no file of any name arrived.
    EXPECT_EQ(SignFiles(sign), before);
}

// The command file a send gives the sign is read first: one cut short
// (the last entry's name length larger than the bytes after it, or a record
// cut in its fixed part) is refused, named, and nothing is sent; a whole
// one goes.
TEST_F(SendFilesTest, ACommandFileCutShortIsNotSent) {
    TLoopbackSign sign;
    sign.ServeFromPump();
    WriteLoopbackIni(pc.Path(), sign.Port());
    TCommandFile whole = TCommandFile::ComposerMessageSend(1, "NEWS.S8D");
    const std::vector<uint8_t> bytes = whole.Bytes();
    // Clear, then an entry whose name length says 40 with 8 bytes after it.
    std::vector<uint8_t> longName(bytes.begin(), bytes.begin() + 1 + 1 + 23);
    for (uint8_t b : {40, 0, 0, 0}) longName.push_back(b);
    for (int i = 0; i < 8; ++i) longName.push_back('A');
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const std::vector<Case> cases{
        {"a name length larger than the data", longName},
        {"cut in an entry's fixed part", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 10)},
        {"cut before the end code", std::vector<uint8_t>(bytes.begin(), bytes.end() - 2)},
        {"empty", {}},
        {"an on/off list whose count is larger than the data", {cmdOnOffSchedule, 9, 0, 0, 0, 1, 6, 0, 0, 22, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileAtomic(pc / "Control.cmd", c.bytes);
        ui.messages.clear();
        EXPECT_FALSE(SendFilesToSign(std::string(), context));
        EXPECT_TRUE(sign.ReceivedOrder().empty());
        const std::string text = GetControlFilePath() + " is damaged: nothing was sent...";
        EXPECT_EQ(ui.messages, (std::vector<std::pair<std::string, std::string>>{{text, "ERROR"}}));
        EXPECT_NE(Log().find(text), std::string::npos);
    }
    whole.SaveToFolder(pc.Path());
    ui.messages.clear();
    EXPECT_TRUE(SendFilesToSign(std::string(), context));
    EXPECT_EQ(sign.ReceivedOrder(), std::vector<std::string>{"CONTROL.CMD"});
}

// What the reader of a command file takes as whole: every record a PC
// program writes, each to its end, and what follows a code after which the
// sign reads no further.
TEST(CommandFileReader, ReadsEveryWrittenRecordWhole) {
    TCommandFile entries;
    entries.ClearPlayList1();
    TScheduleEntry e = TScheduleEntry::ComposerEntry("A.S8D");
    entries.AddEntryList1(e);
    entries.AddTriggeredEntryList1(e);
    entries.EndSchedule();
    std::vector<TCommandFile> files(1, entries);
    auto one = [&files](const std::function<void(TCommandFile&)>& write) {
        TCommandFile f;
        write(f);
        files.push_back(f);
    };
    one([](TCommandFile& f) { f.PlayFile("A.S8D", 3); });
    one([](TCommandFile& f) { f.AddFilePair("/x/~1.tmp", 7, "A.S8D"); });
    one([](TCommandFile& f) { f.SetClock(true, 1.5, true, 2.5, false, std::vector<uint8_t>(172, 0)); });
    one([](TCommandFile& f) { f.SetPasswords("a", "bb", "ccc"); });
    one([](TCommandFile& f) { f.SetBrightnessLimiter(TBrightnessLimiter()); });
    one([](TCommandFile& f) { f.SetRebootSchedule({}); });
    one([](TCommandFile& f) { f.SetOnOffSchedule({}); });
    one([](TCommandFile& f) { f.SetTemperatureOffset(-3); });
    one([](TCommandFile& f) { f.SetSignSize(128, 2, 0); });
    one([](TCommandFile& f) { f.SetNetwork("1.2.3.4", "255.0.0.0", "1.1.1.1", "00:11:22:33:44:55"); });
    one([](TCommandFile& f) { f.SetBrightnessTable({}); });
    one([](TCommandFile& f) { f.SetBrightness(50); });
    one([](TCommandFile& f) { f.SetSoftSignId(7); });
    one([](TCommandFile& f) { f.SetSignWindow(1, 2, 3, 4); });
    one([](TCommandFile& f) { f.RestartProgram("signplayer"); });
    for (const TCommandFile& f : files) {
        const TCommandFileRead read = ReadCommandFileBytes(f.Bytes());
        EXPECT_TRUE(read.Whole()) << read.Damage << " codes " << static_cast<int>(f.Codes().front());
        // A last record with operands cut by one byte is seen (a code
        // without operands, or one that ends the reading, has none to cut).
        const uint8_t last = f.Codes().back();
        if (last == cmdEndSchedule || last == cmdUpdateProgram) continue;
        std::vector<uint8_t> cut = f.Bytes();
        cut.pop_back();
        EXPECT_FALSE(ReadCommandFileBytes(cut).Whole()) << static_cast<int>(last);
    }
}

// The send log is the program folder's file of the day: a log left open in
// one folder does not take the lines written once the folder has changed.
TEST_F(SendFilesTest, SendLogFollowsTheProgramFolder) {
    WriteSendLogEntry("First.S8D", 1);
    const std::string first = SendLogPath();
    TTempFolder other;
    TransferGlobals().ProgramFolder = other.Path();
    WriteSendLogEntry("Second.S8D", 2);
    EXPECT_EQ(ExtractFilePath(SendLogPath()), other.Path());
    const std::string second = Log();
    EXPECT_NE(second.find("Second.S8D size: 2"), std::string::npos) << second;
    const std::vector<uint8_t> b = ReadWholeFile(first);
    const std::string firstLog(b.begin(), b.end());
    EXPECT_NE(firstLog.find("First.S8D size: 1"), std::string::npos) << firstLog;
    EXPECT_EQ(firstLog.find("Second.S8D"), std::string::npos) << firstLog;
}
