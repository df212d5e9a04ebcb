#pragma once
// The installed layout for tests of program launches: stand-in programs in a
// folder of their own, named as the siblings the launchers start. Each one
// records the folder it was started in and its arguments, one line per
// start ("name|folder|arg|arg..."), and ends at once. While the object
// lives, the launchers find their siblings in that folder.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "base/program_files.h"

class TStubPrograms {
public:
    explicit TStubPrograms(const std::vector<std::string>& names = {"graphicmaker", "glyphbench", "signscheduler",
                                                                    "signviewer"}) {
        std::string pattern = (std::filesystem::temp_directory_path() / "stub_programs_XXXXXX").string();
        folder_ = ::mkdtemp(&pattern[0]) ? pattern + "/" : std::string();
        for (const std::string& name : names) Add(name);
        SetSiblingProgramFolder(folder_);
    }
    ~TStubPrograms() {
        SetSiblingProgramFolder("");
        std::error_code ec;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
    }
    TStubPrograms(const TStubPrograms&) = delete;
    TStubPrograms& operator=(const TStubPrograms&) = delete;

    // The folder of the programs, with a closing '/'.
    const std::string& Folder() const { return folder_; }
    std::string Program(const std::string& name) const { return folder_ + name; }

    void Add(const std::string& name) const {
        const std::string path = folder_ + name;
        // The line goes out in one write, so that programs started together
        // do not mix their lines.
        std::ofstream(path) << "#!/bin/sh\n"
                               "line='" << name << "|'\"$(pwd -P)\"\n"
                               "for a in \"$@\"; do line=\"$line|$a\"; done\n"
                               "printf '%s\\n' \"$line\" >> '" << Log() << "'\n";
        ::chmod(path.c_str(), 0755);
    }

    // The lines recorded so far, waiting up to five seconds for count of
    // them (programs started without waiting may still be on their way).
    std::vector<std::string> Started(size_t count = 1) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        std::vector<std::string> lines;
        for (;;) {
            lines.clear();
            std::ifstream in(Log());
            for (std::string line; std::getline(in, line);) lines.push_back(line);
            if (lines.size() >= count || std::chrono::steady_clock::now() >= deadline) return lines;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // The line a start records for the program started in folder (with or
    // without its closing '/') with the arguments.
    static std::string Line(const std::string& name, const std::string& folder,
                            const std::vector<std::string>& args = {}) {
        std::string real = folder;
        char buffer[PATH_MAX];
        if (::realpath(folder.c_str(), buffer)) real = buffer;
        std::string line = name + "|" + real;
        for (const std::string& a : args) line += "|" + a;
        return line;
    }

private:
    std::string Log() const { return folder_ + "started.log"; }
    std::string folder_;
};
