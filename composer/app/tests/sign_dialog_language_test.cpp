// A change of language while a sign dialog runs: the dialog in use stays
// (it is not made again under its own feet), and once it has closed the
// sign dialogs come in the new language.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <memory>

#include "base/wait.h"
#include "composer/app/main_form.h"
#include "composer/settings/language.h"
#include "composer/settings/ui_hooks.h"
#include "composer/signdialogs/schedule_on_off_form.h"
#include "composer/signdialogs/sign_menu.h"
#include "composer/testsupport/composer_fixture.h"
#include "model/program_data.h"

namespace {

TEST(SignDialogLanguage, TheRunningDialogStaysAndTheDialogsFollowOnceItCloses) {
    TComposerFixture fixture;
    // The dialog runs as an operator sees it, not through the test's hook.
    SetModalHook(nullptr);
    TMainForm1::TOptions options;
    options.programFolder = fixture.folder;
    auto form = std::make_unique<TMainForm1>(options);
    form->show();
    QApplication::processEvents();
    TScheduleOnOffForm* before = &form->SignMenu().OnOffScheduleForm();

    bool survived = false, handled = false;
    QTimer operatorHand;
    operatorHand.setInterval(20);
    QObject::connect(&operatorHand, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<TScheduleOnOffForm*>(QApplication::activeModalWidget());
        if (handled || !dialog) return;
        handled = true;
        QPointer<TScheduleOnOffForm> running(dialog);
        // The language changes under the dialog; the events of a while
        // pass, as while the dialog waits for a sign.
        ASSERT_TRUE(InstallLanguage("FRENCH"));
        for (uint64_t start = TickCountMs(); TickCountMs() - start < 1000;) QApplication::processEvents();
        survived = !running.isNull();
        if (running) running->Button2->click();
    });
    operatorHand.start();
    form->findChild<QAction*>("SetOnOffSchedule1")->trigger();
    operatorHand.stop();
    EXPECT_TRUE(handled);
    EXPECT_TRUE(survived) << "the running dialog was deleted";

    // Once it has closed, the dialogs are made in the new language.
    const uint64_t start = TickCountMs();
    while (&form->SignMenu().OnOffScheduleForm() == before && TickCountMs() - start < 60000)
        QApplication::processEvents();
    EXPECT_EQ(form->SignMenu().OnOffScheduleForm().Button2->text(), "Fermer");

    EXPECT_TRUE(InstallLanguage("ENGLISH"));
    QApplication::processEvents();
    ProgramData().MessageModified = 0;
    form->close();
}

}  // namespace
