#pragma once
// What a command that writes the user's files may do to a folder: a file
// the user chose may change; any other file that changed, appeared or went
// must have been named in a question the user was asked.
#include <gtest/gtest.h>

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
