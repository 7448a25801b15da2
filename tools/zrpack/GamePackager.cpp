/*
 * Builds a game package from a source folder: it checks the two paths, lists the files, seals the
 * scripts, copies the assets and records each one in the resource library. All of this happens in
 * a temporary folder beside the output, which is renamed into place as the last step. The helpers
 * report failure through a bool and an error text, and pack returns at the first one. A guard
 * object removes the temporary folder on such an early return, so an existing output stays
 * untouched until the new package is complete.
 */
#include "zrpack/GamePackager.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "app/AppInformation.h"
#include "zrpack/ResourceLibraryWriter.h"
#include "zrpack/ScriptCipher.h"

namespace fs = std::filesystem;

namespace {

const std::string kScriptFolder = "script/";
const std::string kScriptSuffix = ".lua";
// Every packaged file lies below this folder of the package (isload 2).
const std::string kReleaseFolder = "release/";

struct SourceFile {
    fs::path path;
    std::string name;  // relative to the source folder, "/"-separated
};

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// True when inner lies strictly below outer (both absolute and normalised).
bool isBelow(const fs::path& inner, const fs::path& outer) {
    // Compares whole path parts, not characters, so /a/bc is not below /a/b. Equal paths give
    // false, because nothing of inner remains after the loop.
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
        if (o->empty()) {
            continue;  // a trailing separator
        }
        if (i == inner.end() || *i != *o) {
            return false;
        }
    }
    return i != inner.end() && !i->empty();
}

bool readBytes(const fs::path& path, std::string& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path.string() + ": cannot be read";
        return false;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // Checks in and not bytes: inserting an empty buffer sets the fail bit on bytes, yet an empty
    // file is valid input and yields an empty string.
    if (in.bad()) {
        error = path.string() + ": cannot be read";
        return false;
    }
    out = bytes.str();
    return true;
}

bool writeBytes(const fs::path& path, const std::string& bytes, std::string& error) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing before the check flushes the buffer, so an error that shows only then is still
    // reported. A folder that could not be created is caught by the same test through ec.
    out.close();
    if (ec || !out) {
        error = path.string() + ": cannot be written";
        return false;
    }
    return true;
}

// A fresh, empty folder beside path, named after it; "" on failure.
std::string freshFolderBeside(const fs::path& path, const char* what) {
    // The folder shares its parent with path so that the later renames stay within one folder; a
    // rename cannot cross file systems.
    std::string pattern =
        (path.parent_path() / ("." + path.filename().string() + ".zrpack-" + what + "-XXXXXX"))
            .string();
    // mkdtemp writes the chosen name over the six X characters, so it needs a writable copy that
    // ends in a zero byte.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    return ::mkdtemp(buffer.data()) != nullptr ? std::string(buffer.data()) : std::string();
}

// Removes a folder of ours when the package is not completed.
struct FolderGuard {
    std::string path;
    ~FolderGuard() {
        if (!path.empty()) {
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    }
};

// Lists the regular files below root with names relative to it. The walk does not enter linked
// folders, which are therefore reported as warnings, while a link to a regular file is taken as
// that file. A broken link or a special file stops the listing with an error.
bool collect(const fs::path& root, std::vector<SourceFile>& files,
             std::vector<std::string>& warnings, std::string& error) {
    std::error_code ec;
    fs::recursive_directory_iterator it(root, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path& path = it->path();
        std::string name = path.lexically_relative(root).generic_string();
        if (path.filename().string()[0] == '.') {
            if (it->is_directory(ec)) {
                // Without this the walk would still go into the hidden folder and collect the
                // files in it whose own names have no leading dot.
                it.disable_recursion_pending();
            }
            continue;
        }
        fs::file_status target = fs::status(path, ec);
        if (!fs::exists(target)) {
            error = path.string() + ": cannot be read (a broken link?)";
            return false;
        }
        // The loop ends on a set ec, so a code left over from this one file must not pass for a
        // failed listing.
        ec.clear();
        if (fs::is_directory(target)) {
            if (it->is_symlink()) {
                warnings.push_back(name + ": a link to a folder, left out");
            }
            continue;
        }
        if (!fs::is_regular_file(target)) {
            error = path.string() + ": not a regular file";
            return false;
        }
        files.push_back({path, name});
    }
    if (ec) {
        error = root.string() + ": cannot be listed: " + ec.message();
        return false;
    }
    // The order in which a folder is read is unspecified; sorting makes packages list their files
    // in a repeatable order.
    std::sort(files.begin(), files.end(),
              [](const SourceFile& a, const SourceFile& b) { return a.name < b.name; });
    return true;
}

// The output folder may be replaced when it is missing, empty, or an earlier package.
bool replaceable(const fs::path& output, std::string& error) {
    std::error_code ec;
    // Looks at the entry itself and does not follow a link, so a link at this path counts as
    // existing and is refused below as not being a folder.
    fs::file_status status = fs::symlink_status(output, ec);
    if (!fs::exists(status)) {
        return true;
    }
    if (!fs::is_directory(status)) {
        error = output.string() + ": exists and is not a folder";
        return false;
    }
    bool empty = fs::is_empty(output, ec);
    // The resource library at its fixed place is the mark of an earlier package; a folder with
    // other contents is never replaced.
    if (!empty && !fs::is_regular_file(output / AppInformation::kReslibRelativePath, ec)) {
        error = output.string() +
                ": exists and is not a package; remove it or choose another output folder";
        return false;
    }
    return true;
}

// Puts the built folder at output. An existing output is first renamed onto a fresh empty folder
// beside it, so its contents survive until the second rename has succeeded; if that one fails, the
// old folder is moved back.
bool moveIntoPlace(const fs::path& built, const fs::path& output, std::string& error) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(output, ec))) {
        fs::rename(built, output, ec);
        if (ec) {
            error = output.string() + ": cannot be created: " + ec.message();
            return false;
        }
        return true;
    }
    std::string old = freshFolderBeside(output, "old");
    if (old.empty()) {
        error = output.parent_path().string() + ": no room for the old package";
        return false;
    }
    fs::rename(output, old, ec);
    if (ec) {
        // Still the empty placeholder here, as the rename did not happen.
        fs::remove(old);
        error = output.string() + ": cannot be replaced: " + ec.message();
        return false;
    }
    fs::rename(built, output, ec);
    if (ec) {
        std::error_code ignored;
        fs::rename(old, output, ignored);
        error = output.string() + ": cannot be replaced: " + ec.message();
        return false;
    }
    // The new package is already in place, so a failure to delete the old one does not make the
    // call fail.
    fs::remove_all(old, ec);
    return true;
}

}  // namespace

GamePackager::GamePackager(const ScriptCipher& cipher, const std::string& version)
    : cipher_(cipher), version_(version) {}

bool GamePackager::moduleName(const std::string& pathBelowScript, std::string& module,
                              std::string& error) {
    module.clear();
    // The path must end in the suffix, or the length subtraction could wrap around; pack checks
    // this before calling.
    std::string stem = pathBelowScript.substr(0, pathBelowScript.size() - kScriptSuffix.size());
    size_t start = 0;
    for (;;) {
        size_t slash = stem.find('/', start);
        std::string part = stem.substr(start, slash == std::string::npos ? slash : slash - start);
        // Dots are refused because "a.b.lua" and "a/b.lua" would otherwise both become the module
        // a.b.
        if (part.empty() || part.find('.') != std::string::npos) {
            error = kScriptFolder + pathBelowScript +
                    ": a module path holds no \".\" besides the final \".lua\" (module a.b is "
                    "script/a/b.lua)";
            module.clear();
            return false;
        }
        // For "ui/hud" the first round adds "ui" and moves start to 3; the second finds no further
        // slash, adds ".hud" and returns.
        module += (module.empty() ? "" : ".") + part;
        if (slash == std::string::npos) {
            return true;
        }
        start = slash + 1;
    }
}

bool GamePackager::pack(const std::string& source, const std::string& output, std::string& error) {
    // Counts and warnings describe the latest call only, so one packager can be used again.
    scripts_ = 0;
    assets_ = 0;
    warnings_.clear();
    if (version_.empty()) {
        error = "the version is empty";
        return false;
    }
    if (version_ == "dev") {
        error = "version \"dev\" means development mode, which never reads a package";
        return false;
    }

    std::error_code ec;
    fs::file_status status = fs::status(source, ec);
    if (!fs::exists(status)) {
        error = source + ": no such folder";
        return false;
    }
    if (!fs::is_directory(status)) {
        error = source + ": not a folder";
        return false;
    }
    fs::path root = fs::canonical(source, ec);
    // The output need not exist yet, so only its existing leading part can be resolved. Both paths
    // must be in resolved form for the comparisons below to see through links and "..".
    fs::path target = fs::weakly_canonical(fs::absolute(output, ec), ec);
    if (ec || root.empty()) {
        error = source + ": cannot be resolved: " + ec.message();
        return false;
    }
    // "out/" has an empty file name; stripping the trailing separator gives freshFolderBeside a
    // real name and the right parent. A bare root has no relative part and is refused next.
    while (!target.has_filename() && target.has_relative_path()) {
        target = target.parent_path();
    }
    if (!target.has_relative_path()) {
        error = output + ": not usable as the output folder";
        return false;
    }
    if (target == root || isBelow(target, root)) {
        error = output + ": the output folder lies inside the source folder " + root.string();
        return false;
    }
    if (isBelow(root, target)) {
        error = source + ": the source folder lies inside the output folder " + target.string() +
                ", which the package replaces";
        return false;
    }
    if (!replaceable(target, error)) {
        return false;
    }

    std::vector<SourceFile> files;
    if (!collect(root, files, warnings_, error)) {
        return false;
    }

    fs::create_directories(target.parent_path(), ec);
    FolderGuard built{freshFolderBeside(target, "new")};
    if (built.path.empty()) {
        error = target.parent_path().string() + ": cannot create the package folder there";
        return false;
    }
    // The mask can be read only by setting it, so the second call restores it at once. mkdtemp
    // creates the folder for its owner alone; with a mask of 022 it gets the usual 0755 here. The
    // mask belongs to the whole process, so files created by another thread between the two calls
    // would be affected.
    mode_t mask = ::umask(0);
    ::umask(mask);
    fs::permissions(built.path, static_cast<fs::perms>(0777 & ~mask), ec);

    const fs::path package = built.path;
    const std::string reslib = AppInformation::kReslibRelativePath;
    // Declared after the guard and so destroyed before it: on an early return the database is
    // closed before its folder is deleted.
    ResourceLibraryWriter library;
    fs::create_directories((package / reslib).parent_path(), ec);
    if (!library.open((package / reslib).string(), version_, error)) {
        return false;
    }

    bool hasMain = false;
    for (const SourceFile& file : files) {
        const std::string url = file.name;
        // A source file with this path would be written over the open database.
        if (kReleaseFolder + url == reslib) {
            error = file.path.string() + ": this name is taken by the resource library";
            return false;
        }
        if (startsWith(file.name, kScriptFolder) && endsWith(file.name, kScriptSuffix)) {
            std::string module;
            if (!moduleName(file.name.substr(kScriptFolder.size()), module, error)) {
                return false;
            }
            std::string text;
            std::string sealed;
            if (!readBytes(file.path, text, error)) {
                return false;
            }
            if (text.find('\0') != std::string::npos) {
                error = file.path.string() +
                        ": holds a zero byte (a compiled chunk?); scripts are read only up to "
                        "the first zero byte";
                return false;
            }
            if (!cipher_.seal(text, sealed)) {
                error = file.path.string() + ": cannot be encrypted";
                return false;
            }
            // The row maps the module name to the stored path, for example "ui.hud" to
            // "script/ui/hud.lua". For assets below, both columns hold the same path.
            if (!writeBytes(package / kReleaseFolder / url, sealed, error) ||
                !library.add("script", module, url, error)) {
                return false;
            }
            hasMain = hasMain || module == "main";
            ++scripts_;
        } else {
            fs::path copy = package / kReleaseFolder / url;
            fs::create_directories(copy.parent_path(), ec);
            fs::copy_file(file.path, copy, ec);
            if (ec) {
                error = file.path.string() + ": cannot be copied: " + ec.message();
                return false;
            }
            if (!library.add("asset", file.name, url, error)) {
                return false;
            }
            ++assets_;
        }
    }
    if (!hasMain) {
        warnings_.push_back("no script/main.lua: the game starts with require 'main'");
    }
    // commit must come first, because it finishes and closes the database file before the folder
    // around it is renamed.
    if (!library.commit(error) || !moveIntoPlace(package, target, error)) {
        return false;
    }
    // The folder has moved, so the guard has nothing left to remove.
    built.path.clear();
    return true;
}
