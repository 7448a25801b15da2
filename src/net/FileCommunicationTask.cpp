#include "net/FileCommunicationTask.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <dirent.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <random>
#include <set>

#include "engine/EngineLog.h"

namespace {

int nextRandom() {
    thread_local std::mt19937 generator{std::random_device{}()};
    return static_cast<int>(generator() & 0x7fffffffu);
}

// Temporary files of this process's running downloads: never taken for stale ones.
std::mutex& liveMutex() {
    static auto* mutex = new std::mutex();
    return *mutex;
}
std::set<std::string>& liveTemporaries() {
    static auto* names = new std::set<std::string>();
    return *names;
}

// Whether name is "<base>.<digits>", the form of a download's temporary file.
bool isTemporaryOf(const std::string& name, const std::string& base) {
    if (name.size() <= base.size() + 1 || name.compare(0, base.size(), base) != 0 ||
        name[base.size()] != '.') {
        return false;
    }
    for (size_t i = base.size() + 1; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') {
            return false;
        }
    }
    return true;
}

// Removes the temporary files an earlier, killed download of the same destination left.
void removeStaleTemporaries(const std::string& path) {
    size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return;
    }
    std::lock_guard<std::mutex> lock(liveMutex());
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        const std::string full = slash == std::string::npos ? name : folder + name;
        if (isTemporaryOf(name, base) && liveTemporaries().count(full) == 0 &&
            std::remove(full.c_str()) == 0) {
            engine::engineLog("net: download %s: stale temporary file %s removed", path.c_str(),
                              full.c_str());
        }
    }
    ::closedir(dir);
}

}  // namespace

FileCommunicationTask::FileCommunicationTask(const char* path, const char* url)
    : CommunicationTask(url), path_(allocBuffer(path)) {
    workerSlot_ = 1;
}

FileCommunicationTask::~FileCommunicationTask() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
    std::free(path_);
}

// Creates a fresh temporary file; an existing file of the same name is never reused.
bool FileCommunicationTask::openTemporaryFile(std::string& name) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        name = std::string(path_) + "." + std::to_string(nextRandom());
        int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            return false;
        }
        file_ = ::fdopen(fd, "wb");
        if (file_ == nullptr) {
            ::close(fd);
            ::unlink(name.c_str());
            return false;
        }
        std::lock_guard<std::mutex> lock(liveMutex());
        liveTemporaries().insert(name);
        return true;
    }
    return false;
}

int FileCommunicationTask::begin() {
    if (path_ == nullptr) {
        status_ = kStatusSetupFailed;
        return status_;
    }
    if (!prepare()) {
        return status_;
    }
    removeStaleTemporaries(path_);
    std::string temporary;
    if (!openTemporaryFile(temporary)) {
        abandon();
        status_ = kStatusSetupFailed;
        std::printf("ERROR: can not open file for write, [%s]", temporary.c_str());
        return status_;
    }
    CURL* curl = static_cast<CURL*>(curl_);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, g_write_data);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    watchHeaders();
    perform();
    // A file that cannot be completed on disk is as lost as a failed transfer. It reaches the
    // disk before it replaces the destination, so that a power cut leaves the old file or the
    // new one, never an empty one under the destination's name.
    bool written = std::fflush(file_) == 0 && ::fsync(::fileno(file_)) == 0;
    written = std::fclose(file_) == 0 && written;
    file_ = nullptr;
    if (status_ == kStatusDone && !written) {
        engine::engineLog("net: task %d: %s: could not be written", id_, temporary.c_str());
        status_ = kStatusSetupFailed;
    }
    if (status_ == kStatusDone && std::rename(temporary.c_str(), path_) != 0) {
        engine::engineLog("net: task %d: %s: could not replace the destination", id_, path_);
        status_ = kStatusSetupFailed;
    }
    if (status_ != kStatusDone) {
        std::remove(temporary.c_str());
    }
    std::lock_guard<std::mutex> lock(liveMutex());
    liveTemporaries().erase(temporary);
    return status_;
}

size_t FileCommunicationTask::write_data(const char* data, size_t length) {
    return file_ != nullptr ? std::fwrite(data, 1, length, file_) : 0;
}
