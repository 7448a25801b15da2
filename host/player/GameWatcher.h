#pragma once

#include <chrono>
#include <map>
#include <string>

/// Watches a game folder and its subfolders (inotify) for files that are written, created,
/// moved or removed. Hidden names (".git", an editor's ".main.lua.swp") and backups ("~") are
/// not the game's and are ignored, as is one subfolder left out on purpose (the data folder,
/// when it lies inside the game).
///
/// An editor saves in several steps: a change counts once the folder has been quiet for a
/// moment, so that the game restarts on the saved file, not a half-written one.
class GameWatcher {
  public:
    GameWatcher() = default;
    ~GameWatcher();
    GameWatcher(const GameWatcher&) = delete;
    GameWatcher& operator=(const GameWatcher&) = delete;

    /// Starts watching root (a folder path ending in "/"), leaving out the folder excluded
    /// (empty: none). False with a message when the folder cannot be watched.
    bool start(const std::string& root, const std::string& excluded, std::string& error);
    /// Reads what happened without waiting. True once, when a change has settled; `changed`
    /// then names a file that changed (relative to the root), the one saved last if any.
    bool poll(std::string& changed);

  private:
    void addTree(const std::string& dir, bool filesAreNew);
    void note(const std::string& path, bool file, bool removed);
    bool ignored(const std::string& path) const;

    int fd_ = -1;
    std::string root_;
    std::string excluded_;
    std::map<int, std::string> dirs_;  // watch descriptor -> folder, ending in "/"
    bool pending_ = false;
    std::string first_;  // the file to name
    bool firstIsFile_ = false;
    std::chrono::steady_clock::time_point last_;
};
