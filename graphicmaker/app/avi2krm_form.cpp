/*
 * Dialog that converts a video file into a .KRM file. The two "..." buttons fill the source and
 * output edits from file choosers. Convert checks the source in turn and derives the output path.
 * It then writes through WriteUserFileWith, so the converter writes a temporary file and the
 * output is replaced only when the operator agrees and the conversion succeeds. Each failed check
 * reports an error and leaves the dialog open. Cancel rejects the dialog.
 */
#include "graphicmaker/app/avi2krm_form.h"

#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

#include "base/exceptions.h"
#include "base/report.h"
#include "base/user_file.h"
#include "graphicmaker/app/ui_hooks.h"
#include "graphicmaker/graphic_data.h"
#include "graphicmaker/krm_file.h"
#include "winkit/button_role.h"
#include "winkit/guarded_connect.h"

TAvi2KrmForm::TAvi2KrmForm(QWidget* parent) : QDialog(parent) {
    setObjectName("Avi2KrmForm");
    label1_ = new QLabel(this);
    label2_ = new QLabel(this);
    sourceEdit_ = new QLineEdit(this);
    sourceEdit_->setObjectName("SourceEdit");
    outputEdit_ = new QLineEdit(this);
    outputEdit_->setObjectName("OutputEdit");
    speedButton1_ = new QToolButton(this);
    speedButton1_->setText("...");
    speedButton2_ = new QToolButton(this);
    speedButton2_->setText("...");
    button1_ = new QPushButton(this);
    button1_->setObjectName("Button1");
    button1_->setDefault(true);
    winkit::MarkButtonRole(*button1_, winkit::TButtonRole::WritesUserFile);
    button2_ = new QPushButton(this);
    button2_->setObjectName("Button2");
    winkit::Connect(speedButton1_, &QToolButton::clicked, this, &TAvi2KrmForm::SpeedButton1Click);
    winkit::Connect(speedButton2_, &QToolButton::clicked, this, &TAvi2KrmForm::SpeedButton2Click);
    winkit::Connect(button1_, &QPushButton::clicked, this, &TAvi2KrmForm::Button1Click);
    // Cancel closes the dialog through reject, with no conversion.
    winkit::Connect(button2_, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QGridLayout;
    grid->addWidget(label1_, 0, 0);
    grid->addWidget(sourceEdit_, 0, 1);
    grid->addWidget(speedButton1_, 0, 2);
    grid->addWidget(label2_, 1, 0);
    grid->addWidget(outputEdit_, 1, 1);
    grid->addWidget(speedButton2_, 1, 2);
    grid->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(button1_);
    buttons->addWidget(button2_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    setMinimumWidth(460);
    RetranslateUi();
}

void TAvi2KrmForm::RetranslateUi() {
    setWindowTitle(tr("AVI 2 Plavo Video"));
    label1_->setText(tr("Source Video"));
    label2_->setText(tr("Output"));
    button1_->setText(tr("Convert"));
    button2_->setText(tr("Cancel"));
}

void TAvi2KrmForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) RetranslateUi();
    QDialog::changeEvent(event);
}

void TAvi2KrmForm::Execute() {
    if (QScreen* screen = this->screen()) {
        // The size is fixed first so that rect() matches the laid-out dialog before centring.
        // Without a screen the dialog opens where Qt places it.
        adjustSize();
        move(screen->availableGeometry().center() - rect().center());
    }
    gm::ExecModal(*this);
}

void TAvi2KrmForm::SpeedButton1Click() {
    const QString chosen = gm::ChooseFileName(this, gm::TFileDialogKind::Video, tr("Source Video"), QString(),
                                              QString(), "AVI, MPEG Files (*.avi *.mpg *.mpeg)", QString());
    // An empty result means the chooser was cancelled, so the edit keeps its previous path.
    if (!chosen.isEmpty()) sourceEdit_->setText(chosen);
}

void TAvi2KrmForm::SpeedButton2Click() {
    // The current output text is passed as the starting name, so the chooser opens on the path
    // already typed.
    const QString chosen = gm::ChooseFileName(this, gm::TFileDialogKind::Save, tr("Output"), QString(),
                                              outputEdit_->text(), "PlavoVideo (*.KRM)", "KRM");
    if (!chosen.isEmpty()) outputEdit_->setText(chosen);
}

void TAvi2KrmForm::Button1Click() {
    const std::string source = sourceEdit_->text().toStdString();
    // The checks run in order: an empty source, a source that is not a regular file, a file the
    // converter cannot read, and an output that is the source itself.
    if (sourceEdit_->text().isEmpty()) {
        ReportMessage(tr("Video File is not exist...").toStdString(), "ERROR", TReportIcon::Error);
        return;
    }
    // QFileInfo::isFile is false both for a missing path and for a folder.
    if (!QFileInfo(sourceEdit_->text()).isFile()) {
        gm::ReportNoRegularFile(sourceEdit_->text());
        return;
    }
    if (!IsConvertibleVideo(source)) {
        ReportMessage(tr("%1 is not a video the converter can read.").arg(sourceEdit_->text()).toStdString(), "ERROR",
                      TReportIcon::Error);
        return;
    }
    // The path actually written comes from PlayerVideoOutputPath, not from the raw text, so the
    // same-file check below compares the final path.
    const std::string output = PlayerVideoOutputPath(source, outputEdit_->text().toStdString());
    // This check stops the conversion from writing over the video it reads.
    if (SameFile(source, output)) {
        ReportMessage(tr("%1 is the source video itself: it cannot be the output.").arg(QString::fromStdString(output)).toStdString(),
                      "ERROR", TReportIcon::Error);
        return;
    }
    // An existing output (a video or any other file) is replaced only when
    // the operator agrees; a failed conversion leaves it as it was.
    const TUserWrite written = WriteUserFileWith(TUserFile(output, gm::GraphicData().DocumentName),
                                                 [&source](const std::string& temporary) {
                                                     // A non-zero converter status is turned into an
                                                     // EWriteError, so WriteUserFileWith treats the write
                                                     // as failed.
                                                     if (ConvertToPlayerVideo(source, temporary) != 0)
                                                         throw EWriteError("Not enough memory to convert " + source);
                                                 });
    // "Done!" is shown only for TUserWrite::Written; any other result reports nothing here.
    if (written == TUserWrite::Written) ReportMessage(tr("Done!").toStdString(), "INFO", TReportIcon::Information);
}
