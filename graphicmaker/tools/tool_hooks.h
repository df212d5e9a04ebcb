#pragma once
// The tools' doors to the desktop: the open dialog of the stamp panel and
// the logo picker, the colour dialog of the true-colour swatch and the
// modal run of the logo picker. Each goes through a hook that tests
// replace, so that they drive the real panels and answer the dialogs
// themselves.
#include <QString>
#include <functional>

#include "model/bitmap.h"
#include "winkit/modal_run.h"

class QWidget;

namespace gm {

// Asks for an existing file; "" for Cancel. The filter is in the image
// files' "description|pattern|..." form.
using TToolOpenFileHook = std::function<QString(const QString& folder, const QString& filter)>;
void SetToolOpenFileHook(TToolOpenFileHook hook);
QString ToolChooseOpenFile(QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
                           const QString& defaultSuffix);
// The Qt form of a "description|pattern|..." filter list: each
// description followed by its patterns in brackets, ";;" between them.
QString QtFileFilter(const QString& filter);

// Asks for a colour, starting from `colour`; false for Cancel.
using TToolColourHook = std::function<bool(TColor& colour)>;
void SetToolColourHook(TToolColourHook hook);
[[nodiscard]] bool ToolChooseColour(QWidget* parent, TColor& colour);

// The program's boxes: every dialog, file chooser and colour chooser of the
// tools and of the main window, and the core's message boxes, show in
// front of everything the program shows: while one shows, the windows that
// stay on top (Animate, Rotate) step aside (the program's modal watcher,
// winkit/modal_watcher.h).
//
// Runs a dialog modally: exec(), or the hook (the program's one modal
// hook, which the main window's dialogs go through too).
using TToolModalHook = winkit::TModalHook;
void SetToolModalHook(TToolModalHook hook);
int ToolExecModal(QDialog& dialog);

}  // namespace gm
