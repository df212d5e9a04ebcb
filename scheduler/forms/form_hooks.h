#pragma once
// The scheduler dialogs' doors to the desktop and to the rest of the
// program: modal showing, file choosers and the preview program. Each goes
// through a hook that tests (and the main window, for the preview) replace.
#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

#include "winkit/modal_run.h"

class QWidget;

// Runs a dialog modally: exec(), or the hook, which gets the dialog ready
// to be shown and returns its result.
using TModalDialogHook = winkit::TModalHook;
void SetModalDialogHook(TModalDialogHook hook);
int ExecModalDialog(QDialog& dialog);

// Asks for files to open; an empty list for Cancel. Filters are written as
// the scheduler's dialogs give them ("(*.Z99)|*.Z99", "Name|mask|...").
enum class TOpenFileKind { Message, Picture };
using TOpenFileHook = std::function<QStringList(TOpenFileKind kind, const QString& filter)>;
void SetOpenFileHook(TOpenFileHook hook);
QString ChooseOpenFile(QWidget* parent, TOpenFileKind kind, const QString& filter, const QString& defaultExt);
// "Name|mask|Name|mask" (or "(*.X)|*.X ") as a Qt name filter list.
QString QtFileFilter(const QString& filter);

// The font dialog: font and colour of a token; false for Cancel.
class QColor;
class QFont;
using TFontDialogHook = std::function<bool(QFont& font, QColor& color)>;
void SetFontDialogHook(TFontDialogHook hook);
[[nodiscard]] bool ChooseFont(QWidget* parent, QFont& font, QColor& color);

// The preview program (started and waited for by the main window's
// preview code). The dialogs call these two; the main window installs what
// they do. Without hooks nothing is previewed.
//   previewFile: one path (the main window reports a missing file);
//   runPreview: a list of existing files, in order.
using TPreviewFileHook = std::function<void(const std::string& path)>;
using TRunPreviewHook = std::function<bool(const std::vector<std::string>& paths)>;
void SetPreviewHooks(TPreviewFileHook previewFile, TRunPreviewHook runPreview);
void FormPreviewFile(const std::string& path);
// An empty list starts nothing and gives false.
[[nodiscard]] bool FormRunPreview(const std::vector<std::string>& paths);
