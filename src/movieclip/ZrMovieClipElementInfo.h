#pragma once

#include <string>

#include "engine/EngineAffineTransform.h"
#include "engine/EngineColor.h"
#include "engine/EngineGeometry.h"
#include "movieclip/ZrBaseInfo.h"

namespace velk {

/// Element kinds of a key frame, as the symbol-library files number them.
enum ZrMovieClipElementType {
    kZrElementUnknown = 0,
    kZrElementMovieClip = 1,
    kZrElementBitmap = 2,
    kZrElementShape = 3,
    kZrElementText = 4,
    kZrElementMovieClipAlt = 5,
    kZrElementSimpleSprite = 6,
    kZrElementButton = 7,
    kZrElementEmptyRect = 8,
    kZrElementNumberText = 9,
    kZrElementInputText = 10,
    kZrElementParticle = 11,
};

/// One display element of a key frame, the fields every kind shares. Values are stored as
/// the loader converted them (positions in points, depth and skew y negated, alpha 0..1).
class ZrMovieClipElementInfo : public ZrBaseInfo {
  public:
    int type = kZrElementUnknown;
    /// Library-name id; for nested symbols the id of the symbol shown.
    int libNameId = 0;
    /// Instance-name id, or -1 when the element has none.
    int instanceNameId = -1;
    int depth = 0;
    engine::EnginePoint position;
    engine::EnginePoint transformationPoint;
    engine::EngineRect rect;
    float scaleX = 0;
    float scaleY = 0;
    float rotation = 0;
    engine::EnginePoint transformValue;
    float skewX = 0;
    float skewY = 0;
    engine::EngineAffineTransform matrix{0, 0, 0, 0, 0, 0};
    float alpha = 1.0f;
    float width = 0;
    float height = 0;
};

/// Kinds 1, 5, 6, 7 (a nested symbol as clip, sprite or button) and 8 (an empty rectangle).
class ZrMovieClipSymbolElementInfo : public ZrMovieClipElementInfo {};

class ZrMovieClipBitmapElementInfo : public ZrMovieClipElementInfo {
  public:
    /// Frame name of the bitmap.
    std::string sourceName;
};

class ZrMovieClipShapeElementInfo : public ZrMovieClipElementInfo {};

class ZrMovieClipTextElementInfo : public ZrMovieClipElementInfo {
  public:
    std::string fontName;
    float fontSize = 0;
    int alignmentType = 0;
    engine::EngineColor3B textColor{0, 0, 0};
    /// The preset content ("textOriginContext").
    std::string text;
};

class ZrMovieClipNumberTextElementInfo : public ZrMovieClipTextElementInfo {
  public:
    /// Resolved path of the bitmap-font file.
    std::string fntFile;
    float fntScale = 0;
};

class ZrMovieClipInputTextElementInfo : public ZrMovieClipTextElementInfo {};

class ZrMovieClipParticleElementInfo : public ZrMovieClipElementInfo {
  public:
    /// Particle file key.
    std::string particle;
    int particleType = 1;
};

}  // namespace velk
