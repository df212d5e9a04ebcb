// Damaged copies of a valid sample, for the tests that feed the player's
// readers broken files and wire data. The variants are deterministic: every
// cut length, every offset overwritten with the values that break length and
// count fields, then seeded random damage (flipped bytes, inserted and
// dropped runs, several faults at once).
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "player/foundation/streams.h"

namespace damaged_bytes {

using Bytes = std::vector<uint8_t>;

inline void Put(Bytes& b, size_t at, uint64_t value, size_t width) {
  for (size_t k = 0; k < width && at + k < b.size(); ++k) b[at + k] = static_cast<uint8_t>(value >> (8 * k));
}

// Calls visit with each damaged copy of sample. At most about `limit`
// copies come from each systematic family (a larger sample is visited at a
// coarser step), followed by `randomCases` random ones.
inline void ForEachDamaged(const Bytes& sample, uint32_t seed, size_t limit, size_t randomCases,
                           const std::function<void(const Bytes&)>& visit) {
  size_t n = sample.size();
  size_t step = n > limit ? (n + limit - 1) / limit : 1;
  // Cut short at every length.
  for (size_t cut = 0; cut < n; cut += step) visit(Bytes(sample.begin(), sample.begin() + static_cast<long>(cut)));
  // Length and count fields set to 0, -1, the largest int32 and huge
  // values, at every offset.
  static const uint32_t kWords[] = {0u, 0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 0x00FFFFFFu};
  for (size_t at = 0; at < n; at += step) {
    for (uint32_t w : kWords) {
      Bytes b = sample;
      Put(b, at, w, 4);
      visit(b);
    }
    Bytes b = sample;
    Put(b, at, 0xFFFF, 2);
    visit(b);
  }
  std::mt19937 rng(seed);
  auto pick = [&rng](size_t bound) { return bound == 0 ? 0 : static_cast<size_t>(rng() % bound); };
  for (size_t c = 0; c < randomCases; ++c) {
    Bytes b = sample;
    int faults = 1 + static_cast<int>(pick(4));
    for (int f = 0; f < faults; ++f) {
      switch (pick(5)) {
        case 0:  // flip random bits of a few bytes
          for (size_t k = 1 + pick(8); k > 0 && !b.empty(); --k) b[pick(b.size())] ^= static_cast<uint8_t>(1 + pick(255));
          break;
        case 1:  // cut
          b.resize(pick(b.size() + 1));
          break;
        case 2: {  // insert random bytes
          size_t at = pick(b.size() + 1);
          Bytes run(1 + pick(16));
          for (uint8_t& x : run) x = static_cast<uint8_t>(rng());
          b.insert(b.begin() + static_cast<long>(at), run.begin(), run.end());
          break;
        }
        case 3: {  // drop a run
          if (b.empty()) break;
          size_t at = pick(b.size());
          size_t len = std::min(b.size() - at, 1 + pick(16));
          b.erase(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + len));
          break;
        }
        default:  // a field value that breaks lengths
          if (!b.empty()) Put(b, pick(b.size()), kWords[pick(sizeof kWords / sizeof kWords[0])], 4);
          break;
      }
    }
    visit(b);
  }
}

// Runs f; true when it returned or raised one of the player's exceptions.
template <typename F>
bool Survives(F&& f) {
  try {
    f();
  } catch (const Exception&) {
  } catch (const EReadError&) {
  } catch (const EWriteError&) {
  } catch (...) {
    return false;
  }
  return true;
}

// Random split points of n bytes into chunks (sizes add up to n).
inline std::vector<size_t> RandomSplits(size_t n, std::mt19937& rng) {
  std::vector<size_t> sizes;
  while (n > 0) {
    size_t s = 1 + static_cast<size_t>(rng() % std::min<size_t>(n, rng() % 4 == 0 ? 3 : 64));
    sizes.push_back(s);
    n -= s;
  }
  return sizes;
}

}  // namespace damaged_bytes
