/*
 * Enciphers and deciphers short texts and reads and writes the engine's values in a registry
 * store. EncipherText keys Blowfish with the SHA-256 digest of the cipher key and chains CBC from
 * a fresh random IV. It then returns the IV and ciphertext as hex. DecipherText reverses this and
 * checks the padding. The read and write helpers open either the user's store or a named file
 * through Store, always under kLumaboardKeyPath.
 */
#include "transfer/registry_values.h"

#include <nettle/blowfish.h>
#include <nettle/cbc.h>
#include <nettle/sha2.h>
#include <sys/random.h>

#include <cstring>
#include <stdexcept>

#include "base/exceptions.h"
#include "base/ini_file.h"
#include "base/registry.h"
#include "base/text.h"

const char* const kLumaboardKeyPath = "HKEY_CURRENT_USER\\Software\\Ferrant\\Lumaboard";
const char* const kDefaultRegistryCipherKey = "Dravenu5826";

namespace {
// The whole 32-byte digest is the Blowfish key, so every cipher key setting gives a key of the
// same length.
void SetKey(blowfish_ctx& ctx, const std::string& cipherKey) {
    uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_ctx sha;
    sha256_init(&sha);
    sha256_update(&sha, cipherKey.size(), reinterpret_cast<const uint8_t*>(cipherKey.data()));
    sha256_digest(&sha, sizeof digest, digest);
    blowfish_set_key(&ctx, sizeof digest, digest);
}

// An empty name opens the default store; any other name opens that file.
TRegistryStore Store(const std::string& storeFile) {
    return storeFile.empty() ? TRegistryStore() : TRegistryStore(storeFile);
}
}  // namespace

std::string EncipherText(const std::string& text, const std::string& cipherKey) {
    // An empty text yields an empty value with no IV, and DecipherText maps it back to an empty
    // text.
    if (text.empty()) return "";
    blowfish_ctx ctx;
    SetKey(ctx, cipherKey);
    uint8_t iv[BLOWFISH_BLOCK_SIZE];
    // A short read of random bytes throws rather than encipher with a partly unset IV.
    if (::getrandom(iv, sizeof iv, 0) != static_cast<ssize_t>(sizeof iv)) throw std::runtime_error("no random bytes");
    std::vector<uint8_t> plain(text.begin(), text.end());
    // The pad is always 1 to 8 bytes. For example, a 5-byte text gets 3 bytes of value 3, while an
    // 8-byte text gets a whole extra block of 8s, so the decipher can always strip it.
    size_t pad = BLOWFISH_BLOCK_SIZE - plain.size() % BLOWFISH_BLOCK_SIZE;
    plain.insert(plain.end(), pad, static_cast<uint8_t>(pad));
    std::vector<uint8_t> out(iv, iv + sizeof iv);
    out.resize(sizeof iv + plain.size());
    uint8_t chain[BLOWFISH_BLOCK_SIZE];
    std::memcpy(chain, iv, sizeof chain);
    cbc_encrypt(&ctx, reinterpret_cast<nettle_cipher_func*>(blowfish_encrypt), BLOWFISH_BLOCK_SIZE, chain, plain.size(),
                out.data() + sizeof iv, plain.data());
    return BytesToHex(out);
}

bool DecipherText(const std::string& hex, const std::string& cipherKey, std::string& out) {
    out.clear();
    if (hex.empty()) return true;
    std::vector<uint8_t> bytes;
    // At least the IV plus one block, in whole 8-byte blocks; anything else cannot have come from
    // EncipherText.
    if (!HexToBytes(hex, bytes) || bytes.size() < 2 * BLOWFISH_BLOCK_SIZE || bytes.size() % BLOWFISH_BLOCK_SIZE != 0)
        return false;
    blowfish_ctx ctx;
    SetKey(ctx, cipherKey);
    uint8_t chain[BLOWFISH_BLOCK_SIZE];
    std::memcpy(chain, bytes.data(), sizeof chain);
    std::vector<uint8_t> plain(bytes.size() - BLOWFISH_BLOCK_SIZE);
    cbc_decrypt(&ctx, reinterpret_cast<nettle_cipher_func*>(blowfish_decrypt), BLOWFISH_BLOCK_SIZE, chain, plain.size(),
                plain.data(), bytes.data() + BLOWFISH_BLOCK_SIZE);
    // With a wrong key the last byte is rarely a valid pad, so false is returned and out stays
    // empty.
    uint8_t pad = plain.back();
    if (pad == 0 || pad > BLOWFISH_BLOCK_SIZE) return false;
    for (size_t i = plain.size() - pad; i < plain.size(); ++i)
        if (plain[i] != pad) return false;
    out.assign(plain.begin(), plain.end() - pad);
    return true;
}

std::string ReadEncryptedRegValue(const std::string& name, const std::string& cipherKey, const std::string& storeFile) {
    std::string text;
    // A missing value reads as "", which deciphers to ""; one that fails to decipher also gives
    // "".
    if (!DecipherText(Store(storeFile).ReadString(kLumaboardKeyPath, name, ""), cipherKey, text)) return "";
    return text;
}

bool WriteEncryptedRegValue(const std::string& name, const std::string& text, const std::string& cipherKey,
                            const std::string& storeFile) {
    // Only stream errors are caught; the runtime_error EncipherText throws when random bytes are
    // lacking reaches the caller.
    try {
        Store(storeFile).WriteString(kLumaboardKeyPath, name, EncipherText(text, cipherKey));
    } catch (const EStreamError&) {
        // The store's file could not be written (or read, so it is kept).
        return false;
    }
    return true;
}

void WriteRegistryValue(const std::string& name, const std::vector<uint8_t>& value, const std::string& storeFile) {
    TRegistryStore store = Store(storeFile);
    if (value.empty())
        store.DeleteValue(kLumaboardKeyPath, name);
    else
        store.WriteBinary(kLumaboardKeyPath, name, value);
}

std::vector<uint8_t> ReadRegistryValue(const std::string& name, const std::string& storeFile) {
    std::vector<uint8_t> value;
    // A failed read may have filled part of the vector, so it is cleared.
    if (!Store(storeFile).ReadBinary(kLumaboardKeyPath, name, value)) value.clear();
    return value;
}

std::string RegistryCipherKeyFromIni(const std::string& iniPath) {
    return TIniFile(iniPath).ReadString("Setup", "RegistryCipherKey", kDefaultRegistryCipherKey);
}
