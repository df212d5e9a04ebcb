#pragma once
// Runs a dialog modally: exec(), or the hook that tests install, which gets
// the dialog (ready to be shown) and returns its result. One hook serves
// every window of a program, so that a test answers all of its modal
// dialogs in one place.
#include <functional>

class QDialog;

namespace winkit {

using TModalHook = std::function<int(QDialog& dialog)>;
// Installs the hook; an empty one restores exec().
void SetModalHook(TModalHook hook);
int ExecModal(QDialog& dialog);

}  // namespace winkit
