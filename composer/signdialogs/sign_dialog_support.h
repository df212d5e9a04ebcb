#pragma once
// What the composer's sign dialogs need of the program around them: the
// settings file, the two send routines (to every sign of the sign-ID list,
// and once to the sign of the last connection settings) and the transfer
// library's reading calls. The main window installs its own routines; until
// then the sends go straight to the transfer library and the readings fail.
#include <QDialog>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

// ProgramFolder + "signcomposer.ini".
std::string ComposerIniPath();

using TSignSend = std::function<bool(int32_t kind, const std::string& path)>;
// The main window's send routine: the file to every sign of the sign-ID
// list. Default: SendToSignList.
TSignSend& SignListSend();
// Prepares the transfer library's call for one sign ID (the hand-over
// file signscheduler.ini). Default: writes the ID as [Setup] TargetSignID.
using TSignIdPreparation = std::function<void(int32_t signId)>;
TSignIdPreparation& SignIdPreparation();
// Walks the program's sign-ID list (TSignIdList): for each ID the
// preparation, then SendQelFile. An empty or malformed list shows
// "Invalid ID! ..." (caption "ERROR"), logs "Invalid ID!" and sends
// nothing. True when at least one sign was served and every call succeeded.
[[nodiscard]] bool SendToSignList(int32_t kind, const std::string& path);
// One send with the connection settings written last (the network, MAC and
// update dialogs). Default: SendQelFile.
TSignSend& SingleSignSend();
// The same for a file sent with a command file of the send's own, which
// the sign receives as "Control.cmd" (the update dialog). Default:
// SendQelFileWithCommand.
using TSignSendWithCommand = std::function<bool(const std::string& path, const std::string& commandFile)>;
TSignSendWithCommand& SingleSignSendWithCommand();

// Reads a block from the sign: 0 when the answer arrived.
using TSignReader = std::function<int32_t(std::vector<uint8_t>& answer)>;
TSignReader& OnOffReader();
TSignReader& RebootReader();
TSignReader& LimiterReader();
// The sign's 328-byte information record.
TSignReader& SignInfoReader();
class QWidget;
// The one way a dialog reads from the sign: the reader runs while the
// dialog takes no command (winkit::TWindowWait), and a close asked for
// meanwhile does not happen then: the title says that the dialog closes
// when the sign has answered, and it closes then. The reader's result, or
// -1 when the dialog closed.
[[nodiscard]] int32_t ReadFromSignWaiting(QWidget& dialog, const TSignReader& reader, std::vector<uint8_t>& answer);

// The readings and the sends to one sign (the network, MAC and firmware
// dialogs) go to the sign the program's Setup names: before the library is
// called, the hand-over file is written for the first ID of the sign-ID
// list (SignIdPreparation), as before a send. Returns that ID; -1, after
// "Invalid ID! ..." as SendToSignList shows it, when the list names none.
[[nodiscard]] int32_t PrepareFirstSign();
// A reading of that sign: the preparation, then the reader; -1 when the
// list names no sign.
[[nodiscard]] int32_t ReadFirstSign(const TSignReader& reader, std::vector<uint8_t>& answer);
// The reader that reads the first sign of the list (ReadFirstSign), to be
// waited on as any reading.
TSignReader FirstSignReader(const TSignReader& reader);
// A send to that sign: the preparation, then SingleSignSend.
[[nodiscard]] bool SendToFirstSign(int32_t kind, const std::string& path);
// The same with SingleSignSendWithCommand.
[[nodiscard]] bool SendToFirstSignWithCommand(const std::string& path, const std::string& commandFile);
// The caption of a window that shows a reading: with several IDs in the
// sign-ID list, it names the ID that was read.
QString ReadingCaption(const QString& caption);
// A sign's answer that cannot be shown as it stands: a box with the
// dialog's heading ("Retrive data error...") and what is wrong with it.
void ReportRetrieveError(const QString& heading, const std::exception& error);
// The caption of a dialog that talks to the first sign of the list (its
// readings and its sends): with several IDs in the list, it names that ID.
QString FirstSignCaption(const QString& caption);

// Shows the dialog modally and returns its result.
int ShowDialogModal(QDialog& dialog);
// Centres the dialog on the screen, moved by dx pixels.
void PlaceDialog(QWidget& dialog, int dx = 0);
// A dialog and its read-back window stand side by side on the screen: the
// dialog moved left of the centre by half its width, the read-back window
// right of it by half its own, never over the dialog while the screen has
// room for both, always whole on the screen, and wide enough to show its
// whole caption.
void PlaceLeftOfCentre(QWidget& dialog);
void PlaceReadBackWindow(QWidget& readBack, const QWidget& dialog);

// Chooses a file to open (caption, filter, the file or folder it starts
// at): the path, or "" when cancelled. Default: the file dialog.
using TOpenFileChooser =
    std::function<std::string(QWidget* parent, const QString& caption, const QString& filter, const QString& start)>;
TOpenFileChooser& OpenFileChooser();

// Makes the PC forget the sign's hardware address after a network, MAC or
// firmware change (the address of the last connection settings); a line
// in the send log when that is not possible.
void ForgetSignHardwareAddress();

// Asks a Yes/No question: true for Yes. Default: a message box.
using TYesNoQuestion = std::function<bool(const std::string& text, const std::string& caption)>;
TYesNoQuestion& YesNoQuestion();

class TCommandFile;
class QTemporaryFile;
// Writes the command into a command file of one send's own (own: a new
// "~cmd" file in the program folder, a name no other run uses, removed
// with the object; the sign receives it as "Control.cmd") and, when
// logLine is not empty, the line into the send log. False after showing
// the error.
[[nodiscard]] bool WriteOwnCommandFile(QTemporaryFile& own, const TCommandFile& file, const std::string& logLine = "");

// The one way a dialog sends: the send runs while the dialog takes no
// command (winkit::TWindowWait; the windows of the send, its connection and
// progress windows and its boxes, stay usable, and their Cancel ends it),
// and a close asked for meanwhile (Escape does nothing, the title bar's
// close button waits) does not happen then: the title says that the dialog
// closes when the send has ended, and it closes once the command that
// sent has done with the result (stored what was sent). The send's result.
[[nodiscard]] bool SendFromDialogWaiting(QWidget& dialog, const std::function<bool()>& send);
// A command of a dialog: written into a command file of this send's own in
// the program folder (a name no other run uses, removed after the send;
// the sign receives it as "Control.cmd"), the log line (when not empty)
// into the send log, then send(taSendCommandFile, that file) from the
// dialog (SendFromDialogWaiting). False after showing the error of the
// writing, or when the send failed.
[[nodiscard]] bool SendCommandFromDialog(QWidget& dialog, const TCommandFile& file, const TSignSend& send,
                           const std::string& logLine = "");
// The same with any send of that file: send(the file).
[[nodiscard]] bool SendWithOwnCommandFile(QWidget& dialog, const TCommandFile& file, const std::string& logLine,
                            const std::function<bool(const std::string& commandFile)>& send);
