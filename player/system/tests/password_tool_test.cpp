#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "player/content/password_hash.h"
#include "player/system/password_tool.h"

namespace {
std::string RunTool(const std::string& input, int& code) {
    std::FILE* in = tmpfile();
    std::FILE* out = tmpfile();
    std::fputs(input.c_str(), in);
    std::rewind(in);
    code = HashPasswordCommand(in, out);
    std::rewind(out);
    std::string text;
    for (int c; (c = std::fgetc(out)) != EOF;) text.push_back(static_cast<char>(c));
    std::fclose(in);
    std::fclose(out);
    return text;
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
// (an empty key, the composer's): the line is refused and nothing written.
TEST(PasswordTool, RefusesAnEmptyPasswordAndOneLongerThanThePcSends) {
    struct Row {
        std::string line;
        int code;
    };
    const Row rows[] = {{"\n", 1},
                        {"\r\n", 1},
                        {std::string(1020, 'p') + "\n", 0},
                        {std::string(1021, 'p') + "\n", 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line.size());
        int code = -1;
        const std::string text = RunTool(row.line, code);
        EXPECT_EQ(code, row.code);
        EXPECT_EQ(text.empty(), row.code != 0);
    }
}
