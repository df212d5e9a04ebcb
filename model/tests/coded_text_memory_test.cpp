// A compilation whose texts cannot be allocated: the operator is told and
// the frame keeps no half-made text. The program's allocator is replaced in
// this test program so that one chosen allocation fails.
#include "model/coded_text.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "base/report.h"
#include "model/text_grid.h"
#include "sign_geometry.h"

// The address sanitizer brings its own allocator: there the test is left out.
#if defined(__SANITIZE_ADDRESS__)
#define SIGN_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define SIGN_SANITIZER_ALLOCATOR 1
#endif
#endif

namespace {
std::atomic<bool> failNextAllocation{false};
}  // namespace

#ifndef SIGN_SANITIZER_ALLOCATOR
void* operator new(std::size_t size) {
    if (failNextAllocation.exchange(false)) throw std::bad_alloc();
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#endif

TEST(CodedTextMemory, FailedAllocationTellsTheOperatorAndLeavesBothTextsEmpty) {
#ifdef SIGN_SANITIZER_ALLOCATOR
    GTEST_SKIP() << "the sanitizer's allocator cannot be made to fail on demand";
#endif
    TSignGeometry sign(32, 2);
    struct TShown {
        std::string text, caption;
        TReportIcon icon;
    };
    std::vector<TShown> shown;
    SetReportHandler([&](const std::string& text, const std::string& caption, TReportIcon icon) {
        shown.push_back({text, caption, icon});
    });
    EWorkBuffer grid;
    grid.cells[1][0].code = 'A';
    grid.count[1] = 1;
    EMessage message;
    message.FromWorkBuffer(grid);
    ASSERT_FALSE(message.SignCode().empty());
    ASSERT_TRUE(shown.empty());

    failNextAllocation = true;
    EXPECT_NO_THROW(message.FromWorkBuffer(grid));
    failNextAllocation = false;
    SetReportHandler(nullptr);
    EXPECT_TRUE(message.SignCode().empty());
    EXPECT_TRUE(message.FunctionText().empty());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Insufficient memory to save message!");
    EXPECT_EQ(shown[0].caption, "Error");
    EXPECT_EQ(shown[0].icon, TReportIcon::Error);
}
