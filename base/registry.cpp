#include "base/registry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
// read it, and a folder the store creates is the owner's alone. The file is
// created 0600 before anything is written to it; later whole-file writes
// keep those permissions.
void MakePrivate(const std::string& fileName) {
    int fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::fchmod(fd, 0600);
        ::close(fd);
    }
}
}  // namespace

void TRegistryStore::WriteString(const std::string& keyPath, const std::string& name, const std::string& value) {
    std::string folder = ExtractFilePath(fileName_);
    if (!folder.empty() && !DirectoryExists(folder)) {
        // A folder that could not be made fails the write below, which says so.
        static_cast<void>(ForceDirectories(folder));
        ::chmod(folder.c_str(), 0700);
    }
    MakePrivate(fileName_);
    TIniFile(fileName_).WriteString(keyPath, name, value);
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
}
