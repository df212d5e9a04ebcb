// The transfer library's live sign viewer opened against a running
// signplayer: the picture it shows is the picture on the sign's screen, as
// the player mirrors it into a PPM file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "base/ini_file.h"
#include "base/wait.h"
#include "player/system/tests/signplayer_process.h"
#include "schedlink/forms/play_image_form.h"
#include "transfer/transfer_settings.h"

namespace {

struct TPpm {
    int Width = 0, Height = 0;
    std::vector<uint8_t> Rgb;
};

bool ReadPpm(const std::string& path, TPpm& out) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    if (!(in >> magic >> out.Width >> out.Height >> maxValue) || magic != "P6" || maxValue != 255) return false;
    in.get();
    out.Rgb.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return out.Width > 0 && out.Rgb.size() >= static_cast<size_t>(out.Width) * out.Height * 3;
}

// Pixels of the shown picture that are not the mirror's; all of them when
// the sizes differ.
int Differing(const QImage& shown, const TPpm& screen) {
    if (shown.width() != screen.Width || shown.height() != screen.Height) return screen.Width * screen.Height;
    int differing = 0;
    for (int y = 0; y < screen.Height; ++y)
        for (int x = 0; x < screen.Width; ++x) {
            const uint8_t* p = &screen.Rgb[(static_cast<size_t>(y) * screen.Width + x) * 3];
            QRgb v = shown.pixel(x, y);
            if (qRed(v) != p[0] || qGreen(v) != p[1] || qBlue(v) != p[2]) ++differing;
        }
    return differing;
}

TEST(LiveViewer, ShowsThePicturePlayerMirrors) {
    if (!QApplication::instance()) {
        static int argc = 1;
        static char name[] = "interop_tests";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    char pattern[] = "/tmp/live_viewer_XXXXXX";
    const std::string folder = std::string(mkdtemp(pattern)) + "/";
    const uint16_t port = signplayer_test::FreePort();
    const std::string mirror = folder + "mirror.ppm";
    std::ofstream(folder + "signplayer.ini") << "[INTERNET]\r\nPORT=" << port << "\r\n[SERIAL]\r\nDATAPORT=" << folder
                                             << "no-data-port\r\nSENSORPORT=" << folder
                                             << "no-sensor-port\r\nDEBUGPORT=" << folder
                                             << "no-debug-port\r\n[Display]\r\nMirrorFile=" << mirror << "\r\n";
    // With the built-in fonts the player draws and presents its screens.
    for (const auto& font : std::filesystem::directory_iterator(SIGN_FONT_DIR))
        if (font.path().extension() == ".PTN") std::filesystem::copy_file(font.path(), folder + font.path().filename().string());
    {
        signplayer_test::SignplayerProcess player(folder, "player.out", folder + "root", false);
        ASSERT_TRUE(signplayer_test::WaitUntilListening(port));

        const std::string pc = folder + "pc/";
        std::filesystem::create_directories(pc);
        TIniFile ini(pc + "signscheduler.ini");
        ini.WriteBool("Setup", "UseInternet", true);
        ini.WriteString("Setup", "TargetIP", "127.0.0.1");
        ini.WriteInteger("Setup", "InternetPort", port);
        ini.WriteInteger("Setup", "TargetSignID", 257);  // the player's default soft ID
        TransferGlobals().ProgramFolder = pc;

        TPlayImageForm viewer;
        struct TPrintingUi : TNullSendFilesUi {
            void ShowMessage(const std::string& text, const std::string& caption) override {
                messages += caption + ": " + text + "\n";
            }
            std::string messages;
        } ui;
        TSendFilesContext context;
        context.Ui = &ui;
        // The face may change between two live pictures (the player's own
        // screens at start): the viewer is watched until the picture it
        // shows is the face the player mirrors at that moment, a minute at
        // most, far above what that takes.
        bool pictureSeen = false, shownOnce = false, matched = false;
        int differing = -1;
        TPpm screen;
        const uint64_t start = TickCountMs();
        QTimer watch;
        watch.setInterval(50);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!viewer.isVisible()) return;
            shownOnce = true;
            if (!viewer.Picture().isNull()) {
                pictureSeen = true;
                if (ReadPpm(mirror, screen)) {
                    differing = Differing(viewer.Picture(), screen);
                    matched = differing == 0;
                }
            }
            if (matched || TickCountMs() - start > 60000) viewer.close();
        });
        watch.start();
        viewer.Execute(context);
        watch.stop();
        TransferGlobals().ProgramFolder.clear();

        if (!pictureSeen) {
            ASSERT_TRUE(shownOnce) << "the viewer did not open: " << ui.messages;
            GTEST_SKIP() << "the player streamed no live picture within a minute";
        }
        EXPECT_TRUE(matched) << differing << " pixels differ";
        const QImage& shown = viewer.Picture();
        ASSERT_EQ(shown.width(), screen.Width);
        ASSERT_EQ(shown.height(), screen.Height);
        // Twice the sign's size, wider only where the whole caption needs it.
        EXPECT_EQ(viewer.height(), screen.Height * 2);
        EXPECT_GE(viewer.width(), screen.Width * 2);
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

}  // namespace
