#pragma once
// TSignviewerForm: the preview program's main form. It is never seen (it
// stands off the screen); about a second after start its timer plays every
// message file named on the command line, one after the other, in the
// simulator window, centred on the screen, and then ends the program. Esc
// in the simulator window stops the file in play and the run.
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <string>

#include "model/text_grid.h"
#include "preview/simulator_form.h"

class QTranslator;

// Exit codes of the program.
enum : int {
    kViewerPlayed = 0,       // every file was read and played (or the run was stopped)
    kViewerFileFailed = 1,   // a file was missing or could not be read
    kViewerUsage = 2,        // no file named
};

class TSignviewerForm : public QWidget {
    Q_OBJECT
public:
    // params: the message files to play; programFolder: the folder of the
    // program file (the sign's fonts), ending in '/'; settingsFolder: the
    // program folder the program was given (--program-folder, else the
    // folder it was started in; "" for programFolder): its signcomposer.ini
    // gives the pixel scale, its signscheduler.ini the language
    // ([SETUP] LANGUAGE=FRENCH: the French of translations/preview_fr.qm
    // beside the program), and a file named without a folder is taken
    // from it.
    TSignviewerForm(const QStringList& params, const std::string& programFolder,
                    const std::string& settingsFolder = std::string(), QWidget* parent = nullptr);
    ~TSignviewerForm() override;

    TSimulatorForm& Simulator() { return *simulator; }
    QTimer* Timer1 = nullptr;
    int ExitCode() const { return exitCode; }
    // True once the run is over (also at once without parameters).
    bool Done() const { return done; }

    // The run: plays each file in turn, then closes both windows.
    void Timer1Timer();

    // Steps of the run for one file.
    [[nodiscard]] bool ReadSignHeader(const std::string& path);
    [[nodiscard]] bool LoadCurrentMessage(const std::string& path);
    void FitSimulator();
    void PlaySimulator();

Q_SIGNALS:
    void finished();

private:
    void InitProgramData();
    void ReleaseProgramData();
    void Finish();

    QStringList params;
    std::string programFolder;
    std::string documentFolder;
    EWorkBuffer grid;
    std::unique_ptr<QTranslator> translator;
    std::unique_ptr<TSimulatorForm> simulator;
    int32_t state = 0;
    int exitCode = kViewerPlayed;
    bool done = false;
};
