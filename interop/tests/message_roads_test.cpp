// A message with a picture, a picture item, an animation kept in its own
// file and a video, moved by every registered road that moves a message's
// files (message_roads.h): what arrives at the other end is exactly the one
// list's files, the message with the picture item's picture inside it (as
// the player's own code reads its embedded files). Two files of one bare
// name are refused by each road, both named, and nothing arrives.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "base/crc.h"
#include "base/file_util.h"
#include "base/text.h"
#include "base/user_file.h"
#include "interop/tests/host_send.h"
#include "interop/tests/pc_side.h"
#include "interop/tests/running_player.h"
#include "model/animation.h"
#include "model/graphic_items.h"
#include "model/image_format.h"
#include "model/message_file.h"
#include "schedule/schedule_data.h"
#include "schedule/schedule_files.h"
#include "schedule/sequence.h"
#include "signlink/command_file.h"
#include "transfer/send_files.h"
#include "scheduler/send/schedule_sender.h"
#include "scheduler/send/tests/send_test_support.h"
#include "transfer/data_transfer.h"
#include "transfer/ftp_upload.h"
#include "transfer/message_roads.h"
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

// The program data of the test's sign while a message is made in the
// message document; both are put back afterwards.
struct TMakingAMessage {
    TMakingAMessage() : saved(ProgramData()) {
        ProgramData().SignWidth = kSignWidth;
        ProgramData().SignLines = kSignLines;
        ProgramData().RowHeight = 8;
        ProgramData().SignColorMode = 4;
        MessageDocument().Clear();
    }
    ~TMakingAMessage() {
        MessageDocument().Clear();
        ProgramData() = saved;
    }
    const TProgramData saved;
};

// The message: a text frame over a back-logo picture, a graphic frame with
// a picture item, an animation kept in "MOVE.ANI" and a video back logo
// "CLIP.AVI". The picture item's file is gone once the message is saved:
// only the message can bring it.
struct RoadMessage {
    explicit RoadMessage(const std::string& folder) {
        std::optional<TMakingAMessage> making(std::in_place);
        EMessageDocument& doc = MessageDocument();
        auto picture = [](uint32_t value) {
            TMemoryStream s;
            WriteImageFile(s, kImagePlanes2, {{"P", 4, 2, std::vector<uint32_t>(8, value)}});
            return std::string(s.Bytes().begin(), s.Bytes().end());
        };
        Write(folder + "BACK.CX4", picture(1));
        Write(folder + "HEART.CX4", picture(2));
        // A whole animation file: every road reads what it carries.
        static_cast<void>(WriteAnimationFile(folder + "MOVE.ANI", ANIMA()));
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
        making.reset();
        static_cast<void>(DeleteFile(folder + "HEART.CX4"));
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

// A message that plays an animation kept in each of the files.
void SaveAnimationsMessage(const std::string& path, const std::vector<std::string>& animations) {
    const TMakingAMessage making;
    EMessageDocument& doc = MessageDocument();
    for (size_t i = 0; i < animations.size(); ++i) {
        auto animation = std::make_unique<ANIMA>();
        animation->tag = kAnimaExternalTag;
        animation->fileName = animations[i];
        doc.animations.Add(std::move(animation));
        auto played = std::make_unique<EFrame>(kSignWidth, kSignLines);
        played->type = kFrameAnimation;
        played->message.SetTexts({231, static_cast<uint8_t>(i), 1, 10, 10, 13}, {13});
        doc.frames.push_back(std::move(played));
    }
    SaveMessageFile(path, TLinkSettings());
}

// The upload's settings for the scripted server.
TFtpSettings SettingsFor(const transfer_test::TScriptedFtpServer& server) {
    TFtpSettings settings;
    settings.Server = "127.0.0.1";
    settings.Port = server.Port();
    settings.TargetDir = transfer_test::TScriptedFtpServer::kFolder;
    return settings;
}

// What a road did with a schedule: whether it said it succeeded, what it
// told, and what reached its other end (by upper-cased bare name).
struct TCarried {
    bool done = false;
    std::string told;
    std::map<std::string, std::string> arrived;
};

// The messages the library's send shows, as the operator would see them.
class TToldUi : public TNullSendFilesUi {
public:
    explicit TToldUi(std::string& told) : told_(told) {}
    void ShowMessage(const std::string& text, const std::string&) override { told_ += text + "\n"; }

private:
    std::string& told_;
};

// How the walk runs one road.
struct TRoadRunner {
    // The road moves one message file, not a schedule: it is given the
    // schedule's only entry.
    bool oneMessage = false;
    // The road writes a copy of its own of the message, which carries its
    // pictures under new names, and those pictures as files besides the
    // one list's (the composer's Export Files).
    bool withPictures = false;
    // All the road tells when it succeeds, as a regular expression (the
    // scheduler's send says so, with the time; the composer's export driver
    // prints its result): a warning more is a fault.
    std::string toldWhenDone;
    // Runs the road on the schedule; waits (at most the usual while) for
    // the names to arrive when it says it succeeded.
    std::function<TCarried(const ScheduleList& schedule, const std::set<std::string>& names)> run;
};

class MessageRoads : public ::testing::Test {
protected:
    void SetUp() override {
        send_test::EnsureApplication();
        ASSERT_FALSE(host.Path().empty());
        for (const auto& [name, bytes] : FilesIn(host.Path())) messageFolder.insert(name);
        TransferGlobals().ProgramFolder = host.Path();
        sender.Settings.StartFolder = host.Path();
        sender.Settings.ArchiveFolder = host.Path() + "Archive/";
        sender.Settings.SettingsFile = host.Path() + "signscheduler.ini";
        sender.Settings.SignWidth = kSignWidth;
        sender.Settings.SignHeight = kSignLines * 8;
        sender.Pauses = TSchedulerSendPauses{0, 0, 0, 0};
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
    // The files in the player's folder once the names are there.
    static std::map<std::string, std::string> ArrivedAt(const RunningPlayer& player,
                                                        const std::set<std::string>& names) {
        WaitFor([&] {
            const std::map<std::string, std::string> files = FilesIn(player.Folder());
            return std::all_of(names.begin(), names.end(), [&](const std::string& n) { return files.count(n) > 0; });
        });
        return FilesIn(player.Folder());
    }

    // A road that sends to a running player: send (given the player, and
    // where to tell what its own window shows) says whether it succeeded;
    // what it told includes every message box shown meanwhile.
    TCarried SentToPlayer(const std::set<std::string>& names,
                          const std::function<bool(const RunningPlayer& player, std::string& told)>& send) {
        RunningPlayer player;
        EXPECT_TRUE(player.Listening()) << player.Output();
        SendTo(player);
        TCarried carried;
        carried.done = send(player, carried.told);
        carried.told += recorded.All();
        carried.arrived = ArrivedAt(player, carried.done ? names : std::set<std::string>());
        return carried;
    }

    // A runner for every road, by its name.
    std::map<std::string, TRoadRunner> Runners() {
        std::map<std::string, TRoadRunner> runners;
        runners[kScheduleSend.Name()].toldWhenDone = "INFO\\|[0-9:]+  schedule files send success\\.\n";
        runners[kScheduleSend.Name()].run = [this](const ScheduleList& schedule, const std::set<std::string>& names) {
            return SentToPlayer(names,
                                [&](const RunningPlayer&, std::string&) { return sender.SendSchedule(schedule); });
        };
        runners[kHotkeySend.Name()].run = [this](const ScheduleList& schedule, const std::set<std::string>& names) {
            return SentToPlayer(names, [&](const RunningPlayer&, std::string&) {
                // The hotkey plays the schedule's messages in a sequence.
                TSequence all;
                all.Name = "All";
                for (int i = 0; i < schedule.Count(); ++i) all.Add(schedule.Items(i).Name);
                return sender.SendHotkey(schedule.Count() == 1 ? schedule.Items(0).Name : all.SaveToString(), 1);
            });
        };
        runners[kLocalSend.Name()].run = [this](const ScheduleList& schedule, const std::set<std::string>&) {
            sender.Settings.Local = true;
            TCarried carried;
            carried.done = sender.SendSchedule(schedule);
            sender.Settings.Local = false;
            carried.told = recorded.All();
            for (int i = 0; i < sender.RenameList().Count(); ++i) {
                const TRenameListItem& copy = sender.RenameList().Items(i);
                carried.arrived[UpperCase(copy.TargetName)] = Bytes(copy.TempPath);
            }
            return carried;
        };
        runners[kVolumeExport.Name()].run = [this](const ScheduleList& schedule, const std::set<std::string>&) {
            HostFolder volume;
            TCarried carried;
            carried.done = sender.ExportToVolume(volume.Path(), schedule);
            carried.told = recorded.All();
            carried.arrived = FilesIn(TScheduleSender::ExportFolderOf(volume.Path()));
            return carried;
        };
        runners[kFtpUpload.Name()].run = [this](const ScheduleList& schedule, const std::set<std::string>&) {
            transfer_test::TScriptedFtpServer server;
            TFtpTransfer ftp;
            TCarried carried;
            TFtpUploadView view;
            view.Error = [&](const std::string& text) { carried.told += text + "\n"; };
            TScheduleFtpUpload upload(ftp, view);
            carried.done = upload.UploadAll(schedule, SettingsFor(server), host.Path());
            carried.told += recorded.All();
            for (const auto& [name, bytes] : server.Files()) carried.arrived[UpperCase(name)] = bytes;
            return carried;
        };
        runners[kScheduleArchive.Name()].run = [this](const ScheduleList& schedule, const std::set<std::string>&) {
            // As the scheduler's window keeps its archives.
            ScheduleDocument doc;
            doc.ArchiveFolder = host.Path() + "Archive/";
            doc.ListFiles = [](const ScheduleList& list, const std::string& folder) {
                return kScheduleArchive.ScheduleFiles(list, folder);
            };
            doc.Reset(ScheduleKind::Archive);
            doc.Schedule.Assign(schedule);
            doc.LoadShown();
            TCarried carried;
            const std::string archive = host.Path() + "roads.sar";
            try {
                doc.SaveScheduleFile(archive);
                carried.done = true;
            } catch (const std::exception& e) {
                carried.told = e.what();
            }
            carried.told += recorded.All();
            // What the archive brings where it is opened.
            if (FileExists(archive)) {
                HostFolder opened;
                ScheduleDocument loaded;
                loaded.ArchiveFolder = opened.Path();
                loaded.LoadScheduleFile(archive);
                carried.arrived = FilesIn(opened.Path());
                static_cast<void>(DeleteFile(archive));
            }
            return carried;
        };
        runners[kMessageSend.Name()] = {true, false, {}, [this](const ScheduleList& schedule,
                                                                const std::set<std::string>& names) {
            return SentToPlayer(names, [&](const RunningPlayer& player, std::string& told) {
                interop_test::WriteSchedulerIni(host.Path(), static_cast<uint16_t>(player.Port()));
                TCommandFile::ComposerMessageSend(1, schedule.Items(0).Name).SaveToFolder(host.Path());
                TToldUi ui(told);
                TSendFilesContext context;
                context.Ui = &ui;
                context.FilePauseMs = 0;
                const bool done = SendFilesToSign(schedule.Items(0).Name, context);
                static_cast<void>(DeleteFile(host.Path() + "Control.cmd"));
                static_cast<void>(DeleteFile(host.Path() + "signscheduler.ini"));
                return done;
            });
        }};
        runners[kMessageExport.Name()] = {true, true, "message INFO\\|Done!\nresult 1\n", [](const ScheduleList& schedule,
                                                                        const std::set<std::string>&) {
            // The message open in the composer, exported to a folder.
            HostFolder destination;
            TCarried carried;
            carried.told = interop_test::RunCommand(std::string(COMPOSER_EXPORT_DRIVER) + " \"" +
                                                    schedule.Items(0).Name + "\" \"" + destination.Path() + "\"");
            carried.done = carried.told.find("result 1\n") != std::string::npos;
            carried.arrived = FilesIn(destination.Path());
            return carried;
        }};
        runners[kUserFileCopy.Name()] = {true, false, {}, [this](const ScheduleList& schedule,
                                                                 const std::set<std::string>&) {
            // A command that copies the message file into a folder through the
            // write road.
            HostFolder destination;
            TCarried carried;
            const std::string& path = schedule.Items(0).Name;
            carried.done = CopyUserFile(path, TUserFile(destination.Path() + ExtractFileName(path))) ==
                           TUserWrite::Written;
            carried.told = recorded.All();
            carried.arrived = FilesIn(destination.Path());
            return carried;
        }};
        return runners;
    }

    HostFolder host;
    RoadMessage message{host.Path()};
    // The files of the message's folder: those the roads may carry.
    std::set<std::string> messageFolder;
    send_test::TRecordedMessages recorded;
    TDataTransfer pc;
    TScheduleSender sender{pc};
};

// The road's runner; a registered road without one fails, named.
std::map<std::string, TRoadRunner>::iterator RunnerOf(std::map<std::string, TRoadRunner>& runners,
                                                      const TMessageRoad& road) {
    const auto runner = runners.find(road.Name());
    if (runner == runners.end()) ADD_FAILURE() << "no runner for " << road.Name();
    return runner;
}

ScheduleList ScheduleOf(const std::vector<std::string>& names) {
    ScheduleList schedule;
    for (const std::string& name : names) {
        Scheduledata entry;
        entry.Name = name;
        schedule.Add(entry);
    }
    return schedule;
}

// Every registered road carries the one list's files, with their bytes, and
// nothing else of the message's folder (the composer's Export Files also
// writes out the pictures the message carries). A registered road with no
// runner here fails, named.
TEST_F(MessageRoads, EveryRoadCarriesExactlyTheOneList) {
    std::map<std::string, TRoadRunner> runners = Runners();
    const ScheduleList schedule = ScheduleOf({message.path});
    ASSERT_FALSE(::MessageRoads().empty());
    for (const TMessageRoad* road : ::MessageRoads()) {
        SCOPED_TRACE(road->Name());
        const auto runner = RunnerOf(runners, *road);
        if (runner == runners.end()) continue;
        const TScheduleFiles list = road->ScheduleFiles(schedule, sender.Settings.ArchiveFolder);
        EXPECT_TRUE(list.Missing.empty() && !list.Clashes());
        std::map<std::string, std::string> needed;
        std::set<std::string> names;
        for (const std::string& file : list.Files) {
            needed[UpperCase(ExtractFileName(file))] = Bytes(file);
            names.insert(UpperCase(ExtractFileName(file)));
        }
        EXPECT_EQ(needed, message.Needed());
        recorded.messages.clear();
        const TCarried carried = runner->second.run(schedule, names);
        EXPECT_TRUE(carried.done) << carried.told;
        EXPECT_THAT(carried.told, testing::MatchesRegex(runner->second.toldWhenDone));
        std::map<std::string, std::string> expected = needed;
        if (runner->second.withPictures) expected.erase("ROADS.S8B");
        EXPECT_TRUE(Arrived(expected, carried.arrived));
        EXPECT_EQ(carried.arrived.count("ROADS.S8B"), 1u);
        for (const auto& [name, bytes] : carried.arrived) {
            if (messageFolder.count(name) && !runner->second.withPictures) {
                EXPECT_EQ(needed.count(name), 1u) << name << " arrived, and the one list does not name it";
            }
        }
        const auto arrivedMessage = carried.arrived.find("ROADS.S8B");
        if (arrivedMessage != carried.arrived.end() && !runner->second.withPictures) {
            HostFolder at;
            Write(at.Path() + "ROADS.S8B", arrivedMessage->second);
            ExpectThePictureInside(at.Path() + "ROADS.S8B");
        }
        runners.erase(runner);
    }
    for (const auto& [name, runner] : runners) ADD_FAILURE() << "a runner for " << name << ", which is no road";
}

// Two different files under one bare name: two messages of a schedule
// (m1/MSG.S8B and m2/MSG.S8B), or two animation files a message needs
// (m1/MOVE.ANI and m2/MOVE.ANI). Every registered road refuses them, naming
// both files, and nothing of them arrives, where one file would have taken
// the other's place.
TEST_F(MessageRoads, EveryRoadRefusesTwoFilesOfOneName) {
    EXPECT_TRUE(ForceDirectories(host.Path() + "m1"));
    EXPECT_TRUE(ForceDirectories(host.Path() + "m2"));
    const std::string one = host.Path() + "m1/MSG.S8B", two = host.Path() + "m2/MSG.S8B";
    SaveAnimationsMessage(one, {});
    SaveAnimationsMessage(two, {});
    const std::string moveOne = host.Path() + "m1/MOVE.ANI", moveTwo = host.Path() + "m2/MOVE.ANI";
    Write(moveOne, std::string(300, '1'));
    Write(moveTwo, std::string(400, '2'));
    const std::string clash = host.Path() + "CLASH.S8B";
    SaveAnimationsMessage(clash, {moveOne, moveTwo});
    struct Case {
        const char* name;
        ScheduleList schedule;
        std::string first, second;
        bool messagesOfTheSchedule;
    };
    const std::vector<Case> cases{
        {"two messages of one name", ScheduleOf({one, two}), one, two, true},
        {"a message that needs two files of one name", ScheduleOf({clash}), moveOne, moveTwo, false},
    };
    std::map<std::string, TRoadRunner> runners = Runners();
    for (const TMessageRoad* road : ::MessageRoads()) {
        SCOPED_TRACE(road->Name());
        const auto runner = RunnerOf(runners, *road);
        if (runner == runners.end()) continue;
        for (const Case& c : cases) {
            // A road of one message is given no schedule of two.
            if (c.messagesOfTheSchedule && runner->second.oneMessage) continue;
            SCOPED_TRACE(c.name);
            const TScheduleFiles list = road->ScheduleFiles(c.schedule, sender.Settings.ArchiveFolder);
            EXPECT_EQ(list.Clash + "|" + list.ClashWith, c.first + "|" + c.second);
            recorded.messages.clear();
            const TCarried carried = runner->second.run(c.schedule, {});
            EXPECT_FALSE(carried.done);
            EXPECT_NE(carried.told.find(c.first), std::string::npos) << carried.told;
            EXPECT_NE(carried.told.find(c.second), std::string::npos) << carried.told;
            for (const char* name : {"MSG.S8B", "MOVE.ANI", "CLASH.S8B"}) EXPECT_EQ(carried.arrived.count(name), 0u) << name;
        }
    }
}

// The image with the CRC-32 after its magic made right for its bytes.
std::string WithRightCrc(std::string bytes) {
    const uint32_t crc = Crc32(bytes.data() + 6, bytes.size() - 6);
    for (int i = 0; i < 4; ++i) bytes[2 + static_cast<size_t>(i)] = static_cast<char>(crc >> (8 * i));
    return bytes;
}

// A message that cannot be read whole, in each form of damage: cut at 0
// bytes, 1 byte and half its bytes, a picture's bytes under the message's
// name, and a count larger than the data (the file container's item count,
// with the CRC made right so that only the count is wrong). Every
// registered road refuses it whole: it says it failed, the failure names
// the file, nothing of it arrives, and its bytes stay as they were.
TEST_F(MessageRoads, EveryRoadRefusesAMessageNotReadWhole) {
    const std::string good = Bytes(message.path);
    TMemoryStream pictureFile;
    WriteImageFile(pictureFile, kImagePlanes2, {{"P", 4, 2, std::vector<uint32_t>(8, 1)}});
    std::string counted = good;
    ASSERT_EQ(counted.substr(counted.size() - 4), "FILE");
    uint32_t container = 0;
    for (int i = 0; i < 4; ++i)
        container |= static_cast<uint32_t>(static_cast<uint8_t>(counted[counted.size() - 8 + static_cast<size_t>(i)]))
                     << (8 * i);
    ASSERT_LT(container + 4, counted.size());
    counted[container] = '\xE8';
    counted[container + 1] = '\x03';  // 1000 items
    counted = WithRightCrc(counted);
    const std::vector<std::pair<const char*, std::string>> damages{
        {"cut at 0 bytes", std::string()},
        {"cut at 1 byte", good.substr(0, 1)},
        {"cut at half", good.substr(0, good.size() / 2)},
        {"cut at 90 bytes", good.substr(0, 90)},
        {"a picture's bytes", std::string(pictureFile.Bytes().begin(), pictureFile.Bytes().end())},
        {"a count larger than the data", counted},
    };
    const std::string bad = host.Path() + "BAD.S8B";
    std::map<std::string, TRoadRunner> runners = Runners();
    for (const TMessageRoad* road : ::MessageRoads()) {
        SCOPED_TRACE(road->Name());
        const auto runner = RunnerOf(runners, *road);
        if (runner == runners.end()) continue;
        for (const auto& [name, bytes] : damages) {
            SCOPED_TRACE(name);
            Write(bad, bytes);
            const ScheduleList schedule = ScheduleOf({bad});
            const TScheduleFiles list = road->ScheduleFiles(schedule, sender.Settings.ArchiveFolder);
            ASSERT_EQ(list.Bad.size(), 1u);
            EXPECT_EQ(list.Bad[0].Path, bad);
            recorded.messages.clear();
            const TCarried carried = runner->second.run(schedule, {});
            EXPECT_FALSE(carried.done);
            EXPECT_NE(carried.told.find(bad), std::string::npos) << carried.told;
            EXPECT_EQ(carried.arrived.count("BAD.S8B"), 0u);
            EXPECT_EQ(Bytes(bad), bytes);
        }
    }
}

// A file the message needs that cannot be found is named, and nothing goes
// up.
TEST_F(MessageRoads, TheUploadNamesAFileTheMessageNeedsAndSendsNothing) {
    transfer_test::TScriptedFtpServer empty;
    TFtpTransfer ftp;
    std::vector<std::string> errors;
    TFtpUploadView view;
    view.Error = [&](const std::string& text) { errors.push_back(text); };
    static_cast<void>(DeleteFile(host.Path() + "CLIP.AVI"));
    TScheduleFtpUpload without(ftp, view);
    EXPECT_FALSE(without.UploadAll(ScheduleOf({message.path}), SettingsFor(empty), host.Path()));
    EXPECT_NE(Joined(errors).find("CLIP.AVI"), std::string::npos) << Joined(errors);
    EXPECT_TRUE(empty.Stores().empty());
}

}  // namespace
