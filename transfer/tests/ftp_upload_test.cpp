// The FTP upload against a vsftpd started by the test on the loopback
// address with anonymous upload into a temporary root.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>

#include "base/file_util.h"
#include "schedule/sequence.h"
#include "transfer/ftp_upload.h"
#include "transfer/registry_values.h"
#include "transfer/tests/scripted_ftp_server.h"
#include "transfer/tests/temp_folder.h"
#include "transfer/tests/transfer_test_support.h"

namespace {

using transfer_test::TScriptedFtpServer;
using transfer_test::TTempFolder;
using transfer_test::WholeMessage;

// A schedule playing the files in order.
ScheduleList ScheduleOf(const std::vector<std::string>& paths) {
    ScheduleList schedule;
    for (const std::string& path : paths) {
        Scheduledata e(EncodeDate(2024, 1, 1));
        e.Name = path;
        schedule.Add(e);
    }
    return schedule;
}

// The scripted server's settings, its folder the target.
TFtpSettings Scripted(const TScriptedFtpServer& server) {
    TFtpSettings s;
    s.Server = "127.0.0.1";
    s.Port = server.Port();
    s.TargetDir = TScriptedFtpServer::kFolder;
    return s;
}

// An upload whose messages are collected.
struct TRecordedUpload {
    TFtpTransfer ftp;
    std::vector<std::string> errors;
    TScheduleFtpUpload upload{ftp, View()};
    TFtpUploadView View() {
        TFtpUploadView v;
        v.Error = [this](const std::string& text) { errors.push_back(text); };
        v.Pump = [this] {
            if (pump) pump();
        };
        return v;
    }
    std::function<void()> pump;
    bool HasError(const std::string& part) const {
        for (const std::string& e : errors)
            if (e.find(part) != std::string::npos) return true;
        return false;
    }
    std::string Errors() const {
        std::string all;
        for (const std::string& e : errors) all += e + "\n";
        return all;
    }
};

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

#ifdef VSFTPD_PATH
uint16_t FreeTcpPort() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    close(s);
    return ntohs(a.sin_port);
}

bool PortListening(uint16_t port) {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(s);
    return ok;
}

// vsftpd serving <folder>root anonymously, with the upload folder
// "media/group1" the only writable one; more settings (vsftpd.conf lines)
// take the place of those before them.
class TFtpServer {
public:
    explicit TFtpServer(const std::string& settings = std::string()) {
        root_ = dir_ / "root/";
        mkdir(root_.c_str(), 0755);
        mkdir((root_ + "media").c_str(), 0755);
        mkdir((root_ + "media/group1").c_str(), 0777);
        chmod((root_ + "media/group1").c_str(), 0777);
        chmod(root_.c_str(), 0555);
        mkdir((dir_ / "empty").c_str(), 0755);
        port_ = FreeTcpPort();
        std::ofstream(dir_ / "vsftpd.conf")
            << "listen=YES\nlisten_ipv6=NO\nlisten_address=127.0.0.1\nlisten_port=" << port_
            << "\nanonymous_enable=YES\nlocal_enable=NO\nwrite_enable=YES\nanon_upload_enable=YES\n"
               "anon_other_write_enable=YES\nno_anon_password=YES\nrun_as_launching_user=YES\n"
               "background=NO\nseccomp_sandbox=NO\nxferlog_enable=NO\ncheck_shell=NO\n"
               "pasv_address=127.0.0.1\nanon_root="
            << root_ << "\nsecure_chroot_dir=" << (dir_ / "empty") << "\n"
            << settings;
        pid_ = fork();
        if (pid_ == 0) {
            std::string conf = dir_ / "vsftpd.conf";
            execl(VSFTPD_PATH, "vsftpd", conf.c_str(), static_cast<char*>(nullptr));
            _exit(121);
        }
        for (int i = 0; i < 200 && !PortListening(port_); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    ~TFtpServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        chmod(root_.c_str(), 0755);
    }
    int32_t Port() const { return port_; }
    std::string Uploaded(const std::string& name) const { return root_ + "media/group1/" + name; }
    // The names in the upload folder, sorted.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(root_ + "media/group1"))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    TTempFolder dir_;
    std::string root_;
    uint16_t port_ = 0;
    pid_t pid_ = -1;
};

TFtpSettings Anonymous(const TFtpServer& server) {
    TFtpSettings s;
    s.Server = "127.0.0.1";
    s.Port = server.Port();
    s.UserName = "anonymous";
    s.Password = "";
    s.TargetDir = "media/group1";
    return s;
}

TEST(FtpUpload, UploadsTheFilesTheCommandFileAndTheIndex) {
    TFtpServer server;
    TTempFolder local;
    std::string a = local / "A.S8H", b = local / "B.S8H", c = local / "NAME.S8H";
    WriteFile(a, WholeMessage(std::string(5000, 'a')));
    WriteFile(b, WholeMessage("bb"));
    WriteFile(c, WholeMessage(std::string(70000, 'c')));
    std::tm when{};
    when.tm_year = 114, when.tm_mon = 2, when.tm_mday = 5, when.tm_hour = 14, when.tm_min = 7, when.tm_sec = 10;
    when.tm_isdst = -1;
    utimbuf times{std::mktime(&when), std::mktime(&when)};
    utime(c.c_str(), &times);

    ScheduleList schedule;
    Scheduledata token(EncodeDate(2024, 1, 1));
    token.Name = std::string("~~~TOKE2") + std::string("\x01\0\0\0", 4) + "T";
    schedule.Add(token);
    TSequence seq;
    seq.Name = "G";
    seq.Add(a);
    seq.Add(b);
    Scheduledata group = token;
    group.Name = seq.SaveToString();
    schedule.Add(group);
    Scheduledata plain = token;
    plain.Name = c;
    schedule.Add(plain);

    TFtpTransfer ftp;
    std::vector<std::string> shown;
    int lastTotal = -1;
    TFtpUploadView view;
    view.CurrentFile = [&](const std::string& name) { shown.push_back(name); };
    view.Progress = [&](int, int total) { lastTotal = total; };
    view.Error = [](const std::string& text) { ADD_FAILURE() << text; };
    TScheduleFtpUpload upload(ftp, view);
    ASSERT_TRUE(upload.UploadAll(schedule, Anonymous(server), local.Path()));

    EXPECT_EQ(shown, (std::vector<std::string>{"A.S8H", "B.S8H", "NAME.S8H", "control.cmd", "filelist.dat"}));
    EXPECT_EQ(ReadAll(server.Uploaded("NAME.S8H")), ReadAll(c));
    EXPECT_EQ(ReadAll(server.Uploaded("B.S8H")), WholeMessage("bb"));
    EXPECT_GE(lastTotal, 100);
    EXPECT_EQ(ftp.GetState(), fusIdle);

    std::string index = ReadAll(server.Uploaded("filelist.dat"));
    EXPECT_EQ(index, upload.IndexText());
    EXPECT_NE(index.find("movie\\NAME.S8H,03.05.2014, 14:07:10\r\n"), std::string::npos) << index;
    EXPECT_EQ(index.rfind("movie\\A.S8H,", 0), 0u);
    size_t last = index.rfind("\r\n");
    ASSERT_NE(last, std::string::npos);
    EXPECT_EQ(index.substr(last + 2, 12), "control.cmd,");
    EXPECT_EQ(index.back() == '\n', false) << "no line break after the last line";

    std::string cmd = ReadAll(server.Uploaded("control.cmd"));
    ASSERT_GE(cmd.size(), 3u);
    EXPECT_EQ(cmd.front(), 2);
    EXPECT_EQ(cmd.back(), 4);
    EXPECT_EQ(cmd[1], 1);
    EXPECT_NE(cmd.find("NAME.S8H"), std::string::npos);
    EXPECT_EQ(cmd.find(c), std::string::npos) << "file names go without their folder";
    TTempFolder made;
    WriteUploadControlFile(schedule, made / "control.cmd");
    EXPECT_EQ(cmd, ReadAll(made / "control.cmd"));
}

// Local mode's "Control.cmd" in the program folder (which a player on this
// PC reads) is neither the upload's command file nor changed by it, and
// the upload leaves nothing of its own in the program folder.
TEST(FtpUpload, TheCommandFileAndTheIndexAreTheUploadsOwn) {
    TScriptedFtpServer server;
    TTempFolder local;
    WriteFile(local / "A.S8H", WholeMessage("aa"));
    WriteFile(local / "Control.cmd", "local mode's");
    TRecordedUpload up;
    ASSERT_TRUE(up.upload.UploadAll(ScheduleOf({local / "A.S8H"}), Scripted(server), local.Path())) << up.Errors();
    EXPECT_EQ(ReadAll(local / "Control.cmd"), "local mode's");
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(local.Path())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"A.S8H", "Control.cmd"}));
    const std::map<std::string, std::string> files = server.Files();
    ASSERT_EQ(files.count("control.cmd"), 1u);
    EXPECT_EQ(files.at("control.cmd").front(), 2);
    EXPECT_EQ(files.count("filelist.dat"), 1u);
}

// A whole upload takes the place of an older file of the same name, and
// no temporary file stays in the folder.
TEST(FtpUpload, AWholeUploadReplacesTheOlderFile) {
    TFtpServer server;
    TTempFolder local;
    WriteFile(server.Uploaded("BIG.S8B"), "older version");
    chmod(server.Uploaded("BIG.S8B").c_str(), 0666);
    const std::string fresh = WholeMessage(std::string(300000, 'f'));
    WriteFile(local / "BIG.S8B", fresh);
    TRecordedUpload up;
    ASSERT_TRUE(up.upload.UploadAll(ScheduleOf({local / "BIG.S8B"}), Anonymous(server), local.Path())) << up.Errors();
    EXPECT_EQ(ReadAll(server.Uploaded("BIG.S8B")), fresh);
    EXPECT_EQ(server.Names(), (std::vector<std::string>{"BIG.S8B", "control.cmd", "filelist.dat"}));
}

// Servers that will not rename, each with and without an older file of
// the name: the file goes under its own name, as an upload without a
// temporary name would. The older file is replaced where the server lets
// it be written over and stays whole where it does not; the server never
// loses it before the new one has taken its place, and nothing stays
// under a temporary name.
TEST(FtpUpload, AServerThatDoesNotRenameTakesTheFileUnderItsOwnName) {
    const struct {
        const char* what;
        const char* settings;
        bool older, replaced;
    } cases[] = {
        {"renaming refused", "cmds_denied=RNFR,RNTO\n", false, true},
        {"renaming refused", "cmds_denied=RNFR,RNTO\n", true, true},
        {"renaming onto the name refused", "cmds_denied=RNTO\n", true, true},
        {"storing and listing only",
         "cmds_allowed=USER,PASS,SYST,FEAT,OPTS,PWD,CWD,TYPE,PASV,EPSV,STOR,NLST,NOOP,QUIT\n", false, true},
        {"storing and listing only",
         "cmds_allowed=USER,PASS,SYST,FEAT,OPTS,PWD,CWD,TYPE,PASV,EPSV,STOR,NLST,NOOP,QUIT\n", true, true},
        {"new files only", "anon_other_write_enable=NO\n", false, true},
        {"new files only", "anon_other_write_enable=NO\n", true, false},
    };
    TTempFolder local;
    const std::string fresh = WholeMessage(std::string(200000, 'f'));
    WriteFile(local / "NEWS.S8B", fresh);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (c.older ? ", with an older file" : ", no older file"));
        TFtpServer server(c.settings);
        if (c.older) {
            WriteFile(server.Uploaded("NEWS.S8B"), "older version");
            chmod(server.Uploaded("NEWS.S8B").c_str(), 0666);
        }
        TRecordedUpload up;
        EXPECT_EQ(up.upload.UploadAll(ScheduleOf({local / "NEWS.S8B"}), Anonymous(server), local.Path()), c.replaced)
            << up.Errors();
        if (c.replaced) {
            EXPECT_TRUE(up.errors.empty()) << up.Errors();
            EXPECT_EQ(ReadAll(server.Uploaded("NEWS.S8B")), fresh);
            EXPECT_EQ(server.Names(), (std::vector<std::string>{"NEWS.S8B", "control.cmd", "filelist.dat"}));
        } else {
            EXPECT_TRUE(up.HasError("NEWS.S8B: 553")) << up.Errors();
            EXPECT_EQ(ReadAll(server.Uploaded("NEWS.S8B")), "older version");
            EXPECT_EQ(server.Names(), std::vector<std::string>{"NEWS.S8B"});
        }
    }
}

// A server that renames nothing, deletes nothing and lists nothing: no
// upload can be sure that no list names a file while it is cut, so nothing
// is stored over the older file, and the reason is said.
TEST(FtpUpload, AServerThatOnlyStoresIsRefusedWithItsReason) {
    TFtpServer server("cmds_allowed=USER,PASS,SYST,FEAT,OPTS,PWD,CWD,TYPE,PASV,EPSV,STOR,NOOP,QUIT\n");
    TTempFolder local;
    WriteFile(local / "NEWS.S8B", WholeMessage(std::string(200000, 'f')));
    WriteFile(server.Uploaded("NEWS.S8B"), "older version");
    chmod(server.Uploaded("NEWS.S8B").c_str(), 0666);
    TRecordedUpload up;
    EXPECT_FALSE(up.upload.UploadAll(ScheduleOf({local / "NEWS.S8B"}), Anonymous(server), local.Path()));
    EXPECT_TRUE(up.HasError("NEWS.S8B: The server renames no file")) << up.Errors();
    EXPECT_EQ(ReadAll(server.Uploaded("NEWS.S8B")), "older version");
    EXPECT_EQ(server.Names(), std::vector<std::string>{"NEWS.S8B"});
}

TEST(FtpUpload, WrongLoginIsReportedAndNothingIsSent) {
    TFtpServer server;
    TTempFolder local;
    WriteFile(local / "A.S8H", WholeMessage("a"));
    ScheduleList schedule;
    Scheduledata e(EncodeDate(2024, 1, 1));
    e.Name = local / "A.S8H";
    schedule.Add(e);
    TFtpSettings s = Anonymous(server);
    s.UserName = "sign1";
    s.Password = "wrong";
    TFtpTransfer ftp;
    std::vector<std::string> errors;
    TFtpUploadView view;
    view.Error = [&](const std::string& text) { errors.push_back(text); };
    TScheduleFtpUpload upload(ftp, view);
    EXPECT_FALSE(upload.UploadAll(schedule, s, local.Path()));
    EXPECT_EQ(errors, (std::vector<std::string>{"Connection unsuccessfull!"}));
    EXPECT_FALSE(FileExists(server.Uploaded("A.S8H")));
    EXPECT_FALSE(FileExists(local / "control.cmd"));
}

TEST(FtpUpload, UploadFileReportsARefusedFolder) {
    TFtpServer server;
    TTempFolder local;
    WriteFile(local / "A.S8H", WholeMessage("a"));
    TFtpTransfer ftp;
    ftp.Server = "127.0.0.1";
    ftp.Port = server.Port();
    ftp.UserName = "anonymous";
    EXPECT_FALSE(ftp.UploadFile(local / "A.S8H", "A.S8H", "media/group1")) << "not connected";
    ASSERT_TRUE(ftp.Connect());
    EXPECT_FALSE(ftp.UploadFile(local / "A.S8H", "A.S8H", "no/such/folder"));
    EXPECT_EQ(ftp.GetState(), fusConnected);
    EXPECT_TRUE(ftp.UploadFile(local / "A.S8H", "A.S8H", "media/group1"));
    for (int i = 0; i < 400 && ftp.GetState() != fusDone && ftp.GetState() != fusError; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(ftp.GetState(), fusDone);
    EXPECT_TRUE(ftp.DeleteRemoteFile("media/group1/A.S8H"));
    EXPECT_FALSE(FileExists(server.Uploaded("A.S8H")));
}

// Names with characters that mean something in a URL are stored as they
// are, inside the target folder, and the index names exactly them.
TEST(FtpUpload, NamesAreStoredAsTheyAreInTheTargetFolder) {
    TFtpServer server;
    TTempFolder local;
    const std::vector<std::string> names = {"Q&A?.S8B", "a;type=a.S8B", "x#1.S8B", "50%.S8B", "with space.S8B",
                                            "%2e%2e%2fUP.S8B"};
    std::vector<std::string> paths;
    for (const std::string& n : names) {
        paths.push_back(local / n);
        WriteFile(paths.back(), WholeMessage("line\r\n" + n));
    }
    TRecordedUpload up;
    EXPECT_TRUE(up.upload.UploadAll(ScheduleOf(paths), Anonymous(server), local.Path())) << up.Errors();
    EXPECT_TRUE(up.errors.empty()) << up.Errors();
    for (const std::string& n : names) {
        EXPECT_EQ(ReadAll(server.Uploaded(n)), WholeMessage("line\r\n" + n)) << n;  // binary, under its own name
        EXPECT_NE(up.upload.IndexText().find("movie\\" + n + ","), std::string::npos) << n;
    }
    EXPECT_FALSE(FileExists(server.Uploaded("../UP.S8B")));
    EXPECT_EQ(ReadAll(server.Uploaded("filelist.dat")), up.upload.IndexText());
}

// A name that cannot be a plain file of the target folder is refused with
// a message; the command file and the index, which would name it, stay
// back.
TEST(FtpUpload, ANameThatWouldLeaveTheFolderIsRefused) {
    TFtpServer server;
    TTempFolder local;
    WriteFile(local / "A.S8H", WholeMessage("a"));
    WriteFile(local / "B\rDELE A.S8H", WholeMessage("b"));
    // A name that is no file is named before anything goes.
    struct Case {
        std::string bad, error;
        bool othersGo;
    };
    for (const Case& c : {Case{local / "sub/..", local / "sub/.. does not exist...", false},
                          Case{local / "B\rDELE A.S8H", "cannot be stored in the target folder", true}}) {
        TRecordedUpload up;
        EXPECT_FALSE(up.upload.UploadAll(ScheduleOf({local / "A.S8H", c.bad}), Anonymous(server), local.Path()));
        EXPECT_TRUE(up.HasError(c.error)) << up.Errors();
        EXPECT_EQ(FileExists(server.Uploaded("A.S8H")), c.othersGo);
        EXPECT_FALSE(FileExists(server.Uploaded("control.cmd")));
        EXPECT_FALSE(FileExists(server.Uploaded("filelist.dat")));
    }
    EXPECT_FALSE(FtpNameAllowed(".."));
    EXPECT_FALSE(FtpNameAllowed("."));
    EXPECT_FALSE(FtpNameAllowed(""));
    EXPECT_FALSE(FtpNameAllowed("a/b"));
    EXPECT_FALSE(FtpNameAllowed("a\\b"));
    EXPECT_TRUE(FtpNameAllowed("..A.S8H"));
}
#endif

// Each way a transfer fails is reported with the file's name and the
// server's words where it gave some; the run goes on with the next file but
// "control.cmd" and "filelist.dat", which would name the failed file, are
// not uploaded, and the result is false.
TEST(FtpUploadFailures, EveryFailedTransferIsReportedAndTheListsStayBack) {
    struct Case {
        const char* what;
        TScriptedFtpServer::TStore store;
        bool closedPasv;
        const char* words;
    };
    const Case cases[] = {
        {"refused", TScriptedFtpServer::TStore::Refuse553, false, "B.S8H: 553 Could not create file."},
        {"disk full", TScriptedFtpServer::TStore::Full452, false, "B.S8H: 452 Insufficient storage space."},
        {"cut after 64 KB", TScriptedFtpServer::TStore::CutAt64K, false, "B.S8H: "},
        {"PASV to a closed port", TScriptedFtpServer::TStore::Normal, true, "B.S8H: "},
    };
    TTempFolder local;
    WriteFile(local / "A.S8H", WholeMessage("aaaa"));
    WriteFile(local / "B.S8H", WholeMessage(std::string(3 * 1024 * 1024, 'b')));
    for (const Case& c : cases) {
        TScriptedFtpServer server;
        server.SetStore("B.S8H", c.store);
        server.pasvToClosedPort = c.closedPasv;
        const TFtpSettings s = Scripted(server);
        TRecordedUpload up;
        up.ftp.ResponseTimeoutS = 5;
        up.ftp.StalledDataTimeoutS = 5;
        EXPECT_FALSE(up.upload.UploadAll(ScheduleOf({local / "B.S8H", local / "A.S8H"}), s, local.Path())) << c.what;
        EXPECT_TRUE(up.HasError(c.words)) << c.what << ": " << up.Errors();
        EXPECT_TRUE(up.HasError("were not uploaded")) << c.what << ": " << up.Errors();
        const std::vector<std::string> stores = server.Stores();
        EXPECT_EQ(std::count(stores.begin(), stores.end(), "control.cmd"), 0) << c.what;
        EXPECT_EQ(std::count(stores.begin(), stores.end(), "filelist.dat"), 0) << c.what;
        if (!c.closedPasv) {
            EXPECT_EQ(server.Files()["A.S8H"], WholeMessage("aaaa")) << c.what << ": the next file still goes";
        }
    }
}

// A data connection cut after 64 KB of a 3 MB message: the server still
// holds the older file of that name, whole, and what the cut transfer left
// under its temporary name is deleted.
TEST(FtpUploadFailures, ACutUploadLeavesTheOlderFileWhole) {
    TTempFolder local;
    WriteFile(local / "BIG.S8B", WholeMessage(std::string(3 * 1024 * 1024, 'n')));
    TScriptedFtpServer server;
    server.Hold("BIG.S8B", "older version");
    server.SetStore("BIG.S8B", TScriptedFtpServer::TStore::CutAt64K);
    TRecordedUpload up;
    up.ftp.ResponseTimeoutS = 5;
    up.ftp.StalledDataTimeoutS = 5;
    EXPECT_FALSE(up.upload.UploadAll(ScheduleOf({local / "BIG.S8B"}), Scripted(server), local.Path()));
    EXPECT_TRUE(up.HasError("BIG.S8B: ")) << up.Errors();
    const std::map<std::string, std::string> files = server.Files();
    ASSERT_EQ(files.count("BIG.S8B"), 1u);
    EXPECT_EQ(files.at("BIG.S8B"), "older version");
    EXPECT_EQ(files.count("BIG.S8B.part"), 0u) << "the partial file stayed";
    const std::vector<std::string> deletes = server.Deletes();
    EXPECT_EQ(std::count(deletes.begin(), deletes.end(), "up/BIG.S8B.part"), 1);
}

// A server that renames nothing: a file goes under its own name only once
// "filelist.dat", which names it, is gone from the server, so that no sign
// fetches it while it is cut. A cut upload then says which files the server
// holds incomplete; where the list cannot be removed nothing is stored, and
// the reason is said.
TEST(FtpUploadFailures, AServerThatRenamesNothingGetsFilesInPlaceOnlyWithoutTheList) {
    TTempFolder local;
    WriteFile(local / "BIG.S8B", WholeMessage(std::string(3 * 1024 * 1024, 'n')));
    const std::string list = "movie\\BIG.S8B,01.01.2024, 00:00:00\r\n";
    const struct {
        const char* what;
        bool listKept;
    } cases[] = {{"the list removed", false}, {"the list cannot be removed", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TScriptedFtpServer server;
        server.renameRefused = true;
        server.Hold("BIG.S8B", "older version");
        server.Hold("filelist.dat", list);
        if (c.listKept) server.RefuseDelete("filelist.dat");
        server.SetStore("BIG.S8B", TScriptedFtpServer::TStore::CutAt64K);
        TRecordedUpload up;
        up.ftp.ResponseTimeoutS = 5;
        up.ftp.StalledDataTimeoutS = 5;
        EXPECT_FALSE(up.upload.UploadAll(ScheduleOf({local / "BIG.S8B"}), Scripted(server), local.Path()));
        const std::map<std::string, std::string> files = server.Files();
        const std::vector<std::string> stores = server.Stores();
        if (c.listKept) {
            EXPECT_EQ(std::count(stores.begin(), stores.end(), "BIG.S8B"), 0) << "stored while a list names it";
            EXPECT_EQ(files.at("BIG.S8B"), "older version");
            EXPECT_EQ(files.at("filelist.dat"), list);
            EXPECT_TRUE(up.HasError("BIG.S8B: The server renames no file, and \"filelist.dat\" on it could not be "
                                    "removed first"))
                << up.Errors();
            EXPECT_FALSE(up.HasError("incomplete")) << up.Errors();
        } else {
            // The list went before the file was touched.
            const std::vector<std::string> commands = server.Commands();
            const auto dele = std::find(commands.begin(), commands.end(), "DELE up/filelist.dat");
            const auto stor = std::find(commands.begin(), commands.end(), "STOR BIG.S8B");
            ASSERT_NE(dele, commands.end());
            ASSERT_NE(stor, commands.end());
            EXPECT_LT(dele - commands.begin(), stor - commands.begin());
            EXPECT_EQ(files.count("filelist.dat"), 0u);
            EXPECT_TRUE(up.HasError("These files on the server are incomplete")) << up.Errors();
            EXPECT_TRUE(up.HasError("gone (no \"filelist.dat\" names them, so no sign fetches them; upload "
                                    "again):\nBIG.S8B"))
                << up.Errors();
        }
    }
}

// A server that renames, but not onto a file that is there: the older
// file steps aside until the new one has its name, and only then goes.
TEST(FtpUploadFailures, AServerThatDoesNotRenameOverAFileKeepsTheOlderOneUntilTheNewOneIsInPlace) {
    TTempFolder local;
    WriteFile(local / "BIG.S8B", WholeMessage("new version"));
    TScriptedFtpServer server;
    server.Hold("BIG.S8B", "older version");
    server.renameOntoFileRefused = true;
    TRecordedUpload up;
    ASSERT_TRUE(up.upload.UploadAll(ScheduleOf({local / "BIG.S8B"}), Scripted(server), local.Path())) << up.Errors();
    const std::map<std::string, std::string> files = server.Files();
    EXPECT_EQ(files.at("BIG.S8B"), WholeMessage("new version"));
    EXPECT_EQ(files.count("BIG.S8B.part"), 0u);
    EXPECT_EQ(files.count("BIG.S8B.old"), 0u);
    const std::vector<std::string> stores = server.Stores();
    EXPECT_EQ(std::count(stores.begin(), stores.end(), "BIG.S8B"), 0) << "stored under its temporary name only";
}

// A folder change that is never answered, and a data connection that takes
// nothing, end with a reported time-out.
TEST(FtpUploadFailures, StalledServerTimesOut) {
    TTempFolder local;
    WriteFile(local / "A.S8H", WholeMessage(std::string(8 * 1024 * 1024, 'a')));
    for (bool stallFolder : {true, false}) {
        TScriptedFtpServer server;
        server.stallFolderChange = stallFolder;
        server.SetStore("A.S8H", TScriptedFtpServer::TStore::StallData);
        const TFtpSettings s = Scripted(server);
        TRecordedUpload up;
        up.ftp.ResponseTimeoutS = 1;
        up.ftp.StalledDataTimeoutS = 1;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(up.upload.UploadAll(ScheduleOf({local / "A.S8H"}), s, local.Path()));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
        EXPECT_TRUE(up.HasError("A.S8H: Time-out")) << stallFolder << ": " << up.Errors();
    }
}

// Cancel during a folder change the server never answers ends the run
// within a second, without waiting for the time limit.
TEST(FtpUploadFailures, CancelEndsAStalledCommandWithinASecond) {
    TTempFolder local;
    WriteFile(local / "A.S8H", WholeMessage("a"));
    TScriptedFtpServer server;
    server.stallFolderChange = true;
    const TFtpSettings s = Scripted(server);
    TRecordedUpload up;
    up.ftp.ResponseTimeoutS = 30;
    auto cancelAt = std::chrono::steady_clock::time_point::max();
    const auto start = std::chrono::steady_clock::now();
    up.pump = [&] {
        if (cancelAt == std::chrono::steady_clock::time_point::max() &&
            std::chrono::steady_clock::now() - start > std::chrono::milliseconds(300)) {
            cancelAt = std::chrono::steady_clock::now();
            up.upload.Cancel();
        }
    };
    EXPECT_FALSE(up.upload.UploadAll(ScheduleOf({local / "A.S8H"}), s, local.Path()));
    ASSERT_NE(cancelAt, std::chrono::steady_clock::time_point::max()) << "the wait pumped the window";
    EXPECT_LT(std::chrono::steady_clock::now() - cancelAt, std::chrono::seconds(1));
    EXPECT_TRUE(server.Stores().empty());
}

// Without a server the upload says so and connects nowhere.
TEST(FtpUploadFailures, NoServerIsSaidBeforeConnecting) {
    TTempFolder local;
    WriteFile(local / "A.S8H", WholeMessage("a"));
    TRecordedUpload up;
    TFtpSettings s;
    EXPECT_EQ(s.Server, "");
    s.Server = "  ";
    EXPECT_FALSE(up.upload.UploadAll(ScheduleOf({local / "A.S8H"}), s, local.Path()));
    EXPECT_EQ(up.errors, (std::vector<std::string>{"No FTP server is set: enter the server's address."}));
    EXPECT_EQ(up.ftp.GetState(), fusIdle);
}

TEST(FtpUpload, EmptyScheduleUploadsNothing) {
    TFtpTransfer ftp;
    TFtpUploadView view;
    view.Error = [](const std::string& text) { ADD_FAILURE() << text; };
    TScheduleFtpUpload upload(ftp, view);
    TTempFolder local;
    EXPECT_TRUE(upload.UploadAll(ScheduleList(), TFtpSettings(), local.Path()));
    EXPECT_FALSE(FileExists(local / "control.cmd"));
}

TEST(FtpSettings, DefaultsAndThePasswordNeverInTheClear) {
    TTempFolder dir;
    std::string ini = dir / "signscheduler.ini";
    TFtpSettings s = ReadFtpSettings(ini);
    EXPECT_EQ(s.Server, "");  // no server until the operator names one
    EXPECT_EQ(s.UserName, "sign1");
    EXPECT_EQ(s.Password, "twoburql");
    EXPECT_EQ(s.TargetDir, "/media/group1");
    s.Password = "secret99";
    WriteFtpSettings(s, ini);
    EXPECT_EQ(ReadAll(ini).find("secret99"), std::string::npos);
    EXPECT_EQ(ReadFtpSettings(ini).Password, "secret99");
}

TEST(FtpIndex, LineOfAStampedFile) {
    EXPECT_EQ(FtpIndexLine("NAME.S8H", EncodeDate(2014, 3, 5) + EncodeTime(14, 7, 10)),
              "movie\\NAME.S8H,03.05.2014, 14:07:10\r\n");
}

}  // namespace
