/*
 * Installs the Qt boxes behind the report and question hooks. A message gets a box with an OK
 * button; a question gets a modal box whose clicked button becomes a TReportAnswer.
 */
#include "scheduler/ui_messages.h"

#include <QMessageBox>
#include <QPointer>

#include "base/report.h"

void InstallSchedulerMessageBoxes(QWidget* parent) {
    // The guarded pointer turns null if the parent is destroyed before a later report, so the box
    // then opens without an owner instead of on a dangling widget.
    QPointer<QWidget> owner(parent);
    SetReportHandler([owner](const std::string& text, const std::string& caption, TReportIcon) {
        auto* box = new QMessageBox(QMessageBox::NoIcon, QString::fromStdString(caption),
                                    QString::fromStdString(text), QMessageBox::Ok, owner.data());
        // The box deletes itself when closed, because a box that is not an ERROR box outlives this
        // call.
        box->setAttribute(Qt::WA_DeleteOnClose);
        if (caption == "ERROR") {
            box->exec();
            return;
        }
        box->setWindowFlag(Qt::WindowStaysOnTopHint);
        box->show();
        box->raise();
    });
    SetQuestionHandler([owner](const std::string& text, const std::string& caption, TReportButtons buttons) {
        QMessageBox::StandardButtons shown = QMessageBox::Yes | QMessageBox::No;
        if (buttons == TReportButtons::YesNoCancel) shown |= QMessageBox::Cancel;
        // OkCancel replaces the Yes/No pair; YesNo keeps the pair unchanged.
        if (buttons == TReportButtons::OkCancel) shown = QMessageBox::Ok | QMessageBox::Cancel;
        QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(caption), QString::fromStdString(text), shown,
                        owner.data());
        switch (box.exec()) {
            case QMessageBox::Yes: return TReportAnswer::Yes;
            case QMessageBox::No: return TReportAnswer::No;
            case QMessageBox::Ok: return TReportAnswer::Ok;
            // Any result other than Yes, No or Ok is reported as Cancel.
            default: return TReportAnswer::Cancel;
        }
    });
}
