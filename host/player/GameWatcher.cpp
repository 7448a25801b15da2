#include "GameWatcher.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {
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
    addTree(root_);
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
        if (end > at && hiddenOrBackup(path.substr(at, end - at))) {
            return true;
        }
        at = end + 1;
    }
    return false;
}

void GameWatcher::addTree(const std::string& dir) {
    if (ignored(dir)) {
        return;
    }
    int wd = ::inotify_add_watch(fd_, dir.c_str(), kEvents | IN_ONLYDIR);
    if (wd < 0) {
        return;
    }
    dirs_[wd] = dir;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        std::error_code kind;
        if (entry.is_directory(kind) && !entry.is_symlink(kind)) {
            addTree(entry.path().string() + "/");
        }
    }
}

bool GameWatcher::poll(std::string& changed) {
    if (fd_ < 0) {
        return false;
    }
    alignas(inotify_event) char buffer[8192];
    for (;;) {
        ssize_t got = ::read(fd_, buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        for (char* p = buffer; p < buffer + got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(p);
            p += sizeof(inotify_event) + event->len;
            if (event->mask & IN_Q_OVERFLOW) {
                // Events were lost: whatever they were, the folder changed.
                first_ = pending_ ? first_ : "(many files)";
                pending_ = true;
                last_ = std::chrono::steady_clock::now();
                continue;
            }
            auto dir = dirs_.find(event->wd);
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
            if ((event->mask & IN_ISDIR) && (event->mask & (IN_CREATE | IN_MOVED_TO))) {
                addTree(path + "/");
            }
            // The file saved, rather than the editor's temporary one renamed over it.
            if (!pending_ || !(event->mask & (IN_DELETE | IN_MOVED_FROM))) {
                first_ = path.substr(root_.size());
            }
            pending_ = true;
            last_ = std::chrono::steady_clock::now();
        }
    }
    if (!pending_ || std::chrono::steady_clock::now() - last_ < kQuiet) {
        return false;
    }
    pending_ = false;
    changed = first_;
    return true;
}
