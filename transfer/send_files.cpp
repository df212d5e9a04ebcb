#include "transfer/send_files.h"

#include <algorithm>
#include <cstring>

#include "base/regular_file.h"
#include "base/exceptions.h"
#include "base/file_util.h"
#include "base/report.h"
#include "base/text.h"
#include "base/wait.h"
#include "model/animation.h"
#include "model/file_container.h"
#include "model/message_file.h"
#include "model/message_reader.h"
#include "model/palettes.h"
#include "model/ptn_font.h"
#include "signlink/command_file.h"
#include "transfer/file_stamp.h"
#include "transfer/message_roads.h"
#include "transfer/sent_files.h"
#include "transfer/sign_info_block.h"
#include "transfer/sign_requests.h"
#include "transfer/transfer_logs.h"
#include "transfer/transfer_settings.h"

namespace {

TNullSendFilesUi g_nullUi;

// The refusal of a message that needs two different files of one name,
// the two names following it, one a line.
constexpr char kNameClash[] =
    "The message needs two different files of one name, and the sign can hold only one of them:";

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
    if (!t.WaitForCompletion() || !t.Done()) {
        // A lost or damaged answer says nothing about the sign's size.
        const std::string text = "The sign sent no information!!";
        WriteSendLog(text);
        ui.ShowMessage(text, "ERROR");
        return false;
    }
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
        // The sign has the file when it holds the content this PC sent it,
        // never by size and stamp alone.
        if (answered && SignHoldsFile(requests.Transfer(), entry, stamp, size)) {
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
        if (!t.ErrorTextShown()) ui.ShowMessage(t.ErrorText(), "ERROR");
        result = false;
    }
    return result;
}

}  // namespace

std::string GetControlFilePath() { return ProgramFolder() + "Control.cmd"; }

TOwnCommandFile::TOwnCommandFile() : path_(MakeTempFileIn(ProgramFolder(), "~cmd")) {}

// A command file left behind is only clutter: the next one has a new name.
TOwnCommandFile::~TOwnCommandFile() { static_cast<void>(DeleteFile(path_)); }

namespace {
// The command file a send gives the sign.
std::string CommandFileOf(const TSendFilesContext& context) {
    return context.CommandFile.empty() ? GetControlFilePath() : context.CommandFile;
}
}  // namespace

bool SendsOnItsOwn(const std::string& path) {
    const std::string ext = UpperCase(ExtractFileExt(path));
    return ext == UpperCase(TransferGlobals().SrcFileExt) || ext == ".TAR" || ext == ".ZAN" || ext == ".ANI";
}

std::string SentFileDamage(const std::string& path) {
    const std::string ext = UpperCase(ExtractFileExt(path));
    const std::string name = ExtractFileName(path);
    if (ext == ".ZAN" || ext == ".ANI") {
        ANIMA animation;
        TFileContainer container;
        std::string error;
        if (ReadAnimationFile(path, animation, container, error)) return std::string();
        return Format("%s does not read as an animation: %s", name.c_str(),
                      error.empty() ? "CRC check error!!" : error.c_str());
    }
    if (ext == ".PTN") {
        try {
            static_cast<void>(ReadSignFont(ReadWholeFile(FindFileNoCase(path)), name));
            return std::string();
        } catch (const EStreamError& e) {
            return Format("%s does not read as a font: %s", name.c_str(), e.what());
        }
    }
    return std::string();
}

std::unique_ptr<TStream> OpenMessageFile(const std::string& path) {
    std::string found = FindFileNoCase(path);
    if (found.empty()) return nullptr;
    TMessageImageNames names;
    names.rawMarks = {".S8"};
    names.packedExtension = TransferGlobals().SrcFileExtZ;
    return OpenMessageImage(found, names);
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

namespace {

// A file a message names: where FindMessageFile finds it, else beside the
// message itself (an archive's or an export's message keeps its files in
// its own folder); "" when it is nowhere.
std::string FindNamedFile(const std::string& name, const std::string& messageFolder) {
    std::string found = FindMessageFile(name);
    if (!found.empty() || messageFolder.empty()) return found;
    const std::string bare = ExtractFileName(ToNativePath(name));
    if (bare.empty()) return std::string();
    found = FindFileNoCase(messageFolder + bare);
    return !found.empty() && FileExists(found) ? found : std::string();
}

// The files of a message's contents: the external fonts, then the
// animation files and videos; what is found nowhere goes to `missing`.
void AddReferencedFiles(const TMessageContents& contents, const std::string& messageFolder,
                        std::vector<std::string>& list, std::vector<std::string>& missing) {
    auto add = [&](const std::string& name) {
        std::string found = FindNamedFile(name, messageFolder);
        if (!found.empty())
            list.push_back(found);
        else
            missing.push_back(name);
    };
    for (const std::string& font : contents.externalFonts) {
        std::string name = SafeWireFileName(font);
        if (!name.empty()) add(ProgramFolder() + "ExtFont/" + name);
    }
    if (!contents.header.IsMessage()) return;
    for (const std::string& file : contents.animationFiles) add(file);
    for (const TMessageContents::TBackLogo& logo : contents.backLogos)
        if (logo.kind == cmVideo && !logo.name.empty()) add(logo.name);
}

}  // namespace

std::string ListMessageFiles(const std::string& path, std::vector<std::string>& found,
                             std::vector<std::string>& missing, ITransferUi* ui) {
    std::unique_ptr<TStream> s = OpenMessageFile(path);
    std::string damage;
    if (!s) {
        // A file of the message's names that does not open as a message (a
        // packed form that does not inflate) is no message; another kind of
        // file (a video, an animation) is none to read.
        if (IsMessageFileName(path) && !FindFileNoCase(path).empty()) damage = "it cannot be read as a message";
    } else {
        TMessageContents contents = ReadMessageContents(*s);
        damage = contents.Damage();
        const size_t missingBefore = missing.size();
        if (damage.empty() || contents.header.IsMessage())
            AddReferencedFiles(contents, ExtractFilePath(path), found, missing);
        // The frames and the link block are read as File > Open reads them:
        // a message the composer would refuse is not sent either. (One whose
        // files are missing is refused for them, by their names.)
        if (damage.empty() && missing.size() == missingBefore) {
            const TMessageVerdict verdict = CheckMessageImage(*s, path);
            // A file it names that is not there is listed as missing.
            if (!verdict.readErrors.empty())
                damage = "it does not read whole: " + verdict.readErrors;
            else if (!verdict.framesRead)
                damage = "it holds no frames";
            while (!damage.empty() && damage.back() == '\n') damage.pop_back();
        }
    }
    if (!damage.empty() && ui) ui->ShowMessage(NotValidMessageText(path), "ERROR");
    return damage;
}

bool IsMessageFileName(const std::string& path) {
    const std::string ext = UpperCase(ExtractFileExt(path));
    const TTransferGlobals& g = TransferGlobals();
    return ext.find(".S8") != std::string::npos || (!g.SrcFileExt.empty() && ext == UpperCase(g.SrcFileExt)) ||
           (!g.SrcFileExtZ.empty() && ext == UpperCase(g.SrcFileExtZ));
}

std::string NotValidMessageText(const std::string& path) { return NamedMessage(kNotValidMessage, path); }

bool SendFileList(TDataTransfer& t, const std::vector<std::string>& paths, TSendFilesContext& context,
                  const std::vector<std::string>& signNames) {
    ISendFilesUi& ui = UiOf(context);
    t.ClearError();
    bool result = true;
    int64_t total = 0;
    for (const std::string& p : paths) total += std::max<int64_t>(FileSize(p), 0);
    int64_t completed = 0;
    ui.BeginProgress(t, false, total);
    t.OnDisplayProgress = [&](TDataTransfer*, int64_t sent, int64_t) { ui.Progress(completed + sent, total); };
    // The first file that fails ends the list: the files after it (the
    // command file last) would make the sign play or use what it lacks. Its
    // failure stays on the engine as the error text the end shows.
    for (size_t i = 0; i < paths.size(); ++i) {
        const std::string& path = paths[i];
        if (!FileExists(path)) {
            const std::string text = MissingFileText(path);
            WriteSendLog(text);
            t.SetError(text);
            result = false;
            break;
        }
        t.BeginTransfer();
        ui.ShowProgressFile(path);
        // A command file of the send's own reaches the sign, and the log, as
        // "Control.cmd".
        const std::string named =
            !context.CommandFile.empty() && path == context.CommandFile ? GetControlFilePath() : path;
        const std::string signName =
            i < signNames.size() && !signNames[i].empty() ? signNames[i] : ExtractFileName(named);
        const int r = t.SendFile(path, signName);
        if (r != 0 || t.ErrorFlag()) {
            const std::string failure = Format("%s send failure!", named.c_str());
            WriteSendLog(failure);
            if (t.ErrorText().empty())
                t.SetError(failure);
            else
                WriteSendLog(t.ErrorText());
            result = false;
            break;
        }
        WriteSendLog(Format("%s send success!", named.c_str()));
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
    std::vector<std::string> fetch, missing;
    std::vector<int64_t> sizes;
    int64_t total = 0;
    for (const std::string& name : remoteNames) {
        int32_t stamp = 0, size = 0;
        std::string part = name.substr(name.find_last_of("/\\") == std::string::npos ? 0 : name.find_last_of("/\\") + 1);
        if (!requests.QueryRemoteFile(part, stamp, size)) {
            // No answer (a lost link): told, not taken for a file to skip.
            WriteSendLog(name + " Receive Error...");
            ui.ShowMessage(name + " Receive Error...", "ERROR");
            return false;
        }
        if (size == 0) {
            // The sign no longer holds it (removed since its listing: no
            // stamp either): told, not passed over as if it had come. An
            // empty file has nothing to fetch.
            if (stamp == 0) missing.push_back(name);
            continue;
        }
        fetch.push_back(name);
        sizes.push_back(size);
        total += size;
    }
    for (const std::string& name : missing) {
        WriteSendLog(name + " is not exist...");
        ui.ShowMessage(name + " is not exist...", "ERROR");
    }
    int64_t completed = 0;
    bool result = missing.empty();
    ui.BeginProgress(t, true, total);
    // The file's size is the sign's (the engine's TotalBytes), never that of
    // a local file of the same name.
    t.OnDisplayProgress = [&](TDataTransfer*, int64_t done, int64_t fileSize) {
        if (fileSize > 0) ui.ProgressFileSize(fileSize);
        ui.Progress(completed + done, total);
    };
    for (size_t i = 0; i < fetch.size(); ++i) {
        ui.ShowProgressFile(fetch[i]);
        ui.ProgressFileSize(sizes[i]);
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
    // The settings just read name the message extension.
    if (!path.empty() && !SendsOnItsOwn(path)) {
        // Only "Control.cmd" would go: the file asked for would be reported
        // as sent without being sent. The operator is told, as the log is.
        const std::string text = Format("%s not sent: a file of this kind is not sent on its own...", path.c_str());
        WriteSendLog(text);
        ui.ShowMessage(text, "ERROR");
        return false;
    }
    // A file the send needs that is not there fails it before anything
    // is sent: the message, or the command file that would play it.
    const std::string messageExt = UpperCase(TransferGlobals().SrcFileExt);
    const bool withCommandFile = path.empty() || UpperCase(ExtractFileName(path)) != "__DEF__" + messageExt;
    for (const std::string& needed : {path, withCommandFile ? CommandFileOf(context) : std::string()}) {
        if (needed.empty() || FileExists(needed)) continue;
        const std::string text = MissingFileText(needed);
        WriteSendLog(text);
        ui.ShowMessage(text, "ERROR");
        return false;
    }
    // A command file cut short would have the sign run the records before
    // the cut (clear its play list, say) and drop the rest: it is refused,
    // named, and nothing is sent.
    if (withCommandFile) {
        const std::string command = CommandFileOf(context);
        const TCommandFileRead read = ReadCommandFile(command);
        if (!read.Whole()) {
            const std::string named = context.CommandFile.empty() ? command : GetControlFilePath();
            WriteSendLog(Format("%s: %s", named.c_str(), read.Damage.c_str()));
            const std::string text = NamedMessage(kDamagedCommandFile, named);
            WriteSendLog(text);
            ui.ShowMessage(text, "ERROR");
            return false;
        }
    }
    // So is a file the message needs: it is named, and nothing goes to a
    // sign that could not play the message whole. Nor does a message that
    // needs two files of one name, which the sign keeps in one place, nor
    // one that could not be read whole, which the sign could not play.
    const TScheduleFiles listed = !path.empty() && UpperCase(ExtractFileExt(path)) == messageExt
                                      ? kMessageSend.MessageFiles(path)
                                      : TScheduleFiles();
    std::vector<std::string> needs = listed.Files;
    needs.erase(std::remove(needs.begin(), needs.end(), path), needs.end());
    if (!listed.Bad.empty() || !listed.Missing.empty() || listed.Clashes()) {
        std::string text;
        for (const TScheduleFiles::TBadFile& bad : listed.Bad) {
            text += NotValidMessageText(bad.Path) + "\n";
            WriteSendLog(Format("%s: %s", bad.Path.c_str(), bad.Why.c_str()));
        }
        for (const std::string& name : listed.Missing) text += Format("%s is not exist...\n", name.c_str());
        // One name a line, so that the library gives the text in its
        // language line by line.
        if (listed.Clashes())
            text += Format("%s\n%s\n%s\n", kNameClash, listed.Clash.c_str(), listed.ClashWith.c_str());
        WriteSendLog(text);
        ui.ShowMessage(text, "ERROR");
        return false;
    }
    // A file sent on its own (an animation), and each file the message
    // needs (its animations and fonts), is read whole by the reader of its
    // kind first: another kind of file, or one cut short, under its name
    // would take the place of the sign's good one. It is named, and why.
    std::vector<std::string> readFirst = needs;
    if (!path.empty() && UpperCase(ExtractFileExt(path)) != messageExt) readFirst.push_back(path);
    for (const std::string& file : readFirst) {
        const std::string why = SentFileDamage(file);
        if (why.empty()) continue;
        WriteSendLog(Format("%s: %s", file.c_str(), why.c_str()));
        const std::string text = NamedMessage(kDamagedCommandFile, file) + "\n" + why;
        WriteSendLog(text);
        ui.ShowMessage(text, "ERROR");
        return false;
    }
    // The communication log is a help only: the send goes on without it.
    static_cast<void>(commLog.Open(ProgramFolder()));
    AttachTransferLogs(*t, commLog);
    t->SetUi(&ui);
    if (context.OnTransferCreated) context.OnTransferCreated(*t);
    TSignRequests requests(*t);

    bool result = false;
    try {
        t->Connect();
        if (!t->Connected()) {
            // A sign that cannot be reached or does not wake is a failed send:
            // the send log says why, as it does for every other failure.
            if (!t->ErrorText().empty()) WriteSendLog(t->ErrorText());
            t->Disconnect();
            return false;
        }
        const std::string ext = UpperCase(ExtractFileExt(path));
        const bool isMessage = !path.empty() && ext == messageExt;
        bool fits = true;
        if (isMessage) fits = SignFitsMessage(*t, ui);
        if (fits) {
            ui.ShowStatus("Check remote file status...");
            WriteSendLog("Check remote file status...");
            std::vector<std::string> check, send;
            if (path.empty()) {
                send.push_back(CommandFileOf(context));
            } else {
                const bool temp = Contains(path, "__TEMP__.");
                if (isMessage) {
                    check = needs;
                    if (!temp) check.push_back(path);
                    AddMissingFiles(requests, check, send, ui);
                    if (temp) send.push_back(path);
                }
                if (!isMessage) send.push_back(path);
                if (withCommandFile) send.push_back(CommandFileOf(context));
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

std::string SentFileDisplayName(const std::string& path) {
    const TTransferGlobals& g = TransferGlobals();
    if (g.CurrentFileName.empty()) return path;
    const std::string name = UpperCase(ExtractFileName(path));
    const std::string ext = UpperCase(g.SrcFileExt);
    return name == "__TEMP__" + ext || name == "__TEMP2__" + ext ? g.CurrentFileName : path;
}

void LogEveryTransfer(TSendFilesContext& context, TCommLog& commLog) {
    context.OnTransferCreated = [&commLog, before = context.OnTransferCreated](TDataTransfer& t) {
        if (commLog.Open(ProgramFolder())) AttachTransferLogs(t, commLog);
        if (before) before(t);
    };
}

bool SendOwnCommandFile(const std::function<void(const std::string& path)>& write, TSendFilesContext& context) {
    const TOwnCommandFile own;
    write(own.Path());
    TSendFilesContext withOwn = context;
    withOwn.CommandFile = own.Path();
    return SendFilesToSign(std::string(), withOwn);
}

bool SendDebugModeCommand(TSendFilesContext& context) {
    TCommandFile cmd;
    cmd.SwitchLedDebug();
    return SendOwnCommandFile([&cmd](const std::string& path) { cmd.SaveToFile(path); }, context);
}
