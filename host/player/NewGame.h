#pragma once

#include <string>

/// The starting point of a new game: a source folder that runs with --dev as it is (a scene, a
/// label, a sprite that follows taps, and its image).
class NewGame {
  public:
    /// Writes the game into dir, which must be missing or empty. False with a message that
    /// names the folder when it cannot; nothing is written over.
    static bool write(const std::string& dir, std::string& error);

    /// The text of script/main.lua.
    static const char* mainScript();
};
