// The sign's reading of a token-list text: a whole text is read through to
// its end, and every text cut short, with a length or count past its end,
// with a token of no kind or with bytes after its last token is refused
// with the reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/system/tests/schedule_fixture.h"
#include "player/system/tests/token_list_sample.h"
#include "player/system/token_list.h"

namespace {

bool Whole(const std::string& text, TokenListHeader* out = nullptr, std::string* why = nullptr) {
  return ReadTokenListText(text.data(), text.size(), out, why);
}

void PutLe32(std::string& b, size_t at, int32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
}

TEST(TokenListTest, AWholeListReadsWithItsHeader) {
  TokenListHeader h;
  std::string why;
  ASSERT_TRUE(Whole(token_list_sample::Text(), &h, &why)) << why;
  EXPECT_EQ(h.Name, "Clock");
  EXPECT_EQ(h.DisplaySeconds, 5);
  EXPECT_EQ(h.DesignWidth, 160);
  EXPECT_EQ(h.DesignHeight, 32);
  EXPECT_EQ(h.TokenCount, 3);

  // The older magic has no name; a list of no tokens is whole.
  const std::string old = ::Bytes().Raw("~~~TOKEN").I32(5).I32(160).I32(32).I32(0).str();
  ASSERT_TRUE(Whole(old, &h));
  EXPECT_EQ(h.Name, "...");
  // The older pictures: a bitmap file image as long as its header says.
  ::Bytes graphics;
  graphics.Raw("~~~TOKE2").Str32("").I32(5).I32(160).I32(32).I32(1);
  token_list_sample::Common(graphics, 2).I32(200).I32(1).Raw("BM").I32(20).Raw(std::string(14, '\0'));
  EXPECT_TRUE(Whole(graphics.str()));
}

TEST(TokenListTest, EveryCutAndEveryLengthPastTheEndIsRefused) {
  const std::string good = token_list_sample::Text();
  for (size_t n = 0; n < good.size(); ++n) {
    std::string why;
    EXPECT_FALSE(Whole(good.substr(0, n), nullptr, &why)) << "cut at " << n;
    EXPECT_FALSE(why.empty()) << "cut at " << n;
  }
  // Each length and count of the text, raised past the end and made
  // negative; where each stands in the sample.
  const size_t token1 = token_list_sample::kTokenCountAt + 4;
  const size_t common = 1 + 6 * 4 + 1;
  const size_t token2 = token1 + common + 4 + 5 + 1;
  const size_t token3 = token2 + common + 4 + 5 + 4 + 7;
  struct Field {
    const char* what;
    size_t at;
  };
  const std::vector<Field> fields = {
      {"the name's length", 8},
      {"the token count", token_list_sample::kTokenCountAt},
      {"a font name's length", token1 + common},
      {"a text's length", token2 + common + 4 + 5},
      {"a picture count", token3 + common + 4 + 5 + 4},
      {"a packed picture's size", token3 + common + 4 + 5 + 8 + 4 + 8},
  };
  for (const Field& f : fields) {
    for (const int32_t value : {1000, 0x7FFFFFFF, -1}) {
      std::string bytes = good;
      PutLe32(bytes, f.at, value);
      EXPECT_FALSE(Whole(bytes)) << f.what << " " << value;
    }
  }
}

TEST(TokenListTest, ATokenOfNoKindOrBytesAfterTheLastTokenAreRefused) {
  std::string bytes = token_list_sample::Text();
  bytes[token_list_sample::kTokenCountAt + 4] = 3;
  std::string why;
  EXPECT_FALSE(Whole(bytes, nullptr, &why));
  EXPECT_EQ(why, "token 1 is of no kind (3)");
  EXPECT_FALSE(Whole(token_list_sample::Text() + "x", nullptr, &why));
  EXPECT_EQ(why, "1 bytes follow its last token");
  EXPECT_FALSE(Whole("~~~SEQ~~", nullptr, &why));
}

}  // namespace
