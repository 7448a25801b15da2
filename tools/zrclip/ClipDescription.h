#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/EngineColor.h"
#include "engine/EngineGeometry.h"

/// What a description file asks for, checked and with every default filled in: symbols, their
/// layers, key frames and elements, in the units of the description (points, degrees, alpha
/// 0..1). The writers turn it into the file forms.
namespace clip {

/// How a tween moves between its two key frames. The player interpolates linearly; the other
/// curves are written as one key frame per frame.
enum class Ease { None, Linear, In, Out, InOut };

/// One display element of a key frame.
struct ElementDesc {
    /// The kind as the symbol-library files number it (1 clip, 2 bitmap, 3 shape, 4 text,
    /// 6 sprite, 7 button, 8 rect, 9 number text, 10 input text, 11 particle).
    int type = 0;
    std::string libName;
    std::string instanceName;
    int depth = 0;
    engine::EnginePoint position;
    engine::EnginePoint pivot;
    float scaleX = 1;
    float scaleY = 1;
    float rotation = 0;
    float skewX = 0;
    float skewY = 0;
    float alpha = 1;
    float width = 0;
    float height = 0;
    engine::EngineRect rect;
    /// Bitmap: the frame name (the image's path below the images folder).
    std::string image;
    /// Text kinds.
    std::string text;
    std::string font;
    float fontSize = 0;
    engine::EngineColor3B color{0, 0, 0};
    int align = 0;
    /// Number text: the bitmap font below asset/fnt/, and its scale.
    std::string fnt;
    float fntScale = 0;
    /// Particle.
    std::string particle;
    int particleType = 1;
    /// False when the size is to be taken from the bitmap's image.
    bool sizeGiven = false;
    /// Where it stands in the description ("file:line:column: path"), for messages.
    std::string place;
};

struct KeyFrameDesc {
    int start = 0;
    /// The tween to the next key frame; None for a key frame that holds still.
    Ease tween = Ease::None;
    std::vector<ElementDesc> elements;
    /// Where it stands in the description ("file:line:column: path"), for messages.
    std::string place;
};

struct LayerDesc {
    std::string name;
    int frameCount = 0;
    std::vector<KeyFrameDesc> keyFrames;
};

struct SymbolDesc {
    std::string name;
    int frameRate = 24;
    int frameCount = 0;
    int width = 0;
    int height = 0;
    std::map<std::string, int> labels;
    std::vector<LayerDesc> layers;
};

struct AtlasOptions {
    int maxSize = 2048;
    int padding = 2;
    bool trim = true;
};

struct ClipDescription {
    /// The description file, as given.
    std::string path;
    /// File key of the symbol library; names every file written.
    std::string library;
    /// Point-to-pixel rate of the symbol-library file: positions are written times pix.
    float pix = 1;
    /// Pixels of the PNGs per point: a bitmap without a size takes its image's size divided by
    /// this. The boot runs games at a content scale of 2, so images are drawn for that.
    float imageScale = 2;
    /// Folder of the bitmaps' PNG files.
    std::string imagesDir;
    AtlasOptions atlas;
    /// Symbols of other libraries that nested elements may show.
    std::vector<std::string> external;
    /// In the order the description names them.
    std::vector<SymbolDesc> symbols;
};

/// The kind names of the description, with their type numbers.
const std::map<std::string, int>& elementKinds();
/// The description's name of a type number ("" for none).
std::string elementKindName(int type);
/// Whether the type shows a nested symbol.
bool isNestedSymbol(int type);
/// Whether the type carries the text fields.
bool isTextKind(int type);

}  // namespace clip
