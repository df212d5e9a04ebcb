// Every window of the composer that shows running work and has a Cancel
// button: its Cancel button, Escape and the title bar's close button each
// end the work as a cancel ends it, and what the work shows at its end (the
// log window, the report) still comes. One table over the windows, each row
// run with each of the three ways out; the transfer's windows have theirs
// in the tests of schedlink/forms.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <memory>
#include <string>
#include <vector>

#include "base/file_util.h"
#include "base/ini_file.h"
#include "composer/app/main_form.h"
#include "composer/settings/ui_hooks.h"
#include "composer/signdialogs/direct_brightness_edit_form.h"
#include "composer/signdialogs/information_form.h"
#include "composer/signdialogs/view_log_form.h"
#include "composer/testsupport/composer_fixture.h"
#include "model/program_data.h"
#include "preview/video_encode_form.h"
#include "schedlink/windows/tests/work_window_checks.h"
#include "signlink/legacy_link.h"

using namespace work_windows;

namespace {

class WorkWindows : public ::testing::Test {
protected:
    void SetUp() override {
        TMainForm1::TOptions options;
        options.programFolder = fixture.folder;
        form = std::make_unique<TMainForm1>(options);
        form->resize(1000, 700);
        form->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        SetModalHook(nullptr);
        ProgramData().MessageModified = 0;
        form->close();
        form.reset();
    }

    // "INFORMATION" over a legacy link operation (Direct Adjust Brightness)
    // on a sign that takes the connection and never answers the wake-up.
    TOutcome LegacyLink(TWayOut way) {
        TOutcome out;
        TSilentServer sign;
        EXPECT_TRUE(sign.listening);
        TSend& link = *form->Data().sendLink;
        link.useModem = false;
        link.useInternet = true;
        link.SetInternetIP("127.0.0.1");
        link.SetInternetPort(sign.Port());
        ProgramData().SignIdList = "1";
        std::string log;
        SetModalHook([&](QDialog& dialog) {
            if (auto* level = qobject_cast<TDirectBrightnessEditForm*>(&dialog)) {
                level->SetLevel(40);
                level->OkButton->click();
            } else if (auto* shown = qobject_cast<TViewLogForm*>(&dialog)) {
                out.endShown = true;
                for (int i = 0; i < shown->ListBox1->count(); ++i)
                    log += shown->ListBox1->item(i)->text().toStdString() + "\n";
                // The run's progress window is still there: it tells
                // whether the run was cancelled.
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* info = qobject_cast<TInformationForm*>(w)) out.cancelled = out.cancelled || info->Cancelled();
            }
            return dialog.result();
        });
        TInformationForm* running = nullptr;
        TWhenReady leave(
            [&] {
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    auto* info = qobject_cast<TInformationForm*>(w);
                    if (info && info->isVisible() &&
                        info->LabelStatus->text() == "Waking up the target display ID 1...")
                        running = info;
                }
                return running != nullptr;
            },
            [&] {
                out.left = true;
                Leave(*running, *running->CancelButton, way);
            });
        form->findChild<QAction*>("LegacyDirectBrightness1")->trigger();
        SetModalHook(nullptr);
        // The log tells the cancel, not a failed wake-up.
        out.endShown = out.endShown && log.find("Cancelled by user...") != std::string::npos &&
                       log.find("Wake up Sign error...") == std::string::npos;
        out.visibleAfter = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TInformationForm*>(w) && w->isVisible()) out.visibleAfter = true;
        out.detail = log;
        return out;
    }

    // "INFORMATION" over the program update, from a source that takes the
    // connection and never answers.
    TOutcome ProgramUpdate(TWayOut way) {
        TOutcome out;
        TSilentServer source;
        EXPECT_TRUE(source.listening);
        TIniFile(fixture.folder + "signcomposer.ini")
            .WriteString("PREFERENCE", "UPDATE_SOURCE",
                         "http://127.0.0.1:" + std::to_string(source.Port()) + "/manifest.ini");
        fixture.messages.clear();
        TInformationForm& info = form->InformationForm();
        TWhenReady leave([&] { return info.isVisible() && info.LabelStatus->text() == "Checking Updates..."; },
                         [&] {
                             out.left = true;
                             Leave(info, *info.CancelButton, way);
                         });
        form->findChild<QAction*>("Update1")->trigger();
        out.cancelled = info.Cancelled();
        out.endShown = fixture.messages.size() == 1 && fixture.messages[0].caption == "Check Update Information";
        out.visibleAfter = info.isVisible();
        for (const TShownMessage& m : fixture.messages) out.detail += m.caption + "|" + m.text + "\n";
        return out;
    }

    // The composer's "Encode Video" while its encoder runs (a stand-in that
    // runs until it is ended): Cancel asks, and on Yes the conversion stops
    // and the window stays for another try, with no message.
    TOutcome EncodeVideo(TWayOut way) {
        TOutcome out;
        const std::string encoder = fixture.folder + "ffmpeg";
        const std::string script = "#!/bin/sh\nexec sleep 60\n";
        WriteFileAtomic(encoder, script.data(), script.size());
        ::chmod(encoder.c_str(), 0755);
        const std::string source = fixture.folder + "clip.avi";
        WriteFileAtomic(source, std::vector<uint8_t>(1000, 1));
        fixture.messages.clear();
        fixture.questions.clear();
        fixture.answers = {TReportAnswer::Yes};
        TVideoEncodeForm encode;
        bool ended = false;
        TWhenReady start([&] { return encode.isVisible(); },
                         [&] {
                             encode.FitFrameSize->setChecked(false);
                             encode.BtnConvert->click();
                             ended = !encode.Busy();
                             out.visibleAfter = encode.isVisible();
                             // The window was left to try again: it is closed now.
                             encode.BitBtn2->click();
                         });
        TWhenReady leave([&] { return encode.Busy(); },
                         [&] {
                             out.left = true;
                             Leave(encode, *encode.BitBtn2, way);
                         });
        const bool converted = encode.Execute(source, 320, 240);
        out.cancelled = ended && !converted && fixture.questions.size() == 1 &&
                        fixture.questions[0].text == "Do you want to cancel this operation?";
        // A cancelled conversion shows no error: the window itself is its end.
        out.endShown = fixture.messages.empty();
        for (const TShownMessage& m : fixture.messages) out.detail += m.caption + "|" + m.text + "\n";
        return out;
    }

    TComposerFixture fixture;
    std::unique_ptr<TMainForm1> form;
};

TEST_F(WorkWindows, CancelEscapeAndTheCloseButtonEachCancelTheRunningWork) {
    CheckRows({
        {"INFORMATION (legacy link)", false, [this](TWayOut w) { return LegacyLink(w); }},
        {"INFORMATION (program update)", false, [this](TWayOut w) { return ProgramUpdate(w); }},
        {"Encode Video", true, [this](TWayOut w) { return EncodeVideo(w); }},
    });
}

}  // namespace
