/*
 * Drives the preview run. The constructor reads the pixel scale and language from the settings
 * folder, ties the simulator to the form's grid and arms a one-shot timer. Timer1Timer then takes
 * each named file through the folder and existence checks, ReadSignHeader, InitProgramData,
 * LoadCurrentMessage, FitSimulator, PlaySimulator and ReleaseProgramData. A failing file sets exit
 * code 1 and the run goes on with the next one. The global ProgramData and MessageDocument are
 * shared with the loader and the simulator, so they are cleared before each load.
 */
#include "signviewer/signviewer_form.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTranslator>

#include <filesystem>

#include "base/file_util.h"
#include "base/ini_file.h"
#include "base/report.h"
#include "base/stream.h"
#include "base/text.h"
#include "model/line_image.h"
#include "model/message_document.h"
#include "model/message_file.h"
#include "model/program_data.h"
#include "model/sign_font.h"
#include "winkit/guarded_connect.h"

TSignviewerForm::TSignviewerForm(const QStringList& params_, const std::string& folder,
                                 const std::string& settingsFolder, QWidget* parent)
    : QWidget(parent),
      params(params_),
      programFolder(folder),
      documentFolder(settingsFolder.empty() ? folder : IncludeTrailingPathDelimiter(settingsFolder)) {
    setObjectName("SignviewerForm");
    setWindowTitle("Signviewer");
    resize(152, 75);
    move(-1000, 0);
    TProgramData& pd = ProgramData();
    pd.PreviewMode = 1;
    pd.ProgramFolder = programFolder;
    // The composer's settings give the pixel scale; the program never
    // writes them.
    const std::string found = FindFileNoCase(documentFolder + "signcomposer.ini");
    const TIniFile ini(found.empty() ? documentFolder + "signcomposer.ini" : found);
    // A missing key gives 4, and std::max turns a 0 or negative scale into 1.
    pd.PixelScaleX = std::max(1, ini.ReadInteger("EDITOR", "XSCALE", 4));
    pd.PixelScaleY = std::max(1, ini.ReadInteger("EDITOR", "YSCALE", 4));
    // The language of the windows, as the transfer library takes it.
    const std::string scheduler = FindFileNoCase(documentFolder + "signscheduler.ini");
    // Only the exact value FRENCH picks the translation; a missing key reads as ENGLISH.
    if (TIniFile(scheduler.empty() ? documentFolder + "signscheduler.ini" : scheduler)
            .ReadString("SETUP", "LANGUAGE", "ENGLISH") == "FRENCH") {
        translator = std::make_unique<QTranslator>();
        // A .qm that fails to load drops the translator, so the destructor never removes one that
        // was not installed.
        if (translator->load("preview_fr", QString::fromStdString(programFolder + "translations")))
            QCoreApplication::installTranslator(translator.get());
        else
            translator.reset();
    }
    simulator = std::make_unique<TSimulatorForm>();
    // The simulator draws from grid, which CreateLineImages fills; grid is declared before
    // simulator, so simulator is destroyed first.
    simulator->SetWorkBuffer(&grid);
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    Timer1->setSingleShot(true);
    winkit::Connect(Timer1, &QTimer::timeout, this, &TSignviewerForm::Timer1Timer);
    // Without files the timer is never started, and done lets main return exit code 2 without
    // running the event loop.
    if (params.isEmpty()) {
        ReportMessage(tr("Signviewer    [XXX.S89]").toStdString(), tr("SYSTEM").toStdString(),
                      TReportIcon::Information);
        exitCode = kViewerUsage;
        done = true;
        return;
    }
    Timer1->start();
}

TSignviewerForm::~TSignviewerForm() {
    // The simulator is stopped before the line images it plays from are released.
    simulator->Stop();
    ReleaseLineImages();
    if (translator) QCoreApplication::removeTranslator(translator.get());
}

void TSignviewerForm::InitProgramData() {
    MessageDocument().Clear();
    ProgramData().MessageFileErrors.clear();
}

void TSignviewerForm::ReleaseProgramData() {
    MessageDocument().Clear();
    ProgramData().ProgramFolder = programFolder;
}

bool TSignviewerForm::ReadSignHeader(const std::string& path) {
    std::unique_ptr<TStream> stream = OpenMessageStream(path);
    if (!stream) return false;
    uint16_t magic = 0;
    try {
        // A file shorter than two bytes makes ReadU16 throw; magic 0 then fails the header check
        // below.
        magic = stream->ReadU16();
    } catch (const std::exception&) {
        magic = 0;
    }
    if (magic == 1992 || magic == 401 || magic == 405) {
        ProgramData().CurrentFileName = path;
        return true;
    }
    // The box names the file: several may be named on the command line.
    ReportMessage(tr("%1 Not a valid QEL file...").arg(QString::fromStdString(path)).toStdString(),
                  tr("ERROR").toStdString(), TReportIcon::Error);
    return false;
}

bool TSignviewerForm::LoadCurrentMessage(const std::string& path) {
    TLinkSettings link;
    ProgramData().MessageFileErrors.clear();
    // Errors are cleared first so that the last file's errors do not count; the read counts only
    // when the load returns true and records no error.
    const bool read = LoadMessageFile(path, link) && ProgramData().MessageFileErrors.empty();
    // The file's geometry: the font and line images are made for it.
    MakeSignFont();
    CreateLineImages(grid);
    return read;
}

void TSignviewerForm::FitSimulator() {
    simulator->FitToSign();
    // With no primary screen, 1024x768 is assumed.
    QRect screen(0, 0, 1024, 768);
    if (QScreen* s = QGuiApplication::primaryScreen()) screen = s->geometry();
    const QSize frame = simulator->frameGeometry().size();
    // A 640-wide frame on a 1920-wide screen is placed at x = (1920 - 640) / 2 = 640.
    simulator->move((screen.width() - frame.width()) / 2, (screen.height() - frame.height()) / 2);
    simulator->show();
}

void TSignviewerForm::PlaySimulator() {
    setCursor(Qt::WaitCursor);
    simulator->PlayAllFrames();
    unsetCursor();
}

void TSignviewerForm::Timer1Timer() {
    Timer1->stop();
    // state is never reset, so a second call returns at once and the run happens only once.
    if (state != 0) return;
    state = 1;
    for (const QString& param : params) {
        // A stop is checked before each file; the run then ends with the exit code so far, 0 if
        // nothing failed.
        if (simulator->StopRequested()) break;
        std::string name = param.toStdString();
        // A bare name is a document of the program folder it was given, not
        // of the current folder or of the folder of the program file.
        if (std::filesystem::path(name).parent_path().empty()) name = documentFolder + name;
        // With the error_code overload, a failed status query does not throw; is_directory then
        // returns false.
        std::error_code kind;
        if (std::filesystem::is_directory(name, kind)) {
            // A folder exists: it is told as what it is.
            ReportMessage(tr("%1 is a folder, not a message file.").arg(QString::fromStdString(name)).toStdString(),
                          tr("ERROR").toStdString(), TReportIcon::Error);
            exitCode = kViewerFileFailed;
            continue;
        }
        if (!std::filesystem::is_regular_file(name)) {
            ReportMessage(Format("%s is not Exist!", name.c_str()), "ERROR", TReportIcon::Error);
            exitCode = kViewerFileFailed;
            continue;
        }
        // A file of another kind was told by its header; the load would
        // tell it a second time.
        if (!ReadSignHeader(name)) {
            exitCode = kViewerFileFailed;
            continue;
        }
        InitProgramData();
        if (!LoadCurrentMessage(name)) {
            // A file cut short or unreadable is told once and not played.
            exitCode = kViewerFileFailed;
            std::string errors = ProgramData().MessageFileErrors;
            while (!errors.empty() && (errors.back() == '\n' || errors.back() == '\r')) errors.pop_back();
            ReportMessage(errors, "ERROR", TReportIcon::Error);
            // This also runs on failure, so the next file starts with an empty document and the
            // program folder set back.
            ReleaseProgramData();
            continue;
        }
        FitSimulator();
        PlaySimulator();
        ReleaseProgramData();
    }
    Finish();
}

void TSignviewerForm::Finish() {
    simulator->close();
    simulator->hide();
    close();
    // done is set before finished is emitted; main quits through a queued connection and then
    // reads ExitCode.
    done = true;
    Q_EMIT finished();
}
