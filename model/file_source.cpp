/*
 * Chooses where files are read from: the source last set by SetFileSource, or else one static disk
 * reader built on first use.
 */
#include "model/file_source.h"

#include "base/file_util.h"

namespace {
TFileSource* g_source = nullptr;
}

std::unique_ptr<TMemoryStream> TDiskFileSource::GetStream(const std::string& path) {
    if (path.empty()) return nullptr;
    const std::string found = FindFileNoCase(ToNativePath(path));
    if (found.empty() || !FileExists(found)) return nullptr;
    try {
        // A read error gives null, just as a missing file does.
        return std::make_unique<TMemoryStream>(ReadWholeFile(found));
    } catch (const EStreamError&) {
        return nullptr;
    }
}

TFileSource& CurrentFileSource() {
    static TDiskFileSource disk;
    return g_source ? *g_source : disk;
}

void SetFileSource(TFileSource* source) { g_source = source; }
