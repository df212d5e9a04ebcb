#pragma once
// The one way a file the operator named is written, copied or replaced.
//
// - Only the path the operator chose or confirmed is written; an extension
//   the program adds is added (WithExtension) before the question below.
// - An existing file is replaced only when the operator answers Yes to
//   "... already exists. Do you want to replace it?" (through the
//   program's question handler, base/report.h); a dialog that already
//   asked about that very path says so with `confirmed`.
// - The open document's own file is never written here: Save writes it.
// - The bytes go to a temporary file in the target's folder, which is then
//   renamed over the target, so a failure leaves the old file whole; the
//   failure is shown to the operator.
// - Nothing is deleted but the road's own temporary file.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TStream;

struct TUserFile {
    TUserFile() = default;
    TUserFile(std::string path, std::string openDocument = std::string(), bool confirmed = false)
        : path(std::move(path)), openDocument(std::move(openDocument)), confirmed(confirmed) {}
    // The path the operator chose, with its extension.
    std::string path;
    // The open document's file ("" when none is open).
    std::string openDocument;
    // The operator already agreed to replace this path (in the save dialog).
    bool confirmed = false;
    // The program's own text for a failed write ("" for the road's own,
    // which names the file and the reason).
    std::string failureText;
};

// What became of a file given to the road.
enum class TUserWrite {
    // The file holds the new bytes.
    Written,
    // Nothing was written: the operator kept the existing file, or it is
    // the open document's own file.
    Kept,
    // Nothing was written: the write failed, or a folder or another
    // non-file stands under that name (shown either way).
    Failed,
};

// The chosen name with the extension (".seh") added when it does not end in
// it (without regard to case); after a closing dot it is added once ("g."
// gives "g.seh").
std::string WithExtension(const std::string& chosen, const std::string& extension);
// Whether two paths name the same file (the same file on disk, or the same
// absolute name without regard to case when neither exists).
bool SameFile(const std::string& a, const std::string& b);

// Whether the road may write the file: a new file yes; the open document's
// file and a folder never (said to the operator); an existing file when the
// operator answers Yes (or already did).
[[nodiscard]] bool MayWriteUserFile(const TUserFile& file);

// Writes the bytes through the road.
TUserWrite WriteUserFile(const TUserFile& file, const std::vector<uint8_t>& bytes);
// Writes through the road with a writer that fills the temporary file whose
// path it is given (a writer that throws fails the write).
TUserWrite WriteUserFileWith(const TUserFile& file, const std::function<void(const std::string& temporary)>& writer);
// Writes a file the operator already confirmed (the file Save As chose
// and asked about, a file MayWriteUserFile let through, an export whose
// replacements were asked before it began), or the open document's own file
// on Save: through the temporary file and rename, links followed, with no
// question and nothing carried with it. Throws EWriteError when it cannot,
// leaving the file as it was.
void WriteConfirmedUserFile(const std::string& path, const std::function<void(const std::string& temporary)>& writer);
void WriteConfirmedUserFile(const std::string& path, const std::vector<uint8_t>& bytes);
// The same, with writer filling the temporary file through a stream open on
// it (empty, at its start).
void WriteConfirmedUserFileThroughStream(const std::string& path, const std::function<void(TStream& out)>& writer);
// Puts a whole temporary file the program made beside the operator's file
// (asked about before) in its place, by a rename onto the regular file a
// link there leads to; false when the rename fails.
bool PlaceConfirmedUserFile(const std::string& temporary, const std::string& path);
// Removes a file of the operator's folder that the program itself wrote
// there before (an export's own list names it); false when it is not there
// or cannot be removed.
bool RemoveWrittenUserFile(const std::string& path);

// Copies the source into the file through the road, with the source's
// modification time and permissions (no wider than the file it replaces).
// A source that is the target itself is left as it is (Written).
TUserWrite CopyUserFile(const std::string& source, const TUserFile& file);
// A file written or copied here that takes others with it (a message: its
// fonts, animation files and videos, as the carried-files reader lists
// them from the bytes written, or from the source of a copy) goes whole:
// each of them is copied beside the target before it takes its place (by
// its bare name, through the road; one already there with the same bytes
// stays), or, when one is found nowhere, the file is not written and the
// missing ones are named.

// The files a file takes wherever it goes, found and found nowhere (for a
// message, the transfer's ListMessageFiles; nothing for other files). It
// gives what is wrong with the file itself when it did not read it whole
// (a damaged message), "" otherwise.
using TCarriedFilesReader = std::function<std::string(const std::string& path, std::vector<std::string>& found,
                                                      std::vector<std::string>& missing)>;
// Set once by the library that knows the messages (transfer/); none by
// default.
void SetCarriedFilesReader(TCarriedFilesReader reader);
// The files the reader lists for a path (both empty without a reader), and
// what is wrong with the file itself ("" when it read whole).
[[nodiscard]] std::string ListCarriedFiles(const std::string& path, std::vector<std::string>& found,
                                           std::vector<std::string>& missing);
