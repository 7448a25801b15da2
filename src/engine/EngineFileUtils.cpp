#include "engine/EngineFileUtils.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/EngineLog.h"
#include "engine/EnginePlistReader.h"

namespace engine {

namespace {

std::string withSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') {
        dir += '/';
    }
    return dir;
}

std::string currentDirectory() {
    std::error_code ec;
    std::filesystem::path cwd = std::filesystem::current_path(ec);
    if (ec) {
        return "./";
    }
    return withSlash(cwd.string());
}

// A fresh buffer of many megabytes costs one page fault per 4 KB page when it is first written,
// which takes longer than reading and decrypting it. Where the kernel offers transparent huge
// pages on request, the whole 2 MB pages inside the buffer are asked for before it is touched.
// Only advice: without it (or where it is refused) the buffer is an ordinary one.
constexpr size_t kHugePage = size_t{2} << 20;
constexpr size_t kHugePageAdviceFrom = 2 * kHugePage;

void adviseHugePages(std::string& buffer, size_t size) {
#ifdef MADV_HUGEPAGE
    if (size < kHugePageAdviceFrom) {
        return;
    }
    const auto begin = reinterpret_cast<uintptr_t>(buffer.data());
    const uintptr_t first = (begin + kHugePage - 1) & ~(uintptr_t{kHugePage} - 1);
    const uintptr_t end = (begin + size) & ~(uintptr_t{kHugePage} - 1);
    if (end > first) {
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
    }
#else
    (void)buffer, (void)size;
#endif
}

// Reads the whole stream; false on a read error (which is how a directory shows up here). A
// regular file is read with one read of its size into the final buffer; whatever follows (a
// file still growing, or a stream of unknown size) is appended piece by piece.
bool readAll(std::FILE* file, std::string& out) {
    struct stat info {};
    if (fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        const auto size = static_cast<size_t>(info.st_size);
        // Reserved first, so that the advice comes before resize touches the pages.
        out.reserve(size);
        adviseHugePages(out, size);
        out.resize(size);
        const size_t got = std::fread(&out[0], 1, size, file);
        out.resize(got);
        if (got < size) {
            return std::ferror(file) == 0;
        }
    }
    char chunk[16384];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        out.append(chunk, n);
    }
    return std::ferror(file) == 0;
}

}  // namespace

EngineFileUtils* EngineFileUtils::sharedFileUtils() {
    static auto* utils = new EngineFileUtils();
    return utils;
}

EngineFileUtils::EngineFileUtils()
    : packageRoot_(currentDirectory()), writablePath_(packageRoot_) {}

void EngineFileUtils::setPackageRoot(const std::string& dir) {
    packageRoot_ = dir.empty() ? currentDirectory() : withSlash(dir);
}

void EngineFileUtils::setWritablePath(const std::string& dir) {
    writablePath_ = dir.empty() ? currentDirectory() : withSlash(dir);
    std::error_code ec;
    std::filesystem::create_directories(writablePath_, ec);
    if (ec) {
        engineLog("EngineFileUtils: %s: cannot create the writable folder: %s",
                  writablePath_.c_str(), ec.message().c_str());
    }
}

std::string EngineFileUtils::fullPathFromRelativePath(const std::string& path) const {
    if (path.empty() || path[0] == '/') {
        return path;
    }
    return packageRoot_ + path;
}

bool EngineFileUtils::getFileData(const std::string& path, std::string& out) const {
    out.clear();
    std::string full = fullPathFromRelativePath(path);
    std::FILE* file = full.empty() ? nullptr : std::fopen(full.c_str(), "rb");
    bool ok = file != nullptr && readAll(file, out);
    if (file != nullptr) {
        std::fclose(file);
    }
    if (!ok) {
        out.clear();
        if (popupNotify_) {
            engineLog("EngineFileUtils: cannot open %s", full.c_str());
        }
    }
    return ok;
}

unsigned char* EngineFileUtils::getFileData(const char* path, const char* mode,
                                            unsigned long* size) const {
    (void)mode;
    if (size != nullptr) {
        *size = 0;
    }
    std::string data;
    if (path == nullptr || !getFileData(std::string(path), data)) {
        return nullptr;
    }
    auto* buffer = static_cast<unsigned char*>(std::malloc(data.size() + 1));
    if (buffer == nullptr) {
        engineLog("EngineFileUtils: %s: out of memory for %zu bytes", path, data.size());
        return nullptr;
    }
    std::memcpy(buffer, data.data(), data.size());
    buffer[data.size()] = 0;
    if (size != nullptr) {
        *size = static_cast<unsigned long>(data.size());
    }
    return buffer;
}

bool EngineFileUtils::isFileExist(const std::string& path) const {
    std::string full = fullPathFromRelativePath(path);
    if (full.empty()) {
        return false;
    }
    std::error_code ec;
    return std::filesystem::is_regular_file(full, ec);
}

std::string EngineFileUtils::convertPath(const std::string& name, const std::string& type) const {
    return conversion_ != nullptr ? conversion_(name, type) : name;
}

EngineDictionary* EngineFileUtils::dictionaryWithContentsOfFile(const std::string& path) const {
    std::string text;
    if (!getFileData(path, text)) {
        return nullptr;
    }
    return EnginePlistReader::dictionaryFromText(text, fullPathFromRelativePath(path));
}

EngineDictionary* EngineFileUtils::dictionaryWithContentsOfData(const std::string& text) const {
    return EnginePlistReader::dictionaryFromText(text, "<data>");
}

}  // namespace engine
