/*
 * Implements SHA-256, HMAC-SHA-256 and PBKDF2 directly and builds the stored password form on top
 * of them. Sha256State buffers input into 64-byte blocks and compresses each full block.
 * HmacSha256 runs two such states and Pbkdf2Sha256 chains HMAC calls. MakePasswordHash formats the
 * result, while ParseHash and CheckPasswordHash read it back and recompute it with the stored salt
 * and round count.
 */
#include "player/content/password_hash.h"

#include <cstdio>
#include <cstring>
#include <random>

namespace {

// Per-round constants added in Compress, one for each of the 64 rounds.
const uint32_t kRoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

const char kPrefix[] = "pbkdf2-sha256$";

uint32_t Rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

class Sha256State {
 public:
  // Adds every byte to total_ and fills block_. Each time the block reaches 64 bytes it is
  // compressed and refilled from the remaining input, so any split of the same input gives the
  // same state.
  void Update(const uint8_t* data, size_t n) {
    total_ += n;
    while (n > 0) {
      size_t take = std::min(n, sizeof block_ - fill_);
      std::memcpy(block_ + fill_, data, take);
      fill_ += take;
      data += take;
      n -= take;
      if (fill_ == sizeof block_) {
        Compress();
        fill_ = 0;
      }
    }
  }
  Sha256Digest Finish() {
    // The bit count is taken before padding because the padding bytes below pass through Update
    // and raise total_. For a 3-byte message, 0x80 lands at fill 4, zeros run to 56, then the
    // 24-bit length follows. For a 60-byte message, 0x80 makes fill 61 and the zeros wrap through
    // a compress into a second block up to 56. Finish changes the state, so it is called once.
    uint64_t bits = total_ * 8;
    uint8_t pad = 0x80;
    Update(&pad, 1);
    pad = 0;
    while (fill_ != 56) Update(&pad, 1);
    uint8_t length[8];
    for (int i = 0; i < 8; ++i) length[i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
    Update(length, 8);
    Sha256Digest out;
    for (int i = 0; i < 8; ++i)
      for (int j = 0; j < 4; ++j) out[4 * i + j] = static_cast<uint8_t>(h_[i] >> (24 - 8 * j));
    return out;
  }

 private:
  void Compress() {
    // Loads the block as 16 big-endian words and expands them into the 64-word schedule, one word
    // per round.
    uint32_t w[64];
    for (int i = 0; i < 16; ++i)
      w[i] = (uint32_t{block_[4 * i]} << 24) | (uint32_t{block_[4 * i + 1]} << 16) |
             (uint32_t{block_[4 * i + 2]} << 8) | block_[4 * i + 3];
    for (int i = 16; i < 64; ++i) {
      uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
      uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
      w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = h_[0], b = h_[1], c = h_[2], d = h_[3], e = h_[4], f = h_[5], g = h_[6], h = h_[7];
    for (int i = 0; i < 64; ++i) {
      uint32_t t1 = h + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRoundConstants[i] + w[i];
      uint32_t t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
      h = g;
      g = f;
      f = e;
      e = d + t1;
      d = c;
      c = b;
      b = a;
      a = t1 + t2;
    }
    h_[0] += a; h_[1] += b; h_[2] += c; h_[3] += d;
    h_[4] += e; h_[5] += f; h_[6] += g; h_[7] += h;
  }

  uint32_t h_[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  uint8_t block_[64] = {};
  size_t fill_ = 0;
  uint64_t total_ = 0;
};

std::string ToHex(const uint8_t* bytes, size_t n) {
  // Writes lowercase digits, two per byte, high nibble first; FromHex below accepts either case.
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

bool FromHex(const std::string& text, std::vector<uint8_t>& out) {
  if (text.empty() || text.size() % 2 != 0) return false;
  auto value = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  out.clear();
  for (size_t i = 0; i < text.size(); i += 2) {
    int hi = value(text[i]), lo = value(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out.push_back(static_cast<uint8_t>(hi * 16 + lo));
  }
  return true;
}

struct ParsedHash {
  uint32_t Iterations = 0;
  std::vector<uint8_t> Salt;
  std::vector<uint8_t> Hash;
};

bool ParseHash(const std::string& stored, ParsedHash& out) {
  // Accepts the prefix, a decimal round count, '$', salt hex, '$', hash hex. The count has 1 to 7
  // digits, so stoul cannot overflow a uint32_t, and zero rounds are refused. The salt must be
  // non-empty, even-length hex, and the hash must decode to exactly 32 bytes.
  size_t prefix = sizeof kPrefix - 1;
  if (stored.compare(0, prefix, kPrefix) != 0) return false;
  size_t a = stored.find('$', prefix);
  if (a == std::string::npos) return false;
  size_t b = stored.find('$', a + 1);
  if (b == std::string::npos) return false;
  std::string count = stored.substr(prefix, a - prefix);
  if (count.empty() || count.size() > 7) return false;  // at most 9999999 rounds
  for (char c : count)
    if (c < '0' || c > '9') return false;
  out.Iterations = static_cast<uint32_t>(std::stoul(count));
  if (out.Iterations == 0) return false;
  return FromHex(stored.substr(a + 1, b - a - 1), out.Salt) && FromHex(stored.substr(b + 1), out.Hash) &&
         out.Hash.size() == 32;
}

}  // namespace

Sha256Digest Sha256(const void* data, size_t n) {
  Sha256State state;
  state.Update(static_cast<const uint8_t*>(data), n);
  return state.Finish();
}

Sha256Digest HmacSha256(const void* key, size_t keyLength, const void* data, size_t n) {
  // Keys longer than the 64-byte block are replaced by their 32-byte digest, and shorter keys are
  // zero-padded to 64 bytes.
  uint8_t block[64] = {};
  if (keyLength > sizeof block) {
    Sha256Digest k = Sha256(key, keyLength);
    std::memcpy(block, k.data(), k.size());
  } else if (keyLength > 0) {
    std::memcpy(block, key, keyLength);
  }
  uint8_t inner[64], outer[64];
  for (int i = 0; i < 64; ++i) {
    inner[i] = block[i] ^ 0x36;
    outer[i] = block[i] ^ 0x5c;
  }
  Sha256State first;
  first.Update(inner, sizeof inner);
  first.Update(static_cast<const uint8_t*>(data), n);
  Sha256Digest innerHash = first.Finish();
  Sha256State second;
  second.Update(outer, sizeof outer);
  second.Update(innerHash.data(), innerHash.size());
  return second.Finish();
}

std::vector<uint8_t> Pbkdf2Sha256(const std::string& password, const std::vector<uint8_t>& salt,
                                  uint32_t iterations, size_t length) {
  std::vector<uint8_t> out;
  // Block i hashes the salt followed by i as 4 big-endian bytes, then XORs the remaining
  // iterations - 1 HMAC results into it. For length 40, block 1 gives 32 bytes and block 2 gives
  // its first 8. An iteration count of 0 acts like 1.
  for (uint32_t blockIndex = 1; out.size() < length; ++blockIndex) {
    std::vector<uint8_t> message(salt);
    for (int i = 3; i >= 0; --i) message.push_back(static_cast<uint8_t>(blockIndex >> (8 * i)));
    Sha256Digest u = HmacSha256(password.data(), password.size(), message.data(), message.size());
    Sha256Digest t = u;
    for (uint32_t i = 1; i < iterations; ++i) {
      u = HmacSha256(password.data(), password.size(), u.data(), u.size());
      for (size_t j = 0; j < t.size(); ++j) t[j] ^= u[j];
    }
    size_t take = std::min(t.size(), length - out.size());
    out.insert(out.end(), t.begin(), t.begin() + static_cast<std::ptrdiff_t>(take));
  }
  return out;
}

std::string MakePasswordHash(const std::string& password, const std::vector<uint8_t>& salt, uint32_t iterations) {
  std::vector<uint8_t> hash = Pbkdf2Sha256(password, salt, iterations, 32);
  return kPrefix + std::to_string(iterations) + "$" + ToHex(salt.data(), salt.size()) + "$" +
         ToHex(hash.data(), hash.size());
}

std::string MakePasswordHash(const std::string& password) {
  std::random_device random;
  std::vector<uint8_t> salt(kPasswordSaltBytes);
  // random() yields an unsigned int, and only its low byte is kept for each salt byte.
  for (uint8_t& b : salt) b = static_cast<uint8_t>(random());
  return MakePasswordHash(password, salt, kPasswordHashIterations);
}

bool IsPasswordHash(const std::string& stored) {
  ParsedHash parsed;
  return ParseHash(stored, parsed);
}

bool CheckPasswordHash(const std::string& stored, const std::string& password) {
  ParsedHash parsed;
  if (!ParseHash(stored, parsed)) return false;
  std::vector<uint8_t> hash = Pbkdf2Sha256(password, parsed.Salt, parsed.Iterations, parsed.Hash.size());
  // Every byte is compared and the differences are ORed together, so the time taken does not
  // depend on where the first mismatch is. The derived length equals parsed.Hash.size(), which is
  // 32, so the indexes match.
  uint8_t difference = 0;
  for (size_t i = 0; i < hash.size(); ++i) difference |= static_cast<uint8_t>(hash[i] ^ parsed.Hash[i]);
  return difference == 0;
}
