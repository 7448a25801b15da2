/*
 * Posts the collected fields as a libcurl mime form in one blocking begin(), so fields must be
 * added before that call. Setup failures release the form and the prepared transfer before
 * returning.
 */
#include "net/PostCommunicationTask.h"

#include <curl/curl.h>

PostCommunicationTask::PostCommunicationTask(const char* url) : CommunicationTask(url) {
    workerSlot_ = 2;
}

void PostCommunicationTask::addField(const char* name, const char* value) {
    if (name == nullptr) {
        return;
    }
    fields_[name] = value != nullptr ? value : "";
}

int PostCommunicationTask::begin() {
    if (!prepare()) {
        return status_;
    }
    CURL* curl = static_cast<CURL*>(curl_);
    curl_mime* form = curl_mime_init(curl);
    bool ok = form != nullptr;
    for (auto it = fields_.begin(); ok && it != fields_.end(); ++it) {
        curl_mimepart* part = curl_mime_addpart(form);
        ok = part != nullptr && curl_mime_name(part, it->first.c_str()) == CURLE_OK &&
             curl_mime_data(part, it->second.data(), it->second.size()) == CURLE_OK;
    }
    if (!ok) {
        // Also reached when curl_mime_init() failed; freeing a null form does nothing.
        curl_mime_free(form);
        abandon();
        status_ = kStatusSetupFailed;
        return status_;
    }
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, form);
    discardBody();
    watchHeaders();
    perform();
    // libcurl reads the form during the transfer, so it is freed only afterwards.
    curl_mime_free(form);
    return status_;
}

size_t PostCommunicationTask::write_data(const char*, size_t) {
    return 0;
}
