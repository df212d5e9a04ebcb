/*
 * Provides the single program-wide state object and looks up its current frame.
 */
#include "graphicmaker/graphic_data.h"

namespace gm {

ZolImage* TGraphicData::CurrentFrame() const { return Images ? Images->Item(CurrentFrameIndex) : nullptr; }

TGraphicData& GraphicData() {
    static TGraphicData data;
    return data;
}

}  // namespace gm
