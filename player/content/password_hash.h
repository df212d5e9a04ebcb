// Passwords of the sign are kept only as salted hashes: PBKDF2 with
// HMAC-SHA-256 (RFC 8018) over a random salt. The stored form is the text
// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>"; an empty text means
// "no password set".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using Sha256Digest = std::array<uint8_t, 32>;

// SHA-256 (FIPS 180-4) of a byte block.
Sha256Digest Sha256(const void* data, size_t n);
// HMAC-SHA-256 (RFC 2104).
Sha256Digest HmacSha256(const void* key, size_t keyLength, const void* data, size_t n);
// PBKDF2-HMAC-SHA-256, `length` output bytes.
std::vector<uint8_t> Pbkdf2Sha256(const std::string& password, const std::vector<uint8_t>& salt,
                                  uint32_t iterations, size_t length);

constexpr uint32_t kPasswordHashIterations = 10000;
// The longest access key the PC's programs send (their password message
// holds no more): a longer one is refused before it is hashed, and no
// longer password is stored.
constexpr size_t kLongestAccessKey = 1020;
constexpr size_t kPasswordSaltBytes = 16;

// The stored form of a password with a fresh random salt.
std::string MakePasswordHash(const std::string& password);
// The same with a given salt and iteration count (tests, reproducible set-up).
std::string MakePasswordHash(const std::string& password, const std::vector<uint8_t>& salt,
                             uint32_t iterations);
// True when the stored form is well-formed and was made from this password.
// The hashes are compared in constant time.
[[nodiscard]] bool CheckPasswordHash(const std::string& stored, const std::string& password);
// True when the text has the stored form (it does not say which password).
bool IsPasswordHash(const std::string& stored);
