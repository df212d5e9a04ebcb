#pragma once
// Runs a test under a locale of its own, given by name (all categories), and
// puts the one before back at its end. A test that needs the French locale
// (a decimal comma) skips when the machine lacks it:
//
//     TScopedLocale french("fr_FR.UTF-8");
//     if (!french.Active()) GTEST_SKIP() << french.Missing();
#include <clocale>
#include <cstdlib>
#include <string>

class TScopedLocale {
public:
    explicit TScopedLocale(const char* name) : name_(name) {
        const char* current = std::setlocale(LC_ALL, nullptr);
        saved_ = current ? current : "C";
        active_ = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~TScopedLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
    TScopedLocale(const TScopedLocale&) = delete;
    TScopedLocale& operator=(const TScopedLocale&) = delete;

    bool Active() const { return active_; }
    std::string Missing() const { return "the locale " + name_ + " is not installed (scripts/install-deps.sh makes it)"; }

private:
    std::string name_;
    std::string saved_;
    bool active_ = false;
};

// The French locale of the tests: numbers with a decimal comma.
constexpr const char* kFrenchLocale = "fr_FR.UTF-8";

// LC_ALL in the environment while it lives, for the programs a test starts
// (a Qt program takes its locale from there at start); the value before is
// put back at its end.
class TScopedLocaleEnvironment {
public:
    explicit TScopedLocaleEnvironment(const char* name) {
        const char* current = std::getenv("LC_ALL");
        had_ = current != nullptr;
        if (had_) saved_ = current;
        ::setenv("LC_ALL", name, 1);
    }
    ~TScopedLocaleEnvironment() {
        if (had_)
            ::setenv("LC_ALL", saved_.c_str(), 1);
        else
            ::unsetenv("LC_ALL");
    }
    TScopedLocaleEnvironment(const TScopedLocaleEnvironment&) = delete;
    TScopedLocaleEnvironment& operator=(const TScopedLocaleEnvironment&) = delete;

private:
    bool had_ = false;
    std::string saved_;
};
