/*
 * Sends the dialogs' modal runs, file and font choosers and preview requests either to a hook
 * installed beforehand or to the winkit and Qt dialogs. The hooks are file-scope functions set by
 * the Set calls. An empty hook falls back to the real dialog, except for the preview, which then
 * does nothing.
 */
#include "scheduler/forms/form_hooks.h"

#include <QColorDialog>
#include <QFontDialog>

#include "winkit/file_dialog.h"

namespace {
TOpenFileHook g_openFileHook;
TFontDialogHook g_fontHook;
TPreviewFileHook g_previewFileHook;
TRunPreviewHook g_runPreviewHook;
}  // namespace

void SetModalDialogHook(TModalDialogHook hook) { winkit::SetModalHook(std::move(hook)); }

int ExecModalDialog(QDialog& dialog) { return winkit::ExecModal(dialog); }

void SetOpenFileHook(TOpenFileHook hook) { g_openFileHook = std::move(hook); }

QString QtFileFilter(const QString& filter) {
    const QStringList parts = filter.split('|');
    QStringList out;
    // Parts are read as name and mask pairs, and an odd last part is dropped. For example,
    // "(*.S99)|*.S99 " splits into "(*.S99)" and "*.S99 " and gives "(*.S99) (*.S99)"; a mask
    // "*.a;*.b" becomes "*.a *.b".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString mask = parts[i + 1].trimmed();
        mask.replace(';', ' ');
        out << parts[i].trimmed() + " (" + mask + ")";
    }
    return out.join(";;");
}

QString ChooseOpenFile(QWidget* parent, TOpenFileKind kind, const QString& filter, const QString& defaultExt) {
    if (g_openFileHook) {
        const QStringList files = g_openFileHook(kind, filter);
        // Only the first chosen file is used, and an empty list (Cancel) gives an empty string.
        return files.isEmpty() ? QString() : files.first();
    }
    return winkit::RunFileDialog(parent, winkit::TFileRequest(QString(), QString(), QtFileFilter(filter), defaultExt));
}

void SetFontDialogHook(TFontDialogHook hook) { g_fontHook = std::move(hook); }

bool ChooseFont(QWidget* parent, QFont& font, QColor& color) {
    if (g_fontHook) return g_fontHook(font, color);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font, parent);
    if (!ok) return false;
    // Cancelling the colour step still keeps the new font: the invalid colour leaves color as it
    // was and true is returned.
    const QColor c = QColorDialog::getColor(color, parent);
    font = chosen;
    if (c.isValid()) color = c;
    return true;
}

void SetPreviewHooks(TPreviewFileHook previewFile, TRunPreviewHook runPreview) {
    g_previewFileHook = std::move(previewFile);
    g_runPreviewHook = std::move(runPreview);
}

void FormPreviewFile(const std::string& path) {
    if (g_previewFileHook) g_previewFileHook(path);
}

bool FormRunPreview(const std::vector<std::string>& paths) {
    // The list is tested before the hook, so an empty list gives false even when a hook is
    // installed.
    if (paths.empty() || !g_runPreviewHook) return false;
    return g_runPreviewHook(paths);
}

