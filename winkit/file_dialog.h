#pragma once
// The programs' open and save dialogs. Each program keeps its own hook
// (tests answer the question of which file by the program's own kinds);
// without one, the program's chooser shows the dialog described here.
#include <QString>
#include <memory>

class QFileDialog;
class QWidget;

namespace winkit {

struct TFileRequest {
    TFileRequest() = default;
    TFileRequest(const QString& caption, const QString& folder, const QString& filter, const QString& defaultSuffix)
        : caption(caption), folder(folder), filter(filter), defaultSuffix(defaultSuffix) {}

    // Save: a file that may not exist yet; otherwise an existing file.
    bool save = false;
    // An existing folder rather than a file (the filter is not used).
    bool chooseFolder = false;
    // Save: false when the caller asks about an existing file itself.
    bool confirmOverwrite = true;
    QString caption;
    QString folder;
    // Qt's form: "Name (*.x *.y)", ";;" between the choices.
    QString filter;
    // The choice of the filter shown first, from 1; 0 for the first.
    int filterIndex = 0;
    QString defaultSuffix;
    // The file name shown in the name field; "" for none.
    QString fileName;
};

// The dialog set up as the request describes, not yet shown.
std::unique_ptr<QFileDialog> MakeFileDialog(QWidget* parent, const TFileRequest& request);
// Shows the dialog modally: the chosen path, "" for Cancel.
QString RunFileDialog(QWidget* parent, const TFileRequest& request);

}  // namespace winkit
