#pragma once
// Seeded damage of valid byte images for the tests of the file and wire
// readers. Every case is a copy of a valid image cut short, with bytes
// flipped, or with a 1-, 2- or 4-byte field overwritten by an extreme value
// (0, all ones, the largest and smallest signed values). The same seed gives
// the same cases on every run, so a failure names a case that can be
// replayed.
#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

#include "base/exceptions.h"

namespace damaged_input {

using Bytes = std::vector<uint8_t>;

// Damaged copies of one valid image: cuts at every length (or at `cuts`
// lengths spread over a longer image), then `random` cases of flipped
// bytes and overwritten fields.
inline std::vector<Bytes> DamagedCopies(const Bytes& valid, uint32_t seed, int random = 400, size_t cuts = 300) {
    std::vector<Bytes> out;
    const size_t n = valid.size();
    const size_t step = n > cuts ? n / cuts : 1;
    for (size_t len = 0; len < n; len += step) out.emplace_back(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(len));
    if (n == 0) return out;
    std::mt19937 rng(seed);
    auto below = [&rng](size_t limit) { return static_cast<size_t>(rng() % limit); };
    static const uint32_t kValues[] = {0u, 0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 0x7FFFu, 0x8000u, 0xFFFFu, 0x10000u};
    for (int i = 0; i < random; ++i) {
        Bytes b = valid;
        switch (i % 3) {
            case 0: {  // a few random bytes changed
                const int flips = 1 + static_cast<int>(below(4));
                for (int k = 0; k < flips; ++k) b[below(n)] ^= static_cast<uint8_t>(1 + below(255));
                break;
            }
            case 1:
            case 2: {  // a number field overwritten with an extreme value
                static const size_t kWidths[] = {1, 2, 4};
                const size_t width = kWidths[below(3)];
                const size_t at = below(n);
                const uint32_t v = below(5) == 0 ? static_cast<uint32_t>(rng()) : kValues[below(std::size(kValues))];
                for (size_t k = 0; k < width && at + k < n; ++k) b[at + k] = static_cast<uint8_t>(v >> (8 * k));
                if (i % 3 == 2) b.resize(at + width < n ? at + width + below(n - at - width + 1) : n);  // and cut
                break;
            }
        }
        out.push_back(std::move(b));
    }
    return out;
}

using Reader = std::function<void(const Bytes&)>;
using Acceptable = std::function<bool(const std::exception&)>;

// The exceptions of the programs' own family (stream, format and
// conversion errors).
inline bool ProjectError(const std::exception& e) { return dynamic_cast<const Exception*>(&e) != nullptr; }
// Only stream errors (EReadError and its kin).
inline bool StreamError(const std::exception& e) { return dynamic_cast<const EStreamError*>(&e) != nullptr; }
// No exception at all: the reader reports damage through its result.
inline bool NoException(const std::exception&) { return false; }

// Runs the reader over the valid image (which must not throw) and over every
// damaged copy. A case passes when the reader returns or throws an
// exception that `acceptable` admits. Returns the number of cases that
// threw an admitted exception.
inline int RunDamaged(const std::string& label, const Bytes& valid, const Reader& read,
                      const Acceptable& acceptable, uint32_t seed = 20240611, int random = 400) {
    EXPECT_NO_THROW(read(valid)) << label << ": the valid image";
    int thrown = 0;
    const std::vector<Bytes> cases = DamagedCopies(valid, seed, random);
    for (size_t i = 0; i < cases.size(); ++i) {
        try {
            read(cases[i]);
        } catch (const std::exception& e) {
            if (acceptable(e)) {
                ++thrown;
            } else {
                ADD_FAILURE() << label << ": case " << i << " (" << cases[i].size() << " bytes) threw "
                              << typeid(e).name() << ": " << e.what();
            }
        } catch (...) {
            ADD_FAILURE() << label << ": case " << i << " threw something that is no std::exception";
        }
    }
    return thrown;
}

}  // namespace damaged_input
