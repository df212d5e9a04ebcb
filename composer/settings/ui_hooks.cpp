#include "composer/settings/ui_hooks.h"

#include <QFileDialog>

#include "base/report.h"
#include "preview/media_dialogs.h"
#include "winkit/file_dialog.h"
#include "winkit/message_boxes.h"

namespace {
TFileRequestHook g_fileNameHook;
}  // namespace

void SetFileNameHook(TFileNameHook hook) {
    if (!hook) {
        g_fileNameHook = nullptr;
        return;
    }
    g_fileNameHook = [hook = std::move(hook)](TFileDialogKind kind, const QString& folder, const QString& filter,
                                              const QString&) { return hook(kind, folder, filter); };
}

void SetFileRequestHook(TFileRequestHook hook) { g_fileNameHook = std::move(hook); }

QString ChooseFileName(QWidget* parent, TFileDialogKind kind, const QString& caption, const QString& folder,
                       const QString& filter, const QString& defaultSuffix, const QString& fileName,
                       int filterIndex) {
    const TModalScope modal;
    if (g_fileNameHook) return g_fileNameHook(kind, folder, filter, fileName);
    if (kind == TFileDialogKind::Media) {
        TOpenMediaDialog media(parent);
        media.setWindowTitle(caption);
        media.setDirectory(folder);
        if (!filter.isEmpty()) media.setNameFilters(filter.split(";;"));
        media.SetFilterIndex(filterIndex);
        media.setDefaultSuffix(defaultSuffix);
        media.setFileMode(QFileDialog::ExistingFile);
        if (!media.Execute()) return QString();
        return QString::fromStdString(media.FileName());
    }
    winkit::TFileRequest request(caption, folder, filter, defaultSuffix);
    request.fileName = fileName;
    request.save = kind == TFileDialogKind::Save;
    // The command asks about an existing file itself.
    request.confirmOverwrite = false;
    return winkit::RunFileDialog(parent, request);
}

void InstallMessageBoxes(QWidget* parent) { winkit::InstallMessageBoxes(parent, winkit::TBoxOwner::ActiveWindow); }
