#include "composer/signdialogs/sign_dialog_support.h"

#include <algorithm>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QFontMetrics>
#include <QScreen>
#include <QTemporaryFile>
#include <QWidget>

#include "base/exceptions.h"
#include "base/ini_file.h"
#include "base/report.h"
#include "composer/frames/window_fit.h"
#include "composer/settings/reconst.h"
#include "composer/settings/ui_hooks.h"
#include "signlink/command_file.h"
#include "model/program_data.h"
#include "signlink/schedlink_api.h"
#include "signlink/send_log.h"
#include "signlink/sign_ids.h"
#include "signlink/sign_network.h"
#include "winkit/message_boxes.h"
#include "winkit/window_wait.h"

std::string ComposerIniPath() { return ProgramData().ProgramFolder + "signcomposer.ini"; }

namespace {
TSignSend LibrarySend() {
    return [](int32_t kind, const std::string& path) { return SendQelFile(kind, path) != 0; };
}
TSignReader NoReader() {
    return [](std::vector<uint8_t>&) { return -1; };
}
}  // namespace

int32_t ReadFromSignWaiting(QWidget& dialog, const TSignReader& reader, std::vector<uint8_t>& answer) {
    const QString title = dialog.windowTitle();
    int32_t result = -1;
    bool closeAsked = false;
    {
        const winkit::TWindowWait wait(dialog, title, {}, [&dialog, &title] {
            dialog.setWindowTitle(QCoreApplication::translate("SignQuery", "%1 - closes when the sign has answered")
                                      .arg(title));
        });
        result = reader(answer);
        closeAsked = wait.CloseAsked();
    }
    dialog.setWindowTitle(title);
    if (!closeAsked) return result;
    dialog.close();
    return -1;
}

bool SendFromDialogWaiting(QWidget& dialog, const std::function<bool()>& send) {
    const QString title = dialog.windowTitle();
    bool sent = false;
    bool closeAsked = false;
    {
        const winkit::TWindowWait wait(dialog, title, {}, [&dialog, &title] {
            dialog.setWindowTitle(
                QCoreApplication::translate("SignQuery", "%1 - closes when the send has ended").arg(title));
        });
        sent = send();
        closeAsked = wait.CloseAsked();
    }
    dialog.setWindowTitle(title);
    // The dialog keeps what the send did (what was sent is stored as sent)
    // before the close asked for comes.
    if (closeAsked)
        winkit::CloseLater(dialog);
    return sent;
}

TSignSend& SignListSend() {
    static TSignSend send = &SendToSignList;
    return send;
}

TSignIdPreparation& SignIdPreparation() {
    static TSignIdPreparation prepare = [](int32_t signId) {
        TIniFile(ProgramData().ProgramFolder + "signscheduler.ini").WriteInteger("Setup", "TargetSignID", signId);
    };
    return prepare;
}

namespace {
// The first ID of the sign-ID list; -1 (after the box and the log line)
// when the list names none.
int32_t FirstSignId() {
    int32_t id = -1;
    try {
        id = ParseSignIdList();
    } catch (const Exception&) {
        id = -1;
    }
    if (id < 0) {
        ReportMessage(LoadResStd(sWrongId), LoadResStd(sError), TReportIcon::Error);
        try {
            LogSend(LoadResStd(sWrongId2));
        } catch (const Exception&) {
        }
    }
    return id;
}
// The ID of the last reading, for its caption.
int32_t g_readId = -1;
}  // namespace

int32_t PrepareFirstSign() {
    const int32_t id = FirstSignId();
    if (id >= 0) SignIdPreparation()(id);
    g_readId = id;
    return id;
}

int32_t ReadFirstSign(const TSignReader& reader, std::vector<uint8_t>& answer) {
    answer.clear();
    if (PrepareFirstSign() < 0) return -1;
    return reader(answer);
}

TSignReader FirstSignReader(const TSignReader& reader) {
    return [reader](std::vector<uint8_t>& answer) { return ReadFirstSign(reader, answer); };
}

bool SendToFirstSign(int32_t kind, const std::string& path) {
    if (PrepareFirstSign() < 0) return false;
    return SingleSignSend()(kind, path);
}

bool SendToFirstSignWithCommand(const std::string& path, const std::string& commandFile) {
    if (PrepareFirstSign() < 0) return false;
    return SingleSignSendWithCommand()(path, commandFile);
}

namespace {
// The caption with the ID, when the sign-ID list names several.
QString CaptionWithId(const QString& caption, int32_t id) {
    int32_t count = 0;
    try {
        for (int32_t next = ParseSignIdList(); next >= 0 && count < 2; next = NextSignId()) ++count;
    } catch (const Exception&) {
        count = 0;
    }
    if (count < 2 || id < 0) return caption;
    return QCoreApplication::translate("SignDialogSupport", "%1 - ID %2").arg(caption).arg(id);
}
}  // namespace

QString ReadingCaption(const QString& caption) { return CaptionWithId(caption, g_readId); }

void ReportRetrieveError(const QString& heading, const std::exception& error) {
    ReportMessage(heading.toStdString() + "\n" + error.what(), "ERROR", TReportIcon::Error);
}

QString FirstSignCaption(const QString& caption) {
    int32_t id = -1;
    try {
        id = ParseSignIdList();
    } catch (const Exception&) {
        id = -1;
    }
    return CaptionWithId(caption, id);
}

bool SendToSignList(int32_t kind, const std::string& path) {
    const int32_t id = FirstSignId();
    if (id < 0) return false;
    bool allSent = true;
    for (int32_t next = id; next >= 0; next = NextSignId()) {
        SignIdPreparation()(next);
        if (SendQelFile(kind, path) == 0) allSent = false;
    }
    return allSent;
}
TSignSend& SingleSignSend() {
    static TSignSend send = LibrarySend();
    return send;
}
TSignSendWithCommand& SingleSignSendWithCommand() {
    static TSignSendWithCommand send = [](const std::string& path, const std::string& commandFile) {
        return SendQelFileWithCommand(path, commandFile) != 0;
    };
    return send;
}
TSignReader& OnOffReader() {
    static TSignReader r = NoReader();
    return r;
}
TSignReader& RebootReader() {
    static TSignReader r = NoReader();
    return r;
}
TSignReader& LimiterReader() {
    static TSignReader r = NoReader();
    return r;
}
TSignReader& SignInfoReader() {
    static TSignReader r = NoReader();
    return r;
}

int ShowDialogModal(QDialog& dialog) { return ExecModal(dialog); }

void PlaceDialog(QWidget& dialog, int dx) {
    dialog.adjustSize();
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    dialog.move(area.x() + (area.width() - dialog.width()) / 2 + dx, area.y() + (area.height() - dialog.height()) / 2);
}

void PlaceLeftOfCentre(QWidget& dialog) {
    dialog.adjustSize();
    PlaceDialog(dialog, -dialog.width() / 2);
}

void PlaceReadBackWindow(QWidget& readBack, const QWidget& dialog) {
    // As wide as its title bar needs for the caption, the rule of the
    // composer's other windows (which leaves room for a window system whose
    // title font is larger than the program's).
    readBack.setMinimumWidth(TitleBarWidth(readBack));
    readBack.adjustSize();
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QSize size = readBack.size();
    int left = area.x() + (area.width() - size.width()) / 2 + size.width() / 2;
    // The read-back window's frame begins where the dialog's ends; both
    // windows have the same frame.
    const int frameLeft = dialog.geometry().left() - dialog.frameGeometry().left();
    if (dialog.isVisible()) left = std::max(left, dialog.frameGeometry().right() + 1 + frameLeft);
    readBack.setGeometry(QRect(QPoint(left, area.y() + (area.height() - size.height()) / 2), size));
    // A screen too narrow for both side by side keeps the whole read-back
    // window on it.
    OpenInsideScreen(readBack);
}

TOpenFileChooser& OpenFileChooser() {
    static TOpenFileChooser chooser = [](QWidget* parent, const QString& caption, const QString& filter,
                                         const QString& start) {
        return ChooseFileName(parent, TFileDialogKind::Open, caption, start, filter, QString()).toStdString();
    };
    return chooser;
}

void ForgetSignHardwareAddress() {
    const std::string address = TIniFile(ComposerIniPath()).ReadString("SIGN", "InternetIP", "");
    // Whether the table was flushed or not, the send log gets its line: the
    // sign is reached again by its address either way.
    static_cast<void>(ClearArpEntry(address, [](const std::string& line) {
        try {
            LogSend(line);
        } catch (const Exception&) {
        }
    }));
}

TYesNoQuestion& YesNoQuestion() {
    static TYesNoQuestion ask = [](const std::string& text, const std::string& caption) {
        // Over the topmost window of the program (the dialog that asks); No
        // is the default, so that a stray Enter starts no update and clears
        // nothing.
        return QMessageBox::question(winkit::TopmostWindowOr(nullptr), QString::fromStdString(caption),
                                     QString::fromStdString(text), QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    };
    return ask;
}

bool SendCommandFromDialog(QWidget& dialog, const TCommandFile& file, const TSignSend& send,
                           const std::string& logLine) {
    return SendWithOwnCommandFile(dialog, file, logLine,
                                  [&send](const std::string& own) { return send(taSendCommandFile, own); });
}

bool SendWithOwnCommandFile(QWidget& dialog, const TCommandFile& file, const std::string& logLine,
                            const std::function<bool(const std::string& commandFile)>& send) {
    // A send asked for while the dialog waits for the sign (a timer,
    // another window) starts nothing.
    if (winkit::TWindowWait::Running(dialog)) return false;
    QTemporaryFile own;
    if (!WriteOwnCommandFile(own, file, logLine)) return false;
    const std::string path = own.fileName().toStdString();
    return SendFromDialogWaiting(dialog, [&send, &path] { return send(path); });
}

bool WriteOwnCommandFile(QTemporaryFile& own, const TCommandFile& file, const std::string& logLine) {
    // The "~cmd" files of the transfer's own command files.
    own.setFileTemplate(QString::fromStdString(ProgramData().ProgramFolder) + "~cmdXXXXXX");
    try {
        if (!own.open()) throw Exception("Cannot create a command file in " + ProgramData().ProgramFolder);
        own.close();
        file.SaveToFile(own.fileName().toStdString());
        if (!logLine.empty()) LogSend(logLine);
    } catch (const Exception& e) {
        ReportMessage(e.what(), "ERROR", TReportIcon::Error);
        return false;
    }
    return true;
}
