/*
 * Builds a QFileDialog from a TFileRequest, and RunFileDialog shows it modally and returns the
 * first path chosen. When a non-C dialog locale is set, the dialog takes that locale and a proxy
 * over its file model rewrites the size, type and date columns in it. For saving, the default
 * suffix follows the filter choice the operator picks, so that a bare name gets the extension of
 * the chosen kind. The mode is then set: save, folder, or existing file.
 */
#include "winkit/file_dialog.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QStringList>

#include "base/report.h"
#include "winkit/qt_language.h"

namespace winkit {

namespace {

// The size, type and date columns of the dialog in the given locale: Qt
// writes them in the system's language whatever the program shows.
class TLocaleFileColumns : public QIdentityProxyModel {
public:
    // The proxy is parented to the dialog, so it is deleted with it.
    TLocaleFileColumns(const QLocale& locale, QObject* parent) : QIdentityProxyModel(parent), locale_(locale) {}

    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        // The name column, roles other than display, and proxies not over a QFileSystemModel keep
        // Qt's own data.
        if (role != Qt::DisplayRole || !files || !index.isValid() || index.column() == 0)
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        const bool folder = files->isDir(source);
        switch (index.column()) {
            // A folder shows no size. A file of 2048 bytes shows its size formatted by locale_
            // instead of Qt's system-language text.
            case 1: return folder ? QString() : locale_.formattedDataSize(files->size(source));
            case 2:
                // Only folders get a new type text; files keep the type Qt gives them.
                if (folder) return QCoreApplication::translate("QFileDialog", "Folder");
                break;
            // Dates are formatted in the short format of locale_.
            case 3: return locale_.toString(files->lastModified(source), QLocale::ShortFormat);
            default: break;
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    QLocale locale_;
};

// The extension of a filter choice: that of its first pattern "*.ext"; ""
// for a choice without one ("*", "All files (*)").
QString FilterExtension(const QString& choice) {
    // The text after the last '(' up to ')' is taken. "Text (*.txt *.log)" gives "txt", and "*.*"
    // is skipped because "*" holds a '*'. A choice without parentheses is split as it stands, so
    // "*.csv" gives "csv".
    const int open = choice.lastIndexOf('(');
    const QString inside = open < 0 ? choice : choice.mid(open + 1).section(')', 0, 0);
    for (const QString& pattern : inside.split(' ', Qt::SkipEmptyParts))
        if (pattern.startsWith("*.") && pattern.size() > 2 && !pattern.mid(2).contains('*')) return pattern.mid(2);
    return QString();
}

}  // namespace

std::unique_ptr<QFileDialog> MakeFileDialog(QWidget* parent, const TFileRequest& request) {
    auto dialog = std::make_unique<QFileDialog>(parent, request.caption, request.folder, request.filter);
    const QLocale locale = DialogLocale();
    // With the C locale, Qt's default columns and language are kept.
    if (locale.language() != QLocale::C) {
        dialog->setLocale(locale);
        dialog->setProxyModel(new TLocaleFileColumns(locale, dialog.get()));
    }
    dialog->setDefaultSuffix(request.defaultSuffix);
    // The index counts from 1. With "A (*.a);;B (*.b)", index 2 selects "B (*.b)". An index past
    // the last choice, or 0, leaves the first choice shown.
    if (request.filterIndex >= 1) {
        const QStringList filters = request.filter.split(";;");
        if (request.filterIndex <= filters.size()) dialog->selectNameFilter(filters[request.filterIndex - 1]);
    }
    if (!request.fileName.isEmpty()) dialog->selectFile(request.fileName);
    if (request.save && !request.defaultSuffix.isEmpty()) {
        // A name typed without an extension takes that of the kind chosen,
        // before the question about an existing file is asked.
        QFileDialog* d = dialog.get();
        const auto follow = [d, fallback = request.defaultSuffix](const QString& choice) {
            const QString ext = FilterExtension(choice);
            d->setDefaultSuffix(ext.isEmpty() ? fallback : ext);
        };
        // The suffix is applied once for the choice shown at start, then again on each change. A
        // choice with no extension falls back to request.defaultSuffix.
        follow(dialog->selectedNameFilter());
        QObject::connect(d, &QFileDialog::filterSelected, d, follow);
    }
    if (request.save) {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        // Qt's own overwrite question is turned off only when the caller asks it itself.
        if (!request.confirmOverwrite) dialog->setOption(QFileDialog::DontConfirmOverwrite);
    } else if (request.chooseFolder) {
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
    } else {
        dialog->setFileMode(QFileDialog::ExistingFile);
    }
    return dialog;
}

QString RunFileDialog(QWidget* parent, const TFileRequest& request) {
    const std::unique_ptr<QFileDialog> dialog = MakeFileDialog(parent, request);
    const TModalScope modal;
    // Cancel, or an accept with no file selected, gives an empty string.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return QString();
    return dialog->selectedFiles().first();
}

}  // namespace winkit
