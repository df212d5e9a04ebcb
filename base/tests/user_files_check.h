#pragma once
// What a command that writes the user's files may do to a folder: a file
// the user chose may change; any other file that changed, appeared or went
// must have been named in a question the user was asked.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/file_util.h"
#include "base/stream.h"

class TFolderSnapshot {
public:
    explicit TFolderSnapshot(std::string folder) : folder_(IncludeTrailingPathDelimiter(folder)), files_(Read()) {}

    // The names whose bytes changed, and the files that appeared or went.
    std::vector<std::string> Changed() const {
        const std::map<std::string, std::vector<uint8_t>> now = Read();
        std::vector<std::string> changed;
        for (const auto& [name, bytes] : now) {
            const auto before = files_.find(name);
            if (before == files_.end() || before->second != bytes) changed.push_back(name);
        }
        for (const auto& [name, bytes] : files_)
            if (!now.count(name)) changed.push_back(name);
        return changed;
    }

    // Fails for every changed file that is neither chosen nor named in one of
    // the questions.
    void ExpectOnlyChosenOrAsked(const std::set<std::string>& chosen, const std::vector<std::string>& questions) const {
        for (const std::string& name : Changed()) {
            bool asked = false;
            for (const std::string& question : questions) asked = asked || question.find(name) != std::string::npos;
            EXPECT_TRUE(chosen.count(name) || asked) << folder_ << name << " changed without a question";
        }
    }

private:
    std::map<std::string, std::vector<uint8_t>> Read() const {
        std::map<std::string, std::vector<uint8_t>> files;
        for (const std::string& name : ListFolder(folder_))
            if (FileExists(folder_ + name)) files[name] = ReadWholeFile(folder_ + name);
        return files;
    }
    std::string folder_;
    std::map<std::string, std::vector<uint8_t>> files_;
};

// The files of a folder and of every folder under it, by their names
// relative to it ("out/taken.S8B"): a command that writes where nobody
// looked is seen too.
class TTreeSnapshot {
public:
    explicit TTreeSnapshot(std::string root) : root_(IncludeTrailingPathDelimiter(root)), files_(Read()) {}

    // The names whose bytes changed, and the files that appeared or went,
    // but those given in `own` (the program's own files, which its work
    // keeps): a name, a folder (ending in '/') or a beginning (ending in
    // '*').
    std::vector<std::string> Changed(const std::set<std::string>& own = {}) const {
        const auto isOwn = [&own](const std::string& name) {
            for (const std::string& o : own) {
                if (name == o) return true;
                if (!o.empty() && o.back() == '/' && name.rfind(o, 0) == 0) return true;
                if (!o.empty() && o.back() == '*' && name.rfind(o.substr(0, o.size() - 1), 0) == 0) return true;
            }
            return false;
        };
        const std::map<std::string, std::vector<uint8_t>> now = Read();
        std::vector<std::string> changed;
        for (const auto& [name, bytes] : now) {
            const auto before = files_.find(name);
            if ((before == files_.end() || before->second != bytes) && !isOwn(name)) changed.push_back(name);
        }
        for (const auto& [name, bytes] : files_)
            if (!now.count(name) && !isOwn(name)) changed.push_back(name);
        return changed;
    }

private:
    std::map<std::string, std::vector<uint8_t>> Read() const {
        std::map<std::string, std::vector<uint8_t>> files;
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(root_, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            std::error_code gone;
            if (!it->is_regular_file(gone)) continue;
            const std::string path = it->path().string();
            files[path.substr(root_.size())] = ReadWholeFile(path);
        }
        return files;
    }
    std::string root_;
    std::map<std::string, std::vector<uint8_t>> files_;
};
