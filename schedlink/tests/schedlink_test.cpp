#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "base/file_util.h"
#include "base/ini_file.h"
#include "base/tests/scoped_locale.h"
#include "base/wait.h"
#include "model/animation.h"
#include "model/frame.h"
#include "model/message_document.h"
#include "model/message_file.h"
#include "model/program_data.h"
#include "schedlink/schedlink.h"
#include "schedlink/send_qel_hook.h"
#include "schedlink/tests/host_program.h"
#include "transfer/tests/loopback_sign.h"
#include "transfer/tests/transfer_test_support.h"

using namespace transfer_test;

namespace {

// A minimal message, whole: no sub-files, animations or background logos.
std::vector<uint8_t> SmallMessage() {
    std::string text(3000, '\0');
    for (int i = 0; i < 3000; ++i) text[i] = static_cast<char>(static_cast<uint8_t>(i * 13));
    const std::string bytes = WholeMessage(text);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Runs a copy of the program from the host folder while the sign is served;
// returns what it printed.
std::string RunFromFolder(const std::string& program, const std::vector<std::string>& args, const std::string& host,
                          TLoopbackSign& sign) {
    return schedlink_test::RunFromFolder(program, args, host, [&sign] { sign.sign.ServiceIo(5); });
}

std::string SendLogText(const std::string& folder) {
    for (const std::string& name : ListFolder(folder))
        if (name.rfind("NuvixSend_", 0) == 0) {
            std::vector<uint8_t> b = ReadWholeFile(folder + name);
            return std::string(b.begin(), b.end());
        }
    return std::string();
}

bool HasSendLog(const std::string& folder) {
    for (const std::string& name : ListFolder(folder))
        if (name.rfind("NuvixSend_", 0) == 0) return true;
    return false;
}

// The French texts laid down beside the programs of the folder, as an
// installer puts them.
void InstallFrenchTexts(const std::string& folder) {
    std::filesystem::create_directories(folder + "translations");
    std::filesystem::copy_file(SCHEDLINK_FORMS_TRANSLATION, folder + "translations/schedlink_forms_fr.qm",
                               std::filesystem::copy_options::overwrite_existing);
}

class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sign.listening);
        WriteLoopbackIni(host.Path(), sign.Port());
    }
    std::string Probe(const std::vector<std::string>& args, int* exitCode = nullptr) {
        std::vector<std::string> all{SCHEDLINK_LIBRARY};
        all.insert(all.end(), args.begin(), args.end());
        return schedlink_test::RunFromFolder(SCHEDLINK_PROBE, all, host.Path(), [this] { sign.sign.ServiceIo(5); },
                                             60000, schedlink_test::Display::Offscreen, exitCode);
    }
    TTempFolder host;
    TLoopbackSign sign;
};

}  // namespace

TEST_F(LibraryTest, HostWithoutQtSendsAMessageAndTheCommandFile) {
    WriteFileAtomic(host / "__TEMP__.S8D", SmallMessage());
    WriteFileAtomic(host / "Control.cmd", std::vector<uint8_t>{5, 12, 0, 0, 0, '_', '_', 'T', 'E', 'M', 'P', '_', '_',
                                                               '.', 'S', '8', 'D', 1, 0, 0, 0});
    std::string out = Probe({"send", "0", host / "__TEMP__.S8D"});
    EXPECT_NE(out.find("result 1\n"), std::string::npos) << out;
    EXPECT_EQ(sign.ReceivedOrder(), (std::vector<std::string>{"__TEMP__.S8D", "CONTROL.CMD"}));
    ASSERT_FALSE(sign.Received("__TEMP__.S8D").empty());
    EXPECT_EQ(ReadWholeFile(sign.Received("__TEMP__.S8D")), SmallMessage());
    EXPECT_EQ(ReadWholeFile(sign.folder / "CONTROL.CMD"), ReadWholeFile(host / "Control.cmd"));
    EXPECT_NE(SendLogText(host.Path()).find(host / "__TEMP__.S8D send success!\n"), std::string::npos);
}

// A file sent with a command file of the host's own call: the sign receives
// that file as "Control.cmd". "Control.cmd" of the program folder, where
// another run in the folder keeps its own command, is neither sent nor
// changed.
TEST_F(LibraryTest, AFileGoesWithTheCommandFileOfTheCallsOwn) {
    const std::vector<uint8_t> otherRun{254, 999 & 0xFF, 999 >> 8};
    WriteFileAtomic(host / "Control.cmd", otherRun);
    const std::vector<uint8_t> package(5000, 0x33), update{9};
    WriteFileAtomic(host / "UpdateSign.tar", package);
    WriteFileAtomic(host / "~cmd_call", update);
    const std::string out = Probe({"sendwith", host / "UpdateSign.tar", host / "~cmd_call"});
    EXPECT_NE(out.find("result 1\n"), std::string::npos) << out;
    EXPECT_EQ(sign.ReceivedOrder(), (std::vector<std::string>{"UpdateSign.tar", "CONTROL.CMD"}));
    EXPECT_EQ(ReadWholeFile(sign.folder / "CONTROL.CMD"), update);
    EXPECT_EQ(ReadWholeFile(host / "Control.cmd"), otherRun);
    // The host's file is the host's to remove.
    EXPECT_TRUE(FileExists(host / "~cmd_call"));
}

void RemoveSendLogs(const std::string& folder) {
    for (const std::string& name : ListFolder(folder))
        if (name.rfind("NuvixSend_", 0) == 0) {
            EXPECT_TRUE(DeleteFile(folder + name));
        }
}

TEST_F(LibraryTest, QueriesWriteTheRepliesIntoTheSink) {
    std::string out = Probe({"limiter"});
    EXPECT_NE(out.find("result 0\nbytes 25\n"), std::string::npos) << out;
    EXPECT_TRUE(HasSendLog(host.Path()));
    RemoveSendLogs(host.Path());

    out = Probe({"reboot"});
    EXPECT_NE(out.find("result 0\nbytes 8\n"), std::string::npos) << out;
    EXPECT_FALSE(HasSendLog(host.Path()));  // the reboot query keeps no log

    out = Probe({"onoff"});
    EXPECT_NE(out.find("result 0\nbytes 11\n"), std::string::npos) << out;
    out = Probe({"info"});
    EXPECT_NE(out.find("result 0\nwidth 128\n"), std::string::npos) << out;
}

TEST_F(LibraryTest, ASilentSignOrNoSignGivesMinusOne) {
    sign.answerLists = false;
    std::string out = Probe({"onoff"});
    EXPECT_NE(out.find("result -1\nbytes 0\n"), std::string::npos) << out;
    WriteLoopbackIni(host.Path(), 1);  // nothing listens there
    out = Probe({"info"});
    EXPECT_NE(out.find("result -1\n"), std::string::npos) << out;
}

// A script that runs the probe learns from its exit code whether the call
// did what it was asked: 0 only for a success.
TEST_F(LibraryTest, TheProbesExitCodeFollowsItsResult) {
    WriteFileAtomic(host / "Control.cmd", std::vector<uint8_t>{13});
    struct Row {
        const char* what;
        std::vector<std::string> args;
        bool signListens;
        const char* result;
        int exitCode;
    } rows[] = {
        {"send, sign there", {"send", "1"}, true, "result 1\n", 0},
        {"send, no sign", {"send", "1"}, false, "result 0\n", 1},
        {"query, sign there", {"onoff"}, true, "result 0\n", 0},
        {"query, no sign", {"info"}, false, "result -1\n", 1},
        // The windows that show the sign could not show it.
        {"play information, no sign", {"send", "2"}, false, "result 0\n", 1},
        {"sign viewer, no sign", {"send", "5"}, false, "result 0\n", 1},
        {"sign information, no sign", {"send", "7"}, false, "result 0\n", 1},
        {"remote files, no sign", {"send", "8"}, false, "result 0\n", 1},
        {"remote schedules, no sign", {"send", "9"}, false, "result 0\n", 1},
    };
    for (const Row& row : rows) {
        WriteLoopbackIni(host.Path(), row.signListens ? sign.Port() : 1);
        int exitCode = -2;
        const std::string out = Probe(row.args, &exitCode);
        EXPECT_NE(out.find(row.result), std::string::npos) << row.what << ": " << out;
        EXPECT_EQ(exitCode, row.exitCode) << row.what;
    }
}

// The reply control message of each request kind, as a sign sends it.
std::vector<uint8_t> ReplyOfKind(uint8_t request) {
    switch (request) {
        case kCtlRequestSignInfo: {
            std::vector<uint8_t> m{kCtlSignInfo};
            const auto record = SignRecord(77, 16, "V1.941    2014.05.19");
            m.insert(m.end(), record.begin(), record.end());
            return m;
        }
        case kCtlRequestOnOff: return {kCtlOnOffList, 1, 0, 0, 0, 1, 7, 0, 0, 23, 0, 0};
        case kCtlRequestReboot: return {kCtlRebootList, 2, 0, 0, 0, 1, 4, 0, 0, 1, 5, 0, 0};
        default: {
            // A limiter whose first four bytes, read as a count, say 25,600.
            std::vector<uint8_t> m{kCtlLimiter, 0, 100, 0, 0};
            m.resize(26, 9);
            return m;
        }
    }
}

// A read of the sign's information that fails (a sign guarded by a
// password the library does not give, a silent sign, no sign at all) is a
// failure: exit code 1 and no size, never the untouched buffer's bytes
// printed as the sign's width and height.
TEST_F(LibraryTest, AnInformationReadThatFailsGivesNoSize) {
    const struct {
        const char* name;
        std::function<void()> arrange;
    } rows[] = {
        {"guarded by a password", [this] { sign.sign.FullPassword = "the sign's own key"; }},
        {"silent", [this] { sign.answerInfo = false; }},
        {"no sign there", [this] { WriteLoopbackIni(host.Path(), 1); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        sign.sign.FullPassword.clear();
        sign.answerInfo = true;
        WriteLoopbackIni(host.Path(), sign.Port());
        row.arrange();
        int code = -1;
        const std::string out = Probe({"info"}, &code);
        EXPECT_NE(out.find("result -1\n"), std::string::npos) << out;
        EXPECT_EQ(out.find("width"), std::string::npos) << out;
        EXPECT_EQ(out.find("height"), std::string::npos) << out;
        EXPECT_EQ(code, 1) << out;
    }
}

// Each query answered first by every other kind of reply and then by its
// own: only its own kind ends the wait and is handed over.
TEST_F(LibraryTest, EachQueryTakesOnlyTheReplyOfItsKind) {
    struct Query {
        const char* probe;
        uint8_t request;
        const char* expected;
    };
    const Query queries[] = {
        {"info", kCtlRequestSignInfo, "result 0\nwidth 128\n"},
        {"onoff", kCtlRequestOnOff, "result 0\nbytes 11\ndata 0100000001060000160000\n"},
        {"reboot", kCtlRequestReboot, "result 0\nbytes 8\ndata 0100000001031e00\n"},
        {"limiter", kCtlRequestLimiter,
         "result 0\nbytes 25\ndata 0102030405060708090a0b0c0d0e0f10111213141516171819\n"},
    };
    const uint8_t kinds[] = {kCtlRequestSignInfo, kCtlRequestOnOff, kCtlRequestReboot, kCtlRequestLimiter};
    for (const Query& q : queries)
        for (uint8_t wrong : kinds) {
            if (wrong == q.request) continue;
            sign.repliesBefore = [wrong](uint8_t) { return std::vector<std::vector<uint8_t>>{ReplyOfKind(wrong)}; };
            const std::string out = Probe({q.probe});
            EXPECT_NE(out.find(q.expected), std::string::npos) << q.probe << " answered by " << int(wrong) << ": " << out;
        }
}

// A query answered only by a reply of another kind got no answer: -1 and
// nothing written (the sign-information record's promise included).
TEST_F(LibraryTest, AQueryAnsweredOnlyByAnotherKindGivesMinusOne) {
    sign.answerInfo = false;
    sign.answerLists = false;
    sign.repliesBefore = [](uint8_t request) {
        return std::vector<std::vector<uint8_t>>{
            ReplyOfKind(request == kCtlRequestOnOff ? kCtlRequestLimiter : kCtlRequestOnOff)};
    };
    std::string out = Probe({"info"});
    EXPECT_NE(out.find("result -1\n"), std::string::npos) << out;
    out = Probe({"onoff"});
    EXPECT_NE(out.find("result -1\nbytes 0\n"), std::string::npos) << out;
}

TEST_F(LibraryTest, DialogKindsOpenTheirDialogsAndUnknownKindsDoNothing) {
    // The remote managers refuse a player that is too old, before any window.
    sign.record = SignRecord(128, 32, "V1.864    2014.05.19");
    std::string out = Probe({"send", "8"});
    EXPECT_NE(out.find("message ERROR|Wrong version!!  need signplayer V1.865 and above..."), std::string::npos)
        << out;
    EXPECT_EQ(out.find("not available"), std::string::npos) << out;
    sign.record = SignRecord(128, 32, "V1.865    2014.05.19");
    out = Probe({"send", "9"});
    EXPECT_NE(out.find("message ERROR|Wrong version!!  need signplayer V1.866 and above..."), std::string::npos)
        << out;
    // A sign whose record has width 0 shows no report: kind 7 gives 0.
    sign.record = SignRecord(0, 32, "V1.941");
    out = Probe({"send", "7"});
    EXPECT_NE(out.find("result 0\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("message"), std::string::npos) << out;
    out = Probe({"send", "10"});
    EXPECT_NE(out.find("result 1\n"), std::string::npos) << out;
    EXPECT_TRUE(HasSendLog(host.Path()));
    EXPECT_NE(SendLogText(host.Path()).find("Wrong version!!  need signplayer V1.865 and above..."), std::string::npos);
}

// A remote manager whose sign sends no record (a link lost just after the
// wake-up) says so: an empty record is no player of version 0.
TEST_F(LibraryTest, ARemoteManagerWithoutTheSignsRecordSaysSoNotAWrongVersion) {
    sign.answerInfo = false;
    for (const char* kind : {"8", "9"}) {
        const std::string out = Probe({"send", kind});
        EXPECT_NE(out.find("message ERROR|The sign sent no information!!"), std::string::npos) << kind << "\n" << out;
        EXPECT_EQ(out.find("Wrong version"), std::string::npos) << kind << "\n" << out;
    }
    EXPECT_EQ(SendLogText(host.Path()).find("Wrong version"), std::string::npos);
}

TEST_F(LibraryTest, QtHostGetsTheBusyBoxForASecondSend) {
    WriteFileAtomic(host / "Control.cmd", std::vector<uint8_t>{252});
    std::string out = RunFromFolder(SCHEDLINK_QT_PROBE, {SCHEDLINK_LIBRARY}, host.Path(), sign);
    EXPECT_NE(out.find("message Info|Transfer is busy, Please try again...\n"), std::string::npos) << out;
    EXPECT_NE(out.find("first 1\nsecond 0\n"), std::string::npos) << out;
    EXPECT_EQ(ReadWholeFile(sign.folder / "CONTROL.CMD"), std::vector<uint8_t>{252});
}

// One flag holds the link for every export: a read-back asked for during a
// send, and a send asked for during a read-back, are refused with the busy
// box instead of running beside it.
TEST_F(LibraryTest, EveryExportIsRefusedWhileAnotherUsesTheLink) {
    WriteFileAtomic(host / "Control.cmd", std::vector<uint8_t>{252});
    const std::string out = RunFromFolder(SCHEDLINK_QT_PROBE, {SCHEDLINK_LIBRARY, "busy"}, host.Path(), sign);
    EXPECT_NE(out.find("first 1\n"), std::string::npos) << out;
    for (const char* name : {"GetScheduleOnOffEx", "GetScheduleRebootEx", "GetBrightnessLimiterEx", "GetQelSignInfoEx"}) {
        EXPECT_NE(out.find(std::string("during the send ") + name + " -1\n"), std::string::npos) << name << "\n" << out;
        EXPECT_NE(out.find(std::string("send during ") + name + " 0\n"), std::string::npos) << name << "\n" << out;
    }
    EXPECT_NE(out.find("message Info|Transfer is busy, Please try again...\n"), std::string::npos) << out;
}

// A call from a host's window whose link froze: the host's window takes no
// command and no close meanwhile, the library's transfer window takes its
// Cancel, which ends the send, and the close asked for comes afterwards.
TEST_F(LibraryTest, AQtHostsWindowTakesNothingDuringACallAndTheTransferWindowsCancelEndsIt) {
    WriteFileAtomic(host / "Control.cmd", std::vector<uint8_t>{252});
    // The sign never answers.
    const std::string out = schedlink_test::RunFromFolder(SCHEDLINK_QT_PROBE, {SCHEDLINK_LIBRARY, "frozen", host.Path()},
                                                          host.Path(), [] { SleepMs(5); });
    for (const char* line : {"host enabled 0\n", "host commands 0\n", "closed during 0\n", "cancel clicked\n",
                             "result 0\n", "closed after 1\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line << out;
    EXPECT_NE(out.find("User Canceled"), std::string::npos) << out;
}

// On a desktop with a decimal comma a host without Qt still sends (the
// library's own Qt application takes the system's locale), and keeps the
// locale it had: its numbers are written as before the call.
TEST_F(LibraryTest, HostWithoutQtUnderAFrenchLocaleSendsAndKeepsItsLocale) {
    {
        TScopedLocale french(kFrenchLocale);
        if (!french.Active()) GTEST_SKIP() << french.Missing();
    }
    TScopedLocaleEnvironment french(kFrenchLocale);
    WriteFileAtomic(host / "__TEMP__.S8D", SmallMessage());
    WriteFileAtomic(host / "Control.cmd", std::vector<uint8_t>{252});
    const std::string out = Probe({"send", "0", host / "__TEMP__.S8D"});
    EXPECT_NE(out.find("result 1\nhost number 0.5\n"), std::string::npos) << out;
    EXPECT_EQ(ReadWholeFile(sign.Received("__TEMP__.S8D")), SmallMessage());
}

// A Qt host on a desktop with a decimal comma (Qt takes the system's locale
// at start) still sends: the progress window's figures keep their point.
TEST_F(LibraryTest, QtHostUnderAFrenchLocaleSendsTheCommandFile) {
    {
        TScopedLocale french(kFrenchLocale);
        if (!french.Active()) GTEST_SKIP() << french.Missing();
    }
    TScopedLocaleEnvironment french(kFrenchLocale);
    WriteFileAtomic(host / "Control.cmd", std::vector<uint8_t>{252});
    const std::string out = RunFromFolder(SCHEDLINK_QT_PROBE, {SCHEDLINK_LIBRARY}, host.Path(), sign);
    EXPECT_NE(out.find("first 1\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("Send error"), std::string::npos) << out;
    EXPECT_EQ(ReadWholeFile(sign.folder / "CONTROL.CMD"), std::vector<uint8_t>{252});
}

// A host without Qt gets the library's texts in the language that
// signscheduler.ini of its folder names: exactly "FRENCH" is French.
TEST_F(LibraryTest, TextsFollowTheLanguageOfTheProgramFolder) {
    InstallFrenchTexts(host.Path());
    sign.record = SignRecord(128, 32, "V1.864    2014.05.19");
    const struct {
        const char* language;
        const char* message;
    } cases[] = {
        {"FRENCH", "message ERREUR|Mauvaise version !! Il faut signplayer V1.865 ou plus récent..."},
        {"french", "message ERROR|Wrong version!!  need signplayer V1.865 and above..."},
        {"", "message ERROR|Wrong version!!  need signplayer V1.865 and above..."},
        {"ENGLISH", "message ERROR|Wrong version!!  need signplayer V1.865 and above..."},
    };
    for (const auto& c : cases) {
        TIniFile(host / "signscheduler.ini").WriteString("SETUP", "LANGUAGE", c.language);
        const std::string out = Probe({"send", "8"});
        EXPECT_NE(out.find(c.message), std::string::npos) << c.language << "\n" << out;
    }
}

// The transfer engine's own messages follow that language too.
TEST_F(LibraryTest, TheEnginesMessagesFollowTheLanguageOfTheProgramFolder) {
    InstallFrenchTexts(host.Path());
    WriteLoopbackIni(host.Path(), 1);  // nothing listens on port 1
    WriteFileAtomic(host / "__TEMP__.S8D", SmallMessage());
    WriteFileAtomic(host / "Control.cmd", std::vector<uint8_t>{252});
    for (const auto& [language, message] : {std::pair<std::string, std::string>{"FRENCH", "message ERREUR|Impossible de se connecter à l'enseigne..."},
                                            {"ENGLISH", "message ERROR|Can not connect to Sign..."}}) {
        TIniFile(host / "signscheduler.ini").WriteString("SETUP", "LANGUAGE", language);
        const std::string out = Probe({"send", "0", host / "__TEMP__.S8D"});
        EXPECT_NE(out.find(message), std::string::npos) << language << "\n" << out;
    }
}

// A message that plays an animation kept in each of the files (80 x 16).
void SaveAnimationsMessage(const std::string& path, const std::vector<std::string>& animations) {
    const TProgramData saved = ProgramData();
    ProgramData().SignWidth = 80;
    ProgramData().SignLines = 2;
    ProgramData().RowHeight = 8;
    EMessageDocument& doc = MessageDocument();
    doc.Clear();
    for (size_t i = 0; i < animations.size(); ++i) {
        auto animation = std::make_unique<ANIMA>();
        animation->tag = kAnimaExternalTag;
        animation->fileName = animations[i];
        doc.animations.Add(std::move(animation));
        auto played = std::make_unique<EFrame>(80, 2);
        played->type = kFrameAnimation;
        played->message.SetTexts({231, static_cast<uint8_t>(i), 1, 10, 10, 13}, {13});
        doc.frames.push_back(std::move(played));
    }
    SaveMessageFile(path, TLinkSettings());
    doc.Clear();
    ProgramData() = saved;
}

// A send the library refuses before it sends anything (files a message
// needs are nowhere, or two of them have one name; a file of a kind that
// is not sent on its own) is refused in a Qt host in
// the language of the program folder, every line of the refusal; the names
// stay as they are.
TEST_F(LibraryTest, TheRefusalOfAMessagesFilesFollowsTheLanguageOfTheProgramFolder) {
    InstallFrenchTexts(host.Path());
    TIniFile(host / "signscheduler.ini").WriteString("SETUP", "LANGUAGE", "FRENCH");
    WriteFileAtomic(host / "Control.cmd", std::vector<uint8_t>{252});
    std::filesystem::create_directories(host / "m1");
    std::filesystem::create_directories(host / "m2");
    const std::string one = host / "m1/MOVE.ANI", two = host / "m2/MOVE.ANI";
    WriteFileAtomic(one, std::vector<uint8_t>(300, '1'));
    WriteFileAtomic(two, std::vector<uint8_t>(400, '2'));
    SaveAnimationsMessage(host / "CLASH.S8D", {one, two});
    const std::string gone = host / "GONE.ANI", lost = host / "LOST.ANI";
    SaveAnimationsMessage(host / "LACKS.S8D", {gone, lost});
    WriteFileAtomic(host / "alone.bin", std::vector<uint8_t>{1});
    const struct {
        std::string message;
        std::string shown;
    } cases[] = {
        {host / "CLASH.S8D", "box ERREUR|Le message a besoin de deux fichiers différents du même nom, et "
                             "l'enseigne ne peut en garder qu'un :\n" + one + "\n" + two + "\n"},
        {host / "LACKS.S8D", "box ERREUR|" + gone + " n'existe pas...\n" + lost + " n'existe pas...\n"},
        {host / "alone.bin", "box ERREUR|" + host / "alone.bin" + " non envoyé : un fichier de ce type ne s'envoie pas seul..."},
    };
    for (const auto& c : cases) {
        const std::string out = RunFromFolder(SCHEDLINK_QT_PROBE, {SCHEDLINK_LIBRARY, "front", c.message}, host.Path(), sign);
        EXPECT_NE(out.find(c.shown), std::string::npos) << out;
        EXPECT_NE(out.find("result 0\n"), std::string::npos) << out;
    }
    EXPECT_TRUE(sign.ReceivedOrder().empty());
}

// In a Qt host the report window shows the sign's record in the folder's
// language and skin, inside the screen.
TEST_F(LibraryTest, QtHostShowsTheReportInTheFoldersLanguageAndSkin) {
    InstallFrenchTexts(host.Path());
    TIniFile(host / "signscheduler.ini").WriteString("SETUP", "LANGUAGE", "FRENCH");
    TIniFile(host / "signcomposer.ini").WriteString("SETUP", "SkinFile", "Blue.skn");
    const std::string skin = "QDialog { background: #102030; }";
    WriteFileAtomic(host / "Blue.skn", std::vector<uint8_t>(skin.begin(), skin.end()));
    sign.record = SignRecord(80, 16, "V1.941    2014.05.19");
    const std::string out = RunFromFolder(SCHEDLINK_QT_PROBE, {SCHEDLINK_LIBRARY, "report"}, host.Path(), sign);
    EXPECT_NE(out.find("title Informations sur l'enseigne\n"), std::string::npos) << out;
    EXPECT_NE(out.find("line Version du noyau : "), std::string::npos) << out;
    EXPECT_NE(out.find("line Taille de l'enseigne (L x H) : 80 x 16\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("line Kernel version"), std::string::npos) << out;
    EXPECT_NE(out.find("inside\n"), std::string::npos) << out;
    EXPECT_NE(out.find("skin " + skin + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find("result 1\n"), std::string::npos) << out;
}

// SetDllSkin loads the skin that signcomposer.ini names, in the folder or
// by its path, and leaves the look alone when the file does not exist.
TEST_F(LibraryTest, SkinFileOfTheComposerSettings) {
    const std::string blue = "QWidget { color: #123456; }";
    const std::string red = "QWidget { color: #654321; }";
    WriteFileAtomic(host / "iTunes.skn", std::vector<uint8_t>(blue.begin(), blue.end()));
    std::filesystem::create_directories(host / "skins");
    WriteFileAtomic(host / "skins/Red.skn", std::vector<uint8_t>(red.begin(), red.end()));
    const struct {
        std::string setting;  // "-" leaves SkinFile out
        std::string skin;
    } cases[] = {
        {"-", blue},  // the default, iTunes.skn in the folder
        {host / "skins/Red.skn", red},
        {"Missing.skn", ""},
    };
    for (const auto& c : cases) {
        TIniFile ini(host / "signcomposer.ini");
        if (c.setting == "-")
            ini.DeleteKey("SETUP", "SkinFile");
        else
            ini.WriteString("SETUP", "SkinFile", c.setting);
        const std::string out = RunFromFolder(SCHEDLINK_QT_PROBE, {SCHEDLINK_LIBRARY, "skin"}, host.Path(), sign);
        EXPECT_NE(out.find("skin " + c.skin + "\n"), std::string::npos) << c.setting << "\n" << out;
    }
}

// The library's sign viewer shows a 32-bit picture in the sign's colour
// mode (SignColor of signscheduler.ini): yellow signs give green red's
// value, red signs keep red alone, any other mode shows the picture as it
// came. The picture's top row: red, green, blue, white.
TEST_F(LibraryTest, TheViewerShowsThirtyTwoBitPicturesInTheSignsColourMode) {
    const std::vector<uint32_t> row{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    std::vector<uint32_t> picture = row;
    picture.insert(picture.end(), row.begin(), row.end());  // a second row
    const struct {
        int signColor;  // -1 leaves SignColor out
        const char* shown;
    } cases[] = {
        {249, "pixel 0 ffff00\npixel 1 000000\npixel 2 0000ff\npixel 3 ffffff\n"},
        {252, "pixel 0 ff0000\npixel 1 000000\npixel 2 000000\npixel 3 ff0000\n"},
        {253, "pixel 0 ff0000\npixel 1 00ff00\npixel 2 0000ff\npixel 3 ffffff\n"},
        {-1, "pixel 0 ff0000\npixel 1 00ff00\npixel 2 0000ff\npixel 3 ffffff\n"},
    };
    for (const auto& c : cases) {
        TIniFile ini(host / "signscheduler.ini");
        if (c.signColor < 0)
            ini.DeleteKey("Setup", "SignColor");
        else
            ini.WriteInteger("Setup", "SignColor", c.signColor);
        const std::string out =
            schedlink_test::RunFromFolder(SCHEDLINK_QT_PROBE, {SCHEDLINK_LIBRARY, "viewer", "4", "2"}, host.Path(), [&] {
                sign.sign.ServiceIo(5);
                sign.StreamLivePicture(4, 2, picture);
            });
        EXPECT_NE(out.find(c.shown), std::string::npos) << "SignColor " << c.signColor << "\n" << out;
        EXPECT_NE(out.find("result 1\n"), std::string::npos) << out;
    }
}

// The library's boxes come up in front of the window that asked (here a
// modal window that stays on top, as the composer's schedule dialogs do):
// they belong to it, whether they wait for their OK or not.
TEST_F(LibraryTest, BoxesBelongToTheWindowThatAsked) {
    WriteFileAtomic(host / "Control.cmd", std::vector<uint8_t>{252});
    WriteFileAtomic(host / "__TEMP__.S8D", SmallMessage());
    struct Case {
        const char* what;
        std::vector<std::string> args;
        bool signThere;
        const char* box;
    };
    const Case cases[] = {
        {"a sign that is not there", {SCHEDLINK_LIBRARY, "front"}, false,
         "box ERROR|Can not connect to Sign... over Asking window\n"},
        {"a sign short of room", {SCHEDLINK_LIBRARY, "front", host / "__TEMP__.S8D"}, true,
         "box WARNING|Free storage size is about 10% ... over Asking window\n"},
    };
    sign.record = SignRecord(128, 32, "V1.941    2014.05.19", 1000, 100);
    for (const Case& c : cases) {
        WriteLoopbackIni(host.Path(), c.signThere ? sign.Port() : 1);
        const std::string out = RunFromFolder(SCHEDLINK_QT_PROBE, c.args, host.Path(), sign);
        EXPECT_NE(out.find(c.box), std::string::npos) << c.what << "\n" << out;
    }
}

// A link cut inside the sign's answer to a reading: the reading fails with
// a box that says so (the host's window has nothing else to show).
TEST_F(LibraryTest, AReadingWhoseAnswerIsCutInsideItTellsTheFailureInABox) {
    for (const char* query : {"info", "onoff", "reboot", "limiter"}) {
        SCOPED_TRACE(query);
        TLoopbackSign cutting;
        ASSERT_TRUE(cutting.listening);
        WriteLoopbackIni(host.Path(), cutting.Port());
        cutting.repliesBefore = [&cutting](uint8_t request) {
            // The answer's frame, of which only the first half goes out
            // before the link is cut.
            std::vector<uint8_t> frame;
            cutting.sign.SetRawOutput([&frame](const uint8_t* bytes, size_t count) {
                frame.insert(frame.end(), bytes, bytes + count);
            });
            cutting.sign.SendControlMessage(ReplyOfKind(request));
            cutting.sign.SetRawOutput(nullptr);
            cutting.sign.SendRaw(frame.data(), frame.size() / 2);
            cutting.sign.StopServing();
            return std::vector<std::vector<uint8_t>>{};
        };
        int exitCode = -2;
        const std::string out = schedlink_test::RunFromFolder(
            SCHEDLINK_PROBE, {SCHEDLINK_LIBRARY, query}, host.Path(), [&cutting] { cutting.sign.ServiceIo(5); }, 60000,
            schedlink_test::Display::Offscreen, &exitCode);
        EXPECT_NE(out.find("result -1\n"), std::string::npos) << out;
        EXPECT_NE(out.find("message ERROR|The sign sent no information!!\n"), std::string::npos) << out;
        EXPECT_EQ(exitCode, 1) << out;
    }
}

// "Set Sign Soft ID" hands the ID it set back in the file the host named
// for its call; "Control.cmd" of the program folder, where another run (a
// scheduler in the same folder) keeps its own command, stays as it was.
// Without a file named, the ID comes back in "Control.cmd", as before.
TEST_F(LibraryTest, TheSoftIdSetComesBackInTheCallsOwnFile) {
    const std::vector<uint8_t> otherRun{254, 999 & 0xFF, 999 >> 8};
    const std::vector<uint8_t> set300{254, 300 & 0xFF, 300 >> 8};
    WriteFileAtomic(host / "Control.cmd", otherRun);
    const std::string handBack = host / "~sid_call";
    const std::string out = schedlink_test::RunFromFolder(SCHEDLINK_QT_PROBE, {SCHEDLINK_LIBRARY, "softid", "300", handBack},
                                                          host.Path(), [this] { sign.sign.ServiceIo(5); });
    EXPECT_NE(out.find("result 1\n"), std::string::npos) << out;
    EXPECT_EQ(ReadWholeFile(handBack), set300);
    EXPECT_EQ(ReadWholeFile(host / "Control.cmd"), otherRun);
    EXPECT_EQ(ReadWholeFile(sign.folder / "CONTROL.CMD"), set300);

    EXPECT_TRUE(DeleteFile(handBack));
    const std::string plain = schedlink_test::RunFromFolder(SCHEDLINK_QT_PROBE, {SCHEDLINK_LIBRARY, "softid", "300"},
                                                            host.Path(), [this] { sign.sign.ServiceIo(5); });
    EXPECT_NE(plain.find("result 1\n"), std::string::npos) << plain;
    EXPECT_EQ(ReadWholeFile(host / "Control.cmd"), set300);
}
