// Every window of the composer that stays on top or shows running work (the
// windows its main window owns, each shown in turn), against a box of each
// of the composer's box roads: each box shows in front of it.
#include "main_form_fixture.h"

#include <QUrl>

#include "composer/app/format_commands.h"
#include "composer/app/main_form_send.h"
#include "composer/signdialogs/sign_dialog_support.h"
#include "signlink/schedlink_api.h"
#include "signlink/tests/fake_legacy_sign.h"
#include "winkit/tests/box_walk.h"

namespace {

const std::vector<winkit_test::TKnownFault> kComposerKnownBoxFaults = {};

TEST_F(MainFormTest, EveryBoxShowsInFrontOfEachWindowThatStaysOnTopOrShowsWork) {
    Start();
    // The boxes as the program installs them.
    InstallMessageBoxes(form.get());
    std::vector<winkit_test::TBoxRoad> roads = winkit_test::EveryBoxRoad();
    roads.push_back({"YesNoQuestion", [] { YesNoQuestion()("Clear this Date & Time?", "Query"); }});
    {
        winkit_test::TBoxesOverWindows walk(roads);
        // The windows the main window makes on demand, made.
        form->InformationForm();
        walk.MeetOwnedWindows(*form);
        winkit_test::ExpectBoxesInFront(walk, kComposerKnownBoxFaults);
        // Closed while the walk still answers the boxes.
        ProgramData().MessageModified = 0;
        form->close();
        form.reset();
    }
}


// The commands the walk of the composer's commands does not run, with the
// reason.
const char* ComposerCommandNotRun(const QAction& command) {
    if (command.objectName() == "Exit1") return "ends the program, whose end the close walk tries";
    return nullptr;
}

// The composer's sends and readings through the transfer library, made to
// fail at once after a turn of the events: the command's own questions,
// its failure box and the choosers and dialogs on its way still show, and
// nothing leaves the machine. The programs the commands start are not
// started. (The sign of the older kind is a fake one on 127.0.0.1.)
class TFailingLink {
public:
    TFailingLink()
        : readers_{OnOffReader(), RebootReader(), LimiterReader(), SignInfoReader()}, starter_(ProgramStarter()) {
        SetSendQelFileHandler([](int32_t, const char*) -> uint8_t {
            QApplication::processEvents();
            return 0;
        });
        SetSendQelFileWithCommandHandler([](const char*, const char*) -> uint8_t {
            QApplication::processEvents();
            return 0;
        });
        for (TSignReader* reader : {&OnOffReader(), &RebootReader(), &LimiterReader(), &SignInfoReader()})
            *reader = [](std::vector<uint8_t>& answer) {
                QApplication::processEvents();
                answer.clear();
                return -1;
            };
        TFormatCommands::SetRunAndWaitHook(
            [](const std::string&, const std::string&, const std::function<void()>&) { return false; });
        ProgramStarter() = [](const QString&, const QStringList&, const QString&) { return false; };
    }
    ~TFailingLink() {
        SetSendQelFileHandler(nullptr);
        SetSendQelFileWithCommandHandler(nullptr);
        OnOffReader() = readers_[0];
        RebootReader() = readers_[1];
        LimiterReader() = readers_[2];
        SignInfoReader() = readers_[3];
        TFormatCommands::SetRunAndWaitHook(nullptr);
        ProgramStarter() = starter_;
    }
    TFailingLink(const TFailingLink&) = delete;
    TFailingLink& operator=(const TFailingLink&) = delete;

private:
    TSignReader readers_[4];
    TProgramStarter starter_;
};

// Over each window of the composer that stays on top or shows work, every
// command of its menus runs, sends and readings included (to a link that
// fails), with the choosers shown for real and each dialog walked two
// levels deep (its buttons pressed, and those of the dialogs they open):
// every question, failure box, chooser and dialog on the way shows in
// front of the window and takes input.
TEST_F(MainFormTest, EveryModalWindowOfTheCommandsShowsInFrontOfEachWindowThatStaysOnTop) {
    Start();
    InstallMessageBoxes(form.get());
    const TFailingLink link;
    TFakeLegacySign olderSign(TFakeLegacySign::TTransport::Tcp);
    olderSign.Attach(*form->Data().sendLink);
    SetFileRequestHook(nullptr);
    winkit_test::TDialogButtonWalk dialogs;
    SetModalHook([&dialogs](QDialog& d) { return dialogs.Run(d); });
    {
        winkit_test::TBoxesOverWindows walk(winkit_test::EveryBoxRoad(form.get(), ComposerCommandNotRun));
        form->InformationForm();
        walk.MeetOwnedWindows(*form);
        winkit_test::ExpectBoxesInFront(walk, kComposerKnownBoxFaults);
        EXPECT_FALSE(dialogs.pressed.isEmpty()) << "no button of a dialog was pressed";
        std::printf("[ PRESSED  ] %lld buttons of dialogs\n", static_cast<long long>(dialogs.pressed.size()));
        ProgramData().MessageModified = 0;
        SetModalHook([](QDialog& d) { return winkit_test::ShowThenCancel(d); });
        form->close();
        form.reset();
    }
}

}  // namespace
