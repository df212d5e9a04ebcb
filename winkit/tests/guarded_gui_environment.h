#pragma once
// The programs' guarded application object, once for a whole test program
// (on the offscreen platform unless the test program chose one). Include it
// in one source file of a test program.
#include <QApplication>
#include <gtest/gtest.h>

#include <memory>

#include "winkit/guarded_application.h"
#include "winkit/modal_watcher.h"

namespace {

class GuardedGuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        if (!QApplication::instance()) app_ = std::make_unique<winkit::TGuardedApplication>(argc_, argv_);
        // As the program's start does.
        winkit::InstallModalWatcher();
    }
    void TearDown() override { app_.reset(); }

private:
    int argc_ = 1;
    char name_[16] = "program_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

const auto* const kGuiEnvironment = ::testing::AddGlobalTestEnvironment(new GuardedGuiEnvironment);

}  // namespace
