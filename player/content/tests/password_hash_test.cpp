/*
 * Checks the SHA-256, HMAC-SHA-256 and PBKDF2-HMAC-SHA-256 routines against fixed known-answer
 * digests. It then checks the stored form that MakePasswordHash builds. That form does not contain
 * the password, matches only the exact password, and gets a new salt on each call. Its fields are
 * scheme, iteration count, salt in hex and hash, separated by '$'. CheckPasswordHash must refuse
 * every malformed or non-matching stored string.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "player/content/password_hash.h"

namespace {

// Renders n bytes as lowercase two-digit hex; b holds the two digits plus the terminator snprintf
// writes.
std::string Hex(const uint8_t* p, size_t n) {
  std::string s;
  char b[3];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, "%02x", p[i]);
    s += b;
  }
  return s;
}

}  // namespace

TEST(PasswordHashTest, KnownAnswerVectors) {
  Sha256Digest abc = Sha256("abc", 3);
  EXPECT_EQ(Hex(abc.data(), 32), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  std::string twoBlocks = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
  Sha256Digest d = Sha256(twoBlocks.data(), twoBlocks.size());
  EXPECT_EQ(Hex(d.data(), 32), "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  // RFC 4231 test case 2.
  Sha256Digest mac = HmacSha256("Jefe", 4, "what do ya want for nothing?", 28);
  EXPECT_EQ(Hex(mac.data(), 32), "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  // PBKDF2-HMAC-SHA-256 ("password", "salt").
  std::vector<uint8_t> salt{'s', 'a', 'l', 't'};
  std::vector<uint8_t> one = Pbkdf2Sha256("password", salt, 1, 32);
  EXPECT_EQ(Hex(one.data(), 32), "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b");
  std::vector<uint8_t> two = Pbkdf2Sha256("password", salt, 2, 32);
  EXPECT_EQ(Hex(two.data(), 32), "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43");
}

TEST(PasswordHashTest, StoredFormChecksOnlyItsPassword) {
  std::string stored = MakePasswordHash("s3cret");
  EXPECT_TRUE(IsPasswordHash(stored));
  EXPECT_EQ(stored.find("s3cret"), std::string::npos);
  EXPECT_TRUE(CheckPasswordHash(stored, "s3cret"));
  EXPECT_FALSE(CheckPasswordHash(stored, "s3cret "));
  EXPECT_FALSE(CheckPasswordHash(stored, ""));
  // Fresh salt each time.
  EXPECT_NE(MakePasswordHash("s3cret"), stored);

  // A fixed salt {1, 2, 3} and 3 iterations fix the prefix: the 13-character scheme, '$', "3",
  // '$', the salt as "010203", '$', which is 23 characters in total.
  std::string fixed = MakePasswordHash("pw", {1, 2, 3}, 3);
  EXPECT_EQ(fixed.substr(0, 23), "pbkdf2-sha256$3$010203$");
  // Each entry is refused: empty, a plain password, zero iterations, a non-numeric count, non-hex
  // salt, and a well-formed string whose hash part does not match "pw".
  for (const char* bad : {"", "s3cret", "pbkdf2-sha256$0$0102$00", "pbkdf2-sha256$x$0102$00",
                          "pbkdf2-sha256$3$0g$" /* bad hex */, "pbkdf2-sha256$3$0102$abcd"})
    EXPECT_FALSE(CheckPasswordHash(bad, "pw")) << bad;
}
