#pragma once
// The per-user settings store that takes the place of the Windows registry:
// an INI file whose sections are key paths such as
// "HKEY_CURRENT_USER\Software\Ferrant\Lumaboard". The file is
// $SIGN_REGISTRY_FILE when set, else ~/.config/nuvix/registry.ini.
#include <cstdint>
#include <string>
#include <vector>

class TRegistryStore {
public:
    // Opens the default store.
    TRegistryStore();
    // Opens a store in the given file (tests use their own).
    explicit TRegistryStore(const std::string& fileName);

    static std::string DefaultFileName();
    const std::string& FileName() const { return fileName_; }

    bool ValueExists(const std::string& keyPath, const std::string& name) const;
    std::string ReadString(const std::string& keyPath, const std::string& name, const std::string& def = "") const;
    int32_t ReadInteger(const std::string& keyPath, const std::string& name, int32_t def = 0) const;
    // Binary values are kept as hexadecimal text; false when absent or bad.
    [[nodiscard]] bool ReadBinary(const std::string& keyPath, const std::string& name, std::vector<uint8_t>& out) const;
    void WriteString(const std::string& keyPath, const std::string& name, const std::string& value);
    void WriteInteger(const std::string& keyPath, const std::string& name, int32_t value);
    void WriteBinary(const std::string& keyPath, const std::string& name, const std::vector<uint8_t>& value);
    void DeleteValue(const std::string& keyPath, const std::string& name);

private:
    std::string fileName_;
};
