// Where the composer's windows come up: the dialogs that belong to the
// main window centred on it, the media browser in front of it in the
// message folder, the background frame's property window not over a dialog
// the operator is answering, and a wide picture in a text frame in view.
#include "composer/app/tests/main_form_fixture.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QTest>
#include <functional>

#include "base/file_util.h"
#include "base/ini_file.h"
#include "base/stream.h"
#include "composer/app/format_commands.h"
#include "composer/app/main_form.h"
#include "composer/app/media_menu.h"
#include "composer/frames/bframe_property_form.h"
#include "composer/frames/edit_tools.h"
#include "composer/frames/frame_control.h"
#include "composer/frames/logo_select_form.h"
#include "composer/settings/editor_state.h"
#include "composer/signdialogs/connect_information_form.h"
#include "composer/signdialogs/schedule_edit_form.h"
#include "composer/signdialogs/sign_menu.h"
#include "model/image_format.h"
#include "preview/media_browse_form.h"

namespace {

class WindowPlacesTest : public MainFormTest {
protected:
    void TearDown() override {
        SetModalHook(nullptr);
        MainFormTest::TearDown();
    }
};

// The main window above the screen's centre (it may take the screen's
// whole width), so that a dialog centred on the screen is told from one
// centred on the window, with room around its centre for the dialogs.
void PlaceAwayFromTheCentre(QWidget& main) {
    const QRect area = main.screen()->availableGeometry();
    main.resize(area.width() / 2, area.height() / 3);
    QApplication::processEvents();
    const QSize size = main.frameGeometry().size();
    main.move(area.left() + (area.width() - size.width()) / 2 + area.width() / 16,
              area.top() + area.height() / 2 - area.height() / 8 - size.height() / 2);
    QApplication::processEvents();
}

struct TPlacedDialog {
    const char* title;
    // Opens the dialog as the operator does; the dialog is handed to the
    // check while it shows.
    std::function<void(TMainForm1&)> open;
};

TEST_F(WindowPlacesTest, TheDialogsOfTheMainWindowComeUpCentredOnIt) {
    Start();
    PlaceAwayFromTheCentre(*form);
    const QPoint mainCentre = form->frameGeometry().center();
    const QRect area = form->screen()->availableGeometry();
    ASSERT_GT((mainCentre - area.center()).manhattanLength(), 50);

    // What the dialog showed; some dialogs live only while they show.
    bool shown = false;
    std::string title;
    const QWidget* owner = nullptr;
    QRect place;
    auto look = [&](QWidget& dialog) {
        shown = true;
        title = dialog.windowTitle().toStdString();
        owner = dialog.parentWidget() != nullptr ? dialog.parentWidget()->window() : nullptr;
        place = dialog.frameGeometry();
    };
    SetModalHook([&](QDialog& dialog) {
        look(dialog);
        return static_cast<int>(QDialog::Rejected);
    });
    const TPlacedDialog dialogs[] = {
        {"Communication Settings", [](TMainForm1& main) { main.findChild<QAction*>("ComportSettings1")->trigger(); }},
        {"Connect Information",
         [&look](TMainForm1& main) {
             TConnectInformationForm& info = main.SignMenu().ConnectInformation();
             info.SetText("Dialing 555 0100 ...");
             info.Show();
             look(info);
             info.Close();
         }},
        {"Preferences", [](TMainForm1& main) { main.findChild<QAction*>("Preference1")->trigger(); }},
        {"Sign Setup", [](TMainForm1& main) { main.findChild<QAction*>("ChangeSize1")->trigger(); }},
    };
    for (const TPlacedDialog& d : dialogs) {
        SCOPED_TRACE(d.title);
        shown = false;
        d.open(*form);
        ASSERT_TRUE(shown);
        EXPECT_EQ(title, d.title);
        EXPECT_EQ(owner, form.get());
        EXPECT_LE(std::abs(place.center().x() - mainCentre.x()), 2)
            << place.center().x() << " against " << mainCentre.x();
        EXPECT_LE(std::abs(place.center().y() - mainCentre.y()), 2)
            << place.center().y() << " against " << mainCentre.y();
        EXPECT_TRUE(area.contains(place));
    }
}

// The main window stays where the operator put it; a dialog larger than
// the room around its centre stays whole on the screen.
TEST_F(WindowPlacesTest, ADialogCentredOnAWindowAtTheScreenEdgeStaysOnTheScreen) {
    Start();
    const QRect area = form->screen()->availableGeometry();
    form->setGeometry(area.left(), area.top(), 300, 200);
    QApplication::processEvents();
    QRect place;
    SetModalHook([&](QDialog& dialog) {
        place = dialog.frameGeometry();
        return static_cast<int>(QDialog::Rejected);
    });
    form->findChild<QAction*>("Preference1")->trigger();
    ASSERT_FALSE(place.isNull());
    EXPECT_TRUE(area.contains(place)) << place.x() << "," << place.y();
}

// At the start the browser comes up after the main window, so that it
// stands in front of it, and lists the folder of the message files.
TEST_F(WindowPlacesTest, TheMediaBrowserComesUpInFrontOfTheMainWindowInTheMessageFolder) {
    const std::string media = fixture.folder + "media/";
    EXPECT_TRUE(ForceDirectories(media));
    struct Case {
        const char* what;
        std::string lastMsgDir;  // "" for none stored
        std::string expected;
    } cases[] = {
        {"first start", "", fixture.folder},
        {"a message folder", media, media},
        {"a folder that is gone", fixture.folder + "gone/", fixture.folder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            TIniFile ini(fixture.folder + "signcomposer.ini");
            if (c.lastMsgDir.empty()) ini.DeleteKey("PREFERENCE", "LastMsgDir");
            else ini.WriteString("PREFERENCE", "LastMsgDir", c.lastMsgDir);
            ini.UpdateFile();
        }
        std::vector<QObject*> shown;
        struct TShowOrder : QObject {
            std::vector<QObject*>* order;
            bool eventFilter(QObject* watched, QEvent* event) override {
                if (event->type() == QEvent::Show && watched->isWidgetType() &&
                    static_cast<QWidget*>(watched)->isWindow())
                    order->push_back(watched);
                return false;
            }
        } filter;
        filter.order = &shown;
        qApp->installEventFilter(&filter);
        Start();
        QApplication::processEvents();
        qApp->removeEventFilter(&filter);
        TMediaBrowseForm& browser = form->MediaMenu().MediaBrowseForm();
        EXPECT_TRUE(browser.isVisible());
        const auto mainAt = std::find(shown.begin(), shown.end(), form.get());
        const auto browserAt = std::find(shown.begin(), shown.end(), &browser);
        ASSERT_NE(mainAt, shown.end());
        ASSERT_NE(browserAt, shown.end());
        EXPECT_LT(mainAt - shown.begin(), browserAt - shown.begin()) << "the browser came up behind the main window";
        EXPECT_EQ(browser.windowHandle()->transientParent(), form->windowHandle());
        EXPECT_EQ(browser.CurrentPath(), c.expected);
        form->close();
        form.reset();
    }
}

// signcomposer --schedules on a fresh folder: the first frame's property
// window does not come up over the schedule editor; it comes after it.
TEST_F(WindowPlacesTest, TheBackgroundFramePropertiesDoNotComeUpOverTheScheduleEditor) {
    // Only the test's ticks run the timer: on a busy machine a tick of its own
    // could bring the window up before the editor opens.
    holdTimer1 = true;
    Start();
    TBFramePropertyForm& property = form->FormatCommands().BFramePropertyForm();
    ASSERT_FALSE(property.isVisible());
    bool editorShown = false;
    bool propertyOverIt = false;
    SetModalHook([&](QDialog& dialog) {
        if (qobject_cast<TScheduleEditForm*>(&dialog) == nullptr) return static_cast<int>(QDialog::Rejected);
        editorShown = true;
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        QApplication::processEvents();
        // The main window's timer goes on while the editor is open.
        for (int tick = 0; tick < 3; ++tick) form->Timer1Timer();
        propertyOverIt = property.isVisible();
        dialog.hide();
        return static_cast<int>(QDialog::Accepted);
    });
    form->SignMenu().OpenSchedule(0);
    EXPECT_TRUE(editorShown);
    EXPECT_FALSE(propertyOverIt);
    form->Timer1Timer();
    EXPECT_TRUE(property.isVisible());
}

// A picture as wide as the sign after some text in a text frame: the frame
// shows the picture, whichever way the caret reached the end of the line.
TEST_F(WindowPlacesTest, APictureAsWideAsTheSignAfterTextStaysInView) {
    Start();  // 80 x 16
    const int width = ProgramData().SignWidth;
    std::vector<TImagePicture> pictures(1);
    pictures[0].name = "WIDE";
    pictures[0].width = width;
    pictures[0].height = 8;
    pictures[0].values.assign(static_cast<size_t>(width * 8), 1);
    TMemoryStream s;
    WriteImageFile(s, kImagePlanes2Scrambled, pictures);
    const std::string path = fixture.folder + "wide.CX4";
    s.SaveToFile(path);

    struct Case {
        const char* how;
        std::function<void(EFrameControl&)> reachEnd;
    } cases[] = {
        {"inserted", [](EFrameControl&) {}},
        {"Home, then Right to the end",
         [](EFrameControl& control) {
             QTest::keyClick(&control, Qt::Key_Home);
             for (int i = 0; i < 3; ++i) QTest::keyClick(&control, Qt::Key_Right);
         }},
        {"Home, then End", [](EFrameControl& control) {
             QTest::keyClick(&control, Qt::Key_Home);
             QTest::keyClick(&control, Qt::Key_End);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        form->findChild<QAction*>("AddAFrame1")->trigger();
        QApplication::processEvents();
        EFrameControl* control = form->FrameControl(EditorState().CurrentIndex());
        ASSERT_NE(control, nullptr);
        control->setFocus();
        QTest::keyClicks(control, "AB");
        form->EditTools().LogoSelectForm().insertLogo(path, 0);
        c.reachEnd(*control);
        const EWorkBuffer& grid = EditorState().grid;
        const size_t line = static_cast<size_t>(grid.currentLine);
        ASSERT_EQ(grid.count[line], 3);
        EXPECT_EQ(grid.cursor[line], 3);
        // The picture lights its line of the frame as the editor shows it.
        const QImage picture = control->FramePicture();
        int lit = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if ((picture.pixel(x, y) & 0xFFFFFFu) != 0) ++lit;
        EXPECT_GE(lit, width * 8 / 2) << "the line looks empty";
    }
}

}  // namespace
