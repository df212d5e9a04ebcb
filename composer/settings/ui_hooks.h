#pragma once
// The composer's doors to the desktop: modal dialogs, file choosers, the
// desktop's browser and the message boxes of the core. Each goes through a
// hook that tests replace, so that they drive the real forms and answer
// every modal question themselves.
#include <QString>
#include <QUrl>
#include <functional>

#include "winkit/modal_run.h"
#include "winkit/open_url.h"

class QWidget;

// Runs a dialog modally: exec(), or the hook, which gets the dialog (ready
// to be shown) and returns its result.
using winkit::ExecModal;
using winkit::SetModalHook;
using winkit::TModalHook;

// Asks for a file name; "" for Cancel.
// Media opens a picture or video with the media dialog (preview, size label,
// looping video); Folder asks for an existing folder.
enum class TFileDialogKind { Open, Save, Merge, Skin, Media, Folder };
using TFileNameHook = std::function<QString(TFileDialogKind kind, const QString& folder, const QString& filter)>;
void SetFileNameHook(TFileNameHook hook);
// The same with the name field's first text as well.
using TFileRequestHook = std::function<QString(TFileDialogKind kind, const QString& folder, const QString& filter,
                                               const QString& fileName)>;
void SetFileRequestHook(TFileRequestHook hook);
// fileName is the name the dialog's name field shows first ("" for none).
// The media dialog opens on the filter entry filterIndex (1 for the first);
// it runs through the modal hook.
QString ChooseFileName(QWidget* parent, TFileDialogKind kind, const QString& caption, const QString& folder,
                       const QString& filter, const QString& defaultSuffix, const QString& fileName = QString(),
                       int filterIndex = 1);

// Opens a URL in the desktop's browser; false when that failed.
using winkit::OpenUrl;
using winkit::SetOpenUrlHook;
using winkit::TOpenUrlHook;

// Shows the core's messages and questions in message boxes over the
// active window (parent when none is active).
void InstallMessageBoxes(QWidget* parent);
