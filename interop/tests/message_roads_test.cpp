// A message with a picture, a picture item, an animation kept in its own
// file and a video, moved by every road the scheduler has: the send to the
// sign (the running player), local mode's copies into "Movie/", the
// export to a volume and the FTP upload. What arrived is read at the other end:
// the message with the picture item's picture inside it (as the player's
// own code reads its embedded files), the animation file and the video.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "base/file_util.h"
#include "base/text.h"
#include "interop/tests/host_send.h"
#include "interop/tests/pc_side.h"
#include "interop/tests/running_player.h"
#include "model/graphic_items.h"
#include "model/image_format.h"
#include "schedule/schedule_data.h"
#include "schedule/schedule_files.h"
#include "schedule/sequence.h"
#include "transfer/send_files.h"
#include "scheduler/send/schedule_sender.h"
#include "scheduler/send/tests/send_test_support.h"
#include "transfer/data_transfer.h"
#include "transfer/ftp_upload.h"
#include "transfer/schedule_message_files.h"
#include "transfer/tests/scripted_ftp_server.h"
#include "transfer/transfer_logs.h"
#include "transfer/transfer_settings.h"

using interop_test::HostFolder;
using interop_test::kPlayerSignId;
using interop_test::kSignLines;
using interop_test::kSignWidth;
using interop_test::RunningPlayer;
using interop_test::WaitFor;

namespace {

std::string Bytes(const std::string& path) {
    const std::vector<uint8_t> b = ReadWholeFile(path);
    return std::string(b.begin(), b.end());
}

void Write(const std::string& path, const std::string& bytes) {
    WriteFileAtomic(path, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

// The message: a text frame over a back-logo picture, a graphic frame with
// a picture item, an animation kept in "MOVE.ANI" and a video back logo
// "CLIP.AVI". The picture item's file is gone once the message is saved:
// only the message can bring it.
struct RoadMessage {
    explicit RoadMessage(const std::string& folder) {
        const TProgramData saved = ProgramData();
        ProgramData().SignWidth = kSignWidth;
        ProgramData().SignLines = kSignLines;
        ProgramData().RowHeight = 8;
        ProgramData().SignColorMode = 4;
        EMessageDocument& doc = MessageDocument();
        doc.Clear();
        auto picture = [](uint32_t value) {
            TMemoryStream s;
            WriteImageFile(s, kImagePlanes2, {{"P", 4, 2, std::vector<uint32_t>(8, value)}});
            return std::string(s.Bytes().begin(), s.Bytes().end());
        };
        Write(folder + "BACK.CX4", picture(1));
        Write(folder + "HEART.CX4", picture(2));
        Write(folder + "MOVE.ANI", std::string(700, 'a'));
        Write(folder + "CLIP.AVI", std::string(900, 'v'));
        heart = Bytes(folder + "HEART.CX4");

        doc.backLogos.AddFile(folder + "BACK.CX4");
        doc.backLogos.AddFile(folder + "CLIP.AVI");
        auto text = std::make_unique<EFrame>(kSignWidth, kSignLines);
        text->message.SetTexts({'H', 'I', 10, 10, 13}, {13});
        text->backLogo = 0;
        doc.frames.push_back(std::move(text));
        auto graphic = std::make_unique<EFrame>(kSignWidth, kSignLines);
        EXPECT_TRUE(graphic->MakeGraphicFrame());
        graphic->items->Add(std::make_unique<GLogoItem>(folder + "HEART.CX4", 0));
        doc.frames.push_back(std::move(graphic));
        auto animation = std::make_unique<ANIMA>();
        animation->tag = kAnimaExternalTag;
        animation->fileName = folder + "MOVE.ANI";
        doc.animations.Add(std::move(animation));
        auto played = std::make_unique<EFrame>(kSignWidth, kSignLines);
        played->type = kFrameAnimation;
        played->message.SetTexts({231, 0, 1, 10, 10, 13}, {13});
        doc.frames.push_back(std::move(played));

        path = folder + "ROADS.S8B";
        SaveMessageFile(path, TLinkSettings());
        doc.Clear();
        ProgramData() = saved;
        DeleteFile(folder + "HEART.CX4");
    }
    // The files a sign needs, by name, with their bytes.
    std::map<std::string, std::string> Needed() const {
        const std::string folder = ExtractFilePath(path);
        return {{"ROADS.S8B", Bytes(path)}, {"MOVE.ANI", Bytes(folder + "MOVE.ANI")},
                {"CLIP.AVI", Bytes(folder + "CLIP.AVI")}};
    }
    std::string path, heart;
};

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The files of a folder and its subfolders by upper-cased name. The
// player may be receiving into the folder meanwhile: a file or folder that
// goes (a temporary file renamed) between the listing and the reading is
// left out, as one that has not arrived yet.
std::map<std::string, std::string> FilesIn(const std::string& folder) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code gone;
        if (!it->is_regular_file(gone)) continue;
        try {
            files[UpperCase(it->path().filename().string())] = Bytes(it->path().string());
        } catch (const std::exception&) {
        }
    }
    return files;
}

// Whether every needed file is among those that arrived, with its bytes.
testing::AssertionResult Arrived(const std::map<std::string, std::string>& needed,
                                 const std::map<std::string, std::string>& arrived) {
    for (const auto& [name, bytes] : needed) {
        const auto found = arrived.find(name);
        if (found == arrived.end()) return testing::AssertionFailure() << name << " did not arrive";
        if (found->second != bytes) return testing::AssertionFailure() << name << " arrived changed";
    }
    return testing::AssertionSuccess();
}

// The upload's settings for the scripted server.
TFtpSettings SettingsFor(const transfer_test::TScriptedFtpServer& server) {
    TFtpSettings settings;
    settings.Server = "127.0.0.1";
    settings.Port = server.Port();
    settings.TargetDir = transfer_test::TScriptedFtpServer::kFolder;
    return settings;
}

class MessageRoads : public ::testing::Test {
protected:
    void SetUp() override {
        send_test::EnsureApplication();
        ASSERT_FALSE(host.Path().empty());
        TransferGlobals().ProgramFolder = host.Path();
        sender.Settings.StartFolder = host.Path();
        sender.Settings.ArchiveFolder = host.Path() + "Archive/";
        sender.Settings.SettingsFile = host.Path() + "signscheduler.ini";
        sender.Settings.SignWidth = kSignWidth;
        sender.Settings.SignHeight = kSignLines * 8;
        sender.Pauses = TSchedulerSendPauses{0, 0, 0, 0};
        Scheduledata entry;
        entry.Name = message.path;
        schedule.Add(entry);
    }
    void TearDown() override {
        CloseSendLog();
        TransferGlobals().ProgramFolder.clear();
    }
    // The sender's link to the running player, local mode off.
    void SendTo(const RunningPlayer& player) {
        pc.UseInternet = true;
        pc.SetTargetIP("127.0.0.1");
        pc.SetTcpPort(player.Port());
        pc.TargetSignID = kPlayerSignId;
        pc.WakeupResponse = true;
        pc.ClockFlag = 0;
        sender.Settings.Local = false;
    }
    // The picture item's picture, as the player's own code finds it among
    // the message's embedded files.
    void ExpectThePictureInside(const std::string& arrivedMessage) {
        const std::string items = interop_test::RunCommand(std::string(PLAYER_MESSAGE_FILES) + " container \"" +
                                                           arrivedMessage + "\"");
        const std::string heart = UpperCase(host.Path() + "HEART.CX4");
        EXPECT_NE(items.find("item " + heart + " " + std::to_string(message.heart.size()) + "\n"), std::string::npos)
            << items;
    }

    HostFolder host;
    RoadMessage message{host.Path()};
    send_test::TRecordedMessages recorded;
    TDataTransfer pc;
    TScheduleSender sender{pc};
    ScheduleList schedule;
};

TEST_F(MessageRoads, EveryRoadCarriesWhatTheMessageNeeds) {
    const std::map<std::string, std::string> needed = message.Needed();
    {
        SCOPED_TRACE("the send to the sign");
        RunningPlayer player;
        ASSERT_TRUE(player.Listening()) << player.Output();
        SendTo(player);
        ASSERT_TRUE(sender.SendSchedule(schedule)) << recorded.All() << "\nplayer:\n" << player.Output();
        EXPECT_TRUE(WaitFor([&] { return static_cast<bool>(Arrived(needed, FilesIn(player.Folder()))); }))
            << Arrived(needed, FilesIn(player.Folder())).message() << "\n" << player.Output();
        ExpectThePictureInside(player.Folder() + "Movie/roads.s8b");
    }
    recorded.messages.clear();
    {
        SCOPED_TRACE("local mode");
        sender.Settings.Local = true;
        ASSERT_TRUE(sender.SendSchedule(schedule)) << recorded.All();
        std::map<std::string, std::string> copies;
        for (int i = 0; i < sender.RenameList().Count(); ++i) {
            const TRenameListItem& copy = sender.RenameList().Items(i);
            copies[UpperCase(copy.TargetName)] = Bytes(copy.TempPath);
        }
        EXPECT_TRUE(Arrived(needed, copies));
        ExpectThePictureInside(sender.RenameList().Items(sender.RenameList().Count() - 1).TempPath);
    }
    {
        SCOPED_TRACE("the export to a volume");
        HostFolder volume;
        ASSERT_TRUE(sender.ExportToVolume(volume.Path(), schedule)) << recorded.All();
        const std::string folder = TScheduleSender::ExportFolderOf(volume.Path());
        EXPECT_TRUE(Arrived(needed, FilesIn(folder)));
        ExpectThePictureInside(folder + "ROADS.S8B");
    }
    {
        SCOPED_TRACE("the FTP upload");
        transfer_test::TScriptedFtpServer server;
        TFtpSettings settings = SettingsFor(server);
        TFtpTransfer ftp;
        std::vector<std::string> errors;
        TFtpUploadView view;
        view.Error = [&](const std::string& text) { errors.push_back(text); };
        TScheduleFtpUpload upload(ftp, view);
        ASSERT_TRUE(upload.UploadAll(schedule, settings, host.Path())) << Joined(errors);
        std::map<std::string, std::string> stored;
        for (const auto& [name, bytes] : server.Files()) stored[UpperCase(name)] = bytes;
        EXPECT_TRUE(Arrived(needed, stored));
        // Every file the message list names went up, under its own name.
        for (const std::string& file : ListScheduleFiles(schedule, std::string()).Files)
            EXPECT_EQ(stored.count(UpperCase(ExtractFileName(file))), 1u) << file;
        HostFolder arrived;
        Write(arrived.Path() + "ROADS.S8B", stored["ROADS.S8B"]);
        ExpectThePictureInside(arrived.Path() + "ROADS.S8B");

        // A file the message needs that cannot be found is named, and
        // nothing goes up.
        transfer_test::TScriptedFtpServer empty;
        settings.Port = empty.Port();
        const std::string video = host.Path() + "CLIP.AVI", kept = Bytes(video);
        DeleteFile(video);
        errors.clear();
        TScheduleFtpUpload without(ftp, view);
        EXPECT_FALSE(without.UploadAll(schedule, settings, host.Path()));
        Write(video, kept);
        EXPECT_NE(Joined(errors).find("CLIP.AVI"), std::string::npos) << Joined(errors);
        EXPECT_TRUE(empty.Stores().empty());
    }
    EXPECT_TRUE(recorded.messages.empty()) << recorded.All();
}

// Two different files under one bare name (m1/MSG.S8B and m2/MSG.S8B): each
// road that moves a schedule or a hotkey's message (every user of the one
// list) refuses it,
// naming both files, and nothing arrives, where one file would have taken
// the other's place.
TEST_F(MessageRoads, EveryRoadRefusesTwoFilesOfOneName) {
    ForceDirectories(host.Path() + "m1");
    ForceDirectories(host.Path() + "m2");
    const std::string one = host.Path() + "m1/MSG.S8B", two = host.Path() + "m2/MSG.S8B";
    Write(one, "ONE");
    Write(two, "TWO");
    ScheduleList clash;
    for (const std::string& path : {one, two}) {
        Scheduledata entry;
        entry.Name = path;
        clash.Add(entry);
    }
    auto namesBoth = [&](const std::string& text) {
        return text.find(one) != std::string::npos && text.find(two) != std::string::npos;
    };
    struct Road {
        const char* name;
        // Runs the road on the schedule: whether it said it succeeded, with
        // what it told, and whether anything of the schedule arrived.
        std::function<bool(std::string& told, bool& arrived)> run;
    };
    const std::vector<Road> roads{
        {"the send to the sign",
         [&](std::string& told, bool& arrived) {
             RunningPlayer player;
             EXPECT_TRUE(player.Listening()) << player.Output();
             SendTo(player);
             const bool sent = sender.SendSchedule(clash);
             told = recorded.All();
             arrived = FilesIn(player.Folder()).count("MSG.S8B") > 0;
             return sent;
         }},
        {"the hotkey's send (a sequence of both)",
         [&](std::string& told, bool& arrived) {
             RunningPlayer player;
             EXPECT_TRUE(player.Listening()) << player.Output();
             SendTo(player);
             TSequence both;
             both.Name = "Both";
             both.Add(one);
             both.Add(two);
             const bool sent = sender.SendHotkey(both.SaveToString(), 1);
             told = recorded.All();
             arrived = FilesIn(player.Folder()).count("MSG.S8B") > 0;
             return sent;
         }},
        {"local mode",
         [&](std::string& told, bool& arrived) {
             sender.Settings.Local = true;
             const bool sent = sender.SendSchedule(clash);
             told = recorded.All();
             arrived = FileExists(host.Path() + "Control.cmd");
             return sent;
         }},
        {"the export to a volume",
         [&](std::string& told, bool& arrived) {
             HostFolder volume;
             const bool exported = sender.ExportToVolume(volume.Path(), clash);
             told = recorded.All();
             arrived = FileExists(TScheduleSender::ExportFolderOf(volume.Path()) + "MSG.S8B");
             return exported;
         }},
        {"the FTP upload",
         [&](std::string& told, bool& arrived) {
             transfer_test::TScriptedFtpServer server;
             TFtpSettings settings = SettingsFor(server);
             TFtpTransfer ftp;
             TFtpUploadView view;
             view.Error = [&](const std::string& text) { told += text; };
             TScheduleFtpUpload upload(ftp, view);
             const bool uploaded = upload.UploadAll(clash, settings, host.Path());
             arrived = !server.Stores().empty();
             return uploaded;
         }},
        {"the schedule archive",
         [&](std::string& told, bool& arrived) {
             ScheduleDocument doc;
             doc.ArchiveFolder = host.Path() + "Archive/";
             doc.CollectMessageFiles = [](const std::string& path, std::vector<std::string>& found,
                                          std::vector<std::string>& missing) { ListMessageFiles(path, found, missing); };
             doc.Reset(ScheduleKind::Archive);
             doc.Schedule.Assign(clash);
             doc.LoadShown();
             try {
                 doc.SaveScheduleFile(host.Path() + "clash.sar");
             } catch (const std::exception& e) {
                 told = e.what();
             }
             arrived = FileExists(host.Path() + "clash.sar");
             return told.empty();
         }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        recorded.messages.clear();
        DeleteFile(host.Path() + "Control.cmd");
        std::string told;
        bool arrived = false;
        EXPECT_FALSE(road.run(told, arrived));
        EXPECT_TRUE(namesBoth(told)) << told;
        EXPECT_FALSE(arrived);
    }
}

}  // namespace
