#include "transfer/send_files.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "base/exceptions.h"
#include "base/file_util.h"
#include "base/text.h"
#include "base/wait.h"
#include "scheduler/file_container.h"
#include "signlink/command_file.h"
#include "transfer/file_stamp.h"
#include "transfer/sign_info_block.h"
#include "transfer/sign_requests.h"
#include "transfer/transfer_logs.h"
#include "transfer/transfer_settings.h"

namespace {

// Largest inflated message image accepted.
constexpr uint32_t kMaxMessageImage = 512u * 1024 * 1024;

TNullSendFilesUi g_nullUi;

ISendFilesUi& UiOf(TSendFilesContext& c) { return c.Ui ? *c.Ui : g_nullUi; }

std::string ProgramFolder() {
    const std::string& f = TransferGlobals().ProgramFolder;
    return f.empty() ? std::string("./") : IncludeTrailingPathDelimiter(f);
}

bool Contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

// Pumps the engine for a while.
void Pause(TDataTransfer& t, uint32_t ms) {
    if (ms > 0) t.Delay(ms);
}

// The checks of a message send against the sign's information record;
// false (after box and log) when the sign cannot take the message.
bool SignFitsMessage(TDataTransfer& t, ISendFilesUi& ui) {
    t.RequestSignInfo();
    t.WaitForCompletion();
    TSignInfoBlock info = DecodeSignInfoBlock(t.SignInfo().data(), t.SignInfo().size());
    const TTransferGlobals& g = TransferGlobals();
    if (info.Width != g.SignWidth || info.Height != g.SignHeight) {
        std::string text = Format("Wrong size!!  need %dX%d...", info.Width, info.Height);
        WriteSendLog(text);
        ui.ShowMessage(text, "ERROR");
        return false;
    }
    if (info.PlayerVersionThousandths() < kMinPlayerVersion) {
        std::string text = "Wrong version!!  need signplayer V1.918 and above...";
        ui.ShowMessage(text, "ERROR");
        WriteSendLog(text);
        return false;
    }
    if (info.StorageFreeKb < info.StorageTotalKb / 2.0) {
        std::string text = Format("Free storage size is about %d%% ...",
                                  static_cast<int>(static_cast<uint64_t>(info.StorageFreeKb) * 100 / info.StorageTotalKb));
        ui.ShowMessage(text, "WARNING");
        WriteSendLog(text);
    }
    return true;
}

bool IsCheckedExtension(const std::string& upperExt) {
    static const char* const kExts[] = {".KRM", ".AVI", ".MPG", ".MPEG", ".ANI", ".PTN"};
    for (const char* e : kExts)
        if (upperExt == e) return true;
    return upperExt == UpperCase(TransferGlobals().SrcFileExt);
}

// Adds to the send list the referenced files that the sign lacks. Every
// entry is checked, however many there are; a file the sign does not
// answer about is sent.
void AddMissingFiles(TSignRequests& requests, const std::vector<std::string>& check, std::vector<std::string>& send,
                     ISendFilesUi& ui) {
    for (const std::string& entry : check) {
        if (entry.empty() || !IsCheckedExtension(UpperCase(ExtractFileExt(entry)))) continue;
        ui.ShowStatus(Format("Check remote %s ...", ExtractFileName(entry).c_str()));
        int32_t stamp = 0, size = 0;
        bool answered = requests.QueryRemoteFile(entry, stamp, size);
        if (answered && size == FileSize(entry) && stamp == GetFileStamp(entry)) {
            WriteSendLog(Format("remote %s is exist!", entry.c_str()));
            continue;
        }
        WriteSendLog(Format("remote %s is not exist, add to list...", entry.c_str()));
        if (std::find(send.begin(), send.end(), entry) == send.end()) send.push_back(entry);
    }
}

// Shows a remaining error text and waits for the engine's message box.
bool FinishFileList(TDataTransfer& t, ISendFilesUi& ui, bool result) {
    t.OnDisplayProgress = nullptr;
    ui.EndProgress();
    if (!t.ErrorText().empty()) {
        ui.ShowMessage(t.ErrorText(), "ERROR");
        result = false;
    }
    return result;
}

}  // namespace

std::string GetControlFilePath() { return ProgramFolder() + "Control.cmd"; }

std::unique_ptr<TStream> OpenMessageFile(const std::string& path) {
    std::string found = FindFileNoCase(path);
    if (found.empty()) return nullptr;
    const std::string ext = UpperCase(ExtractFileExt(path));
    try {
        if (Contains(ext, ".S8")) return std::make_unique<TFileStream>(found, fmOpenRead);
        if (ext != UpperCase(TransferGlobals().SrcFileExtZ)) return nullptr;
        std::vector<uint8_t> bytes = ReadWholeFile(found);
        if (bytes.size() < 8 || std::memcmp(bytes.data(), "zzzz", 4) != 0) return nullptr;
        uint32_t length = bytes[4] | (bytes[5] << 8) | (bytes[6] << 16) | (static_cast<uint32_t>(bytes[7]) << 24);
        if (length == 0 || length > kMaxMessageImage) return nullptr;
        std::vector<uint8_t> raw(length);
        uLongf rawLength = length;
        if (uncompress(raw.data(), &rawLength, bytes.data() + 8, static_cast<uLong>(bytes.size() - 8)) != Z_OK)
            return nullptr;
        raw.resize(rawLength);
        return std::make_unique<TMemoryStream>(std::move(raw));
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::string FindMessageFile(const std::string& path) {
    if (path.empty()) return std::string();
    std::string found = FindFileNoCase(ToNativePath(path));
    if (!found.empty() && FileExists(found)) return found;
    const std::string name = ExtractFileName(path);
    if (name.empty()) return std::string();
    found = FindFileNoCase(ProgramFolder() + name);
    if (!found.empty() && FileExists(found)) return found;
    const std::string& current = TransferGlobals().CurrentFilePath;
    if (!current.empty()) {
        found = FindFileNoCase(IncludeTrailingPathDelimiter(ToNativePath(current)) + name);
        if (!found.empty() && FileExists(found)) return found;
    }
    return std::string();
}

void CollectExternalFonts(const std::string& path, std::vector<std::string>& list) {
    std::unique_ptr<TStream> s = OpenMessageFile(path);
    if (!s) return;
    try {
        const int64_t size = s->Size();
        if (size < 8) return;
        s->SetPosition(size - 4);
        if (s->ReadBytes(4) != "FILE") return;
        s->SetPosition(size - 8);
        int64_t offset = s->ReadI32();
        if (offset < 0 || offset > size - 8) return;
        s->SetPosition(offset);
        scheduler::TFileContainer container;
        container.LoadFromStream(*s);
        std::unique_ptr<TMemoryStream> item = container.ExtractItem("C:\\ExtFont.CFG");
        if (!item) return;
        int32_t count = item->ReadI32();
        for (int32_t i = 0; i < count; ++i) {
            std::string name = SafeWireFileName(item->ReadString16());
            if (name.empty()) continue;
            std::string found = FindMessageFile(ProgramFolder() + "ExtFont/" + name);
            if (!found.empty()) list.push_back(found);
        }
    } catch (const std::exception&) {
        // A damaged container adds what was read before the damage.
    }
}

void CollectMessageMediaFiles(const std::string& path, std::vector<std::string>& list, ITransferUi* ui) {
    std::unique_ptr<TStream> s = OpenMessageFile(path);
    if (!s) return;
    auto add = [&list](const std::string& name) {
        std::string found = FindMessageFile(name);
        if (!found.empty()) list.push_back(found);
    };
    try {
        uint16_t magic = s->ReadU16();
        if (magic != 1992 && magic != 401 && magic != 405) {
            if (ui) ui->ShowMessage("Not a valid QEL file...", "ERROR");
            return;
        }
        if (magic == 405) s->ReadU32();  // CRC
        uint16_t words[4];
        for (uint16_t& w : words) w = s->ReadU16();
        // Sub-file table: a used slot is its index, a 9-byte name and a
        // 16-bit use count; an empty slot is 0xFFFF alone.
        for (int slot = 0; slot < (words[0] >> 8); ++slot)
            if (s->ReadU16() != 0xFFFF) s->ReadBytes(9 + 2);
        // Animation list: 255 slots.
        if ((words[2] >> 8) > 0) {
            for (int slot = 0; slot < 255; ++slot) {
                int16_t index = s->ReadI16();
                if (index < 0 || index > 255) continue;
                uint32_t tag = s->ReadU32();
                if (tag == 0xF6F6F6F6u) {
                    int32_t length = s->ReadI32();
                    if (length < 0 || length > s->Remaining()) throw EReadError("bad animation name");
                    add(s->ReadBytes(length));
                    continue;
                }
                // Embedded: an optional tag, then the picture count, 20
                // bytes and 370 bytes per picture.
                if (tag != 0xF5F5F5F5u) s->Seek(-4, soFromCurrent);
                uint16_t pictures = s->ReadU16();
                int64_t skip = 20 + 370 * static_cast<int64_t>(pictures);
                if (skip > s->Remaining()) throw EReadError("animation past the end");
                s->Seek(skip, soFromCurrent);
            }
        }
        // Background logos: name, kind, pictures; a kind 240 entry is a video.
        uint16_t entries = s->ReadU16();
        for (uint16_t e = 0; e < entries; ++e) {
            std::string name = s->ReadString16();
            uint8_t kind = s->ReadU8();
            uint16_t pictures = s->ReadU16();
            for (uint16_t p = 0; p < pictures; ++p) {
                s->ReadU16();
                s->ReadU16();
                uint32_t size = s->ReadU32();
                if (size > s->Remaining()) throw EReadError("picture past the end");
                s->Seek(size, soFromCurrent);
            }
            if (kind == 240 && !name.empty()) add(name);
        }
    } catch (const std::exception&) {
        // A damaged file adds what was found before the damage.
    }
}

bool SendFileList(TDataTransfer& t, const std::vector<std::string>& paths, TSendFilesContext& context) {
    ISendFilesUi& ui = UiOf(context);
    t.ClearError();
    bool result = true;
    int64_t total = 0;
    for (const std::string& p : paths) total += std::max<int64_t>(FileSize(p), 0);
    int64_t completed = 0;
    ui.BeginProgress(t, false, total);
    t.OnDisplayProgress = [&](TDataTransfer*, int64_t sent, int64_t) { ui.Progress(completed + sent, total); };
    for (const std::string& path : paths) {
        if (!FileExists(path)) {
            WriteSendLog(Format("%s is not exist...", path.c_str()));
            continue;
        }
        t.BeginTransfer();
        ui.ShowProgressFile(path);
        int r = t.SendFile(path, ExtractFileName(path));
        if (t.ErrorFlag()) {
            if (!t.ErrorText().empty()) WriteSendLog(t.ErrorText());
            result = false;
            break;
        }
        WriteSendLog(Format(r == 0 ? "%s send success!" : "%s send failure!", path.c_str()));
        // The next file's send clears the engine's error text, so a file
        // that failed must fail the list here.
        if (r != 0) result = false;
        completed += std::max<int64_t>(FileSize(path), 0);
        ui.Progress(completed, total);
        Pause(t, context.FilePauseMs);
    }
    return FinishFileList(t, ui, result);
}

bool ReceiveFileList(TSignRequests& requests, const std::vector<std::string>& remoteNames, const std::string& folder,
                     TSendFilesContext& context) {
    ISendFilesUi& ui = UiOf(context);
    TDataTransfer& t = requests.Transfer();
    const std::string dest = folder.empty() ? std::string("./") : IncludeTrailingPathDelimiter(folder);
    std::vector<std::string> fetch;
    std::vector<int64_t> sizes;
    int64_t total = 0;
    for (const std::string& name : remoteNames) {
        int32_t stamp = 0, size = 0;
        std::string part = name.substr(name.find_last_of("/\\") == std::string::npos ? 0 : name.find_last_of("/\\") + 1);
        if (requests.QueryRemoteFile(part, stamp, size) && size != 0) {
            fetch.push_back(name);
            sizes.push_back(size);
            total += size;
        }
    }
    int64_t completed = 0;
    bool result = true;
    ui.BeginProgress(t, true, total);
    t.OnDisplayProgress = [&](TDataTransfer*, int64_t done, int64_t) { ui.Progress(completed + done, total); };
    for (size_t i = 0; i < fetch.size(); ++i) {
        ui.ShowProgressFile(fetch[i]);
        int r = requests.ReceiveRemoteFile(dest, fetch[i]);
        if (t.ErrorFlag()) {
            WriteSendLog(t.ErrorText());
            result = false;
            break;
        }
        if (r != 0) {
            WriteSendLog(fetch[i] + " Receive Error...");
            ui.ShowMessage(fetch[i] + " Receive Error...", "ERROR");
            result = false;
            break;
        }
        completed += sizes[i];
        Pause(t, context.FilePauseMs);
    }
    return FinishFileList(t, ui, result);
}

bool SendFilesToSign(const std::string& path, TSendFilesContext& context) {
    ISendFilesUi& ui = UiOf(context);
    // The log outlives the engine, which may still write to it when freed.
    TCommLog commLog;
    std::unique_ptr<TDataTransfer> t = CreateTransferFromIni();
    if (!t) return false;
    commLog.Open(ProgramFolder());
    AttachTransferLogs(*t, commLog);
    t->SetUi(&ui);
    if (context.OnTransferCreated) context.OnTransferCreated(*t);
    TSignRequests requests(*t);

    bool result = false;
    try {
        t->Connect();
        if (!t->Connected()) {
            t->Disconnect();
            return false;
        }
        const TTransferGlobals& g = TransferGlobals();
        const std::string messageExt = UpperCase(g.SrcFileExt);
        const std::string ext = UpperCase(ExtractFileExt(path));
        const bool isMessage = !path.empty() && ext == messageExt;
        bool fits = true;
        if (isMessage) fits = SignFitsMessage(*t, ui);
        if (fits) {
            ui.ShowStatus("Check remote file status...");
            WriteSendLog("Check remote file status...");
            std::vector<std::string> check, send;
            if (path.empty()) {
                send.push_back(GetControlFilePath());
            } else {
                const bool temp = Contains(path, "__TEMP__.");
                if (isMessage) {
                    CollectExternalFonts(path, check);
                    CollectMessageMediaFiles(path, check, &ui);
                    if (!temp) check.push_back(path);
                    AddMissingFiles(requests, check, send, ui);
                    if (temp) send.push_back(path);
                }
                if (ext == ".TAR" || ext == ".ZAN" || ext == ".ANI") send.push_back(path);
                if (UpperCase(ExtractFileName(path)) != "__DEF__" + messageExt) send.push_back(GetControlFilePath());
            }
            ui.CloseStatus();
            result = SendFileList(*t, send, context);
        }
    } catch (const std::exception& e) {
        WriteSendLog(e.what());
        result = false;
    }
    ui.CloseStatus();
    t->Disconnect();
    return result;
}

bool SendDebugModeCommand(TSendFilesContext& context) {
    TCommandFile cmd;
    cmd.SwitchLedDebug();
    cmd.SaveToFile(GetControlFilePath());
    return SendFilesToSign(std::string(), context);
}
