/*
 * Routes every file-name request through an optional test hook, falling back to the media dialog
 * for pictures and videos or the platform file dialog for everything else. SetFileNameHook and
 * SetFileRequestHook both fill the same stored hook, the former adapting a three-argument hook by
 * dropping the name field's text. ChooseFileName settles the start folder before anything else, so
 * hooks and real dialogs both see the fallback folder.
 */
#include "composer/settings/ui_hooks.h"

#include <QFileDialog>
#include <QFileInfo>

#include "base/report.h"
#include "model/program_data.h"
#include "preview/media_dialogs.h"
#include "winkit/file_dialog.h"
#include "winkit/message_boxes.h"

namespace {
// An empty function here means the real dialogs run.
TFileRequestHook g_fileNameHook;
}  // namespace

void SetFileNameHook(TFileNameHook hook) {
    // An empty hook clears the stored one rather than wrapping it, so the test in ChooseFileName
    // still sees no hook.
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
    // A dialog with no folder, or one that is gone, opens in the program
    // folder rather than at the top of the computer.
    const QString start = folder.isEmpty() || !QFileInfo::exists(folder)
                              ? QString::fromStdString(ProgramData().ProgramFolder)
                              : folder;
    // A hook gets only the kind, start folder, filter and name; caption, suffix and filter index
    // never reach it.
    if (g_fileNameHook) return g_fileNameHook(kind, start, filter, fileName);
    if (kind == TFileDialogKind::Media) {
        TOpenMediaDialog media(parent);
        media.setWindowTitle(caption);
        media.setDirectory(start);
        // Filters arrive as one ";;"-separated string, e.g. "Pictures (*.png);;Videos (*.mp4)"
        // becomes two entries.
        if (!filter.isEmpty()) media.setNameFilters(filter.split(";;"));
        media.SetFilterIndex(filterIndex);
        media.setDefaultSuffix(defaultSuffix);
        media.setFileMode(QFileDialog::ExistingFile);
        if (!media.Execute()) return QString();
        return QString::fromStdString(media.FileName());
    }
    winkit::TFileRequest request(caption, start, filter, defaultSuffix);
    request.fileName = fileName;
    request.save = kind == TFileDialogKind::Save;
    // Open, Merge and Skin all reach the platform dialog as a plain open request.
    request.chooseFolder = kind == TFileDialogKind::Folder;
    // The command asks about an existing file itself.
    request.confirmOverwrite = false;
    return winkit::RunFileDialog(parent, request);
}

void InstallMessageBoxes(QWidget* parent) { winkit::InstallMessageBoxes(parent); }
