#pragma once
// TMainForm1: the composer's main window. Menus and tool bar, the strip of
// frame controls with its scroll bars, the status labels, the file
// commands, undo, language and skins. The window holds no format code: it
// calls the model's message file, the composer's settings and the frame
// editor.
#include <QMainWindow>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "composer/app/command_line.h"
#include "composer/frames/composer_host.h"
#include "composer/frames/frame_control.h"
#include "composer/settings/program_setup.h"
#include "composer/settings/query_save_form.h"
#include "winkit/window_wait.h"

class QAction;
class QLabel;
class QMenu;
class QScrollBar;
class QTimer;
class QToolBar;
class QToolButton;
class TAboutBox;
class TColor256SelectForm;
class TFormLocale;
class TFormShowLog;
class TMediaMenu;
class TOverwriteQueryForm;
class TQueryDeleteForm;
class TQuerySaveForm;

class TSignMenu;
class TFormatCommands;
class TFrameCommands;
class TEditTools;
class TSendingParts;
class TCommandFile;
class TInformationForm;

class TMainForm1 : public QMainWindow, public TComposerHost {
    Q_OBJECT
public:
    struct TOptions {
        std::string programFolder;
        // The message file to open on the first timer tick.
        std::string commandLineFile;
        // The IP address of the sign to send to ("" keeps the settings).
        std::string signAddress;
        // The schedule switches of the start (--schedules, --schedule-file,
        // --clear-schedules): run as start work, once the login is
        // answered, before the start's file.
        TCommandLine startSwitches;
    };

    explicit TMainForm1(const TOptions& options, QWidget* parent = nullptr);
    ~TMainForm1() override;
    // The program's main window. A program folder whose files cannot be
    // written stops the start with the error and the way to start the
    // composer on a folder the user can write.
    static std::unique_ptr<TMainForm1> Create(const TOptions& options);

    // --- state ---
    TComposerData& Data() override { return data_; }
    TSignMenu& SignMenu() { return *signMenu_; }
    TFormatCommands& FormatCommands() { return *formatCommands_; }
    TFrameCommands& FrameCommands() { return *frameCommands_; }
    TMediaMenu& MediaMenu() { return *mediaMenu_; }
    int32_t ProgramDataStatus() const { return programDataStatus_; }
    bool MessageChanged() const;
    void SetMessageChanged(bool changed) override;
    bool Change(const std::function<void()>& change) override;
    const std::string& CurrentFileName() const { return data_.currentFileName; }
    bool Busy() const { return busy_.Held(); }

    // --- file commands ---
    // New: false when the operator cancelled the save question.
    [[nodiscard]] bool MenuItemNewFileClick();
    // An empty message in place of the open one, without a question.
    void StartNewMessage();
    void Open1Click();
    // Save: false when nothing was written.
    [[nodiscard]] bool Save1Click();
    void SaveAs1Click();
    void Merge1Click();
    // The close question (or the question before another message replaces
    // this one): false refuses closing.
    // The caller holds the window busy (busy_) for the question and the
    // work that follows it.
    [[nodiscard]] bool FormCloseQuery(TSaveBefore before = TSaveBefore::Closing);
    // Loads a message file that fits the current geometry.
    void OpenMessage(const std::string& path);
    // Makes a file's geometry the current one.
    void AdoptSignGeometry(uint8_t colorMode, int32_t width, int32_t heightPixels);
    // Reads a message file's sign geometry, asks when it differs from the
    // current sign and adopts it; false when the file cannot be read or the
    // operator declines.
    [[nodiscard]] bool AdoptFileGeometry(const std::string& path);
    // The save question of a command that replaces or closes the message:
    // false when the operator cancelled it or the save failed (the failure
    // is shown); the message then stays as it is.
    [[nodiscard]] bool SaveChangesFirst(TSaveBefore before);
    // Opens a message file named on the command line or handed over by a
    // later start: the save question, then the geometry question; Cancel
    // or No keeps the open message and drops the file.
    void OpenCommandLineFile(const std::string& path);
    // A later start on the program folder hands over its request (its
    // file and options, see HandOverRequest): the window comes to the
    // front and the request waits until the composer is free (no box,
    // dialog, preview or send). Shows nothing; returns what it cannot take
    // (everything while the window is closing, or while its login is to be
    // answered, with kHandOverWaitsForLogin first).
    QStringList TakeHandOver(const QStringList& request);
    // Whether work that a later start or the start's command line brought
    // can run now: no modal box, dialog, menu, preview, send or other wait
    // (winkit::TWindowWait) is running.
    bool FreeForStartWork() const;
    // Whether a close asked for from outside can ask its question now: as
    // above, but the picture chooser beside the editor steps aside for it.
    bool FreeForClose() const;
    // A close asked for during a wait of a command (the font editor): the
    // status line says so, and the window closes once the wait has ended.
    void CloseAfterWait(const QString& statusText);
    // The schedule editor's switches of a command line.
    void RunScheduleSwitches(const TCommandLine& line);
    // "--sign": the sign at this IP address becomes the target, now and at
    // the next start.
    void UseSignAddress(const std::string& address);

    // --- frames ---
    void AddFrame() override;
    void InsertFrame(int index);
    void DeleteCurrentFrame();
    void DeleteFrameBtnClick();
    void AddBFrame1Click();
    void AddAFrame1Click();
    void MakeBFramebackgroundtransparent1Click();
    void FixBtnClick();
    void GlobalBtnClick();
    void MenuItemUndoClick();
    void ArrangeFrames() override;
    void ScrollToCurrentFrame() override;
    void SelectFrame(int index) override;
    int VisibleFrameCount();
    int FrameAreaHeight();
    void RepaintAllFrames() override;
    EFrameControl* FrameControl(int index) override;
    int FrameControlCount() const override { return static_cast<int>(controls_.size()); }

    // --- help, language, skins ---
    void SigncomposerHelpClick();
    void About2Click();
    void English1Click();
    void French1Click();
    void ApplySkin(const std::string& name);
    const std::string& SkinFile() const { return data_.settings.skinFile; }
    void LanguageLocaleClick();

    void Timer1Timer();
    // The main timer's refresh of the tool windows and of the View menu's
    // check marks for the current frame.
    void RefreshToolWindows();
    void UpdateStatusLabels();
    void UpdateCaption();
    int32_t BackLogoTimerInterval() const;

    // --- sending, sign commands, connection settings, login, siblings
    //     (main_form_send.cpp, main_form_commands.cpp) ---
    void MenuItemGotoSignClick();
    void SendtoSignasDefaultMessage1Click();
    // Compiles, saves and sends the message on screen, which the sign
    // receives as sentName: true when every sign took it.
    [[nodiscard]] bool SendCurrentMessage(const std::string& sentName);
    // The pictures of the message's logos and animations that can be found
    // neither in its file container nor on disk (the files it needs on the
    // sign are ListMessageFiles's).
    std::vector<std::string> MissingMessageFiles();
    // A send that failed: the status line, the send log and a message box.
    void ShowSendFailure(const std::string& text);
    // The status line's result: the time and the text (empty: nothing).
    void SetSendStatus(const QString& text);
    // The result of a command that is no message send, or of a send refused
    // before it started: the left label's start of an earlier send is
    // emptied, so the pair never mixes two.
    void SetCommandStatus(const QString& text);
    // The start of a send in the status line's left label, with its time.
    void SetSendStart();
    // Sends the message file; the send log names it as logName.
    [[nodiscard]] bool SendMessageFile(const std::string& fileName, bool clearBoth, const std::string& logName);
    // Sends a message file with the command that plays it to every sign of
    // the list, with its start and its result in the status line and the
    // send log (logged under logName).
    [[nodiscard]] bool SendMessageToSigns(const std::string& logName, int64_t size, const std::string& fileName,
                                          const TCommandFile& command);
    void WriteTransferSettings(int32_t signId);
    // Calls the transfer library once for each sign of the list: true when
    // every call succeeded.
    [[nodiscard]] bool SendFileToSigns(int32_t kind, const std::string& path = std::string());
    [[nodiscard]] bool SendCommandFile(const TCommandFile& file, const std::string& logLine = std::string());
    void DirectAdjustBrightness1Click();
    void AdjustTemperature1Click();
    void MenuItemSetSignSizeClick();
    // The "Set Sign Size" item names the current sign: width and height
    // in pixels.
    void UpdateSetSignSizeCaption();
    void UpdateConnectionMenu();
    void EditConnectionSettings();
    void TEL1Click();
    void RunPortSearch();
    void MenuItemChangePasswordClick();
    // The start-up login, then the update check; false when the program is
    // to end. Until the login is answered the window takes no command.
    [[nodiscard]] bool RunStartupLogin();
    // The login is still to be answered: the window takes nothing else.
    bool LoginPending() const { return loginWait_ != nullptr; }
    // The login was refused: the program ends, and says so in its exit code.
    bool LoginRefused() const { return loginRefused_; }
    void ViewReport1Click();
    // Checks the update source, downloads a newer version and, once its
    // SHA-256 is the published one, starts it and ends the program.
    void Update1Click();
    // The update: looked for, downloaded, and its installer started once
    // the composer may close. At start an installer that could not be
    // started before is not offered again without a word.
    void RunUpdate(bool atStart);
    // Asks the operator to close the graphic creators and font editors
    // started from this composer's program folder, naming them, until none
    // runs (true) or the operator cancels (false).
    [[nodiscard]] bool SiblingProgramsClosed();
    // A close asked for from outside (a terminal's Ctrl+C, a kill): the
    // window closes as its close button closes it, with the save question,
    // as soon as no box, dialog, preview or send is open; until then the
    // status line says what it waits for.
    void AskToClose();
    // [PREFERENCE] UPDATE_SOURCE: where the update is looked for ("" none).
    std::string UpdateSource() const;
    void MenuScheduleClick();
    // The schedule editor's file commands ("--schedule-file" and
    // "--clear-schedules" on the command line): another schedule file, and
    // all schedules cleared after a question.
    void Setup1Click();
    void EmptyAllClick();
    // The hidden "&Manual Dial" (checked while the modem line is held) and
    // "&Hangup".
    void MenuItemManualDialClick();
    void Hangup1Click();
    void MenuLogoEditClick();
    void Fonteditor1Click();
    // Starts a sibling program in the program folder; a program that is
    // not found or does not start is reported in a message box.
    [[nodiscard]] bool StartSiblingProgram(const char* name);
    void WriteGraphicCreatorSettings();
    // Copies the link's current values and the repeat count into the
    // settings written at the end.
    void TakeConnectionSettings();
    // Edit > Preferences.
    void Preference1Click();
    // File > Export Files.
    void ExportFiles1Click();
    // Hotkeys and express keys: the panel, its popup commands, and the
    // lists saved when the program ends.
    void CreateHotkeyButtons();
    // Buttons 0 to 4 take the captions they start with (the hint's last
    // part, else the file name without folder, else their number) and the
    // file name as hint; the express keys keep theirs.
    void RefreshHotkeyCaptions();
    // The captions and hints the panel's buttons start with.
    void SetUpHotkeyCaptions();
    // The texts of the "More..." button and of the express keys' default
    // captions in the program's language.
    void RetranslateHotkeyButtons();
    [[nodiscard]] bool HotkeySend(int slot);
    // A hotkey's, an express key's or a send's file that is gone: the box with the
    // given text, and the status line says the message was not sent.
    [[nodiscard]] bool RefuseMissingKeyFile(const std::string& file, const std::string& text);
    // The hotkey send of a message file of the older kind, over the
    // legacy link to every sign of the list.
    [[nodiscard]] bool SendLegacyHotkey(const std::string& file);
    void HotkeySettings(int slot, bool express);
    void HotkeyDelete(int slot, bool express);
    // The hidden "Interval" item: the "Hotkey Interval" dialog.
    void HotkeyInterval(int slot, bool express);
    // The hidden Option menu's "&Set Date Name".
    void SetDateName1Click();
    // The window that shows the update's progress.
    TInformationForm& InformationForm();
    [[nodiscard]] bool ExpressSend(int slot);
    // The "More..." button: the window of all hotkeys offered.
    void MoreHotkeysClick();
    // Keeps the link settings and the hotkey lists at the end.
    void SaveSendingState();
    // Closes the library's file or schedule manager window that a running
    // call shows, when it is idle (see AskToClose).
    void CloseIdleLibraryWindow();
    // A key of the hotkeys (or the express keys) was changed by the user:
    // their file is written at the close even if it was damaged.
    void KeyListChanged(bool express);
    // What of the start-up files (the key files, the brightness table)
    // could not be read whole; "" when all were.
    std::string StartDamageText() const;
    TSendingParts& Sending() { return *sending_; }

    // Dialogs, for the commands and for tests.
    TAboutBox& AboutBox() { return *aboutBox_; }
    TQuerySaveForm& QuerySaveForm() { return *querySaveForm_; }
    TOverwriteQueryForm& OverwriteQueryForm() { return *overwriteQueryForm_; }
    TQueryDeleteForm& QueryDeleteForm() override { return *queryDeleteForm_; }
    TFormLocale& FormLocale() { return *formLocale_; }
    TFormShowLog& FormShowLog() { return *formShowLog_; }
    TColor256SelectForm& Color256SelectForm() override { return *color256SelectForm_; }
    QWidget* FrameArea() const override { return frameArea_; }
    QMenu* EditMenu() const override { return editMenu_; }
    QMenu* ViewMenu() const override { return viewMenu_; }
    TEditTools& EditTools() { return *editTools_; }

    // --- TComposerHost ---
    QMainWindow& HostWindow() override { return *this; }
    bool HostKeyDown(QKeyEvent* event) override;
    void SelectFrameControl(EFrameControl* control) override;
    void FrameChanged(EFrameControl* control) override;
    TFrameEditor& Editor() override { return *editor_; }
    TLineRenderer& Renderer() override { return *renderer_; }
    TUndoManager& Undo() override;
    int PixelScaleX() override;
    int PixelScaleY() override;
    bool CaretBlack() override { return caretBlack_; }

Q_SIGNALS:
    // The window has closed for good: the program ends.
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The frame commands' own work, run as one change of the message.
    void AddFrameOnRoad();
    void MergeOnRoad(const std::string& path);
    void InsertFrameOnRoad(int index);
    void DeleteCurrentFrameOnRoad();
    void AddBFrame1ClickOnRoad();
    void AddAFrame1ClickOnRoad();
    void MakeBFramebackgroundtransparent1ClickOnRoad();
    void FixBtnClickOnRoad();
    void GlobalBtnClickOnRoad();

    friend class TFormatCommands;
    void CreateActions();
    void CreateSendingMenus();
    // Translates the sending menus' items again after a change of language.
    void RetranslateSendingMenus();
    // The per-sign loop of every send: the hand-over file, then the
    // library, with the window disabled; served tells whether the list
    // named a sign; failed, when given, collects the IDs whose call failed;
    // commandFile, when given, is the send's own command file that the
    // sign receives with the file as "Control.cmd".
    [[nodiscard]] bool ServeEverySign(int32_t kind, const std::string& path, bool& served,
                        std::vector<int32_t>* failed = nullptr, const std::string& commandFile = std::string());
    // The status line after "Set Sign Soft ID": the ID set (the command the
    // library handed back in the call's own file), and the ID the composer
    // goes on sending to.
    QString SoftIdResultText(bool sent, const std::string& handedBack);
    // Runs a sign dialog with the background-frame property window hidden
    // and the background-logo animation stopped.
    void AroundSignDialog(const std::function<void()>& dialog);
    void CreateMenus();
    void CreateToolBar();
    void CreateFrameArea();
    void RetranslateUi();
    void FormClose();
    // Closes the window with no question, saving what a close saves when
    // asked to.
    void CloseWithoutQuestion(bool save);
    // A refused login: the commands go and the program ends.
    void EndAfterRefusedLogin();
    // Does what a later start asked for.
    void RunHandOver(const TCommandLine& line);
    void ResetEditorForSign();
    void SetMessageFileFilters();
    void RebuildSignSizeMenu();
    void RebuildSkinMenu();
    void SelectSignSize(int index);
    void UpdateSkinChecks();
    void UpdateLanguageChecks();
    // [SYSTEM] LANGUAGE and the language in use := name; shared with the
    // transfer library at once.
    void StoreLanguage(const std::string& name);
    // [Setup] LANGUAGE of signscheduler.ini := the language in use: the
    // transfer library's windows and the preview program take it from there.
    void ShareLanguage();
    void UpdateFrameButtons();
    void UpdateColourBox();
    // Gives every frame of the message its control; made, when given, hears
    // of each control made (how many of how many).
    void SyncFrameControls(const std::function<void(int made, int total)>& made = {});
    // The same for an open or a merge: a long message shows its progress,
    // under the text, while the window waits.
    void SyncFrameControlsShowingProgress(const QString& text);
    void FrameUpDown(bool down);
    void RenumberFrames();
    // Brings the frame inspector's list up to the frames of the message.
    void UpdateFrameInspector();
    // With the default functions on, gives each line of a new frame the
    // function codes chosen for it in the preferences.
    void ApplyDefaultFunctions(EFrame& frame);
    void Refresh();
    void RestoreBounds();
    // Keeps the window's inside bounds for [APPLICATION] of signcomposer.ini.
    void RecordBounds();
    void UpdateHScrollBar();
    // Runs a command, showing an exception that leaves it to the operator.
    template <typename F>
    void Guarded(F&& command);

    TComposerData data_;
    TSignMenu* signMenu_ = nullptr;
    TFormatCommands* formatCommands_ = nullptr;
    TFrameCommands* frameCommands_ = nullptr;
    TMediaMenu* mediaMenu_ = nullptr;
    TEditTools* editTools_ = nullptr;
    TSendingParts* sending_ = nullptr;
    bool loginDone_ = false;
    bool loginRefused_ = false;
    // Holds the window from its first showing until the login is answered.
    std::unique_ptr<winkit::TWindowWait> loginWait_;
    // The Preferences' line number, kept from one use of the dialog to the next.
    int prefLine_ = 1;
    int32_t programDataStatus_ = 0;
    // A command that must not be cut into runs (a close question and the
    // work after it, a send, a long layout): the timer's work waits.
    winkit::TBusyMark busy_;
    bool boundsRestoring_ = false;
    bool timerWorkEnabled_ = true;
    bool timerTickRunning_ = false;
    bool saveAsRequested_ = false;
    bool caretBlack_ = false;
    // The window closes without a question (the close's own saving, an
    // update, a refused login).
    winkit::TBusyMark closing_;
    // The window has closed: the program ends.
    bool closed_ = false;
    // The close question of the window's close is on screen.
    bool closeAsked_ = false;
    // The transfer library serves the signs; a close waits for its end.
    winkit::TBusyMark sendRunning_;
    // The kind of the library call that runs (-1: none).
    int32_t sendKind_ = -1;
    // A close asked for during a send or another wait, made by the timer
    // once the window is free.
    bool closeAfterSend_ = false;
    // What the status line says of a close asked for from outside during
    // the wait that runs now, when that wait has its own word ("" none).
    QString waitCloseText_;
    bool firstShow_ = true;
    std::string commandLineFile_;
    // The start's schedule switches until they have run.
    std::optional<TCommandLine> startSwitches_;
    // Requests of later starts, oldest first.
    std::deque<TCommandLine> handOvers_;
    QString messageFilter_;
    // The name field of the Open dialog.
    QString openDialogFileName_;
    QString messageSuffix_;

    std::unique_ptr<TLineRenderer> renderer_;
    std::unique_ptr<TFrameEditor> editor_;
    std::vector<EFrameControl*> controls_;

    // Menus and actions (named as the commands are named).
    QMenu* fileMenu_;
    QMenu* editMenu_;
    QMenu* frameMenu_;
    QMenu* viewMenu_;
    QMenu* signSizeMenu_;
    QMenu* languageMenu_;
    QMenu* skinMenu_;
    QMenu* helpMenu_;
    QAction* menuItemNewFile_;
    QAction* open1_;
    QAction* merge1_;
    QAction* save1_;
    QAction* saveAs1_;
    QAction* exit1_;
    QAction* menuItemUndo_ = nullptr;
    QAction* addFrame1_;
    QAction* insertFrame1_;
    QAction* deleteFrame1_;
    QAction* addBFrame1_;
    QAction* addAFrame1_;
    QAction* makeBFrameTransparent1_;
    QAction* menuItemStandardTool_;
    QAction* english1_;
    QAction* french1_;
    QAction* localeItem_;
    QAction* signcomposerHelp_;
    QAction* about2_;
    QToolBar* standardTool_;
    QToolButton* fixBtn_;
    QToolButton* globalBtn_;
    QToolButton* frameUpBtn_;
    QToolButton* frameDownBtn_;
    QWidget* frameArea_;
    QScrollBar* scrollBar1_;
    QScrollBar* hScrollBar_;
    QLabel* labelSignSize_;
    QLabel* labelFramePosition_;
    QTimer* timer1_;
    QTimer* backLogoTimer_;

    TAboutBox* aboutBox_;
    TQuerySaveForm* querySaveForm_;
    TOverwriteQueryForm* overwriteQueryForm_;
    TQueryDeleteForm* queryDeleteForm_;
    TFormLocale* formLocale_;
    TFormShowLog* formShowLog_;
    TColor256SelectForm* color256SelectForm_;
};
