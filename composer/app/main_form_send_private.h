#pragma once
// What the source files of the main window's sending and sign commands
// share: the Qt string of a std::string, the error box, the guard that
// shows the operator an exception leaving a command, and the IDs of the
// sign-ID list.
#include <QString>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "base/report.h"
#include "composer/settings/reconst.h"
#include "signlink/sign_ids.h"

namespace {

inline QString Qs(const std::string& s) { return QString::fromStdString(s); }

inline void ShowError(const std::string& text) { ReportMessage(text, LoadResStd(sError), TReportIcon::Error); }

// Runs a command; an exception that leaves it is shown to the operator.
template <typename F>
void Shielded(F&& command) {
    try {
        command();
    } catch (const std::exception& e) {
        ShowError(e.what());
    }
}

// The IDs of the sign-ID list; empty for a list that names none or does
// not parse.
inline std::vector<int32_t> SignIds() {
    std::vector<int32_t> ids;
    try {
        for (int32_t id = ParseSignIdList(); id >= 0; id = NextSignId()) ids.push_back(id);
    } catch (const std::exception&) {
        ids.clear();
    }
    return ids;
}

}  // namespace
