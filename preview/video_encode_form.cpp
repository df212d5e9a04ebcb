#include "preview/video_encode_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include "base/file_util.h"
#include "base/report.h"
#include "base/text.h"
#include "base/user_file.h"
#include "model/program_data.h"
#include "winkit/guarded_connect.h"
#include "winkit/modal_run.h"
#include "winkit/window_wait.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

TVideoEncodeForm::TVideoEncodeForm(QWidget* parent) : QDialog(parent) {
    setObjectName("VideoEncodeForm");
    setWindowTitle(tr("Encode Video"));
    outputFolder = ProgramData().ProgramFolder + "Convert/";
    // An existing folder, or one that could not be made, is not reported here:
    // a conversion into it fails and says so.
    static_cast<void>(ForceDirectories(outputFolder));

    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setWordWrap(true);
    Label2 = new QLabel(this);
    Label2->setObjectName("Label2");
    Label2->setWordWrap(true);
    Label3 = new QLabel(tr("Filter:"), this);
    Label3->setObjectName("Label3");
    FilterCombo = new QComboBox(this);
    FilterCombo->setObjectName("FilterCombo");
    FilterCombo->addItems({tr("None"), tr("Sharp"), tr("Smooth")});
    FitFrameSize = new QCheckBox(tr("Fit Frame Size"), this);
    FitFrameSize->setObjectName("FitFrameSize");
    FitFrameSize->setChecked(true);
    H264 = new QRadioButton(tr("H264 Format"), this);
    H264->setObjectName("H264");
    H264->setChecked(true);
    Mpeg2 = new QRadioButton(tr("MPEG2 Format"), this);
    Mpeg2->setObjectName("Mpeg2");
    CXT = new QRadioButton(tr("CXT Format"), this);
    CXT->setObjectName("CXT");
    CXT->hide();
    KRM = new QRadioButton(tr("KRM Format"), this);
    KRM->setObjectName("KRM");
    KRM->hide();
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName("ProgressBar");
    ProgressBar->setTextVisible(false);
    ProgressBar->setMaximumHeight(8);
    ProgressBar->setRange(0, 1);
    BtnConvert = new QPushButton(tr("Convert"), this);
    BtnConvert->setObjectName("BtnConvert");
    BtnConvert->setDefault(true);
    BitBtn2 = new QPushButton(tr("Cancel"), this);
    BitBtn2->setObjectName("BitBtn2");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    auto* options = new QGridLayout;
    options->addWidget(Label3, 0, 0);
    options->addWidget(FilterCombo, 0, 1);
    options->addWidget(FitFrameSize, 0, 2);
    auto* formats = new QHBoxLayout;
    for (QRadioButton* b : {H264, Mpeg2, CXT, KRM}) formats->addWidget(b);
    formats->addStretch();
    options->addLayout(formats, 1, 0, 1, 3);
    options->setColumnStretch(2, 1);
    layout->addLayout(options);
    layout->addWidget(ProgressBar);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnConvert);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons);
    resize(460, 200);

    winkit::Connect(H264, &QRadioButton::clicked, this, [this] { H264Click(); });
    winkit::Connect(Mpeg2, &QRadioButton::clicked, this, [this] { Mpeg2Click(); });
    winkit::Connect(CXT, &QRadioButton::clicked, this, [this] { CXTClick(); });
    winkit::Connect(KRM, &QRadioButton::clicked, this, [this] { KRMClick(); });
    winkit::Connect(BtnConvert, &QPushButton::clicked, this, [this] { BtnConvertClick(); });
    winkit::Connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
}

void TVideoEncodeForm::ChooseOutput(TEncodeFormat format) {
    // An existing file of the chosen name is only deleted when a
    // conversion starts.
    outputPath = ChooseOutputPath(outputFolder, format, sourcePath);
    Label2->setText(tr("Output: %1").arg(Q(outputPath)));
}

TEncodeFormat TVideoEncodeForm::OutputFormat() const {
    return KRM->isChecked()     ? TEncodeFormat::Krm
           : CXT->isChecked()   ? TEncodeFormat::Cxt
           : Mpeg2->isChecked() ? TEncodeFormat::Mpeg2
                                : TEncodeFormat::H264;
}

void TVideoEncodeForm::H264Click() { ChooseOutput(TEncodeFormat::H264); }
void TVideoEncodeForm::Mpeg2Click() { ChooseOutput(TEncodeFormat::Mpeg2); }
void TVideoEncodeForm::CXTClick() { ChooseOutput(TEncodeFormat::Cxt); }
void TVideoEncodeForm::KRMClick() { ChooseOutput(TEncodeFormat::Krm); }

void TVideoEncodeForm::SetAnimation(bool running) {
    // A running bar without an end while converting.
    ProgressBar->setRange(0, running ? 0 : 1);
    ProgressBar->setValue(0);
}

bool TVideoEncodeForm::Execute(const std::string& source, int32_t width, int32_t height) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
    FilterCombo->setCurrentIndex(0);
    for (QRadioButton* b : {H264, Mpeg2, CXT, KRM}) b->hide();
    const std::string ext = UpperCase(ExtractFileExt(source));
    if (ext == ".KRM") {
        KRM->show();
        KRM->setChecked(true);
    } else if (ext == ".JPG" || ext == ".JPEG" || ext == ".BMP") {
        CXT->show();
        CXT->setChecked(true);
    } else {
        H264->show();
        Mpeg2->show();
        H264->setChecked(true);
    }
    sourcePath = source;
    if (H264->isChecked())
        H264Click();
    else if (Mpeg2->isChecked())
        Mpeg2Click();
    else if (CXT->isChecked())
        CXTClick();
    else
        KRMClick();
    Label1->setText(tr("Source: %1  (%2x%3)").arg(Q(source)).arg(width).arg(height));
    sourceWidth = width;
    sourceHeight = height;
    SetAnimation(false);
    BtnConvert->setEnabled(true);
    done = false;
    winkit::ExecModal(*this);
    return done;
}

int32_t TVideoEncodeForm::Convert(TEncodeFormat format, int32_t width, int32_t height, const std::string& output) {
    // Each conversion writes a temporary file that takes the output's place
    // only when it is whole: a failed or cancelled one leaves an earlier
    // output as it was.
    const auto filter = static_cast<TEncodeFilter>(std::max(0, FilterCombo->currentIndex()));
    // While it runs, Cancel is the only control of the window that takes
    // input: a format, filter or size chosen now would not be the one
    // converted.
    struct TControlsBack {
        TVideoEncodeForm& form;
        std::vector<QWidget*> controls;
        explicit TControlsBack(TVideoEncodeForm& f)
            : form(f), controls{f.FilterCombo, f.FitFrameSize, f.H264, f.Mpeg2, f.CXT, f.KRM, f.BtnConvert} {
            for (QWidget* w : controls) w->setEnabled(false);
            form.SetAnimation(true);
        }
        ~TControlsBack() {
            form.SetAnimation(false);
            for (QWidget* w : controls) w->setEnabled(true);
        }
    } controlsBack(*this);
    // The encoder's pump takes this window's input (its Cancel, Esc and
    // close button ask to cancel); the window that opened it takes no command
    // meanwhile, and a close of it is refused until the conversion ends.
    const QString title = windowTitle();
    const auto wait = WaitOnOwner();
    struct TTitleBack {
        QWidget& window;
        QString title;
        ~TTitleBack() { window.setWindowTitle(title); }
    } titleBack{*this, title};
    TEncoderRun run(EncoderProgram(), &cancelRequested, [] { QApplication::processEvents(QEventLoop::AllEvents); });
    switch (format) {
    case TEncodeFormat::Mpeg2:
    case TEncodeFormat::H264: return run.Encode(format, filter, width, height, sourcePath, output);
    case TEncodeFormat::Cxt: return WritePictureCxt(sourcePath, output, width, height);
    case TEncodeFormat::Krm: break;
    }
    return run.EncodeKrm(filter, width, height, sourcePath, output);
}

std::unique_ptr<winkit::TWindowWait> TVideoEncodeForm::WaitOnOwner() {
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (!owner) return nullptr;
    const QString title = windowTitle();
    return std::make_unique<winkit::TWindowWait>(*owner, title, std::vector<QWidget*>{this}, [this, title] {
        setWindowTitle(tr("%1 - cancel the conversion before closing").arg(title));
    });
}

void TVideoEncodeForm::BtnConvertClick() {
    if (busy.Held()) return;
    const TProgramData& pd = ProgramData();
    int32_t width = sourceWidth, height = sourceHeight;
    if (FitFrameSize->isChecked()) {
        width = pd.SignWidth;
        height = pd.SignLines * pd.RowHeight;
    }
    cancelRequested = false;
    int32_t result = -1;
    // A target without width gives no conversion (and no division by it).
    if (AdjustVideoSize(width, height)) {
        // An earlier file of the output's name is replaced only when the
        // operator agrees; the window stays open otherwise.
        if (OutputLocked(outputPath)) ChooseOutput(OutputFormat());
        if (FileExists(outputPath) && !MayWriteUserFile(TUserFile(outputPath))) return;
        // The output is the one the conversion writes, whatever happens in
        // the window meanwhile.
        const std::string written = outputPath;
        {
            const winkit::TBusyScope converting(busy);
            result = Convert(OutputFormat(), width, height, written);
        }
        outputPath = written;
        Label2->setText(tr("Output: %1").arg(Q(outputPath)));
        if (cancelRequested) return;  // the window stays open, no message
    }
    if (result == 0) {
        done = true;
        ReportMessage(tr("Done!").toStdString(), tr("INFO").toStdString(), TReportIcon::Information);
    } else {
        done = false;
        ReportMessage(tr("Convert Error !").toStdString(), tr("ERROR").toStdString(), TReportIcon::Error);
    }
    done ? accept() : QDialog::reject();
}

void TVideoEncodeForm::BitBtn2Click() {
    if (!busy.Held()) {
        QDialog::reject();
        return;
    }
    if (AskQuestion(tr("Do you want to cancel this operation?").toStdString(), tr("SYSTEM").toStdString(),
                    TReportButtons::YesNo) == TReportAnswer::Yes)
        cancelRequested = true;
}

void TVideoEncodeForm::reject() {
    // Esc and the close button act as Cancel.
    BitBtn2Click();
}

int32_t TVideoEncodeForm::ConvertToCxt(const std::string& picture, int32_t width, int32_t height) {
    sourceWidth = width;
    sourceHeight = height;
    CXT->setChecked(true);
    sourcePath = picture;
    CXTClick();
    // Nobody was asked: the picture goes under the first free name (or
    // where the same picture already is), never over another file.
    std::string made;
    try {
        made = NewFileBeside(outputPath);
    } catch (const std::exception&) {
        return -1;
    }
    if (WritePictureCxt(sourcePath, made, width, height) != 0) {
        // The conversion's failure is returned; a file that stays is only clutter.
        static_cast<void>(DeleteFile(made));
        return -1;
    }
    const std::string placed = PlaceNewOutput(made, outputFolder, TEncodeFormat::Cxt, sourcePath);
    if (placed.empty()) return -1;
    outputPath = placed;
    Label2->setText(tr("Output: %1").arg(Q(outputPath)));
    return 0;
}
