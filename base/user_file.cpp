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

std::string Absolute(const std::string& path) {
    const std::string native = ToNativePath(path);
    if (!native.empty() && native[0] == '/') return native;
    char here[PATH_MAX];
    if (!::getcwd(here, sizeof here)) return native;
    return IncludeTrailingPathDelimiter(here) + native;
}

void ShowFailure(const std::string& text) { ReportMessage(text, "ERROR", TReportIcon::Error); }

// The existing file the path names (any case), else the path as given.
std::string Target(const std::string& path) {
    const std::string existing = FindFileNoCase(path);
    return existing.empty() ? ToNativePath(path) : existing;
}

}  // namespace

std::string WithExtension(const std::string& chosen, const std::string& extension) {
    if (chosen.empty() || SameText(ExtractFileExt(chosen), extension)) return chosen;
    return chosen + extension;
}

bool SameFile(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return false;
    const std::string ra = FindFileNoCase(a), rb = FindFileNoCase(b);
    struct stat sa {}, sb {};
    if (!ra.empty() && !rb.empty() && ::stat(ra.c_str(), &sa) == 0 && ::stat(rb.c_str(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    if (!ra.empty() || !rb.empty()) return false;
    return SameText(Absolute(a), Absolute(b));
}

namespace {

// What may happen to a file the user named: written, kept by the operator's
// No (or as the open document, which only Save writes), or refused with the
// reason shown (a folder or another non-file of that name).
enum class TMayWrite { Yes, Kept, Refused };

TMayWrite AskMayWrite(const TUserFile& file) {
    if (file.path.empty()) return TMayWrite::Kept;
    if (SameFile(file.path, file.openDocument)) {
        ShowFailure(NamedMessage(kOpenDocumentText, Target(file.path)));
        return TMayWrite::Kept;
    }
    // The file is named as it stands on disk, in whatever case.
    const std::string existing = FindFileNoCase(file.path);
    if (existing.empty()) return TMayWrite::Yes;
    struct stat st {};
    if (::stat(existing.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        // A folder of that name is not asked about: it is not replaced.
        ShowFailure(!file.failureText.empty() ? file.failureText : NamedMessage(kNotAFileText, existing));
        return TMayWrite::Refused;
    }
    if (file.confirmed) return TMayWrite::Yes;
    return AskQuestion(NamedMessage(kReplaceQuestion, existing), "Warning", TReportButtons::YesNoDefaultNo) ==
                   TReportAnswer::Yes
               ? TMayWrite::Yes
               : TMayWrite::Kept;
}

}  // namespace

bool MayWriteUserFile(const TUserFile& file) { return AskMayWrite(file) == TMayWrite::Yes; }

TUserWrite WriteUserFileWith(const TUserFile& file, const std::function<void(const std::string& temporary)>& writer) {
    switch (AskMayWrite(file)) {
        case TMayWrite::Yes: break;
        case TMayWrite::Kept: return TUserWrite::Kept;
        case TMayWrite::Refused: return TUserWrite::Failed;
    }
    try {
        WriteFileThrough(Target(file.path), writer);
    } catch (const std::exception& e) {
        ShowFailure(!file.failureText.empty() ? file.failureText : std::string(e.what()));
        return TUserWrite::Failed;
    }
    return TUserWrite::Written;
}

TUserWrite WriteUserFile(const TUserFile& file, const std::vector<uint8_t>& bytes) {
    return WriteUserFileWith(file, [&bytes](const std::string& temporary) { WriteFileAtomic(temporary, bytes); });
}

TUserWrite CopyUserFile(const std::string& source, const TUserFile& file) {
    if (SameFile(source, file.path)) return TUserWrite::Written;
    const std::string from = FindFileNoCase(source);
    struct stat st {};
    if (from.empty() || ::stat(from.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        ShowFailure(NamedMessage(kCannotOpenText, source));
        return TUserWrite::Failed;
    }
    return WriteUserFileWith(file, [&](const std::string& temporary) {
        const std::vector<uint8_t> bytes = ReadWholeFile(from);
        if (static_cast<int64_t>(bytes.size()) != static_cast<int64_t>(st.st_size))
            throw EReadError(NamedMessage(kCannotReadText, source));
        WriteFileAtomic(temporary, bytes);
        struct timespec times[2] = {st.st_atim, st.st_mtim};
        ::utimensat(AT_FDCWD, temporary.c_str(), times, 0);
    });
}
