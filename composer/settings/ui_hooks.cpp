#include "composer/settings/ui_hooks.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>

#include "base/report.h"
#include "preview/media_dialogs.h"

namespace {
TModalHook g_modalHook;
TFileNameHook g_fileNameHook;
TOpenUrlHook g_openUrlHook;
}  // namespace

void SetModalHook(TModalHook hook) { g_modalHook = std::move(hook); }

int ExecModal(QDialog& dialog) {
    if (g_modalHook) return g_modalHook(dialog);
    return dialog.exec();
}

void SetFileNameHook(TFileNameHook hook) { g_fileNameHook = std::move(hook); }

QString ChooseFileName(QWidget* parent, TFileDialogKind kind, const QString& caption, const QString& folder,
                       const QString& filter, const QString& defaultSuffix) {
    if (g_fileNameHook) return g_fileNameHook(kind, folder, filter);
    if (kind == TFileDialogKind::Media) {
        TOpenMediaDialog media(parent);
        media.setWindowTitle(caption);
        media.setDirectory(folder);
        if (!filter.isEmpty()) media.setNameFilters(filter.split(";;"));
        media.setDefaultSuffix(defaultSuffix);
        media.setFileMode(QFileDialog::ExistingFile);
        if (!media.Execute()) return QString();
        return QString::fromStdString(media.FileName());
    }
    QFileDialog dialog(parent, caption, folder, filter);
    dialog.setDefaultSuffix(defaultSuffix);
    if (kind == TFileDialogKind::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // The command asks about an existing file itself.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().first();
}

void SetOpenUrlHook(TOpenUrlHook hook) { g_openUrlHook = std::move(hook); }

bool OpenUrl(const QUrl& url) {
    if (g_openUrlHook) return g_openUrlHook(url);
    return QDesktopServices::openUrl(url);
}

QWidget* MessageBoxParent(QWidget* fallback) {
    // The window the operator works in, so that the box shows in front of
    // it (also of a tool window that stays on top).
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    if (QWidget* active = QApplication::activeWindow()) return active;
    return fallback;
}

void InstallMessageBoxes(QWidget* parent) {
    QPointer<QWidget> owner(parent);
    SetReportHandler([owner](const std::string& text, const std::string& caption, TReportIcon icon) {
        QMessageBox::Icon kind = QMessageBox::Information;
        if (icon == TReportIcon::Warning) kind = QMessageBox::Warning;
        if (icon == TReportIcon::Error) kind = QMessageBox::Critical;
        if (icon == TReportIcon::Question) kind = QMessageBox::Question;
        QMessageBox box(kind, QString::fromStdString(caption), QString::fromStdString(text), QMessageBox::Ok,
                        MessageBoxParent(owner.data()));
        box.exec();
    });
    SetQuestionHandler([owner](const std::string& text, const std::string& caption, TReportButtons buttons) {
        QMessageBox::StandardButtons shown = QMessageBox::Yes | QMessageBox::No;
        if (buttons == TReportButtons::YesNoCancel) shown |= QMessageBox::Cancel;
        if (buttons == TReportButtons::OkCancel) shown = QMessageBox::Ok | QMessageBox::Cancel;
        const int answer = QMessageBox::question(MessageBoxParent(owner.data()), QString::fromStdString(caption),
                                                 QString::fromStdString(text), shown);
        switch (answer) {
        case QMessageBox::Yes:
            return TReportAnswer::Yes;
        case QMessageBox::Ok:
            return TReportAnswer::Ok;
        case QMessageBox::No:
            return TReportAnswer::No;
        default:
            return TReportAnswer::Cancel;
        }
    });
}
