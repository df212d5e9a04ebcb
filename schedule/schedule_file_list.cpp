/*
 * Walks the schedule's entries in order, opening sequence texts into their item names, and
 * resolves each plain name to a path. Three lambdas share the sets that keep each name, each path
 * and each missing name once: addName resolves and reads a message, addFile appends a path and
 * watches for bare-name clashes, missingName records a name not found.
 */
#include "schedule/schedule_file_list.h"

#include <unordered_map>
#include <unordered_set>

#include "base/file_util.h"
#include "base/text.h"
#include "base/user_file.h"
#include "schedule/schedule_files.h"
#include "schedule/sequence.h"
#include "schedule/token_list_text.h"

TScheduleFiles ListScheduleFiles(const ScheduleList& schedule, const std::string& archiveFolder,
                                 const TMessageFilesReader& messageFiles) {
    TScheduleFiles list;
    std::unordered_set<std::string> listed, missing, names;
    // The first file of each bare name (lower case).
    std::unordered_map<std::string, std::string> bare;
    auto missingName = [&](const std::string& name) {
        if (missing.insert(name).second) list.Missing.push_back(name);
    };
    auto addFile = [&](const std::string& path) {
        if (!listed.insert(path).second) return;
        list.Files.push_back(path);
        const auto first = bare.emplace(LowerCase(ExtractFileName(path)), path);
        // Only the first clash is kept; SameFile lets two spellings of one file share a bare name
        // without a clash.
        if (!first.second && !list.Clashes() && !SameFile(first.first->second, path)) {
            list.Clash = first.first->second;
            list.ClashWith = path;
        }
    };
    auto addName = [&](const std::string& name) {
        if (name.empty() || IsTokenListData(name) || !names.insert(name).second) return;
        const std::string path = ResolveArchivedFile(archiveFolder, name);
        if (path.empty()) {
            missingName(name);
            return;
        }
        // A path already listed, as another message's need or under another name, is not read
        // again.
        if (listed.count(path)) return;
        std::vector<std::string> needs, lacking;
        const std::string damage = messageFiles ? messageFiles(path, needs, lacking) : std::string();
        if (!damage.empty()) list.Bad.push_back({path, damage});
        // A message's needs go in before the message itself, so each message follows the files it
        // needs.
        for (const std::string& need : needs) addFile(need);
        for (const std::string& lack : lacking) missingName(lack);
        addFile(path);
    };
    for (int i = 0; i < schedule.Count(); ++i) {
        const std::string& name = schedule.Items(i).Name;
        if (!IsSequenceData(name)) {
            addName(name);
            continue;
        }
        if (!names.insert(name).second) continue;
        TSequence sequence;
        // A sequence that fails to load adds nothing; its text stays in names, so later copies are
        // skipped too.
        try {
            sequence.LoadFromString(name);
        } catch (const std::exception&) {
            continue;
        }
        for (int k = 0; k < sequence.Count(); ++k) addName(sequence.GetItem(k));
    }
    return list;
}
