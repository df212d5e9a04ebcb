/*
 * Routes file-name requests either to a test-installed hook or to a winkit file dialog, tells the
 * user when a chosen path is no regular file, and passes message-box setup on to winkit. The hook
 * lives in one file-local variable that SetFileNameHook replaces. While that variable holds a
 * callable, ChooseFileName opens no dialog.
 */
#include "graphicmaker/app/ui_hooks.h"

#include <QCoreApplication>

#include "base/file_util.h"
#include "base/report.h"
#include "winkit/file_dialog.h"
#include "winkit/message_boxes.h"

namespace gm {

namespace {
TFileNameHook g_fileNameHook;
}  // namespace

void SetFileNameHook(TFileNameHook hook) { g_fileNameHook = std::move(hook); }

QString ChooseFileName(QWidget* parent, TFileDialogKind kind, const QString& caption, const QString& folder,
                       const QString& name, const QString& filter, const QString& defaultSuffix) {
    // The hook receives only the kind, folder, name and filter; the parent, caption and default
    // suffix are dropped.
    if (g_fileNameHook) return g_fileNameHook(kind, folder, name, filter);
    winkit::TFileRequest request(caption, folder, filter, defaultSuffix);
    // Only the Save kind makes a save dialog; Open, Picture and Video all run as open dialogs.
    request.save = kind == TFileDialogKind::Save;
    // The command asks about an existing file itself, once its extension
    // is added (base/user_file.h).
    request.confirmOverwrite = false;
    request.fileName = name;
    return winkit::RunFileDialog(parent, request);
}

void ReportNoRegularFile(const QString& path) {
    // An empty result from FindFileNoCase picks the "does not exist" text; any other result means
    // something lies under the name, so the text says it is not a regular file.
    const bool nothing = FindFileNoCase(path.toStdString()).empty();
    const QString text = nothing ? QCoreApplication::translate("ChosenFile", "%1 does not exist.")
                                 : QCoreApplication::translate("ChosenFile", "%1 is not a regular file: it cannot be opened.");
    ReportMessage(text.arg(path).toStdString(), "ERROR", TReportIcon::Error);
}

void InstallMessageBoxes(QWidget* parent) { winkit::InstallMessageBoxes(parent); }

}  // namespace gm
