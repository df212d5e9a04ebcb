#pragma once
// What the source files of the main window share: the message being
// edited, the Qt string of a std::string and the guard that shows the
// operator an exception that leaves a command.
#include <QString>
#include <exception>
#include <string>

#include "base/exceptions.h"
#include "base/report.h"
#include "composer/app/main_form.h"
#include "composer/settings/reconst.h"
#include "model/message_document.h"

namespace {

inline QString Q(const std::string& s) { return QString::fromStdString(s); }

inline EMessageDocument& Doc() { return MessageDocument(); }

}  // namespace


template <typename F>
void TMainForm1::Guarded(F&& command) {
    try {
        command();
    } catch (const Exception& e) {
        ReportMessage(e.Message(), LoadResStd(sError), TReportIcon::Error);
    } catch (const std::exception& e) {
        ReportMessage(e.what(), LoadResStd(sError), TReportIcon::Error);
    }
}
