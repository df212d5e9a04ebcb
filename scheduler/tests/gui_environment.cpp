// The application object the forms need, the program's own guarded one,
// once for the whole test program (the tests run on the offscreen platform,
// with a 1280 x 800 screen), and a registry store of the test's own.
#include <QApplication>
#include <gtest/gtest.h>

#include "winkit/guarded_application.h"
#include "winkit/modal_watcher.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

class GuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // A screen of a common desktop size whose windows have frames, so
        // that tests see where a window's title bar lands.
        screenConfig_ = (std::filesystem::temp_directory_path() /
                         ("scheduler_tests_screen_" + std::to_string(::getpid()) + ".json"))
                            .string();
        std::ofstream(screenConfig_) << R"({"windowFrameMargins": true, "screens": [{"name": "screen0", "x": 0,)"
                                     << R"( "y": 0, "width": 1280, "height": 800, "logicalDpi": 96, "dpr": 1}]})";
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + screenConfig_.c_str());
        const std::string store =
            (std::filesystem::temp_directory_path() / ("scheduler_tests_registry_" + std::to_string(::getpid()) + ".ini"))
                .string();
        ::setenv("SIGN_REGISTRY_FILE", store.c_str(), 1);
        store_ = store;
        if (!QApplication::instance()) app_ = std::make_unique<winkit::TGuardedApplication>(argc_, argv_);
        // As the program's start does.
        winkit::InstallModalWatcher();
    }
    void TearDown() override {
        app_.reset();
        std::error_code ec;
        std::filesystem::remove(store_, ec);
        std::filesystem::remove(screenConfig_, ec);
    }

private:
    int argc_ = 1;
    char name_[16] = "scheduler_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
    std::string store_;
    std::string screenConfig_;
};

const auto* const kGuiEnvironment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

}  // namespace
