// Fuzz program: the scheduler's files as anyone may hand them over. The
// first byte picks the reader of the rest: week (.sch), date (.sdh) and
// file (.seh, .sfh) schedules, schedule archives (.sar), token lists,
// sequences, the brightness plan and the hotkeys. An archive is unpacked
// into a folder of its own; nothing may appear outside it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "base/exceptions.h"
#include "base/stream.h"
#include "schedule/brightness_schedule.h"
#include "schedule/hotkey_file.h"
#include "schedule/schedule_files.h"
#include "schedule/sequence.h"
#include "schedule/token_list.h"

namespace fs = std::filesystem;

namespace {

// Every path below the folder, folders included.
std::set<std::string> Tree(const fs::path& folder) {
    std::set<std::string> names;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        names.insert(it->path().lexically_relative(folder).string());
    return names;
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

// Unpacks the archive in a fresh folder whose only other entries are the
// archive itself and its unpack folder, and checks that nothing else came.
void UnpackArchive(const uint8_t* data, size_t size) {
    const fs::path root = fs::current_path() / "archive_run";
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::create_directories(root / "up" / "Archive");
    const std::string archive = (root / "up" / "in.sar").string();
    WriteFile(archive, data, size);
    const std::set<std::string> before = Tree(root);
    ScheduleDocument doc;
    doc.ArchiveFolder = (root / "up" / "Archive").string() + "/";
    try {
        doc.LoadScheduleFile(archive);
    } catch (const Exception&) {
    }
    for (const std::string& name : Tree(root)) {
        if (before.count(name)) continue;
        const fs::path p(name);
        if (p.parent_path() != fs::path("up") / "Archive") {
            std::fprintf(stderr, "archive wrote outside its folder: %s\n", name.c_str());
            std::abort();
        }
    }
    fs::remove_all(root, ec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t mode = data[0] % 10;
    ++data;
    --size;
    TMemoryStream in(std::vector<uint8_t>(data, data + size));
    try {
        switch (mode) {
            case 0: {
                ScheduleList list;
                ReadWeekSchedule(in, list);
                break;
            }
            case 1: {
                ScheduleList list;
                ReadDateSchedule(in, list);
                break;
            }
            case 2:
            case 3: {
                ScheduleList list;
                ReadPeriodSchedule(in, list, mode == 3);
                break;
            }
            case 4: UnpackArchive(data, size); break;
            case 5: {
                TTokenList tokens;
                tokens.LoadFromStream(in);
                tokens.SaveToString();
                break;
            }
            case 6: {
                TSequence sequence;
                sequence.LoadFromStream(in);
                sequence.SaveToString();
                break;
            }
            case 7: {
                BrightnessSettings settings(45000.0);
                settings.LoadFromStream(in);
                TMemoryStream out;
                settings.SaveToStream(out);
                break;
            }
            case 8: {
                WriteFile("hotkeys.dat", data, size);
                HotkeySlots slots;
                (void)LoadHotkeys("hotkeys.dat", slots);
                break;
            }
            default: {
                // A week, date or file schedule through the document, by
                // the extension.
                static const char* const kNames[] = {"in.sch", "in.sdh", "in.seh", "in.sfh"};
                const std::string name = kNames[size % 4];
                WriteFile(name, data, size);
                ScheduleDocument doc;
                doc.LoadScheduleFile(name);
                doc.LoadShown();
                break;
            }
        }
    } catch (const Exception&) {
    }
    return 0;
}
