#pragma once
// What the files of the transfer engine (data_transfer*.cpp) share and no
// other library uses.
#include <cstdint>
#include <string>
#include <vector>

inline constexpr char kUserCanceled[] = "User Canceled...";
inline constexpr char kWakeupError[] = "Wakeup error...";
inline constexpr char kTransmitionError[] = "Transmition ERROR...";

inline void PutI32(std::vector<uint8_t>& out, int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(u >> (8 * k)));
}

