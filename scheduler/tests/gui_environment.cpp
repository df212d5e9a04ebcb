// The QApplication the forms need, once for the whole test program (the
// tests run with QT_QPA_PLATFORM=offscreen), and a registry store of the
// test's own.
#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

class GuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        const std::string store =
            (std::filesystem::temp_directory_path() / ("scheduler_tests_registry_" + std::to_string(::getpid()) + ".ini"))
                .string();
        ::setenv("SIGN_REGISTRY_FILE", store.c_str(), 1);
        store_ = store;
        if (!QApplication::instance()) app_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override {
        app_.reset();
        std::error_code ec;
        std::filesystem::remove(store_, ec);
    }

private:
    int argc_ = 1;
    char name_[16] = "scheduler_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
    std::string store_;
};

const auto* const kGuiEnvironment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

}  // namespace
