/*
 * Builds the two Fonts-menu dialogs by hand and runs both of them modally through ExecModal. In
 * TImportFontFileForm, OK sets result_ before accepting, and Execute reads result_ rather than the
 * dialog's result code. Execute then requires a slash in the typed path and appends the extension
 * set through SetFileExtension when the file name has none. TSelectFontForm refills its combo from
 * the given names on each Execute and reports the button through flag_, copying the shown name
 * into resultText_.
 */
#include "composer/text/font_file_forms.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/report.h"
#include "composer/frames/window_fit.h"
#include "composer/settings/ui_hooks.h"
#include "winkit/guarded_connect.h"

TImportFontFileForm::TImportFontFileForm(QWidget* parent) : QDialog(parent) {
    setObjectName("ImportFontFileForm");
    FitOnScreenWhenShown(*this);
    label_ = new QLabel(tr("FileName"), this);
    fileNameEdit_ = new QLineEdit(this);
    fileNameEdit_->setObjectName("FileNameEdit");
    fileNameEdit_->setMinimumWidth(320);
    browse_ = new QPushButton("...", this);
    browse_->setObjectName("BrowseBtn");
    ok_ = new QPushButton(tr("&OK"), this);
    ok_->setObjectName("BitBtn1");
    // As the default button, OK is pressed by Enter in the name field.
    ok_->setDefault(true);
    cancel_ = new QPushButton(tr("&Cancel"), this);
    cancel_->setObjectName("BitBtn2");
    winkit::Connect(browse_, &QPushButton::clicked, this, &TImportFontFileForm::BrowseClick);
    winkit::Connect(ok_, &QPushButton::clicked, this, [this] {
        result_ = true;
        accept();
    });
    winkit::Connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addWidget(fileNameEdit_, 1);
    row->addWidget(browse_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    layout->addLayout(row);
    layout->addStretch();
    layout->addLayout(buttons);
}

void TImportFontFileForm::SetFileExtension(const std::string& extension) {
    extension_ = QString::fromStdString(extension);
    // Extension "PTN" gives "(*.PTN)|*.PTN"; only Filter() hands this string out, and BrowseClick
    // builds its own "(*.PTN)" filter.
    filter_ = QString("(*.%1)|*.%1").arg(extension_);
}

void TImportFontFileForm::BrowseClick() {
    // Asked as a Save dialog that offers extension_ as the default; an empty answer leaves the
    // typed text untouched.
    const QString chosen = ChooseFileName(this, TFileDialogKind::Save, windowTitle(), QString(),
                                          QString("(*.%1)").arg(extension_), extension_);
    if (!chosen.isEmpty()) fileNameEdit_->setText(chosen);
}

bool TImportFontFileForm::Execute(std::string& path) {
    // Reset on each call, so closing with Cancel, the close box or Escape reports false even after
    // an earlier OK.
    result_ = false;
    ExecModal(*this);
    if (!result_) return false;
    QString text = fileNameEdit_->text();
    // The text must contain a slash, that is a folder part; a bare file name is reported as an
    // error and the call returns false.
    const int slash = text.lastIndexOf('/');
    if (slash < 0) {
        ReportMessage(tr("Please assign Folder name...").toStdString(), "ERROR", TReportIcon::Error);
        return false;
    }
    // Only the part after the last slash is tested, so a dot in a folder does not count:
    // "/a.b/font" with extension PTN becomes "/a.b/font.PTN".
    if (QFileInfo(text.mid(slash + 1)).suffix().isEmpty()) text += "." + extension_;
    path = text.toStdString();
    return true;
}

TSelectFontForm::TSelectFontForm(QWidget* parent) : QDialog(parent) {
    setObjectName("SelectFontForm");
    FitOnScreenWhenShown(*this);
    label_ = new QLabel(tr("FONTS"), this);
    fontCombo_ = new QComboBox(this);
    fontCombo_->setObjectName("FontCombo");
    fontCombo_->setMinimumWidth(220);
    button_ = new QPushButton(this);
    button_->setObjectName("Button1");
    winkit::Connect(button_, &QPushButton::clicked, this, [this] {
        // currentIndex is -1 when names was empty, and resultText_ then stays cleared.
        if (fontCombo_->currentIndex() >= 0) resultText_ = fontCombo_->currentText().toStdString();
        flag_ = 1;
        accept();
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    layout->addWidget(fontCombo_);
    layout->addWidget(button_, 0, Qt::AlignRight);
}

void TSelectFontForm::SetButtonCaption(const QString& caption) { button_->setText(caption); }

int TSelectFontForm::Execute(const std::vector<std::string>& names) {
    resultText_.clear();
    fontCombo_->clear();
    for (const std::string& name : names) fontCombo_->addItem(QString::fromStdString(name));
    // On an empty list the index stays at -1.
    fontCombo_->setCurrentIndex(0);
    // Only the button sets flag_ to 1; closing in any other way returns 0.
    flag_ = 0;
    ExecModal(*this);
    return flag_;
}
