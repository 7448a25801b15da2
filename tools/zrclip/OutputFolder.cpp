/*
 * Builds a command's output in a hidden temporary folder and swaps it in by renaming. open() has
 * to succeed before workPath() or commit() is used. While work_ is not empty this object owns that
 * folder, and the destructor deletes it; commit() clears work_ once the folder has become the
 * target.
 */
#include "zrclip/OutputFolder.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace clip {

namespace {

namespace fs = std::filesystem;

// A fresh folder beside the target, on the same file system so that rename() can move it.
std::string folderBeside(const fs::path& target, const std::string& what) {
    // A target "out" without a parent gives the pattern "./.out.new.XXXXXX". mkdtemp replaces the
    // X's in the string itself, so pattern then holds the real path.
    fs::path parent = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::string pattern =
        (parent / ("." + target.filename().string() + "." + what + ".XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        return "";
    }
    // mkdtemp keeps the folder private; the output is an ordinary folder.
    mode_t mask = ::umask(0);
    ::umask(mask);
    // The umask can be read only by setting it, hence the two calls above. With a mask of 022 the
    // folder gets 0755.
    std::error_code ec;
    fs::permissions(pattern, static_cast<fs::perms>(0777 & ~mask), ec);
    return pattern;
}

}  // namespace

OutputFolder::~OutputFolder() {
    if (!work_.empty()) {
        std::error_code ec;
        fs::remove_all(work_, ec);
    }
}

bool OutputFolder::open(const std::string& target, std::string& error) {
    fs::path path = fs::path(target).lexically_normal();
    // "out/" has an empty file name after normalising; its parent path is "out", which the
    // temporary names need.
    if (path.filename().empty()) {
        path = path.parent_path();
    }
    target_ = path.string();
    std::error_code ec;
    // Does not follow links, so a link is refused as not being a folder, even if it leads to one.
    fs::file_status status = fs::symlink_status(path, ec);
    if (fs::exists(status)) {
        if (!fs::is_directory(status)) {
            error = target_ + ": exists and is not a folder";
            return false;
        }
        if (!fs::is_empty(path, ec) && !fs::is_regular_file(path / kManifest, ec)) {
            error = target_ +
                    ": exists and was not written by zrclip; remove it or choose another output "
                    "folder";
            return false;
        }
    } else if (!path.parent_path().empty() && !fs::is_directory(path.parent_path(), ec)) {
        error = path.parent_path().string() + ": no such folder";
        return false;
    }
    work_ = folderBeside(path, "new");
    if (work_.empty()) {
        error = target_ + ": no folder can be made beside it";
        return false;
    }
    return true;
}

bool OutputFolder::commit(const std::vector<std::string>& files, std::string& error) {
    fs::path manifest = fs::path(work_) / kManifest;
    {
        std::ofstream out(manifest, std::ios::binary);
        for (const std::string& file : files) {
            out << file << "\n";
        }
        if (!out.flush()) {
            error = manifest.string() + ": cannot be written";
            return false;
        }
    }
    std::error_code ec;
    fs::path target(target_);
    if (!fs::exists(fs::symlink_status(target, ec))) {
        fs::rename(work_, target, ec);
        if (ec) {
            error = target_ + ": cannot be created: " + ec.message();
            return false;
        }
        work_.clear();
        return true;
    }
    std::string old = folderBeside(target, "old");
    if (old.empty()) {
        error = target_ + ": no room beside it for the earlier content";
        return false;
    }
    // The folder was made just to obtain an unused name; it is removed to free that name for the
    // earlier content.
    fs::remove(old, ec);
    fs::rename(target, old, ec);
    if (ec) {
        error = target_ + ": cannot be replaced: " + ec.message();
        return false;
    }
    fs::rename(work_, target, ec);
    if (ec) {
        std::error_code ignored;
        // Puts the earlier content back. work_ stays set, so the destructor removes the new
        // folder.
        fs::rename(old, target, ignored);
        error = target_ + ": cannot be replaced: " + ec.message();
        return false;
    }
    work_.clear();
    // The new content is already in place, so a failure to delete the old does not fail the
    // commit.
    fs::remove_all(old, ec);
    return true;
}

}  // namespace clip
