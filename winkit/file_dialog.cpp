#include "winkit/file_dialog.h"

#include <QFileDialog>
#include <QStringList>

namespace winkit {

std::unique_ptr<QFileDialog> MakeFileDialog(QWidget* parent, const TFileRequest& request) {
    auto dialog = std::make_unique<QFileDialog>(parent, request.caption, request.folder, request.filter);
    dialog->setDefaultSuffix(request.defaultSuffix);
    if (request.filterIndex >= 1) {
        const QStringList filters = request.filter.split(";;");
        if (request.filterIndex <= filters.size()) dialog->selectNameFilter(filters[request.filterIndex - 1]);
    }
    if (!request.fileName.isEmpty()) dialog->selectFile(request.fileName);
    if (request.save) {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        if (!request.confirmOverwrite) dialog->setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog->setFileMode(QFileDialog::ExistingFile);
    }
    return dialog;
}

QString RunFileDialog(QWidget* parent, const TFileRequest& request) {
    const std::unique_ptr<QFileDialog> dialog = MakeFileDialog(parent, request);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return QString();
    return dialog->selectedFiles().first();
}

}  // namespace winkit
