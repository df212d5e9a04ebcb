// What the composer's sign commands leave behind them: a window that takes
// input again whatever became of the command, and a status line that tells
// the command's own result.
#include "composer/app/tests/sending_fixture.h"

#include <QMenuBar>
#include <QMessageBox>

#include "composer/signdialogs/sign_dialog_support.h"
#include "composer/signdialogs/update_sign_form.h"
#include "signlink/sign_network.h"

namespace {

// The transfer library's own window for the send: a box of the library
// that the operator closes, as after a sign that does not answer or a link
// cut in the middle of the package; nothing for a send that went through.
struct TLibraryOutcome {
    const char* name;
    const char* box;
    uint8_t result;
};
const TLibraryOutcome* g_outcome = nullptr;

uint8_t LibraryWithOutcome(int32_t, const char*) {
    if (g_outcome->box != nullptr) {
        QMessageBox box(QMessageBox::NoIcon, "ERROR", g_outcome->box, QMessageBox::Ok);
        QTimer::singleShot(50, &box, [&box] { box.accept(); });
        box.exec();
    }
    return g_outcome->result;
}

}  // namespace

TEST_F(SendingTest, TheWindowTakesInputAfterAFirmwareUpdateWhateverBecameOfIt) {
    Start();
    const std::string package = fixture.folder + "fw.bin";
    WriteFileAtomic(package, BuildFirmwarePackage(std::vector<uint8_t>(5000, 7), "RGB24", "4.19", "1.930"));
    const TYesNoQuestion question = YesNoQuestion();
    YesNoQuestion() = [](const std::string&, const std::string&) { return true; };
    // The dialog's own modal run, as the operator meets it.
    SetModalHook(nullptr);
    const TLibraryOutcome outcomes[] = {{"silent sign", "Can not connect to Sign...", 0},
                                        {"cut link", "Connect error during send packets...", 0},
                                        {"success", nullptr, 1}};
    for (const TLibraryOutcome& outcome : outcomes) {
        SCOPED_TRACE(outcome.name);
        g_outcome = &outcome;
        SetSendQelFileHandler(&LibraryWithOutcome);
        TUpdateSignForm* update = nullptr;
        int step = 0;
        // Each click is an event of its own, as the operator's are.
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            auto* shown = qobject_cast<TUpdateSignForm*>(QApplication::activeModalWidget());
            if (step == 0 && shown != nullptr) {
                step = 1;
                update = shown;
                update->FileEdit->setText(QString::fromStdString(package));
                QTest::mouseClick(update->BtnUpdateSign, Qt::LeftButton);
            } else if (step == 1) {
                // Back from the send: the dialog is still the one in front,
                // and its Cancel ends it.
                step = 2;
                EXPECT_EQ(shown, update);
                EXPECT_TRUE(update->isVisible() && update->isEnabled());
                QTest::mouseClick(update->BitBtn1, Qt::LeftButton);
            }
        });
        driver.start(10);
        Trigger("UpdateSign1");
        // The command returns once the dialog has ended.
        EXPECT_EQ(step, 2);
        driver.stop();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        ASSERT_NE(update, nullptr);
        EXPECT_FALSE(update->isVisible());
        // A click on the menu bar opens its menu.
        QMenuBar* bar = form->menuBar();
        QMenu* command = form->findChild<QMenu*>("Command1");
        const QRect item = bar->actionGeometry(command->menuAction());
        QTest::mouseClick(bar, Qt::LeftButton, {}, item.center());
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activePopupWidget(), command);
        if (QApplication::activePopupWidget() != nullptr) QApplication::activePopupWidget()->close();
    }
    SetSendQelFileHandler(&RecordCall);
    YesNoQuestion() = question;
}
