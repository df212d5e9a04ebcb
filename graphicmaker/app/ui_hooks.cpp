#include "graphicmaker/app/ui_hooks.h"

#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QUrl>

#include "base/report.h"
#include "graphicmaker/tools/tool_hooks.h"

namespace gm {

namespace {
TFileNameHook g_fileNameHook;
TOpenUrlHook g_openUrlHook;
}  // namespace

void SetOpenUrlHook(TOpenUrlHook hook) { g_openUrlHook = std::move(hook); }

bool OpenUrl(const QUrl& url) {
    if (g_openUrlHook) return g_openUrlHook(url);
    return QDesktopServices::openUrl(url);
}

// The window and the tools share one modal run, so one hook answers both.
void SetModalHook(TModalHook hook) { SetToolModalHook(std::move(hook)); }

int ExecModal(QDialog& dialog) { return ToolExecModal(dialog); }

void SetFileNameHook(TFileNameHook hook) { g_fileNameHook = std::move(hook); }

QString ChooseFileName(QWidget* parent, TFileDialogKind kind, const QString& caption, const QString& folder,
                       const QString& name, const QString& filter, const QString& defaultSuffix) {
    if (g_fileNameHook) return g_fileNameHook(kind, folder, name, filter);
    QFileDialog dialog(parent, caption, folder, filter);
    dialog.setDefaultSuffix(defaultSuffix);
    if (!name.isEmpty()) dialog.selectFile(name);
    if (kind == TFileDialogKind::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().first();
}

void InstallMessageBoxes(QWidget* parent) {
    QPointer<QWidget> owner(parent);
    SetReportHandler([owner](const std::string& text, const std::string& caption, TReportIcon icon) {
        QMessageBox::Icon kind = QMessageBox::Information;
        if (icon == TReportIcon::Warning) kind = QMessageBox::Warning;
        if (icon == TReportIcon::Error) kind = QMessageBox::Critical;
        if (icon == TReportIcon::Question) kind = QMessageBox::Question;
        QMessageBox box(kind, QString::fromStdString(caption), QString::fromStdString(text), QMessageBox::Ok,
                        owner.data());
        box.exec();
    });
    SetQuestionHandler([owner](const std::string& text, const std::string& caption, TReportButtons buttons) {
        QMessageBox::StandardButtons shown = QMessageBox::Yes | QMessageBox::No;
        if (buttons == TReportButtons::YesNoCancel) shown |= QMessageBox::Cancel;
        if (buttons == TReportButtons::OkCancel) shown = QMessageBox::Ok | QMessageBox::Cancel;
        const int answer = QMessageBox::question(owner.data(), QString::fromStdString(caption),
                                                 QString::fromStdString(text), shown);
        if (answer == QMessageBox::Yes) return TReportAnswer::Yes;
        if (answer == QMessageBox::Ok) return TReportAnswer::Ok;
        if (answer == QMessageBox::No) return TReportAnswer::No;
        return TReportAnswer::Cancel;
    });
}

}  // namespace gm
