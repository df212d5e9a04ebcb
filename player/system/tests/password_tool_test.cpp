#include <gtest/gtest.h>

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
