#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "player/content/password_hash.h"
#include "player/system/password_tool.h"

namespace {
std::string ReadBack(std::FILE* f) {
    std::rewind(f);
    std::string text;
    for (int c; (c = std::fgetc(f)) != EOF;) text.push_back(static_cast<char>(c));
    std::fclose(f);
    return text;
}

// What the tool writes, and what it says on its error stream.
std::string RunTool(const std::string& input, int& code, std::string* said = nullptr) {
    std::FILE* in = tmpfile();
    std::FILE* out = tmpfile();
    std::FILE* err = tmpfile();
    std::fputs(input.c_str(), in);
    std::rewind(in);
    code = HashPasswordCommand(in, out, err);
    std::fclose(in);
    const std::string errors = ReadBack(err);
    if (said) *said = errors;
    return ReadBack(out);
}
}  // namespace

TEST(PasswordTool, WritesAStoredFormThatChecksAgainstTheLineRead) {
    int code = -1;
    std::string text = RunTool("s3cret pass\r\nignored\n", code);
    EXPECT_EQ(code, 0);
    ASSERT_FALSE(text.empty());
    ASSERT_EQ(text.back(), '\n');
    std::string stored = text.substr(0, text.size() - 1);
    EXPECT_TRUE(IsPasswordHash(stored));
    EXPECT_TRUE(CheckPasswordHash(stored, "s3cret pass"));
    EXPECT_FALSE(CheckPasswordHash(stored, "s3cret pass\r"));

    RunTool("", code);
    EXPECT_EQ(code, 1);
}

// No password is stored that no PC can present, or that every PC presents
// (an empty key, the composer's), nor one from an input with no line: the
// input is refused, saying why, and nothing written.
TEST(PasswordTool, RefusesAnEmptyPasswordAndOneLongerThanThePcSends) {
    struct Row {
        std::string line;
        int code;
    };
    const Row rows[] = {{"", 1},
                        {"\n", 1},
                        {"\r\n", 1},
                        {std::string(1020, 'p') + "\n", 0},
                        {std::string(1021, 'p') + "\n", 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line.size());
        int code = -1;
        std::string said;
        const std::string text = RunTool(row.line, code, &said);
        EXPECT_EQ(code, row.code);
        EXPECT_EQ(text.empty(), row.code != 0);
        // A refusal says why; a hash comes with no word.
        EXPECT_EQ(said.find("nothing was written") != std::string::npos, row.code != 0) << said;
    }
}

// An output that cannot take what the tool writes (a full disk, here
// /dev/full) is a failure: a non-zero code and the reason on the error
// stream, never a silent success with no hash stored anywhere. The same
// holds for the program's help text.
TEST(PasswordTool, AnOutputThatCannotBeWrittenIsAFailure) {
    std::FILE* in = tmpfile();
    std::FILE* full = std::fopen("/dev/full", "w");
    std::FILE* err = tmpfile();
    ASSERT_TRUE(in && full && err);
    std::fputs("s3cret pass\n", in);
    std::rewind(in);
    EXPECT_EQ(HashPasswordCommand(in, full, err), 1);
    std::fclose(in);
    std::fclose(full);
    const std::string said = ReadBack(err);
    EXPECT_NE(said.find("could not be written"), std::string::npos) << said;
    EXPECT_EQ(said.find("s3cret"), std::string::npos) << said;

    struct Row {
        const char* arguments;
        const char* what;
    } rows[] = {{"--hash-password", "stored form"}, {"--help", "help text"}, {"-h", "help text"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.arguments);
        // Its standard output on /dev/full, its error stream read here; the
        // exit code is the program's own.
        const std::string command = std::string("bash -c 'echo p4ss | " SIGNPLAYER_PATH " ") + row.arguments +
                                    " 2>&1 >/dev/full | cat; exit ${PIPESTATUS[1]}'";
        std::FILE* pipe = ::popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        for (int c; (c = std::fgetc(pipe)) != EOF;) output.push_back(static_cast<char>(c));
        const int status = ::pclose(pipe);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << status << output;
        EXPECT_NE(output.find(row.what), std::string::npos) << output;
    }
}
