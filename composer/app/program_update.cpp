#include "composer/app/program_update.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <QCryptographicHash>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <sstream>

#include "base/file_util.h"
#include "base/ini_file.h"
#include "base/report.h"
#include "base/text.h"
#include "winkit/guarded_connect.h"

namespace {
constexpr char kNotARegularFileText[] = "Error: The update file %1 is not a regular file, so it was not read";
}  // namespace

std::string UpdateResultText(int32_t code) {
    // Only the low byte counts: 258 (0x102) reads as 2, and -18 reads as -18, which has no case
    // here and falls to the default text.
    switch (static_cast<int8_t>(code & 0xFF)) {
    case 2: return "No updates found on internet!\r\n You have the latest version.";
    case 1: return "Successfully download update program";
    case 0: return "Error: Unknown Internet error!";
    case -1: return "Error: cannot open Internet access.";
    case -2: return "Error: Internet is disconnected.";
    case -3: return "Error: Dropped by internet server";
    case -4: return "Error: Cannot resolve internet name";
    case -5: return "Error: wrong internet Login username or password";
    case -6: return "Error: Cannot get remote internet directory";
    case -7: return "Error: Cannot change remote internet directory";
    case -8: return "Error: Cannot find SignComposer directory";
    case -9: return "Error: Cannot download upgrade file";
    case -10: return "Error: Connection closed by internet server";
    case -11: return "Error: Connection failed by internet server";
    case -12: return "Error: Cannot get Qel version on internet";
    case -14: return "Error: Cannot find Qel upgrade file on internet";
    case -15: return "Error: The update source must be an https:// address";
    case -16: return "Error: The upgrade file's name was refused: it is not a plain file name";
    case -17: return "Error: The downloaded upgrade file did not match its published SHA-256";
    case -20: return "The update was cancelled.";
    default: return "Error: Unknown Error";
    }
}

bool VersionIsNewer(const std::string& a, const std::string& b) {
    std::istringstream sa(a), sb(b);
    // Parts are split on dots and read with strtol, so a non-numeric part counts as 0. "4.95"
    // against "4.9" gives true at the second part (95 > 9); "4.95.0" against "4.95" runs out equal
    // and gives false.
    for (;;) {
        std::string pa, pb;
        const bool ha = static_cast<bool>(std::getline(sa, pa, '.'));
        const bool hb = static_cast<bool>(std::getline(sb, pb, '.'));
        if (!ha && !hb) return false;
        const long va = ha ? std::strtol(pa.c_str(), nullptr, 10) : 0;
        const long vb = hb ? std::strtol(pb.c_str(), nullptr, 10) : 0;
        if (va != vb) return va > vb;
    }
}

namespace {

// Maps Qt's reply errors onto the result codes; a timeout and a cancel both give -3, and every
// unlisted error gives -2.
int32_t NetworkErrorCode(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::HostNotFoundError: return -4;
    case QNetworkReply::ConnectionRefusedError: return -11;
    case QNetworkReply::RemoteHostClosedError: return -10;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError: return -3;
    case QNetworkReply::AuthenticationRequiredError: return -5;
    case QNetworkReply::ContentNotFoundError: return -6;
    default: return -2;
    }
}

// The bytes of a file of this machine, read only when it is a regular file:
// a pipe, a device or a folder under the name would hold the program (the
// open of a pipe waits for its writer) or never end, so it is refused
// before anything is read, and the open itself never waits.
std::string ReadRegularFile(const std::string& path, int32_t& result) {
    // O_NONBLOCK keeps the open of a pipe from waiting for a writer; the kind of file is then
    // checked on the open descriptor itself.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        result = errno == ENOENT ? -6 : -2;
        return std::string();
    }
    std::string body;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        result = kUpdateNotARegularFile;
    } else {
        result = 1;
        char buffer[65536];
        for (;;) {
            // Reads 64 KiB at a time until end of file. A read interrupted by a signal is retried;
            // any other failure drops what was read and gives -2.
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got > 0) {
                body.append(buffer, static_cast<size_t>(got));
            } else if (got == 0) {
                break;
            } else if (errno != EINTR) {
                result = -2;
                body.clear();
                break;
            }
        }
    }
    ::close(fd);
    return body;
}

}  // namespace

bool TrustedUpdateUrl(const std::string& url) {
    const QUrl u(QString::fromStdString(url));
    if (!u.isValid()) return false;
    const QString scheme = u.scheme().toLower();
    if (scheme == "https" || scheme == "file") return true;
    // Plain http only where nobody stands between: this machine.
    const QString host = u.host().toLower();
    return scheme == "http" && (host == "127.0.0.1" || host == "localhost" || host == "::1");
}

TUpdater::TUpdater(std::string source, std::string downloadFolder, int timeoutMs)
    : source_(std::move(source)), folder_(IncludeTrailingPathDelimiter(downloadFolder)), timeoutMs_(timeoutMs) {}

void TUpdater::Cancel() {
    // The flag stays set, so every later Fetch returns -20 at once without touching disk or
    // network.
    cancelled_ = true;
    if (reply_) reply_->abort();
}

std::string TUpdater::Fetch(const std::string& url, int32_t& result) {
    if (cancelled_) {
        result = kUpdateCancelled;
        return std::string();
    }
    const QUrl address(QString::fromStdString(url));
    if (address.isLocalFile()) {
        const std::string path = address.toLocalFile().toStdString();
        std::string body = ReadRegularFile(path, result);
        if (result == kUpdateNotARegularFile) refusedPath_ = path;
        return body;
    }
    QNetworkAccessManager manager;
    QNetworkRequest request{address};
    request.setTransferTimeout(timeoutMs_);
    QNetworkReply* reply = manager.get(request);
    // Kept while the loop runs, so Cancel, run while the loop waits, can abort this reply.
    reply_ = reply;
    QEventLoop loop;
    winkit::Connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished has emitted its signal, so waiting would never end.
    if (!reply->isFinished()) loop.exec();
    reply_ = nullptr;
    std::string body;
    // Checked before the reply's error, so an abort from Cancel reads as -20 rather than the -3
    // that OperationCanceledError maps to.
    if (cancelled_) {
        result = kUpdateCancelled;
    } else if (reply->error() == QNetworkReply::NoError) {
        const QByteArray bytes = reply->readAll();
        body.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
        result = 1;
    } else {
        result = NetworkErrorCode(reply->error());
    }
    reply->deleteLater();
    return body;
}

std::string TUpdater::ResultText(int32_t code) const {
    // UpdateResultText has no case for -18, so this code gets its own text naming the file.
    if (code == kUpdateNotARegularFile) return NamedMessage(kNotARegularFileText, refusedPath_);
    return UpdateResultText(code);
}

int32_t TUpdater::CheckUpdate(const std::string& product, const std::string& version) {
    // Everything from an earlier check is cleared first, so a failed check leaves DownloadFile
    // with no address (-14).
    fileUrl_.clear();
    sha256_.clear();
    name_.clear();
    fileName_.clear();
    fileSize_ = 0;
    const QUrl source(QString::fromStdString(source_));
    // An empty, invalid or scheme-less source gives -1 before anything is fetched.
    if (source_.empty() || !source.isValid() || source.scheme().isEmpty()) return -1;
    if (!TrustedUpdateUrl(source_)) return kUpdateSourceNotSecure;
    int32_t result = 0;
    const std::string manifest = Fetch(source_, result);
    if (result != 1) return result;
    const TIniFile answer = TIniFile::FromText(manifest);
    // The product's section, its version, its file and a 64-character digest must all be present:
    // -8, -12 and -14 mark which was missing.
    if (answer.ReadSection(product).empty()) return -8;
    const std::string offered = answer.ReadString(product, "VERSION", "");
    if (offered.empty()) return -12;
    const std::string file = answer.ReadString(product, "FILE", "");
    const std::string sha = answer.ReadString(product, "SHA256", "");
    if (file.empty() || sha.size() != 64) return -14;
    if (!VersionIsNewer(offered, version)) return 2;
    fileUrl_ = source.resolved(QUrl(QString::fromStdString(file))).toString().toStdString();
    // The installer comes by the same kind of road as the manifest that
    // names its SHA-256.
    if (!TrustedUpdateUrl(fileUrl_)) {
        fileUrl_.clear();
        return kUpdateSourceNotSecure;
    }
    // The installer's name, decoded from the address's last part, names a
    // file of the update folder and nothing else.
    const QString encoded = QUrl(QString::fromStdString(fileUrl_)).path(QUrl::FullyEncoded);
    // The last path segment is percent-decoded, so "app%20v2.run" becomes "app v2.run"; the
    // decoded name is what PlainFileName checks.
    name_ = QUrl::fromPercentEncoding(encoded.mid(encoded.lastIndexOf('/') + 1).toUtf8()).toStdString();
    if (!PlainFileName(name_)) {
        fileUrl_.clear();
        return kUpdateNameRefused;
    }
    // Lower-cased because toHex in DownloadFile produces lower-case digits.
    sha256_ = LowerCase(sha);
    const std::string size = answer.ReadString(product, "SIZE", "");
    if (!size.empty()) fileSize_ = static_cast<uint32_t>(std::strtoul(size.c_str(), nullptr, 10));
    return 1;
}

int32_t TUpdater::DownloadFile() {
    fileName_.clear();
    if (fileUrl_.empty()) return -14;
    int32_t result = 0;
    const std::string body = Fetch(fileUrl_, result);
    // Cancel and the non-regular-file refusal keep their own codes; every other fetch failure
    // becomes -9.
    if (result == kUpdateCancelled || result == kUpdateNotARegularFile) return result;
    if (result != 1) return -9;
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray::fromRawData(body.data(), static_cast<qsizetype>(body.size())),
                                 QCryptographicHash::Sha256)
            .toHex();
    // A file that is not the published one is never kept, so it can never
    // be run.
    if (digest.toStdString() != sha256_) return kUpdateNotMatching;
    // The size now comes from the body itself, replacing the manifest's figure.
    fileSize_ = static_cast<uint32_t>(body.size());
    if (!PlainFileName(name_)) return -9;
    const std::string& name = name_;
    const std::string path = folder_ + name;
    try {
        // A folder that could not be made fails the write below, which throws.
        static_cast<void>(ForceDirectories(folder_));
        WriteFileAtomic(path, body.data(), body.size());
    } catch (const std::exception&) {
        return -9;
    }
    // The installer is started as a program once the composer has ended.
    ::chmod(path.c_str(), 0755);
    // Set only after the write, so UpdateFileName stays "" on every failure path above.
    fileName_ = path;
    return 1;
}
