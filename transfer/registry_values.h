#pragma once
// The values the transfer engine keeps in the per-user registry store
// (base/registry.h) under "Software\Ferrant\Lumaboard": the enciphered user
// access key "UserAccessKey" and the binary mailbox values "UserCmd" and
// "SignResponce" of the LOCAL mode.
//
// Enciphered values: Blowfish in CBC mode with a random 8-byte IV and
// PKCS#7 padding, keyed with the SHA-256 digest of the cipher key setting,
// stored as upper-case hex of IV + ciphertext. An empty text is stored empty.
#include <cstdint>
#include <string>
#include <vector>

extern const char* const kLumaboardKeyPath;
// The built-in default of the cipher key setting.
extern const char* const kDefaultRegistryCipherKey;

std::string EncipherText(const std::string& text, const std::string& cipherKey);
// False for text that is not a value enciphered with this key.
[[nodiscard]] bool DecipherText(const std::string& hex, const std::string& cipherKey, std::string& out);

// storeFile empty: the user's store. A missing or unreadable value reads
// as empty.
[[nodiscard]] std::string ReadEncryptedRegValue(const std::string& name, const std::string& cipherKey = kDefaultRegistryCipherKey,
                                  const std::string& storeFile = "");
// False when the store's file could not be written.
[[nodiscard]] bool WriteEncryptedRegValue(const std::string& name, const std::string& text,
                            const std::string& cipherKey = kDefaultRegistryCipherKey, const std::string& storeFile = "");
// Binary values; writing an empty value deletes it.
void WriteRegistryValue(const std::string& name, const std::vector<uint8_t>& value, const std::string& storeFile = "");
std::vector<uint8_t> ReadRegistryValue(const std::string& name, const std::string& storeFile = "");

// The cipher key setting: [Setup] RegistryCipherKey of signscheduler.ini.
std::string RegistryCipherKeyFromIni(const std::string& iniPath);
