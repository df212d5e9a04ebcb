/*
 * Tests how sibling programs and shipped files are found and how the program-folder option is
 * taken from the arguments. The fixture makes three folders under a fresh temporary root: bin/ is
 * set as the folder beside the program, folder/ is passed as the program folder, and path/ sits on
 * PATH between a relative entry and a missing one. TearDown restores PATH and the sibling folder.
 * Each test places files in these folders one at a time and checks which path the lookup returns.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "base/file_util.h"
#include "base/program_files.h"

namespace {

namespace fs = std::filesystem;

// The installed layout: the programs in one folder, the program folder in
// another, a third folder on the PATH.
class ProgramFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/program_files_XXXXXX";
        root = ::mkdtemp(pattern);
        bin = root + "/bin/";
        folder = root + "/folder/";
        path = root + "/path/";
        for (const std::string& f : {bin, folder, path}) fs::create_directories(f);
        // bin/ becomes the folder the lookups treat as beside the program; TearDown clears it
        // again with an empty string.
        SetSiblingProgramFolder(bin);
        // The old PATH is kept so TearDown can put it back once the test's PATH is no longer
        // needed.
        const char* old = std::getenv("PATH");
        savedPath = old ? old : "";
        ::setenv("PATH", ("relative:" + path + ":/nonexistent").c_str(), 1);
    }
    void TearDown() override {
        SetSiblingProgramFolder("");
        ::setenv("PATH", savedPath.c_str(), 1);
        fs::remove_all(root);
    }
    // A shell header plus mode 0755 is enough for the lookups to count the file as a runnable
    // program.
    static void Program(const std::string& file) {
        std::ofstream(file) << "#!/bin/sh\n";
        ::chmod(file.c_str(), 0755);
    }
    std::string root, bin, folder, path, savedPath;
};

TEST_F(ProgramFilesTest, ASiblingIsFoundBesideTheProgramThenInTheProgramFolderThenOnThePath) {
    // Each step adds the tool to a place of higher rank, so the result moves from path/ to folder/
    // to bin/.
    Program(path + "tool");
    EXPECT_EQ(FindSiblingProgram("tool", folder), path + "tool");
    Program(folder + "tool");
    EXPECT_EQ(FindSiblingProgram("tool", folder), folder + "tool");
    Program(bin + "tool");
    EXPECT_EQ(FindSiblingProgram("tool", folder), bin + "tool");
}

TEST_F(ProgramFilesTest, WhatCannotRunIsNoProgramAndANameWithAFolderIsRefused) {
    // No chmod here, so the file stays non-executable and must not count as a program.
    std::ofstream(bin + "plain") << "data";  // not executable
    fs::create_directories(folder + "dir");
    EXPECT_EQ(FindSiblingProgram("plain", folder), "");
    EXPECT_EQ(FindSiblingProgram("dir", folder), "");
    EXPECT_EQ(FindSiblingProgram("missing", folder), "");
    Program(root + "/escape");
    // A real executable sits at the root, so only the "../" in the name can make this lookup fail.
    EXPECT_EQ(FindSiblingProgram("../escape", folder), "");
    EXPECT_EQ(FindSiblingProgram("", folder), "");
    EXPECT_NE(SiblingProgramMissingText("missing").find("\"missing\""), std::string::npos);
}

TEST_F(ProgramFilesTest, AShippedFileIsTakenFromTheProgramFolderFirstWithoutRegardToCase) {
    // The folder/ copy differs from the bin/ copy only in case and still wins; with an empty
    // program folder the lookup falls back to bin/.
    EXPECT_EQ(FindShippedFile("Default.cx4", folder), "");
    std::ofstream(bin + "Default.cx4") << "shipped";
    EXPECT_EQ(FindShippedFile("Default.cx4", folder), bin + "Default.cx4");
    std::ofstream(folder + "DEFAULT.CX4") << "own";
    EXPECT_EQ(FindShippedFile("Default.cx4", folder), folder + "DEFAULT.CX4");
    EXPECT_EQ(FindShippedFile("Default.cx4", ""), bin + "Default.cx4");
}

TEST(ProgramFolderOption, TheOptionOrTheCurrentFolder) {
    struct Case {
        std::vector<std::string> args, rest;
        std::string folder;
    };
    char buffer[4096];
    // The current folder, with a trailing delimiter, is what the option gives when it is absent.
    const std::string current = IncludeTrailingPathDelimiter(::getcwd(buffer, sizeof buffer));
    // The option is taken out of the arguments whether written as two words or with "=", and its
    // value gains a trailing "/"; a bare option with no value stays in the arguments.
    const Case cases[] = {
        {{}, {}, current},
        {{"a.PTN"}, {"a.PTN"}, current},
        {{"--program-folder", "/x/y", "a.PTN"}, {"a.PTN"}, "/x/y/"},
        {{"a.S8B", "--program-folder=/x/"}, {"a.S8B"}, "/x/"},
        {{"--program-folder"}, {"--program-folder"}, current},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        EXPECT_EQ(TakeProgramFolderOption(args), c.folder);
        EXPECT_EQ(args, c.rest);
    }
}

}  // namespace
