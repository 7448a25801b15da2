#pragma once

namespace velk {

/// Loads the game's animation content in one call: the symbol index and the texture index.
class LoadInfoLib {
  public:
    /// Reads both index files and prepares the player (ZrMovieClipFactory::init).
    static void loadInfoLib(const char* symbolIndexPath, const char* textureIndexPath);
    /// Empties the symbol index, the descriptions and the texture index; the name tables stay,
    /// so ids stay valid. Clips still alive stop showing new frames (with a log line).
    static void clearInfoLib();
};

}  // namespace velk
