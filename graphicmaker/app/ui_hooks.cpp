#include "graphicmaker/app/ui_hooks.h"

#include "winkit/file_dialog.h"
#include "winkit/message_boxes.h"

namespace gm {

namespace {
TFileNameHook g_fileNameHook;
}  // namespace

void SetFileNameHook(TFileNameHook hook) { g_fileNameHook = std::move(hook); }

QString ChooseFileName(QWidget* parent, TFileDialogKind kind, const QString& caption, const QString& folder,
                       const QString& name, const QString& filter, const QString& defaultSuffix) {
    if (g_fileNameHook) return g_fileNameHook(kind, folder, name, filter);
    winkit::TFileRequest request(caption, folder, filter, defaultSuffix);
    request.save = kind == TFileDialogKind::Save;
    // The command asks about an existing file itself, once its extension
    // is added (base/user_file.h).
    request.confirmOverwrite = false;
    request.fileName = name;
    return winkit::RunFileDialog(parent, request);
}

void InstallMessageBoxes(QWidget* parent) { winkit::InstallMessageBoxes(parent); }

}  // namespace gm
