#include "net/UploadCommunicationTask.h"

#include <curl/curl.h>

#include <cstdlib>

UploadCommunicationTask::UploadCommunicationTask(const char* path, const char* url)
    : CommunicationTask(url), path_(allocBuffer(path)) {
    workerSlot_ = 2;
}

UploadCommunicationTask::~UploadCommunicationTask() {
    std::free(path_);
}

int UploadCommunicationTask::begin() {
    if (path_ == nullptr) {
        status_ = kStatusSetupFailed;
        return status_;
    }
    if (!prepare()) {
        return status_;
    }
    CURL* curl = static_cast<CURL*>(curl_);
    curl_mime* form = curl_mime_init(curl);
    curl_mimepart* part = form != nullptr ? curl_mime_addpart(form) : nullptr;
    // A file that cannot be read is not a set-up failure here: the transfer then fails with
    // libcurl's read error, which names the problem.
    if (part == nullptr || curl_mime_name(part, "filename") != CURLE_OK) {
        curl_mime_free(form);
        abandon();
        status_ = kStatusSetupFailed;
        return status_;
    }
    curl_mime_filedata(part, path_);
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, form);
    discardBody();
    watchHeaders();
    perform();
    curl_mime_free(form);
    return status_;
}

size_t UploadCommunicationTask::write_data(const char*, size_t) {
    return 0;
}
