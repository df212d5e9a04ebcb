#include "base/registry.h"

#include <sys/stat.h>

#include <cstdlib>

#include "base/file_util.h"
#include "base/ini_file.h"
#include "base/text.h"

TRegistryStore::TRegistryStore() : fileName_(DefaultFileName()) {}

TRegistryStore::TRegistryStore(const std::string& fileName) : fileName_(fileName) {}

std::string TRegistryStore::DefaultFileName() {
    if (const char* f = std::getenv("SIGN_REGISTRY_FILE"); f && *f) return f;
    std::string base;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x)
        base = x;
    else if (const char* h = std::getenv("HOME"); h && *h)
        base = std::string(h) + "/.config";
    else
        base = "/tmp";
    return base + "/nuvix/registry.ini";
}

bool TRegistryStore::ValueExists(const std::string& keyPath, const std::string& name) const {
    return TIniFile(fileName_).ValueExists(keyPath, name);
}

std::string TRegistryStore::ReadString(const std::string& keyPath, const std::string& name, const std::string& def) const {
    return TIniFile(fileName_).ReadString(keyPath, name, def);
}

int32_t TRegistryStore::ReadInteger(const std::string& keyPath, const std::string& name, int32_t def) const {
    return TIniFile(fileName_).ReadInteger(keyPath, name, def);
}

bool TRegistryStore::ReadBinary(const std::string& keyPath, const std::string& name, std::vector<uint8_t>& out) const {
    TIniFile ini(fileName_);
    if (!ini.ValueExists(keyPath, name)) return false;
    return HexToBytes(ini.ReadString(keyPath, name, ""), out);
}

namespace {
// The store holds per-user secrets (enciphered keys): only its owner may
// read it, and a folder the store creates is the owner's alone.
void MakePrivate(const std::string& fileName) { ::chmod(fileName.c_str(), 0600); }
}  // namespace

void TRegistryStore::WriteString(const std::string& keyPath, const std::string& name, const std::string& value) {
    std::string folder = ExtractFilePath(fileName_);
    if (!folder.empty() && !DirectoryExists(folder)) {
        ForceDirectories(folder);
        ::chmod(folder.c_str(), 0700);
    }
    TIniFile(fileName_).WriteString(keyPath, name, value);
    MakePrivate(fileName_);
}

void TRegistryStore::WriteInteger(const std::string& keyPath, const std::string& name, int32_t value) {
    WriteString(keyPath, name, IntToStr(value));
}

void TRegistryStore::WriteBinary(const std::string& keyPath, const std::string& name, const std::vector<uint8_t>& value) {
    WriteString(keyPath, name, BytesToHex(value));
}

void TRegistryStore::DeleteValue(const std::string& keyPath, const std::string& name) {
    TIniFile ini(fileName_);
    if (!ini.ValueExists(keyPath, name)) return;
    ini.DeleteKey(keyPath, name);
    MakePrivate(fileName_);
}
