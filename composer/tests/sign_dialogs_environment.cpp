// One application object for the offscreen form tests.
#include <gtest/gtest.h>

#include <QApplication>

namespace {
// Registered as a gtest global environment, so SetUp runs once before any test; it creates a
// QApplication only when none exists yet.
class TApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (QCoreApplication::instance()) return;
        // Static, because QApplication keeps using argc and argv for as long as it lives.
        static int argc = 1;
        static char name[] = "composer_tests";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
    }

private:
    QApplication* app_ = nullptr;
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new TApplicationEnvironment);
}  // namespace
