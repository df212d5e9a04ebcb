// The application object that the forms need, the program's own guarded
// one, once for the whole test program (the tests run with
// QT_QPA_PLATFORM=offscreen).
#include <QApplication>
#include <gtest/gtest.h>

#include <memory>

#include "winkit/guarded_application.h"
#include "winkit/modal_watcher.h"

namespace {

class GuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        if (!QApplication::instance()) app_ = std::make_unique<winkit::TGuardedApplication>(argc_, argv_);
        // As the program's start does.
        winkit::InstallModalWatcher();
    }
    void TearDown() override { app_.reset(); }

private:
    int argc_ = 1;
    char name_[16] = "composer_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

const auto* const kGuiEnvironment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

}  // namespace
