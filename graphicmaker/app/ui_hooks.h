#pragma once
// The graphic creator's doors to the desktop: modal dialogs, file choosers
// and the message boxes of the core. Each goes through a hook that tests
// replace, so that they drive the real forms and answer every modal
// question themselves.
#include <QString>
#include <functional>

#include "graphicmaker/tools/tool_hooks.h"
#include "winkit/modal_run.h"
#include "winkit/open_url.h"

class QWidget;

namespace gm {

// Runs a dialog modally: exec(), or the hook, which gets the dialog (ready
// to be shown) and returns its result. The window and the tools share one
// modal run, so one hook answers both. The windows that stay on top step
// aside while it runs (tool_hooks.h).
inline int ExecModal(QDialog& dialog) { return ToolExecModal(dialog); }
using winkit::SetModalHook;
using winkit::TModalHook;

// Asks for a file name; "" for Cancel.
enum class TFileDialogKind { Open, Save, Picture, Video };
using TFileNameHook =
    std::function<QString(TFileDialogKind kind, const QString& folder, const QString& name, const QString& filter)>;
void SetFileNameHook(TFileNameHook hook);
QString ChooseFileName(QWidget* parent, TFileDialogKind kind, const QString& caption, const QString& folder,
                       const QString& name, const QString& filter, const QString& defaultSuffix);

// Says, naming the file, that nothing lies under a name chosen to be read,
// or something that is no regular file (a folder, a FIFO, a device).
void ReportNoRegularFile(const QString& path);

// Opens a page in the desktop's browser (the manual); the hook gets the
// address instead.
using winkit::OpenUrl;
using winkit::SetOpenUrlHook;
using winkit::TOpenUrlHook;

// Shows the core's messages and questions in message boxes over the
// program's topmost window (parent when none is shown), with the windows
// that stay on top stepped aside while one shows.
void InstallMessageBoxes(QWidget* parent);

}  // namespace gm
