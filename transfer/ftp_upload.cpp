#include "transfer/ftp_upload.h"

#include <curl/curl.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>

#include "base/file_util.h"
#include "base/ini_file.h"
#include "scheduler/data/sequence.h"
#include "scheduler/data/token_list_text.h"
#include "signlink/command_file.h"
#include "transfer/registry_values.h"

namespace {

void GlobalInit() {
    static const bool done = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)done;
}

struct CurlHandle {
    CURL* h = curl_easy_init();
    char error[CURL_ERROR_SIZE] = {};
    ~CurlHandle() {
        if (h) curl_easy_cleanup(h);
    }
};

size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

TDateTime FileStamp(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return 0;
    return UnixToLocalDateTime(st.st_mtime);
}

}  // namespace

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
    std::string f = folder;
    // An absolute folder starts from the server's root, not the login folder.
    if (!f.empty() && f[0] == '/') f = "%2F" + f.substr(1);
    if (!f.empty() && f.back() != '/') f += '/';
    return url + f + file;
}

bool TFtpTransfer::RunCommand(const std::string& url, const std::vector<std::string>& quote) {
    CurlHandle c;
    if (!c.h) return false;
    curl_slist* list = nullptr;
    for (const std::string& q : quote) list = curl_slist_append(list, q.c_str());
    curl_easy_setopt(c.h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c.h, CURLOPT_USERNAME, UserName.c_str());
    curl_easy_setopt(c.h, CURLOPT_PASSWORD, Password.c_str());
    curl_easy_setopt(c.h, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(c.h, CURLOPT_ERRORBUFFER, c.error);
    curl_easy_setopt(c.h, CURLOPT_CONNECTTIMEOUT, 15L);
    curl_easy_setopt(c.h, CURLOPT_WRITEFUNCTION, &Discard);
    if (list) curl_easy_setopt(c.h, CURLOPT_QUOTE, list);
    CURLcode rc = curl_easy_perform(c.h);
    curl_slist_free_all(list);
    if (rc != CURLE_OK) SetError(c.error[0] ? c.error : curl_easy_strerror(rc));
    return rc == CURLE_OK;
}

bool TFtpTransfer::Connect() {
    cancel_ = false;
    bool ok = RunCommand(Url("", ""), {});
    state_ = ok ? fusConnected : fusError;
    return ok;
}

void TFtpTransfer::Disconnect() { state_ = fusIdle; }

bool TFtpTransfer::UploadFile(const std::string& localPath, const std::string& remoteName,
                              const std::string& targetDir) {
    int32_t s = state_.load();
    if (s == fusIdle || s == fusRequested || s == fusUploading) return false;
    bytesSent_ = 0;
    // The folder must exist: the server's answer to changing into it.
    if (!RunCommand(Url(targetDir, ""), {})) return false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pendingLocal_ = localPath;
        pendingUrl_ = Url(targetDir, ExtractFileName(remoteName));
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

void TFtpTransfer::Worker() {
    for (;;) {
        std::string local, url;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait_for(lock, std::chrono::milliseconds(50),
                           [this] { return terminate_.load() || state_.load() == fusRequested; });
            if (terminate_) return;
            if (state_.load() != fusRequested) continue;
            local = pendingLocal_;
            url = pendingUrl_;
            state_ = fusUploading;
        }
        bool ok = false;
        std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(local.c_str(), "rb"), &std::fclose);
        CurlHandle c;
        if (file && c.h) {
            curl_easy_setopt(c.h, CURLOPT_URL, url.c_str());
            curl_easy_setopt(c.h, CURLOPT_USERNAME, UserName.c_str());
            curl_easy_setopt(c.h, CURLOPT_PASSWORD, Password.c_str());
            curl_easy_setopt(c.h, CURLOPT_UPLOAD, 1L);
            curl_easy_setopt(c.h, CURLOPT_TRANSFERTEXT, 0L);
            curl_easy_setopt(c.h, CURLOPT_READDATA, file.get());
            curl_easy_setopt(c.h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(FileSize(local)));
            curl_easy_setopt(c.h, CURLOPT_ERRORBUFFER, c.error);
            curl_easy_setopt(c.h, CURLOPT_CONNECTTIMEOUT, 15L);
            curl_easy_setopt(c.h, CURLOPT_NOPROGRESS, 0L);
            curl_easy_setopt(c.h, CURLOPT_XFERINFODATA, this);
            curl_easy_setopt(
                c.h, CURLOPT_XFERINFOFUNCTION,
                +[](void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t sent) -> int {
                    auto* t = static_cast<TFtpTransfer*>(self);
                    t->bytesSent_ = static_cast<int64_t>(sent);
                    return t->cancel_.load() || t->terminate_.load() ? 1 : 0;
                });
            CURLcode rc = curl_easy_perform(c.h);
            ok = rc == CURLE_OK;
            if (!ok) SetError(c.error[0] ? c.error : curl_easy_strerror(rc));
        } else {
            SetError("Can not open " + local);
        }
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

std::vector<std::string> CollectUploadFiles(const ScheduleList& schedule) {
    std::vector<std::string> files;
    for (int i = 0; i < schedule.Count(); ++i) {
        const std::string& name = schedule.Items(i).Name;
        if (IsTokenListData(name)) continue;
        if (IsSequenceData(name)) {
            TSequence seq;
            try {
                seq.LoadFromString(name);
            } catch (const std::exception&) {
                continue;
            }
            for (int k = 0; k < seq.Count(); ++k)
                if (!IsTokenListData(seq.GetItem(k))) files.push_back(seq.GetItem(k));
            continue;
        }
        files.push_back(name);
    }
    return files;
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

void TScheduleFtpUpload::UploadOne(const std::string& local, const std::string& remote, const std::string& target) {
    if (cancel_) return;
    if (view_.CurrentFile) view_.CurrentFile(ExtractFileName(local));
    const int64_t size = FileSize(local);
    auto show = [&](int64_t sent) {
        if (!view_.Progress) return;
        int file = size > 0 ? static_cast<int>(std::lround(sent * 100.0 / size)) : 0;
        int total = total_ > 0 ? static_cast<int>(std::lround((done_ + sent) * 100.0 / total_)) : 0;
        view_.Progress(std::min(file, 100), std::min(total, 100));
    };
    // A folder the server refuses starts no upload: the file is skipped.
    if (!ftp_.UploadFile(local, remote, target)) {
        if (view_.Error) view_.Error(ExtractFileName(local) + ": " + ftp_.GetLastErrorText());
        return;
    }
    Wait([&] {
        if (ftp_.GetState() == fusUploading) show(ftp_.GetBytesSent());
        return ftp_.GetState() != fusRequested && ftp_.GetState() != fusUploading;
    });
    Wait([&] { return ftp_.GetState() == fusDone || ftp_.GetState() == fusError; });
    done_ += ftp_.GetBytesSent();
    show(0);
}

bool TScheduleFtpUpload::UploadAll(const ScheduleList& schedule, const TFtpSettings& settings,
                                   const std::string& programFolder) {
    if (schedule.Count() == 0) return true;
    ftp_.Server = settings.Server;
    ftp_.UserName = settings.UserName;
    ftp_.Password = settings.Password;
    ftp_.Port = settings.Port;
    ftp_.Connect();
    Wait([&] { return ftp_.GetState() == fusConnected || ftp_.GetState() == fusError; });
    if (ftp_.GetState() != fusConnected) {
        if (view_.Error) view_.Error("Connection unsuccessfull!");
        return false;
    }
    const std::string target = settings.TargetDir;
    std::vector<std::string> files = CollectUploadFiles(schedule);
    total_ = done_ = 0;
    for (const std::string& f : files) total_ += std::max<int64_t>(FileSize(f), 0);
    ftp_.DeleteRemoteFile(target + "/filelist.dat");
    index_.clear();
    for (const std::string& f : files) {
        if (cancel_) break;
        index_ += FtpIndexLine(ExtractFileName(f), FileStamp(f));
        UploadOne(f, ExtractFileName(f), target);
    }
    const std::string control = programFolder + "control.cmd";
    WriteUploadControlFile(schedule, control);
    UploadOne(control, "control.cmd", target);
    index_ += "control.cmd," + FtpIndexStamp(FileStamp(control));
    const std::string list = programFolder + "filelist.dat";
    {
        std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(list.c_str(), "wb"), &std::fclose);
        if (out) std::fwrite(index_.data(), 1, index_.size(), out.get());
    }
    UploadOne(list, "filelist.dat", target);
    ftp_.Disconnect();
    return !cancel_;
}
