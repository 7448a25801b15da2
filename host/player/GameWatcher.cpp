/*
 * Keeps one inotify watch per folder, since a watch does not reach into subfolders, and folds a
 * burst of events into one change with one name. start opens the descriptor and has addTree watch
 * the tree; poll then drains the queue, adds folders that appear, and hands what is not ignored to
 * note, which picks the name and restarts the quiet time.
 */
#include "GameWatcher.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {
// IN_MODIFY is not asked for, so written data counts when the writer closes the file, not at each
// write.
const uint32_t kEvents = IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                         IN_ATTRIB | IN_DONT_FOLLOW;
const auto kQuiet = std::chrono::milliseconds(150);

bool hiddenOrBackup(const std::string& name) {
    return name.empty() || name[0] == '.' || name.back() == '~';
}
}  // namespace

GameWatcher::~GameWatcher() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool GameWatcher::start(const std::string& root, const std::string& excluded, std::string& error) {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) {
        error = std::string("watching ") + root + ": " + std::strerror(errno);
        return false;
    }
    root_ = root;
    excluded_ = excluded;
    addTree(root_, false);
    // A subfolder that gets no watch is skipped silently; an empty map means that even the root
    // has none.
    if (dirs_.empty()) {
        error = std::string("watching ") + root + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool GameWatcher::ignored(const std::string& path) const {
    if (!excluded_.empty() && path.compare(0, excluded_.size(), excluded_) == 0) {
        return true;
    }
    // Every part below the root counts: a file inside ".git/" is as hidden as ".git".
    size_t at = root_.size();
    while (at < path.size()) {
        size_t slash = path.find('/', at);
        size_t end = slash == std::string::npos ? path.size() : slash;
        // An empty part, as between two slashes, must be skipped here because hiddenOrBackup takes
        // an empty name for a hidden one.
        if (end > at && hiddenOrBackup(path.substr(at, end - at))) {
            return true;
        }
        at = end + 1;
    }
    return false;
}

void GameWatcher::addTree(const std::string& dir, bool filesAreNew) {
    if (ignored(dir)) {
        return;
    }
    // The watch comes before the listing, so a file created in between is still noticed. For a
    // folder already watched, as after a rename inside the tree, inotify returns the same
    // descriptor, and the assignment below updates its path.
    int wd = ::inotify_add_watch(fd_, dir.c_str(), kEvents | IN_ONLYDIR);
    if (wd < 0) {
        return;
    }
    dirs_[wd] = dir;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        std::error_code kind;
        const std::string path = entry.path().string();
        // Linked folders are not entered, so a link to a parent cannot make the walk endless.
        if (entry.is_directory(kind) && !entry.is_symlink(kind)) {
            addTree(path + "/", filesAreNew);
        } else if (filesAreNew && !ignored(path)) {
            note(path, true, false);
        }
    }
}

// The name kept is the one a developer saved: a file rather than its folder, a file written
// rather than the editor's temporary one renamed away.
void GameWatcher::note(const std::string& path, bool file, bool removed) {
    // A written file takes the name over each time, a removed one only from a folder, and a folder
    // only when nothing is pending. When "a.tmp" is renamed to "a.lua", "a.lua" replaces it.
    if (!pending_ || (file && (!firstIsFile_ || !removed))) {
        first_ = path.substr(root_.size());
        firstIsFile_ = file;
    }
    pending_ = true;
    last_ = std::chrono::steady_clock::now();
}

bool GameWatcher::poll(std::string& changed) {
    if (fd_ < 0) {
        return false;
    }
    alignas(inotify_event) char buffer[8192];
    for (;;) {
        ssize_t got = ::read(fd_, buffer, sizeof buffer);
        // The descriptor does not block: an empty queue ends the loop with -1.
        if (got <= 0) {
            break;
        }
        for (char* p = buffer; p < buffer + got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(p);
            p += sizeof(inotify_event) + event->len;
            // An overflow event carries descriptor -1, so it must be handled before the folder
            // lookup matters.
            if (event->mask & IN_Q_OVERFLOW) {
                // Events were lost: whatever they were, the folder changed.
                note(root_ + "(many files)", false, false);
                continue;
            }
            auto dir = dirs_.find(event->wd);
            // The kernel has dropped this watch, for instance because its folder was deleted.
            if (event->mask & IN_IGNORED) {
                if (dir != dirs_.end()) {
                    dirs_.erase(dir);
                }
                continue;
            }
            if (dir == dirs_.end() || event->len == 0) {
                continue;
            }
            const std::string path = dir->second + event->name;
            if (ignored(path)) {
                continue;
            }
            const bool folder = (event->mask & IN_ISDIR) != 0;
            note(path, !folder, (event->mask & (IN_DELETE | IN_MOVED_FROM)) != 0);
            if (folder && (event->mask & (IN_CREATE | IN_MOVED_TO))) {
                // Files may be in it before its watch is: they count as written now.
                addTree(path + "/", true);
            }
        }
    }
    // Each noted event restarts the wait: with events at 0 and 100 ms, the change is reported at
    // 250 ms at the earliest.
    if (!pending_ || std::chrono::steady_clock::now() - last_ < kQuiet) {
        return false;
    }
    pending_ = false;
    changed = first_;
    return true;
}
