#pragma once

namespace velk {

// Every key the symbol-library loader reads, at any level of a symbol.
// clang-format off
#define ZR_SYMBOL_KEYS(X)                                                                      \
    X(frameCount) X(frameRate) X(layerCount) X(width) X(height) X(layerDict) X(keyFrameCount)  \
    X(keyFrameDict) X(motionEndFrameIndex) X(startFrame) X(elementNum) X(elementDict) X(type) \
    X(libName) X(instanceName) X(depth) X(position) X(transformationPoint) X(rect)            \
    X(scaleValue) X(rotation) X(skewValue) X(transformValue) X(matrix_a) X(matrix_b)          \
    X(matrix_c) X(matrix_d) X(matrix_tx) X(matrix_ty) X(alpha) X(sourceName)                  \
    X(textOriginContext) X(fontName) X(fontSize) X(textRed) X(textGrain) X(textBlue)          \
    X(alignmentType) X(particle) X(particleType) X(fnt) X(isScaleFnt)
// clang-format on

enum ZrSymbolField {
#define ZR_SYMBOL_FIELD(name) kZrSymbolField_##name,
    ZR_SYMBOL_KEYS(ZR_SYMBOL_FIELD)
#undef ZR_SYMBOL_FIELD
        kZrSymbolFieldCount
};

/// A key of the format: its text, and its field for readers that take a level in one pass.
struct ZrSymbolKey {
    const char* text;
    ZrSymbolField field;
};

namespace symbolkey {
#define ZR_SYMBOL_KEY(name) inline constexpr ZrSymbolKey name{#name, kZrSymbolField_##name};
ZR_SYMBOL_KEYS(ZR_SYMBOL_KEY)
#undef ZR_SYMBOL_KEY

/// The keys in field order.
inline constexpr ZrSymbolKey kAll[] = {
#define ZR_SYMBOL_KEY_ENTRY(name) name,
    ZR_SYMBOL_KEYS(ZR_SYMBOL_KEY_ENTRY)
#undef ZR_SYMBOL_KEY_ENTRY
};
}  // namespace symbolkey

}  // namespace velk
