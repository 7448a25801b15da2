#include "net/UploadCommunicationTask.h"

#include <curl/curl.h>

#include <cstdlib>

UploadCommunicationTask::UploadCommunicationTask(const char* path, const char* url)
    : CommunicationTask(url), m_path(allocBuffer(path)) {
    m_worker_slot = 2;
}

UploadCommunicationTask::~UploadCommunicationTask() {
    std::free(m_path);
}

int UploadCommunicationTask::begin() {
    if (m_path == nullptr) {
        m_status = kStatusSetupFailed;
        return m_status;
    }
    if (!prepare()) {
        return m_status;
    }
    CURL* curl = static_cast<CURL*>(m_curl);
    curl_mime* form = curl_mime_init(curl);
    curl_mimepart* part = form != nullptr ? curl_mime_addpart(form) : nullptr;
    // A file that cannot be read is not a set-up failure here: the transfer then fails with
    // libcurl's read error, which names the problem.
    if (part == nullptr || curl_mime_name(part, "filename") != CURLE_OK) {
        curl_mime_free(form);
        abandon();
        m_status = kStatusSetupFailed;
        return m_status;
    }
    curl_mime_filedata(part, m_path);
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, form);
    discardBody();
    watchHeaders();
    perform();
    curl_mime_free(form);
    return m_status;
}

size_t UploadCommunicationTask::write_data(const char*, size_t) {
    return 0;
}
