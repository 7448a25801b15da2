/*
 * Maps script alignment codes to the engine's nine-way image code, then reads that code's low
 * digit for the label's three-way code, so both share one fallback.
 */
#include "ui/ZrTextAlign.h"

#include "engine/EngineBMFontConfiguration.h"

namespace velk {

int zrTextAlignToImageAlign(ZrTextAlign align) {
    switch (align) {
        case ZrTextAlignmentLeftTop:
            return 0x11;
        case CTextAlignmentCenterMid:
            return 0x33;
        case ZrTextAlignmentRight:
            return 0x32;
        case ZrAlignTopLeft:
        case ZrAlignTopRight:
        case ZrAlignTop:
        case ZrAlignBottomLeft:
        case ZrAlignBottomRight:
        case ZrAlignBottom:
        case ZrAlignLeft:
        case ZrAlignRight:
        case ZrAlignCenter:
            // Decimal digits become hexadecimal ones: 23 gives 2 * 16 + 3 = 0x23.
            return (align / 10) * 16 + align % 10;
        default:
            return 0x33;
    }
}

int zrTextAlignToLabelAlign(ZrTextAlign align) {
    // Code 21 becomes 0x21, whose low digit 1 is left; an unknown code becomes 0x33 and ends
    // centred.
    switch (zrTextAlignToImageAlign(align) & 0x0F) {
        case 1:
            return engine::EngineBMFontConfiguration::kAlignLeft;
        case 2:
            return engine::EngineBMFontConfiguration::kAlignRight;
        default:
            return engine::EngineBMFontConfiguration::kAlignCenter;
    }
}

}  // namespace velk
