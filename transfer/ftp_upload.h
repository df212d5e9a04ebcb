#pragma once
// Uploading the scheduler's schedule to an FTP server: every message file
// the schedule plays, "control.cmd" holding the schedule and the index
// "filelist.dat". TFtpTransfer is the FTP client (libcurl); its uploads run
// on one worker thread that shares the upload state and the bytes-sent
// counter with the calling thread through atomics. TScheduleFtpUpload runs
// a whole upload and reports its progress to a window.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/date_time.h"
#include "schedule/schedule_data.h"

enum TFtpUploadState : int32_t {
    fusIdle = 0,
    fusConnected = 1,
    fusRequested = 2,
    fusUploading = 3,
    fusDone = 4,
    fusError = 1000,
};

// The [FTP] settings of signscheduler.ini. The password is kept enciphered
// (FtpPassword holds the cipher text) and never written in the clear.
struct TFtpSettings {
    // No server until the operator names one.
    std::string Server;
    std::string UserName = "sign1";
    std::string Password = "twoburql";
    std::string TargetDir = "/media/group1";
    // The server's port (21 unless the server address names another).
    int32_t Port = 21;
};
TFtpSettings ReadFtpSettings(const std::string& iniPath);
void WriteFtpSettings(const TFtpSettings& settings, const std::string& iniPath);

struct TFtpCall;

class TFtpTransfer {
public:
    // Starts the worker thread.
    TFtpTransfer();
    // Ends the worker thread, waits for it and disconnects.
    ~TFtpTransfer();
    TFtpTransfer(const TFtpTransfer&) = delete;
    TFtpTransfer& operator=(const TFtpTransfer&) = delete;

    std::string Server, UserName, Password;
    int32_t Port = 21;
    // Time limits: connecting, each answer of the server on the control
    // connection, and a data connection that moves no byte for this long.
    int32_t ConnectTimeoutS = 15;
    int32_t ResponseTimeoutS = 30;
    int32_t StalledDataTimeoutS = 30;
    // Runs while a command waits on the calling thread (the window's
    // events), so that Cancel is seen within a second.
    std::function<void()> Pump;

    // Logs in once to check the server and the login: state 1, or 1000.
    [[nodiscard]] bool Connect();
    // Changes into the target folder and hands the file to the worker:
    // state 2 and true, or false with the state unchanged when the folder
    // cannot be entered, the name is refused (FtpNameAllowed) or nothing
    // is connected.
    [[nodiscard]] bool UploadFile(const std::string& localPath, const std::string& remoteName, const std::string& targetDir);
    void Disconnect();
    int32_t GetState() const { return state_.load(); }
    int64_t GetBytesSent() const { return bytesSent_.load(); }
    // Deletes a file on the server (a path from the login folder, or an
    // absolute one); true on success.
    [[nodiscard]] bool DeleteRemoteFile(const std::string& remoteName);
    // Removes a file of the folder: true once the server holds no file of
    // that name (deleted, or not in the folder's listing).
    [[nodiscard]] bool RemoveFile(const std::string& folder, const std::string& name);
    // The names in a folder (NLST); false when the server gives no listing.
    [[nodiscard]] bool ListNames(const std::string& folder, std::vector<std::string>& names);
    // Whether a file may be stored under its own name on a server that
    // renames nothing: only once no list on the server names it (until the
    // next Connect).
    void AllowInPlace(bool allowed) { inPlaceAllowed_ = allowed; }
    // The files of this connection stored under their own names whose
    // upload began and did not end whole: the server holds them cut, their
    // older versions gone.
    std::vector<std::string> IncompleteFiles() const;
    std::string GetLastErrorText() const;
    // Ends the upload in progress (the worker's transfer stops) and the
    // command waiting on the calling thread.
    void Cancel() { cancel_ = true; }

private:
    // The URL of a file in a folder, each path segment percent-encoded.
    std::string Url(const std::string& folder, const std::string& file) const;
    [[nodiscard]] bool RunCommand(const std::string& url, const std::vector<std::string>& quote);
    // A command on the caller's thread (pumping, ended by Cancel, its
    // failure recorded), or on the worker's (neither).
    [[nodiscard]] bool Command(const std::string& url, const std::vector<std::string>& quote, bool caller);
    // Login, time limits, cancel check and the record of the server's
    // replies for one transfer.
    void Prepare(TFtpCall& call, const std::string& url);
    // Records why a call failed: the server's refusal in its own words,
    // a time-out, or libcurl's text.
    void SetCallError(const TFtpCall& call, int code);
    void Worker();
    // The worker's upload of one file into the folder under the name, in
    // the way the server allows: under a temporary name that takes the
    // real one once the transfer is whole, else under the real name.
    [[nodiscard]] bool Upload(FILE* file, const std::string& local, const std::string& folder, const std::string& name);
    // One transfer of the local file into the folder under the name; the
    // failure recorded.
    [[nodiscard]] bool Store(FILE* file, const std::string& local, const std::string& folder, const std::string& name,
               bool* began = nullptr);
    // Store under the real name, allowed only as AllowInPlace says; a cut
    // one is noted as incomplete.
    [[nodiscard]] bool StoreInPlace(FILE* file, const std::string& local, const std::string& folder, const std::string& name);
    // Whether the server lets the folder be renamed at all (asked once per
    // connection, before anything is stored).
    [[nodiscard]] bool ServerRenames(const std::string& folder);
    // Gives the uploaded file (from) the real name (to); false leaves the
    // older file of that name as it was.
    [[nodiscard]] bool PutInPlace(const std::string& from, const std::string& to);
    void SetError(const std::string& text);

    std::atomic<int32_t> state_{fusIdle};
    std::atomic<int64_t> bytesSent_{0};
    std::atomic<bool> cancel_{false};
    std::atomic<bool> terminate_{false};
    // Whether the server renames, learnt at the first upload of a connection.
    enum : int32_t { kRenameUnknown, kRenameYes, kRenameNo };
    std::atomic<int32_t> renames_{kRenameUnknown};
    std::atomic<bool> inPlaceAllowed_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
    // The pending upload (handed over under the mutex).
    std::string pendingLocal_, pendingDir_, pendingName_;
    mutable std::mutex errorMutex_;
    std::string lastError_;
    std::vector<std::string> incomplete_;
    std::thread worker_;
};

// Whether a file name may be stored in the target folder: not empty, not
// "." or "..", no folder separator and no control character.
[[nodiscard]] bool FtpNameAllowed(const std::string& name);
// The temporary name a file is uploaded under before it takes its own.
std::string FtpPartName(const std::string& name);
// A file of the target folder as FTP commands name it (from the login
// folder, or from the root for an absolute folder).
std::string FtpRemotePath(const std::string& folder, const std::string& name);

// "mm.dd.yyyy, hh:mm:ss" of a date-time.
std::string FtpIndexStamp(TDateTime stamp);
// "movie\NAME,stamp" + CR LF.
std::string FtpIndexLine(const std::string& fileName, TDateTime stamp);
// "control.cmd" of the upload: code 2, a code-1 entry per schedule entry
// as it is (names of files without folder), code 4.
void WriteUploadControlFile(const ScheduleList& schedule, const std::string& path);

// What an upload shows while it runs.
struct TFtpUploadView {
    std::function<void(const std::string&)> CurrentFile;
    std::function<void(int filePercent, int totalPercent)> Progress;
    std::function<void(const std::string&)> Error;
    // Processes the window's events during the waits.
    std::function<void()> Pump;
};

class TScheduleFtpUpload {
public:
    TScheduleFtpUpload(TFtpTransfer& ftp, const TFtpUploadView& view) : ftp_(ftp), view_(view) {}
    // Uploads the schedule with the settings; "control.cmd" and
    // "filelist.dat" are made in a working folder of the upload inside the
    // program folder (with a closing '/'), removed afterwards. Every failed
    // file is reported; when a message file failed, "control.cmd" and
    // "filelist.dat" (which would name it) are not uploaded. The files are
    // those of ListScheduleFiles (an open archive's folder given); a file
    // that cannot be found is named and the upload does not start.
    // "filelist.dat" is removed before any file goes; a server that renames
    // nothing gets files under their own names only once it is gone (else
    // nothing is stored, and why is said), and after a failure the files it
    // then holds cut short are named. False unless every file was stored.
    [[nodiscard]] bool UploadAll(const ScheduleList& schedule, const TFtpSettings& settings, const std::string& programFolder,
                   const std::string& archiveFolder = std::string());
    // Ends every wait; the transfer in progress stops.
    void Cancel();
    bool Cancelled() const { return cancel_; }
    // The index text written last.
    const std::string& IndexText() const { return index_; }

private:
    [[nodiscard]] bool UploadOne(const std::string& local, const std::string& remote, const std::string& target);
    // Names the files the server now holds cut short.
    void ReportIncomplete();
    void Wait(const std::function<bool()>& until);

    TFtpTransfer& ftp_;
    TFtpUploadView view_;
    bool cancel_ = false;
    int64_t total_ = 0, done_ = 0;
    std::string index_;
};
