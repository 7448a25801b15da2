#pragma once

namespace engine {
class EngineParticleSystem;
class EngineSprite;
}  // namespace engine

namespace velk {

class ZrBaseButton;
class ZrMovieClip;
class ZrSimpleSprite;

/// Creates movie clips, simple sprites, buttons, bitmaps and particle systems by name.
class ZrMovieClipFactory {
  public:
    /// Prepares the player: the instance-name table, the driver node, and the bitmap and
    /// particle creators of the element classes.
    static void init();

    /// Autoreleased and initialised; null when the name is not a known symbol.
    static ZrMovieClip* getMovieClipByName(const char* name);
    static ZrSimpleSprite* getSimpleSpriteByName(const char* name);
    static ZrBaseButton* getButtonByName(const char* name);
    /// A sprite of the frame, loading its atlas on demand; null when no atlas lists it.
    static engine::EngineSprite* getBimapDisplayByName(const char* frameName);
    /// A particle system from "asset/particle/<key>.plist": quads for type 1, points
    /// otherwise; null when the file cannot be read.
    static engine::EngineParticleSystem* getParticleByName(const char* key, int type);
    /// Whether the name is a known symbol (or element library name) or an atlas frame.
    static bool checkExistByName(const char* name);
};

}  // namespace velk
