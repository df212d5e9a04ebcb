// The files and texts behind the composer's sending and settings: the
// modem strings, the hotkey files, the composer log and the updater.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <fcntl.h>
#include <sys/stat.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <thread>

#include "base/file_util.h"
#include "base/stream.h"
#include "composer/settings/composer_log.h"
#include "composer/settings/hotkeys.h"
#include "composer/app/program_update.h"
#include "composer/testsupport/file_server.h"
#include "composer/app/sending.h"

namespace {

struct TempFolder {
    QTemporaryDir dir;
    std::string Path(const std::string& name) const { return dir.path().toStdString() + "/" + name; }
};

std::string Text(const std::string& path) {
    const std::vector<uint8_t> b = ReadWholeFile(path);
    return std::string(b.begin(), b.end());
}

void PutInt(TMemoryStream& s, int32_t v) { s.WriteBuffer(&v, 4); }
void PutText(TMemoryStream& s, const std::string& t) {
    PutInt(s, static_cast<int32_t>(t.size()));
    s.WriteBuffer(t.data(), static_cast<int64_t>(t.size()));
}

// Opens the pipe at path for writing, and closes it again, whenever a
// reader has it open; so a reader that waits in its open gets an empty
// read and the test ends whatever the reader does.
class TPipeWriter {
public:
    explicit TPipeWriter(std::string path)
        : thread_([this, path] {
              while (!done_) {
                  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                  if (fd >= 0) ::close(fd);
                  std::this_thread::yield();
              }
          }) {}
    ~TPipeWriter() {
        done_ = true;
        thread_.join();
    }
    TPipeWriter(const TPipeWriter&) = delete;
    TPipeWriter& operator=(const TPipeWriter&) = delete;

private:
    std::atomic<bool> done_{false};
    std::thread thread_;
};

}  // namespace

TEST(ModemStrings, TheBlockIsAlways255BytesAndLongerTextsAreCut) {
    TempFolder t;
    const std::string path = t.Path("InitStr.txt");
    SaveModemInitStrings(path, "ATZ&F1E0V1");
    const std::vector<uint8_t> block = ReadWholeFile(path);
    ASSERT_EQ(block.size(), 255u);
    EXPECT_EQ(std::string(block.begin(), block.begin() + 10), "ATZ&F1E0V1");
    EXPECT_EQ(std::count(block.begin(), block.end(), 0), 245);
    EXPECT_EQ(LoadModemInitStrings(path), "ATZ&F1E0V1");

    SaveModemInitStrings(path, std::string(300, 'A'));
    EXPECT_EQ(FileSize(path), 255);
    EXPECT_EQ(LoadModemInitStrings(path), std::string(255, 'A'));
    EXPECT_EQ(LoadModemInitStrings(t.Path("missing.txt")), "");
}

TEST(HotkeyFile, BothLayoutsLoadAndTheFullLayoutIsWritten) {
    TempFolder t;
    // Two items of the older layout: no marker and no hint.
    TMemoryStream old;
    PutInt(old, 2);
    PutText(old, "C:\\msgs\\News.S8B");
    PutInt(old, 1);
    PutText(old, "/m/Sale.S8B");
    PutInt(old, 6);
    WriteFileAtomic(t.Path("Hotkeys.dat"), old.Bytes());

    std::string damage;
    const THotkeys keys = LoadHotkeyFile(t.Path("Hotkeys.dat"), kHotkeySlots, damage);
    EXPECT_EQ(damage, "");
    ASSERT_EQ(keys.Count(), kHotkeySlots);  // padded with empty slots
    EXPECT_EQ(keys.Get(0).fileName, "C:\\msgs\\News.S8B");
    EXPECT_EQ(keys.Get(0).hint, "");
    EXPECT_EQ(keys.Get(1).fileName, "/m/Sale.S8B");
    EXPECT_EQ(keys.Get(1).interval, 6);
    EXPECT_EQ(keys.Get(1).hint, "");
    EXPECT_EQ(keys.Get(99).fileName, "");
    EXPECT_EQ(keys.Get(99).interval, 1);

    // Written back: the full layout, byte for byte.
    THotkeys two;
    two.Add({"/m/Sale.S8B", 6, "News:Morning"});
    SaveHotkeyFile(t.Path("out.dat"), two);
    TMemoryStream golden;
    PutInt(golden, 1);
    PutText(golden, "/m/Sale.S8B");
    PutInt(golden, 6);
    PutInt(golden, -1);
    PutText(golden, "News:Morning");
    EXPECT_EQ(ReadWholeFile(t.Path("out.dat")), golden.Bytes());
    const THotkeys back = LoadHotkeyFile(t.Path("out.dat"), kExpressKeySlots, damage);
    ASSERT_EQ(back.Count(), 3);
    EXPECT_EQ(back.Get(0).hint, "News:Morning");

    // A file whose hint is cut keeps the item's whole file name, and says
    // so; a missing one is all empty, with nothing to say.
    WriteFileAtomic(t.Path("cut.dat"), std::vector<uint8_t>(golden.Bytes().begin(), golden.Bytes().end() - 3));
    EXPECT_EQ(LoadHotkeyFile(t.Path("cut.dat"), 3, damage).Get(0).fileName, "/m/Sale.S8B");
    EXPECT_NE(damage, "");
    EXPECT_EQ(LoadHotkeyFile(t.Path("none.dat"), 3, damage).Count(), 3);
    EXPECT_EQ(damage, "");
}

// A damaged key file gives every item that is whole (a cut hint is left
// out of its item), and says what it could not read, naming the file; a
// FIFO under the name is refused without waiting for a writer.
TEST(HotkeyFile, ADamagedFileGivesWhatIsWholeAndSaysTheRest) {
    TempFolder t;
    TMemoryStream whole;
    for (const char* name : {"/m/A.S8B", "/m/B.S8B", "/m/C.S8B"}) {
        PutText(whole, name);
        PutInt(whole, 2);
        PutInt(whole, -1);
        PutText(whole, std::string("hint ") + name);
    }
    const std::vector<uint8_t> items = whole.Bytes();
    const auto file = [&](int32_t count, size_t cutFromEnd) {
        TMemoryStream s;
        PutInt(s, count);
        s.WriteBuffer(items.data(), static_cast<int64_t>(items.size() - cutFromEnd));
        return s.Bytes();
    };
    const struct {
        const char* how;
        std::vector<uint8_t> bytes;
        int items;        // whole items read
        bool thirdHint;   // the third item keeps its hint
    } rows[] = {
        {"a count of 100 before three whole items", file(100, 0), 3, true},
        {"the last hint cut short", file(3, 4), 3, false},
        {"the third file name cut short", file(3, items.size() / 3 - 2), 2, false},
        {"cut to one byte", {100}, 0, false},
        {"cut to nothing", {}, 0, false},
        {"a negative count", file(-1, 0), 0, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.how);
        const std::string path = t.Path("Hotkeys.dat");
        WriteFileAtomic(path, row.bytes);
        std::string damage;
        const THotkeys keys = LoadHotkeyFile(path, kHotkeySlots, damage);
        ASSERT_EQ(keys.Count(), kHotkeySlots);
        EXPECT_NE(damage.find(path), std::string::npos) << damage;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(keys.Get(i).fileName.empty(), i >= row.items) << i;
        if (row.items == 3) {
            EXPECT_EQ(keys.Get(2).hint, row.thirdHint ? "hint /m/C.S8B" : "");
        }
        EXPECT_EQ(ReadWholeFile(path), row.bytes);
    }
    for (const char* kind : {"folder", "FIFO"}) {
        SCOPED_TRACE(kind);
        const std::string path = t.Path(std::string(kind) + ".dat");
        ASSERT_EQ(std::string(kind) == "folder" ? ::mkdir(path.c_str(), 0755) : ::mkfifo(path.c_str(), 0644), 0);
        std::string damage;
        EXPECT_EQ(LoadHotkeyFile(path, 3, damage).Get(0).fileName, "");
        EXPECT_NE(damage.find("not a regular file"), std::string::npos) << damage;
    }
}

TEST(HotkeyPanel, ButtonCountsAndCaptions) {
    EXPECT_EQ(HotkeyPanelButtonCount(5), 8);
    EXPECT_EQ(HotkeyPanelButtonCount(6), 9);
    EXPECT_EQ(HotkeyPanelButtonCount(100), 9);
    const THotkeyItem morning{"/m/Sale.S8B", 1, "News:Morning"};
    EXPECT_EQ(HotkeyPanelCaption(morning, 0), "Morning");
    EXPECT_EQ(HotkeyCaption(morning, 0, false), "News:Morning");
    EXPECT_EQ(HotkeyPanelCaption({"/m/Sale.S8B", 1, ""}, 0), "Sale.S8B");
    EXPECT_EQ(HotkeyPanelCaption({"", 1, "News\\"}, 3), "4");
    EXPECT_EQ(HotkeyCaption({"", 1, ""}, 2, true), "Exp. Msg.");
}

TEST(ComposerLog, LinesAreAppendedAndAFullLogKeepsItsNewestTail) {
    TempFolder t;
    const std::string path = t.Path("SIGNCOMPOSER.LOG");
    EXPECT_TRUE(AppendToLogFile(path, "one\r\n"));
    EXPECT_TRUE(AppendToLogFile(path, "two\r\n"));
    EXPECT_EQ(Text(path), "one\r\ntwo\r\n");

    // A log at its limit: the newest whole lines stay, then the new line.
    std::string full;
    for (int i = 0; i < 100; ++i) full += "line " + std::to_string(i) + "\r\n";
    WriteFileAtomic(path, full.data(), full.size());
    EXPECT_TRUE(AppendToLogFile(path, "new\r\n", static_cast<int64_t>(full.size()) + 2));
    const std::string kept = Text(path);
    EXPECT_LE(kept.size(), static_cast<size_t>(kComposerLogTail) + 5);
    EXPECT_EQ(kept.rfind("line 99\r\nnew\r\n"), kept.size() - 14);
    EXPECT_EQ(kept.find("line 0\r\n"), std::string::npos);
    EXPECT_EQ(kept.substr(0, 5), "line ");  // starts at a line start

    // A log that cannot be written loses the line quietly.
    ::chmod(path.c_str(), 0444);
    if (::geteuid() != 0) {
        EXPECT_FALSE(AppendToLogFile(path, "lost\r\n"));
    }
    ::chmod(path.c_str(), 0644);
}

TEST(ProgramUpdate, ResultTextsFollowTheLowByte) {
    EXPECT_EQ(UpdateResultText(-13), "Error: Unknown Error");
    // A cancel is told as a cancel, not as an error nobody knows.
    EXPECT_EQ(UpdateResultText(kUpdateCancelled), "The update was cancelled.");
    EXPECT_EQ(UpdateResultText(2), "No updates found on internet!\r\n You have the latest version.");
    EXPECT_EQ(UpdateResultText(0x1FE), "Error: Internet is disconnected.");  // low byte -2
    EXPECT_EQ(UpdateResultText(-14), "Error: Cannot find Qel upgrade file on internet");
    EXPECT_TRUE(VersionIsNewer("4.95", "4.94"));
    EXPECT_TRUE(VersionIsNewer("4.94.1", "4.94"));
    EXPECT_FALSE(VersionIsNewer("4.94", "4.94.0"));
    EXPECT_FALSE(VersionIsNewer("4.9", "4.94"));
}

// The manifest names the installer's checksum, so it is read only where
// nobody on the way can change it; any other source is refused before it is
// asked.
TEST(ProgramUpdate, OnlySourcesNobodyOnTheWayCanChangeAreRead) {
    const struct {
        const char* url;
        bool trusted;
    } rows[] = {{"https://updates.example.com/nuvix/manifest.ini", true},
                {"file:///opt/nuvix/manifest.ini", true},
                {"http://127.0.0.1:8080/manifest.ini", true},
                {"http://localhost/manifest.ini", true},
                {"http://updates.example.com/nuvix/manifest.ini", false},
                {"http://192.0.2.1/manifest.ini", false},
                {"ftp://192.0.2.1/manifest.ini", false}};
    TempFolder t;
    for (const auto& row : rows) {
        EXPECT_EQ(TrustedUpdateUrl(row.url), row.trusted) << row.url;
        if (!row.trusted) {
            EXPECT_EQ(TUpdater(row.url, t.Path("x"), 1).CheckUpdate("SIGNCOMPOSER", "4.94"), kUpdateSourceNotSecure)
                << row.url;
        }
    }
    EXPECT_EQ(UpdateResultText(kUpdateSourceNotSecure), "Error: The update source must be an https:// address");
}

// The installer's name comes from the manifest: decoded, it names a file of
// the update folder or the update is refused, and nothing is written.
TEST(ProgramUpdate, AnInstallerNameThatLeavesTheUpdateFolderIsRefused) {
    TempFolder t;
    TFileServer server;
    const QByteArray installer = "#!/bin/sh\nexit 0\n";
    const QByteArray sha = QCryptographicHash::hash(installer, QCryptographicHash::Sha256).toHex();
    const struct {
        const char* file;
        const char* kept;  // "": refused
    } rows[] = {
        {"..%5C..%5Cevil.run", ""}, {"..%2F..%2Fevil.run", ""}, {"sub%2Fevil.run", ""}, {"a%5Cb.run", ""},
        {"%2E%2E", ""},             {"%2E", ""},                {"x%0Ay.run", ""},       {"up/", ""},
        {"setup%20v2.run", "setup v2.run"}, {"sub/setup.run", "setup.run"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        server.files_["/manifest.ini"] =
            QByteArray("[SIGNCOMPOSER]\nVersion=9.0\nFile=") + row.file + "\nSHA256=" + sha + "\n";
        // Served under any name the address can come to.
        for (const char* path : {"/..%5C..%5Cevil.run", "/..%2F..%2Fevil.run", "/sub%2Fevil.run", "/a%5Cb.run",
                                 "/setup%20v2.run", "/sub/setup.run", "/x%0Ay.run"})
            server.files_[path] = installer;
        const std::string folder = t.Path("app/Update/");
        TUpdater updater(server.Url("/manifest.ini"), folder);
        const int32_t checked = updater.CheckUpdate("SIGNCOMPOSER", "4.94");
        if (*row.kept) {
            ASSERT_EQ(checked, 1);
            ASSERT_EQ(updater.DownloadFile(), 1);
            EXPECT_EQ(updater.UpdateFileName(), folder + row.kept);
        } else {
            // Said as a refused name, not as a file that cannot be found.
            EXPECT_EQ(checked, kUpdateNameRefused);
            EXPECT_EQ(UpdateResultText(checked),
                      "Error: The upgrade file's name was refused: it is not a plain file name");
            EXPECT_EQ(updater.DownloadFile(), -14);
            EXPECT_EQ(updater.UpdateFileName(), "");
        }
        EXPECT_FALSE(FileExists(t.Path("evil.run")));
        EXPECT_FALSE(FileExists(t.Path("app/evil.run")));
    }
}

TEST(ProgramUpdate, AnInstallerIsKeptOnlyWithThePublishedChecksum) {
    TempFolder t;
    TFileServer server;
    const QByteArray installer = "#!/bin/sh\necho installing\n";
    server.files_["/manifest.ini"] = UpdateManifest("4.95", installer);
    server.files_["/setup.run"] = installer;

    TUpdater newer(server.Url("/manifest.ini"), t.Path("upd"));
    ASSERT_EQ(newer.CheckUpdate("SIGNCOMPOSER", "4.94"), 1);
    ASSERT_EQ(newer.DownloadFile(), 1);
    EXPECT_EQ(newer.UpdateFileName(), t.Path("upd/setup.run"));
    EXPECT_EQ(Text(newer.UpdateFileName()), installer.toStdString());
    EXPECT_EQ(newer.FileSize(), static_cast<uint32_t>(installer.size()));

    // The same version: nothing to do.
    TUpdater same(server.Url("/manifest.ini"), t.Path("same"));
    EXPECT_EQ(same.CheckUpdate("SIGNCOMPOSER", "4.95"), 2);

    // A file that is not the published one is refused and not kept.
    server.files_["/setup.run"] = "#!/bin/sh\necho something else\n";
    TUpdater tampered(server.Url("/manifest.ini"), t.Path("bad"));
    ASSERT_EQ(tampered.CheckUpdate("SIGNCOMPOSER", "4.94"), 1);
    // Said as a download that did not match, not as one that failed.
    const int32_t mismatch = tampered.DownloadFile();
    EXPECT_EQ(mismatch, kUpdateNotMatching);
    EXPECT_EQ(UpdateResultText(mismatch), "Error: The downloaded upgrade file did not match its published SHA-256");
    EXPECT_EQ(tampered.UpdateFileName(), "");
    EXPECT_FALSE(FileExists(t.Path("bad/setup.run")));

    // A manifest that sends for its installer over plain http elsewhere.
    server.files_["/plain.ini"] = "[SIGNCOMPOSER]\nVersion=4.95\nFile=http://192.0.2.1/setup.run\nSHA256=" +
                                  QByteArray(64, 'a') + "\n";
    EXPECT_EQ(TUpdater(server.Url("/plain.ini"), t.Path("x")).CheckUpdate("SIGNCOMPOSER", "4.94"),
              kUpdateSourceNotSecure);

    // No source, a product the manifest lacks, a missing manifest.
    EXPECT_EQ(TUpdater("", t.Path("x")).CheckUpdate("SIGNCOMPOSER", "4.94"), -1);
    EXPECT_EQ(TUpdater(server.Url("/manifest.ini"), t.Path("x")).CheckUpdate("OTHER", "4.94"), -8);
    EXPECT_EQ(TUpdater(server.Url("/none.ini"), t.Path("x")).CheckUpdate("SIGNCOMPOSER", "4.94"), -6);
}

// The update's answer is INI text read by the program's one INI reader: the
// names in any case, blanks around names and values, comments, other
// sections and any line ends; the product's section missing or empty, its
// version missing, or its file or checksum missing, each have their answer.
TEST(ProgramUpdate, TheAnswerIsReadAsIniText) {
    TempFolder t;
    TFileServer server;
    const std::string sha(64, 'a');
    const struct {
        std::string manifest;
        int32_t result;
    } rows[] = {
        {"[SIGNCOMPOSER]\nVersion=9.0\nFile=setup.run\nSHA256=" + sha + "\n", 1},
        {"; the composer\r\n[other]\r\nVersion=1\r\n[ signcomposer ]\r\n  version = 9.0 \r\n"
         "file=  setup.run\r\nsha256 =" + sha + "\r\n[after]\r\nFile=x\r\n", 1},
        {"[SignComposer]\rVERSION=9.0\rFILE=setup.run\rSHA256=" + sha + "\rSIZE=12", 1},
        {"[SIGNCOMPOSER]\nVersion=4.94\nFile=setup.run\nSHA256=" + sha + "\n", 2},
        {"[OTHER]\nVersion=9.0\nFile=setup.run\nSHA256=" + sha + "\n", -8},
        {"[SIGNCOMPOSER]\n; nothing yet\n[OTHER]\nVersion=9.0\n", -8},
        {"[SIGNCOMPOSER]\nFile=setup.run\nSHA256=" + sha + "\n", -12},
        {"[SIGNCOMPOSER]\nVersion=\nFile=setup.run\n", -12},
        {"[SIGNCOMPOSER]\nVersion=9.0\nSHA256=" + sha + "\n", -14},
        {"[SIGNCOMPOSER]\nVersion=9.0\nFile=setup.run\nSHA256=abc\n", -14},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.manifest);
        server.files_["/manifest.ini"] = QByteArray::fromStdString(row.manifest);
        TUpdater updater(server.Url("/manifest.ini"), t.Path("x"));
        EXPECT_EQ(updater.CheckUpdate("SIGNCOMPOSER", "4.94"), row.result);
    }
}

// A file:// manifest or installer is read only when it is a regular file:
// a pipe under its name (whose open would wait for a writer), a folder or a
// device is refused, naming it, and nothing is written.
TEST(ProgramUpdate, AFileSourceIsReadOnlyWhenItIsARegularFile) {
    TempFolder t;
    const QByteArray installer = "#!/bin/sh\nexit 0\n";
    const std::string pipe = t.Path("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    ASSERT_TRUE(ForceDirectories(t.Path("folder")));
    const std::string manifest = t.Path("manifest.ini");
    WriteFileAtomic(t.Path("setup.run"), installer.data(), static_cast<size_t>(installer.size()));
    const TPipeWriter writer(pipe);
    const struct {
        std::string manifest;  // the manifest's path
        std::string file;      // the installer it names
        int32_t checked, downloaded;
        std::string refused;  // the file named as refused
    } rows[] = {
        {manifest, "setup.run", 1, 1, ""},
        {pipe, "setup.run", kUpdateNotARegularFile, -14, pipe},
        {t.Path("folder"), "setup.run", kUpdateNotARegularFile, -14, t.Path("folder")},
        {"/dev/null", "setup.run", kUpdateNotARegularFile, -14, "/dev/null"},
        {manifest, "pipe", 1, kUpdateNotARegularFile, pipe},
        {manifest, "folder", 1, kUpdateNotARegularFile, t.Path("folder")},
        {manifest, "/dev/null", 1, kUpdateNotARegularFile, "/dev/null"},
        {manifest, "none.run", 1, -9, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.manifest + " " + row.file);
        const std::string text =
            UpdateManifest("9.0", installer).replace("setup.run", row.file.c_str()).toStdString();
        WriteFileAtomic(manifest, text.data(), text.size());
        const std::string folder = t.Path("Update/");
        TUpdater updater("file://" + row.manifest, folder);
        const int32_t checked = updater.CheckUpdate("SIGNCOMPOSER", "4.94");
        EXPECT_EQ(checked, row.checked);
        const int32_t downloaded = updater.DownloadFile();
        EXPECT_EQ(downloaded, row.downloaded);
        if (!row.refused.empty()) {
            EXPECT_EQ(updater.ResultText(checked == 1 ? downloaded : checked),
                      "Error: The update file " + row.refused + " is not a regular file, so it was not read");
        }
        EXPECT_EQ(FileExists(folder + "setup.run"), downloaded == 1);
        if (downloaded == 1) {
            EXPECT_EQ(Text(folder + "setup.run"), installer.toStdString());
        }
        ::unlink((folder + "setup.run").c_str());
    }
}
