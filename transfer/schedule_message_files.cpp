#include "transfer/schedule_message_files.h"

#include <unordered_set>

#include "schedule/schedule_files.h"
#include "schedule/sequence.h"
#include "schedule/token_list_text.h"
#include "transfer/send_files.h"

TScheduleFiles ListScheduleFiles(const ScheduleList& schedule, const std::string& archiveFolder) {
    TScheduleFiles list;
    std::unordered_set<std::string> listed, missing, names;
    auto missingName = [&](const std::string& name) {
        if (missing.insert(name).second) list.Missing.push_back(name);
    };
    auto addFile = [&](const std::string& path) {
        if (listed.insert(path).second) list.Files.push_back(path);
    };
    // Each name is looked at once, however many entries play it.
    auto addName = [&](const std::string& name) {
        if (name.empty() || IsTokenListData(name) || !names.insert(name).second) return;
        const std::string path = ResolveArchivedFile(archiveFolder, name);
        if (path.empty()) {
            missingName(name);
            return;
        }
        if (listed.count(path)) return;
        std::vector<std::string> needs, lacking;
        ListMessageFiles(path, needs, lacking);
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
        TSequence sequence;
        try {
            sequence.LoadFromString(name);
        } catch (const std::exception&) {
            continue;
        }
        for (int k = 0; k < sequence.Count(); ++k) addName(sequence.GetItem(k));
    }
    return list;
}
