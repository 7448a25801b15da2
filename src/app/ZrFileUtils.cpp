/*
 * File helpers on top of POSIX calls: checking a file against a size and digest, making and
 * removing folder trees, copying, and splitting or judging path texts. Failures are reported
 * through return values, negative ones in the int functions. copyFile makes the destination's
 * folder through createDirectoryIfNotExits, reads the source through the engine's file utilities
 * and replaces the destination by a rename. CreateFolderAndCopyFile wraps these steps for callers
 * outside the namespace and always overwrites.
 */
#include "app/ZrFileUtils.h"

#include <dirent.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/AppInformation.h"
#include "engine/EngineFileUtils.h"
#include "engine/EngineString.h"

namespace velk {

namespace {

// Lower-case hex MD5 of the rest of the stream; "" when it cannot be read.
std::string md5HexOfStream(std::FILE* file) {
    // Reads from the current position, so a caller that has moved the stream must rewind it first.
    // The context is freed on each way out; freeing a null one is allowed.
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    if (ctx == nullptr || EVP_DigestInit_ex(ctx, EVP_md5(), nullptr) != 1) {
        EVP_MD_CTX_free(ctx);
        return "";
    }
    unsigned char chunk[16384];
    size_t n;
    bool ok = true;
    while (ok && (n = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        ok = EVP_DigestUpdate(ctx, chunk, n) == 1;
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    // fread returns 0 both at the end and on an error, so ferror decides whether the digest covers
    // everything.
    ok = ok && std::ferror(file) == 0 && EVP_DigestFinal_ex(ctx, digest, &digestLength) == 1;
    EVP_MD_CTX_free(ctx);
    if (!ok) {
        return "";
    }
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < digestLength; ++i) {
        // High half first: byte 0xAF gives 'a' (10) and then 'f' (15).
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 15];
    }
    return hex;
}

// The prefix is a folder afterwards: it was one already or it has just been made.
bool ensureFolder(const std::string& prefix) {
    // Trying mkdir before looking means a folder made by another process in between is no failure.
    // EEXIST is also reported for a plain file, hence the check of the type.
    if (::mkdir(prefix.c_str(), 0755) == 0) {
        return true;
    }
    struct stat st;
    return errno == EEXIST && ::stat(prefix.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// "a/b.txt" gives "a"; "b.txt" and "/b.txt" both give "", which callers take as no folder to make.
std::string folderPart(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

// Returns 1 on a match, -1 when the file cannot be opened or positioned, -2 for another size and
// -3 for another digest. An expectedSize of -1 skips both comparisons, so the digest counts only
// together with a size. It must be in lower-case hex, since the texts are compared exactly.
int ZrFileUtils::fileExists(const char* path, long expectedSize, const char* expectedMd5) {
    if (path == nullptr) {
        return -1;
    }
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        return -1;
    }
    int result = 1;
    if (std::fseek(file, 0, SEEK_END) != 0) {
        result = -1;
    } else if (expectedSize != -1) {
        long size = std::ftell(file);
        if (size != expectedSize) {
            result = -2;
        } else if (expectedMd5 != nullptr && *expectedMd5 != '\0') {
            // The size check left the position at the end, where the digest would cover no bytes.
            std::rewind(file);
            if (md5HexOfStream(file) != expectedMd5) {
                result = -3;
            }
        }
    }
    std::fclose(file);
    return result;
}

int ZrFileUtils::createDirectoryIfNotExits(const char* path) {
    if (path == nullptr || *path == '\0') {
        return -1;
    }
    struct stat st;
    if (::stat(path, &st) == 0) {
        if (!S_ISDIR(st.st_mode)) {
            return -1;
        }
        // An existing folder also has its permissions reset, and failing to do so counts as
        // failure.
        return ::chmod(path, 0755) == 0 ? 0 : -1;
    }
    std::string full(path);
    size_t pos = full.find_first_not_of('/');
    // Makes each parent in turn: for "/data/a/b" the loop ensures "/data" and "/data/a", and the
    // last line the full path. Skipping runs of slashes keeps an empty prefix from reaching mkdir.
    while (pos != std::string::npos) {
        size_t slash = full.find('/', pos);
        if (slash == std::string::npos) {
            break;
        }
        if (!ensureFolder(full.substr(0, slash))) {
            return -1;
        }
        pos = full.find_first_not_of('/', slash);
    }
    return ensureFolder(full) ? 0 : -1;
}

int ZrFileUtils::removeDirectory(const char* path) {
    struct stat st;
    // lstat does not follow links, so a symbolic link is itself unlinked and the folder it points
    // to keeps its contents.
    if (path == nullptr || ::lstat(path, &st) != 0) {
        return -1;
    }
    if (!S_ISDIR(st.st_mode)) {
        return ::unlink(path);
    }
    DIR* dir = ::opendir(path);
    if (dir == nullptr) {
        return -1;
    }
    int result = 0;
    while (struct dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) {
            continue;
        }
        std::string child = std::string(path) + "/" + entry->d_name;
        struct stat childStat;
        if (::lstat(child.c_str(), &childStat) != 0) {
            result = -1;
        } else if (S_ISDIR(childStat.st_mode)) {
            result = removeDirectory(child.c_str());
        } else {
            result = ::unlink(child.c_str());
        }
        // Stops at the first entry that cannot be removed; those already removed stay gone.
        if (result != 0) {
            break;
        }
    }
    ::closedir(dir);
    // rmdir takes only an empty folder, so it must come after the children.
    return result == 0 ? ::rmdir(path) : result;
}

int ZrFileUtils::copyFile(const char* source, const char* destination, int overwrite) {
    if (source == nullptr || destination == nullptr) {
        return -1;
    }
    struct stat st;
    // Only absolute sources are checked here; a relative name is left for the engine's file
    // utilities to resolve.
    if (source[0] == '/' && (::stat(source, &st) != 0 || S_ISDIR(st.st_mode))) {
        return -1;
    }
    if (::stat(destination, &st) != 0) {
        std::string folder = folderPart(destination);
        if (!folder.empty()) {
            // The result can be ignored: without the folder, creating the temporary file fails and
            // the copy returns -1.
            createDirectoryIfNotExits(folder.c_str());
        }
    } else if (S_ISDIR(st.st_mode) || overwrite == 0) {
        return -1;
    }
    std::string data;
    if (!engine::EngineFileUtils::sharedFileUtils()->getFileData(source, data)) {
        return -1;
    }
    // Written beside the destination, synced, then renamed over it: a failed or cut-off copy
    // leaves the old destination (or none), never a part of the new one.
    std::string temporary = std::string(destination) + ".XXXXXX";
    // mkstemp writes the chosen name into the string, which the rename and clean-up below rely on.
    // Sharing the destination's folder matters because rename cannot cross file systems.
    int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        return -1;
    }
    ::fchmod(fd, 0644);
    bool written = true;
    // write may take only part of the data, so each turn continues at done. An interrupted call is
    // retried, a zero result counts as failure, and empty data skips the loop and still succeeds.
    for (size_t done = 0; written && done < data.size();) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        written = n > 0;
        done += written ? static_cast<size_t>(n) : 0;
    }
    written = written && ::fsync(fd) == 0;
    // close stands first so that the descriptor is released even when writing has already failed.
    written = ::close(fd) == 0 && written;
    if (!written || std::rename(temporary.c_str(), destination) != 0) {
        ::unlink(temporary.c_str());
        return -1;
    }
    return 0;
}

const char* ZrFileUtils::getActualFullPathFromRelativePath(const char* name) {
    std::string path =
        AppInformation::getInstance()->getRealFileName(name != nullptr ? name : "", "asset");
    // The text goes through an EngineString because a pointer into the local path would dangle
    // after the return.
    return engine::EngineString::create(path)->getCString();
}

// Each character of separators splits on its own, and runs of them yield no empty pieces: ",a,,b"
// with "," gives "a" and "b". Results are appended; out is not cleared.
void strSplit(const std::string& text, const std::string& separators,
              std::vector<std::string>& out) {
    size_t pos = text.find_first_not_of(separators);
    while (pos != std::string::npos) {
        size_t end = text.find_first_of(separators, pos);
        out.push_back(text.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
        pos = end == std::string::npos ? end : text.find_first_not_of(separators, end);
    }
}

// Judges the text alone by counting depth: "a/../b" runs 1, 0, 1 and passes, while "a/../../b"
// reaches -1 and is refused. Empty steps and "." leave the depth unchanged.
bool staysInsideFolder(const std::string& relative) {
    if (relative.empty() || relative[0] == '/') {
        return false;
    }
    int depth = 0;
    size_t start = 0;
    while (start <= relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos) {
            end = relative.size();
        }
        const std::string step = relative.substr(start, end - start);
        if (step == "..") {
            if (--depth < 0) {
                return false;
            }
        } else if (!step.empty() && step != ".") {
            ++depth;
        }
        start = end + 1;
    }
    return true;
}

}  // namespace velk

int CreateFolderAndCopyFile(const char* source, const char* destination) {
    // A null destination skips the folder step and is then rejected by copyFile with -1.
    if (destination != nullptr) {
        std::string folder = velk::folderPart(destination);
        if (!folder.empty()) {
            velk::ZrFileUtils::createDirectoryIfNotExits(folder.c_str());
        }
    }
    return velk::ZrFileUtils::copyFile(source, destination, 1);
}
