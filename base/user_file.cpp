#include "base/user_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "base/exceptions.h"
#include "base/file_util.h"
#include "base/report.h"
#include "base/stream.h"
#include "base/text.h"

namespace {

// The road's texts; the boxes show them in the program's language.
constexpr char kReplaceQuestion[] = "%1 already exists.\nDo you want to replace it?";
constexpr char kOpenDocumentText[] = "%1 is the open document's own file: Save writes it.";
constexpr char kNotAFileText[] = "Cannot write %1: not a file";
constexpr char kCannotOpenText[] = "Cannot open file %1";
constexpr char kCannotReadText[] = "Cannot read %1";
constexpr char kNotCarriedWholeText[] = "The file was not written: it needs these files, found nowhere:%1";
constexpr char kCarriedClashText[] = "The file was not written: it needs these files, which have one name:%1";

TCarriedFilesReader& CarriedFilesReader() {
    static TCarriedFilesReader reader;
    return reader;
}

void ShowFailure(const std::string& text) { ReportMessage(text, "ERROR", TReportIcon::Error); }

}  // namespace

std::string WithExtension(const std::string& chosen, const std::string& extension) {
    if (chosen.empty() || SameText(ExtractFileExt(chosen), extension)) return chosen;
    // A name ending in a dot takes the extension once ("g." gives "g.seh").
    if (chosen.back() == '.') return chosen.substr(0, chosen.size() - 1) + extension;
    return chosen + extension;
}

bool SameFile(const std::string& a, const std::string& b) {
    return SamePlace(ResolveFilePlace(a), ResolveFilePlace(b));
}

namespace {

// What may happen to a file the user named: written, kept by the operator's
// No (or as the open document, which only Save writes), or refused with the
// reason shown (a folder or another non-file of that name).
enum class TMayWrite { Yes, Kept, Refused };

// The file is resolved once, by the caller, and named as it stands on disk
// (in whatever case).
TMayWrite AskMayWrite(const TUserFile& file, const TFilePlace& place) {
    if (file.path.empty()) return TMayWrite::Kept;
    if (!file.openDocument.empty() && SamePlace(place, ResolveFilePlace(file.openDocument))) {
        ShowFailure(NamedMessage(kOpenDocumentText, place.Name()));
        return TMayWrite::Kept;
    }
    if (place.found.empty()) return TMayWrite::Yes;
    if (!place.regular) {
        // A folder of that name is not asked about: it is not replaced.
        ShowFailure(!file.failureText.empty() ? file.failureText : NamedMessage(kNotAFileText, place.found));
        return TMayWrite::Refused;
    }
    if (file.confirmed) return TMayWrite::Yes;
    return AskQuestion(NamedMessage(kReplaceQuestion, place.found), "Warning", TReportButtons::YesNoDefaultNo) ==
                   TReportAnswer::Yes
               ? TMayWrite::Yes
               : TMayWrite::Kept;
}

// A file whose carried files are not all beside it: what became of the
// first that is not (the reason was shown).
struct TNotCarried {
    TUserWrite result;
};

// Puts the files that `listed` takes with it beside the file: each found is
// copied through the road by its bare name (one there with the same bytes
// stays); one found nowhere refuses the whole, naming every such file.
void CarryFiles(const std::string& listed, const TUserFile& file) {
    std::vector<std::string> found, missing;
    // A file that did not read whole goes nowhere.
    const std::string damage = ListCarriedFiles(listed, found, missing);
    if (!damage.empty()) {
        ShowFailure(damage);
        throw TNotCarried{TUserWrite::Failed};
    }
    if (!missing.empty()) {
        std::string list;
        for (const std::string& name : missing) list += "\n" + name;
        ShowFailure(NamedMessage(kNotCarriedWholeText, list));
        throw TNotCarried{TUserWrite::Failed};
    }
    // Two different files of one bare name cannot both stand beside it.
    for (size_t i = 0; i < found.size(); ++i)
        for (size_t j = i + 1; j < found.size(); ++j)
            if (SameText(ExtractFileName(found[i]), ExtractFileName(found[j])) && !SameFile(found[i], found[j])) {
                ShowFailure(NamedMessage(kCarriedClashText, "\n" + found[i] + "\n" + found[j]));
                throw TNotCarried{TUserWrite::Failed};
            }
    const std::string folder = ExtractFilePath(ToNativePath(file.path));
    for (const std::string& carried : found) {
        const std::string beside = folder + ExtractFileName(carried);
        if (FileExists(beside) && FileSize(beside) == FileSize(carried) &&
            ReadWholeFile(FoundOr(beside)) == ReadWholeFile(FoundOr(carried)))
            continue;
        const TUserWrite result = CopyUserFile(carried, TUserFile(beside, file.openDocument));
        if (result != TUserWrite::Written) throw TNotCarried{result};
    }
}

// The road's write of a file resolved once: asked about, then filled by
// the writer; then the files it takes with it (those that `carriedFrom`
// lists, else those the written bytes list) are put beside it before it
// takes its place. `mode` is the permissions of the file written (the
// existing file's own when negative, 0644 for a new one).
TUserWrite WriteResolved(const TUserFile& file, const TFilePlace& place,
                         const std::function<void(const std::string& temporary)>& writer, int mode = -1,
                         const std::string& carriedFrom = std::string()) {
    switch (AskMayWrite(file, place)) {
        case TMayWrite::Yes: break;
        case TMayWrite::Kept: return TUserWrite::Kept;
        case TMayWrite::Refused: return TUserWrite::Failed;
    }
    const auto whole = [&](const std::string& temporary) {
        writer(temporary);
        CarryFiles(carriedFrom.empty() ? temporary : carriedFrom, file);
    };
    try {
        if (mode >= 0)
            WriteFileThroughWithMode(place, whole, static_cast<unsigned>(mode));
        else
            WriteFileThrough(place, whole);
    } catch (const TNotCarried& refused) {
        return refused.result;
    } catch (const std::exception& e) {
        ShowFailure(!file.failureText.empty() ? file.failureText : std::string(e.what()));
        return TUserWrite::Failed;
    }
    return TUserWrite::Written;
}

}  // namespace

bool MayWriteUserFile(const TUserFile& file) {
    return AskMayWrite(file, ResolveFilePlace(file.path)) == TMayWrite::Yes;
}

TUserWrite WriteUserFileWith(const TUserFile& file, const std::function<void(const std::string& temporary)>& writer) {
    return WriteResolved(file, ResolveFilePlace(file.path), writer);
}

TUserWrite WriteUserFile(const TUserFile& file, const std::vector<uint8_t>& bytes) {
    return WriteUserFileWith(file, [&](const std::string& temporary) {
        FillTemporaryFile(temporary, bytes.data(), bytes.size(), file.path);
    });
}

void WriteConfirmedUserFile(const std::string& path, const std::function<void(const std::string& temporary)>& writer) {
    WriteFileThrough(ResolveFilePlace(path), writer);
}

void WriteConfirmedUserFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    WriteConfirmedUserFile(path, [&](const std::string& temporary) {
        FillTemporaryFile(temporary, bytes.data(), bytes.size(), path);
    });
}

void WriteConfirmedUserFileThroughStream(const std::string& path, const std::function<void(TStream& out)>& writer) {
    WriteConfirmedUserFile(path, [&](const std::string& temporary) {
        TFileStream out(temporary, fmOpenWrite);
        writer(out);
    });
}

bool PlaceConfirmedUserFile(const std::string& temporary, const std::string& path) {
    const TFilePlace place = ResolveFilePlace(path);
    return !place.target.empty() && ::rename(ToNativePath(temporary).c_str(), place.target.c_str()) == 0;
}

bool RemoveWrittenUserFile(const std::string& path) {
    const std::string found = FindFileNoCase(path);
    return !found.empty() && ::unlink(found.c_str()) == 0;
}

void SetCarriedFilesReader(TCarriedFilesReader reader) { CarriedFilesReader() = std::move(reader); }

std::string ListCarriedFiles(const std::string& path, std::vector<std::string>& found, std::vector<std::string>& missing) {
    if (CarriedFilesReader()) return CarriedFilesReader()(path, found, missing);
    return std::string();
}

TUserWrite CopyUserFile(const std::string& source, const TUserFile& file) {
    const TFilePlace from = ResolveFilePlace(source), to = ResolveFilePlace(file.path);
    if (SamePlace(from, to)) return TUserWrite::Written;
    struct stat st {};
    if (!from.regular || ::stat(from.found.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        ShowFailure(NamedMessage(kCannotOpenText, source));
        return TUserWrite::Failed;
    }
    // The copy is no more readable than its source: an owner-only file
    // stays owner-only (nor more than the file it replaces). It takes the
    // files its source lists (found beside the source).
    const unsigned mode = from.mode & (to.exists ? to.mode : 07777u);
    return WriteResolved(
        file, to,
        [&](const std::string& temporary) {
            const std::vector<uint8_t> bytes = ReadWholeFile(from.found);
            if (static_cast<int64_t>(bytes.size()) != static_cast<int64_t>(st.st_size))
                throw EReadError(NamedMessage(kCannotReadText, source));
            FillTemporaryFile(temporary, bytes.data(), bytes.size(), file.path);
            struct timespec times[2] = {st.st_atim, st.st_mtim};
            ::utimensat(AT_FDCWD, temporary.c_str(), times, 0);
        },
        static_cast<int>(mode), from.found);
}
