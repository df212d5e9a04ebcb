/*
 * Sends the tools' open-file, colour and modal-dialog requests either to a hook set by the program
 * or its tests, or to the real Qt and winkit dialogs. The open-file and colour hooks are
 * file-scope std::function objects. While one is set, its Choose call shows no dialog and returns
 * the hook's answer. The modal hook goes on to winkit, which keeps the single hook the main
 * window's dialogs share.
 */
#include "graphicmaker/tools/tool_hooks.h"

#include <QColorDialog>
#include <QStringList>

#include "winkit/file_dialog.h"
#include "winkit/message_boxes.h"

namespace gm {

namespace {
TToolOpenFileHook g_openFileHook;
TToolColourHook g_colourHook;
}  // namespace

void SetToolOpenFileHook(TToolOpenFileHook hook) { g_openFileHook = std::move(hook); }

QString QtFileFilter(const QString& filter) {
    const QStringList parts = filter.split('|');
    QStringList out;
    // The parts come in description and pattern pairs, and a last description without a pattern is
    // dropped. For example, "Images (*.CX4, *.CX9)|*.CX4;*.CX9" becomes "Images (*.CX4 *.CX9)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        // A description that names its patterns for the eye ("(*.CX4,
        // *.CX9)") gives them up to the dialog's own list: they show once.
        QString description = parts[i].trimmed();
        // bracket > 0 keeps a description that is nothing but a bracket as it stands.
        const qsizetype bracket = description.lastIndexOf('(');
        if (bracket > 0 && description.endsWith(')')) description = description.left(bracket).trimmed();
        QString pattern = parts[i + 1];
        pattern.replace(';', ' ');
        out << description + " (" + pattern + ")";
    }
    // A filter with no '|' pair is passed on unchanged.
    if (out.isEmpty() && !filter.isEmpty()) out << filter;
    return out.join(";;");
}

QString ToolChooseOpenFile(QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
                           const QString& defaultSuffix) {
    if (g_openFileHook) return g_openFileHook(folder, filter);
    return winkit::RunFileDialog(parent, winkit::TFileRequest(caption, folder, QtFileFilter(filter), defaultSuffix));
}

void SetToolColourHook(TToolColourHook hook) { g_colourHook = std::move(hook); }

bool ToolChooseColour(QWidget* parent, TColor& colour) {
    if (g_colourHook) return g_colourHook(colour);
    // An invalid QColor means Cancel; colour then keeps its value.
    const QColor chosen = QColorDialog::getColor(QColor(Color32(colour)), parent);
    if (!chosen.isValid()) return false;
    colour = WinColor(chosen.rgb());
    return true;
}

void SetToolModalHook(TToolModalHook hook) { winkit::SetModalHook(std::move(hook)); }

int ToolExecModal(QDialog& dialog) { return winkit::ExecModal(dialog); }

}  // namespace gm
