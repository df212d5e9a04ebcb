#include "transfer/ftp_upload.h"

#include <curl/curl.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "base/file_util.h"
#include "base/ini_file.h"
#include "base/text.h"
#include "schedule/sequence.h"
#include "schedule/token_list_text.h"
#include "signlink/command_file.h"
#include "transfer/registry_values.h"
#include "transfer/message_roads.h"
#include "transfer/send_files.h"

namespace {

void GlobalInit() {
    static const bool done = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)done;
}

// Percent-encodes one path segment, so that '/', '%', '#', '?', ';' and
// spaces in a name stay part of the name.
std::string EscapeSegment(const std::string& segment) {
    char* e = curl_easy_escape(nullptr, segment.c_str(), static_cast<int>(segment.size()));
    if (!e) return std::string();
    std::string out(e);
    curl_free(e);
    return out;
}

// Runs a prepared handle through a multi handle, asking keepGoing between
// short waits: a false answer ends the transfer at once.
CURLcode Perform(CURL* h, const std::function<bool()>& keepGoing) {
    CURLM* m = curl_multi_init();
    if (!m) return CURLE_OUT_OF_MEMORY;
    curl_multi_add_handle(m, h);
    CURLcode result = CURLE_OK;
    int running = 1;
    for (;;) {
        if (curl_multi_perform(m, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        if (running == 0) {
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(m, &left))
                if (msg->msg == CURLMSG_DONE && msg->easy_handle == h) result = msg->data.result;
            break;
        }
        if (!keepGoing()) {
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        curl_multi_poll(m, nullptr, 0, 50, nullptr);
    }
    curl_multi_remove_handle(m, h);
    curl_multi_cleanup(m);
    return result;
}

size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

TDateTime FileStamp(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return 0;
    return UnixToLocalDateTime(st.st_mtime);
}

}  // namespace

// One libcurl transfer with its error text and the server's last reply
// line on the control connection.
struct TFtpCall {
    CURL* h = curl_easy_init();
    char error[CURL_ERROR_SIZE] = {};
    std::string lastReply;
    // The server opened the data transfer (125 or 150): a file stored under
    // its own name has lost what it held.
    bool dataBegan = false;
    ~TFtpCall() {
        if (h) curl_easy_cleanup(h);
    }
};

namespace {
size_t KeepReply(char* data, size_t size, size_t count, void* context) {
    auto* call = static_cast<TFtpCall*>(context);
    std::string line(data, size * count);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line.size() >= 3 && line[0] >= '1' && line[0] <= '5') call->lastReply = line.substr(0, 256);
    if (line.rfind("125", 0) == 0 || line.rfind("150", 0) == 0) call->dataBegan = true;
    return size * count;
}

size_t KeepBody(char* data, size_t size, size_t count, void* context) {
    static_cast<std::string*>(context)->append(data, size * count);
    return size * count;
}
}  // namespace

std::string FtpPartName(const std::string& name) { return name + ".part"; }

std::string FtpRemotePath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool FtpNameAllowed(const std::string& name) { return PlainFileName(name); }

TFtpSettings ReadFtpSettings(const std::string& iniPath) {
    TIniFile ini(iniPath);
    TFtpSettings s;
    s.Server = ini.ReadString("FTP", "FtpServer", s.Server);
    s.UserName = ini.ReadString("FTP", "FtpUserName", s.UserName);
    s.TargetDir = ini.ReadString("FTP", "FtpTargetDir", s.TargetDir);
    s.Port = ini.ReadInteger("FTP", "FtpPort", s.Port);
    std::string stored = ini.ReadString("FTP", "FtpPassword", "");
    if (!stored.empty()) {
        std::string clear;
        // A file of an older version may hold the password in the clear; it
        // is enciphered at the next write.
        s.Password = DecipherText(stored, RegistryCipherKeyFromIni(iniPath), clear) ? clear : stored;
    }
    return s;
}

void WriteFtpSettings(const TFtpSettings& s, const std::string& iniPath) {
    TIniFile ini(iniPath);
    ini.WriteString("FTP", "FtpServer", s.Server);
    ini.WriteString("FTP", "FtpUserName", s.UserName);
    ini.WriteString("FTP", "FtpPassword", EncipherText(s.Password, RegistryCipherKeyFromIni(iniPath)));
    ini.WriteString("FTP", "FtpTargetDir", s.TargetDir);
    if (s.Port != 21) ini.WriteInteger("FTP", "FtpPort", s.Port);
}

TFtpTransfer::TFtpTransfer() {
    GlobalInit();
    worker_ = std::thread([this] { Worker(); });
}

TFtpTransfer::~TFtpTransfer() {
    cancel_ = true;
    terminate_ = true;
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    Disconnect();
}

std::string TFtpTransfer::Url(const std::string& folder, const std::string& file) const {
    std::string url = "ftp://" + Server + ":" + std::to_string(Port) + "/";
    // An absolute folder starts from the server's root, not the login folder.
    size_t at = 0;
    if (!folder.empty() && folder[0] == '/') {
        url += "%2F";
        at = 1;
    }
    while (at < folder.size()) {
        size_t end = folder.find('/', at);
        if (end == std::string::npos) end = folder.size();
        if (end > at) url += EscapeSegment(folder.substr(at, end - at)) + "/";
        at = end + 1;
    }
    return url + EscapeSegment(file);
}

void TFtpTransfer::Prepare(TFtpCall& call, const std::string& url) {
    curl_easy_setopt(call.h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(call.h, CURLOPT_USERNAME, UserName.c_str());
    curl_easy_setopt(call.h, CURLOPT_PASSWORD, Password.c_str());
    curl_easy_setopt(call.h, CURLOPT_ERRORBUFFER, call.error);
    curl_easy_setopt(call.h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(call.h, CURLOPT_CONNECTTIMEOUT, static_cast<long>(ConnectTimeoutS));
    curl_easy_setopt(call.h, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(ResponseTimeoutS));
    // A data connection that moves less than a byte a second for the
    // whole time limit is stalled.
    curl_easy_setopt(call.h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(call.h, CURLOPT_LOW_SPEED_TIME, static_cast<long>(StalledDataTimeoutS));
    curl_easy_setopt(call.h, CURLOPT_HEADERFUNCTION, &KeepReply);
    curl_easy_setopt(call.h, CURLOPT_HEADERDATA, &call);
}

void TFtpTransfer::SetCallError(const TFtpCall& call, int code) {
    const auto rc = static_cast<CURLcode>(code);
    const std::string curlText = call.error[0] ? call.error : curl_easy_strerror(rc);
    if (rc == CURLE_ABORTED_BY_CALLBACK && (cancel_ || terminate_))
        SetError("Cancelled.");
    else if (rc == CURLE_OPERATION_TIMEDOUT)
        SetError("Time-out: " + curlText);
    else if (call.lastReply.size() >= 3 && (call.lastReply[0] == '4' || call.lastReply[0] == '5'))
        SetError(call.lastReply);  // the server's refusal, in its words
    else
        SetError(curlText);
}

bool TFtpTransfer::RunCommand(const std::string& url, const std::vector<std::string>& quote) {
    return Command(url, quote, true);
}

bool TFtpTransfer::Command(const std::string& url, const std::vector<std::string>& quote, bool caller) {
    TFtpCall call;
    if (!call.h) return false;
    curl_slist* list = nullptr;
    for (const std::string& q : quote) list = curl_slist_append(list, q.c_str());
    Prepare(call, url);
    curl_easy_setopt(call.h, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(call.h, CURLOPT_WRITEFUNCTION, &Discard);
    if (list) curl_easy_setopt(call.h, CURLOPT_QUOTE, list);
    const CURLcode rc = Perform(call.h, [this, caller] {
        if (!caller) return !terminate_.load();
        if (Pump) Pump();
        return !cancel_.load() && !terminate_.load();
    });
    curl_slist_free_all(list);
    // The worker's own commands tidy up after a transfer whose failure is
    // already recorded.
    if (rc != CURLE_OK && caller) SetCallError(call, rc);
    return rc == CURLE_OK;
}

bool TFtpTransfer::Connect() {
    cancel_ = false;
    renames_ = kRenameUnknown;
    inPlaceAllowed_ = false;
    {
        std::lock_guard<std::mutex> lock(errorMutex_);
        incomplete_.clear();
    }
    bool ok = RunCommand(Url("", ""), {});
    state_ = ok ? fusConnected : fusError;
    return ok;
}

void TFtpTransfer::Disconnect() { state_ = fusIdle; }

bool TFtpTransfer::UploadFile(const std::string& localPath, const std::string& remoteName,
                              const std::string& targetDir) {
    int32_t s = state_.load();
    if (s == fusIdle || s == fusRequested || s == fusUploading) return false;
    const std::string name = ExtractFileName(remoteName);
    if (!FtpNameAllowed(name)) {
        SetError("The name cannot be stored in the target folder: refused.");
        return false;
    }
    bytesSent_ = 0;
    // The folder must exist: the server's answer to changing into it.
    if (!RunCommand(Url(targetDir, ""), {})) return false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pendingLocal_ = localPath;
        pendingDir_ = targetDir;
        pendingName_ = name;
        state_ = fusRequested;
    }
    wake_.notify_all();
    return true;
}

bool TFtpTransfer::DeleteRemoteFile(const std::string& remoteName) {
    return RunCommand(Url("", ""), {"DELE " + remoteName});
}

void TFtpTransfer::SetError(const std::string& text) {
    std::lock_guard<std::mutex> lock(errorMutex_);
    lastError_ = text.substr(0, 256);
}

std::string TFtpTransfer::GetLastErrorText() const {
    std::lock_guard<std::mutex> lock(errorMutex_);
    return lastError_;
}

bool TFtpTransfer::Store(FILE* file, const std::string& local, const std::string& folder, const std::string& name,
                         bool* began) {
    TFtpCall c;
    if (!c.h) {
        SetError("Can not start the transfer of " + local);
        return false;
    }
    std::rewind(file);
    bytesSent_ = 0;
    const int64_t size = FileSize(local);
    Prepare(c, Url(folder, name));
    curl_easy_setopt(c.h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c.h, CURLOPT_TRANSFERTEXT, 0L);
    curl_easy_setopt(c.h, CURLOPT_READDATA, file);
    curl_easy_setopt(c.h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
    curl_easy_setopt(c.h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c.h, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(c.h, CURLOPT_XFERINFOFUNCTION,
                     +[](void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t sent) -> int {
                         static_cast<TFtpTransfer*>(self)->bytesSent_ = static_cast<int64_t>(sent);
                         return 0;
                     });
    // A data connection that has begun and then moves no byte for the time
    // limit is stalled (libcurl's own speed check averages over several
    // seconds).
    int64_t lastSent = -1;
    auto lastMove = std::chrono::steady_clock::now();
    bool stalled = false;
    const CURLcode rc = Perform(c.h, [&] {
        if (cancel_.load() || terminate_.load()) return false;
        const int64_t sent = bytesSent_.load();
        const auto now = std::chrono::steady_clock::now();
        if (sent != lastSent) {
            lastSent = sent;
            lastMove = now;
        } else if (sent > 0 && sent < size && now - lastMove > std::chrono::seconds(StalledDataTimeoutS)) {
            stalled = true;
            return false;
        }
        return true;
    });
    // The transfer and the server's final reply must both be good.
    long reply = 0;
    curl_easy_getinfo(c.h, CURLINFO_RESPONSE_CODE, &reply);
    const bool ok = rc == CURLE_OK && reply >= 200 && reply < 300;
    if (stalled)
        SetError("Time-out: the data connection moved no byte for " + std::to_string(StalledDataTimeoutS) + " s.");
    else if (rc != CURLE_OK)
        SetCallError(c, rc);
    else if (!ok)
        SetError(c.lastReply.empty() ? "No final reply from the server." : c.lastReply);
    if (began) *began = c.dataBegan || bytesSent_.load() > 0;
    return ok;
}

bool TFtpTransfer::StoreInPlace(FILE* file, const std::string& local, const std::string& folder,
                                const std::string& name) {
    // Under its own name the file is cut while it goes: only once no list
    // on the server names it can no sign take it half-way.
    if (!inPlaceAllowed_.load()) {
        SetError("The server renames no file, and \"filelist.dat\" on it could not be removed first: a file "
                 "stored under its own name could be fetched by a sign while it is cut short. Nothing was stored; "
                 "let the server rename files, or delete \"filelist.dat\" on it.");
        return false;
    }
    bool began = false;
    if (Store(file, local, folder, name, &began)) return true;
    if (began) {
        std::lock_guard<std::mutex> lock(errorMutex_);
        if (std::find(incomplete_.begin(), incomplete_.end(), name) == incomplete_.end()) incomplete_.push_back(name);
    }
    return false;
}

std::vector<std::string> TFtpTransfer::IncompleteFiles() const {
    std::lock_guard<std::mutex> lock(errorMutex_);
    return incomplete_;
}

bool TFtpTransfer::ListNames(const std::string& folder, std::vector<std::string>& names) {
    TFtpCall call;
    if (!call.h) return false;
    std::string body;
    std::string url = Url(folder, "");
    if (url.back() != '/') url += '/';
    Prepare(call, url);
    curl_easy_setopt(call.h, CURLOPT_DIRLISTONLY, 1L);
    curl_easy_setopt(call.h, CURLOPT_WRITEFUNCTION, &KeepBody);
    curl_easy_setopt(call.h, CURLOPT_WRITEDATA, &body);
    const CURLcode rc = Perform(call.h, [this] {
        if (Pump) Pump();
        return !cancel_.load() && !terminate_.load();
    });
    if (rc != CURLE_OK) return false;
    names.clear();
    size_t at = 0;
    while (at < body.size()) {
        size_t end = body.find('\n', at);
        if (end == std::string::npos) end = body.size();
        std::string line = body.substr(at, end - at);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        // A server may name the entries with the folder in front.
        line = ExtractFileName(line);
        if (!line.empty()) names.push_back(line);
        at = end + 1;
    }
    return true;
}

bool TFtpTransfer::RemoveFile(const std::string& folder, const std::string& name) {
    if (DeleteRemoteFile(FtpRemotePath(folder, name))) return true;
    // Not deleted: gone only when the folder's listing does not name it.
    std::vector<std::string> names;
    if (!ListNames(folder, names)) return false;
    return std::find(names.begin(), names.end(), name) == names.end();
}

bool TFtpTransfer::ServerRenames(const std::string& folder) {
    // A rename begun on the folder and never finished: the connection
    // ends after the answer, and nothing is renamed.
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return Command(Url("", ""), {"RNFR " + (path.empty() ? std::string(".") : path)}, false);
}

bool TFtpTransfer::PutInPlace(const std::string& from, const std::string& to) {
    const std::string url = Url("", "");
    if (Command(url, {"RNFR " + from, "RNTO " + to}, false)) return true;
    // A server that will not rename onto an existing file: the older file
    // steps aside, and is deleted only once the new one has its name; else
    // it takes its name back.
    const std::string aside = to + ".old";
    if (!Command(url, {"*DELE " + aside, "RNFR " + to, "RNTO " + aside}, false)) return false;
    if (Command(url, {"RNFR " + from, "RNTO " + to}, false)) {
        // The new file has its name; the older one left as .old is only clutter.
        static_cast<void>(Command(url, {"DELE " + aside}, false));
        return true;
    }
    // The upload's failure is returned either way; the older file is back where the server lets it.
    static_cast<void>(Command(url, {"RNFR " + aside, "RNTO " + to}, false));
    return false;
}

bool TFtpTransfer::Upload(FILE* file, const std::string& local, const std::string& folder, const std::string& name) {
    if (renames_.load() == kRenameUnknown) renames_ = ServerRenames(folder) ? kRenameYes : kRenameNo;
    // A server that renames nothing takes the file under its own name, as
    // an upload without a temporary name would.
    if (renames_.load() == kRenameNo) return StoreInPlace(file, local, folder, name);
    // The bytes go under a temporary name that takes the real one only once
    // the transfer is whole: a cut transfer never leaves half a file where a
    // sign fetches the whole one.
    const std::string part = FtpPartName(name);
    const std::string remotePart = FtpRemotePath(folder, part);
    if (!Store(file, local, folder, part)) {
        // What a failed transfer left under the temporary name goes, where
        // the server allows it (a cancelled one is left as it is).
        // Only where the server allows it; a leftover under the temporary name is only clutter.
        if (!cancel_.load()) static_cast<void>(Command(Url("", ""), {"DELE " + remotePart}, false));
        return false;
    }
    if (PutInPlace(remotePart, FtpRemotePath(folder, name))) return true;
    // The server did not let the new file take the older one's place: the
    // older one is as it was, and the file goes again under its own name.
    // A leftover under the temporary name is only clutter: the file goes again under its own name.
    static_cast<void>(Command(Url("", ""), {"DELE " + remotePart}, false));
    renames_ = kRenameNo;
    if (cancel_.load()) return false;
    return StoreInPlace(file, local, folder, name);
}

void TFtpTransfer::Worker() {
    for (;;) {
        std::string local, folder, name;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait_for(lock, std::chrono::milliseconds(50),
                           [this] { return terminate_.load() || state_.load() == fusRequested; });
            if (terminate_) return;
            if (state_.load() != fusRequested) continue;
            local = pendingLocal_;
            folder = pendingDir_;
            name = pendingName_;
            state_ = fusUploading;
        }
        std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(local.c_str(), "rb"), &std::fclose);
        bool ok = false;
        if (file)
            ok = Upload(file.get(), local, folder, name);
        else
            SetError("Can not open " + local);
        state_ = ok ? fusDone : fusError;
    }
}

std::string FtpIndexStamp(TDateTime stamp) {
    DateParts d = DecodeDate(stamp);
    TimeParts t = DecodeTime(stamp);
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%2.2d.%2.2d.%4.4d, %2.2d:%2.2d:%2.2d", d.month, d.day, d.year, t.hour,
                  t.minute, t.second);
    return buffer;
}

std::string FtpIndexLine(const std::string& fileName, TDateTime stamp) {
    return "movie\\" + fileName + "," + FtpIndexStamp(stamp) + "\r\n";
}

void WriteUploadControlFile(const ScheduleList& schedule, const std::string& path) {
    TCommandFile cmd;
    cmd.ClearPlayList1();
    for (int i = 0; i < schedule.Count(); ++i) {
        const Scheduledata& e = schedule.Items(i);
        TScheduleEntry entry;
        entry.Weekdays = e.Weekdays;
        entry.StartDate = e.StartDate;
        entry.EndDate = e.EndDate;
        entry.StartHour = e.StartHour;
        entry.StartMinute = e.StartMinute;
        entry.StartSecond = e.StartSecond;
        entry.EndHour = e.EndHour;
        entry.EndMinute = e.EndMinute;
        entry.EndSecond = e.EndSecond;
        bool whole = IsTokenListData(e.Name) || IsSequenceData(e.Name);
        entry.Name = whole ? e.Name : ExtractFileName(e.Name);
        cmd.AddEntryList1(entry);
    }
    cmd.EndSchedule();
    cmd.SaveToFile(path);
}

void TScheduleFtpUpload::Cancel() {
    cancel_ = true;
    ftp_.Cancel();
}

void TScheduleFtpUpload::Wait(const std::function<bool()>& until) {
    while (!cancel_ && !until()) {
        if (view_.Pump) view_.Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool TScheduleFtpUpload::UploadOne(const std::string& local, const std::string& remote, const std::string& target) {
    if (cancel_) return false;
    if (view_.CurrentFile) view_.CurrentFile(ExtractFileName(local));
    const int64_t size = FileSize(local);
    auto show = [&](int64_t sent) {
        if (!view_.Progress) return;
        int file = size > 0 ? static_cast<int>(std::lround(sent * 100.0 / size)) : 0;
        int total = total_ > 0 ? static_cast<int>(std::lround((done_ + sent) * 100.0 / total_)) : 0;
        view_.Progress(std::min(file, 100), std::min(total, 100));
    };
    auto report = [&] {
        if (!cancel_ && view_.Error) view_.Error(ExtractFileName(remote) + ": " + ftp_.GetLastErrorText());
    };
    // A folder the server refuses, or a refused name, starts no upload.
    if (!ftp_.UploadFile(local, remote, target)) {
        report();
        return false;
    }
    Wait([&] {
        if (ftp_.GetState() == fusUploading) show(ftp_.GetBytesSent());
        return ftp_.GetState() != fusRequested && ftp_.GetState() != fusUploading;
    });
    Wait([&] { return ftp_.GetState() == fusDone || ftp_.GetState() == fusError; });
    done_ += ftp_.GetBytesSent();
    show(0);
    if (cancel_) return false;
    if (ftp_.GetState() != fusDone) {
        report();
        return false;
    }
    return true;
}

namespace {

// A folder of one upload in the program folder, removed with what it holds.
class TUploadWorkFolder {
public:
    explicit TUploadWorkFolder(const std::string& programFolder) {
        std::string pattern = IncludeTrailingPathDelimiter(programFolder.empty() ? "." : programFolder) + ".ftp-XXXXXX";
        if (::mkdtemp(&pattern[0])) path_ = pattern + "/";
    }
    ~TUploadWorkFolder() {
        if (path_.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TUploadWorkFolder(const TUploadWorkFolder&) = delete;
    TUploadWorkFolder& operator=(const TUploadWorkFolder&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

}  // namespace

bool TScheduleFtpUpload::UploadAll(const ScheduleList& schedule, const TFtpSettings& settings,
                                   const std::string& programFolder, const std::string& archiveFolder) {
    if (schedule.Count() == 0) return true;
    const TScheduleFiles needed = kFtpUpload.ScheduleFiles(schedule, archiveFolder);
    // A message the sign could not play goes nowhere, and is named.
    if (!needed.Bad.empty()) {
        std::string text;
        for (const TScheduleFiles::TBadFile& bad : needed.Bad) text += NotValidMessageText(bad.Path) + "\n";
        if (view_.Error) view_.Error(text + "Nothing was uploaded.");
        return false;
    }
    if (!needed.Missing.empty()) {
        std::string text;
        for (const std::string& name : needed.Missing) text += name + " does not exist...\n";
        if (view_.Error) view_.Error(text + "Nothing was uploaded.");
        return false;
    }
    // The server's folder keeps the files by their bare names: of two files
    // of one name, one would take the other's place.
    if (needed.Clashes()) {
        if (view_.Error)
            view_.Error(needed.Clash + " and " + needed.ClashWith +
                        " have the same name, and the server's folder can hold only one of them: rename one of the "
                        "files.\nNothing was uploaded.");
        return false;
    }
    if (Trim(settings.Server).empty()) {
        if (view_.Error) view_.Error("No FTP server is set: enter the server's address.");
        return false;
    }
    ftp_.Server = Trim(settings.Server);
    ftp_.UserName = settings.UserName;
    ftp_.Password = settings.Password;
    ftp_.Port = settings.Port;
    ftp_.Pump = view_.Pump;
    // The state waited for below says whether it connected.
    static_cast<void>(ftp_.Connect());
    Wait([&] { return ftp_.GetState() == fusConnected || ftp_.GetState() == fusError; });
    if (ftp_.GetState() != fusConnected) {
        if (view_.Error && !cancel_) view_.Error("Connection unsuccessfull!");
        ftp_.Disconnect();
        return false;
    }
    const std::string target = settings.TargetDir;
    const std::vector<std::string>& files = needed.Files;
    total_ = done_ = 0;
    for (const std::string& f : files) total_ += std::max<int64_t>(FileSize(f), 0);
    // No sign fetches while the list is gone: a file that can only be
    // stored under its own name (a server that renames nothing) goes only
    // then.
    ftp_.AllowInPlace(ftp_.RemoveFile(target, "filelist.dat"));
    index_.clear();
    bool complete = true;
    for (const std::string& f : files) {
        if (cancel_) break;
        if (!UploadOne(f, ExtractFileName(f), target)) {
            complete = false;
            continue;
        }
        index_ += FtpIndexLine(ExtractFileName(f), FileStamp(f));
    }
    // The command file and the index name every message file: with one
    // missing on the server they would name what is not there.
    if (!complete || cancel_) {
        if (!complete && !cancel_ && view_.Error)
            view_.Error("\"control.cmd\" and \"filelist.dat\" were not uploaded: a file of the schedule failed.");
        ReportIncomplete();
        ftp_.Disconnect();
        return false;
    }
    // The command file and the index are this upload's own: they are made
    // in a folder of its own, removed afterwards, never over the program
    // folder's "Control.cmd" that local mode's player reads.
    TUploadWorkFolder work(programFolder);
    if (work.Path().empty()) {
        if (view_.Error) view_.Error("Cannot create a working folder in " + programFolder);
        ftp_.Disconnect();
        return false;
    }
    const std::string control = work.Path() + "control.cmd";
    const std::string list = work.Path() + "filelist.dat";
    bool listed = false;
    try {
        WriteUploadControlFile(schedule, control);
        if (UploadOne(control, "control.cmd", target)) {
            index_ += "control.cmd," + FtpIndexStamp(FileStamp(control));
            WriteFileAtomic(list, index_.data(), index_.size());
            listed = UploadOne(list, "filelist.dat", target);
        }
    } catch (const std::exception& e) {
        if (view_.Error) view_.Error(e.what());
    }
    if (!listed) ReportIncomplete();
    ftp_.Disconnect();
    return listed && !cancel_;
}

void TScheduleFtpUpload::ReportIncomplete() {
    const std::vector<std::string> cut = ftp_.IncompleteFiles();
    if (cut.empty() || !view_.Error) return;
    std::string names;
    for (const std::string& name : cut) names += "\n" + name;
    view_.Error("These files on the server are incomplete: their upload was cut short and their older versions are "
                "gone (no \"filelist.dat\" names them, so no sign fetches them; upload again):" + names);
}
