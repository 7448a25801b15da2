#pragma once

namespace engine {
class EngineScene;
class EngineTexture;
}  // namespace engine

/// The built-in sample scene: what the engine draws, on one frame.
///
/// A dark background, a row of sprites (one rotated and scaled), a nested clip whose inner box
/// shows only where both scissor boxes overlap, a thick line drawn with the primitives, and a
/// half-transparent group whose children fade with it through the alpha cascade.
class SampleScene {
  public:
    static constexpr int kWidth = 480;
    static constexpr int kHeight = 320;

    /// The scene, autoreleased, with sprites of the given texture; null when a node cannot be made.
    static engine::EngineScene* create(engine::EngineTexture* spriteTexture);
    /// The texture of the embedded sprite picture, autoreleased; null when it cannot be decoded.
    static engine::EngineTexture* createSpriteTexture();
};
