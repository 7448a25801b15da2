#include "net/FileCommunicationTask.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <random>

#include "engine/EngineLog.h"

namespace {

int nextRandom() {
    thread_local std::mt19937 generator{std::random_device{}()};
    return static_cast<int>(generator() & 0x7fffffffu);
}

}  // namespace

FileCommunicationTask::FileCommunicationTask(const char* path, const char* url)
    : CommunicationTask(url), m_path(allocBuffer(path)) {
    m_worker_slot = 1;
}

FileCommunicationTask::~FileCommunicationTask() {
    if (m_file != nullptr) {
        std::fclose(m_file);
    }
    std::free(m_path);
}

// Creates a fresh temporary file; an existing file of the same name is never reused.
bool FileCommunicationTask::openTemporaryFile(std::string& name) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        name = std::string(m_path) + "." + std::to_string(nextRandom());
        int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            return false;
        }
        m_file = ::fdopen(fd, "wb");
        if (m_file == nullptr) {
            ::close(fd);
            ::unlink(name.c_str());
            return false;
        }
        return true;
    }
    return false;
}

int FileCommunicationTask::begin() {
    if (m_path == nullptr) {
        m_status = kStatusSetupFailed;
        return m_status;
    }
    if (!prepare()) {
        return m_status;
    }
    std::string temporary;
    if (!openTemporaryFile(temporary)) {
        abandon();
        m_status = kStatusSetupFailed;
        std::printf("ERROR: can not open file for write, [%s]", temporary.c_str());
        return m_status;
    }
    CURL* curl = static_cast<CURL*>(m_curl);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, g_write_data);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    watchHeaders();
    perform();
    // A file that cannot be completed on disk is as lost as a failed transfer.
    bool written = std::fclose(m_file) == 0;
    m_file = nullptr;
    if (m_status == kStatusDone && !written) {
        engine::engineLog("net: task %d: %s: could not be written", m_id, temporary.c_str());
        m_status = kStatusSetupFailed;
    }
    if (m_status == kStatusDone && std::rename(temporary.c_str(), m_path) != 0) {
        engine::engineLog("net: task %d: %s: could not replace the destination", m_id, m_path);
        m_status = kStatusSetupFailed;
    }
    if (m_status != kStatusDone) {
        std::remove(temporary.c_str());
    }
    return m_status;
}

size_t FileCommunicationTask::write_data(const char* data, size_t length) {
    return m_file != nullptr ? std::fwrite(data, 1, length, m_file) : 0;
}
