#include "composer/signdialogs/update_sign_form.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "base/exceptions.h"
#include "base/file_util.h"
#include "base/report.h"
#include "base/text.h"
#include "base/user_file.h"
#include "composer/signdialogs/sign_dialog_support.h"
#include "model/program_data.h"
#include "signlink/command_file.h"
#include "signlink/schedlink_api.h"
#include "signlink/send_log.h"
#include "signlink/sign_network.h"
#include "winkit/guarded_connect.h"
#include "winkit/window_wait.h"

namespace {
const char kWarning[] = QT_TRANSLATE_NOOP(
    "TUpdateSignForm",
    " DO NOT use this command unless you have\n"
    " contacted an Plavo Technical Support personnel\n"
    " or been instructed by an Plavo Technical Support\n"
    " personnel to perform this action. This command\n"
    " will update your LED sign firmware, and when\n"
    " used incorrectly will cause your LED sign board\n"
    " to stop functioning. Time required for the update\n"
    " depends on the speed of communication and can vary\n"
    " from a few minutes to forty minutes (typical).\n"
    " DO NOT interrupt the process or turn the sign power\n"
    " off once the process begins.\n"
    "\n"
    " Press Y to continue or N to abort");
}  // namespace

TUpdateSignForm::TUpdateSignForm(QWidget* parent) : QDialog(parent) {
    setObjectName("UpdateSignForm");
    setWindowTitle(tr("Update Sign Firmware"));
    FileEdit = new QLineEdit(this);
    FileEdit->setObjectName("FileEdit");
    BtnBrowseFile = new QPushButton("...", this);
    BtnBrowseFile->setObjectName("BtnBrowseFile");
    auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(name);
        return l;
    };
    PackageLine1 = label("PackageLine1");
    PackageLine2 = label("PackageLine2");
    SignLine1 = label("SignLine1");
    SignLine2 = label("SignLine2");
    BtnGetSignInfo = new QPushButton(tr("Get Sign Version Information"), this);
    BtnGetSignInfo->setObjectName("BtnGetSignInfo");
    BtnUpdateSign = new QPushButton(tr("Update Sign"), this);
    BtnUpdateSign->setObjectName("BtnUpdateSign");
    BitBtn1 = new QPushButton(tr("Cancel"), this);
    BitBtn1->setObjectName("BitBtn1");
    winkit::Connect(BtnBrowseFile, &QPushButton::clicked, this, &TUpdateSignForm::BtnBrowseFileClick);
    winkit::Connect(BtnGetSignInfo, &QPushButton::clicked, this, &TUpdateSignForm::BtnGetSignInfoClick);
    winkit::Connect(BtnUpdateSign, &QPushButton::clicked, this, &TUpdateSignForm::BtnUpdateSignClick);
    winkit::Connect(BitBtn1, &QPushButton::clicked, this, &TUpdateSignForm::BitBtn1Click);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(tr("Firmware file:"), this));
    fileRow->addWidget(FileEdit, 1);
    fileRow->addWidget(BtnBrowseFile);
    auto* package = new QVBoxLayout;
    package->addLayout(fileRow);
    package->addWidget(PackageLine1);
    package->addWidget(PackageLine2);
    auto* sign = new QVBoxLayout;
    sign->addWidget(BtnGetSignInfo, 0, Qt::AlignLeft);
    sign->addWidget(SignLine1);
    sign->addWidget(SignLine2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnUpdateSign);
    buttons->addWidget(BitBtn1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(package);
    layout->addSpacing(12);
    layout->addLayout(sign);
    layout->addStretch();
    layout->addLayout(buttons);
    resize(480, 260);
}

int TUpdateSignForm::Execute() {
    for (QLabel* l : {PackageLine1, PackageLine2, SignLine1, SignLine2}) l->clear();
    // It talks to the first sign of the list: its title says which.
    setWindowTitle(FirstSignCaption(tr("Update Sign Firmware")));
    PlaceDialog(*this);
    return ShowDialogModal(*this);
}

bool TUpdateSignForm::ShowPackageVersions() {
    TFirmwarePackage p;
    if (ReadFirmwarePackage(FileEdit->text().toStdString(), p) != TFirmwareRead::Ok) {
        PackageLine1->setText(tr("File format error..."));
        PackageLine2->setText("....................");
        return false;
    }
    PackageLine1->setText(QString::fromStdString("Kernel Version: " + p.kernel + "  Mode:" + p.mode));
    PackageLine2->setText(QString::fromStdString("Signplayer Version: " + p.player));
    return true;
}

void TUpdateSignForm::BtnBrowseFileClick() {
    const std::string path = OpenFileChooser()(this, tr("Firmware file"), "(*.bin)", QString());
    if (path.empty()) return;
    FileEdit->setText(QString::fromStdString(path));
    // The browse ends here; a package that cannot be read says so in its lines.
    static_cast<void>(ShowPackageVersions());
}

void TUpdateSignForm::BtnGetSignInfoClick() {
    // While the dialog waits for the sign it takes no command; a press
    // that still comes (a timer, another window) starts nothing.
    if (winkit::TWindowWait::Running(*this)) return;
    std::vector<uint8_t> record;
    const bool read =
        ReadFromSignWaiting(*this, FirstSignReader(SignInfoReader()), record) == 0 && record.size() >= kSignInfoRecordSize;
    if (onReading) onReading(read);
    // A failed reading leaves no earlier one shown as the sign's.
    if (!read) {
        SignLine1->clear();
        SignLine2->clear();
        return;
    }
    const TSignVersions v = SignVersionsFromRecord(record.data());
    SignLine1->setText(QString::fromStdString(
        Format("Kernel Version: %s   Mode: %s", v.kernel.c_str(), DisplayModeName(v.mode).c_str())));
    SignLine2->setText(QString::fromStdString("Signplayer Version: " + v.player));
}

void TUpdateSignForm::BtnUpdateSignClick() {
    // While the dialog waits for the sign it takes no command; a press
    // that still comes (a timer, another window) starts nothing.
    if (winkit::TWindowWait::Running(*this)) return;
    // The package is checked before the warning: the operator is asked only
    // about an update that can go ahead.
    const std::string path = FileEdit->text().toStdString();
    if (Trim(path).empty()) {
        ReportMessage(tr("Choose the firmware file first (the \"...\" button).").toStdString(), "ERROR",
                      TReportIcon::Error);
        return;
    }
    TFirmwarePackage p;
    const TFirmwareRead read = ReadFirmwarePackage(path, p);
    if (read == TFirmwareRead::OpenError) {
        ReportMessage(path + "  open error...", "ERROR", TReportIcon::Error);
        return;
    }
    if (read != TFirmwareRead::Ok) {
        ReportMessage(tr("File Format error...").toStdString(), "ERROR", TReportIcon::Error);
        return;
    }
    // In the program's language, as the dialog is.
    if (!YesNoQuestion()(tr(kWarning).toStdString(), tr("Warning").toStdString())) return;
    // The payload's copy lies, under the name the sign receives, in a
    // folder of this update's own, removed with it: another run's copy in
    // the program folder is neither sent nor written over, and the
    // operator's package is never that copy.
    const QTemporaryDir own(QString::fromStdString(ProgramData().ProgramFolder) + "~sendXXXXXX");
    if (!own.isValid()) {
        ReportMessage(ProgramData().ProgramFolder + "  write error...", "ERROR", TReportIcon::Error);
        return;
    }
    const std::string archive = IncludeTrailingPathDelimiter(own.path().toStdString()) + kUpdateArchiveName;
    if (!CopyFirmwarePayload(path, p.payloadSize, archive)) {
        ReportMessage(archive + "  write error...", "ERROR", TReportIcon::Error);
        return;
    }
    TCommandFile file;
    file.UpdateProgram();
    // The update command goes in a command file of this send's own, gone
    // after the send (the sign receives it as "Control.cmd"): the folder's
    // "Control.cmd", which another run may be sending, is neither written
    // nor removed, and no later send finds the update command there. The
    // dialog stays shown in its own modal run and waits for the send (up to
    // 40 minutes), while the library's windows show it and take its Cancel:
    // a close asked for meanwhile comes after it.
    const bool sent = SendWithOwnCommandFile(*this, file, "Update firmware " + path + " .",
                                             [&archive](const std::string& own) {
                                                 return SendToFirstSignWithCommand(archive, own);
                                             });
    // A failed send leaves the sign as it was: the versions read from it
    // still hold, and the dialog stays open to try again. After a good one
    // the sign is updating, and the versions read before no longer hold.
    if (!sent) return;
    SignLine1->clear();
    SignLine2->clear();
    ForgetSignHardwareAddress();
}

void TUpdateSignForm::BitBtn1Click() { reject(); }
