#pragma once

namespace velk {

/// Alignment codes of the text nodes: the tens digit is the vertical placement (1 top,
/// 2 bottom, 3 middle), the ones digit the horizontal one (1 left, 2 right, 3 centre). 0, 1
/// and 2 are older names kept for scripts; every other value means middle centre.
typedef int ZrTextAlign;

enum : ZrTextAlign {
    ZrTextAlignmentLeftTop = 0,
    CTextAlignmentCenterMid = 1,
    ZrTextAlignmentRight = 2,
    ZrAlignTopLeft = 11,
    ZrAlignTopRight = 12,
    ZrAlignTop = 13,
    ZrAlignBottomLeft = 21,
    ZrAlignBottomRight = 22,
    ZrAlignBottom = 23,
    ZrAlignLeft = 31,
    ZrAlignRight = 32,
    ZrAlignCenter = 33,
};

/// The engine's nine-way text-image code of an alignment: the same two digits read as
/// hexadecimal (11 -> 0x11); 0 -> 0x11, 1 -> 0x33, 2 -> 0x32, anything else -> 0x33.
int zrTextAlignToImageAlign(ZrTextAlign align);
/// The bitmap-font label's three-way code of an alignment: left 0, centre 1, right 2.
int zrTextAlignToLabelAlign(ZrTextAlign align);

}  // namespace velk
