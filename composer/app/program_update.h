#pragma once
// The composer's program update: the update source (a setting) names a
// manifest, an INI text with one section per product:
//   [SIGNCOMPOSER]
//   Version=4.95
//   File=signcomposer-4.95.run     (relative to the manifest, or a URL)
//   SHA256=<64 hexadecimal digits>
// The updater compares the version with the program's, downloads the file
// into a folder and keeps it only when its SHA-256 is the published one.
// Results are the codes of UpdateResultText: 1 found or downloaded, 2 no
// newer version, negative codes for the failures.
#include <cstdint>
#include <string>

// The message for a result code, chosen by its low 8 bits read as a
// signed number.
std::string UpdateResultText(int32_t code);

// Whether version a is newer than version b: dotted numbers compared part
// by part, a missing part counting as 0.
bool VersionIsNewer(const std::string& a, const std::string& b);

// Whether an update comes from an address nobody on the way can change: an
// https:// or file:// address, or http:// on this machine (127.0.0.1,
// localhost, ::1). The manifest names the installer's SHA-256, so a
// manifest read over plain http from elsewhere could name any installer.
[[nodiscard]] bool TrustedUpdateUrl(const std::string& url);

class TUpdater {
public:
    TUpdater(std::string source, std::string downloadFolder, int timeoutMs = 30000);

    // Reads the manifest: 1 when it offers a newer version of the product,
    // 2 when not, a failure code otherwise (kUpdateSourceNotSecure for a
    // source, or an installer address, that TrustedUpdateUrl refuses;
    // kUpdateNameRefused for an installer whose name, decoded, is no plain
    // file name).
    [[nodiscard]] int32_t CheckUpdate(const std::string& product, const std::string& version);
    // Downloads the offered file and checks its SHA-256: 1 when the file is
    // in place; kUpdateNotMatching (and no file) for a download that is not
    // the published file, -9 for another failure. Only after CheckUpdate
    // gave 1.
    [[nodiscard]] int32_t DownloadFile();
    // The message for a result of this updater: UpdateResultText's, naming
    // the file for kUpdateNotARegularFile.
    std::string ResultText(int32_t code) const;
    // The offered installer's SHA-256 (lower case), once CheckUpdate gave 1.
    const std::string& Sha256() const { return sha256_; }
    // The downloaded installer; "" before a successful download.
    const std::string& UpdateFileName() const { return fileName_; }
    // Size of the offered file in bytes, once it is known (0 before).
    uint32_t FileSize() const { return fileSize_; }
    // Stops the running fetch (and every later one): the call returns -20.
    void Cancel();
    bool Cancelled() const { return cancelled_; }

private:
    // The body of a URL, or a failure code in result. A file:// address is
    // read only when it names a regular file (kUpdateNotARegularFile).
    [[nodiscard]] std::string Fetch(const std::string& url, int32_t& result);

    std::string source_;
    std::string folder_;
    int timeoutMs_;
    std::string fileUrl_;
    std::string sha256_;
    // The offered file's name in the download folder.
    std::string name_;
    std::string fileName_;
    // The file:// file last refused as no regular file.
    std::string refusedPath_;
    uint32_t fileSize_ = 0;
    bool cancelled_ = false;
    class QNetworkReply* reply_ = nullptr;
};

// The code of a cancelled check or download.
constexpr int32_t kUpdateCancelled = -20;
// The code of an update source that is not an https:// address.
constexpr int32_t kUpdateSourceNotSecure = -15;
// The code of an installer whose name the name check refuses.
constexpr int32_t kUpdateNameRefused = -16;
// The code of a download whose SHA-256 is not the published one.
constexpr int32_t kUpdateNotMatching = -17;
// The code of a file:// manifest or installer that is no regular file (a
// pipe, a device, a folder): it is never opened to be read.
constexpr int32_t kUpdateNotARegularFile = -18;
