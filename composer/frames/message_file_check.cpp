#include "composer/frames/message_file_check.h"

#include <QCoreApplication>

#include "base/file_util.h"
#include "base/regular_file.h"
#include "base/report.h"
#include "composer/settings/reconst.h"
#include "model/message_file.h"

bool MessageFileReadable(const std::string& path) {
    const auto text = [](const char* pattern, const std::string& name) {
        return QCoreApplication::translate("MessageFileCheck", pattern).arg(QString::fromStdString(name)).toStdString();
    };
    // A FIFO would hold the window until something wrote into it.
    if (const std::string found = FindFileNoCase(path); !found.empty() && !FileExists(found)) {
        ReportMessage(MissingFileText(found), LoadResStd(sError), TReportIcon::Error);
        return false;
    }
    // What the reader says is gathered into one box, which a file that
    // holds no frames gets too: a file refused is never left unsaid.
    const TMessageVerdict verdict = CheckMessageFile(path);
    std::string errors = verdict.errors;
    // The box names the file, whatever the reader's own words say.
    if (!errors.empty() && errors.find(path) == std::string::npos)
        errors = text(QT_TRANSLATE_NOOP("MessageFileCheck", "%1 is not opened:"), path) + "\n" + errors;
    if (!errors.empty())
        ReportMessage(errors, LoadResStd(sError), TReportIcon::Error);
    else if (!verdict.Whole())
        ReportMessage(text(QT_TRANSLATE_NOOP("MessageFileCheck", "%1 holds no frames, so it is not opened."), path),
                      LoadResStd(sError), TReportIcon::Error);
    return verdict.Whole();
}
