#pragma once
// Fills a back-logo list with entries of the given numbers of 1x1 pictures,
// through the list's stream form.
#include <initializer_list>
#include <string>

#include "base/stream.h"
#include "model/back_logo_list.h"

inline void FillBackLogos(TBackLogoList& list, std::initializer_list<int> pictureCounts,
                          const std::string& prefix = "C:\\BACK") {
    TMemoryStream s;
    s.WriteU16(static_cast<uint16_t>(pictureCounts.size()));
    int n = 0;
    for (int count : pictureCounts) {
        s.WriteString16(prefix + std::to_string(n++) + ".CX4");
        s.WriteU8(4);
        s.WriteU16(static_cast<uint16_t>(count));
        for (int k = 0; k < count; ++k) {
            s.WriteU16(1);
            s.WriteU16(1);
            s.WriteU32(1);
            s.WriteU8(0);
        }
    }
    s.SetPosition(0);
    list.LoadFromStream(s);
}
