#pragma once
// Pairs of a file stored under a temporary path and the name it must
// finally get. The transfer engine keeps one for the files it receives; the
// export to a PC-based sign makes its own and turns each pair into a file-pair
// command of the command file.
#include <memory>
#include <string>
#include <vector>

struct TRenameListItem {
    std::string TempPath;
    std::string TargetName;
};

class TRenameList {
public:
    TRenameList() = default;
    TRenameList(const TRenameList&) = delete;
    TRenameList& operator=(const TRenameList&) = delete;

    void Add(const std::string& tempPath, const std::string& targetName) {
        items_.push_back(TRenameListItem{tempPath, targetName});
    }
    int Count() const { return static_cast<int>(items_.size()); }
    // Raises EListError for an index outside 0 .. Count() - 1.
    const TRenameListItem& Items(int index) const;
    void Clear() { items_.clear(); }

private:
    std::vector<TRenameListItem> items_;
};

// The process-wide list of files received under temporary names, made on
// first use and freed at exit.
TRenameList& ReceivedFilesRenameList();
